#pragma once

#include "transport/EditorTransporte.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The editor of one CT-e: header, route, the five parties (client records picked
// in the client list), values, ICMS situation and cargo summary; the cargo
// quantities, carried NF-e keys, previous CT-e keys and ICMS values through their
// sub-forms, which store their rows at once.
//
// The opener sets Acao and ID_CTE and shows it modally. acNovo and acClonar ask
// first and create the row at once on Yes (Acao then becomes acEditar); ID_CTE is
// afterwards the row worked on. A No closes the editor at once.
//
// The series and number boxes and the parties' id boxes are locked; a
// double-click on their group unlocks one. Leaving the series stores it as the
// CT-e series of the settings, leaving the number stores the number + 1 as the
// next CT-e number, and leaving the transport value per unit stores it: at once,
// whether or not the CT-e is saved afterwards.
//
// "Salvar" stores the row (refused with a message without taker, sender or
// recipient, or with a value to receive above the total), then builds, signs and
// validates the CT-e and stores key and signed XML with status 0, and closes. A
// failure of the build is shown and leaves the editor open with the row stored.
// Closing with an edit not saved asks "Deseja sair sem salvar?"; the state and CST
// lists alone do not count as edits.
class TFormCTE_2 : public TFormEditorTransporte
{
    Q_OBJECT

public:
    // The five parties, in the order of the screen.
    enum Parte { Tomador, Remetente, Destinatario, Expedidor, Recebedor, QtdPartes };

    explicit TFormCTE_2(QWidget *parent = nullptr);

    int ID_CTE() const { return m_id; }
    void setID_CTE(int id) { m_id = id; }
    int IdParte(Parte p) const { return m_partes[p]->id; }

    void Carregar();
    void btnSalvarClick();
    void btnCalculaTotalServicoClick();
    void btnICMSClick();
    // The party becomes `id` (0: none) and is shown.
    void DefineParte(Parte p, int id);

protected:
    int clona(int id) override;
    int novo() override;
    void carrega() override { Carregar(); }

private:
    void saiDoValorUnidade();
    void habilitaICMS();
    void montaTela();

    std::array<ParteTela *, QtdPartes> m_partes{};
    // The issuer's tax regime stored on the row, written back as it was loaded.
    int m_crt = 0;

    QGroupBox *GroupBoxSerie, *GroupBoxNCT;
    QLineEdit *EditRNTRC, *EditVCARGA, *EditPROPRED, *EditXOUTCAT, *EditValorTranporteUnidade, *EditXOBS;
    QComboBox *ComboBoxTPCTE, *ComboBoxTPSERV, *ComboBoxTOMA, *ComboBoxINDIETOMA, *ComboBoxCST_ICMS;
    QCheckBox *CheckBoxINDGLOBALIZADO;
    QPushButton *btnSalvar, *btnInfCarga, *btnNotasFiscais, *btnCTEAnt, *btnICMS, *btnCalculaTotalServico;
};
