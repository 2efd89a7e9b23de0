/*
 * Edits the header, client and payments of one fiscal note, kept under m_idNF, and opens the
 * dialogs for its other data. Activation creates or clones the note when asked, then loads it into
 * the controls. Header edits stay in the controls until btnSalvarClick stores them, while client
 * changes and payments are written at once through short-lived TFiscal objects. AtualizarTotais
 * rereads the sums after such writes and sets the rest that the payment and save checks test.
 * m_salvo and m_fechar decide whether closing asks to save, and m_carregando keeps a load from
 * counting as an edit.
 */
#include "fiscal/UnitNF_2.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/QVInput.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "fiscal/UnitNF_BuscaInfo.h"
#include "fiscal/UnitNF_Duplicatas.h"
#include "fiscal/UnitNF_Intermed.h"
#include "fiscal/UnitNF_Itens.h"
#include "fiscal/UnitNF_LocalEntregaRetirada.h"
#include "fiscal/UnitNF_Referenciada.h"
#include "fiscal/UnitNF_Transporte.h"
#include "fiscal/libFiscal.h"
#include "masterdata/libClientes.h"
#include "nfe/ZIDeNFe.h"
#include "platform/gui/Dialogos.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"
#include "platform/sql/ErroBanco.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

using ::Literais::S;

QString reais(Currency v) { return S("R$ ") + TQVBase::FormataValor(v, 2, true); }

// Pairs each text with its code. The rest of the form works with the code and not the position,
// and the two can differ: in the ComboBoxINDPRES list code 9 is the seventh entry, at index 6.
// Entries can be moved as long as text and code stay together.
TListaCodigos lista(std::initializer_list<std::pair<const char *, int>> itens)
{
    TListaCodigos l;
    for (const auto &[texto, codigo] : itens)
        l.append({S(texto), codigo});
    return l;
}

// A form opened over the editor: its caller set, shown modally, freed.
template <class Form, class Ajuste>
void abreModal(QWidget *dono, Ajuste ajusta)
{
    // The form lives on the stack and exec returns only when the dialog is closed, so `ajusta` has
    // to hand over the note's id before it. Nothing can be read from the form after this function
    // returns.
    Form f(dono);
    f.setDono(dono);
    ajusta(f);
    f.exec();
}

// The payment form that carries no value: it fixes the value box at 0,00, is exempt from the zero
// check and closes the note to further payments.
constexpr int FormaSemPagamento = 90;

// The forms that take a card brand and an authorisation. For the others both boxes are disabled
// and the brand is deselected.
bool comBandeira(int forma) { return forma == 3 || forma == 4 || forma == 99; }

} // namespace

// Proposes the operation's destination from the client's state. Both states are trimmed and
// upper-cased first: " sp" against "SP" gives 1, "RJ" against "SP" gives 2, "EX" gives 3. With no
// issuer state known, a filled state other than EX gives 2.
int TFormNF_2::DestinoProposto(const QString &uf, const QString &ufEmissor)
{
    const QString u = uf.trimmed().toUpper();
    // 0 is none of the combo's codes; TrocaCliente takes it as no proposal and keeps the current
    // choice.
    if (u.isEmpty())
        return 0;
    if (u == QLatin1String("EX"))
        return 3;
    return u == ufEmissor.trimmed().toUpper() ? 1 : 2;
}

// The grid is a child widget, deleted by the QWidget base after the members of this class are
// gone. solta is therefore called here, while the members still exist.
TFormNF_2::~TFormNF_2() { m_grade.solta(); }

// The order of the steps matters: montaTela places controls that criaControles made, and
// preparaCampos fills the lists before ligaEventos connects them, so the first selections mark
// nothing. The note itself is not read here but on activation.
TFormNF_2::TFormNF_2(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormNF_2"));
    resize(980, 640);
    criaControles();
    montaTela();
    AplicaPadroes();
    preparaCampos();
    ligaEventos();
    ajustaColunas();
    // An untouched window counts as saved, so closing it asks nothing.
    m_salvo = true;
}

// The controls in the order the keyboard walks them.
void TFormNF_2::criaControles()
{
    auto combo = [this](const char *nome) { return KitTela::Lista(this, S(nome)); };
    auto caixa = [this](const char *nome, int maximo) { return KitTela::CaixaTexto(this, S(nome), maximo); };
    auto ferramenta = [this](const char *nome, const char *texto, const char *dica) {
        return KitTela::BotaoSemFoco(this, S(nome), S(texto), S(dica));
    };
    auto botao = [this](const char *nome, const char *texto) { return KitTela::Botao(this, S(nome), S(texto)); };
    auto total = [this](const char *nome) {
        QLabel *l = KitTela::Rotulo(this, S(nome), S("R$ 0,00"));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    // Qt's default tab order follows creation, so moving a line in this block changes the
    // keyboard's walk. The place on the screen is decided by montaTela alone.
    ComboBoxMOD = combo("ComboBoxMOD");
    ComboBoxTPNF = combo("ComboBoxTPNF");
    ComboBoxFINNFE = combo("ComboBoxFINNFE");
    ComboBoxINDFINAL = combo("ComboBoxINDFINAL");
    ComboBoxIDDEST = combo("ComboBoxIDDEST");
    ComboBoxINDPRES = combo("ComboBoxINDPRES");
    ComboBoxTipoPagamento = combo("ComboBoxTipoPagamento");
    ComboBoxBandeiraCartao = combo("ComboBoxBandeiraCartao");
    // Three digits for the series and nine for the number: the largest number, 999999999, still
    // fits an int, also after the 1 that AtualizaNumeracao adds.
    EditSerie = caixa("EditSerie", 3);
    EditNNF = caixa("EditNNF", 9);
    EditNATOP = caixa("EditNATOP", 60);
    EditIDCliente = caixa("EditIDCliente", 10);
    EditIDCliente->setAlignment(Qt::AlignCenter);
    // As long as their columns (WIN1252: one byte per character).
    EditINFADFISCO = caixa("EditINFADFISCO", 2000);
    EditINFCPL = caixa("EditINFCPL", 5000);
    EditAuto = caixa("EditAuto", 128);
    EditValor = KitTela::CaixaValor(this, S("EditValor"), 2, 10);
    dtpSaidaEntrada = new QDateTimeEdit(this);
    dtpSaidaEntrada->setObjectName(S("dtpSaidaEntrada"));
    dtpSaidaEntrada->setCalendarPopup(true);
    dtpSaidaEntrada->setDisplayFormat(S("dd/MM/yyyy HH:mm:ss"));
    CheckBoxMostrarInfoImposto = new QCheckBox(S("Mostrar info de impostos"), this);
    CheckBoxMostrarInfoImposto->setObjectName(S("CheckBoxMostrarInfoImposto"));
    LabelCliente = KitTela::Rotulo(this, S("LabelCliente"), QString());
    LabelTotalItens = total("LabelTotalItens");
    LabelOutrosAcrescimos = total("LabelOutrosAcrescimos");
    LabelDescontos = total("LabelDescontos");
    LabelTotalNota = total("LabelTotalNota");
    LabelTotalPagamentos = total("LabelTotalPagamentos");
    LabelRestante = total("LabelRestante");
    btnBuscaCliente = ferramenta("btnBuscaCliente", "...", "Busca Cliente");
    btnLimpaCliente = ferramenta("btnLimpaCliente", "X", "Limpa Cliente");
    btnTransporte = ferramenta("btnTransporte", "Transp.", "Tranporte");
    btnBuscaINFADFISCO = ferramenta("btnBuscaINFADFISCO", "...", "");
    btnBuscaINFCPL = ferramenta("btnBuscaINFCPL", "...", "");
    btnAdicionarPagamento = botao("btnAdicionarPagamento", "Adicionar");
    btnExcluirPagamento = botao("btnExcluirPagamento", "Excluir");
    btnItensDaNota = botao("btnItensDaNota", "Itens da Nota");
    btnNFRef = botao("btnNFRef", "NFs Referênciadas");
    btnNFRefProd = botao("btnNFRefProd", "NFs Produtor Referênciadas");
    btnOutros = botao("btnOutros", "Outros Dados");
    btnDescontoGeral = botao("btnDescontoGeral", "Desconto");
    btnFreteGeral = botao("btnFreteGeral", "Frete");
    btnSeguroGeral = botao("btnSeguroGeral", "Seguro");
    btnOutrosGeral = botao("btnOutrosGeral", "Outros Acréscimos");
    btnSalvar = botao("btnSalvar", "Salvar");
    // The grid shows BufPagamentos, which AtualizarTotais refills. The buffer's current row is the
    // payment that btnExcluirPagamentoClick deletes.
    m_grade = GradeDados::cria(this, S("DBGridPagamentos"), BufPagamentos);
    DBGridPagamentos = m_grade.grade;
}

// The header frames, the client, the texts, the payments, the totals, the buttons.
void TFormNF_2::montaTela()
{
    auto moldura = [this](const char *titulo, QWidget *w, QWidget *extra = nullptr, const char *nome = nullptr) {
        return KitTela::Moldura(this, S(titulo), w, extra, nome ? S(nome) : QString());
    };
    auto *l = new QVBoxLayout(this);
    auto *cab = new QGridLayout;
    cab->addWidget(moldura("Modelo", ComboBoxMOD), 0, 0);
    // These two frames and the client's are kept in members because eventFilter compares against
    // them: a double click on the frame opens the locked box inside it.
    GroupBoxSerie = moldura("Série", EditSerie, nullptr, "GroupBoxSerie");
    GroupBoxNNF = moldura("Número", EditNNF, nullptr, "GroupBoxNNF");
    cab->addWidget(GroupBoxSerie, 0, 1);
    cab->addWidget(GroupBoxNNF, 0, 2);
    cab->addWidget(moldura("Tipo do Documento", ComboBoxTPNF), 0, 3);
    cab->addWidget(moldura("Finalidade da Emissão", ComboBoxFINNFE), 0, 4);
    cab->addWidget(moldura("Consumidor Final", ComboBoxINDFINAL), 1, 0);
    cab->addWidget(moldura("Destino da Operação", ComboBoxIDDEST), 1, 1);
    cab->addWidget(moldura("Tipo de Atendimento", ComboBoxINDPRES), 1, 2);
    cab->addWidget(moldura("Natureza da Operação", EditNATOP), 1, 3, 1, 2);
    GroupBoxIDCliente = moldura("ID Cliente", EditIDCliente, nullptr, "GroupBoxIDCliente");
    cab->addWidget(GroupBoxIDCliente, 2, 0);
    auto *cliente = new QHBoxLayout;
    cliente->addWidget(LabelCliente, 1);
    cliente->addWidget(btnBuscaCliente);
    cliente->addWidget(btnLimpaCliente);
    cab->addLayout(cliente, 2, 1, 1, 3);
    cab->addWidget(moldura("Saída / Entrada", dtpSaidaEntrada), 2, 4);
    l->addLayout(cab);
    l->addWidget(moldura("Informação ao Fisco, usar \"|\" (Pipe) para quebra de Linha", EditINFADFISCO, btnBuscaINFADFISCO));
    l->addWidget(moldura("Informação Complementar, usar \"|\" (Pipe) para quebra de Linha", EditINFCPL, btnBuscaINFCPL));
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(CheckBoxMostrarInfoImposto);
    marcas->addStretch();
    marcas->addWidget(btnTransporte);
    l->addLayout(marcas);
    auto *pag = new QGroupBox(S("Pagamentos"), this);
    pag->setObjectName(S("GroupBoxPagamentos"));
    auto *lp = new QVBoxLayout(pag);
    auto *entrada = new QHBoxLayout;
    entrada->addWidget(moldura("Forma de Pagamento", ComboBoxTipoPagamento), 3);
    entrada->addWidget(moldura("Bandeira Cartão", ComboBoxBandeiraCartao), 2);
    entrada->addWidget(moldura("Autorização", EditAuto), 2);
    entrada->addWidget(moldura("Valor", EditValor), 1);
    entrada->addWidget(btnAdicionarPagamento);
    entrada->addWidget(btnExcluirPagamento);
    lp->addLayout(entrada);
    lp->addWidget(DBGridPagamentos, 1);
    l->addWidget(pag, 1);
    auto *totais = new QHBoxLayout;
    totais->addWidget(moldura("Total dos Itens", LabelTotalItens));
    totais->addWidget(moldura("Outros Acréscimos", LabelOutrosAcrescimos));
    totais->addWidget(moldura("Descontos", LabelDescontos));
    totais->addWidget(moldura("Total da Nota", LabelTotalNota));
    totais->addWidget(moldura("Total dos Pagamentos", LabelTotalPagamentos));
    totais->addWidget(moldura("Restante", LabelRestante));
    l->addLayout(totais);
    auto *gerais = new QHBoxLayout;
    for (QPushButton *b : {btnDescontoGeral, btnFreteGeral, btnSeguroGeral, btnOutrosGeral})
        gerais->addWidget(b);
    gerais->addStretch();
    l->addLayout(gerais);
    auto *acoes = new QHBoxLayout;
    for (QPushButton *b : {btnItensDaNota, btnNFRef, btnNFRefProd, btnOutros})
        acoes->addWidget(b);
    acoes->addStretch();
    acoes->addWidget(btnSalvar);
    l->addLayout(acoes);
}

// The title, the locked boxes and the lists as a new note shows them.
void TFormNF_2::preparaCampos()
{
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Nota Fiscal"));
    // The payment list is filled before its signal is connected, so ComboBoxTipoPagamentoChange
    // does not run for the first entry. The brand and authorisation boxes get their locked state
    // here instead.
    EditAuto->setEnabled(false);
    ComboBoxBandeiraCartao->setEnabled(false);
    EditValor->setText(S("0,00"));
    dtpSaidaEntrada->setDateTime(QDateTime::currentDateTime());
    // Series, number and client id start locked against accidental typing; a double click on their
    // frame opens them and leaving them locks them again.
    EditSerie->setEnabled(false);
    EditNNF->setEnabled(false);
    EditIDCliente->setEnabled(false);
    // Until a note is loaded the lists show what a new note gets (TFiscal::CriarNF):
    // an exit, normal, to a final consumer, in person.
    KitTela::PreencheCombo(ComboBoxMOD, lista({{"55 - NFe", 55}, {"65 - NFCe", 65}}));
    KitTela::PreencheCombo(ComboBoxTPNF, lista({{"0 - Entrada", 0}, {"1 - Saída", 1}}), 1);
    KitTela::PreencheCombo(ComboBoxFINNFE, lista({{"1 - NFe Normal", 1}, {"2 - NFe Complementar", 2},
                                                  {"3 - NFe de Ajuste", 3}, {"4 - NFe Devolução", 4}}));
    KitTela::PreencheCombo(ComboBoxINDFINAL, lista({{"0 - Não", 0}, {"1 - Sim", 1}}), 1);
    KitTela::PreencheCombo(ComboBoxIDDEST, lista({{"1 - Interna", 1}, {"2 - Interestadual", 2}, {"3 - Exterior", 3}}));
    KitTela::PreencheCombo(ComboBoxINDPRES,
                           lista({{"0 - Não se aplica", 0}, {"1 - Operação presencial", 1}, {"2 - Internet", 2},
                                  {"3 - Telefone", 3}, {"4 - NFC entrega a domicílio", 4},
                                  {"5 - Fora do estabelecimento", 5}, {"9 - Outros", 9}}),
                           1);
    // The payment lists come from TVenda and can fail to load. Protegido keeps such an error
    // inside this step, so the constructor goes on to connect the events; code that later resets
    // these lists tests count() before it selects an entry.
    Protegido([this] {
        TVenda v;
        KitTela::PreencheCombo(ComboBoxTipoPagamento, v.PreencherFormasPagamento(QString(), false));
        KitTela::PreencheCombo(ComboBoxBandeiraCartao, v.PreencherBandeirasCartao(), -1);
    });
}

// Every header control marks the header unsaved; each button runs guarded.
void TFormNF_2::ligaEventos()
{
    // A selection made by code emits the same signal as one made by the user. m_carregando tells
    // them apart: while it is set, the change does not mark the header.
    const auto marcaSeNaoCarregando = [this] {
        if (!m_carregando)
            marca();
    };
    for (QComboBox *c : {ComboBoxMOD, ComboBoxTPNF, ComboBoxFINNFE, ComboBoxINDFINAL, ComboBoxIDDEST, ComboBoxINDPRES})
        connect(c, &QComboBox::currentIndexChanged, this, marcaSeNaoCarregando);
    // textEdited is emitted for the user's typing and not for setText, so the load can fill these
    // boxes without the flag being tested here.
    for (QLineEdit *e : {EditSerie, EditNNF, EditNATOP, EditIDCliente, EditINFADFISCO, EditINFCPL})
        connect(e, &QLineEdit::textEdited, this, [this] { marca(); });
    // Typing or pasting past a text column's size is told, not silently dropped.
    for (QLineEdit *e : {EditNATOP, EditINFADFISCO, EditINFCPL, EditAuto})
        connect(e, &QLineEdit::inputRejected, this, [this, e] { avisaTextoLongo(e); });
    // These two boxes also receive text from the pickers through setText, which emits textChanged
    // but not textEdited. Without this connection a picked text would not mark the header.
    for (QLineEdit *e : {EditINFADFISCO, EditINFCPL})
        connect(e, &QLineEdit::textChanged, this, marcaSeNaoCarregando);
    connect(dtpSaidaEntrada, &QDateTimeEdit::dateTimeChanged, this, marcaSeNaoCarregando);
    connect(CheckBoxMostrarInfoImposto, &QCheckBox::toggled, this, marcaSeNaoCarregando);
    connect(ComboBoxTipoPagamento, &QComboBox::currentIndexChanged, this,
            [this] { Protegido([this] { ComboBoxTipoPagamentoChange(); }); });
    // The payment's value marks a garbled number instead of replacing it.
    LigaSaida(EditValor, &TQVPadrao::PadraoValorExit);
    for (QLineEdit *e : {EditSerie, EditNNF})
        LigaTecla(e, &TQVPadrao::PadraoNumeroKeyPress);
    // left, the box locks again; one holding no number stays open, painted as
    // wrong, and the save refuses it naming it
    for (QLineEdit *e : {EditSerie, EditNNF})
        LigaSaida(e, [e](QObject *) {
            if (NumeroLegivel(e->text(), TipoNumero::Inteiro))
                e->setEnabled(false);
            else
                PintaFundo(e, CorInvalido());
        });
    LigaTecla(EditIDCliente, [](QObject *, QChar t) { return TQVBase::FiltraTeclaNumero(t); });
    // Leaving the box looks the typed client up. The lookup itself ends by disabling the box, and
    // disabling a focused widget takes its focus away; the isEnabled test keeps that second exit
    // from starting the lookup again.
    LigaSaida(EditIDCliente, [this](QObject *) {
        if (!EditIDCliente->isEnabled())
            return;
        Protegido([this] { EditIDClienteEnter(); });
        // Locks the box also when the lookup ended in an error before MostrarCliente could do it.
        EditIDCliente->setEnabled(false);
    });
    EditIDCliente->installEventFilter(this);
    // The filter sits on the frames because a disabled box does not handle mouse events: the
    // double click passes on to its parent, where eventFilter picks it up.
    for (QGroupBox *g : {GroupBoxSerie, GroupBoxNNF, GroupBoxIDCliente})
        g->installEventFilter(this);
    // Qt does not support exceptions thrown through its event loop, so each click runs inside
    // Protegido. The methods below can therefore throw to give up an action.
    auto liga = [this](QAbstractButton *b, std::function<void()> f) {
        connect(b, &QAbstractButton::clicked, this, [f = std::move(f)] { Protegido(f); });
    };
    liga(btnBuscaCliente, [this] { btnBuscaClienteClick(false); });
    liga(btnLimpaCliente, [this] { btnBuscaClienteClick(true); });
    liga(btnAdicionarPagamento, [this] { btnAdicionarPagamentoClick(); });
    liga(btnExcluirPagamento, [this] { btnExcluirPagamentoClick(); });
    liga(btnItensDaNota, [this] { btnItensDaNotaClick(); });
    liga(btnNFRef, [this] { btnNFRefClick(); });
    liga(btnNFRefProd, [this] { btnNFRefProdClick(); });
    liga(btnOutros, [this] { btnOutrosClick(); });
    liga(btnTransporte, [this] { btnTransporteClick(); });
    liga(btnBuscaINFADFISCO, [this] { btnBuscaInfoClick(true); });
    liga(btnBuscaINFCPL, [this] { btnBuscaInfoClick(false); });
    liga(btnDescontoGeral, [this] { btnValorGeralClick(ValorGeral::Desconto); });
    liga(btnFreteGeral, [this] { btnValorGeralClick(ValorGeral::Frete); });
    liga(btnSeguroGeral, [this] { btnValorGeralClick(ValorGeral::Seguro); });
    liga(btnOutrosGeral, [this] { btnValorGeralClick(ValorGeral::Outros); });
    liga(btnSalvar, [this] { btnSalvarClick(true); });
    // The creation, cloning or loading of the note hangs on this signal, so the caller has to set
    // the action, the id and the model before the window is activated.
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { FormActivate(); }); });
}

void TFormNF_2::ajustaColunas()
{
    // The visible columns share the grid's width less 40 pixels, never below zero, and their
    // shares add up to one. A grid of 640 leaves 600: 240 for the form, 60 for the value, 180 for
    // the brand and 120 for the authorisation. ID, TPAG and TBAND are listed with no title and
    // width 0.
    const int w = qMax(DBGridPagamentos->width() - 40, 0);
    using C = TColunasGrade::Coluna;
    const Qt::Alignment centro = Qt::AlignCenter;
    m_grade.colunas->setColunas({
        C{S("ID"), {}, 0, {}, false},
        C{S("TPAG"), {}, 0, {}, false},
        C{S("XPAG"), S("Forma"), int(w * 0.4), centro},
        C{S("VPAG"), S("Valor"), int(w * 0.1), centro, true, 2, true},
        C{S("TBAND"), {}, 0, {}, false},
        C{S("XBAND"), S("Bandeira Cartão"), int(w * 0.3), centro},
        C{S("CAUT"), S("Autorização"), int(w * 0.2), centro},
    });
    m_grade.colunas->aplica(DBGridPagamentos);
}

// Handles two gestures: a double click on one of the three frames opens its box, and Enter in the
// client's box runs the lookup. Both return true, which ends the event here; everything else goes
// to the base class.
bool TFormNF_2::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::MouseButtonDblClick) {
        QLineEdit *alvo = obj == GroupBoxSerie ? EditSerie
                          : obj == GroupBoxNNF ? EditNNF
                          : obj == GroupBoxIDCliente ? EditIDCliente
                                                     : nullptr;
        if (alvo) {
            alvo->setEnabled(true);
            alvo->setFocus();
            return true;
        }
    }
    if (obj == EditIDCliente && ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        // Key_Return is the main key and Key_Enter the one of the numeric keypad. Consuming the
        // event keeps the dialog from also taking it as a press of its default button.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Protegido([this] { EditIDClienteEnter(); });
            return true;
        }
    }
    return TQVPadrao::eventFilter(obj, ev);
}

// Sets the model that a new or cloned note gets and shows it in the list without marking the
// header.
void TFormNF_2::setModelo(int v)
{
    m_modelo = v;
    // The former value is restored instead of false, so a call made during a load does not end the
    // load's protection early.
    const bool antes = m_carregando;
    m_carregando = true;
    TQVBase::SelecionaIDCombo(ComboBoxMOD, v);
    m_carregando = antes;
}

// Brings the window from the requested action to an open note. acClonar and acNovo ask first; on
// success they store the new id and turn into acEditar, so the loading below serves all three and
// a later activation does not create another note.
void TFormNF_2::FormActivate()
{
    if (m_acao == acClonar) {
        if (!TQVBase::Confirma(S("Confirma a clonagem da Nota Fiscal selecionada?"))) {
            // m_fechar has to be set before close(), because closeEvent reads it to skip the
            // question about saving.
            m_fechar = true;
            close();
            return;
        }
        TFiscal f;
        // ID_NF goes in as the note to copy and, after a successful ClonarNF, comes out as the id
        // of the copy.
        f.ID_NF = m_idNF;
        f.Modelo = m_modelo;
        if (f.ClonarNF()) {
            m_idNF = f.ID_NF;
            m_acao = acEditar;
        }
    } else if (m_acao == acNovo) {
        if (!TQVBase::Confirma(S("Confirma a criação de uma nova Nota Fiscal?"))) {
            m_fechar = true;
            close();
            return;
        }
        TFiscal f;
        f.Modelo = m_modelo;
        f.NATOP = S("VENDA");
        // A failed creation and an id below 1 end the same way, with the message and the close:
        // the editor cannot work without a stored note.
        m_idNF = f.CriarNF() ? f.ID_NF : 0;
        if (m_idNF < 1) {
            TQVBase::Aviso(S("Erro ao Criar NF!"));
            m_fechar = true;
            close();
            return;
        }
        m_acao = acEditar;
    }
    // Deliberately not an else branch: a note created or cloned just above is loaded here too.
    if (m_acao == acEditar) {
        CarregarNota();
        m_salvo = true;
        // The test needs the status and waiting flag that CarregarNota has just read, so it cannot
        // come earlier. A refused note closes the window before anything can be edited.
        if (recusaNotaEntregue()) {
            m_fechar = true;
            close();
            return;
        }
        // Opens the items straight away. That call also saves the header and refreshes the totals
        // when the items dialog closes.
        if (m_vindoDoCaixa)
            btnItensDaNotaClick();
    }
    m_salvo = true;
}

// Fills the controls from the stored note and keeps the values that later steps compare against.
// Totals and client come last, as they depend on m_idNF and m_idCliente.
void TFormNF_2::CarregarNota()
{
    TFiscal f;
    f.ID_NF = m_idNF;
    f.CarregarCabecalho();
    // Raised only after the header was read, so an error in that read does not leave the flag set
    // and later edits unmarked.
    m_carregando = true;
    TQVBase::SelecionaIDCombo(ComboBoxMOD, f.Modelo);
    TQVBase::SelecionaIDCombo(ComboBoxTPNF, f.TPNF);
    TQVBase::SelecionaIDCombo(ComboBoxFINNFE, f.FINNFE);
    TQVBase::SelecionaIDCombo(ComboBoxINDFINAL, f.INDFINAL);
    TQVBase::SelecionaIDCombo(ComboBoxIDDEST, f.IDDEST);
    TQVBase::SelecionaIDCombo(ComboBoxINDPRES, f.INDPRESS);
    EditSerie->setText(QString::number(f.SERIE));
    EditNNF->setText(QString::number(f.NNF));
    EditNATOP->setText(f.NATOP);
    EditINFADFISCO->setText(f.INFADFISCO);
    EditINFCPL->setText(f.INFCPL);
    // The stored exit time is not shown: the picker keeps its time of day.
    dtpSaidaEntrada->setDate(f.DATA_SAI_ENT);
    CheckBoxMostrarInfoImposto->setChecked(f.LEI_TRANSP_FISCAL);
    m_carregando = false;
    m_idCliente = f.ID_Cliente;
    // The baseline for AtualizaNumeracao, which changes the configured numbering only where the
    // saved series or number differs from these.
    m_serieCarregada = f.SERIE;
    m_numeroCarregado = f.NNF;
    // The state as it was at loading. recusaNotaEntregue uses it for a quick refusal; the save
    // reads the stored state again under a lock.
    m_cstat = f.CSTAT;
    m_aguardaConsulta = TFiscal::AguardaConsulta(f.LerEstado());
    AtualizarTotais();
    MostrarCliente();
}

// Shows the client in force. The local object's destructor does its work on every way out, also
// when Resumo throws: the box ends locked and shows m_idCliente, whatever had been typed into it.
void TFormNF_2::MostrarCliente()
{
    struct Final {
        TFormNF_2 *t;
        ~Final()
        {
            t->EditIDCliente->setEnabled(false);
            t->EditIDCliente->setText(QString::number(t->m_idCliente));
            // Client 1 is the one the clear button returns to, so with it, or with none, there is
            // nothing to clear.
            t->btnLimpaCliente->setEnabled(t->m_idCliente > 1);
        }
    } final{this};
    TCliente c;
    const QString resumo = c.Resumo(m_idCliente, true);
    LabelCliente->setText(S("Cliente Nº: ") + QString::number(m_idCliente) + S(" - ") + resumo);
}

// Writes the client to the note at once, without waiting for the header's save. Answering "Não"
// when closing therefore does not undo it.
void TFormNF_2::DefinirCliente()
{
    TFiscal f;
    f.ID_NF = m_idNF;
    f.ID_Cliente = m_idCliente;
    f.DefinirCliente();
}

// Makes `id` the note's client, stores it and adapts the destination. The existence check comes
// before m_idCliente changes, so a refused id leaves both the screen and the database as they
// were.
void TFormNF_2::TrocaCliente(int id)
{
    // A client that does not exist keeps the current one.
    if (id < 1 || TCliente().Resumo(id, false).trimmed().isEmpty()) {
        // An id below 1 only restores the display; a positive id without a record is also told to
        // the user.
        if (id >= 1)
            TQVBase::Aviso(S("Cliente Nº ") + QString::number(id) + S(" não encontrado!"));
        MostrarCliente();
        return;
    }
    // Has to precede DefinirCliente, which takes the client from this member.
    m_idCliente = id;
    DefinirCliente();
    TCliente c;
    c.setID(id);
    c.Carrega();
    const int destino = DestinoProposto(c.UF(), Config ? Config->UFEmissor() : QString());
    // The combo changes only for a proposal that differs from it. With an issuer in SP and the
    // combo at 1, a client in RJ selects 2 and marks the header; a client without a state leaves
    // the combo alone. The destination reaches the database only with the header.
    if (destino > 0 && destino != TQVBase::PegaIDCombo(ComboBoxIDDEST)) {
        TQVBase::SelecionaIDCombo(ComboBoxIDDEST, destino);
        marca();
    }
    MostrarCliente();
}

// Runs on Enter and on leaving the box. An empty box opens the client search, anything else is
// read as an id; each path ends in MostrarCliente, directly or through TrocaCliente.
void TFormNF_2::EditIDClienteEnter()
{
    marca();
    const QString texto = EditIDCliente->text().trimmed();
    int id = 0;
    if (texto.isEmpty()) {
        QVariantMap r;
        TRegistroFormularios::abre(S("TFormClientes"), this, {{S("Busca"), true}}, r);
        // If the search returns no client, the key is missing from the map and an invalid QVariant
        // converts to 0, which is handled as nothing picked.
        id = r.value(S("ID_Cliente")).toInt();
    } else {
        bool ok = false;
        // The box takes ten characters, more than an int can always hold: 9999999999 fails the
        // conversion and is handled like text that is no number.
        id = texto.toInt(&ok);
        if (!ok)
            id = 0;
    }
    if (id == 0) {
        // Nothing picked, or no number: the client stays.
        MostrarCliente();
        return;
    }
    // Typing the current client again skips TrocaCliente, so a destination chosen by hand is not
    // overwritten by the proposal.
    if (id == m_idCliente) {
        MostrarCliente();
        return;
    }
    TrocaCliente(id);
}

// With `limpar` the note goes back to client 1; otherwise the client search opens. A search closed
// without a choice gives 0, which, like picking the current client, only refreshes the display.
void TFormNF_2::btnBuscaClienteClick(bool limpar)
{
    marca();
    if (limpar) {
        if (m_idCliente != 1)
            TrocaCliente(1);
        else
            MostrarCliente();
        return;
    }
    QVariantMap r;
    TRegistroFormularios::abre(S("TFormClientes"), this, {{S("Busca"), true}}, r);
    const int escolhido = r.value(S("ID_Cliente")).toInt();
    if (escolhido >= 1 && escolhido != m_idCliente)
        TrocaCliente(escolhido);
    else
        MostrarCliente();
}

// Adapts the payment boxes to the chosen form. Form 3 opens the brand, on its first entry, and the
// authorisation; form 1 locks both and deselects the brand; form 90 locks both and also fixes the
// value at 0,00.
void TFormNF_2::ComboBoxTipoPagamentoChange()
{
    marca();
    const int forma = TQVBase::PegaIDCombo(ComboBoxTipoPagamento);
    if (comBandeira(forma)) {
        ComboBoxBandeiraCartao->setEnabled(true);
        if (ComboBoxBandeiraCartao->count() > 0)
            ComboBoxBandeiraCartao->setCurrentIndex(0);
        EditAuto->setEnabled(true);
    } else {
        ComboBoxBandeiraCartao->setEnabled(false);
        ComboBoxBandeiraCartao->setCurrentIndex(-1);
        EditAuto->setEnabled(false);
    }
    EditValor->setEnabled(forma != FormaSemPagamento);
    if (forma == FormaSemPagamento)
        EditValor->setText(S("0,00"));
}

// Checks the typed payment, stores it at once and prepares the boxes for the next one. With 100,00
// remaining, 120,00 is refused, while 40,00 is stored and the value box then offers 60,00.
void TFormNF_2::btnAdicionarPagamentoClick()
{
    marca();
    // Applies the check made on leaving the box before its text is parsed.
    PadraoValorExit(EditValor);
    const int forma = TQVBase::PegaIDCombo(ComboBoxTipoPagamento);
    const int bandeira = TQVBase::PegaIDCombo(ComboBoxBandeiraCartao);
    bool ok = false;
    const Currency valor = Currency::parse(EditValor->text(), &ok);
    if (!ok) {
        TQVBase::Aviso(S("Valor do pagamento inválido!"));
        return;
    }
    // m_restante is the rest of the last AtualizarTotais. As a payment cannot exceed it, there is
    // no change to give back, and VTroco is stored as zero below.
    if (valor > m_restante) {
        TQVBase::Aviso(S("O valor do pagamento não pode ser maior que o valor restante!"));
        return;
    }
    // Refuses zero and negative values alike; only the form without payment may pass with zero.
    if (forma != FormaSemPagamento && !(valor > Currency())) {
        TQVBase::Aviso(S("Pagamento não pode ser zerado!"));
        return;
    }
    TFiscal f;
    f.ID_NF = m_idNF;
    f.TPag = forma;
    f.TBand = bandeira;
    f.VPag = valor;
    f.CAut = EditAuto->text().trimmed();
    f.VTroco = Currency();
    f.InserirPagamento();
    {
        // With the signal blocked, the handler runs exactly once, through the call below. That
        // call is needed in any case: if the first form was already selected, the index would not
        // change and no signal would come.
        const QSignalBlocker b(ComboBoxTipoPagamento);
        ComboBoxTipoPagamento->setCurrentIndex(ComboBoxTipoPagamento->count() > 0 ? 0 : -1);
    }
    ComboBoxTipoPagamentoChange();
    EditAuto->clear();
    // Has to come after ComboBoxTipoPagamentoChange, which opens the value box by the form alone.
    // AtualizarTotais then writes the new rest into it and locks it if nothing remains.
    AtualizarTotais();
}

void TFormNF_2::btnExcluirPagamentoClick()
{
    marca();
    // An empty list or a buffer standing past its last row offers no payment to delete.
    if (BufPagamentos.quantidade() == 0 || BufPagamentos.eof())
        return;
    TFiscal f;
    f.ID_Pagamento = BufPagamentos.campo(S("ID")).asInteger();
    f.ExcluirPagamento();
    AtualizarTotais();
}

// Rereads payments and totals from the database, computes the rest and opens or locks the payment
// controls. It has to follow whatever changes payments or items, since the payment and save checks
// rely on the members set here.
void TFormNF_2::AtualizarTotais()
{
    {
        TFiscal f;
        f.ID_NF = m_idNF;
        f.ListarPagamentos(BufPagamentos);
        m_totalPagamentos = f.TotalPagamentos;
        m_qtdPagamentos = BufPagamentos.quantidade();
        // One object serves both queries. The payments' sum is copied out before its fields are
        // cleared, and ID_NF has to be set again for the second query.
        f.LimparCampos();
        f.ID_NF = m_idNF;
        f.CarregarTotais();
        m_totalNota = f.TotalNF;
        m_grade.modelo->atualiza();
        // Puts the buffer on the first row, the one selected in the grid below. The test of TPAG
        // further down reads that row.
        BufPagamentos.primeiro();
        ajustaColunas();
        if (m_qtdPagamentos > 0)
            DBGridPagamentos->selectRow(0);
        LabelTotalItens->setText(reais(f.TotalVPROD));
        LabelOutrosAcrescimos->setText(reais(f.TotalOutros));
        LabelDescontos->setText(reais(f.TotalVDESC));
    }
    // A single payment of form 90 (no payment) settles the note.
    m_restante = (m_qtdPagamentos == 1 && m_totalPagamentos.isZero()) ? Currency() : m_totalNota - m_totalPagamentos;
    // The rest is offered as the next payment's value. A note of 150,00 with 100,00 paid offers
    // 50,00; with a single payment of zero it offers 0,00.
    EditValor->setText(TQVBase::FormataValor(m_restante, 2, false));
    LabelTotalNota->setText(reais(m_totalNota));
    LabelTotalPagamentos->setText(reais(m_totalPagamentos));
    LabelRestante->setText(reais(m_restante));
    QPalette p = LabelRestante->palette();
    p.setColor(QPalette::WindowText, m_restante.isZero() ? QColor(Qt::black) : QColor(Qt::red));
    LabelRestante->setPalette(p);
    const bool sem = m_qtdPagamentos > 0 && BufPagamentos.campo(S("TPAG")).asInteger() == FormaSemPagamento;
    // A payment can be added only while something remains. A negative rest, when the payments
    // exceed the note's total, also closes the entry, though its label stays red.
    const bool aberto = m_restante > Currency() && !sem;
    EditValor->setEnabled(aberto && TQVBase::PegaIDCombo(ComboBoxTipoPagamento) != FormaSemPagamento);
    btnAdicionarPagamento->setEnabled(aberto);
    ComboBoxTipoPagamento->setEnabled(aberto);
    // Deleting stays possible when adding is closed, so a settled note can have its payments
    // corrected.
    btnExcluirPagamento->setEnabled(m_qtdPagamentos > 0);
}

// Opens the items, then saves the header and refreshes the totals. The dialog gets destination,
// type and model from the combos, so changes not yet saved already count for the items.
void TFormNF_2::btnItensDaNotaClick()
{
    marca();
    {
        TFormNF_Itens itens(this);
        itens.setDono(this);
        itens.setID_NF(m_idNF);
        itens.setIDDEST(TQVBase::PegaIDCombo(ComboBoxIDDEST));
        itens.setTPNF(TQVBase::PegaIDCombo(ComboBoxTPNF));
        itens.setModelo(TQVBase::PegaIDCombo(ComboBoxMOD));
        itens.exec();
    }
    // The partial save skips the checks on client and payments and keeps the editor open. Its
    // result is not needed: the totals are reread either way, because the items may have changed
    // even if the header was refused.
    btnSalvarClick(false);
    AtualizarTotais();
}

void TFormNF_2::btnNFRefClick()
{
    marca();
    abreModal<TFormNF_Referenciada>(this, [this](auto &f) { f.setID_NF(m_idNF); });
}

// Besides the note, this dialog gets the client, taken from the screen's current m_idCliente.
void TFormNF_2::btnNFRefProdClick()
{
    marca();
    abreModal<TFormNF_ReferenciadaProdutor>(this, [this](auto &f) {
        f.setID_NF(m_idNF);
        f.setID_Cliente(m_idCliente);
    });
}

void TFormNF_2::btnOutrosClick()
{
    marca();
    abreModal<TFormNF_3>(this, [this](auto &f) { f.setID_NF(m_idNF); });
}

void TFormNF_2::btnTransporteClick()
{
    abreModal<TFormNF_Transporte>(this, [this](auto &f) { f.setID_NF(m_idNF); });
}

// Lets the user pick a stored text for one of the two information boxes; `fisco` selects both the
// picker and the box that receives the text, which replaces what was there.
void TFormNF_2::btnBuscaInfoClick(bool fisco)
{
    QString info;
    if (fisco) {
        TFormNF_BuscaInfoFisco f(this);
        f.setDono(this);
        f.exec();
        // Read before the block ends, since the picker is destroyed with it.
        info = f.Info();
    } else {
        TFormNF_BuscaInfoCPL f(this);
        f.setDono(this);
        f.exec();
        info = f.Info();
    }
    // A picker closed without a choice keeps the typed text.
    if (info.isEmpty())
        return;
    QLineEdit *caixa = fisco ? EditINFADFISCO : EditINFCPL;
    // A text of 2100 characters for the tax authority's box, which holds 2000, is announced and
    // its first 2000 are kept.
    if (info.size() > caixa->maxLength())
        TQVBase::Aviso(S("O texto escolhido tem %1 caracteres e o campo \"%2\" guarda no máximo %3: ele foi cortado "
                         "no limite.")
                           .arg(info.size())
                           .arg(nomeCampo(caixa))
                           .arg(caixa->maxLength()));
    caixa->setText(info.left(caixa->maxLength()));
}

// The box's name as used in messages. The last line is the fallback for EditAuto, so another box
// connected to avisaTextoLongo needs its own test here or it would be reported as the
// authorisation.
QString TFormNF_2::nomeCampo(const QLineEdit *caixa) const
{
    if (caixa == EditINFADFISCO)
        return S("Informação ao Fisco");
    if (caixa == EditINFCPL)
        return S("Informação Complementar");
    if (caixa == EditNATOP)
        return S("Natureza da Operação");
    return S("Autorização");
}

void TFormNF_2::avisaTextoLongo(const QLineEdit *caixa)
{
    TQVBase::Aviso(S("O campo \"%1\" guarda no máximo %2 caracteres!").arg(nomeCampo(caixa)).arg(caixa->maxLength()));
}

// Applies a discount, freight, insurance or other charge to the whole note, or zeroes the one
// already there, and then opens the items to show the result.
void TFormNF_2::btnValorGeralClick(ValorGeral tipo)
{
    struct Dados {
        const char *titulo, *prompt, *pergunta;
        int decimais;
    };
    // Indexed by int(tipo), so the rows have to stay in the order of the enum. The discount is a
    // percentage with four decimals; the other three are amounts with two.
    static const Dados dados[] = {
        {"Desconto em todos os itens", "Digite a porcentage á ser aplicada!",
         "Já existem itens com descontos, deseja zerar todos os descontos?", 4},
        {"Frete em todos os itens", "Digite o valor do frete á ser aplicado!",
         "Já existem itens com frete, deseja zerar todos os fretes?", 2},
        {"Seguro em todos os itens", "Digite o valor do seguro á ser aplicado!",
         "Já existem itens com seguro, deseja zerar todos os seguros?", 2},
        {"Outros acréscimos em todos os itens", "Digite o valor dos outros acréscimos á ser aplicado!",
         "Já existem itens com outros acréscimos, deseja zerar todos os acréscimos?", 2},
    };
    const Dados &d = dados[int(tipo)];
    {
        TFiscal f;
        const bool tem = tipo == ValorGeral::Desconto ? f.SomarDescontos(m_idNF)
                         : tipo == ValorGeral::Frete  ? f.SomarFretes(m_idNF)
                         : tipo == ValorGeral::Seguro ? f.SomarSeguros(m_idNF)
                                                      : f.SomarOutros(m_idNF);
        // If the items already carry this kind of value, only zeroing is offered, and answering no
        // changes nothing. A new value is asked for on a later click, once the sum is clear.
        if (tem) {
            if (TQVBase::Confirma(S(d.pergunta))) {
                switch (tipo) {
                case ValorGeral::Desconto: f.ZerarDescontos(m_idNF); break;
                case ValorGeral::Frete: f.ZerarFretes(m_idNF); break;
                case ValorGeral::Seguro: f.ZerarSeguros(m_idNF); break;
                case ValorGeral::Outros: f.ZerarOutros(m_idNF); break;
                }
            }
        } else {
            TQVInput entrada(this);
            Currency valor;
            if (entrada.PedeValor(S(d.titulo), S(d.prompt), d.decimais, valor)) {
                switch (tipo) {
                case ValorGeral::Desconto: f.AplicarDescontoPercentual(m_idNF, valor); break;
                case ValorGeral::Frete: f.RatearFrete(m_idNF, valor); break;
                case ValorGeral::Seguro: f.RatearSeguro(m_idNF, valor); break;
                case ValorGeral::Outros: f.RatearOutros(m_idNF, valor); break;
                }
            }
        }
    }
    // Runs whatever was answered, after the TFiscal above is gone. Through it the header is saved
    // and the totals are reread.
    btnItensDaNotaClick();
}

// Reads the series, where 0 is accepted and a negative value is not. The exception leaves
// btnSalvarClick before its transaction starts, so nothing is stored.
int TFormNF_2::serieDigitada() const
{
    bool ok = false;
    const int v = EditSerie->text().trimmed().toInt(&ok);
    if (!ok || v < 0)
        throw EQVErro(S("Série inválida: \"") + EditSerie->text() + S("\""));
    return v;
}

// Unlike the series, the note's number starts at 1: "0" is refused here.
int TFormNF_2::numeroDigitado() const
{
    bool ok = false;
    const int v = EditNNF->text().trimmed().toInt(&ok);
    if (!ok || v < 1)
        throw EQVErro(S("Número inválido: \"") + EditNNF->text() + S("\""));
    return v;
}

// Carries a changed series or number into the configuration, which holds the next number to use.
// It acts only when ADM() is true and for models 55 and 65. With 121 configured, saving a note
// changed from 120 to 125 stores 126 without a question.
void TFormNF_2::AtualizaNumeracao(int modelo, int serie, int numero)
{
    if (!Config || !Config->ADM() || (modelo != 55 && modelo != 65))
        return;
    // The series is handled on its own: it is stored even if the number did not change or the user
    // then refuses to move the number back.
    if (serie != m_serieCarregada) {
        if (modelo == 55)
            Config->setSerieNotaFiscal55(serie);
        else
            Config->setSerieNotaFiscal65(serie);
    }
    // Saving a note under the number it was loaded with leaves the configured number alone,
    // however old the note is.
    if (numero == m_numeroCarregado)
        return;
    const int atual = modelo == 55 ? Config->NumeroNotaFiscal55() : Config->NumeroNotaFiscal65();
    const int proximo = numero + 1;
    if (proximo == atual)
        return;
    // The question is asked only when the number would go back: with 121 configured, a note
    // changed to 110 would make 111 the next number. Moving forward needs no answer.
    if (proximo < atual
        && !TQVBase::Confirma(S("O próximo número do modelo ") + QString::number(modelo) + S(" voltará de ")
                              + QString::number(atual) + S(" para ") + QString::number(proximo)
                              + S(".\rNúmeros já usados podem ser repetidos e rejeitados. Confirma?")))
        return;
    if (modelo == 55)
        Config->setNumeroNotaFiscal55(proximo);
    else
        Config->setNumeroNotaFiscal65(proximo);
}

// Tells why the loaded note may no longer be edited and returns true, or returns false for an
// editable one. A pending query takes precedence over the reason drawn from the status.
bool TFormNF_2::recusaNotaEntregue()
{
    const QString motivo =
        m_aguardaConsulta ? TFiscal::MotivoAguardaConsulta() : TFiscal::MotivoNotaEntregue(m_cstat);
    if (motivo.isEmpty())
        return false;
    TQVBase::Aviso(motivo);
    return true;
}

// Collects the header from the controls, then checks the stored state, saves and builds the note
// in one transaction. `completo` adds the checks on client and payments and closes the editor on
// success; false is the save between steps. Returns false whenever the header was not stored.
bool TFormNF_2::btnSalvarClick(bool completo)
{
    if (recusaNotaEntregue())
        return false;
    TFiscal f;
    f.ID_NF = m_idNF;
    f.CRT = Config ? Config->CRT_Emissor() : 1;
    f.ID_Cliente = m_idCliente;
    f.NATOP = EditNATOP->text();
    f.Modelo = TQVBase::PegaIDCombo(ComboBoxMOD);
    // Comes before the two readers below, so a box without a legible number ends the save here and
    // not in their exceptions.
    if (!ConfereNumeros({{EditSerie, S("Série"), TipoNumero::Inteiro}, {EditNNF, S("Número"), TipoNumero::Inteiro}}))
        return false;
    f.SERIE = serieDigitada();
    f.NNF = numeroDigitado();
    const QDateTime agora = f.Agora();
    // A departure time already past is moved to now. Setting the picker marks the header, so
    // m_salvo is put back: the adjustment alone does not count as the user's edit if the save is
    // refused later.
    if (dtpSaidaEntrada->dateTime() < agora) {
        const bool antes = m_salvo;
        dtpSaidaEntrada->setDateTime(agora);
        m_salvo = antes;
    }
    f.DATA_SAI_ENT = dtpSaidaEntrada->date();
    f.HORA_SAI_ENT = dtpSaidaEntrada->time();
    f.TPNF = TQVBase::PegaIDCombo(ComboBoxTPNF);
    f.IDDEST = TQVBase::PegaIDCombo(ComboBoxIDDEST);
    f.FINNFE = TQVBase::PegaIDCombo(ComboBoxFINNFE);
    f.INDFINAL = TQVBase::PegaIDCombo(ComboBoxINDFINAL);
    f.INDPRESS = TQVBase::PegaIDCombo(ComboBoxINDPRES);
    f.INFADFISCO = EditINFADFISCO->text();
    f.INFCPL = EditINFCPL->text();
    f.LEI_TRANSP_FISCAL = CheckBoxMostrarInfoImposto->isChecked();
    if (completo) {
        // Client 1 is accepted for model 65 only; a complete save of model 55 needs another
        // client.
        if (f.Modelo == 55 && m_idCliente == 1) {
            TQVBase::Aviso(S("Para notas fiscais modelo 55 (NFE) é necessário escolher um cliente com os dados completos!"));
            return false;
        }
        if (m_qtdPagamentos == 0) {
            TQVBase::Aviso(S("É necessário adicionar ao menos um pagamento!"));
            return false;
        }
        // Only a warning: a note paid in part is still saved. The rest comes from the last
        // AtualizarTotais.
        if (m_restante > Currency())
            TQVBase::Aviso(S("Atenção! \rO valor pago é MENOR que o valor da nota!"));
    }
    // (the build clears the service object)
    const int modelo = f.Modelo, serie = f.SERIE, numero = f.NNF;
    // The status is the one stored now, read with the row locked in this save's own
    // transaction: a note another terminal sent, or whose key left the shop, since
    // this screen opened is never rebuilt. Every warning waits until that
    // transaction has ended: the row is never held while the operator reads.
    QString recusa, avisos, falha;
    bool gravado = false;
    {
        TGuardaTransacao guarda(BancoAtual().Transacao());
        // The build's store then goes over this very state. A row another terminal
        // holds past the wait is told, and nothing of this save is kept.
        TFiscal::TEstadoNF guardado;
        try {
            guardado = f.LerEstado(true);
        } catch (const ErroBanco &e) {
            // Only a lock conflict becomes a refusal with its own text; any other database error
            // leaves the save as an exception.
            if (!e.conflito())
                throw;
            recusa = TFiscal::EmUsoEmOutroTerminal(S("Salve-a de novo em instantes."));
        }
        // Each test runs only while no reason was found, so the first one is the one told. After a
        // lock conflict `guardado` was never filled, and the same condition keeps it from being
        // judged.
        if (recusa.isEmpty())
            recusa = TFiscal::MotivoNotaEntregue(TFiscal::ChaveEntregue(guardado));
        if (recusa.isEmpty())
            recusa = TFiscal::MotivoNotaDecidida(guardado.CSTAT);
        // Nor a document another terminal sent without an answer since this screen
        // opened: the authority may hold it.
        if (recusa.isEmpty() && TFiscal::AguardaConsulta(guardado))
            recusa = TFiscal::MotivoAguardaConsulta();
        // Checked inside the transaction, with the model, series and number about to be stored.
        if (recusa.isEmpty() && f.NumeroOcupado())
            recusa = S("O número ") + QString::number(numero) + S(" da série ") + QString::number(serie)
                     + S(" já pertence a outra nota do modelo ") + QString::number(modelo)
                     + S("!\rEscolha outro número.");
        // A refusal short-circuits the condition, so SalvarCabecalho is not called and nothing is
        // written; a header that could not be saved ends in the same rollback.
        if (!recusa.isEmpty() || !f.SalvarCabecalho()) {
            guarda.rollback();
        } else {
            // A build that fails keeps the saved rows and tells its cause.
            try {
                TZIDeNFe nfe;
                f.GerarNFe(nfe, completo, &avisos);
                f.SalvarRetornoSefaz(nfe, 0);
            } catch (const std::exception &e) {
                falha = QString::fromUtf8(e.what());
            }
            guarda.commit();
            gravado = true;
        }
    }
    if (!recusa.isEmpty())
        TQVBase::Aviso(recusa);
    if (!gravado)
        return false;
    m_salvo = true;
    if (!avisos.isEmpty())
        TQVBase::Aviso(avisos);
    if (!falha.isEmpty())
        TQVBase::Aviso(falha);
    // Runs after the commit, so the configured number moves only for a note that was really
    // stored, and its question does not hold the row.
    AtualizaNumeracao(modelo, serie, numero);
    // The saved values become the new baseline: saving again without touching them leaves the
    // configuration alone.
    m_serieCarregada = serie;
    m_numeroCarregado = numero;
    if (completo) {
        m_fechar = true;
        accept();
    }
    return true;
}

// Asks about unsaved header changes unless the closing was already decided. "Não" drops only what
// is still in the controls: client, payments and items were written when they were changed.
void TFormNF_2::closeEvent(QCloseEvent *ev)
{
    if (!m_fechar && !m_salvo) {
        Dialogos::Pedido p;
        p.tipo = Dialogos::Tipo::Escolha;
        p.titulo = S("Atenção");
        p.instrucao = S("Confirmação!");
        p.texto = S("Deseja salvar antes de sair?");
        p.opcoes = {S("Sim"), S("Não"), S("Cancelar")};
        p.valor = S("Cancelar");
        p.pai = this;
        const Dialogos::Resposta r = Dialogos::perguntar(p);
        // Dismissing the question counts as "Cancelar" and keeps the window open.
        const QString escolha = r.aceito ? r.valor : S("Cancelar");
        if (escolha == S("Cancelar")) {
            ev->ignore();
            return;
        }
        if (escolha == S("Sim")) {
            // Stays false if the save is refused or throws inside Protegido. The window then
            // remains open and the typed data is not lost.
            bool salvo = false;
            Protegido([&] { salvo = btnSalvarClick(false); });
            if (!salvo) {
                ev->ignore();
                return;
            }
        }
    }
    TQVPadrao::closeEvent(ev);
}

// ---------------------------------------------------------------------------

TFormNF_3::TFormNF_3(QWidget *parent) : TQVPadrao(parent)
{
    // A small menu over one note: its five buttons open modal dialogs on m_idNF, which the caller
    // has to set before exec. It stores nothing itself.
    setObjectName(S("FormNF_3"));
    resize(408, 138);
    auto botao = [this](const char *nome, const char *texto) { return KitTela::Botao(this, S(nome), S(texto)); };
    btnTransporte = botao("btnTransporte", "Frete / Transporte");
    btnIntermediador = botao("btnIntermediador", "Intermediador");
    btnLocalEntrega = botao("btnLocalEntrega", "Local de Entrega quando diferente do endereço do Destinátario");
    btnLocalRetirada = botao("btnLocalRetirada", "Local de Retirada quando diferente do endereço do Remetente");
    btnDuplicata = botao("btnDuplicata", "Duplicata");
    auto *l = new QGridLayout(this);
    l->addWidget(btnTransporte, 0, 0);
    l->addWidget(btnIntermediador, 0, 1);
    l->addWidget(btnLocalEntrega, 1, 0, 1, 2);
    l->addWidget(btnLocalRetirada, 2, 0, 1, 2);
    l->addWidget(btnDuplicata, 3, 0, 1, 2);
    // The chain follows the layout from top to bottom; a button added to the grid has to be linked
    // into it as well.
    setTabOrder(btnTransporte, btnIntermediador);
    setTabOrder(btnIntermediador, btnLocalEntrega);
    setTabOrder(btnLocalEntrega, btnLocalRetirada);
    setTabOrder(btnLocalRetirada, btnDuplicata);
    AplicaPadroes();
    setWindowTitle(S("Outros dados da Nota"));
    auto liga = [this](QPushButton *b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, [f = std::move(f)] { Protegido(f); });
    };
    liga(btnTransporte, [this] { btnTransporteClick(); });
    liga(btnIntermediador, [this] { btnIntermediadorClick(); });
    // Delivery and pickup share one handler, which tells them apart by the button passed to it.
    liga(btnLocalEntrega, [this] { btnLocalEntregaClick(btnLocalEntrega); });
    liga(btnLocalRetirada, [this] { btnLocalEntregaClick(btnLocalRetirada); });
    liga(btnDuplicata, [this] { btnDuplicataClick(); });
}

void TFormNF_3::btnTransporteClick()
{
    abreModal<TFormNF_Transporte>(this, [this](auto &f) { f.setID_NF(m_idNF); });
}

void TFormNF_3::btnIntermediadorClick()
{
    abreModal<TFormNF_Intermed>(this, [this](auto &f) { f.setID_NF(m_idNF); });
}

void TFormNF_3::btnLocalEntregaClick(QObject *sender)
{
    // 1 stands for the pickup place and 0 for the delivery place. A sender other than
    // btnLocalRetirada, null included, counts as delivery.
    const uint8_t tipo = sender == btnLocalRetirada ? 1 : 0;
    abreModal<TFormNF_LocalEntregaRetirada>(this, [this, tipo](auto &f) {
        f.setID_NF(m_idNF);
        f.setTipo(tipo);
    });
}

void TFormNF_3::btnDuplicataClick()
{
    abreModal<TFormNF_Duplicatas>(this, [this](auto &f) { f.setID_NF(m_idNF); });
}
