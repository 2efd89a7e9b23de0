/*
 * Lists purchase notes received as XML and starts their import, item viewing and printing. The
 * constructor builds the controls, sets the opening filters and only then connects the signals.
 * Filter changes, activation, the end of an import and the closing of the items screen lead to
 * Consultar, which refills BufDados. The grid, the row painter and the actions read that one
 * dataset, and m_qtd keeps its row count from the last listing so that actions on a row can refuse
 * an empty list.
 */
#include "fiscal/UnitProdutos_ImportarXML_Entrada.h"

#include "app/PintorStatus.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "fiscal/UnitNF.h"
#include "fiscal/UnitProdutos_ImportarXML_Entrada_Itens.h"
#include "fiscal/libImportNF.h"
#include "masterdata/libProdutos.h"
#include "platform/core/ErroLocalizado.h"
#include "platform/core/Literais.h"

#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

using ::Literais::S;

// The start of the period: the oldest entry not yet booked into stock; with
// none, the first day of the current month (what a user looks at first).
QDate InicioPeriodo(TImportNF &imp)
{
    const QDate pendente = imp.DataPendenteMaisAntiga();
    // An invalid QDate has year 0, so the year test catches it together with any date before 1900.
    // Both mean nothing is pending, and on the 17th of a month the period then starts on the 1st
    // of that month.
    if (pendente.year() >= 1900)
        return pendente;
    const QDate hoje = QDate::currentDate();
    return QDate(hoje.year(), hoje.month(), 1);
}

} // namespace

// The items screen paints with this function too, so a change here recolours both lists. Each
// screen reduces its own row test to 1 or 0 before it gets here.
TPintorStatus::Cores CoresLinhaPendente(int pendente, bool selecionada, const QPalette &paleta)
{
    // a row that needs attention looks like a cancelled note of the NF-e list
    return pendente ? CoresStatusNF(101, selecionada, paleta) : TPintorStatus::Cores{};
}

// This has to happen in the destructor body: BufDados is destroyed right after it, while the grid
// is a child widget that lives until the QWidget base goes.
TFormProdutos_ImportarXML_Entrada::~TFormProdutos_ImportarXML_Entrada() { m_grade.solta(); }

TFormProdutos_ImportarXML_Entrada::TFormProdutos_ImportarXML_Entrada(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormProdutos_ImportarXML_Entrada"));
    resize(1000, 560);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    // The painter asks pendente about the row it draws, so the colour follows BufDados with no
    // second copy of the state. A view does not own its delegate, hence the grid as parent.
    m_grade.grade->setItemDelegate(new TPintorStatus([this](int l) { return pendente(l) ? 1 : 0; },
                                                     &CoresLinhaPendente, m_grade.grade));

    using T = TFormProdutos_ImportarXML_Entrada;
    // The member pointer f is captured by value because the action fires long after this local
    // lambda is gone. Protegido wraps the handler, so F1, F2 and F3 share one route for errors.
    auto acao = [this](const char *nome, const char *texto, Qt::Key tecla, void (T::*f)()) {
        return KitTela::Acao(this, S(nome), S(texto), QKeySequence(tecla),
                             [this, f] { Protegido([this, f] { (this->*f)(); }); });
    };
    ImportarXML = acao("ImportarXML", "F1 - Importar XML", Qt::Key_F1, &T::ImportarXMLExecute);
    VisualizarItensXML = acao("VisualizarItensXML", "F2 - Visualizar Itens do XML", Qt::Key_F2,
                              &T::VisualizarItensXMLExecute);
    ImprimirXML = acao("ImprimirXML", "F3 - Imprimir XML", Qt::Key_F3, &T::ImprimirXMLExecute);
    btnImportar = KitTela::BotaoDaAcao(this, S("btnImportar"), ImportarXML);
    btnVisualizar = KitTela::BotaoDaAcao(this, S("btnVisualizar"), VisualizarItensXML);
    btnImprimir = KitTela::BotaoDaAcao(this, S("btnImprimir"), ImprimirXML);

    const KitTela::Periodo periodo = KitTela::Periodo::cria(this, S("Período"), S("dtpIni"), S("dtpFim"));
    GroupBox1 = periodo.caixa;
    GroupBox1->setObjectName(S("GroupBox1"));
    dtpIni = periodo.inicio;
    dtpFim = periodo.fim;

    RadioGroupSituacao = new QGroupBox(S("Situação"), this);
    RadioGroupSituacao->setObjectName(S("RadioGroupSituacao"));
    m_situacao = new QButtonGroup(RadioGroupSituacao);
    auto *ls = new QHBoxLayout(RadioGroupSituacao);
    int n = 0;
    // The button ids follow the order of this list: 0, 1 and 2. Consultar passes the checked id
    // straight to ListaXMLEntrada, so reordering the captions would change what each one selects.
    for (const char *item : {"Não Adicionados", "Adicionados", "Ambos"}) {
        auto *r = new QRadioButton(S(item), RadioGroupSituacao);
        r->setObjectName(S("RadioSituacao%1").arg(n));
        m_situacao->addButton(r, n++);
        ls->addWidget(r);
    }
    m_situacao->button(0)->setChecked(true);

    GroupBox2 = new QGroupBox(S("Busca Razão ou CNPJ"), this);
    GroupBox2->setObjectName(S("GroupBox2"));
    EditBusca = new QLineEdit(GroupBox2);
    EditBusca->setObjectName(S("EditBusca"));
    (new QHBoxLayout(GroupBox2))->addWidget(EditBusca);

    LabelQtdReg = new QLabel(S("0 registros encontrados"), this);
    LabelQtdReg->setObjectName(S("LabelQtdReg"));
    Barra = new QProgressBar(this);
    Barra->setObjectName(S("Barra"));

    auto *filtros = new QHBoxLayout;
    filtros->addWidget(GroupBox1);
    filtros->addWidget(RadioGroupSituacao);
    filtros->addWidget(GroupBox2, 1);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnImportar, btnVisualizar, btnImprimir})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(LabelQtdReg);
    auto *g = new QVBoxLayout(this);
    g->addLayout(filtros);
    g->addWidget(m_grade.grade, 1);
    g->addWidget(Barra);
    g->addLayout(botoes);
    AplicaPadroes();

    // FormCreate
    Barra->hide();
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Xml de Entradas (Compras)"));
    {
        TImportNF imp;
        dtpIni->setDate(InicioPeriodo(imp));
    }
    dtpFim->setDate(TQVBase::UltimoDiaMes(QDate::currentDate()).date());
    // Nothing is listed yet, so there is no row to view or print. Consultar switches both actions
    // on once it finds rows.
    VisualizarItensXML->setEnabled(false);
    ImprimirXML->setEnabled(false);

    // One handler serves the four filters. It is connected after the opening dates are set, so
    // setting them does not call it.
    auto filtro = [this] { Protegido([this] { dtpIniChange(); }); };
    connect(dtpIni, &QDateEdit::dateChanged, this, filtro);
    connect(dtpFim, &QDateEdit::dateChanged, this, filtro);
    connect(m_situacao, &QButtonGroup::idClicked, this, filtro);
    connect(EditBusca, &QLineEdit::textChanged, this, filtro);
    connect(m_grade.grade, &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridDadosDblClick(); }); });
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { Consultar(0); }); });
}

// A row outside the listed range counts as not pending, which leaves it in the grid's own colours.
bool TFormProdutos_ImportarXML_Entrada::pendente(int linha) const
{
    if (m_qtd <= 0 || linha < 0 || linha >= BufDados.quantidade())
        return false;
    return !BufDados.valor(linha, BufDados.indiceColuna(S("IMPORTADO"))).asBoolean();
}

void TFormProdutos_ImportarXML_Entrada::dtpIniChange()
{
    // the filters change while the form is built: nothing is listed before its first activation
    if (isVisible())
        Consultar(0);
}

void TFormProdutos_ImportarXML_Entrada::Consultar(int id)
{
    TProduto p;
    p.ListaXMLEntrada(BufDados, m_situacao->checkedId(), dtpIni->date(), dtpFim->date(), EditBusca->text());
    // The count is stored before the grid is refreshed, because pendente rejects each row while
    // m_qtd is 0 or less.
    m_qtd = BufDados.quantidade();
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] { ajustaColunas(); });
    VisualizarItensXML->setEnabled(m_qtd > 0);
    ImprimirXML->setEnabled(m_qtd > 0);
    LabelQtdReg->setText(TQVBase::Contagem(m_qtd, S("registro encontrado"), S("registros encontrados")));
}

void TFormProdutos_ImportarXML_Entrada::ajustaColunas()
{
    // The visible shares add up to 1 of the grid's width less 40 pixels, and a narrower grid gives
    // 0 instead of a negative width. At 1040 pixels, Data gets 150 and Chave 470.
    const int w = qMax(m_grade.grade->width() - 40, 0);
    using C = TColunasGrade::Coluna;
    // A share of 0 gives a column no width and a false flag. The field stays in BufDados, where
    // VisualizarItensXMLExecute reads the supplier and issuer.
    auto col = [w](const char *campo, const char *titulo, double parte) {
        return C{S(campo), S(titulo), int(w * parte), Qt::AlignCenter, parte > 0};
    };
    m_grade.colunas->setColunas({col("ID", "", 0), col("DATA", "Data", 0.15), col("SERIE", "Série", 0.10),
                                 col("NNF", "Número", 0.15), col("CHAVE", "Chave", 0.47),
                                 col("QTD_ITENS", "QTD Itens", 0.13), col("CNPJ_EMIT", "", 0),
                                 col("RAZAO_EMIT", "", 0), col("IMPORTADO", "", 0), col("ID_FORNECEDOR", "", 0)});
    m_grade.colunas->aplica(m_grade.grade);
}

void TFormProdutos_ImportarXML_Entrada::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    ajustaColunas();
}

void TFormProdutos_ImportarXML_Entrada::ImportarXMLExecute()
{
    QStringList arquivos;
    if (!TQVBase::AbreArquivos(S("Selecione os XMLs para importação"), S("XMLs|*.xml"), arquivos)
        || arquivos.isEmpty())
        return;
    auto imp = std::make_unique<TImportNF>();
    // The destructor hides the bar on each way out of the function, including an exception thrown
    // by the reload after the loop.
    struct Encerra {
        QProgressBar *barra;
        ~Encerra() { barra->hide(); }
    } encerra{Barra};
    Barra->setMaximum(arquivos.size());
    Barra->setValue(0);
    Barra->show();
    // Only files that end with Importado set are counted, so a file can be left out without an
    // exception. Five files with two refused leave this at 3 while the bar reaches 5.
    int importados = 0;
    for (int i = 0; i < arquivos.size(); ++i) {
        imp->Arquivo = arquivos.at(i);
        imp->TipoImportacao = tiEntrada;
        // one file's failure is that file's: it is told, and the batch goes on
        try {
            imp->ImportarXML();
            importados += imp->Importado ? 1 : 0;
        } catch (const std::exception &e) {
            TrataErro(ErroLocalizado(S("Arquivo ") + QFileInfo(arquivos.at(i)).fileName() + S(":\r")
                                     + QString::fromStdString(e.what())));
        }
        // the files done so far: the last one fills the bar
        Barra->setValue(i + 1);
        // The loop holds the event loop, so pending events are run here to let the bar and the
        // window repaint between files.
        QCoreApplication::processEvents();
    }
    // The import may have brought in an older pending entry, so the start date is worked out
    // again. With signals on, a changed date would list once through dtpIniChange and again in the
    // call below.
    dtpIni->blockSignals(true);
    dtpIni->setDate(InicioPeriodo(*imp));
    dtpIni->blockSignals(false);
    Consultar(0);
    // a file refused was told on its own: the end says what came in, and nothing
    // when nothing did
    if (importados == arquivos.size())
        TQVBase::Aviso(S("Finalizado!"));
    else if (importados > 0)
        TQVBase::Aviso(S("Finalizado: %1 de %2 arquivos importados.").arg(importados).arg(arquivos.size()));
}

void TFormProdutos_ImportarXML_Entrada::VisualizarItensXMLExecute()
{
    if (m_qtd <= 0 || BufDados.eof())
        return;
    // The id is kept from before the dialog so that the reload afterwards can return to the same
    // entry, whose booked state may have changed.
    const int id = BufDados.campo(S("ID")).asInteger();
    // The setters must run before exec, since the items screen uses the entry and the issuer's
    // CNPJ as soon as it is activated.
    auto tela = std::make_unique<TFormProdutos_ImportarXML_Entrada_Itens>(this);
    tela->setDono(this);
    tela->setID_XML_Entrada(id);
    tela->setImportado(BufDados.campo(S("IMPORTADO")).asBoolean());
    tela->setID_Fornecedor(BufDados.campo(S("ID_FORNECEDOR")).asInteger());
    tela->setCNPJ_Emissor(BufDados.campo(S("CNPJ_EMIT")).asString().trimmed());
    tela->exec();
    tela.reset();
    Consultar(id);
}

void TFormProdutos_ImportarXML_Entrada::ImprimirXMLExecute()
{
    if (m_qtd <= 0 || BufDados.eof())
        return;
    TImportNF().ImprimirDANFEEntrada(BufDados.campo(S("ID")).asInteger());
}

void TFormProdutos_ImportarXML_Entrada::DBGridDadosDblClick()
{
    // A double click follows the button's state, so it does nothing while the list is empty.
    if (btnVisualizar->isEnabled())
        btnVisualizar->click();
}
