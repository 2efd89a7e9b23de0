#pragma once

#include "fiscal/FormGrupoNF.h"

#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The delivery place (Tipo 0) or the pick-up place (Tipo 1) of a note: one
// NF_ENDERECOS row per kind, loaded at the first activation and, on every close,
// stored when the document box holds digits or deleted when it holds none;
// "Limpar" deletes it at once. A place with a document needs its municipality
// (its code goes into the note): without one the close is refused with a
// message. The phone is stored as its digits.
//
// The CNPJ look-up fills the name and address (cut to the columns' 60
// characters) only when it succeeds; the postal code brings the state and
// municipality of the newest client with it.
class TFormNF_LocalEntregaRetirada : public TFormGrupoNF
{
    Q_OBJECT

public:
    explicit TFormNF_LocalEntregaRetirada(QWidget *parent = nullptr);

    uint8_t Tipo() const { return m_tipo; }
    void setTipo(uint8_t v) { m_tipo = v; }

    void EditCNPJCPFExit();
    void btnConsultaCNPJClick();
    void EditNROExit();
    void EditCEPExit();
    void ComboBoxUFExit();
    void btnLimparClick();
    void CarregarDados();

protected:
    void Carregar() override;
    bool Gravar() override;

private:
    uint8_t m_tipo = 0;
    QLineEdit *EditCNPJCPF, *EditIE, *EditXNOME, *EditXLGR, *EditNRO, *EditXCPL, *EditXBAIRRO, *EditCEP, *EditFONE;
    QComboBox *ComboBoxUF, *ComboBoxMunicipio;
    QToolButton *btnConsultaCNPJ;
    QPushButton *btnLimpar;
};
