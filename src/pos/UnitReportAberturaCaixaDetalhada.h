#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "platform/core/Currency.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

#include <memory>
#include <vector>

// The print form of the detailed report of a cash opening: never shown itself,
// it holds the report RLReportAberturaCaixaDetalhada over its four buffers
// (receipts grouped by payment form, refunds, expenses, withdrawals) with the
// six totals in the summary band. The opener fills the buffers and the totals,
// then calls Prepara or Visualiza.
class TFormReportAberturaCaixaDetalhada : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportAberturaCaixaDetalhada(QWidget *parent = nullptr);
    ~TFormReportAberturaCaixaDetalhada() override;

    TMemDataset BufReceitas, BufEstornos, BufDespesas, BufSangrias;
    relatorio::Relatorio RLReportAberturaCaixaDetalhada;

    // The texts of the summary labels RLLabelTOTAL_RECEITAS .. RLLabelEM_CAIXA.
    void DefineTotais(Currency receitas, Currency estornos, Currency despesas, Currency sangrias, Currency troco);

    relatorio::Documento Prepara();
    void Visualiza();

    // Alternating colours of the detail lines.
    static bool RLBandDetailReceitasBeforePrint(relatorio::Banda &b);

private:
    void montaListas();

    relatorio::FonteTabela m_mestre;
    std::vector<std::unique_ptr<TMemDataset>> m_porForma;
    std::vector<std::unique_ptr<TFonteMemDataset>> m_fontes;
    relatorio::Texto *m_totais[6] = {};
    bool m_montado = false;
};
