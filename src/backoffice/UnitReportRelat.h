#pragma once

#include "backoffice/ReportComum.h"

// The report forms that run their own queries, over the period Inicio..Fim
// (bound as INICIO and FIM) when their report starts printing. The launchers
// (sales and fiscal reports) and the main window's shopping list open them.

// "Vendas por Cliente no Período": one group per sale with its items.
class TFormReportRelat01 : public TFormReportConsulta
{
    Q_OBJECT

public:
    explicit TFormReportRelat01(QWidget *parent = nullptr);
    int ID_Cliente = 0; // 0 = every client

protected:
    void Consulta() override;
};

// "Lista de Compras": active products at or below their minimum stock, by supplier.
class TFormReportRelat02 : public TFormReportConsulta
{
    Q_OBJECT

public:
    explicit TFormReportRelat02(QWidget *parent = nullptr);

protected:
    void Consulta() override;
};

// "Resumo de Itens por Cliente no Período": one line per product sold.
class TFormReportRelat03 : public TFormReportConsulta
{
    Q_OBJECT

public:
    explicit TFormReportRelat03(QWidget *parent = nullptr);
    int ID_Cliente = 0;
    QString Cliente; // the launcher's client label, printed under the period

protected:
    void Consulta() override;
};

// "Vendas por Cliente no Período Média de Lucro": as Relat01 with cost and margin.
class TFormReportRelat04 : public TFormReportConsulta
{
    Q_OBJECT

public:
    explicit TFormReportRelat04(QWidget *parent = nullptr);
    int ID_Cliente = 0;

protected:
    void Consulta() override;
};

// "Vendas por Dia no Período Média de Lucro": one group per day.
class TFormReportRelat05 : public TFormReportConsulta
{
    Q_OBJECT

public:
    explicit TFormReportRelat05(QWidget *parent = nullptr);
    int ID_Cliente = 0;
    QString Cliente; // printed under the title when a client is chosen

protected:
    void Consulta() override;
};

// "Somas por CFOP no Período": authorised fiscal documents summed per CFOP.
class TFormReportRelat06 : public TFormReportConsulta
{
    Q_OBJECT

public:
    explicit TFormReportRelat06(QWidget *parent = nullptr);

protected:
    void Consulta() override;
};

// "Itens por Cliente no Período": every client with active sales in the period
// and, under each, the products it bought (queried per client into Buf2).
class TFormReportRelat07 : public TFormReportConsulta
{
    Q_OBJECT

public:
    explicit TFormReportRelat07(QWidget *parent = nullptr);
    TMemDataset Buf2;

protected:
    void Consulta() override;

private:
    void CarregaItens(int idCliente);
    TFonteMemDataset m_fonte2{Buf2};
    Currency m_qtdGeral, m_totalGeral;
};
