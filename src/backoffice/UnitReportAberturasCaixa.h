#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

// The closed cash openings as their screen lists them, with the stored and the
// recomputed balance. The opener copies its list into Buf.
class TFormReportAberturasCaixa : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportAberturasCaixa(QWidget *parent = nullptr);
    ~TFormReportAberturasCaixa() override;

    TMemDataset Buf;
    relatorio::Relatorio RLReportAberturasCaixa;

    relatorio::Documento Prepara();
    void Visualiza();

private:
    TFonteMemDataset m_fonte{Buf};
};

void ImprimirAberturasCaixa(QWidget *dono, const TMemDataset &dados);
