#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

// The listed expenses on A4: one line per expense (date, time, group,
// description, amount) and their total. The opener copies its list into Buf
// (fields DATA, HORA, GRUPO, DESCR, VALOR), then calls Prepara or Visualiza.
class TFormReportDespesas : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportDespesas(QWidget *parent = nullptr);
    ~TFormReportDespesas() override;

    TMemDataset Buf;
    relatorio::Relatorio RLReportDespesas;

    relatorio::Documento Prepara();
    void Visualiza();

private:
    TFonteMemDataset m_fonte{Buf};
};
