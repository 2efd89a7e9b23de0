/*
 * Runs the editor of one manifest row: a screen filled from a TMDF, and a save that writes the
 * screen back through another. Activation first asks about and creates a new or cloned row, so
 * that loading, the sub-forms and the save all work on the stored row in m_idMDF. The save checks
 * the row again in the database, stores fields and lists, then builds the manifest and stores that
 * as a second step. Two flags govern closing: m_salvo is cleared by field edits, and m_fechar
 * marks a close already decided, so that no question is asked.
 */
#include "transport/mdfe/UnitMDF2.h"

#include "app/CombosBanco.h"
#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "platform/core/ErroLocalizado.h"
#include "transport/mdfe/UnitMDF.h"
#include "transport/mdfe/UnitMDF_Condutores.h"
#include "transport/mdfe/UnitMDF_Descargas.h"
#include "transport/mdfe/UnitMDF_Reboques.h"
#include "transport/mdfe/UnitMDF_Seguros.h"
#include "transport/mdfe/libMDF.h"
#include "platform/core/Literais.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

namespace {

using ::Literais::S;

// The items of a list box as the data class takes them: text and code (item data).
TListaCodigos itensDe(const QListWidget *lista)
{
    // The code is the one put under Qt::UserRole when the item was added, by the add button or by
    // Carregar; an item without it would yield 0. An empty list box gives an empty list.
    TListaCodigos itens;
    for (int i = 0; i < lista->count(); ++i)
        itens.append({lista->item(i)->text(), lista->item(i)->data(Qt::UserRole).toInt()});
    return itens;
}

// The texts of a list box, in its order.
QStringList textosDe(const QListWidget *lista)
{
    // The position in the box is the order of the route, so what MovePercurso rearranged is what
    // the save receives.
    QStringList textos;
    for (int i = 0; i < lista->count(); ++i)
        textos << lista->item(i)->text();
    return textos;
}

} // namespace

// Builds a text box that reports its own edits. The signal textChanged fires for setText as well
// as for typing, so code that fills fields has to set m_salvo back to true afterwards, as the
// constructor and Carregar do. An empty `dica` means no tooltip; a null one is not allowed, as its
// first character is read.
QLineEdit *TFormMDF2::edit(const char *nome, int tamanho, const char *dica)
{
    QLineEdit *e = KitTela::CaixaTexto(this, S(nome), tamanho);
    if (*dica)
        e->setToolTip(S(dica));
    connect(e, &QLineEdit::textChanged, this, [this] { m_salvo = false; });
    return e;
}

// Unlike edit(), this connects nothing: the constructor attaches the edit tracking once the lists
// are filled, and only to the pickers that count as edits. `dica` follows the same rule as there,
// empty but not null.
QComboBox *TFormMDF2::combo(const char *nome, const char *dica)
{
    QComboBox *c = KitTela::Lista(this, S(nome));
    if (*dica)
        c->setToolTip(S(dica));
    return c;
}

// The order of the steps matters. The control pointers have no initial value, so all controls
// exist before montaTela and ligaBotoes use them; the pickers are filled before their signals are
// connected, so that filling neither counts as an edit nor fetches municipalities; m_salvo is set
// last. No row is read here, since the opener sets the action and the id only after construction;
// that waits for FormActivate.
TFormMDF2::TFormMDF2(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormMDF2"));
    setWindowTitle(S("MDF - Manifesto de Documentos Fiscais"));
    resize(980, 640);

    EditSERIE = edit("EditSERIE", 10, "serie");
    EditNMDF = edit("EditNMDF", 10, "nMDF");
    ComboBoxUFINI = combo("ComboBoxUFINI", "UFIni - UF Inicial");
    ComboBoxUFFIM = combo("ComboBoxUFFIM", "UFFim - UF Final");
    ComboBoxTPEMIT = combo("ComboBoxTPEMIT", "tpEmit - Tipo do Emitente");
    EditRNTRC = edit("EditRNTRC", 8, "RNTRC - Registro Nacional de Transportadores Rodoviários de Carga");
    EditCIOT = edit("EditCIOT", 12, "CIOT - Código Identificador da Operação de Transporte");
    // The builder leaves the CIOT out: its owner's CNPJ/CPF, which must go with it, is not kept.
    LabelCIOT = new QLabel(S("Não é enviado no MDF"), this);
    LabelCIOT->setObjectName(S("LabelCIOT"));
    LabelCIOT->setToolTip(S("O CIOT é guardado, mas não é enviado no MDF: falta o CNPJ/CPF do responsável pelo CIOT."));
    dtpInicioViagem = new QDateTimeEdit(this);
    dtpInicioViagem->setObjectName(S("dtpInicioViagem"));
    dtpInicioViagem->setDisplayFormat(S("dd/MM/yyyy HH:mm:ss"));
    dtpInicioViagem->setCalendarPopup(true);
    EditCINT = edit("EditCINT", 10, "cInt - Código Interno do Veículo");
    EditPLACA = edit("EditPLACA", 7, "");
    EditRENAVAM = edit("EditRENAVAM", 11, "");
    EditTARA = edit("EditTARA", 10, "Tara - Tara em KG (Peso do veículo vazio)");
    EditCAPKG = edit("EditCAPKG", 10, "capKG - Capacidade em KG");
    EditCAPM3 = edit("EditCAPM3", 10, "capM3 - Capacidade em Metros Cúbicos");
    ComboBoxTPROD = combo("ComboBoxTPROD", "tpRod - Tipo de Rodado");
    ComboBoxTPCAR = combo("ComboBoxTPCAR", "tpCar - Tipo de Carroceria");
    ComboBoxUFVeiculo = combo("ComboBoxUFVeiculo", "");
    ComboBoxCUNID = combo("ComboBoxCUNID", "cUnid - Código de Unidade de Medida do Peso Bruto da Carga");
    EditQCARGA = edit("EditQCARGA", 10, "qCarga - Peso Bruto Total da Carga");
    EditVCARGA = edit("EditVCARGA", 10, "vCarga - Valor Total da Carga");
    EditINFCPL = edit("EditINFCPL", 5000, "infCpl - Informações complementares de interesse ao Contribuinte");
    EditINFADFISCO = edit("EditINFADFISCO", 2000, "infAdFisco - Informações Adicionais de Interesse ao Fisco");

    ListBoxPercurso = new QListWidget(this);
    ListBoxPercurso->setObjectName(S("ListBoxPercurso"));
    ListBoxPercurso->setToolTip(S("Percursos - Não colocar UF de Início e Fim somente os intermediários"));
    ComboBoxUFPercurso = combo("ComboBoxUFPercurso", "");
    ListBoxCarga = new QListWidget(this);
    ListBoxCarga->setObjectName(S("ListBoxCarga"));
    ComboBoxUFCarga = combo("ComboBoxUFCarga", "");
    ComboBoxMunCarga = combo("ComboBoxMunCarga", "");
    auto botao = [this](const char *nome, const char *texto) { return KitTela::Botao(this, S(nome), S(texto)); };
    btnAddPercurso = botao("btnAddPercurso", "Adiciona Percurso");
    btnCimaPercurso = botao("btnCimaPercurso", "Move Percurso para cima");
    btnDelPercurso = botao("btnDelPercurso", "Exclui Percurso");
    btnBaixoPercurso = botao("btnBaixoPercurso", "Move Percurso para Baixo");
    btnAddCarga = botao("btnAddCarga", "Adiciona Município de Carregamento");
    btnDelCarga = botao("btnDelCarga", "Remove Município de Carregamento");
    btnSalvar = botao("btnSalvar", "Salvar");
    btnReboques = botao("btnReboques", "Reboques");
    btnCondutores = botao("btnCondutores", "Condutores");
    btnDescarrega = botao("btnDescarrega", "Descarregamentos");
    btnSeguro = botao("btnSeguro", "Seguro");

    montaTela();

    AplicaPadroes();
    for (QLineEdit *e : {EditSERIE, EditNMDF}) {
        LigaTecla(e, &TQVPadrao::PadraoNumeroKeyPress);
        LigaSaida(e, &TQVPadrao::PadraoNumeroExit);
    }
    // These are read back with InteiroDoCampo at the save, like series and number, and share their
    // exit handler; only the key handler is the one used for the amounts.
    for (QLineEdit *e : {EditTARA, EditCAPKG, EditCAPM3}) {
        LigaTecla(e, &TQVPadrao::PadraoValorKeyPress);
        LigaSaida(e, &TQVPadrao::PadraoNumeroExit);
    }
    LigaTecla(EditQCARGA, &TQVPadrao::PadraoValorKeyPress);
    LigaSaida(EditQCARGA, &TQVPadrao::PadraoQTDExit);
    LigaTecla(EditVCARGA, &TQVPadrao::PadraoValorKeyPress);
    LigaSaida(EditVCARGA, &TQVPadrao::PadraoValorExit);
    LigaSaida(EditINFCPL, &TQVPadrao::PadraoTextoExit);
    LigaSaida(EditINFADFISCO, &TQVPadrao::PadraoTextoExit);

    // FormCreate: the pickers.
    for (const auto &[combo, lista] :
         {std::pair{ComboBoxTPEMIT, TMDF::ListaTiposEmitente()}, std::pair{ComboBoxTPROD, TMDF::ListaTiposRodado()},
          std::pair{ComboBoxTPCAR, TMDF::ListaTiposCarroceria()}, std::pair{ComboBoxCUNID, TMDF::ListaUnidades()}})
        KitTela::PreencheCombo(combo, lista.itens, lista.selecionado);
    Protegido([this] {
        // One fetch serves the five state pickers, through a TMDF that lives only for this call.
        const TListaCodigos ufs = TMDF().ListaUFs();
        for (QComboBox *c : {ComboBoxUFINI, ComboBoxUFFIM, ComboBoxUFVeiculo, ComboBoxUFPercurso, ComboBoxUFCarga})
            KitTela::PreencheCombo(c, ufs);
    });
    // The pickers of the route state and of the loading state are left out: they only prepare an
    // entry for a list. The municipality picker is included, so choosing a municipality counts as
    // an edit even if it is not added to the list.
    for (QComboBox *c : {ComboBoxUFINI, ComboBoxUFFIM, ComboBoxTPEMIT, ComboBoxTPROD, ComboBoxTPCAR, ComboBoxUFVeiculo,
                         ComboBoxCUNID, ComboBoxMunCarga})
        connect(c, &QComboBox::currentTextChanged, this, [this] { m_salvo = false; });

    ligaBotoes();
    // Loading hangs on the activation signal because Acao and ID_MDF must already be set by then.
    // FormActivate may close the editor again if the operator answers No.
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { FormActivate(); }); });
    m_salvo = true;
}

// Expects every control to exist already. A new control has to be added twice, to a layout for its
// place and to `ordem` for its turn with the Tab key.
void TFormMDF2::montaTela()
{
    // Layout, in reading order.
    auto *g = new QGridLayout;
    // The grid has six columns. The last two arguments of the longer calls are row and column
    // spans: the emitter type starts at column 4 and covers 4 and 5, the CIOT covers 1 to 3, and
    // the vehicle box and both long texts cover the full width.
    g->addWidget(KitTela::Moldura(this, "Série", EditSERIE), 0, 0);
    g->addWidget(KitTela::Moldura(this, "Número", EditNMDF), 0, 1);
    g->addWidget(KitTela::Moldura(this, "UF Inicial", ComboBoxUFINI), 0, 2);
    g->addWidget(KitTela::Moldura(this, "UF Final", ComboBoxUFFIM), 0, 3);
    g->addWidget(KitTela::Moldura(this, "Tipo do Emitente", ComboBoxTPEMIT), 0, 4, 1, 2);
    g->addWidget(KitTela::Moldura(this, "RNTRC", EditRNTRC), 1, 0);
    g->addWidget(KitTela::Moldura(this, "CIOT", EditCIOT, LabelCIOT), 1, 1, 1, 3);
    g->addWidget(KitTela::Moldura(this, "Início Viagem", dtpInicioViagem), 1, 4, 1, 2);

    auto *veiculo = new QGroupBox(S("Veículo"), this);
    auto *gv = new QGridLayout(veiculo);
    gv->addWidget(KitTela::Moldura(veiculo, "Cód Interno", EditCINT), 0, 0);
    gv->addWidget(KitTela::Moldura(veiculo, "Placa", EditPLACA), 0, 1);
    gv->addWidget(KitTela::Moldura(veiculo, "Renavam", EditRENAVAM), 0, 2);
    gv->addWidget(KitTela::Moldura(veiculo, "Tara", EditTARA), 0, 3);
    gv->addWidget(KitTela::Moldura(veiculo, "Capacidade KG", EditCAPKG), 0, 4);
    gv->addWidget(KitTela::Moldura(veiculo, "Capacidade M3", EditCAPM3), 1, 0);
    gv->addWidget(KitTela::Moldura(veiculo, "Tipo de Rodado", ComboBoxTPROD), 1, 1);
    gv->addWidget(KitTela::Moldura(veiculo, "Tipo de Carroceria", ComboBoxTPCAR), 1, 2);
    gv->addWidget(KitTela::Moldura(veiculo, "UF", ComboBoxUFVeiculo), 1, 3);
    g->addWidget(veiculo, 2, 0, 1, 6);

    g->addWidget(KitTela::Moldura(this, "Cód Unid", ComboBoxCUNID), 3, 0);
    g->addWidget(KitTela::Moldura(this, "Qtd Carga", EditQCARGA), 3, 1);
    g->addWidget(KitTela::Moldura(this, "Valor Carga", EditVCARGA), 3, 2);
    g->addWidget(KitTela::Moldura(this, "Informações Complementares (Quebrar linha com Pipe \"|\")", EditINFCPL), 4, 0, 1, 6);
    g->addWidget(KitTela::Moldura(this, "Informações Complementares ao Fisco (Quebrar linha com Pipe \"|\")", EditINFADFISCO), 5,
                 0, 1, 6);

    auto *percurso = new QGroupBox(S("Percurso"), this);
    auto *gp = new QGridLayout(percurso);
    gp->addWidget(ComboBoxUFPercurso, 0, 0);
    gp->addWidget(btnAddPercurso, 0, 1);
    gp->addWidget(ListBoxPercurso, 1, 0, 4, 1);
    gp->addWidget(btnCimaPercurso, 1, 1);
    gp->addWidget(btnDelPercurso, 2, 1);
    gp->addWidget(btnBaixoPercurso, 3, 1);
    auto *carga = new QGroupBox(S("Carregamentos"), this);
    auto *gc = new QGridLayout(carga);
    // Each picker under its caption, as everywhere else on the screen.
    gc->addWidget(KitTela::Moldura(carga, "UF", ComboBoxUFCarga, nullptr, "GroupBoxUFCarga"), 0, 0);
    gc->addWidget(KitTela::Moldura(carga, "Município", ComboBoxMunCarga, nullptr, "GroupBoxMunCarga"), 0, 1);
    gc->addWidget(ListBoxCarga, 1, 0, 2, 2);
    gc->addWidget(btnAddCarga, 3, 0);
    gc->addWidget(btnDelCarga, 3, 1);
    gc->setColumnStretch(1, 1);
    auto *listas = new QHBoxLayout;
    // The stretch factors share out the spare width one to two, which leaves more room for
    // municipality names than for state codes.
    listas->addWidget(percurso, 1);
    listas->addWidget(carga, 2);

    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnReboques, btnCondutores, btnDescarrega, btnSeguro})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btnSalvar);

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(g);
    // Only the lists have a stretch factor, so a taller window enlarges them and not the fields
    // above or the buttons below.
    raiz->addLayout(listas, 1);
    raiz->addLayout(botoes);

    const QList<QWidget *> ordem{EditSERIE, EditNMDF, ComboBoxUFINI, ComboBoxUFFIM, ComboBoxTPEMIT, EditRNTRC,
                                 EditCIOT, dtpInicioViagem, EditCINT, EditPLACA, EditRENAVAM, EditTARA, EditCAPKG,
                                 EditCAPM3, ComboBoxTPROD, ComboBoxTPCAR, ComboBoxUFVeiculo, ComboBoxCUNID, EditQCARGA,
                                 EditVCARGA, EditINFCPL, EditINFADFISCO, ComboBoxUFPercurso, btnAddPercurso,
                                 ListBoxPercurso, btnCimaPercurso, btnDelPercurso, btnBaixoPercurso, ComboBoxUFCarga,
                                 ComboBoxMunCarga, ListBoxCarga, btnAddCarga, btnDelCarga, btnReboques, btnCondutores,
                                 btnDescarrega, btnSeguro, btnSalvar};
    // Each call places one control right after its predecessor, so the chain has to be built from
    // the front. For the first three entries the calls are (EditSERIE, EditNMDF), then (EditNMDF,
    // ComboBoxUFINI).
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

// Handlers that reach the database run inside Protegido; those that only move items between a
// picker and its list do not need it. The list buttons change just the screen: route and loading
// places reach the database with "Salvar", while the sub-forms store their own rows.
void TFormMDF2::ligaBotoes()
{
    connect(btnAddPercurso, &QPushButton::clicked, this, [this] {
        if (ComboBoxUFPercurso->currentIndex() < 0)
            return; // no state chosen
        // The item is created without a parent and belongs to the list box from addItem on.
        auto *item = new QListWidgetItem(ComboBoxUFPercurso->currentText());
        item->setData(Qt::UserRole, TQVBase::PegaIDCombo(ComboBoxUFPercurso));
        ListBoxPercurso->addItem(item);
    });
    connect(btnDelPercurso, &QPushButton::clicked, this, [this] {
        // takeItem hands the item over to the caller, who has to delete it. With no row selected
        // it returns null, and deleting null does nothing.
        delete ListBoxPercurso->takeItem(ListBoxPercurso->currentRow());
    });
    connect(btnCimaPercurso, &QPushButton::clicked, this, [this] { MovePercurso(-1); });
    connect(btnBaixoPercurso, &QPushButton::clicked, this, [this] { MovePercurso(1); });
    // Carregar relies on this connection too: when it sets the loading state to the starting state
    // of the trip, the change refills the municipalities.
    connect(ComboBoxUFCarga, &QComboBox::currentTextChanged, this, [this] { Protegido([this] { refazMunicipios(); }); });
    connect(btnAddCarga, &QPushButton::clicked, this, [this] {
        auto *item = new QListWidgetItem(ComboBoxMunCarga->currentText());
        // The municipality's code travels with its name, since the save takes both (itensDe).
        item->setData(Qt::UserRole, TQVBase::PegaIDCombo(ComboBoxMunCarga));
        ListBoxCarga->addItem(item);
    });
    connect(btnDelCarga, &QPushButton::clicked, this, [this] { delete ListBoxCarga->takeItem(ListBoxCarga->currentRow()); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
    connect(btnReboques, &QPushButton::clicked, this, [this] { Protegido([this] { abreSubForm<TFormMDF_Reboques>(); }); });
    connect(btnCondutores, &QPushButton::clicked, this,
            [this] { Protegido([this] { abreSubForm<TFormMDF_Condutores>(); }); });
    connect(btnDescarrega, &QPushButton::clicked, this,
            [this] { Protegido([this] { abreSubForm<TFormMDF_Descargas>(); }); });
    connect(btnSeguro, &QPushButton::clicked, this, [this] { Protegido([this] { abreSubForm<TFormMDF_Seguros>(); }); });
}

// Opens a sub-form modally on the current row. Its rows are stored under m_idMDF, so the
// manifest's row must exist by now; FormActivate creates it before the operator can press the
// buttons. What was typed in this editor is not saved by opening one.
template <class Form>
void TFormMDF2::abreSubForm()
{
    // The form has both a Qt parent and an owner here. That is no double deletion: a QObject
    // leaves its parent's children when destroyed, so the form goes at the end of this call and
    // does not pile up until the editor closes.
    auto f = std::make_unique<Form>(this);
    f->setDono(this);
    f->setID_MDF(m_idMDF);
    f->exec();
}

// Refills the municipality picker for the state now chosen. The old entries go before the query,
// so if it fails the picker is empty and does not offer the municipalities of another state.
void TFormMDF2::refazMunicipios()
{
    // The refill is no edit of the operator's: the picker is left without a choice.
    const QSignalBlocker bloqueio(ComboBoxMunCarga);
    ComboBoxMunCarga->clear();
    CombosBanco::PoeMunicipios(ComboBoxMunCarga, TMDF().ListaMunicipios(ComboBoxUFCarga->currentText()));
    // Adding entries to an empty combo box selects the first one, so the selection has to be
    // cleared after the fill and not before.
    ComboBoxMunCarga->setCurrentIndex(-1);
}

// Moves the selected state of the route by `passo` rows, -1 up or 1 down, and keeps it selected so
// that repeated clicks carry it further.
void TFormMDF2::MovePercurso(int passo)
{
    const int de = ListBoxPercurso->currentRow();
    const int para = de + passo;
    // The test of `de` is needed beside the range of `para`: with nothing selected `de` is -1, and
    // a step of 1 gives `para` 0, which looks valid. At the top, 0 - 1 gives -1 and nothing moves.
    if (de < 0 || para < 0 || para >= ListBoxPercurso->count())
        return;
    // `para` needs no correction for the row taken out. With three states, moving row 1 down gives
    // `para` 2; after the removal two remain, and inserting at 2 puts the item at the end.
    QListWidgetItem *item = ListBoxPercurso->takeItem(de);
    ListBoxPercurso->insertItem(para, item);
    ListBoxPercurso->setCurrentRow(para);
}

// Turns acNovo or acClonar into the editing of a stored row, then loads it. Once the action is
// acEditar, a further activation only reloads and creates no second row.
void TFormMDF2::FormActivate()
{
    if (m_acao == acClonar) {
        if (!TQVBase::Confirma(S("Confirma a clonagem da MDF selecionada?"))) {
            // Set before reject(), which would otherwise be free to ask about unsaved edits after
            // the operator has already said No.
            m_fechar = true;
            reject();
            return;
        }
        TMDF m;
        m.ID_MDF = m_idMDF;
        if (m.Clona()) {
            // Clona leaves the id of the copy in the object; from here on the editor, its
            // sub-forms and the save work on the copy, and the source row stays as it was.
            m_idMDF = m.ID_MDF;
            m_acao = acEditar;
        }
    } else if (m_acao == acNovo) {
        if (!TQVBase::Confirma(S("Deseja criar um novo MDF?"))) {
            m_fechar = true;
            reject();
            return;
        }
        TMDF m;
        m.Novo();
        m_idMDF = m.ID_MDF;
        m_acao = acEditar;
    }
    Carregar();
}

// Fills the screen from the row m_idMDF, replacing whatever was typed. It is the counterpart of
// btnSalvarClick: a field added to one has to be added to the other, or the save would not write
// what was shown.
void TFormMDF2::Carregar()
{
    TMDF m;
    m.ID_MDF = m_idMDF;
    m.Carrega();
    EditSERIE->setText(QString::number(m.SERIE));
    EditNMDF->setText(QString::number(m.NMDF));
    ComboBoxUFINI->setCurrentText(m.UFINI);
    ComboBoxUFFIM->setCurrentText(m.UFFIM);
    // Pickers whose row value is a code are set by that code, the state pickers by their text; the
    // save reads them back in the same way.
    TQVBase::SelecionaIDCombo(ComboBoxTPEMIT, m.TPEMIT);
    EditRNTRC->setText(m.RNTRC);
    EditCIOT->setText(m.CIOT);
    EditCINT->setText(m.VEIC_CINT);
    EditPLACA->setText(m.VEIC_PLACA);
    EditRENAVAM->setText(m.VEIC_RENAVAM);
    EditTARA->setText(QString::number(m.VEIC_TARA));
    EditCAPKG->setText(QString::number(m.VEIC_CAP_KG));
    EditCAPM3->setText(QString::number(m.VEIC_CAP_M3));
    TQVBase::SelecionaIDCombo(ComboBoxTPROD, m.VEIC_TPROD);
    TQVBase::SelecionaIDCombo(ComboBoxTPCAR, m.VEIC_TPCAR);
    ComboBoxUFVeiculo->setCurrentText(m.VEIC_UF);
    // no state of the route yet, and the loading where the trip starts (never
    // the list's first state)
    ComboBoxUFPercurso->setCurrentIndex(-1);
    ComboBoxUFCarga->setCurrentText(m.UFINI);
    TQVBase::SelecionaIDCombo(ComboBoxCUNID, m.CUNID);
    EditQCARGA->setText(TQVBase::FormataValor(m.QCARGA, 4, false));
    EditVCARGA->setText(TQVBase::FormataValor(m.VCARGA, 2, false));
    EditINFCPL->setText(m.INFCPL);
    EditINFADFISCO->setText(m.INFADFISCO);
    dtpInicioViagem->setDateTime(m.DHINIVIAGEM);

    TMemDataset dados;
    m.ListaPercursos(dados);
    ListBoxPercurso->clear();
    // The route is saved by its texts alone (textosDe), so these items carry no code, unlike the
    // loading places below.
    for (dados.primeiro(); !dados.eof(); dados.proximo())
        ListBoxPercurso->addItem(dados.campo(S("UFPER")).asString());
    m.ListaCarregamentos(dados);
    ListBoxCarga->clear();
    for (dados.primeiro(); !dados.eof(); dados.proximo()) {
        auto *item = new QListWidgetItem(dados.campo(S("XMUNCARREGA")).asString());
        item->setData(Qt::UserRole, dados.campo(S("CMUNCARREGA")).asInteger());
        ListBoxCarga->addItem(item);
    }
    // Has to come last: the assignments above fire the change signals, which clear the flag as if
    // the operator had typed.
    m_salvo = true;
}

// Saves in two steps, first the row with its lists, then the manifest built from it. Each step can
// be refused because another terminal changed the row, and the two messages differ: after the
// first nothing typed was stored, after the second only the manifest was not.
void TFormMDF2::btnSalvarClick()
{
    // What the row holds now decides (status, reason and stored manifest), not what
    // the list showed when the editor opened; and the save is made from that state.
    TMDF m;
    // Only the id is given; the guard reads the rest into `m`. Fields the screen does not show
    // therefore keep the values just read, and SalvaComListas has the state it compares against.
    m.ID_MDF = m_idMDF;
    if (MDFBloqueadoParaEdicao(m))
        return;
    // A save puts the row back to a draft: status 0, no protocol, no reason.
    m.CSTAT = 0;
    // Nothing is written before SalvaComListas, so an error while a field is being read leaves the
    // stored row untouched.
    m.NPROT.clear();
    m.XMOTIVO.clear();
    m.TPEMIT = TQVBase::PegaIDCombo(ComboBoxTPEMIT);
    m.SERIE = InteiroDoCampo(EditSERIE, "Série");
    m.NMDF = InteiroDoCampo(EditNMDF, "Número");
    m.UFINI = ComboBoxUFINI->currentText();
    m.UFFIM = ComboBoxUFFIM->currentText();
    m.RNTRC = EditRNTRC->text();
    m.CIOT = EditCIOT->text();
    m.VEIC_CINT = EditCINT->text();
    m.VEIC_PLACA = EditPLACA->text();
    m.VEIC_RENAVAM = EditRENAVAM->text();
    m.VEIC_TARA = InteiroDoCampo(EditTARA, "Tara");
    m.VEIC_CAP_KG = InteiroDoCampo(EditCAPKG, "Capacidade KG");
    m.VEIC_CAP_M3 = InteiroDoCampo(EditCAPM3, "Capacidade M3");
    m.VEIC_TPROD = TQVBase::PegaIDCombo(ComboBoxTPROD);
    m.VEIC_TPCAR = TQVBase::PegaIDCombo(ComboBoxTPCAR);
    m.VEIC_UF = ComboBoxUFVeiculo->currentText();
    m.CUNID = TQVBase::PegaIDCombo(ComboBoxCUNID);
    m.QCARGA = ValorDoCampo(EditQCARGA, "Qtd Carga");
    m.VCARGA = ValorDoCampo(EditVCARGA, "Valor Carga");
    m.INFCPL = EditINFCPL->text();
    m.INFADFISCO = EditINFADFISCO->text();
    // The issue time is the moment of this save, not one the operator enters, and each new save
    // moves it forward.
    m.DHEMI = m.Agora();
    m.DHINIVIAGEM = dtpInicioViagem->dateTime();
    if (!m.SalvaComListas(itensDe(ListBoxCarga), textosDe(ListBoxPercurso))) {
        TQVBase::Aviso(TMDF::TextoAlteradoEmOutroTerminal(S("Abra o MDF de novo pela lista para editá-lo.")));
        // m_salvo is still as the edits left it, so m_fechar is what lets the editor close without
        // asking about data that can no longer be saved over this row.
        m_fechar = true;
        accept();
        return;
    }
    // Set before the manifest is built: the typed data is in the row by now. If the build raises
    // an error, accept() is not reached, the editor stays open for a correction, and closing it
    // does not ask about unsaved data.
    m_salvo = true;

    mdfe::TZIDeMDFe componente;
    // The result stays in `componente` until GravaRetorno stores it with status 0, so a failed
    // build leaves the row without the new manifest.
    m.GeraMDFe(componente, true);
    // Over the row as the save left it: while the build's warning waited, another
    // terminal may have printed it (its DAMDFE travels under the stored key).
    if (!m.GravaRetorno(componente, 0))
        TQVBase::Aviso(TMDF::TextoAlteradoEmOutroTerminal(
            S("Os dados digitados foram gravados, mas o documento guardado continua o que o outro terminal deixou: "
              "confira o MDF na lista."),
            S("o manifesto não foi gravado")));
    // Reached also when the manifest was refused, since the row now differs from what this editor
    // worked on and has to be opened again from the list.
    m_fechar = true;
    accept();
}

// The question comes last in the condition, so it appears only if a field was edited and no close
// has been decided. Answering No ignores the event and the window stays.
void TFormMDF2::closeEvent(QCloseEvent *ev)
{
    if (!m_fechar && !m_salvo && !TQVBase::Confirma(S("Deseja sair sem salvar?"))) {
        ev->ignore();
        return;
    }
    // Set before the base class is called: a QDialog answers a close event by calling reject(),
    // which would otherwise ask the same question a second time.
    m_fechar = true;
    TQVPadrao::closeEvent(ev);
}

// Covers Esc as well as the calls from FormActivate, which set m_fechar first and so pass without
// a question. Returning without calling the base class is what keeps the dialog open.
void TFormMDF2::reject()
{
    if (!m_fechar && !m_salvo && !TQVBase::Confirma(S("Deseja sair sem salvar?")))
        return;
    m_fechar = true;
    TQVPadrao::reject();
}
