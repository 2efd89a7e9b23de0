/*
 * Lists products in a grid fed from one memory buffer, BufDados, and starts the actions on the
 * current row. A filter change saves its setting, reloads the buffer through AtualizaLista and
 * ends in mostraLinhas, which refreshes the grid, picks a row and switches the buttons; the
 * invalid NCM and expired lists fill the same buffer and end there too. The same screen serves as
 * a picker or as the link step for an invoice item, so the mode has to be set before it is shown.
 * An id of 0 stands for no current row throughout.
 */
#include "masterdata/UnitProdutos.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/QVInput.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "app/libUsuarios.h"
#include "masterdata/TelasCadastro.h"
#include "masterdata/UnitProdutos2.h"
#include "masterdata/libProdutos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

using TelasCadastro::botao;
using TelasCadastro::noGrupo;

TFormProdutos::~TFormProdutos()
{
    // The grid and its model are child widgets and objects that outlive this body, while BufDados
    // is a member destroyed right after it. Both links are cut here so that neither reads the
    // buffer once it is gone.
    DBGridProdutos->setModel(nullptr);
    DataSource->setDados(nullptr);
}

TFormProdutos::TFormProdutos(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormProdutos"));
    resize(1000, 600);
    criaControles();
    ligaEventos();
    AplicaPadroes();
    // m_carregando is still true here, so filling the combos and restoring their indexes neither
    // writes the settings back nor reloads the list. Clearing the flag earlier would save the
    // first item of each combo over the stored filter.
    preparaLista();
    m_carregando = false;
    Protegido([this] { AtualizaLista(0); });
}

// The filters, the grid and the buttons, in the order the keyboard walks them.
void TFormProdutos::criaControles()
{
    EditBusca = noGrupo<QLineEdit>(this, "EditBusca", QStringLiteral("Buscar"), QRect(10, 8, 330, 50));
    EditBusca->setMaxLength(30);
    ComboBoxGrupo = noGrupo<QComboBox>(this, "ComboBoxGrupo", QStringLiteral("Grupo"), QRect(350, 8, 200, 50));
    ComboBoxOrdem = noGrupo<QComboBox>(this, "ComboBoxOrdem", QStringLiteral("Ordem"), QRect(560, 8, 170, 50));
    ComboBoxAscDesc = noGrupo<QComboBox>(this, "ComboBoxAscDesc", QStringLiteral("Direção"), QRect(740, 8, 130, 50));
    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), this);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(885, 28, 100, 22);
    CheckBoxAtivos->setChecked(true);

    RadioGroupEstoque = new QGroupBox(QStringLiteral("Estoque"), this);
    RadioGroupEstoque->setObjectName(QStringLiteral("RadioGroupEstoque"));
    RadioGroupEstoque->setGeometry(10, 62, 640, 50);
    // The button ids 0 to 4 follow the order of condicoes. The id is what is saved in the settings
    // and what TProduto::Lista receives, so the order of the texts must not change on its own.
    m_estoque = new QButtonGroup(this);
    auto *l = new QHBoxLayout(RadioGroupEstoque);
    l->setContentsMargins(6, 2, 6, 6);
    const QStringList condicoes{QStringLiteral("Todos"), QStringLiteral("Menor que Zero"), QStringLiteral("Igual à Zero"),
                                QStringLiteral("Maior que Zero"), QStringLiteral("Abaixo do Mínimo")};
    for (int i = 0; i < condicoes.size(); ++i) {
        auto *r = new QRadioButton(condicoes[i], RadioGroupEstoque);
        r->setObjectName(QStringLiteral("RadioEstoque%1").arg(i));
        m_estoque->addButton(r, i);
        l->addWidget(r);
    }
    dtpInicio = noGrupo<QDateEdit>(this, "dtpInicio", QStringLiteral("Início"), QRect(660, 62, 160, 50));
    dtpFim = noGrupo<QDateEdit>(this, "dtpFim", QStringLiteral("Fim"), QRect(830, 62, 160, 50));
    for (QDateEdit *d : {dtpInicio, dtpFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        // Today also means "period not chosen" to btnProdutosVencidosClick. The dates are not
        // wired as filters: changing one does not reload the list.
        d->setDate(QDate::currentDate());
    }

    // Sets DataSource and m_colunas as well, which the destructor and mostraLinhas rely on.
    DBGridProdutos = TelasCadastro::grade(this, "DBGridProdutos", QRect(10, 118, 980, 380), &BufDados, DataSource, m_colunas);
    LabelQTD = new QLabel(QStringLiteral("0 produtos encontrados"), this);
    LabelQTD->setObjectName(QStringLiteral("LabelQTD"));
    LabelQTD->setGeometry(10, 502, 300, 20);

    const int y = 530, h = 34;
    btnNovo = botao(this, "btnNovo", QStringLiteral("Novo"), QRect(10, y, 90, h));
    btnEditar = botao(this, "btnEditar", QStringLiteral("Editar"), QRect(105, y, 90, h));
    btnClonar = botao(this, "btnClonar", QStringLiteral("Clonar"), QRect(200, y, 90, h));
    btnExcluir = botao(this, "btnExcluir", QStringLiteral("Excluir"), QRect(295, y, 90, h));
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("Imprimir"), QRect(390, y, 90, h));
    btnNCMInvalido = botao(this, "btnNCMInvalido", QStringLiteral("NCMs Inválidos"), QRect(485, y, 130, h));
    btnProdutosVencidos = botao(this, "btnProdutosVencidos", QStringLiteral("Produtos Vencidos"), QRect(620, y, 150, h));
    btnExportBalanca = botao(this, "btnExportBalanca", QStringLiteral("Balança"), QRect(775, y, 100, h));
    btnExportBalanca->setToolTip(QStringLiteral("Exportar produtos de Balança"));
}

// Every filter refreshes the list; each button runs guarded.
void TFormProdutos::ligaEventos()
{
    auto filtro = [this](QObject *s) { Protegido([this, s] { ComboBoxGrupoChange(s); }); };
    connect(EditBusca, &QLineEdit::textChanged, this, [filtro, this] { filtro(EditBusca); });
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [filtro, this] { filtro(CheckBoxAtivos); });
    for (QComboBox *c : {ComboBoxGrupo, ComboBoxOrdem, ComboBoxAscDesc})
        connect(c, &QComboBox::currentIndexChanged, this, [filtro, c] { filtro(c); });
    // idClicked answers to clicks, not to setChecked, so restoring the saved stock filter does not
    // come through here.
    connect(m_estoque, &QButtonGroup::idClicked, this, [filtro, this] { filtro(m_estoque); });
    // One handler serves the three buttons and tells them apart by the sender, hence the button
    // passed along.
    for (QPushButton *b : {btnNovo, btnEditar, btnClonar})
        connect(b, &QPushButton::clicked, this, [this, b] { Protegido([this, b] { btnClonarClick(b); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Protegido([this] { btnImprimirClick(); }); });
    connect(btnNCMInvalido, &QPushButton::clicked, this, [this] { Protegido([this] { btnNCMInvalidoClick(); }); });
    connect(btnProdutosVencidos, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnProdutosVencidosClick(); }); });
    connect(btnExportBalanca, &QPushButton::clicked, this, [this] { Protegido([this] { btnExportBalancaClick(); }); });
    connect(DBGridProdutos, &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridProdutosDblClick(); }); });
}

// The title, the grid's columns, the lists and the saved filters.
void TFormProdutos::preparaLista()
{
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + QStringLiteral(" - Produtos"));
    // Starts as false, so the stock column stays hidden unless the permission check finishes and
    // grants it.
    bool verEstoque = false;
    Protegido([&] { verEstoque = TUsuarios().TemPermissao(TUsuarios::VER_ESTOQUE, 0); });
    // Keeps 40 pixels back from the columns; the shares below add up to 1 with the stock column
    // counted, shown or not.
    const double w = DBGridProdutos->width() - 40;
    m_colunas->setColunas({{QStringLiteral("CPROD"), QStringLiteral("Código"), int(w * 0.15), Qt::AlignCenter},
                           {QStringLiteral("XPROD"), QStringLiteral("Descrição"), int(w * 0.55)},
                           {QStringLiteral("NCM"), QStringLiteral("NCM"), int(w * 0.10), Qt::AlignCenter},
                           {QStringLiteral("VENDA"), QStringLiteral("Valor"), int(w * 0.10), Qt::AlignCenter, true, 2},
                           {QStringLiteral("ESTOQUE"), QStringLiteral("Estoque"), int(w * 0.10), Qt::AlignCenter,
                            verEstoque, 4}});
    Protegido([this] {
        TelasCadastro::preencheCombo(ComboBoxGrupo, TProduto().ListaGrupos(true));
    });
    // The position in this list is the order's code: it is passed to TProduto::Lista and saved in
    // the settings. Adding an item anywhere but at the end would change the meaning of saved
    // values.
    ComboBoxOrdem->addItems({QStringLiteral("DESCRIÇÃO"), QStringLiteral("CÓDIGO"), QStringLiteral("GRUPO"),
                             QStringLiteral("NCM"), QStringLiteral("ESTOQUE"), QStringLiteral("DATA CRIAÇÃO"),
                             QStringLiteral("DATA ALTERTAÇÃO")});
    ComboBoxAscDesc->addItems({QStringLiteral("Crescente"), QStringLiteral("Decrescente")});
    // The saved filters; an index the list no longer has falls back to the first.
    auto seleciona = [](QComboBox *c, int i) { c->setCurrentIndex(i >= 0 && i < c->count() ? i : 0); };
    if (Config) {
        seleciona(ComboBoxGrupo, Config->ProdFiltroGrupo());
        seleciona(ComboBoxOrdem, Config->ProdFiltroOrdCampo());
        seleciona(ComboBoxAscDesc, Config->ProdFiltroOrdAscDesc());
    }
    const int estoque = Config ? Config->ProdFiltroEstoque() : 0;
    // The same fallback as for the combos: with five buttons a saved 5 or -1 selects button 0.
    m_estoque->button(estoque >= 0 && estoque < m_estoque->buttons().size() ? estoque : 0)->setChecked(true);
}

void TFormProdutos::setTextoBusca(const QString &texto)
{
    // Setting a different text fires textChanged, which reloads the list.
    EditBusca->setText(texto);
}

void TFormProdutos::showEvent(QShowEvent *ev)
{
    TQVPadrao::showEvent(ev);
    // A window can be shown more than once; the opening step belongs to the first time.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFormProdutos::FormShow()
{
    // Done at show time because the mode setters are called after the constructor has run.
    if (m_busca || m_vinculo)
        EditBusca->setFocus();
}

int TFormProdutos::idAtual() const
{
    // Without a current row campoAtual gives an invalid QVariant, which converts to 0.
    return campoAtual(QStringLiteral("ID")).toInt();
}

// Reads a column of the current row as text, or an invalid QVariant when there is no row, the row
// lies past the end of the buffer or the column is unknown.
QVariant TFormProdutos::campoAtual(const QString &campo) const
{
    const QModelIndex i = DBGridProdutos->currentIndex();
    const int c = BufDados.indiceColuna(campo);
    if (!i.isValid() || i.row() >= BufDados.quantidade() || c < 0)
        return {};
    // The leading :: is needed: inside this class, Valor names the method that returns the picked
    // price.
    const ::Valor v = BufDados.valor(i.row(), c);
    return v.asString();
}

// Brings the screen in line with a buffer that has just been filled with n rows. It goes to the
// row of the given id; with id 0, or an id the new rows do not hold, it goes to the first row.
void TFormProdutos::mostraLinhas(int n, int id)
{
    DataSource->atualiza();
    m_colunas->aplica(DBGridProdutos);
    int linha = 0;
    if (id != 0 && BufDados.localiza(QStringLiteral("ID"), ::Valor(id)))
        linha = BufDados.posicao();
    if (n > 0)
        DBGridProdutos->setCurrentIndex(m_colunas->index(linha, 0));
    btnClonar->setEnabled(n > 0);
    btnExcluir->setEnabled(n > 0);
    btnImprimir->setEnabled(n > 0);
    // Uses the permission as last read by AtualizaLista, which therefore sets m_alteraProduto
    // before coming here.
    btnEditar->setEnabled(n > 0 && m_alteraProduto);
    LabelQTD->setText(QString::number(n)
                      + (n == 1 ? QStringLiteral(" produto encontrado") : QStringLiteral(" produtos encontrados")));
}

void TFormProdutos::AtualizaLista(int id)
{
    // Read again at each reload, so a changed permission takes effect without reopening the
    // screen.
    m_alteraProduto = TUsuarios().TemPermissao(TUsuarios::ALTERA_PRODUTO, 0);
    // The group goes by its id, kept as item data, while the order, direction and stock filters go
    // by position.
    TProduto().Lista(BufDados, ComboBoxGrupo->currentData().toInt(), ComboBoxOrdem->currentIndex(),
                     ComboBoxAscDesc->currentIndex(), m_estoque->checkedId(), EditBusca->text(),
                     CheckBoxAtivos->isChecked());
    mostraLinhas(BufDados.quantidade(), id);
}

void TFormProdutos::ComboBoxGrupoChange(QObject *sender)
{
    if (m_carregando)
        return;
    // Taken before the reload replaces the rows, so that the same product can be selected again
    // afterwards.
    const int id = idAtual();
    if (Config) {
        // The group is saved by its position in the combo, not by its id. The search text and the
        // Ativos box are not saved.
        if (sender == ComboBoxGrupo)
            Config->setProdFiltroGrupo(ComboBoxGrupo->currentIndex());
        else if (sender == ComboBoxOrdem)
            Config->setProdFiltroOrdCampo(ComboBoxOrdem->currentIndex());
        else if (sender == ComboBoxAscDesc)
            Config->setProdFiltroOrdAscDesc(ComboBoxAscDesc->currentIndex());
        else if (sender == m_estoque)
            Config->setProdFiltroEstoque(m_estoque->checkedId());
    }
    // The button follows the list shown: active products can be deleted, inactive ones restored.
    if (sender == CheckBoxAtivos)
        btnExcluir->setText(CheckBoxAtivos->isChecked() ? QStringLiteral("Excluir") : QStringLiteral("Restaurar"));
    AtualizaLista(id);
}

bool TFormProdutos::eventFilter(QObject *obj, QEvent *ev)
{
    // FormKeyDown: the search box drives the list.
    if (ev->type() == QEvent::KeyPress && obj == EditBusca && EditBusca->hasFocus()) {
        // Left empty outside pick mode, so Enter then has no choice to make.
        std::function<void()> enter;
        if (m_busca)
            enter = [this] { Protegido([this] { DBGridProdutosDblClick(); }); };
        if (TelasCadastro::TeclaBusca(static_cast<QKeyEvent *>(ev), DBGridProdutos, enter))
            return true;
    }
    return TQVPadrao::eventFilter(obj, ev);
}

// Acts by mode: pick hands back code, id, description and price; link hands back the code alone
// through ItemXML; otherwise the product is opened for editing. Pick is tested first and wins if
// both modes are set.
void TFormProdutos::DBGridProdutosDblClick()
{
    if (m_busca) {
        if (idAtual() == 0)
            return;
        m_cprod = campoAtual(QStringLiteral("CPROD")).toString();
        m_idProduto = idAtual();
        m_descr = campoAtual(QStringLiteral("XPROD")).toString();
        const QModelIndex i = DBGridProdutos->currentIndex();
        // Read straight from the buffer because campoAtual returns text, and the price is wanted
        // as Currency.
        m_valor = BufDados.valor(i.row(), BufDados.indiceColuna(QStringLiteral("VENDA"))).asCurrency();
        accept();
        return;
    }
    if (m_vinculo) {
        if (idAtual() == 0)
            return;
        ItemXML.CPROD = campoAtual(QStringLiteral("CPROD")).toString();
        accept();
        return;
    }
    // Going through the button keeps its rule: without ALTERA_PRODUTO it is disabled and the
    // double-click does nothing.
    if (btnEditar->isEnabled())
        btnEditar->click();
}

// Opens the edit screen for new, edit or clone, according to the button, then reloads the list at
// the id the screen holds on closing. In link mode a saved product also closes this list, with its
// code in ItemXML.CPROD.
void TFormProdutos::btnClonarClick(QObject *sender)
{
    const int id = idAtual();
    const TAcao acao = sender == btnNovo ? acNovo : sender == btnEditar ? acEditar : acClonar;
    auto tela = std::make_unique<TFormProdutos2>(this);
    tela->setDono(this);
    tela->setAcao(acao);
    tela->setID_Produto(id);
    tela->setVinculo(m_vinculo);
    // Comes after the action and the id are set, since PreencheItemXML runs the code box's check,
    // which uses both.
    if (m_vinculo && acao == acNovo)
        tela->PreencheItemXML(ItemXML);
    tela->exec();
    // All answers are read here, before reset() destroys the screen.
    const int volta = tela->ID_Produto();
    const bool vinculado = tela->VinculoSalvo();
    if (vinculado)
        ItemXML.CPROD = tela->CodigoDigitado();
    else
        ItemXML.CPROD.clear();
    tela.reset();
    AtualizaLista(volta);
    if (vinculado)
        accept();
}

void TFormProdutos::btnExcluirClick()
{
    const int id = idAtual();
    if (id == 0)
        return;
    const int linha = DBGridProdutos->currentIndex().row();
    // The product leaves the list shown, so the row above is selected next: acting on the third
    // row selects the second. For the first row the id itself is kept, which is no longer found,
    // and mostraLinhas falls back to the first row.
    int vizinho = id;
    if (linha > 0)
        vizinho = BufDados.valor(linha - 1, BufDados.indiceColuna(QStringLiteral("ID"))).asInteger();
    // With Ativos ticked this passes false and deactivates; with it clear it passes true and
    // restores.
    TProduto().AtivaDesativa(id, !CheckBoxAtivos->isChecked());
    AtualizaLista(vizinho);
}

void TFormProdutos::btnImprimirClick()
{
    TQVInput entrada(this);
    int indice = 0;
    const QStringList opcoes{QStringLiteral("Listados"), QStringLiteral("Todos Vendidos no Período"),
                             QStringLiteral("Selecionado Vendido no Período"),
                             QStringLiteral("Produtos Vencidos no Período"),
                             QStringLiteral("Produtos Vendidos por Vendedor no Período"),
                             QStringLiteral("Produtos Selecionado Vendidos por Vendedor no Período")};
    if (!entrada.PedeOpcao(QStringLiteral("Imprimir"), QStringLiteral("Selecione a opção desejada."), opcoes, indice))
        return;
    // Runs before the report opens because it refills the list and may move the start date, which
    // is read below.
    if (indice == 3)
        btnProdutosVencidosClick();
    // The report screens register themselves under the option's text.
    TRegistroFormularios::abre(QStringLiteral("TFormReportProdutos"), this,
                               {{QStringLiteral("Opcao"), opcoes.value(indice)},
                                {QStringLiteral("ID_Produto"), idAtual()},
                                {QStringLiteral("Inicio"), dtpInicio->date()},
                                {QStringLiteral("Fim"), dtpFim->date()}});
}

void TFormProdutos::btnNCMInvalidoClick()
{
    // The NCM list looks at the Ativos box alone; the group, search and stock filters do not take
    // part.
    const int n = TProduto().ListaNCMInvalidos(BufDados, CheckBoxAtivos->isChecked());
    mostraLinhas(n, 0);
}

// Lists the products that expire in the period. A start date still at today is taken as not chosen
// and moved back or forward to the earliest expiry date found; with no valid date it stays.
void TFormProdutos::btnProdutosVencidosClick()
{
    TProduto p;
    p.setATIVOS(CheckBoxAtivos->isChecked());
    if (dtpInicio->date() == QDate::currentDate()) {
        const QDate menor = p.MenorValidade();
        if (menor.isValid())
            dtpInicio->setDate(menor);
    }
    p.setINICIO(dtpInicio->date());
    p.setFIM(dtpFim->date());
    p.ListaVencidos(BufDados);
    mostraLinhas(BufDados.quantidade(), 0);
}

void TFormProdutos::btnExportBalancaClick()
{
    setEnabled(false);
    // Enables the window again when the scope ends, also when the export throws; a plain call
    // after the export would be skipped then.
    struct Reativa {
        QWidget *w;
        ~Reativa() { w->setEnabled(true); }
    } reativa{this};
    TProduto().ExportaBalanca();
}
