#pragma once

#include "app/QVPadrao.h"
#include "platform/core/Currency.h"

class QLineEdit;
class QRadioButton;
class QPushButton;

// The small dialog in which the cashier types a discount or a surcharge and
// chooses how it applies. It computes nothing: the caller sets `Operacao`, shows
// it, and applies `Valor` in `Forma` when `Aplica` is true. "L - Limpar" returns
// a zero value in the last mode chosen, which clears the former value.
class TFormDescAcres : public TQVPadrao
{
    Q_OBJECT

public:
    enum TForma { tfTotal, tfUnitario, tfPorcentagem, tfLimpar };
    enum TOperacao { toNenhuma, toDesconto, toAcrescimo };

    explicit TFormDescAcres(QWidget *parent = nullptr);

    bool Aplica() const { return m_aplica; }
    TForma Forma() const { return m_forma; }
    TOperacao Operacao() const { return m_operacao; }
    void setOperacao(TOperacao o) { m_operacao = o; }
    Currency Valor() const { return m_valor; }
    // Only a value above zero that differs from the current one is stored.
    void setValor(Currency v);

    void ActionTotalExecute();
    void ActionUnitarioExecute();
    void ActionPorcentagemExecute();
    void ActionLimparExecute();
    void btnAdicionarClick();

protected:
    void showEvent(QShowEvent *ev) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    bool m_aplica = false;
    TForma m_forma = tfTotal;
    TOperacao m_operacao = toNenhuma;
    Currency m_valor;
    QLineEdit *EditValor = nullptr;
    QRadioButton *m_modos[4] = {};
};
