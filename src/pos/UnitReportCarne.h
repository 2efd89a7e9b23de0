#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

// The installment booklet: one coupon per installment in Buf (ID_VENDA,
// ID_CLIENTE, NOME_CLIENTE, DATA, DESCR, VENCIMENTO, VALOR), each with the
// establishment's part and the client's part side by side, the trade name and
// the booklet message of the settings, and a cutting line under it. The opener
// fills Buf, then calls Prepara or Visualiza.
class TFormReportCarne : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportCarne(QWidget *parent = nullptr);
    ~TFormReportCarne() override;

    TMemDataset Buf;
    relatorio::Relatorio RLReportCarne;

    relatorio::Documento Prepara();
    void Visualiza();

private:
    TFonteMemDataset m_fonte{Buf};
};
