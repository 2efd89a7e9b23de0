#pragma once

#include "backoffice/ReportComum.h"

// The A4 printouts of quotes, bills, closed cash openings and payments by
// client. Each opener copies its rows into Buf, sets the labels it owns and
// previews the report.

// A quote: title (RLLabelTitulo) and the issuer and client lines (RLMemoCliente)
// set by the opener; its items and "Total: R$ ".
class TFormReportOrcamento : public TFormReportLista
{
    Q_OBJECT
public:
    explicit TFormReportOrcamento(QWidget *parent = nullptr);
    // The memo's lines.
    void setMemoCliente(const QStringList &linhas);
};

// Bills: title, the description and operation column titles (RLLabelDESCR,
// RLLabelOPERACAO) and the summary (RLLabelTotal) set by the opener.
class TFormReportContasPagar : public TFormReportLista
{
    Q_OBJECT
public:
    explicit TFormReportContasPagar(QWidget *parent = nullptr);
};

// "Aberturas de Caixa": the closed cash openings listed.
class TFormReportAberturasCaixa : public TFormReportLista
{
    Q_OBJECT
public:
    explicit TFormReportAberturasCaixa(QWidget *parent = nullptr);
};

// Payments of a client: title and total label (RLLabelTotal) set by the opener.
class TFormReportPagamentosPorCliente : public TFormReportLista
{
    Q_OBJECT
public:
    explicit TFormReportPagamentosPorCliente(QWidget *parent = nullptr);
};
