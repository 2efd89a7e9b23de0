/*
 * Lists a note's items and edits the current one, with a sub-form for each tax group. Choosing a
 * product, or leaving the code box, stores the item and its tax rows at once through
 * CarregaProduto; Salvar then stores what was changed in the boxes. AtualizaLista closes each of
 * these paths: it reads the grid again and returns to browsing. Three members steer the handlers:
 * m_acao (browsing, new or editing), m_provisorio (the item stored by an unfinished entry) and
 * m_semSaidas (focus moves made by code, which must not run the exit handlers).
 */
#include "fiscal/UnitNF_Itens.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "fiscal/CalculosItemNF.h"
#include "fiscal/UnitNF_COMBUSTIVEL.h"
#include "fiscal/UnitNF_ICMS.h"
#include "fiscal/UnitNF_ICMS_Interestadual.h"
#include "fiscal/UnitNF_IPI.h"
#include "fiscal/UnitNF_Outros.h"
#include "fiscal/UnitNF_PIS.h"
#include "fiscal/UnitNF_VeiculoNovo.h"
#include "fiscal/libFiscal.h"
#include "masterdata/UnitBuscaCEST.h"
#include "masterdata/UnitBuscaNCM.h"
#include "masterdata/UnitProdutos.h"
#include "masterdata/libProdutos.h"
#include "platform/sql/GuardaTransacao.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

using ::Literais::S;

// The settings the screen reads; without the settings object (a bare database,
// as in the benchmarks) their defaults.
int crtEmissor() { return Config ? Config->CRT_Emissor() : 1; }
QString ufEmissor() { return Config ? Config->UFEmissor() : QString(); }
bool pegaUltimoNCM() { return Config && Config->PegaUltimoNCM_NF_Itens(); }

// A pt_BR value box read as an exact decimal; a text that is no number is 0, as
// the box shows it after being left.
Currency valorCaixa(const QLineEdit *e)
{
    // parse reports through ok whether the text was a number; its result is dropped when it was
    // not, so an empty box counts as 0.
    bool ok = false;
    const Currency v = Currency::parse(e->text(), &ok);
    return ok ? v : Currency();
}

} // namespace

TFormNF_Itens::~TFormNF_Itens()
{
    // Closing with a box focused is no exit from it.
    m_semSaidas = true;
    m_grade.solta();
}

TFormNF_Itens::TFormNF_Itens(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormNF_Itens"));
    resize(1000, 640);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = m_grade.grade;
    // A reload that brings the same items (or one more or one less) updates the
    // grid in place instead of building it anew.
    m_grade.modelo->setChave(S("ID"));
    // The events are connected after the boxes and lists are filled, so no handler runs on the
    // initial values. The items themselves are read later, when Ativado calls FormActivate.
    criaControles();
    montaTela();
    AplicaPadroes();
    preparaCampos();
    ligaEventos();
    ModoEdicao(false);
}

// The controls in the order the keyboard walks them.
void TFormNF_Itens::criaControles()
{
    auto caixa = [this](const char *nome, int maximo) { return KitTela::CaixaTexto(this, S(nome), maximo); };
    auto botao = [this](const char *nome, const char *texto) { return KitTela::Botao(this, S(nome), S(texto)); };
    auto rotulo = [this](const char *nome, const char *texto) { return KitTela::Rotulo(this, S(nome), S(texto)); };
    EditCPROD = caixa("EditCPROD", 60);
    EditXPROD = caixa("EditXPROD", 120);
    EditNCM = caixa("EditNCM", 15);
    EditCEST = caixa("EditCEST", 15);
    EditUCOM = caixa("EditUCOM", 6);
    EditQCOM = caixa("EditQCOM", 10);
    EditVUNCOM = caixa("EditVUNCOM", 10);
    EditVDESC = caixa("EditVDESC", 10);
    EditTotal = caixa("EditTotal", 20);
    // The total is derived: EditQCOMExit rewrites it from quantity, price and discount.
    EditTotal->setReadOnly(true);
    for (QLineEdit *e : {EditQCOM, EditVUNCOM, EditVDESC, EditTotal})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ComboBoxCFOP = KitTela::Lista(this, S("ComboBoxCFOP"));
    ComboBoxCSOSN_CST = KitTela::Lista(this, S("ComboBoxCSOSN_CST"));
    btnConsultaProduto = botao("btnConsultaProduto", "...");
    btnConsultaNCM = botao("btnConsultaNCM", "...");
    btnConsultaCest = botao("btnConsultaCest", "...");
    // Pickers take no focus: pressing one does not leave the box it serves.
    for (QPushButton *b : {btnConsultaProduto, btnConsultaNCM, btnConsultaCest}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMaximumWidth(30);
    }
    CheckBoxAutoCFOPCSOSN = new QCheckBox(S("Automatiza CFOP / CSOSN"), this);
    CheckBoxAutoCFOPCSOSN->setObjectName(S("CheckBoxAutoCFOPCSOSN"));
    CheckBoxPegarTributacaoCadastrada = new QCheckBox(S("Pegar Tributação Cadastrada pelo NCM e CEST"), this);
    CheckBoxPegarTributacaoCadastrada->setObjectName(S("CheckBoxPegarTributacaoCadastrada"));
    LabelQTD = rotulo("LabelQTD", "0");
    LabelTotal = rotulo("LabelTotal", "R$ 0,00");
    LabelTotalDescontos = rotulo("LabelTotalDescontos", "R$ 0,00");
    LabelTotalFrete = rotulo("LabelTotalFrete", "R$ 0,00");
    LabelTotalSeguro = rotulo("LabelTotalSeguro", "R$ 0,00");
    LabelTotalOutros = rotulo("LabelTotalOutros", "R$ 0,00");
    btnNovo = botao("btnNovo", "Novo");
    btnEditar = botao("btnEditar", "Editar");
    btnSalvar = botao("btnSalvar", "Salvar");
    btnCancelar = botao("btnCancelar", "Cancelar");
    btnExcluir = botao("btnExcluir", "Excluir");
    btnDuplicar = botao("btnDuplicar", "Duplicar");
    btnICMS = botao("btnICMS", "ICMS");
    btnPIS = botao("btnPIS", "PIS");
    btnCOFINS = botao("btnCOFINS", "COFINS");
    btnOutros = botao("btnOutros", "Outros");
    btnCombustivel = botao("btnCombustivel", "Combustível");
    btnIPI = botao("btnIPI", "IPI");
    btnICMS_Interestaduais = botao("btnICMS_Interestaduais", "ICMS Interestadual");
    btnVeiculoNovo = botao("btnVeiculoNovo", "Veículo Novo");
}

// Grid, totals, the item's boxes, the check boxes, the buttons.
void TFormNF_Itens::montaTela()
{
    auto *l = new QVBoxLayout(this);
    l->addWidget(DBGridDados, 1);
    auto *totais = new QHBoxLayout;
    const std::pair<const char *, QLabel *> legendasTotais[] = {
        {"Itens:", LabelQTD},          {"Total:", LabelTotal},          {"Descontos:", LabelTotalDescontos},
        {"Frete:", LabelTotalFrete}, {"Seguro:", LabelTotalSeguro}, {"Outros:", LabelTotalOutros}};
    for (const auto &[legenda, label] : legendasTotais) {
        totais->addWidget(new QLabel(S(legenda), this));
        totais->addWidget(label);
        totais->addSpacing(12);
    }
    totais->addStretch();
    l->addLayout(totais);
    auto *g = new QGridLayout;
    // Each logical row takes two grid rows, the caption at linha * 2 and the control below it, so
    // row 1 uses grid rows 2 and 3. With a picker button, box and button share one cell through a
    // small horizontal layout.
    auto campo = [&](int linha, int coluna, const char *legenda, QWidget *w, QWidget *botaoBusca = nullptr,
                     int largura = 1) {
        auto *rot = new QLabel(S(legenda), this);
        rot->setBuddy(w);
        g->addWidget(rot, linha * 2, coluna, 1, largura);
        if (!botaoBusca) {
            g->addWidget(w, linha * 2 + 1, coluna, 1, largura);
            return;
        }
        auto *h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(w);
        h->addWidget(botaoBusca);
        g->addLayout(h, linha * 2 + 1, coluna, 1, largura);
    };
    campo(0, 0, "Código", EditCPROD, btnConsultaProduto);
    campo(0, 1, "Descrição", EditXPROD, nullptr, 3);
    campo(0, 4, "NCM", EditNCM, btnConsultaNCM);
    campo(0, 5, "CEST", EditCEST, btnConsultaCest);
    campo(1, 0, "CFOP", ComboBoxCFOP);
    campo(1, 1, "CST / CSOSN", ComboBoxCSOSN_CST);
    campo(1, 2, "Unid.", EditUCOM);
    campo(1, 3, "QTD", EditQCOM);
    campo(1, 4, "V. Un.", EditVUNCOM);
    campo(1, 5, "Desconto", EditVDESC);
    campo(1, 6, "Total", EditTotal);
    l->addLayout(g);
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(CheckBoxAutoCFOPCSOSN);
    marcas->addWidget(CheckBoxPegarTributacaoCadastrada);
    marcas->addStretch();
    l->addLayout(marcas);
    auto *impostos = new QHBoxLayout;
    for (QPushButton *b : {btnICMS, btnPIS, btnCOFINS, btnIPI, btnICMS_Interestaduais, btnCombustivel, btnOutros,
                           btnVeiculoNovo})
        impostos->addWidget(b);
    impostos->addStretch();
    l->addLayout(impostos);
    auto *acoes = new QHBoxLayout;
    for (QPushButton *b : {btnNovo, btnEditar, btnSalvar, btnCancelar, btnExcluir, btnDuplicar})
        acoes->addWidget(b);
    acoes->addStretch();
    l->addLayout(acoes);
}

// The title, the boxes of a new item, the lists and the grid's columns.
void TFormNF_Itens::preparaCampos()
{
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Itens da Nota"));
    EditUCOM->setText(S("UND"));
    EditQCOM->setText(S("1,0000"));
    EditVUNCOM->setText(S("0,00"));
    EditVDESC->setText(S("0,00"));
    EditTotal->setText(S("0,00"));
    {
        const QSignalBlocker b1(CheckBoxAutoCFOPCSOSN), b2(CheckBoxPegarTributacaoCadastrada);
        CheckBoxAutoCFOPCSOSN->setChecked(Config ? Config->CFOP_CST_Auto() : true);
        CheckBoxPegarTributacaoCadastrada->setChecked(Config ? Config->PegarTribPorNCM_CEST_NF_Itens() : true);
    }
    Protegido([this] {
        TProduto p;
        TListaCodigos cfops;
        // The text of an entry is the CFOP number itself. The grid handler finds the entry by text
        // and the save stores currentText, so adding a description to the text would break both.
        for (const auto &[texto, codigo] : p.ListaCFOPs())
            cfops.append({QString::number(codigo), codigo});
        KitTela::PreencheCombo(ComboBoxCFOP, cfops, -1);
        SelecionaCFOP(5102);
        TListaCodigos csts;
        // The text keeps the code as TProduto lists it, while the entry's id is its integer value,
        // the form in which CSOSN_CST is compared and stored.
        for (const QString &c : TProduto::ListaCSTICMS())
            csts.append({c, c.toInt()});
        KitTela::PreencheCombo(ComboBoxCSOSN_CST, csts, -1);
    });
    const int largura = 1000 - 40;
    // Widths are fractions of 960 pixels, cut to whole pixels: 0.12 gives 115.
    auto w = [largura](double fracao) { return int(largura * fracao); };
    using C = TColunasGrade::Coluna;
    const Qt::Alignment centro = Qt::AlignCenter;
    // The columns of width 0 are not meant to be seen. Among them are values the handlers take
    // from the current row, such as ID, CSOSN_CST, BASE and QTRIB.
    m_grade.colunas->setColunas({
        C{S("ID"), S("ID"), 0, {}, false},
        C{S("NITEM"), S("N"), w(0.03), centro},
        C{S("CPROD"), S("Código"), w(0.12), centro},
        C{S("CSOSN_CST"), {}, 0, {}, false},
        C{S("CEAN"), {}, 0, {}, false},
        C{S("CBARRA"), {}, 0, {}, false},
        C{S("XPROD"), S("Descrição"), w(0.30)},
        C{S("NCM"), S("NCM"), w(0.09), centro},
        C{S("CEST"), {}, 0, {}, false},
        C{S("CFOP"), {}, 0, {}, false},
        C{S("UCOM"), S("Unid."), w(0.09), centro},
        C{S("QCOM"), S("QTD"), w(0.09), centro, true, 4, true},
        C{S("VUNCOM"), S("V. Un."), w(0.09), centro, true, 4, true},
        C{S("VDESC"), S("Desconto"), w(0.09), centro, true, 2, true},
        C{S("TOTAL"), S("Total"), w(0.10), centro, true, 2, true},
        C{S("BASE"), {}, 0, {}, false},
        C{S("QTRIB"), {}, 0, {}, false},
    });
}

void TFormNF_Itens::ligaEventos()
{
    // Moving to another row fills the boxes. AtualizaLista also calls the same handler through
    // btnCancelarClick, so a reload that stays on the same row refreshes them too.
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Protegido([this] { DataSourceDadosDataChange(); }); });
    // Gives the buttons one path: the handler is moved into the connection and run inside
    // Protegido, and the checked argument of clicked is dropped.
    auto liga = [this](QPushButton *b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, [f = std::move(f)] { Protegido(f); });
    };
    liga(btnNovo, [this] { btnNovoClick(btnNovo); });
    liga(btnEditar, [this] { btnNovoClick(btnEditar); });
    liga(btnSalvar, [this] { btnSalvarClick(); });
    liga(btnCancelar, [this] { btnCancelarClick(btnCancelar); });
    liga(btnExcluir, [this] { btnExcluirClick(btnExcluir); });
    liga(btnDuplicar, [this] { btnDuplicarClick(); });
    liga(btnConsultaProduto, [this] { btnConsultaProdutoClick(); });
    liga(btnConsultaNCM, [this] { btnConsultaNCMClick(); });
    liga(btnConsultaCest, [this] { btnConsultaCestClick(); });
    liga(btnICMS, [this] { btnICMSClick(); });
    liga(btnOutros, [this] { btnOutrosClick(); });
    liga(btnPIS, [this] { btnPISClick(); });
    liga(btnCOFINS, [this] { btnCOFINSClick(); });
    liga(btnCombustivel, [this] { btnCombustivelClick(); });
    liga(btnICMS_Interestaduais, [this] { btnICMS_InterestaduaisClick(); });
    liga(btnIPI, [this] { btnIPIClick(); });
    liga(btnVeiculoNovo, [this] { btnVeiculoNovoClick(); });
    // The flag is tested when the focus leaves, not when connecting. Without the test, a focus
    // change made by code would reach EditCPRODExit and store the item again.
    LigaSaida(EditCPROD, [this](QObject *) {
        if (!m_semSaidas)
            Protegido([this] { EditCPRODExit(); });
    });
    LigaSaida(EditNCM, [this](QObject *s) {
        if (!m_semSaidas)
            Protegido([this, s] { EditNCMExit(s); });
    });
    LigaSaida(EditCEST, [this](QObject *) {
        if (!m_semSaidas)
            Protegido([this] { EditCESTExit(); });
    });
    LigaTecla(EditNCM, &TQVPadrao::PadraoNumeroKeyPress);
    LigaTecla(EditCEST, &TQVPadrao::PadraoNumeroKeyPress);
    LigaSaida(EditXPROD, [this](QObject *s) {
        if (!m_semSaidas)
            PadraoTextoExit(s);
    });
    for (QLineEdit *e : {EditQCOM, EditVUNCOM, EditVDESC}) {
        LigaTecla(e, &TQVPadrao::PadraoValorKeyPress);
        LigaSaida(e, [this](QObject *s) {
            if (!m_semSaidas)
                Protegido([this, s] { EditQCOMExit(s); });
        });
    }
    // These two are watched by eventFilter: the combo for the loss of focus, the code box for the
    // Enter key.
    ComboBoxCFOP->installEventFilter(this);
    EditCPROD->installEventFilter(this);
    connect(CheckBoxAutoCFOPCSOSN, &QCheckBox::toggled, this,
            [this] { Protegido([this] { CheckBoxAutoCFOPCSOSNChange(); }); });
    connect(CheckBoxPegarTributacaoCadastrada, &QCheckBox::toggled, this,
            [this] { Protegido([this] { CheckBoxPegarTributacaoCadastradaChange(); }); });
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { FormActivate(); }); });
}

bool TFormNF_Itens::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == EditCPROD && ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        // Enter on an empty code opens the product picker. The key is consumed, so it is not also
        // handled as an ordinary Enter in the box.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && EditCPROD->text().trimmed().isEmpty()
            && btnConsultaProduto->isEnabled()) {
            btnConsultaProduto->click();
            return true;
        }
    }
    // The event is passed on afterwards, because the combo still has to process its own loss of
    // focus.
    if (obj == ComboBoxCFOP && ev->type() == QEvent::FocusOut && !m_semSaidas)
        Protegido([this] { ComboBoxCFOPExit(); });
    return TQVPadrao::eventFilter(obj, ev);
}

bool TFormNF_Itens::TemFormICMS(int cst)
{
    return TFormNF_ICMS::Codigos().contains(cst);
}

// 0 stands for "no current item", and callers test for it before they write. The empty list is
// tested first, so no field is read without a row.
int TFormNF_Itens::IDAtual() const
{
    return BufDados.quantidade() == 0 || BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger();
}

QString TFormNF_Itens::campoAtual(const char *campo) const
{
    return BufDados.quantidade() == 0 || BufDados.eof() ? QString() : BufDados.campo(S(campo)).asString();
}

// The id 0 asks for no particular item.
void TFormNF_Itens::FormActivate() { AtualizaLista(0); }

// Runs f with the exit handlers switched off. The earlier value is restored instead of false, so a
// nested call does not switch the exits on again while the outer one is still running. It is
// restored after an exception too; otherwise the exit handlers would stay off for as long as the
// screen lives.
void TFormNF_Itens::SemSaidas(const std::function<void()> &f)
{
    const bool antes = m_semSaidas;
    m_semSaidas = true;
    try {
        f();
    } catch (...) {
        m_semSaidas = antes;
        throw;
    }
    m_semSaidas = antes;
}

void TFormNF_Itens::ModoEdicao(bool editando)
{
    // Disabling the focused box makes Qt move the focus, which would count as leaving that box and
    // could store the item; hence the wrapper.
    SemSaidas([&] {
        // The grid is locked during an entry, because the handlers take the item to write from its
        // current row.
        DBGridDados->setEnabled(!editando);
        for (QWidget *w : std::initializer_list<QWidget *>{btnConsultaProduto, EditCPROD, EditXPROD, EditUCOM, EditQCOM,
                                                           EditVUNCOM, EditVDESC, EditTotal, btnConsultaNCM, EditNCM,
                                                           btnConsultaCest, EditCEST, ComboBoxCFOP, ComboBoxCSOSN_CST,
                                                           btnSalvar, btnCancelar})
            w->setEnabled(editando);
        // The tax and row buttons need a stored row and no entry in progress. m_qtdItens must
        // therefore be up to date before this runs, as it is in AtualizaLista. The row handler
        // then narrows btnICMS further by the item's code.
        const bool comItens = !editando && m_qtdItens > 0;
        for (QWidget *w : std::initializer_list<QWidget *>{btnICMS, btnPIS, btnCOFINS, btnOutros, btnCombustivel, btnIPI,
                                                           btnICMS_Interestaduais, btnVeiculoNovo, btnEditar,
                                                           btnExcluir, btnDuplicar})
            w->setEnabled(comItens);
        btnNovo->setEnabled(!editando);
    });
}

void TFormNF_Itens::Converte(int cfop, int cst, int &cfopSaida, int &cstSaida) const
{
    // The result depends on the note as well as on the pair: m_iddest, m_tpnf and m_modelo go
    // along, so they have to be set before a code is converted.
    TQVBase::ConverteCFOPCST(cfop, cst, m_iddest, m_tpnf, m_modelo, cfopSaida, cstSaida);
}

void TFormNF_Itens::SelecionaCFOP(int cfop) { TQVBase::SelecionaIDCombo(ComboBoxCFOP, cfop); }

void TFormNF_Itens::SelecionaCST(int cst) { TQVBase::SelecionaIDCombo(ComboBoxCSOSN_CST, cst); }

// Reads the items again, selects the one with `id`, refreshes the totals and leaves the screen
// browsing. Callers that want to go on editing must enter edit mode again afterwards, as
// CarregaProduto does.
void TFormNF_Itens::AtualizaLista(int id)
{
    TFiscal f;
    f.ID_NF = m_idNF;
    f.ID = id;
    f.ListarItens(BufDados);
    // ListarItens leaves the buffer on the row to select. The position is noted here since
    // refreshing the model and selecting a row can move it.
    const int pos = BufDados.posicao();
    m_grade.modelo->atualiza(); // a new layout of the grid lays its columns out again
    m_qtdItens = BufDados.quantidade();
    if (m_qtdItens > 0) {
        // Set before selectRow so that the row handler reads the right item, and again after it so
        // that the calls below do too.
        BufDados.setPosicao(pos);
        DBGridDados->selectRow(pos);
        BufDados.setPosicao(pos);
    }
    LabelQTD->setText(QString::number(m_qtdItens));
    auto rs = [](Currency v) { return S("R$ ") + TQVBase::FormataValor(v, 2, true); };
    // Products less discounts; freight, insurance and other charges have their own labels and are
    // not added. Products of 100,00 with a discount of 10,00 and freight of 5,00 show 90,00.
    LabelTotal->setText(rs(f.TotalVPROD - f.TotalVDESC));
    LabelTotalDescontos->setText(rs(f.TotalVDESC));
    LabelTotalFrete->setText(rs(f.TotalVFRETE));
    LabelTotalSeguro->setText(rs(f.TotalVSEG));
    LabelTotalOutros->setText(rs(f.TotalVOUTRO));
    // With a sender other than btnCancelar this just resets the mode and the boxes. It neither
    // deletes the provisional item nor forgets it, which CarregaProduto relies on.
    btnCancelarClick(this);
}

void TFormNF_Itens::DataSourceDadosDataChange()
{
    // Switched off first, so an empty list, which returns early, leaves it off.
    btnICMS->setEnabled(false);
    ComboBoxCFOP->setCurrentIndex(-1);
    ComboBoxCSOSN_CST->setCurrentIndex(-1);
    if (m_qtdItens == 0)
        return;
    // A CFOP the list lacks gives index -1, and the combo shows no selection.
    ComboBoxCFOP->setCurrentIndex(ComboBoxCFOP->findText(campoAtual("CFOP").trimmed()));
    const int cst = BufDados.campo(S("CSOSN_CST")).asInteger();
    SelecionaCST(cst);
    EditCPROD->setText(campoAtual("CPROD"));
    EditXPROD->setText(campoAtual("XPROD"));
    EditUCOM->setText(campoAtual("UCOM"));
    EditQCOM->setText(BufDados.campo(S("QCOM")).asCurrency().format(4, false));
    EditVUNCOM->setText(BufDados.campo(S("VUNCOM")).asCurrency().format(4, false));
    EditVDESC->setText(BufDados.campo(S("VDESC")).asCurrency().format(2, false));
    // Called directly to bring EditTotal in line with the three boxes just filled; the quantity
    // box serves as sender.
    EditQCOMExit(EditQCOM);
    EditNCM->setText(campoAtual("NCM"));
    EditCEST->setText(campoAtual("CEST"));
    // The ICMS form is chosen by the item's code, so the button needs a code that has a form.
    // m_acao must already be acNulo here, which is why btnCancelarClick resets it first.
    btnICMS->setEnabled(m_qtdItens > 0 && m_acao == acNulo && TemFormICMS(cst));
}

// Returns true when the value was refused, and the caller must then stop. Zero passes, and so does
// unreadable text, which valorCaixa takes as 0.
bool TFormNF_Itens::recusaNegativo(QLineEdit *caixa)
{
    if (!(valorCaixa(caixa) < Currency()))
        return false;
    const char *nome = caixa == EditQCOM ? "QTD" : caixa == EditVUNCOM ? "V. Un." : "Desconto";
    TQVBase::Aviso(S("O campo \"%1\" não pode ser negativo!").arg(S(nome)));
    // The focus goes back to the box without running the exit of the one it comes from, which
    // could show a second message.
    SemSaidas([caixa] {
        caixa->setFocus();
        caixa->selectAll();
    });
    return true;
}

// Serves the quantity, price and discount boxes: refuses a negative value, rewrites the box in its
// own format and recomputes the total. A quantity of 2,5 at 10,00 with a discount of 1,50 gives
// 23,50. A sender that is no line edit skips the box and just updates the total.
void TFormNF_Itens::EditQCOMExit(QObject *sender)
{
    auto *e = qobject_cast<QLineEdit *>(sender);
    if (e && recusaNegativo(e))
        return;
    // The discount has two decimals, quantity and price have four. Text that is no number turns
    // into 0 here.
    if (e)
        e->setText(valorCaixa(e).format(e == EditVDESC ? 2 : 4, false));
    const Currency total = TQVBase::Arredonda(4, valorCaixa(EditVUNCOM) * valorCaixa(EditQCOM) - valorCaixa(EditVDESC));
    EditTotal->setText(total.format(2, false));
}

// Starts an entry for both buttons, told apart by the sender. A new item gets default values and
// is not stored yet; editing takes its values from the current row. CarregaProduto also calls it
// with btnEditar to go on with the item it has just stored.
void TFormNF_Itens::btnNovoClick(QObject *sender)
{
    if (sender == btnNovo) {
        m_acao = acNovo;
        // A new entry has stored nothing, so no earlier item may be left marked for deletion on
        // cancel.
        m_provisorio = 0;
        int cfop = 5102, cst = 0;
        // The entry starts from CFOP 5102 and CST 0. The conversion adapts this pair to the note
        // just when the check box asks for it.
        if (CheckBoxAutoCFOPCSOSN->isChecked())
            Converte(5102, 0, cfop, cst);
        SelecionaCFOP(cfop);
        SelecionaCST(cst);
        if (pegaUltimoNCM()) {
            QString ncm, cest;
            TFiscal f;
            f.UltimoNCM(ncm);
            f.UltimoCEST(cest);
            EditNCM->setText(ncm);
            EditCEST->setText(cest);
        } else {
            // The empty boxes also get their normal background back, since a refused code may have
            // left them painted as wrong.
            EditNCM->clear();
            EditCEST->clear();
            PintaFundo(EditNCM);
            PintaFundo(EditCEST);
        }
        EditCPROD->clear();
        EditXPROD->clear();
        EditUCOM->setText(S("UND"));
        EditQCOM->setText(S("1,0000"));
        EditVUNCOM->setText(S("0,0000"));
        EditVDESC->setText(S("0,00"));
        EditTotal->setText(S("0,00"));
        ModoEdicao(true);
        EditCPROD->setFocus();
        return;
    }
    // Without a current row there is nothing to edit, so the screen returns to browsing.
    if (IDAtual() == 0) {
        btnCancelarClick(this);
        return;
    }
    m_acao = acEditar;
    EditUCOM->setText(campoAtual("UCOM"));
    EditNCM->setText(campoAtual("NCM"));
    EditCEST->setText(campoAtual("CEST"));
    EditQCOM->setText(BufDados.campo(S("QCOM")).asCurrency().format(4, false));
    EditVUNCOM->setText(BufDados.campo(S("VUNCOM")).asCurrency().format(4, false));
    EditVDESC->setText(BufDados.campo(S("VDESC")).asCurrency().format(2, false));
    // The converted codes are shown in the lists and reach the row with btnSalvarClick. With the
    // check box off, the lists keep what the row handler selected.
    if (CheckBoxAutoCFOPCSOSN->isChecked()) {
        int cfop = 0, cst = 0;
        Converte(campoAtual("CFOP").toInt(), BufDados.campo(S("CSOSN_CST")).asInteger(), cfop, cst);
        SelecionaCFOP(cfop);
        SelecionaCST(cst);
    }
    ModoEdicao(true);
    EditXPROD->setFocus();
}

// Looks the typed code up. For a code that yields id 0, CarregaProduto builds the item from the
// texts in the boxes.
void TFormNF_Itens::EditCPRODExit()
{
    TProduto p;
    const int id = p.IDPorCodigo(EditCPROD->text().trimmed());
    CarregaProduto(id, QString(), QString());
}

void TFormNF_Itens::btnConsultaProdutoClick()
{
    int id = 0;
    {
        TFormProdutos f;
        f.setBusca(true);
        f.setDono(this);
        f.exec();
        id = f.ID_Produto();
    }
    // No product was picked: the entry stays as it was and nothing is stored.
    if (id == 0)
        return;
    // Takes the focus off the code box without running its exit, which would load a product by the
    // old text before the picked one is loaded below.
    SemSaidas([this] { EditXPROD->setFocus(); });
    CarregaProduto(id, QString(), QString());
}

// Turns a product into the stored item: collects product, tax rule and fuel data, each with
// defaults when absent, computes the taxes, writes item and tax rows in one transaction, then
// reopens the item for editing. An id of 0 means there is no registered product and the boxes
// supply the data. `ncm` and `cest` take precedence over their boxes when not empty, and a
// registered product ignores them.
void TFormNF_Itens::CarregaProduto(int idProduto, const QString &ncm, const QString &cest)
{
    // Reloading while no row is current has no item to write to.
    if (m_acao != acNovo && IDAtual() == 0)
        return;
    TProduto p;
    p.setID(idProduto);
    // A product counts as registered only if it has an id and could also be read; a failed read
    // falls back to the typed data.
    const bool cadastrado = idProduto != 0 && p.Carrega();
    if (!cadastrado) {
        p.setCPROD(EditCPROD->text().trimmed());
        p.setXPROD(EditXPROD->text().trimmed());
        p.setVENDA(valorCaixa(EditVUNCOM));
        p.setUCOM(EditUCOM->text().trimmed());
        p.setUTRIB(EditUCOM->text().trimmed());
        p.setCBARRA(QString());
        p.setCBARRATRIB(QString());
        p.setINFADPROD(QString());
        p.setCEAN(S("SEM GTIN"));
        p.setCEANTRIB(S("SEM GTIN"));
        // One taxable unit per unit sold, so the taxable quantity equals the quantity typed.
        p.setQTRIB(Currency(1));
        p.setORIGEM(0);
        p.setNCM(ncm.isEmpty() ? EditNCM->text().trimmed() : ncm);
        p.setCEST(cest.isEmpty() ? EditCEST->text().trimmed() : cest);
    }
    // Runs after NCM and CEST are set, because the tax rule is looked up by them. It serves
    // registered and typed products alike.
    const bool comRegra = p.CarregaTributacao();
    if (!comRegra) {
        p.setCBENEF(QString());
        // Without a rule the item takes the pair converted from 5102 and 103, and its rates and
        // reductions are zeroed, so no percentage of the product itself is applied.
        int cfop = 0, cst = 0;
        Converte(5102, 103, cfop, cst);
        p.setCFOP(QString::number(cfop));
        p.setICMS_CST(cst);
        p.setICMS_PORCENT(Currency());
        p.setIPI_CST(0);
        p.setIPI_PORCENT(Currency());
        // The default PIS and COFINS code depends on the issuer: 49 when crtEmissor gives 1, which
        // is also its value without settings, and 6 otherwise.
        const int cstPIS = crtEmissor() == 1 ? 49 : 6;
        p.setPIS_CST(cstPIS);
        p.setCOFINS_CST(cstPIS);
        p.setPIS_PORCENT(Currency());
        p.setCOFINS_PORCENT(Currency());
        p.setADREMICMSRET(Currency());
        p.setICMS_PRED(Currency());
        p.setPIS_COFINS_PRED(Currency());
    }
    if (!p.CarregaCombustivel()) {
        p.setCPRODANP(0);
        p.setDESCANP(QString());
        p.setCODIF(QString());
        // Pointers to the setters let one loop zero the numeric fuel fields; a new numeric fuel
        // field has to be added to this list.
        for (auto set : {&TProduto::setPGLP, &TProduto::setPGNN, &TProduto::setPGNI, &TProduto::setVPART,
                         &TProduto::setQTEMP, &TProduto::setQBCPROD, &TProduto::setVALIQPROD, &TProduto::setVCIDE})
            (p.*set)(Currency());
        p.setUFCONS(ufEmissor());
    }

    TFiscal f;
    // For a new item this is still the id of the row current in the grid; InserirItem replaces it
    // before any tax row is stored.
    f.ID_Item = IDAtual();
    f.ID_NF = m_idNF;
    f.CPROD = p.CPROD();
    f.CEAN = p.CEAN();
    f.CBARRA = p.CBARRA();
    f.XPROD = p.XPROD();
    f.NCM = p.NCM();
    f.CEST = p.CEST();
    f.CBENEF = p.CBENEF();
    f.UCOM = p.UCOM();
    f.CEANTRIB = p.CEANTRIB();
    f.CBARRATRIB = p.CBARRATRIB();
    f.UTRIB = p.UTRIB();
    f.INFADPROD = p.INFADPROD();
    int cfop = 0, cst = 0;
    Converte(TQVBase::SoNumerosInt(p.CFOP()), p.ICMS_CST(), cfop, cst);
    f.CFOP = QString::number(cfop);
    f.CSOSN_CST = cst;
    f.QCOM = valorCaixa(EditQCOM);
    f.VUNCOM = p.VENDA();
    // The product's QTRIB is per unit sold: 3 units of a product with QTRIB 12 give 36.
    f.QTRIB = f.QCOM * p.QTRIB();
    // Loading a product starts these amounts from 0, so the tax base below is the plain price
    // times quantity, even if the discount box holds a value.
    f.VFRETE = f.VSEG = f.VDESC = f.VOUTRO = Currency();
    f.INDTOT = 1;
    f.ORIG = p.ORIGEM();
    f.PICMS = p.ICMS_PORCENT();
    f.PREDBC = p.ICMS_PRED();
    f.PIS = p.PIS_CST();
    f.PPIS = p.PIS_PORCENT();
    f.COFINS = p.COFINS_CST();
    f.PCOFINS = p.COFINS_PORCENT();
    f.CPRODANP = p.CPRODANP();
    f.DESCANP = p.DESCANP();
    f.PGLP = p.PGLP();
    f.PGNN = p.PGNN();
    f.PGNI = p.PGNI();
    f.VPART = p.VPART();
    f.CODIF = p.CODIF();
    f.QTEMP = p.QTEMP();
    f.QBCPROD = p.QBCPROD();
    f.VALIQPROD = p.VALIQPROD();
    f.VCIDE = p.VCIDE();
    f.UFCONS = p.UFCONS();

    CalculosItemNF::RegraItem regra;
    regra.picms = p.ICMS_PORCENT();
    regra.predbc = p.ICMS_PRED();
    regra.adrem = p.ADREMICMSRET();
    regra.ppis = p.PIS_PORCENT();
    regra.pcofins = p.COFINS_PORCENT();
    regra.reducaoPISCOFINS = p.PIS_COFINS_PRED();
    // Rounded to cents before the taxes are taken from it: 3 units at 1,2345 make 3,7035, and the
    // taxes are computed on 3,70.
    const Currency valor = TQVBase::Arredonda(2, f.VUNCOM * f.QCOM - f.VDESC);
    // Computed before the transaction opens, which keeps the transaction down to the writes.
    const CalculosItemNF::ImpostosItem impostos = CalculosItemNF::CalculaImpostosItem(cst, valor, f.QTRIB, regra);

    // The item and its tax rows are one piece of work: the savers join this guard.
    const bool novo = m_acao == acNovo;
    {
        // An exception in one of the savers leaves the block without reaching commit, so the item
        // is not committed without its tax rows.
        TGuardaTransacao guarda(BancoAtual().Transacao());
        if (novo)
            f.ID_Item = f.InserirItem();
        else if (cadastrado) // the product just read is the one its code names (codes are unique)
            f.SalvarItem(true, TFiscal::DoProduto(p, comRegra));
        else
            f.SalvarItem(true); // the typed code may still name a product
        // The rows below belong to f.ID_Item, so the item must be inserted first. Each aplica call
        // puts the computed values into f just before the saver that stores them.
        f.SalvarCombustivel();
        impostos.aplicaICMS(f);
        f.SalvarICMS();
        f.PIS = p.PIS_CST();
        impostos.aplicaPIS(f);
        f.SalvarPIS();
        f.COFINS = p.COFINS_CST();
        impostos.aplicaCOFINS(f);
        f.SalvarCOFINS();
        guarda.commit();
    }
    // Marks the item as stored by an entry not yet confirmed, so that cancelling with an empty
    // code can delete it. Set after the commit, it does not name an item whose insert failed.
    if (novo)
        m_provisorio = f.ID_Item;
    // This ends the entry and sets m_acao to acNulo; the next line opens the stored item again as
    // an edit. A second product chosen in the same entry therefore updates this item instead of
    // inserting another.
    AtualizaLista(f.ID_Item);
    btnNovoClick(btnEditar);
}

// Checks the NCM when its box is left or the picker has filled it. A valid one goes on to the
// CEST, which may load the tax rule. An invalid one keeps the user in the box, but just when the
// box itself was left.
void TFormNF_Itens::EditNCMExit(QObject *sender)
{
    // a letter typed stays as typed, painted as wrong: the save refuses it
    if (!NumeroLegivel(EditNCM->text(), TipoNumero::Digitos)) {
        PintaFundo(EditNCM, CorInvalido());
        return;
    }
    PintaFundo(EditNCM);
    // Reduces the text to its digits, at most 8, before the code is looked up.
    EditNCM->setText(TQVBase::SoNumeros(EditNCM->text(), true).left(8));
    TProduto p;
    if (p.NCMValido(EditNCM->text())) {
        // The CEST is handled first because that can store and reload the item and ends with the
        // focus on the CFOP list; the next line then brings the focus to the CEST box.
        EditCESTExit();
        SemSaidas([this] { EditCEST->setFocus(); });
        return;
    }
    if (sender == EditNCM) {
        PintaFundo(EditNCM, CorInvalido());
        SemSaidas([this] { EditNCM->setFocus(); });
    }
}

void TFormNF_Itens::btnConsultaNCMClick()
{
    QString ncm;
    {
        TFormBuscaNCM f;
        f.setDono(this);
        f.setBusca(EditNCM->text());
        f.exec();
        ncm = f.NCM();
    }
    // An empty result means no NCM was chosen, and the box keeps its text.
    if (ncm.isEmpty())
        return;
    EditNCM->setText(ncm);
    EditNCMExit(btnConsultaNCM);
}

// Tidies the CEST to at most 7 digits and, if the check box asks for it, applies the tax rule
// registered for NCM and CEST. In that case leaving this box writes to the database, before Salvar
// is pressed.
void TFormNF_Itens::EditCESTExit()
{
    if (!NumeroLegivel(EditCEST->text(), TipoNumero::Digitos)) {
        PintaFundo(EditCEST, CorInvalido());
        return;
    }
    PintaFundo(EditCEST);
    const QString cest = TQVBase::SoNumeros(EditCEST->text(), true).left(7);
    EditCEST->setText(cest);
    // The id 0 makes CarregaProduto take code, description, unit and price from the boxes and use
    // these two codes to find the rule. While browsing (acNulo) nothing may be stored, hence the
    // second condition.
    if (CheckBoxPegarTributacaoCadastrada->isChecked() && m_acao != acNulo)
        CarregaProduto(0, EditNCM->text().trimmed(), cest);
    // A disabled list cannot take the focus, and outside an entry the list is disabled.
    if (ComboBoxCFOP->isEnabled())
        SemSaidas([this] { ComboBoxCFOP->setFocus(); });
}

void TFormNF_Itens::btnConsultaCestClick()
{
    QString cest;
    {
        TFormBuscaCEST f;
        f.setDono(this);
        // The search starts from the NCM, not from the CEST typed so far.
        f.setBusca(EditNCM->text());
        f.exec();
        cest = f.CEST();
    }
    if (cest.isEmpty())
        return;
    EditCEST->setText(cest);
    EditCESTExit();
}

void TFormNF_Itens::ComboBoxCFOPExit()
{
    // Applies until the new item is first stored. From then on the entry is an edit, and a CFOP
    // chosen by hand is left alone.
    if (m_acao != acNovo)
        return;
    int cfop = 0, cst = 0;
    Converte(TQVBase::PegaIDCombo(ComboBoxCFOP), TQVBase::PegaIDCombo(ComboBoxCSOSN_CST), cfop, cst);
    SelecionaCFOP(cfop);
    SelecionaCST(cst);
}

void TFormNF_Itens::CheckBoxAutoCFOPCSOSNChange()
{
    const bool marcado = CheckBoxAutoCFOPCSOSN->isChecked();
    // The conversion follows the setting: store it first.
    if (Config)
        Config->setCFOP_CST_Auto(marcado);
    // Unchecking leaves the selected codes as they are; the pair from before the conversion is not
    // restored.
    if (marcado) {
        int cfop = 0, cst = 0;
        Converte(TQVBase::PegaIDCombo(ComboBoxCFOP), TQVBase::PegaIDCombo(ComboBoxCSOSN_CST), cfop, cst);
        SelecionaCFOP(cfop);
        SelecionaCST(cst);
    }
}

void TFormNF_Itens::CheckBoxPegarTributacaoCadastradaChange()
{
    const bool marcado = CheckBoxPegarTributacaoCadastrada->isChecked();
    if (Config)
        Config->setPegarTribPorNCM_CEST_NF_Itens(marcado);
    // Loads the product again by its code so that the rule takes effect at once. This stores the
    // current item even while browsing, and it needs a row to write to.
    if (marcado && IDAtual() > 0)
        EditCPRODExit();
}

// Stores the boxes into the current row. An empty code is settled first: it deletes a provisional
// item, cancels an entry that stored nothing, and otherwise asks for the code. After that each
// check returns before SalvarItem, so a refused value leaves the row unchanged and the entry open.
void TFormNF_Itens::btnSalvarClick()
{
    const int id = IDAtual();
    const QString codigo = EditCPROD->text().trimmed();
    if (codigo.isEmpty()) {
        // The item exists in the database only because this entry loaded a product. With its code
        // emptied it is removed, without a question.
        if (id > 0 && id == m_provisorio) {
            Exclui();
            return;
        }
        if (m_acao == acNovo) {
            // Nothing was stored for this entry.
            btnCancelarClick(this);
            return;
        }
        TQVBase::Aviso(S("Informe o código do produto!"));
        SemSaidas([this] { EditCPROD->setFocus(); });
        return;
    }
    TFiscal f;
    f.ID_Item = id;
    f.CPROD = codigo;
    f.XPROD = EditXPROD->text();
    f.UCOM = EditUCOM->text();
    if (!ConfereNumeros({{EditQCOM, S("QTD"), TipoNumero::Valor, true},
                         {EditVUNCOM, S("V. Un."), TipoNumero::Valor, true},
                         {EditVDESC, S("Desconto"), TipoNumero::Valor, true},
                         {EditNCM, S("NCM"), TipoNumero::Digitos},
                         {EditCEST, S("CEST"), TipoNumero::Digitos}}))
        return;
    // parse is called without its ok flag, which is sound because ConfereNumeros has just refused
    // texts that are not numbers.
    f.QCOM = Currency::parse(EditQCOM->text().trimmed());
    f.VUNCOM = Currency::parse(EditVUNCOM->text().trimmed());
    f.VDESC = Currency::parse(EditVDESC->text().trimmed());
    // Uses the same test as the exit handler, since a negative value may still be in a box whose
    // exit was refused.
    for (QLineEdit *e : {EditQCOM, EditVUNCOM, EditVDESC})
        if (recusaNegativo(e))
            return;
    f.NCM = EditNCM->text();
    f.CEST = EditCEST->text();
    f.CFOP = ComboBoxCFOP->currentText();
    // Never -1: with no entry selected (a code the list lacks) the stored code stays.
    const int cst = TQVBase::PegaIDCombo(ComboBoxCSOSN_CST);
    f.CSOSN_CST = cst >= 0 ? cst : BufDados.campo(S("CSOSN_CST")).asInteger();
    TProduto p;
    // Exit handling lets the user leave an NCM with letters in it, so the code is checked once
    // more before the write.
    if (!p.NCMValido(EditNCM->text())) {
        TQVBase::Aviso(S("NCM inválido!"));
        PintaFundo(EditNCM, CorInvalido());
        SemSaidas([this] { EditNCM->setFocus(); });
        return;
    }
    f.SalvarItem(false);
    // The item is confirmed now, and a later cancel must not delete it.
    m_provisorio = 0;
    AtualizaLista(id);
}

// Ends an entry and shows the current row again. The sender matters: just the button itself can
// delete or confirm the provisional item, while AtualizaLista and btnNovoClick pass the form and
// leave that mark alone.
void TFormNF_Itens::btnCancelarClick(QObject *sender)
{
    m_acao = acNulo;
    // Deletes an item stored by this entry if the user has emptied its code. With a code in the
    // box the item stays, and cancelling drops just the changes not yet stored.
    if (sender == btnCancelar && IDAtual() > 0 && IDAtual() == m_provisorio
        && EditCPROD->text().trimmed().isEmpty()) {
        Exclui();
        return;
    }
    // The item was kept, so it becomes an ordinary one.
    if (sender == btnCancelar)
        m_provisorio = 0;
    ModoEdicao(false);
    // On an empty list the row handler returns before it fills the boxes, so the code of the
    // cancelled entry has to be cleared here.
    SemSaidas([this] { EditCPROD->clear(); });
    PintaFundo(EditNCM);
    PintaFundo(EditCEST);
    DataSourceDadosDataChange();
}

void TFormNF_Itens::Exclui()
{
    // Passing btnCancelar as sender skips the confirmation question.
    btnExcluirClick(btnCancelar);
}

// Deletes the current item and selects a neighbour. The question is asked unless the sender is
// btnCancelar or btnSalvar, which stand for an entry being dropped.
void TFormNF_Itens::btnExcluirClick(QObject *sender)
{
    if (sender != btnCancelar && sender != btnSalvar
        && !TQVBase::Confirma(S("Deseja excluir o item selecionado?")))
        return;
    const int pos = BufDados.posicao();
    TFiscal f;
    f.ID_Item = IDAtual();
    f.ExcluirItem();
    m_provisorio = 0;
    // The previous row, or the first when the deleted one was first.
    const int anterior = pos > 0 ? pos - 1 : 1;
    int id = 0;
    // The buffer still holds the list from before the deletion. Deleting position 2 selects the
    // row at 1; deleting position 0 selects the row at 1, which becomes the first. With a single
    // row, 1 is out of range and id stays 0.
    if (anterior < BufDados.quantidade()) {
        BufDados.setPosicao(anterior);
        id = BufDados.campo(S("ID")).asInteger();
    }
    AtualizaLista(id);
}

void TFormNF_Itens::btnDuplicarClick()
{
    TFiscal f;
    // The copy gets its own id, which makes it the selected row after the reload.
    const int novo = f.DuplicarItem(m_idNF, IDAtual());
    AtualizaLista(novo);
}

void TFormNF_Itens::AbreSubForm(QDialog &form)
{
    // Noted before the form opens, so the reload selects the same item again.
    const int id = IDAtual();
    // The owner is a TQVPadrao feature, while the parameter is any QDialog, hence the cast.
    if (auto *p = qobject_cast<TQVPadrao *>(&form))
        p->setDono(this);
    form.exec();
    // Every mode reads the grid again: the next form's base is what is stored.
    AtualizaLista(id);
}

void TFormNF_Itens::btnICMSClick()
{
    // The button is enabled just while browsing, when the list shows the stored code of the
    // current row. The text is turned into a number, so "00" opens form 0.
    const int codigo = ComboBoxCSOSN_CST->currentText().toInt();
    std::unique_ptr<TFormNF_ICMS> f(TFormNF_ICMS::Cria(codigo));
    // Cria gives null for a code without a form, and the click then does nothing.
    if (!f)
        return;
    f->setID_Item(IDAtual());
    // The computed fields start from what the grid row holds: BASE for the value, QTRIB for the
    // quantity that form 61 uses, and NCM and CEST for its rule button.
    f->setBase(BufDados.campo(S("BASE")).asCurrency());
    f->setQBCMONORET(BufDados.campo(S("QTRIB")).asCurrency());
    f->setNCM(campoAtual("NCM"));
    f->setCEST(campoAtual("CEST"));
    // The form is freed before the grid is read again.
    const int id = IDAtual();
    f->setDono(this);
    f->exec();
    f.reset();
    AtualizaLista(id);
}

void TFormNF_Itens::btnOutrosClick()
{
    TFormNF_Outros f;
    f.setID_Item(IDAtual());
    AbreSubForm(f);
}

// PIS and COFINS need the same data from the current row, so both buttons share this setup and
// differ just in the form they create.
void TFormNF_Itens::AbrePISCOFINS(TFormNF_PISCOFINS &f)
{
    f.setID_Item(IDAtual());
    f.setBase(BufDados.campo(S("BASE")).asCurrency());
    f.setNCM(campoAtual("NCM"));
    f.setCEST(campoAtual("CEST"));
    AbreSubForm(f);
}

void TFormNF_Itens::btnPISClick()
{
    TFormNF_PIS f;
    AbrePISCOFINS(f);
}

void TFormNF_Itens::btnCOFINSClick()
{
    TFormNF_COFINS f;
    AbrePISCOFINS(f);
}

void TFormNF_Itens::btnCombustivelClick()
{
    TFormNF_COMBUSTIVEL f;
    f.setID_ITEM(IDAtual());
    AbreSubForm(f);
}

void TFormNF_Itens::btnICMS_InterestaduaisClick()
{
    TFormNF_ICMS_Interestadual f;
    f.setID_Item(IDAtual());
    // The form proposes this base when its own boxes are empty. It comes from the stored row, so
    // it includes the changes of a sub-form closed before.
    f.setBase(BufDados.campo(S("BASE")).asCurrency());
    AbreSubForm(f);
}

void TFormNF_Itens::btnIPIClick()
{
    TFormNF_IPI f;
    f.setID_Item(IDAtual());
    // Used by the form's rule button when the IPI base box holds 0.
    f.setBase(BufDados.campo(S("BASE")).asCurrency());
    AbreSubForm(f);
}

void TFormNF_Itens::btnVeiculoNovoClick()
{
    TFormNF_VeiculoNovo f;
    f.setID_Item(IDAtual());
    AbreSubForm(f);
}
