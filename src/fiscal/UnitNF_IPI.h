#pragma once

#include "fiscal/FormItemNF.h"

class QComboBox;
class QLineEdit;

// The four IPI columns of one NF_ITENS row: CST, base, rate and value. The rule
// button proposes the opener's Base for an empty base and computes the value
// (CalculosItemNF::CalculaIPI); Limpar sets CST 49 and zeros. The columns are
// never removed. A CST that is not in the list loads with no selection and is
// stored again as it was.
//
// Openers set ID_Item and Base (the item's taxable value).
class TFormNF_IPI : public TFormItemNF
{
    Q_OBJECT

public:
    explicit TFormNF_IPI(QWidget *parent = nullptr);

    Currency Base() const { return m_base; }
    void setBase(Currency v) { m_base = v; }

    void btnCarregarRegrasClick();
    void btnLimparClick();

protected:
    void Carregar() override;
    bool Gravar() override;

private:
    Currency m_base;
    int m_cstCarregado = 49;
    QComboBox *ComboBoxCST;
    QLineEdit *EditBase, *EditPercent, *EditValor;
};
