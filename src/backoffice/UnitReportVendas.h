#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

#include <QDate>

// The list of sales as the sales list shows them: one line per sale and the
// total. The opener copies its buffer into Buf, then calls Prepara or Visualiza.
class TFormReportVendas : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportVendas(QWidget *parent = nullptr);
    ~TFormReportVendas() override;

    TMemDataset Buf;
    relatorio::Relatorio RLReport;

    relatorio::Documento Prepara();
    void Visualiza();
    // The layout over a source with the list's columns.
    static void Monta(relatorio::Relatorio &r, relatorio::FonteDados *fonte);

private:
    TFonteMemDataset m_fonte{Buf};
};

// The filtered sales, each with its items, one group per sale with its items
// total and the grand total of every sale. Preenche runs the query with the
// sales list's filters.
class TFormReportVendasDetalhadas : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportVendasDetalhadas(QWidget *parent = nullptr);
    ~TFormReportVendasDetalhadas() override;

    // The filters of the sales list (0 = any client, type, situation, payment form).
    void Preenche(int idCliente, int tipo, int situacao, int idForma, const QDate &inicio, const QDate &fim,
                  bool ativo);

    TMemDataset Buf;
    relatorio::Relatorio RLReport;

    relatorio::Documento Prepara();
    void Visualiza();
    // The layout over a source with the detailed columns, ordered by sale.
    static void Monta(relatorio::Relatorio &r, relatorio::FonteDados *fonte);

private:
    TFonteMemDataset m_fonte{Buf};
};

// Creates the detailed report with the filters, previews it and frees it.
void ImprimirRelatorioVendas(QWidget *dono, int idCliente, int tipo, int situacao, int idForma, const QDate &inicio,
                             const QDate &fim, bool ativo);
