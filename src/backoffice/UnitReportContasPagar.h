#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

// The bills to pay as their screen lists them. The opener copies its list into
// Buf and sets the title, the column titles and the summary label.
class TFormReportContasPagar : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportContasPagar(QWidget *parent = nullptr);
    ~TFormReportContasPagar() override;

    TMemDataset Buf;
    relatorio::Relatorio RLReportContasPagar;
    relatorio::Texto *RLLabelTitulo, *RLLabelDescr, *RLLabelOperacao, *RLLabelTotal;

    relatorio::Documento Prepara();
    void Visualiza();

private:
    TFonteMemDataset m_fonte{Buf};
};

// Every listed bill, ticked or not, with "Total: " + the screen's total text.
void ImprimirContasPagar(QWidget *dono, const TMemDataset &dados, const QString &total);
