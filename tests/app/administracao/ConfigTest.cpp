/*
 * Drives the settings form through its widgets and checks what ends up in the database table and
 * in Config.ini. The fixture stores seven rows before it builds the form, so the form lists them
 * from the start. A test then picks a row by typing its key in the search box, presses edit,
 * changes the value and saves or cancels. Results are read back from the screen and from storage,
 * so both sides have to agree. Two tests need no form: one checks how a type is guessed from a
 * text, the other how long a secret may be before it is enciphered.
 */
#include "app/UnitConfig.h"

#include "Administracao.h"
#include "app/CatalogoConfig.h"
#include "app/QVConfig.h"
#include "database/QVDB.h"
#include "platform/core/IniFile.h"
#include "platform/crypt/QVCrypt.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

// The guess rests on the shape of the text alone: 31/02/2024 counts as DATE though February has no
// such day, while 1/2/2024, with single digits, is STRING. A decimal comma gives CURRENCY, but a
// decimal dot (12.5) or a thousands dot (1.234,56) falls back to STRING, as does an empty text.
TEST(TipoDoValor, GuessesTheTypeFromTheText)
{
    const struct {
        const char *valor;
        const char *tipo;
    } casos[] = {
        {"87,5", "CURRENCY"},     {"-3,25", "CURRENCY"},  {"15", "INTEGER"},
        {"0", "INTEGER"},         {"12.5", "STRING"},     {"1.234,56", "STRING"},
        {"01/02/2024", "DATE"},   {"31/02/2024", "DATE"}, {"TRUE", "BOOLEAN"},
        {"false", "BOOLEAN"},     {"", "STRING"},         {"SIM", "STRING"},
        {".\\data", "STRING"},    {"1/2/2024", "STRING"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TFormConfig::TipoDoValor(QString::fromLatin1(c.valor)), QString::fromLatin1(c.tipo)) << c.valor;
}

// Keeps the form together with direct pointers to its value editors and count label. The widgets
// belong to the form, so the pointers are valid just as long as it exists.
class TelaConfigTest : public AdministracaoTest
{
protected:
    void SetUp() override
    {
        AdministracaoTest::SetUp();
        // A fatal assertion in the base SetUp ends that function alone, so the failure has to be
        // looked up here before config is used.
        if (HasFatalFailure())
            return;
        // One row for each guessed type, plus an empty value and an impossible date. The search
        // test counts the rows with the prefix TESTE_, so adding one here changes the 7 expected
        // there.
        const char *linhas[][2] = {{"TESTE_MOEDA", "87,5"},      {"TESTE_INT", "15"},      {"TESTE_TEXTO", "12.5"},
                                   {"TESTE_DATA", "01/02/2024"}, {"TESTE_BOOL", "TRUE"},   {"TESTE_VAZIO", ""},
                                   {"TESTE_DIA_RUIM", "31/02/2024"}};
        for (const auto &l : linhas)
            config->GravaConfig(QString::fromLatin1(l[0]), QString::fromLatin1(l[1]));
        // Built after the rows are written, so that they are in the list it loads.
        form = std::make_unique<TFormConfig>();
        // The form has to be on screen: visivel() asks isVisible(), which is false for the
        // children of a hidden window.
        ASSERT_TRUE(Telas::ativa(form.get()));
        edit = ache<QLineEdit>(form.get(), "EditValor");
        data = ache<QDateEdit>(form.get(), "dtpValor");
        caixa = ache<QCheckBox>(form.get(), "CheckBoxValor");
        rotulo = ache<QLabel>(form.get(), "LabelQTDReg");
    }
    void TearDown() override
    {
        // The form goes before the base fixture takes down what it set up, since the form works on
        // that data.
        form.reset();
        AdministracaoTest::TearDown();
    }

    // Picks the row of a key through the search box.
    void escolhe(const char *campo)
    {
        // The key typed in full must leave a single row, which the count label confirms, and that
        // row must become the current one. A failed assertion here ends this helper alone; the
        // calling test goes on.
        digita(form.get(), "EditBusca", QString::fromLatin1(campo));
        ASSERT_EQ(rotulo->text(), QStringLiteral("1 configuração encontrada")) << campo;
        ASSERT_EQ(linhaAtual(), QString::fromLatin1(campo));
    }

    // Takes the key from column 0 of the current row, whichever column the cursor is in. With no
    // current row the row number is -1 and the result is an empty string.
    QString linhaAtual()
    {
        auto *grade = ache<QTableView>(form.get(), "DBGridConfig");
        const QModelIndex i = grade->currentIndex();
        return grade->model()->index(i.row(), 0).data().toString();
    }

    // Joins the names of the visible value editors with commas. Comparing the result with one name
    // therefore proves two things: that editor is shown and the other two are hidden.
    QString visivel() const
    {
        QStringList v;
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(data), static_cast<QWidget *>(caixa)})
            if (w->isVisible())
                v << w->objectName();
        return v.join(QLatin1Char(','));
    }

    std::unique_ptr<TFormConfig> form;
    QLineEdit *edit = nullptr;
    QDateEdit *data = nullptr;
    QCheckBox *caixa = nullptr;
    QLabel *rotulo = nullptr;
};

// Currency is shown with two decimals (87,5 becomes 87,50), while integers and other texts appear
// as stored. A null texto marks the rows whose value is not in the line edit; those are checked
// after the loop.
TEST_F(TelaConfigTest, EachRowShowsTheEditorOfItsType)
{
    const struct {
        const char *campo;
        const char *editor;
        const char *texto;
    } casos[] = {
        {"TESTE_MOEDA", "EditValor", "87,50"},
        {"TESTE_INT", "EditValor", "15"},
        {"TESTE_TEXTO", "EditValor", "12.5"},
        {"TESTE_VAZIO", "EditValor", ""},
        {"TESTE_DATA", "dtpValor", nullptr},
        {"TESTE_BOOL", "CheckBoxValor", nullptr},
        // Shaped like a date but none: the text stays editable as it is.
        {"TESTE_DIA_RUIM", "EditValor", "31/02/2024"},
    };
    for (const auto &c : casos) {
        escolhe(c.campo);
        EXPECT_EQ(visivel(), QString::fromLatin1(c.editor)) << c.campo;
        if (c.texto) {
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.texto)) << c.campo;
        }
    }
    escolhe("TESTE_DATA");
    // The stored 01/02/2024 is read day first, as 1 February.
    EXPECT_EQ(data->date(), QDate(2024, 2, 1));
    escolhe("TESTE_BOOL");
    EXPECT_TRUE(caixa->isChecked());
    EXPECT_EQ(caixa->text(), QStringLiteral("Marcado"));
}

// Takes a switch, a date and a text through edit, change and save. The cleared box is stored as
// the word FALSE and the date with the day first, the same shapes from which the type is guessed
// at the next load.
TEST_F(TelaConfigTest, BooleanAndDateAreWrittenBackToTheTable)
{
    escolhe("TESTE_BOOL");
    clica(form.get(), "btnEditar");
    clica(form.get(), "CheckBoxValor");
    EXPECT_EQ(caixa->text(), QStringLiteral("Desmarcado"));
    clica(form.get(), "btnSalvar");
    EXPECT_EQ(valorConfig(QStringLiteral("TESTE_BOOL")), QStringLiteral("FALSE"));
    // Back in browse state, on the row just saved, with every row listed.
    EXPECT_FALSE(form->EmEdicao());
    EXPECT_EQ(linhaAtual(), QStringLiteral("TESTE_BOOL"));
    EXPECT_TRUE(ache<QLineEdit>(form.get(), "EditBusca")->text().isEmpty());
    // The label begins with the count, so its first word is read as a number. More than 7 means
    // that rows beyond those of the fixture are listed again, hence that the filter is gone.
    EXPECT_GT(rotulo->text().section(QLatin1Char(' '), 0, 0).toInt(), 7);

    escolhe("TESTE_DATA");
    clica(form.get(), "btnEditar");
    data->setDate(QDate(2025, 3, 15));
    clica(form.get(), "btnSalvar");
    EXPECT_EQ(valorConfig(QStringLiteral("TESTE_DATA")), QStringLiteral("15/03/2025"));

    escolhe("TESTE_MOEDA");
    clica(form.get(), "btnEditar");
    // The type guessed from the old value does not restrict the new one: a currency row takes
    // plain text. Outer spaces are cut, the inner one stays.
    digita(form.get(), "EditValor", QStringLiteral("  Valor Misto  "));
    clica(form.get(), "btnSalvar");
    EXPECT_EQ(valorConfig(QStringLiteral("TESTE_MOEDA")), QStringLiteral("Valor Misto"));
}

// Compares a dump taken before the edit with one taken after the cancel, so a write to another key
// would show too. During the edit the grid is disabled, which keeps the current row fixed;
// afterwards the editor shows the old 15 and is disabled again.
TEST_F(TelaConfigTest, CancellingWritesNothingAndKeepsTheRow)
{
    const QString antes = dumpConfig();
    escolhe("TESTE_INT");
    clica(form.get(), "btnEditar");
    EXPECT_TRUE(form->EmEdicao());
    EXPECT_FALSE(ache<QTableView>(form.get(), "DBGridConfig")->isEnabled());
    digita(form.get(), "EditValor", QStringLiteral("99"));
    clica(form.get(), "btnCancelar");
    EXPECT_EQ(dumpConfig(), antes);
    EXPECT_EQ(linhaAtual(), QStringLiteral("TESTE_INT"));
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
    EXPECT_FALSE(edit->isEnabled());
}

// Two keys kept in Config.ini under different sections. A save has to reach the key's own section,
// must not create it in the other one and must not add a row to the database table.
TEST_F(TelaConfigTest, IniKeysGoBackToTheirOwnSection)
{
    const struct {
        const char *campo;
        const char *secao;
        const char *outra;
    } casos[] = {{"LOCAL SCHEMAS", "FISCAL", "CONFIGS"}, {"LOCAL DATA", "CONFIGS", "FISCAL"}};
    for (const auto &c : casos) {
        escolhe(c.campo);
        // Column 2 holds the section, and row 0 is the one row left by the search.
        EXPECT_EQ(ache<QTableView>(form.get(), "DBGridConfig")->model()->index(0, 2).data().toString(),
                  QString::fromLatin1(c.secao));
        clica(form.get(), "btnEditar");
        digita(form.get(), "EditValor", QStringLiteral("/Pasta/Nova"));
        clica(form.get(), "btnSalvar");
        // Opened after the save in each pass, so that it reads the file as just written.
        const IniFile ini(pasta.filePath(QStringLiteral("Config.ini")));
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(c.secao), QString::fromLatin1(c.campo), QString()),
                  QStringLiteral("/Pasta/Nova")) << c.campo;
        EXPECT_FALSE(ini.ValueExists(QString::fromLatin1(c.outra), QString::fromLatin1(c.campo))) << c.campo;
        EXPECT_FALSE(config->ExisteConfig(QString::fromLatin1(c.campo))) << c.campo;
    }
}

// The search ignores letter case: teste_ finds the seven TESTE_ rows. With no match there is
// nothing to edit, so the edit button stays disabled until a search finds a row again.
TEST_F(TelaConfigTest, SearchCountsTheMatchesAndEmptyingListsAll)
{
    const QString todos = rotulo->text();
    digita(form.get(), "EditBusca", QStringLiteral("NADA_COM_ISSO"));
    EXPECT_EQ(rotulo->text(), QStringLiteral("0 configurações encontradas"));
    EXPECT_FALSE(ache<QPushButton>(form.get(), "btnEditar")->isEnabled());
    digita(form.get(), "EditBusca", QStringLiteral("teste_"));
    EXPECT_EQ(rotulo->text(), QStringLiteral("7 configurações encontradas"));
    EXPECT_TRUE(ache<QPushButton>(form.get(), "btnEditar")->isEnabled());
    digita(form.get(), "EditBusca", QString());
    EXPECT_EQ(rotulo->text(), todos);
}

// Follows secrets to both storage places: NF_CERT_SENHA goes to the table under the company key,
// SENHA BANCO to Config.ini in the form that QVCrypt::Decripta reads. The editor starts empty for
// a secret, so an empty save has to mean "unchanged" and not "erase".
TEST_F(TelaConfigTest, SecretsAreMaskedAndStoredEnciphered)
{
    config->setNF_Senha_Cert(QStringLiteral("certsecreta"));
    // The secret was stored after SetUp built the form, so the list has to be loaded again.
    form->CarregaConfigs(QString());
    auto *grade = ache<QTableView>(form.get(), "DBGridConfig");
    for (const char *campo : {"NF_CERT_SENHA", "SENHA BANCO"}) {
        escolhe(campo);
        EXPECT_EQ(grade->model()->index(0, 1).data().toString(), TFormConfig::MascaraSegredo()) << campo;
        EXPECT_TRUE(edit->text().isEmpty()) << campo;
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << campo;
    }

    // Saved empty, the secret stays; typed, it is stored enciphered.
    escolhe("NF_CERT_SENHA");
    // Kept as stored, without deciphering: an empty save must leave the very same text in the
    // table.
    const QString cifraAntes = valorConfig(QStringLiteral("NF_CERT_SENHA"));
    clica(form.get(), "btnEditar");
    clica(form.get(), "btnSalvar");
    EXPECT_EQ(valorConfig(QStringLiteral("NF_CERT_SENHA")), cifraAntes);
    escolhe("NF_CERT_SENHA");
    clica(form.get(), "btnEditar");
    digita(form.get(), "EditValor", QStringLiteral("Nova#Senha"));
    clica(form.get(), "btnSalvar");
    const QString cifra = valorConfig(QStringLiteral("NF_CERT_SENHA"));
    EXPECT_NE(cifra, QStringLiteral("Nova#Senha"));
    // Under the company key, so every terminal of the database reads it.
    EXPECT_EQ(config->DecifraEmpresa(cifra), QStringLiteral("Nova#Senha"));

    escolhe("SENHA BANCO");
    clica(form.get(), "btnEditar");
    digita(form.get(), "EditValor", QStringLiteral("dbsenha"));
    clica(form.get(), "btnSalvar");
    const IniFile ini(pasta.filePath(QStringLiteral("Config.ini")));
    EXPECT_EQ(QVCrypt::Decripta(ini.ReadString(QStringLiteral("CONFIGS"), QStringLiteral("SENHA BANCO"), QString())),
              QStringLiteral("dbsenha"));
}

// Every declared setting is listed (stored or not), secrets only as a mask, and
// a setting never stored before can be set from the grid and reaches its user.
TEST_F(TelaConfigTest, EveryDeclaredSettingIsListedAndCanBeSetHere)
{
    // These three values contain "secret", the word that a loop below looks for in every listed
    // value. A secret shown in clear is thus caught whichever row it appears in.
    config->setEmailSenha(QStringLiteral("mail-secreta"));
    config->setSenhaAPI(QStringLiteral("api-secreta"));
    config->setNF_CSC(QStringLiteral("csc-secreto"));
    form->CarregaConfigs(QString());
    auto *grade = ache<QTableView>(form.get(), "DBGridConfig");
    QHash<QString, QString> listados;
    // Copies the grid into a map from key to shown value, so the declared settings can be looked
    // up whatever the row order.
    for (int i = 0; i < grade->model()->rowCount(); ++i)
        listados.insert(grade->model()->index(i, 0).data().toString().trimmed(),
                        grade->model()->index(i, 1).data().toString());
    QList<CatalogoConfig::Definicao> todas = CatalogoConfig::Banco();
    todas += CatalogoConfig::Ini();
    for (const CatalogoConfig::Definicao &d : todas) {
        SCOPED_TRACE(d.chave);
        ASSERT_TRUE(listados.contains(d.Chave()));
        const QString v = listados.value(d.Chave());
        // A secret's cell may be empty or hold the mask, since not every declared secret has a
        // stored value here.
        if (d.segredo) {
            EXPECT_TRUE(v.isEmpty() || v == TFormConfig::MascaraSegredo()) << v.toStdString();
        }
    }
    for (const QString &v : listados)
        EXPECT_FALSE(v.contains(QStringLiteral("secret"))) << v.toStdString();
    // This key must be absent from the list altogether, not merely masked.
    EXPECT_FALSE(listados.contains(QStringLiteral("CHAVE_EMPRESA")));
    EXPECT_EQ(listados.value(QStringLiteral("EMAIL_SENHA")), TFormConfig::MascaraSegredo());

    // The mail server and its password, set here, are the company's account after the reload.
    escolhe("EMAIL_HOST");
    EXPECT_EQ(visivel(), QStringLiteral("EditValor"));
    clica(form.get(), "btnEditar");
    digita(form.get(), "EditValor", QStringLiteral("smtp.loja.test"));
    clica(form.get(), "btnSalvar");
    escolhe("EMAIL_SENHA");
    clica(form.get(), "btnEditar");
    digita(form.get(), "EditValor", QStringLiteral("Nova-Mail"));
    clica(form.get(), "btnSalvar");
    EXPECT_FALSE(valorConfig(QStringLiteral("EMAIL_SENHA")).contains(QStringLiteral("Nova-Mail")));
    // Loads the settings again, because the getters below read the account held statically by
    // QVCrypt, not the one on the form.
    config->Carrega();
    EXPECT_EQ(QVCrypt::Email_Host(), QStringLiteral("smtp.loja.test"));
    EXPECT_EQ(QVCrypt::Email_Password(), QStringLiteral("Nova-Mail"));

    // A switch of Config.ini ("1" or "0") is edited as a switch.
    escolhe("POSSUI INTERNET");
    EXPECT_EQ(visivel(), QStringLiteral("CheckBoxValor"));
    EXPECT_TRUE(caixa->isChecked());
    // The account is static and would outlive this test, so it is emptied here.
    QVCrypt::setContaEmail({});
}

// The most a secret may hold is what still fits its column once enciphered: one
// byte more does not fit, whatever the column's length.
TEST(TamanhoMaximoClaro, TheLongestTextThatFitsOnceEnciphered)
{
    const QByteArray chave = QVCrypt::NovaChave();
    // Tests both sides of the limit for 117 column lengths in a row: n characters must fit once
    // enciphered and n + 1 must not. A run of neighbouring lengths also covers the points where
    // the enciphered size jumps.
    for (int coluna = 24; coluna <= 140; ++coluna) {
        SCOPED_TRACE(coluna);
        const int n = QVCrypt::TamanhoMaximoClaro(coluna);
        ASSERT_GT(n, 0);
        EXPECT_LE(QVCrypt::CifraComChave(chave, QString(n, QLatin1Char('x'))).size(), coluna);
        EXPECT_GT(QVCrypt::CifraComChave(chave, QString(n + 1, QLatin1Char('x'))).size(), coluna);
    }
    // A column too short for a secret gives 0, not a negative number.
    EXPECT_EQ(QVCrypt::TamanhoMaximoClaro(20), 0);
    // a CONFIG secret, and a value in clear, against CONFIG's column
    EXPECT_EQ(TQVConfig::TamanhoMaximo(QStringLiteral("DB"), QStringLiteral("NF_CERT_SENHA")),
              QVCrypt::TamanhoMaximoClaro(TDataModulo::TamanhoConfig));
    EXPECT_EQ(TQVConfig::TamanhoMaximo(QStringLiteral("DB"), QStringLiteral("EMAIL_HOST")), TDataModulo::TamanhoConfig);
    // Here 0 cannot mean "room for nothing", as it does for the column of 20: another test saves a
    // password under this same key.
    EXPECT_EQ(TQVConfig::TamanhoMaximo(QStringLiteral("CONFIGS"), QStringLiteral("SENHA BANCO")), 0);
}

// A secret typed here is stored enciphered in CONFIG's 128 characters: the box
// takes the longest that fits, which is stored and read back; one that is longer
// in bytes (accented letters take two) is refused naming the setting, the stored
// one stays and the typed one is still in the box.
TEST_F(TelaConfigTest, TheLongestSecretThatFitsIsStoredAndALongerOneRefused)
{
    // Each setting goes through three saves: a text cut to 80 characters, one of 82 bytes that is
    // refused, and one of exactly 80 bytes.
    for (const char *campo : {"NF_CERT_SENHA", "NF_CSC", "EMAIL_SENHA"}) {
        SCOPED_TRACE(campo);
        const QString nome = QString::fromLatin1(campo);
        escolhe(campo);
        clica(form.get(), "btnEditar");
        const QString longa = QStringLiteral("S3nha-Long@").repeated(9); // 99 characters
        digita(form.get(), "EditValor", longa);
        // The box itself stops at 80 characters, so the surplus 19 never reach the save and no
        // error is shown.
        EXPECT_EQ(edit->text(), longa.left(80));
        clica(form.get(), "btnSalvar");
        const QString cifra = valorConfig(nome);
        ASSERT_FALSE(cifra.isEmpty());
        EXPECT_EQ(config->DecifraEmpresa(cifra), longa.left(80));

        // The save emptied the search box and listed every row again, so the row has to be picked
        // anew.
        escolhe(campo);
        clica(form.get(), "btnEditar");
        // The box counts characters but the save counts bytes: 41 letters are well under the 80 of
        // the box, yet take 82 bytes in UTF-8.
        const QString acentuada = QString(41, QChar(u'ç')); // 82 bytes
        // pasted: the key simulator has no key for it
        edit->selectAll();
        // With the whole text selected, insert replaces it, so the box holds these letters alone.
        edit->insert(acentuada);
        ASSERT_EQ(edit->text(), acentuada);
        {
            // The expected dialog has to be announced before the click, because it comes up while
            // the click is being handled.
            RoteiroDialogos roteiro;
            roteiro.espera(Dialogos::Tipo::Erro, QStringLiteral("O valor de %1 é longo demais").arg(nome));
            clica(form.get(), "btnSalvar");
            EXPECT_TRUE(roteiro.cumprido());
            EXPECT_TRUE(roteiro.textos().join(QLatin1Char('|')).contains(QStringLiteral("cabem até 80 caracteres")))
                << roteiro.textos().join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(valorConfig(nome), cifra);
        EXPECT_TRUE(form->EmEdicao());
        EXPECT_EQ(edit->text(), acentuada);

        // one letter fewer fits
        edit->selectAll();
        // 40 letters of two bytes make 80 bytes, which is the limit itself and still accepted.
        edit->insert(acentuada.left(40));
        clica(form.get(), "btnSalvar");
        EXPECT_FALSE(form->EmEdicao());
        EXPECT_EQ(config->DecifraEmpresa(valorConfig(nome)), acentuada.left(40));
    }
    // A value in clear takes the whole column.
    escolhe("EMAIL_HOST");
    EXPECT_EQ(edit->maxLength(), 128);
}

} // namespace
