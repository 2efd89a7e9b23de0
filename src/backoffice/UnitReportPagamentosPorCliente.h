#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

// The payments of a client (or of all clients) as the payments-by-client
// screen lists them. The opener copies its list into Buf, sets the title and
// the total label RLLabelTotal ("Total: R$ 0,00" until then).
class TFormReportPagamentosPorCliente : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportPagamentosPorCliente(QWidget *parent = nullptr);
    ~TFormReportPagamentosPorCliente() override;

    TMemDataset Buf;
    relatorio::Relatorio RLReportPagamentosPorCliente;
    relatorio::Texto *RLLabelTitulo, *RLLabelCliente, *RLLabelTotal;

    relatorio::Documento Prepara();
    void Visualiza();

private:
    TFonteMemDataset m_fonte{Buf};
};

// Prints the listed payments with the client line and the total (value plus fine and interest).
void ImprimirPagamentosPorCliente(QWidget *dono, const TMemDataset &dados, const QString &cliente, Currency total);
