#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"
#include "app/KitTela.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// What came in, what was paid back and what was spent in a period, optionally
// of one register and one payment form, with the resulting balance.
class TFormBalanco : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormBalanco(QWidget *parent = nullptr);
    ~TFormBalanco() override;

    // Rebuilds the three lists and the totals.
    void Recarrega();
    Currency Saldo() const { return m_saldo; }

    QDateEdit *dtpInicio, *dtpFim;
    QComboBox *ComboBoxNCaixa, *ComboBoxFormaPagamento;

private:
    void abreVenda(GradeDados &grade, TMemDataset &dados);
    void abreDespesa();

    TMemDataset BufReceitas, BufEstornos, BufDespesas;
    GradeDados m_receitas, m_estornos, m_despesas;
    QLabel *LabelReceitas, *LabelEstornos, *LabelDespesas, *LabelSaldo;
    Currency m_saldo;
};
