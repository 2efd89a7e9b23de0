#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

// The overdue installments as the receivables screen lists them, ticked or
// not, with the total still owed. The opener copies its list into Buf.
class TFormReportParcelasVencidas : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportParcelasVencidas(QWidget *parent = nullptr);
    ~TFormReportParcelasVencidas() override;

    TMemDataset Buf;
    relatorio::Relatorio RLReportParcelasVencidas;

    relatorio::Documento Prepara();
    void Visualiza();

private:
    TFonteMemDataset m_fonte{Buf};
};

// Copies the listed installments into the report and previews it.
void ImprimirParcelasVencidas(QWidget *dono, const TMemDataset &dados);
