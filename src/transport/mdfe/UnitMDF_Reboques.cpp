/*
 * Edits the trailers of one MDF with the grid and buttons of TFormMDFCadastroFilho. A new trailer
 * starts from the defaults of preparaNovo, an existing one from the current row through preenche,
 * and both are written by grava. There is no confere here, so the base's version lets each save
 * through and the weights are first converted in grava.
 */
#include "transport/mdfe/UnitMDF_Reboques.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "transport/mdfe/libMDF.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

using ::Literais::S;

} // namespace

TFormMDF_Reboques::TFormMDF_Reboques(QWidget *parent) : TFormMDFCadastroFilho(parent)
{
    setObjectName(S("FormMDF_Reboques"));
    setWindowTitle(S("Reboques do MDF"));
    resize(760, 440);
    EditCINT = edit("EditCINT", 10);
    // A Brazilian plate has 7 characters and a Renavam 11 digits.
    EditPLACA = edit("EditPLACA", 7);
    EditRENAVAM = edit("EditRENAVAM", 11);
    EditTARA = edit("EditTARA", 10);
    EditTARA->setToolTip(S("Tara - Tara em KG (Peso do veículo vazio)"));
    EditCAPKG = edit("EditCAPKG", 10);
    EditCAPM3 = edit("EditCAPM3", 10);
    ComboBoxTPCAR = new QComboBox(this);
    ComboBoxTPCAR->setObjectName(S("ComboBoxTPCAR"));
    ComboBoxUF = new QComboBox(this);
    ComboBoxUF->setObjectName(S("ComboBoxUF"));
    auto *campos = new QGridLayout;
    const std::pair<const char *, QWidget *> lista[] = {
        {"Cód Interno", EditCINT},   {"Placa", EditPLACA},         {"Renavam", EditRENAVAM},
        {"Tara", EditTARA},          {"Capacidade KG", EditCAPKG}, {"Capacidade M3", EditCAPM3},
        {"Tipo de Carroceria", ComboBoxTPCAR}, {"UF", ComboBoxUF},
    };
    int i = 0;
    for (const auto &[titulo, w] : lista) {
        // Four fields to a line, each line taking two grid rows, the label above its field.
        // Capacidade M3 has i = 5, so its label goes to row 2, column 1 and its field to row 3,
        // column 1.
        campos->addWidget(new QLabel(S(titulo), this), (i / 4) * 2, i % 4);
        campos->addWidget(w, (i / 4) * 2 + 1, i % 4);
        ++i;
    }
    monta(campos, {EditCINT, EditPLACA, EditRENAVAM, EditTARA, EditCAPKG, EditCAPM3, ComboBoxTPCAR, ComboBoxUF});
    AplicaPadroes();
    for (QLineEdit *e : {EditCINT, EditPLACA, EditRENAVAM})
        LigaSaida(e, &TQVPadrao::PadraoTextoExit);
    for (QLineEdit *e : {EditTARA, EditCAPKG, EditCAPM3}) {
        LigaTecla(e, &TQVPadrao::PadraoNumeroKeyPress);
        LigaSaida(e, &TQVPadrao::PadraoNumeroExit);
    }
    const auto carrocerias = TMDF::ListaTiposCarroceria();
    KitTela::PreencheCombo(ComboBoxTPCAR, carrocerias.itens, carrocerias.selecionado);
    Protegido([this] { KitTela::PreencheCombo(ComboBoxUF, TMDF().ListaUFs()); });
    // monta has already called limpa, but the boxes were empty then. Filling them may leave an
    // entry selected, so they are cleared again.
    limpa();
}

void TFormMDF_Reboques::listar(TMDF &m, TMemDataset &dados) { m.ListaReboques(dados); }

// TPCAR is not among the columns, yet listar has to bring it, because preenche reads it from the
// same row.
void TFormMDF_Reboques::aplicaColunas()
{
    colunas(m_grade, {{"CINT", "Cód Interno"}, {"PLACA", "Placa"}, {"RENAVAM", "Renavam"}, {"TARA", "Tara"},
                      {"CAP_KG", "Cap. KG"}, {"CAP_M3", "Cap. M3"}, {"UF", "UF"}});
}

// The zeros give grava a number to read in each numeric field even when the operator leaves them
// alone.
void TFormMDF_Reboques::preparaNovo()
{
    for (QLineEdit *e : {EditTARA, EditCAPKG, EditCAPM3})
        e->setText(S("0"));
    ComboBoxUF->setCurrentText(S("PR"));
    ComboBoxTPCAR->setCurrentIndex(0);
}

void TFormMDF_Reboques::preenche()
{
    EditCINT->setText(BufDados.campo(S("CINT")).asString());
    EditPLACA->setText(BufDados.campo(S("PLACA")).asString());
    EditRENAVAM->setText(BufDados.campo(S("RENAVAM")).asString());
    EditTARA->setText(QString::number(BufDados.campo(S("TARA")).asInteger()));
    EditCAPKG->setText(QString::number(BufDados.campo(S("CAP_KG")).asInteger()));
    EditCAPM3->setText(QString::number(BufDados.campo(S("CAP_M3")).asInteger()));
    // The body type is found by its stored id, not by its position in the list; the state is
    // matched by its text.
    TQVBase::SelecionaIDCombo(ComboBoxTPCAR, BufDados.campo(S("TPCAR")).asInteger());
    ComboBoxUF->setCurrentText(BufDados.campo(S("UF")).asString());
}

void TFormMDF_Reboques::limpa()
{
    for (QLineEdit *e : {EditCINT, EditPLACA, EditRENAVAM, EditTARA, EditCAPKG, EditCAPM3})
        e->clear();
    // Index -1 means no entry selected, and it is also valid on an empty box, as in the first call
    // made by monta.
    ComboBoxTPCAR->setCurrentIndex(-1);
    ComboBoxUF->setCurrentIndex(-1);
}

int TFormMDF_Reboques::grava(TMDF &m, int id)
{
    // All three numbers are read before the insert or update, so a conversion that throws leaves
    // nothing written.
    const int tara = InteiroDoCampo(EditTARA, "Tara"), capKG = InteiroDoCampo(EditCAPKG, "Capacidade KG"),
              capM3 = InteiroDoCampo(EditCAPM3, "Capacidade M3");
    const int tpCar = TQVBase::PegaIDCombo(ComboBoxTPCAR);
    // InsereReboque gets no MDF id as an argument; btnSalvarClick has already put it in m.ID_MDF.
    // The id returned, new or unchanged, is the row Atualizar selects.
    if (m_acao == acNovo)
        return m.InsereReboque(EditCINT->text(), EditPLACA->text(), EditRENAVAM->text(), tara, capKG, capM3, tpCar,
                               ComboBoxUF->currentText());
    m.EditaReboque(id, EditCINT->text(), EditPLACA->text(), EditRENAVAM->text(), tara, capKG, capM3, tpCar,
                   ComboBoxUF->currentText());
    return id;
}

void TFormMDF_Reboques::exclui(TMDF &m, int id) { m.ExcluiReboque(id); }
