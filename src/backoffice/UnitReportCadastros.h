#pragma once

#include "backoffice/ReportComum.h"

// The A4 printouts of the client, supplier and product screens. Each opener
// copies its rows into Buf, sets the labels it owns and previews the report.

// Clients listed: RAZAO, FANTASIA and DOC (formatted); the opener sets the
// title (RLLabelTitulo) and the first column's title (RLLabelRAZAO).
class TFormReportClientes : public TFormReportLista
{
    Q_OBJECT
public:
    explicit TFormReportClientes(QWidget *parent = nullptr);
};

// Suppliers listed, laid out as the clients.
class TFormReportFornecedores : public TFormReportLista
{
    Q_OBJECT
public:
    explicit TFormReportFornecedores(QWidget *parent = nullptr);
};

// "Dados do Cliente": one client in labels RLLabel1..RLLabel18 and the memo
// RLMemo1, then the "Empresa" block RLLabel19..RLLabel31, all filled by the opener.
class TFormReportCliente : public TFormReportLista
{
    Q_OBJECT
public:
    explicit TFormReportCliente(QWidget *parent = nullptr);
};

// Birthdays: RAZAO, NASCIMENTO, IDADE, the column titles on every page.
class TFormReportAniversariantes : public TFormReportLista
{
    Q_OBJECT
public:
    explicit TFormReportAniversariantes(QWidget *parent = nullptr);
};

// Products listed, with the sums of cost, price and stock and the stock's
// value at cost and at price.
class TFormReportProdutos : public TFormReportLista
{
    Q_OBJECT
public:
    explicit TFormReportProdutos(QWidget *parent = nullptr);
};

// Products by expiry date.
class TFormReportProdutosVencidos : public TFormReportLista
{
    Q_OBJECT
public:
    explicit TFormReportProdutosVencidos(QWidget *parent = nullptr);
};

// Items sold in a period, one group per sale with its sub-total; the opener
// sets the period label (RLLabelPeriodo).
class TFormReportProdutosVendidosPeriodo : public TFormReportLista
{
    Q_OBJECT
public:
    explicit TFormReportProdutosVendidosPeriodo(QWidget *parent = nullptr);
};

// Items sold in a period, one group per seller with its sub-total.
class TFormReportProdutosVendidosPeriodoVendedor : public TFormReportLista
{
    Q_OBJECT
public:
    explicit TFormReportProdutosVendidosPeriodoVendedor(QWidget *parent = nullptr);
};
