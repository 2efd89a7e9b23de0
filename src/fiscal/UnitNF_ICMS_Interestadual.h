#pragma once

#include "fiscal/FormItemNF.h"

class QComboBox;
class QLineEdit;

// The interstate sharing of ICMS of one item (NF_ITEM_ICMS_INTER): base, the
// interstate rate (4, 7 or 12 %), the destination rate and value, and the
// poverty fund's (FCP) base, rate and value. The rule button fills the empty
// boxes with their defaults and computes both values
// (CalculosItemNF::CalculaICMSInterestadual); Limpar empties the form. A form
// whose base is 0 deletes the row when it closes; any other form needs an
// interstate rate, and without one the close is refused with a message.
//
// Openers set ID_Item and Base (the item's taxable value).
class TFormNF_ICMS_Interestadual : public TFormItemNF
{
    Q_OBJECT

public:
    explicit TFormNF_ICMS_Interestadual(QWidget *parent = nullptr);

    Currency Base() const { return m_base; }
    void setBase(Currency v) { m_base = v; }

    void btnCarregarRegrasClick();
    void btnLimparClick();

protected:
    void Carregar() override;
    bool Gravar() override;

private:
    Currency m_base;
    QComboBox *ComboBoxPICMSINTER;
    QLineEdit *EditVBCUFDEST, *EditPICMSUFDEST, *EditVICMSUFDEST, *EditVBCFCPUFDEST, *EditPFCPUFDEST, *EditVFCPUFDEST;
};
