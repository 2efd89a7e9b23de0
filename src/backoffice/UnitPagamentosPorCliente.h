#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"
#include "app/KitTela.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

// The payments received from one client, or from all, optionally in a period,
// with their total of value plus fine and interest.
class TFormPagamentosPorCliente : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormPagamentosPorCliente(QWidget *parent = nullptr);
    ~TFormPagamentosPorCliente() override;

    void CarregaDados();
    // "Busca Cliente" (limpa false) or "Limpa Cliente" (limpa true).
    void btnBuscaClienteClick(bool limpa);
    int IDCliente() const { return m_idCliente; }
    Currency Total() const { return m_total; }

    QDateEdit *dtpInicio, *dtpFim;

private:
    void CarregaCliente();
    void abreVenda();

    TMemDataset BufDados;
    GradeDados m_grade;
    QCheckBox *CheckBoxPeriodo;
    QLabel *LabelCliente, *LabelTotal, *LabelQTD;
    QPushButton *btnBuscaCliente, *btnLimpaCliente, *btnImprimir;
    int m_idCliente = 0;
    Currency m_total;
};
