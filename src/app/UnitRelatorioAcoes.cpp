/*
 * Builds a window that lists change-log rows chosen by two dates and a search text. A change in a
 * date picker or in the edit runs CarregaDados, which refills BufDados through DataModulo,
 * refreshes the model, lays the window out and updates the count label. Rows reach the grid from
 * BufDados through DataSourceDados and then m_colunas; in the other direction the grid's current
 * row sets the buffer's cursor, which the double-click reads. Printing hands a copy of the same
 * rows to a report form.
 */
#include "app/UnitRelatorioAcoes.h"
#include "app/KitTela.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/UnitReportAcoes.h"
#include "app/libConfig.h"
#include "database/QVDB.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>

namespace {

// The picker belongs to pai, which deletes it; nome must be Latin-1, as fromLatin1 turns it into
// the object name.
QDateEdit *seletorData(QWidget *pai, const char *nome)
{
    auto *d = new QDateEdit(pai);
    d->setObjectName(QString::fromLatin1(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

// The grid's rows live in a member, gone before the base class hides the grid.
TFormRelatorioAcoes::~TFormRelatorioAcoes()
{
    // The grid and both models are children, deleted by the QObject base only after BufDados is
    // destroyed. The view therefore lets go of its model first, and then the source model drops
    // its pointer to the buffer.
    DBGridDados->setModel(nullptr);
    DataSourceDados->setDados(nullptr);
}

TFormRelatorioAcoes::TFormRelatorioAcoes(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormRelatorioAcoes"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowSystemMenuHint);
    // While the window is hidden Qt puts the resize event off until it is shown, so FormResize
    // does not run before the widgets exist.
    resize(1000, 600);

    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridDados->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataSourceDados = new TMemDatasetModelo(&BufDados, this);
    DataSourceDados->setObjectName(QStringLiteral("DataSourceDados"));
    m_colunas = new TColunasGrade(this);
    m_colunas->setSourceModel(DataSourceDados);
    // setModel gives the view a new selection model, so the connection below has to come after it.
    DBGridDados->setModel(m_colunas);
    // The buffer's cursor follows the grid's current row.
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                // An invalid index means no current row, and the cursor then stays where it was.
                // The grid's row number is used directly as the buffer position, so m_colunas must
                // keep the rows in source order.
                if (atual.isValid())
                    BufDados.setPosicao(atual.row());
            });

    GroupBoxPeriodo = new QGroupBox(QStringLiteral("Período"), this);
    GroupBoxPeriodo->setObjectName(QStringLiteral("GroupBoxPeriodo"));
    dtpInicio = seletorData(GroupBoxPeriodo, "dtpInicio");
    dtpFim = seletorData(GroupBoxPeriodo, "dtpFim");
    auto *lp = new QHBoxLayout(GroupBoxPeriodo);
    lp->setContentsMargins(4, 2, 4, 2);
    lp->addWidget(dtpInicio);
    lp->addWidget(dtpFim);
    // No layout manages the form itself. FormResize places this box 200 to the left of the search
    // box, so a width of 190 leaves a gap of 10.
    GroupBoxPeriodo->resize(190, 52);

    GroupBoxBusca = new QGroupBox(QStringLiteral("Busca"), this);
    GroupBoxBusca->setObjectName(QStringLiteral("GroupBoxBusca"));
    EditBusca = new QLineEdit(GroupBoxBusca);
    EditBusca->setObjectName(QStringLiteral("EditBusca"));
    btnLimpaBusca = KitTela::BotaoRapido(GroupBoxBusca, QStringLiteral("btnLimpaBusca"), QStringLiteral("X"),
                                         QStringLiteral("Limpa Busca"));
    btnImprimir = KitTela::Botao(GroupBoxBusca, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    auto *lb = new QHBoxLayout(GroupBoxBusca);
    lb->setContentsMargins(4, 2, 4, 2);
    lb->addWidget(EditBusca, 1);
    lb->addWidget(btnLimpaBusca);
    lb->addWidget(btnImprimir);
    GroupBoxBusca->resize(340, 52);

    LabelQTDReg = new QLabel(QStringLiteral("0 Registros encontrados."), this);
    LabelQTDReg->setObjectName(QStringLiteral("LabelQTDReg"));
    LabelQTDReg->resize(200, 20);

    AplicaPadroes();

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + QStringLiteral(" - Relatório de Ações"));
    // The dates are set before the signals are connected, so these two changes load nothing and
    // the first load happens once, at the end.
    periodoDoMes();
    m_quantidade = 0;
    auto recarrega = [this] { Protegido([this] { CarregaDados(); }); };
    connect(dtpInicio, &QDateEdit::dateChanged, this, recarrega);
    connect(dtpFim, &QDateEdit::dateChanged, this, recarrega);
    connect(EditBusca, &QLineEdit::textChanged, this, recarrega);
    connect(btnLimpaBusca, &QToolButton::clicked, this, [this] { Protegido([this] { btnLimpaBuscaClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Protegido([this] { btnImprimirClick(); }); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridDadosDblClick(); }); });

    recarrega();
    // Places the widgets even if the load stopped before reaching its own FormResize.
    FormResize();
}

// A setDate that changes the value emits dateChanged, so once the form is connected a caller must
// block the pickers' signals or get a load for each date.
void TFormRelatorioAcoes::periodoDoMes()
{
    // Read once, so both ends fall in the same month even if midnight passes between the two
    // calls.
    const QDate hoje = QDate::currentDate();
    dtpInicio->setDate(TQVBase::PrimeiroDiaMes(hoje).date());
    dtpFim->setDate(TQVBase::UltimoDiaMes(hoje).date());
}

void TFormRelatorioAcoes::CarregaDados()
{
    DataModulo->ListaAlteracoes(BufDados, EditBusca->text(), dtpInicio->date(), dtpFim->date());
    m_quantidade = BufDados.quantidade();
    // The cursor is set here and not left to the grid: when row 0 is already current, selecting it
    // again emits no currentRowChanged.
    BufDados.primeiro();
    DataSourceDados->atualiza();
    FormResize();
    if (m_quantidade > 0)
        DBGridDados->setCurrentIndex(m_colunas->index(0, 0));
    LabelQTDReg->setText(TQVBase::Contagem(m_quantidade, QStringLiteral("Registro encontrado."), QStringLiteral("Registros encontrados.")));
}

void TFormRelatorioAcoes::btnLimpaBuscaClick()
{
    {
        // The pickers and the edit change without loading; one load follows.
        const QSignalBlocker b1(dtpInicio), b2(dtpFim), b3(EditBusca);
        periodoDoMes();
        EditBusca->clear();
    }
    // The blockers ended with the inner scope, so the widgets signal normally again by the time
    // this load runs.
    CarregaDados();
}

void TFormRelatorioAcoes::DBGridDadosDblClick()
{
    // The count rules out an empty load and eof() a cursor past the last row, so the field is read
    // only with the cursor on a row.
    if (m_quantidade > 0 && !BufDados.eof())
        TQVBase::Aviso(BufDados.campo(QStringLiteral("IDENTIFICACAO")).asString());
}

void TFormRelatorioAcoes::btnImprimirClick()
{
    // A local form, destroyed on return, which works because the preview is modal. The report
    // walks its own copy of the rows, not the buffer behind the grid.
    TFormReportAcoes relatorio(this);
    relatorio.setDono(this);
    relatorio.Buf.copiaDe(BufDados);
    relatorio.Visualiza();
}

void TFormRelatorioAcoes::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    FormResize();
}

void TFormRelatorioAcoes::FormResize()
{
    // The search box is centred and the rest hangs on it. At 1000 by 600 with a box 340 wide,
    // busca is 500 - 170 = 330, the period box starts at 130, the label at 676, and the grid takes
    // y 68 with a height of 532.
    const int w = width();
    const int topo = 8;
    const int busca = int(w * 0.5) - int(GroupBoxBusca->width() * 0.5);
    GroupBoxBusca->move(busca, topo);
    GroupBoxPeriodo->move(busca - 200, topo);
    LabelQTDReg->move(busca + 346, topo + 20);
    DBGridDados->setGeometry(0, topo + 60, w, height() - topo - 60);

    // Widths and alignments by position; the identification takes what is left.
    const Qt::Alignment centro = Qt::AlignCenter;
    // Set again on each resize because one width depends on w. The seven fixed columns add up to
    // 620, so taking 655 off leaves 35 spare: at w = 1000 the identification gets 345 and the
    // total is 965. Below 675 it stays at 20.
    m_colunas->setColunas({{QStringLiteral("DATA"), QStringLiteral("Data"), 90, centro},
                           {QStringLiteral("HORA"), QStringLiteral("Hora"), 80, centro},
                           {QStringLiteral("IDENTIFICACAO"), QStringLiteral("Identificação"), std::max(20, w - 655),
                            Qt::AlignLeft | Qt::AlignVCenter},
                           {QStringLiteral("TABELA"), QStringLiteral("Tabela"), 90, centro},
                           {QStringLiteral("CAMPO"), QStringLiteral("Campo"), 90, centro},
                           {QStringLiteral("VAL_ANTIGO"), QStringLiteral("Valor Antigo"), 90, centro},
                           {QStringLiteral("VAL_NOVO"), QStringLiteral("Valor Novo"), 90, centro},
                           {QStringLiteral("NOME"), QStringLiteral("Usuário"), 90, centro}});
    m_colunas->aplica(DBGridDados);
}
