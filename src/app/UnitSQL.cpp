/*
 * Runs SQL typed into an editor and shows a query's rows in a grid. EhConsulta decides both the
 * caption of btnExecutar and the path btnExecutarClick takes: a query is opened and copied into
 * BufDados, anything else is executed after a confirmation. Both paths use DataModulo's shared
 * query inside a transaction guard, so the query must be closed and its parameter check restored
 * afterwards. The table buttons only append text to the editor, whose change signal then updates
 * the caption.
 */
#include "app/UnitSQL.h"

#include "app/CombosBanco.h"
#include "app/QVBase.h"
#include "database/QVDB.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // In a dialog an auto-default button can be pressed by Enter; with this off, Enter does not
    // start a statement by accident.
    b->setAutoDefault(false);
    return b;
}

// Runs the console's statement as typed: a ':' in it is the engine's business,
// never a parameter of ours. The shared query gets its usual setting back.
struct SemParametros {
    TFbQuery &q;
    explicit SemParametros(TFbQuery &query) : q(query) { q.setParamCheck(false); }
    // Runs during an exception too, so a failing statement does not leave the check off. It sets
    // true outright instead of restoring a saved value.
    ~SemParametros() { q.setParamCheck(true); }
};

} // namespace

// The grid's rows live in a member, gone before the base class hides the grid.
TFormSQL::~TFormSQL()
{
    // View first, source model second: BufDados goes with the members, while the grid and the
    // model are children that the QObject base deletes later.
    DBGridDados->setModel(nullptr);
    DataSourceDados->setDados(nullptr);
}

TFormSQL::TFormSQL(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormSQL"));
    MemoSQL = new QPlainTextEdit(this);
    MemoSQL->setObjectName(QStringLiteral("MemoSQL"));
    GroupBox1 = new QGroupBox(QStringLiteral("Tabelas"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ComboBoxTabelas = new QComboBox(GroupBox1);
    ComboBoxTabelas->setObjectName(QStringLiteral("ComboBoxTabelas"));
    ComboBoxTabelas->setEditable(false);
    auto *l = new QVBoxLayout(GroupBox1);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(ComboBoxTabelas);
    btnAutoIncremento = botao(this, "btnAutoIncremento", QStringLiteral("Auto Incremento"));
    btnSelect = botao(this, "btnSelect", QStringLiteral("SELECT"));
    btnMaxID = botao(this, "btnMaxID", QStringLiteral("Max ID"));
    btnLimpar = botao(this, "btnLimpar", QStringLiteral("Limpar"));
    btnExecutar = botao(this, "btnExecutar", QStringLiteral("Executar"));
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DataSourceDados = new TMemDatasetModelo(&BufDados, this);
    DataSourceDados->setObjectName(QStringLiteral("DataSourceDados"));
    DBGridDados->setModel(DataSourceDados);
    setTabOrder(MemoSQL, ComboBoxTabelas);
    MemoSQL->setFocus();

    // textChanged also fires when the buttons append or clear text, so the caption follows those
    // changes as well.
    connect(MemoSQL, &QPlainTextEdit::textChanged, this, &TFormSQL::MemoSQLChange);
    connect(btnExecutar, &QPushButton::clicked, this, [this] { Protegido([this] { btnExecutarClick(); }); });
    connect(btnAutoIncremento, &QPushButton::clicked, this, [this] { Protegido([this] { btnAutoIncrementoClick(); }); });
    connect(btnMaxID, &QPushButton::clicked, this, [this] { Protegido([this] { btnMaxIDClick(); }); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { Protegido([this] { btnSelectClick(); }); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });

    AplicaPadroes();

    // FormCreate
    setWindowTitle(QStringLiteral("SQL"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(800, 550);
    posiciona();
    // Without a DataModulo the list stays empty; currentText() is then empty and the three table
    // buttons return at once.
    Protegido([this] {
        if (DataModulo)
            CombosBanco::ListaTabelas(*DataModulo, ComboBoxTabelas);
    });
}

void TFormSQL::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    posiciona();
}

// The editor and the grid stretch; the buttons keep to the right edge.
void TFormSQL::posiciona()
{
    // At 800 by 550 the editor is 408 wide, the table box starts at 416 and the grid gets a height
    // of 440. From a width of 492 down the editor stays at 100, and the grid's height never goes
    // below 0.
    const int w = width();
    const int h = height();
    MemoSQL->setGeometry(0, 0, qMax(100, w - 392), 110);
    GroupBox1->setGeometry(w - 384, 0, 244, 43);
    btnAutoIncremento->setGeometry(w - 133, 18, 120, 25);
    btnSelect->setGeometry(w - 384, 48, 88, 25);
    btnMaxID->setGeometry(w - 288, 48, 88, 25);
    btnLimpar->setGeometry(w - 384, 80, 88, 25);
    btnExecutar->setGeometry(w - 112, 80, 99, 25);
    DBGridDados->setGeometry(0, 110, w, qMax(0, h - 110));
}

bool TFormSQL::EhConsulta(const QString &texto)
{
    // Blanks and control characters count alike at both ends.
    int ini = 0;
    // The half-open range [ini, fim) shrinks from both ends. For two blanks, "select 1" and a line
    // break, the size is 11, ini ends at 2 and fim at 10, so "SELECT 1" is tested and the result
    // is true. For blank text the two meet, the piece is empty and the result is false.
    int fim = int(texto.size());
    while (ini < fim && texto.at(ini).unicode() <= 32)
        ++ini;
    while (fim > ini && texto.at(fim - 1).unicode() <= 32)
        --fim;
    return TDataModulo::MaiusculasAscii(texto.mid(ini, fim - ini)).startsWith(QLatin1String("SELECT"));
}

void TFormSQL::MemoSQLChange()
{
    // The whole text is judged, not the line at the cursor: a SELECT appended below other text
    // does not change the caption by itself.
    btnExecutar->setText(EhConsulta(MemoSQL->toPlainText()) ? QStringLiteral("Open") : QStringLiteral("Executar"));
}

void TFormSQL::acrescenta(const QString &linha)
{
    MemoSQL->appendPlainText(linha);
}

void TFormSQL::btnExecutarClick()
{
    const QString texto = MemoSQL->toPlainText();
    const bool consulta = EhConsulta(texto);
    // A query runs without asking. Declining returns before the shared query or the transaction is
    // touched.
    if (!consulta && !TQVBase::Confirma(QStringLiteral("Deseja executar e commitar o código atual?")))
        return;
    TDataModulo *dm = DataModulo;
    TFbQuery &q = dm->Query();
    try {
        // The statement and its commit; a failure leaves nothing of it.
        TGuardaTransacao guarda(dm->Transacao());
        // The query object is shared, so earlier work may have left it open; it is closed before
        // its SQL is replaced.
        if (q.ativa())
            q.fecha();
        q.limpaSQL();
        // Must stand before the text is added, so that no line goes in with the parameter check
        // on. Being declared after guarda, it is destroyed first, and the check is back on before
        // the guard ends.
        const SemParametros semParametros(q);
        for (const QString &linha : texto.split(QLatin1Char('\n')))
            q.adicionaSQL(linha.trimmed());
        if (consulta) {
            q.abre();
            // The rows are copied while the query is open; the grid then works from BufDados, and
            // the query can be closed before the commit.
            BufDados.copiaDe(q);
            q.fecha();
        } else {
            q.executa();
        }
        guarda.commit();
    } catch (const std::exception &e) {
        // Unwinding has already destroyed the guard when this handler runs, so its transaction is
        // over before the error travels on as an EQVBase.
        throw EQVBase((QStringLiteral("Erro!\r") + QString::fromUtf8(e.what())).toStdString());
    }
    if (consulta) {
        // Reached only after the commit; a failed query throws above and leaves the grid
        // unrefreshed.
        DataSourceDados->atualiza();
        BufDados.primeiro();
        if (BufDados.quantidade() > 0)
            DBGridDados->setCurrentIndex(DataSourceDados->index(0, 0));
    } else {
        TQVBase::Aviso(QStringLiteral("Executado com sucesso!"));
    }
}

void TFormSQL::btnAutoIncrementoClick()
{
    const QString tabela = ComboBoxTabelas->currentText().trimmed();
    if (tabela.isEmpty())
        return;
    TDataModulo *dm = DataModulo;
    QString sequencia;
    try {
        TGuardaTransacao guarda(dm->Transacao());
        // In Firebird RDB$GENERATOR_NAME names the sequence behind an identity column. No row, or
        // a name that is blank once trimmed, leads to the notice below.
        TFbQuery &q = dm->Consulta(QStringLiteral("SELECT RDB$GENERATOR_NAME G FROM RDB$RELATION_FIELDS WHERE "
                                                  "RDB$SYSTEM_FLAG = 0 AND RDB$RELATION_NAME = :TABELA AND "
                                                  "RDB$FIELD_NAME = 'ID'"),
                                   {{QStringLiteral("TABELA"), tabela}});
        sequencia = q.eof() ? QString() : q.campo(QStringLiteral("G")).asString().trimmed();
        q.fecha();
        guarda.commit();
    } catch (const std::exception &e) {
        throw EQVBase((QStringLiteral("Erro ao pegar o nome do generator!\r") + QString::fromUtf8(e.what()))
                          .toStdString());
    }
    if (sequencia.isEmpty()) {
        TQVBase::Aviso(QStringLiteral("A tabela %1 não tem uma coluna ID de auto incremento!").arg(tabela));
        return;
    }
    // An identifier cannot be passed as a parameter, so the name is joined into the SQL text and
    // has to go through ValidaNome first.
    TDataModulo::ValidaNome(sequencia);
    // GEN_ID with a step of 0 reads the sequence without advancing it, and RDB$DATABASE holds a
    // single row, so exactly one value comes back.
    dm->AbreSQL(QStringLiteral("SELECT GEN_ID(") + sequencia + QStringLiteral(",0) G FROM RDB$DATABASE"));
    const QString atual = dm->Query().campo(QStringLiteral("G")).asString();
    acrescenta(QStringLiteral("--Obs: Código com número atual do incremento"));
    // For a table CLIENTES whose sequence stands at 41 this writes "ALTER TABLE CLIENTES ALTER
    // COLUMN ID RESTART WITH 41"; the user edits the number and runs it.
    acrescenta(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ALTER COLUMN ID RESTART WITH ") + atual);
}

void TFormSQL::btnMaxIDClick()
{
    const QString tabela = ComboBoxTabelas->currentText().trimmed();
    if (tabela.isEmpty())
        return;
    acrescenta(QStringLiteral("SELECT MAX(ID) M FROM ") + tabela);
}

void TFormSQL::btnSelectClick()
{
    const QString tabela = ComboBoxTabelas->currentText().trimmed();
    if (tabela.isEmpty())
        return;
    QStringList campos;
    // With fields ID and NOME the text becomes "SELECT ID, NOME FROM" and the table. With no
    // fields nothing is written, since a SELECT without a list would not be valid.
    DataModulo->ListaCampos(tabela, campos);
    if (campos.isEmpty())
        return;
    acrescenta(QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabela);
}

void TFormSQL::btnLimparClick()
{
    MemoSQL->clear();
    MemoSQL->setFocus();
}
