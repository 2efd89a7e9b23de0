#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

#include <QImage>

#include <memory>
#include <vector>

// One sale on A4: its header, items, payments and installments with their
// totals, and the client's signature line. Preenche reads the sale (deleted
// sales too); the opener then calls Prepara or Visualiza.
class TFormReportVendaDetalhada : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportVendaDetalhada(QWidget *parent = nullptr);
    ~TFormReportVendaDetalhada() override;

    void Preenche(int idVenda);

    // The second model: the client's address, document and contacts, the
    // company's phone in the header and its logo (empty when the file is missing).
    bool Modelo02 = false;
    QImage Logo;

    TMemDataset BufVenda, BufPag, BufParc;
    relatorio::Relatorio RLReport;
    QString Cabecalho; // the company's trade name

    relatorio::Documento Prepara();
    void Visualiza();

private:
    void monta();
    relatorio::FonteTabela m_mestre;
    std::vector<std::unique_ptr<TFonteMemDataset>> m_fontes;
    bool m_montado = false;
};
