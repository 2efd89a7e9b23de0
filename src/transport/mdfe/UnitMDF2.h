#pragma once

#include "app/QVPadrao.h"
#include "database/TipoConexao.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TMDF;

// The editor of one MDF-e: header, vehicle, cargo, route states and loading
// municipalities; trailers, drivers, unloading places and insurance through their
// sub-forms, which store their rows at once.
//
// The opener sets Acao and ID_MDF and shows it modally. acNovo and acClonar ask
// first and create the row at once on Yes (Acao then becomes acEditar); ID_MDF is
// afterwards the row worked on. "Salvar" stores the row, its loading places and
// route, builds, signs and validates the manifest and stores key and XML with
// status 0, then closes. Closing after an edit of a field asks "Deseja sair sem
// salvar?"; the route, loading lists and travel date alone do not count as edits.
//
// A row decided by the authority (100, 101, 132, 135), or one whose DAMDFE already
// travels with the cargo (TMDF::ManifestoEntregue: 99, or a manifest signed in
// contingency beside a failed send or an undecided answer), or one whose manifest was
// sent without a decision on it (DocumentoTransporte::AguardaConsulta: the authority
// may hold it), is never saved over, as the database holds it at "Salvar": its key,
// status and XML are the ones the authority knows or will receive (MDFBloqueadoParaEdicao).
// A draft, even one signed in contingency, is saved.
// The save is made only over the row as that check read it, and the manifest built
// is stored only over the row as the save left it: when another terminal changed the
// row in between (printed it while the build's warning waited, say), what remains is
// not stored, the operator is told and the editor closes.
class TFormMDF2 : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormMDF2(QWidget *parent = nullptr);

    TAcao Acao() const { return m_acao; }
    void setAcao(TAcao acao) { m_acao = acao; }
    int ID_MDF() const { return m_idMDF; }
    void setID_MDF(int id) { m_idMDF = id; }
    // False after an edit of a field not yet saved.
    bool Salvo() const { return m_salvo; }

    void FormActivate();
    void Carregar();
    void btnSalvarClick();
    void MovePercurso(int passo);

    // Esc and the window's close button: the question when an edit is not saved.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *ev) override;

private:
    // The controls laid out in reading order, and the keyboard's walk through them.
    void montaTela();
    // The buttons of the lists, the save and the sub-forms.
    void ligaBotoes();
    QLineEdit *edit(const char *nome, int tamanho, const char *dica);
    QComboBox *combo(const char *nome, const char *dica);
    void refazMunicipios();
    template <class Form>
    void abreSubForm();

    TAcao m_acao = acNulo;
    int m_idMDF = 0;
    bool m_salvo = true;
    bool m_fechar = false;

    QLineEdit *EditSERIE, *EditNMDF, *EditRNTRC, *EditCIOT, *EditCINT, *EditPLACA, *EditRENAVAM, *EditTARA,
        *EditCAPKG, *EditCAPM3, *EditQCARGA, *EditVCARGA, *EditINFCPL, *EditINFADFISCO;
    QComboBox *ComboBoxUFINI, *ComboBoxUFFIM, *ComboBoxTPEMIT, *ComboBoxTPROD, *ComboBoxTPCAR, *ComboBoxUFVeiculo,
        *ComboBoxCUNID, *ComboBoxUFPercurso, *ComboBoxUFCarga, *ComboBoxMunCarga;
    QDateTimeEdit *dtpInicioViagem;
    QLabel *LabelCIOT;
    QListWidget *ListBoxPercurso, *ListBoxCarga;
    QPushButton *btnAddPercurso, *btnCimaPercurso, *btnDelPercurso, *btnBaixoPercurso, *btnAddCarga, *btnDelCarga;
    QPushButton *btnSalvar, *btnReboques, *btnCondutores, *btnDescarrega, *btnSeguro;
};
