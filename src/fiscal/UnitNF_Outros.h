#pragma once

#include "fiscal/FormItemNF.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// The columns of one NF_ITENS row the items grid does not show: GTINs and
// barcodes, taxable unit and quantity (with the taxable unit value they give),
// origin, fiscal-benefit code, freight, insurance, other values, the total and
// relevant-scale flags and the additional text. Loaded at the first activation,
// stored by TFiscal::SalvarItemOutros at every close.
//
// A valid EAN-13 barcode fills the GTINs that show "SEM GTIN" and an empty
// taxable barcode; an emptied GTIN becomes "SEM GTIN" again. An item loaded with
// an origin outside 0 to 8 shows none and keeps its origin when stored.
//
// Openers set ID_Item.
class TFormNF_Outros : public TFormItemNF
{
    Q_OBJECT

public:
    explicit TFormNF_Outros(QWidget *parent = nullptr);

    void EditQTRIBChange();
    void EditCBARRAExit();
    void EditCEANExit(QLineEdit *sender);
    void btnConsultaCBENEFClick();
    // Sets the CBENEF combo to `codigo`: its entry, or the empty one for an empty
    // code. A code the table does not list is added, so the stored one is kept.
    void SelecionaCBENEF(const QString &codigo);

protected:
    void Carregar() override;
    bool Gravar() override;

private:
    Currency m_vuncom, m_qcom;
    int m_origCarregada = 0;
    QLineEdit *EditCEAN, *EditCBARRA, *EditCEANTRIB, *EditCBARRATRIB, *EditUTRIB, *EditQTRIB, *EditVUNTRIB;
    QLineEdit *EditVFRETE, *EditVSEG, *EditVOUTRO, *EditINFADPROD;
    QComboBox *ComboBoxORIGEM, *ComboBoxCBENEF;
    QToolButton *btnConsultaCBENEF;
    QCheckBox *CheckBoxINDTOT, *CheckBoxINDESCALA;
};
