#pragma once

#include "app/KitTela.h"
#include "fiscal/FormItemNF.h"
#include "platform/sql/MemDataset.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// The fuel group of one item: the NF_ITEM_COMB row (ANP code and description,
// CODIF, consumption state, temperature-corrected quantity, gas percentages,
// starting value, CIDE) and the item's fuel origins (NF_ITEM_COMB_ORIG).
//
// The origins are written at once, row by row, and stay whatever happens to the
// row. The row is loaded at the first activation and stored at every close; ANP
// code 0 (the empty entry, which Limpar selects) deletes it. A row with a code
// needs its consumption state: without one the close is refused with a message.
// A code the ANP table does not list loads with no selection and is stored again
// as it was, with its description.
//
// Openers set ID_ITEM.
class TFormNF_COMBUSTIVEL : public TFormItemNF
{
    Q_OBJECT

public:
    explicit TFormNF_COMBUSTIVEL(QWidget *parent = nullptr);
    ~TFormNF_COMBUSTIVEL() override;

    int ID_ITEM() const { return ID_Item(); }
    void setID_ITEM(int id) { setID_Item(id); }
    TMemDataset &Origens() { return BufOrigens; }

    void ComboBoxANPExit();
    void btnConsultaANPClick();
    void btnLimparClick();
    void btnADDClick();
    void btnExcluirClick();
    // Reloads the origins positioned on `id` (the first row when it is gone).
    void ListarOrigens(int id);

protected:
    void Carregar() override;
    bool Gravar() override;
    void resizeEvent(QResizeEvent *ev) override;

private:
    void ajustaColunas();

    int m_anpCarregado = 0;
    QString m_descCarregada;
    TMemDataset BufOrigens;
    GradeDados m_grade;
    QTableView *DBGridOrigem;
    QComboBox *ComboBoxANP, *ComboBoxUFCONS, *ComboBoxINDIMPORT, *ComboBoxCUFORIG;
    QToolButton *btnConsultaANP;
    QLabel *LabelDescrANP, *LabelTotalPORIG;
    QLineEdit *EditCODIF, *EditQTEMP, *EditPGLP, *EditPGNN, *EditPGNI, *EditVPART, *EditQBCPROD, *EditVALIQPROD,
        *EditVCIDE, *EditPORIG;
    QPushButton *btnLimpar, *btnADD, *btnExcluir;
};
