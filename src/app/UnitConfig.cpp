/*
 * Lists the stored settings in a searchable grid and edits the current one. BufConfig holds the
 * rows, and its position, the grid's current row and the visible editor have to agree: a row
 * change moves the buffer, then DataSourceConfigDataChange picks the editor that fits the value.
 * Editing is a mode in which the grid and the search are disabled, so the record cannot change
 * under the editor. Saving and cancelling share one routine, which ends that mode and reloads the
 * list. Stored secrets are masked in the buffer before the grid is refreshed.
 */
#include "app/UnitConfig.h"

#include "app/CatalogoConfig.h"
#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/libConfig.h"
#include "database/QVDB.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Used to read dates and to write them back, so a saved date has its slashes at positions 2 and 5,
// where TipoDoValor looks for them.
const QString FormatoData = QStringLiteral("dd/MM/yyyy");
// What the text editor takes for a Config.ini key.
constexpr int TamanhoTexto = 128;

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, int x, int y)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(x, y, 90, 28);
    // In a dialog, Enter typed in an edit would otherwise press an auto-default button.
    b->setAutoDefault(false);
    return b;
}

// A day/month/year text as a date; invalid when it does not read as one.
QDate leData(const QString &texto)
{
    const QString t = texto.trimmed();
    QDate d = QDate::fromString(t, FormatoData);
    if (!d.isValid()) {
        d = QDate::fromString(t, QStringLiteral("dd/MM/yy"));
        // Qt reads a two-digit year as 19xx, so years before 1950 move up a century: 15/03/24 is
        // read as 1924 and becomes 2024, while 15/03/85 stays in 1985.
        if (d.isValid() && d.year() < 1950)
            d = d.addYears(100);
    }
    return d;
}

} // namespace

// The grid's rows live in a member, gone before the base class hides the grid.
TFormConfig::~TFormConfig()
{
    // The view lets go of its model first, so dropping the rows on the next line cannot reach it.
    DBGridConfig->setModel(nullptr);
    DataSourceConfig->setDados(nullptr);
}

TFormConfig::TFormConfig(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormConfig"));
    setFixedSize(700, 566);

    GroupBox1 = new QGroupBox(QStringLiteral("Busca"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 4, 330, 52);
    EditBusca = new QLineEdit(GroupBox1);
    EditBusca->setObjectName(QStringLiteral("EditBusca"));
    auto *l = new QVBoxLayout(GroupBox1);
    l->setContentsMargins(6, 2, 6, 6);
    l->addWidget(EditBusca);
    LabelQTDReg = new QLabel(QStringLiteral("0 configurações encontradas"), this);
    LabelQTDReg->setObjectName(QStringLiteral("LabelQTDReg"));
    LabelQTDReg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelQTDReg->setGeometry(350, 30, 342, 20);

    DBGridConfig = new QTableView(this);
    DBGridConfig->setObjectName(QStringLiteral("DBGridConfig"));
    DBGridConfig->setGeometry(8, 60, 684, 450);
    // The model is given the buffer's address, so a change of the rows or of the filter is
    // followed by atualiza() to bring the grid up to date.
    DataSourceConfig = new TMemDatasetModelo(&BufConfig, this);
    DataSourceConfig->setObjectName(QStringLiteral("DataSourceConfig"));
    m_colunas = new TColunasGrade(this);
    m_colunas->setSourceModel(DataSourceConfig);
    DBGridConfig->setModel(m_colunas);

    EditValor = new QLineEdit(this);
    EditValor->setObjectName(QStringLiteral("EditValor"));
    // A starting limit only: it is set again for each record shown.
    EditValor->setMaxLength(TamanhoTexto);
    EditValor->setGeometry(8, 522, 400, 26);
    dtpValor = new QDateEdit(this);
    dtpValor->setObjectName(QStringLiteral("dtpValor"));
    dtpValor->setDisplayFormat(FormatoData);
    dtpValor->setCalendarPopup(true);
    dtpValor->setDate(QDate::currentDate());
    CheckBoxValor = new QCheckBox(QStringLiteral("Desmarcado"), this);
    CheckBoxValor->setObjectName(QStringLiteral("CheckBoxValor"));

    btnEditar = botao(this, "btnEditar", QStringLiteral("Editar"), 414, 520);
    btnSalvar = botao(this, "btnSalvar", QStringLiteral("Salvar"), 508, 520);
    btnCancelar = botao(this, "btnCancelar", QStringLiteral("Cancelar"), 602, 520);

    connect(btnEditar, &QPushButton::clicked, this, [this] { Protegido([this] { btnEditarClick(); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(btnSalvar); }); });
    // Cancel runs the save routine too; the sender passed to it is what keeps the value from being
    // written.
    connect(btnCancelar, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnSalvarClick(btnCancelar); }); });
    connect(CheckBoxValor, &QCheckBox::toggled, this, &TFormConfig::CheckBoxValorChange);
    connect(EditBusca, &QLineEdit::textChanged, this, [this] { Protegido([this] { EditBuscaChange(); }); });
    connect(DBGridConfig, &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridConfigDblClick(); }); });

    AplicaPadroes();

    // FormCreate
    setWindowTitle(QStringLiteral("Configurações"));
    setMaiusculas(EditValor, false);
    // The date and check box editors take the place of the text edit, since only one of the three
    // is shown at a time.
    dtpValor->setGeometry(8, 522, 150, 26);
    CheckBoxValor->setGeometry(8, 526, 200, 20);
    // With a grid 684 wide, 644 pixels are shared out: 193, 386 and 64 after rounding down.
    const int w = DBGridConfig->width() - 40;
    m_colunas->setColunas({{QStringLiteral("CAMPO"), QStringLiteral("Campo"), int(w * 0.3)},
                           {QStringLiteral("VALOR"), QStringLiteral("Valor"), int(w * 0.6)},
                           {QStringLiteral("LOCAL"), QStringLiteral("Sessão"), int(w * 0.1), Qt::AlignCenter}});
    // Acts as a cancel: it turns the edit mode off and loads the first list. The buffer has no
    // rows yet, so there is no key to return to.
    Protegido([this] { btnSalvarClick(btnCancelar); });
}

QString TFormConfig::TipoDoValor(const QString &valor)
{
    // Only the shape is tested: 31/12/2024 passes, but so does 99/99/99, which leData later
    // refuses. The length test keeps position 5 inside the text.
    if (valor.size() >= 6 && valor.at(2) == QLatin1Char('/') && valor.at(5) == QLatin1Char('/'))
        return QStringLiteral("DATE");
    const QString maiusculo = valor.toUpper();
    if (maiusculo == QLatin1String("TRUE") || maiusculo == QLatin1String("FALSE"))
        return QStringLiteral("BOOLEAN");
    // The settings store numbers with a decimal comma and no thousands separator.
    static const QLocale brasil = [] {
        QLocale l(QLocale::Portuguese, QLocale::Brazil);
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    bool numero = false;
    // So 12 is INTEGER and 12,50 is CURRENCY, while 1.234,50 is refused for its thousands
    // separator and ends as STRING, as does an empty text.
    brasil.toDouble(valor.trimmed(), &numero);
    if (numero)
        return valor.contains(QLatin1Char(',')) ? QStringLiteral("CURRENCY") : QStringLiteral("INTEGER");
    return QStringLiteral("STRING");
}

bool TFormConfig::EhSegredo(const QString &local, const QString &campo)
{
    return CatalogoConfig::EhSegredo(local, campo);
}

QString TFormConfig::campoAtual() const
{
    // The column test covers a buffer that has not been loaded yet.
    if (BufConfig.eof() || BufConfig.indiceColuna(QStringLiteral("CAMPO")) < 0)
        return QString();
    return BufConfig.campo(QStringLiteral("CAMPO")).asString();
}

void TFormConfig::posicionaGrade()
{
    const int linha = BufConfig.posicao();
    // Moving the grid to the buffer's row must not come back as a row change and refresh the
    // editors a second time.
    const QSignalBlocker bloqueio(DBGridConfig->selectionModel());
    // A position past the last row means no current record, so the grid gets no current cell.
    if (linha < BufConfig.quantidade())
        DBGridConfig->setCurrentIndex(m_colunas->index(linha, 0));
    else
        DBGridConfig->setCurrentIndex(QModelIndex());
}

void TFormConfig::CarregaConfigs(const QString &campo)
{
    // Row changes must not reach the editors while the rows are being replaced. Dropping the
    // connection here also keeps each reload from adding another one.
    disconnect(DBGridConfig->selectionModel(), nullptr, this, nullptr);
    // The search filter is lifted so that the masking below goes through all the rows.
    BufConfig.setFiltro({});
    const int total = Config->ListaConfigs(BufConfig, campo);
    // Secrets never reach the grid, not even enciphered.
    const int pos = BufConfig.posicao();
    for (BufConfig.primeiro(); !BufConfig.eof(); BufConfig.proximo()) {
        // An empty secret stays empty, so the list still shows that nothing is stored.
        if (EhSegredo(BufConfig.campo(QStringLiteral("LOCAL")).asString(), campoAtual())
            && !BufConfig.campo(QStringLiteral("VALOR")).asString().isEmpty())
            BufConfig.setCampo(QStringLiteral("VALOR"), MascaraSegredo());
    }
    // The masking loop leaves the buffer at its end; this returns to the record that ListaConfigs
    // had chosen.
    BufConfig.setPosicao(pos);
    DataSourceConfig->atualiza();
    m_colunas->aplica(DBGridConfig);
    // Set again after the models are refreshed, so posicionaGrade starts from the right record
    // whatever they did to the position.
    BufConfig.setPosicao(pos);
    posicionaGrade();
    connect(DBGridConfig->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (!atual.isValid())
                    return;
                // The grid row is used as the buffer position, so the column model has to keep the
                // rows in the buffer's order.
                BufConfig.setPosicao(atual.row());
                Protegido([this] { DataSourceConfigDataChange(); });
            });
    LabelQTDReg->setText(TQVBase::Contagem(total, QStringLiteral("configuração encontrada"), QStringLiteral("configurações encontradas")));
    // The grid was positioned with its signals blocked, so the editors are refreshed by hand.
    DataSourceConfigDataChange();
}

// Hides the three editors, then shows the one that suits the current record. gravaValor depends on
// this, because it writes from whichever editor is not hidden.
void TFormConfig::DataSourceConfigDataChange()
{
    EditValor->setVisible(false);
    dtpValor->setVisible(false);
    CheckBoxValor->setVisible(false);
    EditValor->setEchoMode(QLineEdit::Normal);
    EditValor->setPlaceholderText(QString());
    m_segredo = false;
    // With no record, an empty edit replaces whatever the previous one showed.
    if (BufConfig.eof()) {
        EditValor->clear();
        EditValor->setVisible(true);
        return;
    }
    const QString valor = BufConfig.campo(QStringLiteral("VALOR")).asString();
    const QString local = BufConfig.campo(QStringLiteral("LOCAL")).asString();
    m_segredo = EhSegredo(local, campoAtual());
    // A CONFIG value takes no more than its column holds (a secret: once enciphered).
    const int maximo = Config->TamanhoMaximo(local, campoAtual());
    // A limit of zero or less means none is known, and the general 128 characters apply.
    EditValor->setMaxLength(maximo > 0 ? maximo : TamanhoTexto);
    if (m_segredo) {
        // A new secret is typed blind; nothing stored is put back into the edit.
        EditValor->clear();
        EditValor->setEchoMode(QLineEdit::Password);
        EditValor->setPlaceholderText(QStringLiteral("digite para substituir"));
        EditValor->setVisible(true);
        return;
    }
    // A declared key is edited by its declared type; any other by its text.
    const CatalogoConfig::Definicao *d =
        CatalogoConfig::Procura(local, campoAtual());
    // The text suggests a type and the catalogue can overrule it. A declared Logico key holding 1
    // gets the check box, not the number edit; a declared key that is neither Logico nor Moeda is
    // edited as plain text, so 12,5 is not reformatted, unless it is shaped like a date. Moeda and
    // undeclared keys keep the suggested type.
    QString tipo = TipoDoValor(valor);
    if (d && d->tipo == CatalogoConfig::Tipo::Logico)
        tipo = QStringLiteral("BOOLEAN");
    else if (d && d->tipo != CatalogoConfig::Tipo::Moeda && tipo != QLatin1String("DATE"))
        tipo = QStringLiteral("STRING");
    if (tipo == QLatin1String("DATE")) {
        const QDate d = leData(valor);
        if (d.isValid()) {
            dtpValor->setDate(d);
            dtpValor->setVisible(true);
            return;
        }
        // Shaped like a date but not one: shown as the text it is, to be mended.
    } else if (tipo == QLatin1String("BOOLEAN")) {
        // Config.ini keeps switches as 1 or 0, CONFIG as TRUE or FALSE.
        CheckBoxValor->setChecked(valor.trimmed().toUpper() == QLatin1String("TRUE") || valor.trimmed() == QLatin1String("1"));
        // Called directly because toggled is not emitted when the new state equals the old one.
        CheckBoxValorChange();
        CheckBoxValor->setVisible(true);
        return;
    } else if (tipo == QLatin1String("CURRENCY")) {
        EditValor->setText(TQVBase::FormataValorTexto(valor, 2, false));
        EditValor->setVisible(true);
        return;
    }
    // Reached by whole numbers, by plain text and by a date-shaped text that leData could not
    // read.
    EditValor->setText(valor);
    EditValor->setVisible(true);
}

void TFormConfig::CheckBoxValorChange()
{
    CheckBoxValor->setText(CheckBoxValor->isChecked() ? QStringLiteral("Marcado") : QStringLiteral("Desmarcado"));
}

void TFormConfig::setEdicao(bool edicao)
{
    m_edicao = edicao;
    DBGridConfig->setEnabled(!edicao);
    EditBusca->setEnabled(!edicao);
    btnEditar->setEnabled(!edicao);
    EditValor->setEnabled(edicao);
    dtpValor->setEnabled(edicao);
    CheckBoxValor->setEnabled(edicao);
    btnSalvar->setEnabled(edicao);
    btnCancelar->setEnabled(edicao);
}

void TFormConfig::btnEditarClick()
{
    setEdicao(true);
    // Focus goes to the editor in use. isHidden() tells the widget's own state, so it works even
    // while the window is not on the screen.
    for (QWidget *w : {static_cast<QWidget *>(EditValor), static_cast<QWidget *>(dtpValor),
                       static_cast<QWidget *>(CheckBoxValor)})
        if (!w->isHidden()) {
            w->setFocus();
            break;
        }
}

void TFormConfig::DBGridConfigDblClick()
{
    // The button's state covers both refusals: it is off during editing and after a search that
    // found nothing.
    if (btnEditar->isEnabled())
        btnEditarClick();
}

void TFormConfig::gravaValor(const QString &local, const QString &campo)
{
    // Records of other places are left unchanged, without a message.
    const bool banco = local == QLatin1String("DB");
    if (!banco && local != QLatin1String("CONFIGS") && local != QLatin1String("FISCAL"))
        return;
    // Every write goes through the settings object's save routine, which knows
    // each declared key's store and enciphers the secrets.
    if (!EditValor->isHidden()) {
        const QString texto = EditValor->text().trimmed();
        // An empty secret field keeps the stored secret.
        if (!m_segredo || !texto.isEmpty())
            Config->GravaValor(local, campo, texto);
    }
    if (!CheckBoxValor->isHidden()) {
        // Written in the form that the check box is read back from: TRUE or FALSE for DB, 1 or 0
        // for the other two.
        const bool v = CheckBoxValor->isChecked();
        Config->GravaValor(local, campo, banco ? (v ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                                               : (v ? QStringLiteral("1") : QStringLiteral("0")));
    }
    if (!dtpValor->isHidden())
        Config->GravaValor(local, campo, dtpValor->date().toString(FormatoData));
}

// Ends the edit mode for both buttons and writes only when the sender is btnSalvar and there is a
// current key.
void TFormConfig::btnSalvarClick(QObject *sender)
{
    // Taken first, because clearing the search and reloading can both move the buffer; the reload
    // uses it to return to the same key.
    const QString campo = campoAtual();
    if (sender == btnSalvar && !campo.isEmpty())
        gravaValor(BufConfig.campo(QStringLiteral("LOCAL")).asString(), campo);
    setEdicao(false);
    // Clearing a search that had text runs EditBuscaChange at once, before the reload below.
    EditBusca->clear();
    CarregaConfigs(campo);
}

void TFormConfig::EditBuscaChange()
{
    const QString texto = EditBusca->text().trimmed();
    if (texto.isEmpty())
        BufConfig.setFiltro({});
    else
        BufConfig.setFiltro([texto](const TMemDataset::Registro &r) {
            // The text may stand anywhere in the name and case is ignored, so "data" finds
            // "LocalData". It is captured by value because the filter outlives this call.
            return r.campo(QStringLiteral("CAMPO")).asString().contains(texto, Qt::CaseInsensitive);
        });
    const int total = TDataModulo::ContaRegistros(BufConfig);
    DataSourceConfig->atualiza();
    posicionaGrade();
    // A search without results leaves nothing to edit.
    btnEditar->setEnabled(total > 0);
    LabelQTDReg->setText(TQVBase::Contagem(total, QStringLiteral("configuração encontrada"), QStringLiteral("configurações encontradas")));
    // Needed here too, since posicionaGrade sends no row change.
    DataSourceConfigDataChange();
}
