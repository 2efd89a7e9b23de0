/*
 * Lists table items in a grid narrowed by period, table number and situation, and puts a billed or
 * excluded item back. The filter controls share one lambda, which reloads through AtualizaLista
 * with the current row's ID so that the row stays selected while it is still listed. AtualizaLista
 * has TMesas refill BufDados, which the grid, the row colours and the restore button read. The
 * model must be detached from BufDados while it is refilled or destroyed.
 */
#include "pos/UnitItensMesas.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "app/KitTela.h"
#include "pos/libMesas.h"
#include "platform/core/Literais.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using ::Literais::S;

// Colours rows by asking CoresLinha for each cell as it is drawn. The cell's row number is used
// directly as the dataset row, so the grid must show BufDados in its own order, with no sorting in
// between.
class DelegadoItensMesas : public QStyledItemDelegate
{
public:
    explicit DelegadoItensMesas(TFormItensMesas *tela) : QStyledItemDelegate(tela), m_tela(tela) {}
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &i) const override
    {
        QStyleOptionViewItem o(opcao);
        const auto [fundo, texto] = m_tela->CoresLinha(i.row(), o.state & QStyle::State_Selected);
        // An invalid background means the row has no colour of its own. Highlight and
        // HighlightedText are replaced as well because the style paints selected cells from those
        // roles, which would otherwise hide the situation of the selected row.
        if (fundo.isValid()) {
            o.backgroundBrush = fundo;
            o.palette.setColor(QPalette::Highlight, fundo);
            o.palette.setColor(QPalette::Text, texto);
            o.palette.setColor(QPalette::HighlightedText, texto);
        }
        QStyledItemDelegate::paint(p, o, i);
    }

private:
    TFormItensMesas *m_tela;
};
} // namespace

TFormItensMesas::TFormItensMesas(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormItensMesas"));
    setWindowTitle(S("Itens das Mesas"));
    resize(900, 560);
    const GradeDados g = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = g.grade;
    m_modelo = g.modelo;
    m_colunas = g.colunas;
    DBGridDados->setItemDelegate(new DelegadoItensMesas(this));
    dtpInicio = new QDateEdit(QDate::currentDate(), this);
    dtpInicio->setObjectName(S("dtpInicio"));
    dtpFim = new QDateEdit(QDate::currentDate(), this);
    dtpFim->setObjectName(S("dtpFim"));
    EditMesas = new QLineEdit(this);
    EditMesas->setObjectName(S("EditMesas"));
    // the list's filter: digits only (it lists, it stores nothing)
    LigaTecla(EditMesas, [](QObject *, QChar c) { return TQVBase::FiltraTeclaNumero(c); });
    auto *caixa = new QGroupBox(S("Situação"), this);
    caixa->setObjectName(S("RadioGroupSituacao"));
    RadioGroupSituacao = new QButtonGroup(this);
    auto *lc = new QHBoxLayout(caixa);
    int n = 0;
    // The button ids follow this order, 0 for Todas to 3 for Pendentes, and Situacao hands the id
    // straight to ListaHistorico, so reordering the captions changes what is listed.
    for (const char *t : {"Todas", "Faturadas", "Excluidas", "Pendentes"}) {
        auto *r = new QRadioButton(S(t), caixa);
        r->setObjectName(S("RadioSituacao") + S(t));
        RadioGroupSituacao->addButton(r, n++);
        lc->addWidget(r);
    }
    RadioGroupSituacao->button(0)->setChecked(true);
    LabelTotal = new QLabel(S("R$ 0,00"), this);
    LabelTotal->setObjectName(S("LabelTotal"));
    LabelQTDItens = new QLabel(this);
    LabelQTDItens->setObjectName(S("LabelQTDItens"));
    btnRestaurar = new QPushButton(S("Restaurar"), this);
    btnRestaurar->setObjectName(S("btnRestaurar"));
    btnRestaurar->setAutoDefault(false);

    auto *filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(S("Período"), this));
    filtros->addWidget(dtpInicio);
    filtros->addWidget(dtpFim);
    filtros->addWidget(new QLabel(S("Mesa"), this));
    filtros->addWidget(EditMesas);
    filtros->addWidget(caixa, 1);
    auto *legenda = new QHBoxLayout;
    for (auto [t, cor] : {std::pair{"Pendentes", "white"}, {"Faturadas", "rgb(239,251,239)"}, {"Excluídas", "rgb(245,169,169)"}}) {
        auto *l = new QLabel(S(t), this);
        l->setStyleSheet(S("background: ") + S(cor));
        legenda->addWidget(l);
    }
    legenda->addStretch();
    legenda->addWidget(LabelQTDItens);
    legenda->addWidget(LabelTotal);
    legenda->addWidget(btnRestaurar);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(filtros);
    raiz->addWidget(DBGridDados, 1);
    raiz->addLayout(legenda);
    AplicaPadroes();

    // At eof there is no ID to read, and 0 stands for no row to keep. The signals are connected
    // only after the controls have their starting values, so building the screen costs just the
    // one load below.
    auto recarrega = [this] { Protegido([this] { AtualizaLista(BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger()); }); };
    connect(dtpInicio, &QDateEdit::dateChanged, this, recarrega);
    connect(dtpFim, &QDateEdit::dateChanged, this, recarrega);
    connect(EditMesas, &QLineEdit::textChanged, this, recarrega);
    connect(RadioGroupSituacao, &QButtonGroup::idClicked, this, recarrega);
    connect(btnRestaurar, &QPushButton::clicked, this, [this] { Protegido([this] { btnRestaurarClick(); }); });
    Protegido([this] { AtualizaLista(0); });
}

TFormItensMesas::~TFormItensMesas()
{
    // BufDados is a member and is destroyed before the base class deletes the child widgets, so
    // the view and the model let go of it here.
    DBGridDados->setModel(nullptr);
    m_modelo->setDados(nullptr);
}

// checkedId is -1 when no button is checked; that counts as 0, Todas.
int TFormItensMesas::Situacao() const { return qMax(0, RadioGroupSituacao->checkedId()); }

void TFormItensMesas::AtualizaLista(int idManter)
{
    bool ok = false;
    int mesa = EditMesas->text().toInt(&ok);
    // An empty box and a number too large for int both fail toInt and give table 0. Unusable text
    // is also cleared, with signals blocked, because textChanged would otherwise start a second
    // reload inside this one.
    if (!ok) {
        mesa = 0;
        if (!EditMesas->text().isEmpty()) {
            const QSignalBlocker b(EditMesas);
            EditMesas->clear();
        }
    }
    TMesas m;
    m_modelo->setDados(nullptr);
    const Currency soma = m.ListaHistorico(BufDados, mesa, Situacao(), dtpInicio->date(), dtpFim->date());
    m_modelo->setDados(&BufDados);
    using C = TColunasGrade::Coluna;
    const Qt::Alignment c = Qt::AlignCenter, d = Qt::AlignRight | Qt::AlignVCenter;
    m_colunas->setColunas({C{S("ID"), S("ID"), 0, c, false}, C{S("ID_MESA"), S("Nº Mesa"), 60, c},
                           C{S("DATA"), S("Data"), 90, c}, C{S("HORA"), S("Hora"), 80, c},
                           C{S("ID_PRODUTO"), S("ID_PRODUTO"), 0, c, false}, C{S("CPROD"), S("Código"), 90},
                           C{S("DESCR"), S("Descrição"), 280}, C{S("QTD"), S("QTD"), 80, d, true, 4, true}, C{S("VALOR"), S("Valor"), 80, d, true, 2, true},
                           C{S("TOTAL"), S("Total"), 80, d, true, 2, true}, C{S("ATIVO"), S("ATIVO"), 0, c, false},
                           C{S("FATURADO"), S("FATURADO"), 0, c, false}, C{S("NCAIXA"), S("NCAIXA"), 0, c, false},
                           C{S("ID_USUARIO"), S("ID_USUARIO"), 0, c, false}});
    m_colunas->aplica(DBGridDados);
    // Row 0 is the fallback when no ID was given or the item has left the list, as when it no
    // longer fits the situation filter.
    int linha = 0;
    if (idManter && BufDados.localiza(S("ID"), idManter))
        linha = BufDados.posicao();
    BufDados.setPosicao(linha);
    if (BufDados.quantidade() > 0)
        DBGridDados->selectRow(linha);
    LabelTotal->setText(S("R$ ") + TQVBase::FormataValor(soma, 2, false));
    LabelQTDItens->setText(TQVBase::Contagem(BufDados.quantidade(), S("registro"), S("registros")));
}

std::pair<QColor, QColor> TFormItensMesas::CoresLinha(int linha, bool selecionada) const
{
    if (linha < 0 || linha >= BufDados.quantidade())
        return {};
    const bool faturado = BufDados.valor(linha, BufDados.indiceColuna(S("FATURADO"))).asBoolean();
    const bool ativo = BufDados.valor(linha, BufDados.indiceColuna(S("ATIVO"))).asBoolean();
    // Billed is tested before excluded, so an item that is both shows green.
    if (faturado)
        return selecionada ? std::pair{QColor(0, 128, 0), QColor(Qt::white)}
                           : std::pair{QColor(239, 251, 239), QColor(Qt::black)};
    if (!ativo)
        return selecionada ? std::pair{QColor(255, 0, 0), QColor(Qt::white)}
                           : std::pair{QColor(245, 169, 169), QColor(Qt::black)};
    return {};
}

void TFormItensMesas::btnRestaurarClick()
{
    if (BufDados.eof())
        return;
    // The two states are undone by separate questions: an item both billed and excluded gets the
    // un-billing question first, and refusing it skips the other. The ID is read once and serves
    // the updates and the reload.
    const int id = BufDados.campo(S("ID")).asInteger();
    TMesas m;
    if (BufDados.campo(S("FATURADO")).asBoolean()) {
        if (!TQVBase::Confirma(S("Deseja reverter o status de Faturado do item selecionado?")))
            return;
        m.EstornaFaturamento(id);
    }
    if (!BufDados.campo(S("ATIVO")).asBoolean()) {
        if (!TQVBase::Confirma(S("Deseja restaurar item selecionado?")))
            return;
        m.RestauraItem(id);
    }
    AtualizaLista(id);
}

// The form registry knows the dialog by this name, so code that opens it by name must use the same
// text.
void RegistraItensMesas() { TRegistroFormularios::registraModal<TFormItensMesas>(S("TFormItensMesas")); }
