#pragma once

#include "transport/EditorTransporte.h"

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The editor of one CT-e OS: header, route, taker (a client record picked in the
// client list), values, trip, chartering term or state registration, vehicle,
// observations and the description of the service.
//
// The opener sets Acao and ID_CTEOS and shows it modally; ID_CTEOS is afterwards
// the row worked on. acNovo and acClonar ask first and create the row at once on
// Yes (Acao then becomes acEditar); a No closes the editor at once.
//
// The series and number boxes and the taker's id box are locked; a double-click on
// their group unlocks one. Leaving the series stores it as the CT-e OS series of
// the settings, leaving the number stores the number + 1 as the next CT-e OS
// number: at once, whether or not the CT-e OS is saved afterwards.
//
// A trip that ends in the issuer's state carries the state registration of the
// issuer ("Nº Registro Estadual", 25 digits, CFOP 5353); any other the chartering
// term ("TAF", 12 digits, CFOP 6353): choosing the end state switches the box, its
// length and the CFOP. Leaving the box pads a number typed with zeros on the left
// to its length.
//
// "Salvar" refuses a document already authorised or cancelled, stores the row
// (refused with a message without taker or description, or with a value to
// receive above the total), then builds, signs and validates the CT-e OS, stores
// key and signed XML with status 0 and closes. A failure of the build is shown and
// leaves the editor open with the row stored. Closing with an edit not saved asks
// "Deseja sair sem salvar?"; the state lists and the trip's date alone do not
// count as edits.
class TFormCTEOS_2 : public TFormEditorTransporte
{
    Q_OBJECT

public:
    explicit TFormCTEOS_2(QWidget *parent = nullptr);

    int ID_CTEOS() const { return m_id; }
    void setID_CTEOS(int id) { m_id = id; }
    int IdTomador() const { return m_tomador->id; }
    // The taker becomes `id` (0: none) and is shown.
    void DefineTomador(int id);

    void Carregar();
    void btnSalvarClick();
    void btnBuscaTAF_NroRegistroEstadualClick();

protected:
    int clona(int id) override;
    int novo() override;
    void carrega() override { Carregar(); }

private:
    // The trip ends in the issuer's state.
    bool terminaNoEstado() const;
    void ComboBoxUF_FimExit();
    void EditTAFExit();
    void montaTela();

    ParteTela *m_tomador = nullptr;
    // The issuer's regime the row was created under: a save keeps it.
    int m_crt = 0;
    QGroupBox *GroupBoxSerie, *GroupBoxNumero, *GroupBoxTAF;
    QLineEdit *EditTAF, *EditVEIC_PLACA, *EditVEIC_RENAVAM, *EditCPLXOBX, *EditXDESCRSERV;
    QComboBox *ComboBoxTPCTEOS, *ComboBoxTPSERV, *ComboBoxVEIC_UF;
    QDateTimeEdit *dtpDHVIAGEM;
    QToolButton *btnBuscaTAF_NroRegistroEstadual;
    QPushButton *btnSalvar;
};
