#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

// The print form of the change log: never shown itself, it holds the report
// RLReportAcoes over its buffer Buf (DATA, HORA, IDENTIFICACAO, TABELA, CAMPO,
// VAL_ANTIGO, VAL_NOVO, NOME), one band per row with alternating colours, the
// last three as memos, and the page number at the foot of every page.
// The opener fills Buf and calls Visualiza.
class TFormReportAcoes : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportAcoes(QWidget *parent = nullptr);
    ~TFormReportAcoes() override;

    TMemDataset Buf;
    relatorio::Relatorio RLReportAcoes;

    // The report laid out over the rows of Buf.
    relatorio::Documento Prepara();
    // The modal print preview (print and PDF export from it).
    void Visualiza();

private:
    TFonteMemDataset m_fonte{Buf};
};
