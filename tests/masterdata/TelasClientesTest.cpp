/*
 * Drives the client and supplier screens with real key presses and clicks, then checks the boxes,
 * the messages shown and the rows stored. Messages and child screens open during the click that
 * causes them, so the order matters: the expected message is given to roteiro, or the work for the
 * next screen to naProximaTela, before that click. Rows needed beforehand are saved through the
 * data classes, without a screen. The CNPJ lookup tests add a local server and a catcher for
 * opened addresses, and put the shared settings back afterwards.
 */
#include "AjudaTelas.h"
#include "BancoCadastros.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "app/RegistroFormularios.h"
#include "masterdata/UnitBuscaClientes.h"
#include "masterdata/UnitClientes.h"
#include "masterdata/UnitClientes2.h"
#include "masterdata/RegistraFormulariosCadastros.h"
#include "masterdata/UnitFornecedores.h"
#include "masterdata/UnitFornecedores2.h"
#include "masterdata/UnitProdutos2.h"
#include "masterdata/libFornecedores.h"
#include "masterdata/libClientes.h"
#include "peers/ApiFalsa.h"
#include "peers/TlsLocal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using Dialogos::Tipo;

namespace {

// Receives the addresses the program asks the desktop to open.
class AbridorUrls : public QObject
{
    Q_OBJECT

public:
    // Qt calls the handler by the slot's name, so "abre" must match the slot below, and the class
    // needs Q_OBJECT and the moc include that ends the file. While this object lives, https
    // addresses land in abertas and no browser opens.
    AbridorUrls() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "abre"); }
    // Qt keeps a pointer to the handler object, so the registration must end before the object
    // does.
    ~AbridorUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> abertas;

public slots:
    void abre(const QUrl &url) { abertas.append(url); }
};

// Joins the test database with the helpers that find, click and type into widgets. The members
// here cover what several tests repeat: storing a client and working with the rows of the grid.
class TelasClientes : public BancoCadastros, protected AjudaTelas
{
protected:
    // Stores a client without going through the screen and returns the ID that Salva gave it. The
    // name also serves as trade name, and the documents, postal code and municipality stay empty
    // or 0 unless the test passes them.
    int cliente(const QString &razao, const QString &cnpj = {}, const QString &cpf = {}, int cep = 0,
                const QString &uf = QStringLiteral("PR"), const QString &municipio = {})
    {
        TCliente c;
        c.setAcao(acNovo);
        c.setIndIEDest(9);
        c.setRazao(razao);
        c.setFantasia(razao);
        c.setCNPJ(cnpj);
        c.setCPF(cpf);
        c.setCEP(cep);
        c.setUF(uf);
        c.setMunicipio(municipio);
        c.Salva();
        return c.ID();
    }

    static int idCorrente(QWidget *f)
    {
        // Column 0 of the grid's model holds the ID. With no current row the result is 0, so a
        // test comparing with a stored client's ID fails plainly.
        auto *g = ache<QTableView>(f, "DBGridDados");
        const QModelIndex i = g->currentIndex();
        return i.isValid() ? g->model()->index(i.row(), 0).data().toInt() : 0;
    }

    // Double-click on the grid row of that ID.
    static void duploClique(QWidget *f, int id)
    {
        // The row is searched for by ID, so the tests don't depend on how the list is sorted. When
        // the ID isn't listed, linha stays 0 and the first row is the one clicked.
        auto *g = ache<QTableView>(f, "DBGridDados");
        int linha = 0;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            if (g->model()->index(i, 0).data().toInt() == id)
                linha = i;
        // visualRect gives coordinates of the viewport, so the mouse events must go to the
        // viewport and not to the table. The single click comes first to make the row current
        // before the double click acts on it.
        const QRect r = g->visualRect(g->model()->index(linha, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

};

TEST_F(TelasClientes, DefaultClientCanBeNeitherChangedNorDeleted)
{
    TFormClientes f;
    ASSERT_TRUE(ativa(&f));
    ASSERT_EQ(idCorrente(&f), 1) << "the template database holds the walk-in client";
    roteiro->espera(Tipo::Aviso, QStringLiteral("Não se pode alterar o cliente padrão!"));
    clica(&f, "BtnEditar");
    roteiro->espera(Tipo::Aviso, QStringLiteral("Não se pode excluir o cliente padrão!"));
    // Deleting is tried with the Delete key in the grid this time, so the protection of client 1
    // has to hold for the keyboard as well. The key needs the grid to have the focus.
    ache<QTableView>(&f, "DBGridDados")->setFocus();
    QTest::keyClick(ache<QTableView>(&f, "DBGridDados"), Qt::Key_Delete);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE ID = 1 AND ATIVO = TRUE")), 1);
}

TEST_F(TelasClientes, DeleteMovesToInactiveListAndRestoreBringsItBack)
{
    const int a = cliente(QStringLiteral("ALFA"));
    const int b = cliente(QStringLiteral("BETA"));
    TFormClientes f;
    ASSERT_TRUE(ativa(&f));
    auto *label = ache<QLabel>(&f, "LabelQTDRegistros");
    // The expected total is read from the database because the list also holds clients that this
    // test did not create, such as the walk-in client.
    const int total = conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE ATIVO = TRUE"));
    EXPECT_EQ(label->text(), QString::number(total) + QStringLiteral(" registros encontrados"));

    digita(&f, "EditBuscar", QStringLiteral("BETA"));
    ASSERT_EQ(idCorrente(&f), b);
    ache<QLineEdit>(&f, "EditBuscar")->clear();
    ASSERT_TRUE(ache<QTableView>(&f, "DBGridDados")->model()->rowCount() >= 2);
    // select BETA in the full list and delete it: no confirmation
    auto *g = ache<QTableView>(&f, "DBGridDados");
    // Clearing the search brought the full list back, so BETA is made current again by its ID. The
    // full list matters: after the deletion there must be a previous row, ALFA, to move to.
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->model()->index(r, 0).data().toInt() == b)
            g->setCurrentIndex(g->model()->index(r, 0));
    clica(&f, "btnExcluir");
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE ID = :ID AND ATIVO = FALSE"), {{"ID", b}}), 1);
    EXPECT_EQ(idCorrente(&f), a) << "the row before the deleted one is selected";

    // The box switches the list to inactive clients, where the same button restores instead of
    // deleting. BETA is the one row there, so restoring it leaves the list empty, and both buttons
    // must then be disabled since they have no client to act on.
    clica(&f, "CheckBoxAtivos");
    EXPECT_EQ(ache<QPushButton>(&f, "btnExcluir")->text(), QStringLiteral("Restaurar"));
    EXPECT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(idCorrente(&f), b);
    clica(&f, "btnExcluir");
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE ID = :ID AND ATIVO = TRUE"), {{"ID", b}}), 1);
    EXPECT_EQ(g->model()->rowCount(), 0);
    EXPECT_FALSE(ache<QPushButton>(&f, "btnExcluir")->isEnabled());
    EXPECT_FALSE(ache<QPushButton>(&f, "BtnEditar")->isEnabled());
    EXPECT_EQ(ache<QLabel>(&f, "LabelQTDRegistros")->text(), QStringLiteral("0 registros encontrados"));
}

TEST_F(TelasClientes, PickModeEnterInSearchReturnsTheHighlightedClient)
{
    cliente(QStringLiteral("SILVA PRIMEIRO"));
    const int segundo = cliente(QStringLiteral("SILVA SEGUNDO"));
    TFormClientes f;
    // Pick mode is set before the screen is shown. In it, Return chooses the current client and
    // closes the screen instead of leaving it open.
    f.setBusca(true);
    ASSERT_TRUE(ativa(&f));
    auto *busca = ache<QLineEdit>(&f, "EditBuscar");
    busca->setFocus();
    QTest::keyClicks(busca, QStringLiteral("silva"));
    // The arrow is pressed in the search box, yet it moves the selection in the grid from the
    // first SILVA to the second. The user can therefore type, move and choose without leaving the
    // box.
    QTest::keyClick(busca, Qt::Key_Down);
    QTest::keyClick(busca, Qt::Key_Return);
    EXPECT_EQ(f.ID_Cliente(), segundo);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(TelasClientes, NewClientWithOnlyANameIsSavedWithTheDefaultsAndSelected)
{
    TFormClientes f;
    ASSERT_TRUE(ativa(&f));
    // Starts at -1 so that the check after the click also fails if the edit screen did not open or
    // did not save.
    int salvo = -1;
    // This function runs while the click on BtnNovo below is still in progress, as soon as the
    // edit screen opens. The new ID is copied out here because the test can't reach that screen
    // once the click returns.
    naProximaTela<TFormClientes2>([&](TFormClientes2 *t) {
        EXPECT_TRUE(t->windowTitle().endsWith(QStringLiteral(" - Cadastrando Novo Cliente...")));
        // With no name, saving shows this warning and leaves the screen open. The same screen then
        // saves normally once a name is typed.
        roteiro->espera(Tipo::Aviso, QStringLiteral("Para emissão de NFe Modelo 55"));
        clica(t, "btnSalvar");
        EXPECT_TRUE(t->isVisible()) << "an empty name stores nothing";
        digita(t, "EditRazao", QStringLiteral("joao e filhos"));
        roteiro->espera(Tipo::Aviso, QStringLiteral("Cliente salvo com sucesso!"));
        clica(t, "btnSalvar");
        salvo = t->ID_Cliente();
        // After the first save the screen is in edit mode, so pressing save again changes this
        // client and does not add a second one.
        EXPECT_EQ(t->Acao(), acEditar);
    });
    clica(&f, "BtnNovo");
    // ID 1 is the walk-in client, so a client that was really added has a higher number.
    ASSERT_GT(salvo, 1);
    EXPECT_EQ(idCorrente(&f), salvo);
    TCliente c;
    c.setID(salvo);
    c.Carrega();
    EXPECT_EQ(c.Razao(), QStringLiteral("JOAO E FILHOS"));
    EXPECT_EQ(c.Numero(), QStringLiteral("S/N"));
    EXPECT_EQ(c.UF(), QStringLiteral("PR"));
    EXPECT_EQ(c.IndIEDest(), 9);
    // no birth date was given: none is stored (it used to be today's)
    EXPECT_EQ(c.Nascimento(), QDate(1899, 12, 30));
    EXPECT_EQ(c.Limite(), Currency());
}

// Every text box of the edit screens takes at most what its column stores, in
// the database's own measure (boxes named after their columns; the document,
// CEP and phone boxes hold formatted text and are read back as digits).
TEST_F(TelasClientes, TextBoxesTakeNoMoreThanTheirColumnsStore)
{
    // These are skipped because the shown form is longer than the stored one: a CNPJ of 14 digits
    // takes 18 characters with its punctuation, so the comparison with the column would fail for a
    // correct box.
    const QStringList formatados{QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("CEP"),
                                 QStringLiteral("FONE1"), QStringLiteral("FONE2"), QStringLiteral("NCM"),
                                 QStringLiteral("CEST")};
    auto confere = [&](QWidget *tela, const QString &tabela) {
        SCOPED_TRACE(tabela.toStdString());
        int conferidas = 0;
        for (QLineEdit *e : tela->findChildren<QLineEdit *>()) {
            if (!e->objectName().startsWith(QLatin1String("Edit")))
                continue;
            // The column name comes from the box name: "EditRazao" loses its first four letters
            // and becomes RAZAO. The capitals matter, since Firebird keeps unquoted names in
            // capitals in its system tables.
            const QString coluna = e->objectName().mid(4).toUpper();
            if (formatados.contains(coluna))
                continue;
            // RDB$CHARACTER_LENGTH counts characters, the same measure as maxLength. The length in
            // bytes would be larger for a multi-byte character set and would let through a box
            // that is too long.
            const Valor n = valor(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                                                 "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                                 "WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :C"),
                                  {{"T", tabela}, {"C", coluna}});
            // Null means that no column has this name or that the column is not text. Neither
            // gives a limit to compare with.
            if (n.ehNulo())
                continue;
            ++conferidas;
            EXPECT_LE(e->maxLength(), n.asInteger()) << e->objectName().toStdString();
        }
        // Boxes without a matching column are passed over silently, so this minimum keeps the test
        // from succeeding after checking next to nothing, for example if the boxes were renamed.
        EXPECT_GT(conferidas, 5);
    };
    {
        // The screens are built but not shown, so the limits must already be in place when the
        // constructor ends.
        TFormClientes2 f;
        confere(&f, QStringLiteral("CLIENTES"));
    }
    {
        TFormFornecedores2 f;
        confere(&f, QStringLiteral("FORNECEDORES"));
    }
    {
        TFormProdutos2 f;
        confere(&f, QStringLiteral("PRODUTOS"));
    }
}

// The editable lists whose text is stored take no more than their columns: a
// civil state typed past the end keeps what fits, and the client saved keeps all
// that was shown (it was cut on saving after "Cliente salvo com sucesso!").
TEST_F(TelasClientes, EditableListsTakeNoMoreThanTheirColumnsAndAreSavedWhole)
{
    {
        TFormFornecedores2 f;
        EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxUF")->lineEdit()->maxLength(), 2);
        EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxMunicipio")->lineEdit()->maxLength(), 60);
    }
    TFormClientes f;
    ASSERT_TRUE(ativa(&f));
    int salvo = -1;
    QString mostrado;
    naProximaTela<TFormClientes2>([&](TFormClientes2 *t) {
        EXPECT_EQ(ache<QComboBox>(t, "ComboBoxMunicipio")->lineEdit()->maxLength(), 60);
        digita(t, "EditRazao", QStringLiteral("joana"));
        QLineEdit *civil = ache<QComboBox>(t, "ComboBoxEstadoCivil")->lineEdit();
        civil->setFocus();
        // 33 characters are typed and the box stops at 30, so the 28 X's and "AB" remain and "CDE"
        // is lost while the user can still see it.
        QTest::keyClicks(civil, QString(28, QLatin1Char('X')) + QStringLiteral("ABCDE"));
        mostrado = civil->text();
        // Which warnings appear is not the point here, so they are accepted without being named.
        roteiro->aceitaAvisos();
        clica(t, "btnSalvar");
        salvo = t->ID_Cliente();
    });
    clica(&f, "BtnNovo");
    EXPECT_EQ(mostrado, QString(28, QLatin1Char('X')) + QStringLiteral("AB"));
    ASSERT_GT(salvo, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT ESTADO_CIVIL FROM CLIENTES WHERE ID = :ID"), {{"ID", salvo}}).asString(),
              mostrado);
}

// The observation box takes no more than its column stores: typed past the end,
// the box keeps what fits, and the client saved keeps all that was shown (it
// used to be cut at 1,024 characters after "Cliente salvo com sucesso!").
TEST_F(TelasClientes, ObservationTakesNoMoreThanItsColumnAndIsSavedWhole)
{
    {
        TFormFornecedores2 f;
        ASSERT_TRUE(ativa(&f));
        EXPECT_EQ(KitTela::Maximo(ache<QPlainTextEdit>(&f, "MemoObs")), 1024);
    }
    TFormClientes f;
    ASSERT_TRUE(ativa(&f));
    int salvo = -1;
    QString mostrado;
    naProximaTela<TFormClientes2>([&](TFormClientes2 *t) {
        digita(t, "EditRazao", QStringLiteral("maria"));
        auto *obs = ache<QPlainTextEdit>(t, "MemoObs");
        obs->setFocus();
        // 1,020 letters and 9 more make 1,029 against a limit of 1,024: "bcde" still fits and
        // "fghij" is dropped.
        QTest::keyClicks(obs, QString(1020, QLatin1Char('a')) + QStringLiteral("bcdefghij"));
        mostrado = obs->toPlainText();
        // pasted in the middle: what passes the end is dropped where it went in
        QTextCursor c = obs->textCursor();
        // The box is full at this point. If the pasted "XYZ" went in at position 10, it would push
        // the last three characters, "cde", past the end, so the text must stay exactly as it was.
        c.setPosition(10);
        obs->setTextCursor(c);
        obs->insertPlainText(QStringLiteral("XYZ"));
        EXPECT_EQ(obs->toPlainText(), mostrado);
        roteiro->aceitaAvisos();
        clica(t, "btnSalvar");
        salvo = t->ID_Cliente();
    });
    clica(&f, "BtnNovo");
    EXPECT_EQ(mostrado, QString(1020, QLatin1Char('a')) + QStringLiteral("bcde"));
    ASSERT_GT(salvo, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT OBS FROM CLIENTES WHERE ID = :ID"), {{"ID", salvo}}).asString(), mostrado);
}

// The boxes stored as digits take their longest shown form and no more: a long
// run of digits stops there, and each full value is shown formatted whole.
TEST_F(TelasClientes, DigitBoxesTakeTheirLongestShownForm)
{
    struct Caso {
        const char *caixa, *digitado, *mostrado;
    };
    for (const Caso &c : {Caso{"EditCPF", "52998224725", "529.982.247-25"},
                          Caso{"EditCNPJ", "11222333000181", "11.222.333/0001-81"},
                          Caso{"EditCEP", "99999999", "99999-999"},
                          Caso{"EditFone1", "11987654321", "(11) 98765-4321"},
                          Caso{"EditFone2", "11987654321", "(11) 98765-4321"}}) {
        SCOPED_TRACE(c.caixa);
        TFormClientes2 f;
        f.setAcao(acNovo);
        ASSERT_TRUE(ativa(&f));
        auto *e = ache<QLineEdit>(&f, c.caixa);
        // The limit comes from the formatted text, not from the digits: 14 for a CPF, 18 for a
        // CNPJ, 9 for a CEP and 15 for a phone. A limit equal to the digit count would cut the
        // punctuation added on leaving the box.
        const int maximo = int(QString::fromLatin1(c.mostrado).size());
        EXPECT_EQ(e->maxLength(), maximo);
        // The last argument keeps the focus in the box, so the text is seen as typed, before
        // leaving it formats the digits. Of the 30 digits, as many as the formatted form has
        // characters remain.
        digita(&f, c.caixa, QString(30, QLatin1Char('1')), false);
        EXPECT_EQ(e->text(), QString(maximo, QLatin1Char('1')));
        digita(&f, c.caixa, QString::fromLatin1(c.digitado));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.mostrado));
    }
}

TEST_F(TelasClientes, DocumentsMoveBetweenBoxesByTheirLength)
{
    TFormClientes2 f;
    f.setAcao(acNovo);
    ASSERT_TRUE(ativa(&f));
    // Eleven digits make a CPF, so on leaving the CNPJ box the number moves to the other box,
    // formatted, and its own box is emptied. Further down, fourteen digits typed as a CPF move the
    // other way.
    digita(&f, "EditCNPJ", QStringLiteral("52998224725"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditCNPJ")->text(), QString());
    EXPECT_EQ(ache<QLineEdit>(&f, "EditCPF")->text(), QStringLiteral("529.982.247-25"));
    EXPECT_NE(TQVPadrao::CorFundo(ache<QLineEdit>(&f, "EditCPF")), TQVPadrao::CorInvalido());

    digita(&f, "EditCPF", QStringLiteral("11222333000181"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditCPF")->text(), QString());
    EXPECT_EQ(ache<QLineEdit>(&f, "EditCNPJ")->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_TRUE(ache<QToolButton>(&f, "btnConsultaCNPJ")->isEnabled());
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxIndIEDest")->currentData().toInt(), 2) << "CNPJ without IE: exempt";

    // The last digit is 2 where the valid number ends in 1, so the check digits fail. The number
    // stays in the box, painted as wrong, and the lookup button is disabled.
    digita(&f, "EditCNPJ", QStringLiteral("11222333000182"));
    EXPECT_EQ(TQVPadrao::CorFundo(ache<QLineEdit>(&f, "EditCNPJ")), TQVPadrao::CorInvalido());
    EXPECT_FALSE(ache<QToolButton>(&f, "btnConsultaCNPJ")->isEnabled());
    // a CNPJ with letters can be looked up as well
    digita(&f, "EditCNPJ", QStringLiteral("12ABC34501DE35"));
    // Letters are accepted in a CNPJ as long as its check digits agree, so any cleaning of this
    // box must not drop them.
    EXPECT_NE(TQVPadrao::CorFundo(ache<QLineEdit>(&f, "EditCNPJ")), TQVPadrao::CorInvalido());
    EXPECT_TRUE(ache<QToolButton>(&f, "btnConsultaCNPJ")->isEnabled());
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << "an invalid document is only marked";
}

TEST_F(TelasClientes, DuplicateDocumentWarnsButNotForTheClientItself)
{
    const int a = cliente(QStringLiteral("ALFA"), QStringLiteral("11222333000181"));
    {
        // The inner block destroys the first screen before the edit screen below opens.
        TFormClientes2 f;
        f.setAcao(acNovo);
        ASSERT_TRUE(ativa(&f));
        roteiro->espera(Tipo::Aviso, QStringLiteral("Já existe um CNPJ igual a este cadastrado!"));
        // The stored number has no punctuation and this one has, so the search for a duplicate
        // must compare them without it.
        digita(&f, "EditCNPJ", QStringLiteral("11.222.333/0001-81"));
        EXPECT_EQ(TQVPadrao::CorFundo(ache<QLineEdit>(&f, "EditCNPJ")), TQVPadrao::CorInvalido());
        EXPECT_TRUE(roteiro->cumprido());
    }
    TFormClientes2 f;
    f.setAcao(acEditar);
    f.setID_Cliente(a);
    ASSERT_TRUE(ativa(&f));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditCNPJ")->text(), QStringLiteral("11.222.333/0001-81"));
    // The ID is padded to four digits on the label, so client 7 would show as "ID: 0007".
    EXPECT_EQ(ache<QLabel>(&f, "labelID")->text(), QStringLiteral("ID: ") + QString::number(a).rightJustified(4, '0'));
    // Messages shown earlier in the test remain in the list, so the check is that typing the
    // client's own CNPJ adds none, not that the list is empty.
    const auto antes = roteiro->mostrados().size();
    digita(&f, "EditCNPJ", QStringLiteral("11222333000181"));
    EXPECT_EQ(roteiro->mostrados().size(), antes) << roteiro->textos().join('|').toStdString();
    EXPECT_NE(TQVPadrao::CorFundo(ache<QLineEdit>(&f, "EditCNPJ")), TQVPadrao::CorInvalido());
    // saving the edit keeps the same row
    roteiro->espera(Tipo::Aviso, QStringLiteral("Cliente salvo com sucesso!"));
    digita(&f, "EditFantasia", QStringLiteral("alfa nova"));
    clica(&f, "btnSalvar");
    // The ID must not change: a different one would mean that the edit was stored as a new client.
    EXPECT_EQ(f.ID_Cliente(), a);
    EXPECT_EQ(valor(QStringLiteral("SELECT FANTASIA FROM CLIENTES WHERE ID = :ID"), {{"ID", a}}).asString(),
              QStringLiteral("ALFA NOVA"));
}

TEST_F(TelasClientes, PostalCodeFillsStateAndMunicipalityFromTheNewestClient)
{
    // Both clients have the same postal code but different places, and the one saved last must
    // win: SP and NOVA CIDADE, not SC and VELHA.
    cliente(QStringLiteral("VELHO"), {}, {}, 85800000, QStringLiteral("SC"), QStringLiteral("VELHA"));
    cliente(QStringLiteral("NOVO"), {}, {}, 85800000, QStringLiteral("SP"), QStringLiteral("NOVA CIDADE"));
    TFormClientes2 f;
    f.setAcao(acNovo);
    ASSERT_TRUE(ativa(&f));
    digita(&f, "EditCEP", QStringLiteral("85800000"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditCEP")->text(), QStringLiteral("85800-000"));
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxUF")->currentText(), QStringLiteral("SP"));
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxMunicipio")->currentText(), QStringLiteral("NOVA CIDADE"));
    // A CEP no client has tells nothing: the state and municipality already there stay.
    digita(&f, "EditCEP", QStringLiteral("11111111"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditCEP")->text(), QStringLiteral("11111-111"));
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxUF")->currentText(), QStringLiteral("SP"));
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxMunicipio")->currentText(), QStringLiteral("NOVA CIDADE"));
}

// A new client starts in the company's state, not in a fixed one.
TEST_F(TelasClientes, NewClientStartsInTheCompanysState)
{
    TConfig config(pasta.path());
    config.setDataModulo(dm.get());
    // The global pointer refers to a local object, so it must be cleared before this function
    // ends. The inner block makes sure the screen is gone before that happens.
    Config = &config;
    config.setUFEmissor(QStringLiteral("BA"));
    {
        TFormClientes2 f;
        f.setAcao(acNovo);
        // A failed ASSERT would return from the function at once and skip the reset of Config
        // below, leaving it pointing at a destroyed object for the tests that follow. EXPECT
        // records the failure and carries on.
        EXPECT_TRUE(ativa(&f));
        EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxUF")->currentText(), QStringLiteral("BA"));
    }
    Config = nullptr;
}

TEST_F(TelasClientes, BoxesAreCleanedOnExit)
{
    TFormClientes2 f;
    f.setAcao(acNovo);
    ASSERT_TRUE(ativa(&f));
    // Leaving the box turns the text into capitals, makes "&" an "E", removes the quotes and
    // reduces the two blanks to one.
    digita(&f, "EditRazao", QStringLiteral("joao  & \"filhos\""));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditRazao")->text(), QStringLiteral("JOAO E FILHOS"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditFantasia")->text(), QStringLiteral("JOAO E FILHOS")) << "an empty trade name takes the name";
    digita(&f, "EditNumero", QString());
    EXPECT_EQ(ache<QLineEdit>(&f, "EditNumero")->text(), QStringLiteral("S/N"));
    // The e-mail loses its outer blanks but is not put in capitals like the name.
    digita(&f, "EditEmail", QStringLiteral("  joao@exemplo.com "));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditEmail")->text(), QStringLiteral("joao@exemplo.com"));
    digita(&f, "EditEmail", QStringLiteral("semarroba"));
    EXPECT_EQ(TQVPadrao::CorFundo(ache<QLineEdit>(&f, "EditEmail")), TQVPadrao::CorInvalido());
    digita(&f, "EditLimite", QStringLiteral("12x"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditLimite")->text(), QStringLiteral("12X")) << "a letter is kept: no other amount";
    EXPECT_EQ(TQVPadrao::CorFundo(ache<QLineEdit>(&f, "EditLimite")), TQVPadrao::CorInvalido());
    // A point is accepted as decimal separator, and the amount comes back with a comma and two
    // places: "1500.5" becomes "1500,50".
    digita(&f, "EditLimite", QStringLiteral("1500.5"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditLimite")->text(), QStringLiteral("1500,50"));
}

// A client screen going away with the focus in the credit limit (its box loses
// the focus while the screen is half destroyed) reaches nothing of the screen
// (the sanitizer caught a call into the destroyed part) and stores nothing.
TEST_F(TelasClientes, DestroyedWithTheFocusInTheLimitStoresNothing)
{
    const int antes = conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES"));
    // The screen is held by a pointer so that the test chooses the moment it is destroyed, with
    // the focus still in the limit box.
    auto f = std::make_unique<TFormClientes2>();
    f->setAcao(acNovo);
    ASSERT_TRUE(ativa(f.get()));
    digita(f.get(), "EditRazao", QStringLiteral("joao e filhos"));
    digita(f.get(), "EditLimite", QStringLiteral("150"), false);
    // Without the focus in this box the destruction below would not send it a loss of focus, and
    // the test would pass without trying anything.
    ASSERT_TRUE(ache<QLineEdit>(f.get(), "EditLimite")->hasFocus());
    f.reset();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")), antes);
}

// A letter typed into a number box of the client (a document, the postal code,
// a phone, the credit limit) stays as typed, painted as wrong when left: the save
// refuses it naming the field and showing what was typed, focuses the box and
// stores nothing (the digits alone were stored before, or no limit at all).
TEST_F(TelasClientes, GarbledNumberBoxIsRefusedNamingTheFieldStoringNothing)
{
    const struct {
        const char *caixa, *campo, *digitado, *mantido;
    } casos[] = {
        {"EditCPF", "CPF", "5299822472x", "5299822472X"},
        {"EditCEP", "CEP", "858OO000", "858OO000"},
        {"EditFone1", "Fone 1", "453O220000", "453O220000"},
        {"EditFone2", "Fone 2", "4599I112222", "4599I112222"},
        {"EditLimite", "Limite de Crédito", "5OO", "5OO"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caixa);
        // Each case gets a new screen, so one bad box can't be hidden by the refusal of another. A
        // valid name is typed first, since an empty one would stop the save for a different
        // reason.
        TFormClientes2 f;
        f.setAcao(acNovo);
        ASSERT_TRUE(ativa(&f));
        digita(&f, "EditRazao", QStringLiteral("joao e filhos"));
        digita(&f, c.caixa, QString::fromUtf8(c.digitado));
        auto *caixa = ache<QLineEdit>(&f, c.caixa);
        EXPECT_EQ(caixa->text(), QString::fromUtf8(c.mantido));
        EXPECT_EQ(TQVPadrao::CorFundo(caixa), TQVPadrao::CorInvalido());
        const int antes = conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES"));
        // The two texts go into one call of arg, which replaces both places in a single pass. With
        // two chained calls, a "%1" or "%2" inside the first text could be replaced by the second.
        roteiro->espera(Tipo::Aviso, QStringLiteral("Valor inválido em \"%1\": \"%2\" não é um número.")
                                         .arg(QString::fromUtf8(c.campo), QString::fromUtf8(c.mantido)));
        clica(&f, "btnSalvar");
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")), antes);
        EXPECT_TRUE(f.isVisible());
        // The focus has to return to the wrong box with its text intact, so that the user can
        // correct it without typing it again.
        EXPECT_TRUE(caixa->hasFocus());
        EXPECT_EQ(caixa->text(), QString::fromUtf8(c.mantido));
    }
}

// Points the CNPJ lookup at a local server for the length of each test. The settings are shared
// through TQVBase, so the earlier ones are kept in anterior and put back at the end.
class ConsultaCNPJ : public TelasClientes
{
protected:
    void SetUp() override
    {
        // The base class prepares its database first. The copy is taken before the first change,
        // because it is what TearDown restores.
        TelasClientes::SetUp();
        TConfigSistema c = TQVBase::ConfigSistema();
        anterior = c;
        c.UrlConsultaCNPJ = api.urlBase();
        // The local server's certificate is signed by its own authority, so the connection would
        // be refused without this bundle.
        c.CaBundle = tls.ca;
        // Names ending in .invalid are reserved and don't resolve, so this page could not load
        // even if an address got past the handler. The host is recognised in the failure test.
        c.UrlReceita = QStringLiteral("https://receita.invalid");
        TQVBase::setConfigSistema(c);
    }
    void TearDown() override
    {
        TQVBase::setConfigSistema(anterior);
        TelasClientes::TearDown();
    }

    // Members are initialised in the order they are declared, so tls has to stay above api, which
    // is built from it.
    const TlsLocal &tls = TlsLocal::compartilhado();
    ApiFalsa api{tls};
    TConfigSistema anterior;
    AbridorUrls urls;
};

TEST_F(ConsultaCNPJ, SuccessFillsTheBoxesButEmptyFieldsKeepWhatWasTyped)
{
    // The trade name, the complement and the municipality come back empty on purpose. The first
    // two are typed in before the lookup, to show that an empty answer does not erase them.
    api.responde("GET", "/v1/cnpj/11222333000181",
                 {200, R"({"nome":"EMPRESA TESTE LTDA","fantasia":"","logradouro":"RUA DAS FLORES",
                   "numero":"100","complemento":"","bairro":"CENTRO","cep":"85.800-000","uf":"PR",
                   "municipio":"","telefone":"(45) 3222-1111","abertura":"05/03/2001",
                   "email":"contato@empresa.com.br"})"});
    TFormClientes2 f;
    f.setAcao(acNovo);
    ASSERT_TRUE(ativa(&f));
    digita(&f, "EditComplemento", QStringLiteral("sala 2"));
    digita(&f, "EditFantasia", QStringLiteral("minha fantasia"));
    digita(&f, "EditCNPJ", QStringLiteral("11222333000181"));
    clica(&f, "btnConsultaCNPJ");
    // One click must make exactly one request. Leaving the CNPJ box does not start a lookup by
    // itself.
    ASSERT_EQ(api.requisicoes().size(), 1);
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join('|').toStdString();
    EXPECT_EQ(ache<QLineEdit>(&f, "EditRazao")->text(), QStringLiteral("EMPRESA TESTE LTDA"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditFantasia")->text(), QStringLiteral("MINHA FANTASIA"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditComplemento")->text(), QStringLiteral("SALA 2"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditLogradouro")->text(), QStringLiteral("RUA DAS FLORES"));
    // The answer writes the postal code as "85.800-000" and the box shows its own form,
    // "85800-000".
    EXPECT_EQ(ache<QLineEdit>(&f, "EditCEP")->text(), QStringLiteral("85800-000"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditEmail")->text(), QStringLiteral("contato@empresa.com.br"));
    // The date is read with the day first: "05/03/2001" is the 5th of March, not the 3rd of May.
    EXPECT_EQ(ache<QDateEdit>(&f, "dtpNascimento")->date(), QDate(2001, 3, 5));
    EXPECT_FALSE(ache<QLineEdit>(&f, "EditFone1")->text().isEmpty());
    EXPECT_TRUE(ache<QToolButton>(&f, "btnConsultaCNPJ")->isEnabled()) << "enabled again at the end";
    EXPECT_TRUE(urls.abertas.isEmpty());
}

TEST_F(ConsultaCNPJ, FailureWarnsOpensTheRevenuePageAndLosesNothingTyped)
{
    // a broken answer: the name arrives, then a field is missing
    api.responde("GET", "/v1/cnpj/11222333000181", {200, R"({"nome":"PARCIAL","fantasia":"X"})"});
    TFormClientes2 f;
    f.setAcao(acNovo);
    ASSERT_TRUE(ativa(&f));
    // The answer has a name and a trade name but lacks the other fields, and neither may reach the
    // boxes. The answer must therefore be read completely before the first box is filled.
    digita(&f, "EditRazao", QStringLiteral("digitado"));
    digita(&f, "EditLogradouro", QStringLiteral("rua um"));
    digita(&f, "EditCNPJ", QStringLiteral("11222333000181"));
    roteiro->espera(Tipo::Aviso, QStringLiteral("Não foi possivel o carregamento de dados automático!"));
    clica(&f, "btnConsultaCNPJ");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(ache<QLineEdit>(&f, "EditRazao")->text(), QStringLiteral("DIGITADO"));
    // This is the typed name, copied to the empty trade name when the name box was left. An "X"
    // here would have come from the broken answer.
    EXPECT_EQ(ache<QLineEdit>(&f, "EditFantasia")->text(), QStringLiteral("DIGITADO"));
    EXPECT_EQ(ache<QLineEdit>(&f, "EditLogradouro")->text(), QStringLiteral("RUA UM"));
    ASSERT_EQ(urls.abertas.size(), 1);
    EXPECT_EQ(urls.abertas.first().host(), QStringLiteral("receita.invalid"));
    EXPECT_TRUE(ache<QToolButton>(&f, "btnConsultaCNPJ")->isEnabled());
}

TEST_F(TelasClientes, NetworkPickerFiltersInMemory)
{
    const int silva = cliente(QStringLiteral("JOSÉ DA SILVA"));
    const int avila = cliente(QStringLiteral("MARIA D'AVILA"));
    const int loja = cliente(QStringLiteral("LOJA 2 CENTRO"));
    const int doc = cliente(QStringLiteral("OUTRO"), {}, QStringLiteral("52998224725"));
    TFormBuscaClientes f;
    ASSERT_TRUE(ativa(&f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Busca de Clientes (Modo REDE)"));
    auto *g = ache<QTableView>(&f, "DBGridDados");
    // The full count is taken before filtering, to show later that clearing the box brings the
    // whole list back.
    const int todos = g->model()->rowCount();
    // Reads the IDs in the order of the grid, so a comparison checks which clients are listed and
    // that there are no others.
    auto ids = [&] {
        QList<int> r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r.append(g->model()->index(i, 0).data().toInt());
        return r;
    };
    struct Caso {
        QString texto;
        QList<int> esperado;
    };
    // "jose" finds JOSÉ, so accents and case don't matter, and the apostrophe is an ordinary
    // character. "loja 2" is searched as text although it has a digit. The start of a CPF finds
    // nothing, alone or after the word "cpf".
    const QList<Caso> casos{{QStringLiteral("silva"), {silva}},
                            {QStringLiteral("jose"), {silva}},
                            {QStringLiteral("d'avila"), {avila}},
                            {QStringLiteral("loja 2"), {loja}},
                            {QString::number(avila), {avila}},
                            {QStringLiteral("529982"), {}},
                            {QStringLiteral("cpf 529982"), {}}};
    auto *busca = ache<QLineEdit>(&f, "EditBusca");
    for (const Caso &c : casos) {
        busca->clear();
        busca->setFocus();
        QTest::keyClicks(busca, c.texto);
        EXPECT_EQ(ids(), c.esperado) << c.texto.toStdString();
    }
    busca->clear();
    EXPECT_EQ(g->model()->rowCount(), todos);
    QTest::keyClicks(busca, QStringLiteral("529982247"));
    EXPECT_EQ(g->model()->rowCount(), 0) << "digits alone look for an ID";
    busca->clear();
    // One row is left after this text, and Return in the search box chooses it and hands its ID to
    // the caller.
    QTest::keyClicks(busca, QStringLiteral("outro"));
    QTest::keyClick(busca, Qt::Key_Return);
    EXPECT_EQ(f.ID(), doc);
}

TEST_F(TelasClientes, NewSupplierWithOnlyANameIsExemptAndProtectsSupplierOne)
{
    TFormFornecedores f;
    ASSERT_TRUE(ativa(&f));
    EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral(" - Fornecedores")));
    // A missing widget is the expected result, so findChild is used because it returns null for a
    // name that is not there.
    EXPECT_EQ(f.findChild<QWidget *>(QStringLiteral("BtnAniversariantes")), nullptr);
    ASSERT_EQ(idCorrente(&f), 1);
    roteiro->espera(Tipo::Aviso, QStringLiteral("Não se pode alterar o fornecedor padrão!"));
    clica(&f, "BtnEditar");
    roteiro->espera(Tipo::Aviso, QStringLiteral("Não se pode excluir o fornecedor padrão!"));
    clica(&f, "btnExcluir");

    int salvo = 0;
    naProximaTela<TFormFornecedores2>([&](TFormFornecedores2 *t) {
        EXPECT_TRUE(t->windowTitle().endsWith(QStringLiteral(" - Cadastrando Novo Fornecedor...")));
        // A new supplier starts as exempt, 2, whereas a new client saved with just a name gets 9.
        EXPECT_EQ(ache<QComboBox>(t, "ComboBoxIndIEDest")->currentText(), QStringLiteral("2 - Isento"));
        EXPECT_EQ(t->findChild<QWidget *>(QStringLiteral("dtpNascimento")), nullptr);
        // The text is set directly, without the key presses and the leaving of the box that clean
        // it up, so it is already written in capitals.
        ache<QLineEdit>(t, "EditRazao")->setText(QStringLiteral("DISTRIBUIDORA"));
        roteiro->espera(Tipo::Aviso, QStringLiteral("Fornecedor salvo com sucesso!"));
        clica(t, "btnSalvar");
        salvo = t->ID_Fornecedor();
    });
    clica(&f, "BtnNovo");
    ASSERT_GT(salvo, 1);
    EXPECT_EQ(idCorrente(&f), salvo);
    TFornecedor x;
    x.setID(salvo);
    x.Carrega();
    EXPECT_EQ(x.IndIEDest(), 2);
    EXPECT_EQ(x.Numero(), QStringLiteral("S/N"));
    EXPECT_EQ(x.UF(), QStringLiteral("PR"));
}

TEST_F(TelasClientes, PickingSupplierOneReturnsOne)
{
    TFormFornecedores f;
    // Supplier 1 can't be edited or deleted, but it can be chosen. Return with an empty search
    // takes the row already current, and the caller must get 1, not 0 for "nothing chosen".
    f.setBusca(true);
    ASSERT_TRUE(ativa(&f));
    ASSERT_EQ(idCorrente(&f), 1);
    auto *busca = ache<QLineEdit>(&f, "EditBuscar");
    busca->setFocus();
    QTest::keyClick(busca, Qt::Key_Return);
    EXPECT_EQ(f.ID_Fornecedor(), 1);
}

TEST_F(TelasClientes, ClientCopiedFromAPickedSupplierAfterConfirmation)
{
    TFornecedor s;
    s.setAcao(acNovo);
    s.setIndIEDest(1);
    s.setRazao(QStringLiteral("ATACADO SUL"));
    s.setCNPJ(QStringLiteral("11222333000181"));
    s.setUF(QStringLiteral("PR"));
    s.Salva();
    // The registry is shared by the whole program, so it is emptied before the master data screens
    // are registered, and emptied again after the second copy so that later tests don't find them
    // there.
    TRegistroFormularios::limpa();
    RegistraFormulariosCadastros();
    TFormClientes f;
    ASSERT_TRUE(ativa(&f));
    // supplier 1 is ignored without a question
    int escolhido = -1;
    // Choosing supplier 1 must end quietly: its ID is returned, but no question is asked and no
    // message appears.
    naProximaTela<TFormFornecedores>([&](TFormFornecedores *t) {
        duploClique(t, 1);
        escolhido = t->ID_Fornecedor();
    });
    clica(&f, "BtnClonarFornecedor");
    EXPECT_EQ(escolhido, 1);
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
    naProximaTela<TFormFornecedores>([&](TFormFornecedores *t) {
        auto *busca = ache<QLineEdit>(t, "EditBuscar");
        QTest::keyClicks(busca, QStringLiteral("atacado"));
        // Salva filled in the ID of s, so the double click goes to the supplier stored above, in a
        // list already narrowed by the search.
        duploClique(t, s.ID());
    });
    // The last argument is the answer given to the question: true confirms the copy.
    roteiro->espera(Tipo::Confirmacao, QStringLiteral("Desenha clonar o fornecedor"), true);
    clica(&f, "BtnClonarFornecedor");
    TRegistroFormularios::limpa();
    // The copied client is selected in the grid, so its ID is read from there, and its CNPJ in the
    // database is compared with the supplier's.
    const int novo = idCorrente(&f);
    ASSERT_GT(novo, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT CNPJ FROM CLIENTES WHERE ID = :ID"), {{"ID", novo}}).asString(),
              QStringLiteral("11222333000181"));
}

} // namespace

#include "TelasClientesTest.moc"
