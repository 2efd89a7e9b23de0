/*
 * Lists quotes filtered by period, client and active state, and starts the actions on the current
 * one. The filters and most actions end in AtualizaLista, which refills BufDados through
 * TOrcamento and puts the position back on a given quote ID. BufDados is shared state: the grid
 * shows it through m_modelo, the actions read its current record, and the hints and row colours
 * look up other rows in it. Billing is the action that closes the screen, with Faturado handed
 * back by RegistraOrcamentos.
 */
#include "pos/UnitOrcamento.h"

#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/RegistroFormularios.h"
#include "masterdata/libClientes.h"
#include "app/KitTela.h"
#include "pos/UnitOrcamento_2.h"
#include "pos/libOrcamentos.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
using ::Literais::S;

// Paints billed quotes teal (selected) or pale green.
class DelegadoOrcamento : public QStyledItemDelegate
{
public:
    DelegadoOrcamento(TFormOrcamento *tela) : QStyledItemDelegate(tela), m_tela(tela) {}
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &i) const override
    {
        QStyleOptionViewItem o(opcao);
        const bool sel = o.state & QStyle::State_Selected;
        const QColor fundo = m_tela->CorLinha(i.row(), sel);
        o.backgroundBrush = fundo;
        o.palette.setColor(QPalette::Highlight, fundo);
        // The highlight palette carries the colour from CorLinha, so a selected billed row differs
        // from other selected rows; the text colour is set along with it to stay readable on
        // either background.
        o.palette.setColor(QPalette::HighlightedText, sel ? QColor(Qt::white) : QColor(Qt::black));
        QStyledItemDelegate::paint(p, o, i);
    }

private:
    TFormOrcamento *m_tela;
};
} // namespace

TFormOrcamento::TFormOrcamento(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormOrcamento"));
    setWindowTitle(S("Orçamentos"));
    resize(900, 560);
    const GradeDados g = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = g.grade;
    m_modelo = g.modelo;
    m_colunas = g.colunas;
    DBGridDados->setItemDelegate(new DelegadoOrcamento(this));
    // Without tracking, mouse moves arrive only while a button is held, and eventFilter could not
    // follow the pointer with the hint.
    DBGridDados->setMouseTracking(true);
    DBGridDados->viewport()->installEventFilter(this);
    const QDate hoje = QDate::currentDate();
    // The period starts as the whole current month: day 1 here and daysInMonth() as the last day
    // in dtpFim.
    dtpInicio = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), this);
    dtpInicio->setObjectName(S("dtpInicio"));
    dtpFim = new QDateEdit(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), this);
    dtpFim->setObjectName(S("dtpFim"));
    CheckBoxAtivos = new QCheckBox(S("Ativos"), this);
    CheckBoxAtivos->setObjectName(S("CheckBoxAtivos"));
    CheckBoxAtivos->setChecked(true);
    LabelCliente = new QLabel(this);
    LabelCliente->setObjectName(S("LabelCliente"));
    LabelQTDRegistros = new QLabel(this);
    LabelQTDRegistros->setObjectName(S("LabelQTDRegistros"));
    btnBuscaCliente = KitTela::BotaoRapido(this, S("btnBuscaCliente"), S("..."), S("Busca Cliente"));
    btnLimpaCliente = KitTela::BotaoRapido(this, S("btnLimpaCliente"), S("X"), S("Limpa Cliente"));
    auto botao = [this](const char *nome, const char *texto) { return KitTela::Botao(this, S(nome), S(texto)); };
    BtnNovo = botao("BtnNovo", "Novo");
    btnEditar = botao("btnEditar", "Editar");
    btnExcluir = botao("btnExcluir", "Excluir");
    BtnImprimir = botao("BtnImprimir", "Imprimir");
    BtnFaturar = botao("BtnFaturar", "Faturar");

    auto *filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(S("Período"), this));
    filtros->addWidget(dtpInicio);
    filtros->addWidget(dtpFim);
    filtros->addWidget(CheckBoxAtivos);
    filtros->addWidget(LabelCliente, 1);
    filtros->addWidget(btnBuscaCliente);
    filtros->addWidget(btnLimpaCliente);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BtnNovo, btnEditar, btnExcluir, BtnImprimir, BtnFaturar})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(LabelQTDRegistros);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(filtros);
    raiz->addWidget(DBGridDados, 1);
    raiz->addLayout(botoes);
    AplicaPadroes();

    // The editor's fields are filled before exec() because its activation handler already reads
    // Acao, ID_Orca and ID_Cliente.
    AbreEditor = [this](int idOrca, int acao, int idCliente, const QString &cliente) {
        auto tela = std::make_unique<TFormOrcamento_2>(this);
        tela->setDono(this);
        tela->ID_Orca = idOrca;
        tela->Acao = TAcao(acao);
        tela->ID_Cliente = idCliente;
        tela->LabelCliente->setText(cliente);
        tela->exec();
    };
    // Changing a filter keeps the current quote selected if it is still in the new list. These
    // signals are connected after the initial dates and check mark are set, so building the screen
    // does not trigger a reload.
    auto recarrega = [this] {
        Protegido([this] { AtualizaLista(BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger()); });
    };
    connect(dtpInicio, &QDateEdit::dateChanged, this, recarrega);
    connect(dtpFim, &QDateEdit::dateChanged, this, recarrega);
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, recarrega);
    connect(btnBuscaCliente, &QToolButton::clicked, this, [this] { Protegido([this] { btnBuscaClienteClick(false); }); });
    connect(btnLimpaCliente, &QToolButton::clicked, this, [this] { Protegido([this] { btnBuscaClienteClick(true); }); });
    connect(BtnNovo, &QPushButton::clicked, this, [this] { Protegido([this] { BtnNovoClick(false); }); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { Protegido([this] { BtnNovoClick(true); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { Protegido([this] { BtnImprimirClick(); }); });
    connect(BtnFaturar, &QPushButton::clicked, this, [this] { Protegido([this] { BtnFaturarClick(); }); });
    // The connection belongs to the present selection model. Reloads swap the data inside m_modelo
    // and leave the view's model in place, so it stays valid; a setModel call with another model
    // would need it made again.
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSourceDadosDataChange(); });
    // The first load waits for activation, after the opener has had the chance to set the public
    // fields.
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { AtualizaLista(0); }); });
}

// BufDados is a member and is destroyed before the child widgets, which the QWidget destructor
// deletes later. The view and then the model are detached here so that neither reaches a dataset
// that is gone.
TFormOrcamento::~TFormOrcamento()
{
    DBGridDados->setModel(nullptr);
    m_modelo->setDados(nullptr);
}

// Besides showing the client, this corrects the filter: an ID whose summary comes back empty is
// reset to 0, which means all clients.
void TFormOrcamento::AtualizaCliente()
{
    const QString resumo = ID_ClienteFiltro > 0 ? TCliente().Resumo(ID_ClienteFiltro, true).trimmed() : QString();
    if (!resumo.isEmpty()) {
        LabelCliente->setText(S("Cliente Nº: ") + QString::number(ID_ClienteFiltro) + S(" - ") + resumo);
    } else {
        ID_ClienteFiltro = 0;
        LabelCliente->setText(S("Todos Clientes"));
    }
    btnLimpaCliente->setEnabled(ID_ClienteFiltro > 0);
}

void TFormOrcamento::AtualizaLista(int idManter)
{
    // This must come first, since it may reset the ID_ClienteFiltro passed to the query below.
    AtualizaCliente();
    TOrcamento o;
    o.ID_Cliente = ID_ClienteFiltro;
    o.Inicio = dtpInicio->date();
    o.Fim = dtpFim->date();
    o.Ativos = CheckBoxAtivos->isChecked();
    // The model lets go of BufDados while the rows are replaced and takes it again once they are
    // complete, so the grid does not read a half-filled dataset.
    m_modelo->setDados(nullptr);
    o.Lista(BufDados);
    m_modelo->setDados(&BufDados);
    m_qtd = BufDados.quantidade();
    using C = TColunasGrade::Coluna;
    // The visible columns share this width in tenths: a grid 840 wide gives w = 800, with 480 for
    // the client and 80 for the other four. qMax keeps the widths from going negative while the
    // grid is narrower than 40.
    const int w = qMax(0, DBGridDados->width() - 40);
    const Qt::Alignment c = Qt::AlignCenter;
    m_colunas->setColunas({C{S("ID"), S("Número"), w / 10, c}, C{S("DATA"), S("Data"), w / 10, c},
                           C{S("HORA"), S("Hora"), w / 10, c}, C{S("RAZAO"), S("Cliente"), w * 6 / 10},
                           C{S("TOTAL"), S("Total"), w / 10, Qt::AlignRight | Qt::AlignVCenter, true, 2, true},
                           C{S("ID_CLIENTE"), S("ID_CLIENTE"), 0, c, false}, C{S("ID_VENDA"), S("ID_VENDA"), 0, c, false},
                           C{S("DATA_FATURA"), S("DATA_FATURA"), 0, c, false},
                           C{S("HORA_FATURA"), S("HORA_FATURA"), 0, c, false}});
    m_colunas->aplica(DBGridDados);
    // Row 0 is the fallback when idManter is 0 or the quote no longer matches the filters.
    int linha = 0;
    if (idManter && BufDados.localiza(S("ID"), idManter))
        linha = BufDados.posicao();
    BufDados.setPosicao(linha);
    if (m_qtd > 0)
        DBGridDados->selectRow(linha);
    for (QPushButton *b : {btnEditar, btnExcluir, BtnImprimir})
        b->setEnabled(m_qtd > 0);
    LabelQTDRegistros->setText(TQVBase::Contagem(m_qtd, S("registro encontrado"), S("registros encontrados")));
    // The same button works both ways: with "Ativos" unchecked the list shows deleted quotes, and
    // the action restores them.
    btnExcluir->setText(CheckBoxAtivos->isChecked() ? S("Excluir") : S("Restaurar"));
    // With an empty list no row gets selected, so the billing button is refreshed here and not
    // left to the row-change signal.
    DataSourceDadosDataChange();
}

void TFormOrcamento::DataSourceDadosDataChange()
{
    // A deleted quote, or one whose sale is still active, is not billed again.
    const bool linha = !BufDados.eof();
    // A quote totalling zero cannot be billed, and with "Ativos" unchecked the button stays off
    // whatever the total.
    BtnFaturar->setEnabled(linha && BufDados.campo(S("TOTAL")).asCurrency() > Currency() && CheckBoxAtivos->isChecked());
}

// Clears the client filter or takes it from the client search, then reloads around the current
// quote. A search that returns no ID counts as 0 and leaves the previous filter in place.
void TFormOrcamento::btnBuscaClienteClick(bool limpa)
{
    if (limpa) {
        ID_ClienteFiltro = 0;
    } else {
        QVariantMap r;
        TRegistroFormularios::abre(S("TFormClientes"), this, {{S("Busca"), true}}, r);
        if (r.value(S("ID_Cliente")).toInt() >= 1)
            ID_ClienteFiltro = r.value(S("ID_Cliente")).toInt();
    }
    AtualizaLista(BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger());
}

// Opens the editor for a new quote or for the current one, then reloads. A new quote needs a
// filter ID of 2 or more; ID 1 can serve as a filter but is refused here, as it is for billing.
void TFormOrcamento::BtnNovoClick(bool editar)
{
    const int atual = BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger();
    if (!editar) {
        if (ID_ClienteFiltro < 2) {
            TQVBase::Aviso(S("É necessário escolher um cliente cadastrado!"));
            return;
        }
        // The ID passed here does not matter for a new quote: the editor replaces it with the one
        // it gets on inserting.
        AbreEditor(atual, acNovo, ID_ClienteFiltro, LabelCliente->text());
    } else {
        if (BufDados.eof())
            return;
        AbreEditor(atual, acEditar, ID_ClienteFiltro, S("Cliente: ") + BufDados.campo(S("RAZAO")).asString());
    }
    // The reload goes back to the quote that was current before, also after creating a new one.
    AtualizaLista(atual);
}

void TFormOrcamento::btnExcluirClick()
{
    if (BufDados.eof())
        return;
    TOrcamento o;
    o.ID = BufDados.campo(S("ID")).asInteger();
    // The state of the filter stands for the state of the listed quote, telling AtivaDesativa
    // which way to switch it.
    o.Ativos = CheckBoxAtivos->isChecked();
    o.AtivaDesativa();
    // The quote is about to leave the list, so the one above it is kept: from row 5 the selection
    // goes to row 4. On row 0 the position stays, the ID is then not found and AtualizaLista falls
    // back to the first row.
    BufDados.setPosicao(qMax(0, BufDados.posicao() - 1));
    AtualizaLista(BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger());
}

void TFormOrcamento::BtnImprimirClick()
{
    if (BufDados.eof())
        return;
    // The index follows the order of the options: 0 is A4, 1 is CUPOM. Cancelling prints nothing.
    int opcao = 0;
    if (!TQVInput(this).PedeOpcao(S("Imprimir"), S("Selecione a opção desejada."), {S("A4"), S("CUPOM")}, opcao))
        return;
    TOrcamento o;
    o.ID = BufDados.campo(S("ID")).asInteger();
    o.ID_Cliente = BufDados.campo(S("ID_CLIENTE")).asInteger();
    if (opcao == 0)
        o.ImprimeA4();
    else
        o.ImprimeCupom();
}

void TFormOrcamento::BtnFaturarClick()
{
    if (BufDados.eof())
        return;
    // A quote may be listed for client 1 or for none, but billing requires a client ID above 1.
    if (BufDados.campo(S("ID_CLIENTE")).asInteger() <= 1) {
        TQVBase::Aviso(S("Para se faturar um orçamento é necessário se escolher um cliente cadastrado!"));
        return;
    }
    TOrcamento o;
    o.ID = BufDados.campo(S("ID")).asInteger();
    o.ID_Cliente = BufDados.campo(S("ID_CLIENTE")).asInteger();
    if (!o.Fatura())
        return; // nothing stored: the list stays
    // The opener learns of the billing through this field, not through the dialog's result code.
    Faturado = true;
    accept();
}

QString TFormOrcamento::DicaLinha(int linha)
{
    if (linha < 0 || linha >= BufDados.quantidade())
        return {};
    // Reading fields needs the position moved to the hovered row. It is put back before returning,
    // or merely moving the mouse would change which quote the buttons act on.
    const int pos = BufDados.posicao();
    BufDados.setPosicao(linha);
    // A null ID_VENDA counts as 0, not billed. From 1 up, the hint names the sale, and a second
    // line gives the date and time of billing.
    const int venda = BufDados.campo(S("ID_VENDA")).ehNulo() ? 0 : BufDados.campo(S("ID_VENDA")).asInteger();
    QString dica = S("Não Faturado");
    if (venda >= 1)
        dica = S("Faturado na Venda nº: ") + QString::number(venda) + u'\n' + S("Em ")
               + BufDados.campo(S("DATA_FATURA")).asDate().toString(S("dd/MM/yyyy")) + S(" às ")
               + BufDados.campo(S("HORA_FATURA")).asTime().toString(S("HH:mm:ss"));
    BufDados.setPosicao(pos);
    return dica;
}

QColor TFormOrcamento::CorLinha(int linha, bool selecionada)
{
    if (linha < 0 || linha >= BufDados.quantidade())
        return {};
    // Painting asks for this on many rows, so the cell is read by row and column without touching
    // the current position. An invalid row returns an invalid QColor.
    const Valor v = BufDados.valor(linha, BufDados.indiceColuna(S("ID_VENDA")));
    const bool faturado = !v.ehNulo() && v.asInteger() > 0;
    if (faturado)
        return selecionada ? QColor(0, 128, 128) : QColor(239, 251, 239);
    return selecionada ? palette().color(QPalette::Highlight) : QColor(Qt::white);
}

bool TFormOrcamento::eventFilter(QObject *obj, QEvent *ev)
{
    // the hint follows the row under the mouse, shown at once
    if (DBGridDados && obj == DBGridDados->viewport() && (ev->type() == QEvent::MouseMove || ev->type() == QEvent::ToolTip) && m_qtd > 0) {
        // Both event kinds give the point in viewport coordinates, which is what rowAt expects; it
        // returns -1 below the last row, and then no hint is shown.
        const QPoint p = ev->type() == QEvent::ToolTip ? static_cast<QHelpEvent *>(ev)->pos()
                                                       : static_cast<QMouseEvent *>(ev)->position().toPoint();
        const int linha = DBGridDados->rowAt(p.y());
        if (linha >= 0)
            QToolTip::showText(DBGridDados->viewport()->mapToGlobal(p), DicaLinha(linha), DBGridDados);
        // The tooltip event ends here so that the view does not follow with its own handling.
        // Mouse moves go on to the view, which still needs them.
        if (ev->type() == QEvent::ToolTip)
            return true;
    }
    return TQVPadrao::eventFilter(obj, ev);
}

void RegistraOrcamentos()
{
    // The screen lives just for this call: Faturado is copied into the result before the
    // unique_ptr destroys it.
    TRegistroFormularios::registraComRetorno(S("TFormOrcamento"), [](QWidget *dono, const QVariantMap &) {
        auto tela = std::make_unique<TFormOrcamento>(dono);
        tela->setDono(dono);
        tela->exec();
        return QVariantMap{{S("Faturado"), tela->Faturado}};
    });
}
