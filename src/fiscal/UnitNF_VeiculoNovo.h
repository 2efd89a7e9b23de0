#pragma once

#include "fiscal/FormItemNF.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The new-vehicle group of one item (NF_ITEM_VEIC_NOVO). The chassis decides
// whether the group exists: the close stores the row while the chassis has at
// least 7 characters and deletes it otherwise. A vehicle to store needs every
// code list chosen; with one left empty the close is refused with a message
// naming it, and nothing is stored. Limpar empties the chassis, closes the form
// (which deletes the row) and says "Dados limpos!".
//
// Openers set ID_Item.
class TFormNF_VeiculoNovo : public TFormItemNF
{
    Q_OBJECT

public:
    explicit TFormNF_VeiculoNovo(QWidget *parent = nullptr);

    void btnLimpaVeiculoNovoClick();

protected:
    void Carregar() override;
    bool Gravar() override;

private:
    QString m_vinCarregado;
    QLineEdit *EditCHASSI, *EditCCOR, *EditXCOR, *EditPOT, *EditCILIN, *EditPESOL, *EditPESOB, *EditNSERIE,
        *EditNMOTOR, *EditCMT, *EditDIST, *EditANOMOD, *EditANOFAB, *EditTPPINT, *EditCMOD, *EditLOTA;
    QComboBox *ComboBoxTPOP, *ComboBoxTPCOMB, *ComboBoxTPVEIC, *ComboBoxESPVEIC, *ComboBoxVIN, *ComboBoxCONDVEIC,
        *ComboBoxCCORDENATRAN, *ComboBoxTPREST;
    QPushButton *btnLimpaVeiculoNovo;
};
