#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

// The period balance: the receipts, the refunds and the expenses of the period,
// each with its total, and the balance. The opener copies the balance screen's
// three lists into BufReceitas, BufEstornos and BufDespesas and sets the texts
// of RLLabelPeriodo and RLLabelSaldo.
class TFormReportBalanco : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportBalanco(QWidget *parent = nullptr);
    ~TFormReportBalanco() override;

    TMemDataset BufReceitas, BufEstornos, BufDespesas;
    relatorio::Relatorio RLReportBalanco;
    relatorio::Texto *RLLabelPeriodo, *RLLabelSaldo;

    relatorio::Documento Prepara();
    void Visualiza();

    // Alternating colours of the detail lines.
    static bool RLBandDadosBeforePrint(relatorio::Banda &b);

private:
    relatorio::FonteTabela m_mestre;
    TFonteMemDataset m_receitas{BufReceitas}, m_estornos{BufEstornos}, m_despesas{BufDespesas};
};

// What the balance screen prints: `periodo` ("Período de: ...") and `saldo`
// ("Saldo: R$ ...") with copies of its three lists.
void ImprimirBalanco(QWidget *dono, const QString &periodo, const QString &saldo, const TMemDataset &receitas,
                     const TMemDataset &estornos, const TMemDataset &despesas);
