#pragma once

#include "fiscal/FormGrupoNF.h"

class QComboBox;
class QLineEdit;

// Whether the sale went through an intermediary platform, with the platform's
// CNPJ and registration identifier (NF.INDINTERMED, CNPJ_INTERMED,
// IDCADINTTRAN): loaded at the first activation, stored on every close. With
// "1 - Com Intermediador" and no valid document the close is refused with a
// message, Esc included, and the screen stays open.
class TFormNF_Intermed : public TFormGrupoNF
{
    Q_OBJECT

public:
    explicit TFormNF_Intermed(QWidget *parent = nullptr);

    void ComboBoxINDINTERMEDChange();
    void EditCNPJExit();

protected:
    void Carregar() override;
    bool Gravar() override;

private:
    int m_indCarregado = 0;
    QComboBox *ComboBoxINDINTERMED;
    QLineEdit *EditCNPJ, *EditIDCADINTTRAN;
};
