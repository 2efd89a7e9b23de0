// The NF-e note-group screens (transport with the earlier-carrier picker,
// referenced keys and producer notes, delivery and pick-up places,
// intermediary, duplicates, additional-text pickers) opened on a real note,
// driven with keys and closed by Esc or the close button: the database holds
// what the screen showed. The CNPJ look-up is answered by the fake web API over
// TLS. At the end a note whose groups were all typed on these screens is built
// and checked against the schema.
#include "FixturaEmissao.h"

#include "app/ChaveNF.h"
#include "app/QVBase.h"
#include "fiscal/UnitNF_BuscaInfo.h"
#include "fiscal/UnitNF_Duplicatas.h"
#include "fiscal/UnitNF_Intermed.h"
#include "fiscal/UnitNF_LocalEntregaRetirada.h"
#include "fiscal/UnitNF_Referenciada.h"
#include "fiscal/UnitNF_Transporte.h"
#include "peers/ApiFalsa.h"
#include "peers/TlsLocal.h"
#include "testutil/telas/Telas.h"
#include "platform/core/Literais.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using ::Literais::S;

// Forty-four characters: 43 of body and a check digit, here 7. Tests build their wrong keys from
// it by cutting to 43, adding a digit or swapping the last one, so a new value must keep a right
// check digit. The pasted form with dots and spaces further down repeats these same digits and has
// to change with it.
const QString Chave = S("42261211222333000181550010000000011548743197");
// Shared by the carrier and the delivery-place tests; it is compared with the screen's message, so
// both follow when the wording changes.
const QString AvisoCNPJ = S("Não foi possivel o carregamento de dados automático!");

// The revenue's page that a failed look-up opens, caught instead of a browser.
class Navegador : public QObject
{
    Q_OBJECT
public:
    // Qt finds the slot at run time by the name in this string, so renaming abre without changing
    // it would compile and catch nothing. The handler holds for the whole process and for the
    // https scheme, which is why one object on the test's stack is enough.
    Navegador() { QDesktopServices::setUrlHandler(S("https"), this, "abre"); }
    // Ends the catching together with the object, so the next test starts with the desktop's own
    // handling of https.
    ~Navegador() override { QDesktopServices::unsetUrlHandler(S("https")); }
    // Addresses in the order they were opened; its size tells how many look-ups fell back to the
    // page.
    QList<QUrl> abertas;
public slots:
    void abre(const QUrl &url) { abertas << url; }
};

// Fixture for all the screens. SetUp leaves one client with an address and one note, whose id goes
// to each screen through abre and to each query through conta and campo. The static helpers find
// widgets by object name and act as a user would, so a test reads as typing, closing, then asking
// the database. Tests that need the look-up add servicoCNPJ, and TearDown undoes its change of
// configuration.
class GruposNFTelas : public GerarNFe
{
protected:
    void SetUp() override
    {
        GerarNFe::SetUp();
        clienteComEndereco();
        // The two amounts multiply to 25, which is what the last test relies on: it pays 25 and
        // splits it into duplicates of 10 and 15.
        idNF = nota(55, C("10"), C("2.5"), 102);
        // The name is read from the database so that the tests compare with the spelling the combo
        // boxes are filled with. An empty one has to stop the test here, since escolhe searches by
        // prefix and an empty prefix fits the first item of a list.
        florianopolis = valor(S("SELECT NOME FROM MUNICIPIOS WHERE CODIGO = 4205407")).asString();
        ASSERT_FALSE(florianopolis.isEmpty()) << "municípios ausentes do banco de teste";
    }
    void TearDown() override
    {
        // The configuration is global to the process, and servicoCNPJ points it at a fake service
        // that dies with its test. It is put back first, whatever the test did, so that the next
        // one does not inherit it.
        TQVBase::setConfigSistema(configAntes);
        // Outside the suite's checks: the database of a run kept for a person to
        // look at, with the pictures (TROVEX_CAPTURAS names the folder).
        const QString pasta = qEnvironmentVariable("TROVEX_CAPTURAS");
        if (!pasta.isEmpty()) {
            const QString nome = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
            // QFile::copy does not overwrite, so the copy left by an earlier run has to go first
            // or the folder would keep the old database. Both steps come before the base
            // tear-down, while the fixture's database is still in its folder.
            QFile::remove(pasta + u'/' + nome + S(".fdb"));
            QFile::copy(term.pasta.filePath(S("db.fdb")), pasta + u'/' + nome + S(".fdb"));
        }
        GerarNFe::TearDown();
    }
    // Does nothing unless the folder is named in the environment, so a test may call it freely; it
    // checks nothing and a picture that cannot be saved fails no test.
    static void captura(QWidget &tela, const char *nome)
    {
        const QString pasta = qEnvironmentVariable("TROVEX_CAPTURAS");
        if (!pasta.isEmpty())
            tela.grab().save(pasta + u'/' + S(nome) + S(".png"));
    }
    // Looks through the whole tree below the screen for an object with that name and of type W or
    // derived from it. The check is an EXPECT because the fatal ASSERT form needs a function
    // returning void; on a miss it records the name and returns null.
    template <class W>
    static W *acha(QWidget &tela, const char *nome)
    {
        W *w = tela.findChild<W *>(S(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    static QLineEdit *caixa(QWidget &tela, const char *nome) { return acha<QLineEdit>(tela, nome); }
    // What the user sees, mask included: a CPF stored as bare digits reads here as 529.982.247-25.
    // The stored form is asked for with campo.
    static QString texto(QWidget &tela, const char *nome) { return caixa(tela, nome)->text(); }
    // Types over an edit's text with keys and leaves it with Enter.
    static void digita(QWidget &tela, const char *nome, const QString &t)
    {
        auto *e = caixa(tela, nome);
        e->setFocus();
        e->selectAll();
        // Clears the selection even when t is empty, so digita with an empty string is how the
        // tests empty a box.
        QTest::keyClick(e, Qt::Key_Delete);
        // Real key events, so the box's own handling of keys and its length limit take part, which
        // setText would partly go round.
        QTest::keyClicks(e, t);
        // Leaving the box is what triggers the screen's formatting: after this key 1 becomes 001
        // in a duplicate's number and 1,5 becomes 1,500 in a weight. A test that must see the raw
        // text calls setText on the box instead.
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Text that no key would give (a paste), then leaving the box.
    static void cola(QWidget &tela, const char *nome, const QString &t)
    {
        auto *e = caixa(tela, nome);
        e->setFocus();
        // No key events are sent, so letters reach a numeric box and punctuation reaches a key box
        // whatever those boxes do with single keys.
        e->setText(t);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Asks for QAbstractButton, the base of both push buttons and tool buttons, so the caller need
    // not know which one the screen uses.
    static void clica(QWidget &tela, const char *nome) { QTest::mouseClick(acha<QAbstractButton>(tela, nome), Qt::LeftButton); }
    static bool ativo(QWidget &tela, const char *nome) { return acha<QWidget>(tela, nome)->isEnabled(); }
    // Chooses by the start of the item's text: "0 - " is enough for "0 - Contratação pelo
    // Remetente". The prefix has to be long enough to fit one item, as findText returns the first
    // match.
    static void escolhe(QWidget &tela, const char *nome, const QString &inicio)
    {
        auto *c = acha<QComboBox>(tela, nome);
        const int i = c->findText(inicio, Qt::MatchStartsWith);
        // A fatal check leaves this helper, not the test that called it: the failure is recorded
        // and the test goes on with the combo unchanged.
        ASSERT_GE(i, 0) << nome << " " << inicio.toStdString();
        c->setFocus();
        c->setCurrentIndex(i);
        // Qt emits activated for a choice made by the user but not for setCurrentIndex, so it is
        // emitted by hand; without it a screen that listens to activated would not notice the
        // choice.
        Q_EMIT c->activated(i);
    }
    static QString escolhido(QWidget &tela, const char *nome) { return acha<QComboBox>(tela, nome)->currentText(); }
    static void esc(QWidget &tela)
    {
        // The key goes to the widget with the focus, as it would from a keyboard, so the test also
        // covers Esc travelling from a box up to the screen. The screen itself gets it when
        // nothing has the focus.
        QTest::keyClick(tela.focusWidget() ? tela.focusWidget() : &tela, Qt::Key_Escape);
    }
    template <class T>
    void abre(T &tela)
    {
        // The note's id is set before the screen is activated, because it is on opening that the
        // screen loads the note's data. Callers do the same with what a screen needs besides, such
        // as setTipo and setID_Cliente, before calling abre.
        tela.setDono(nullptr);
        tela.setID_NF(idNF);
        ASSERT_TRUE(Telas::ativa(&tela));
    }
    // Counts the rows of the test's own note. The text in onde is put straight after the WHERE
    // condition, so it has to begin with AND, as in "AND TIPO = 0".
    int conta(const char *tabela, const QString &onde = QString())
    {
        return valor(S("SELECT COUNT(*) FROM %1 WHERE ID_NF = :ID %2").arg(S(tabela), onde), {{"ID", idNF}}).asInteger();
    }
    // Reads one column of the note's row. When the note has several rows in the table, onde has to
    // narrow them to one, as with the plate of a trailer or the TIPO of a place; otherwise the
    // value checked depends on which row comes first.
    Valor campo(const char *tabela, const char *coluna, const QString &onde = QString())
    {
        return valor(S("SELECT %1 FROM %2 WHERE ID_NF = :ID %3").arg(S(coluna), S(tabela), onde), {{"ID", idNF}});
    }
    // The fake web API answering the CNPJ look-up, trusted through the test CA.
    void servicoCNPJ(ApiFalsa &api)
    {
        // Starts from the configuration saved when the fixture was built, so the rest of the
        // settings stay as they were and calling this twice does not pile up changes.
        TConfigSistema cs = configAntes;
        // The look-up goes over TLS, and the fake service's certificate is accepted because its
        // authority is given here.
        cs.CaBundle = TlsLocal::compartilhado().ca;
        cs.UrlConsultaCNPJ = api.urlBase();
        // An https address on purpose: that is the scheme Navegador catches, so a test whose
        // look-up fails needs one alive or the page would go to the desktop's browser.
        cs.UrlReceita = S("https://receita.exemplo");
        TQVBase::setConfigSistema(cs);
    }
    // A successful answer with the name and the street chosen by the test, usually too long for
    // the column. Both are pasted into the JSON unescaped, so they must hold no quote or
    // backslash. The postal code carries a dot, 88.010-000, which the screen has to turn into
    // 88010-000.
    static QByteArray empresa(const QByteArray &nome, const QByteArray &logradouro)
    {
        return "{\"nome\":\"" + nome + "\",\"fantasia\":\"EXEMPLO\",\"logradouro\":\"" + logradouro
               + "\",\"numero\":\"100\",\"complemento\":\"SALA 2\",\"bairro\":\"CENTRO\",\"cep\":\"88.010-000\","
                 "\"uf\":\"SC\",\"municipio\":\"FLORIANOPOLIS\",\"telefone\":\"(48) 3333-4444\","
                 "\"abertura\":\"05/03/2001\",\"email\":\"contato@exemplo.com.br\"}";
    }

    int idNF = 0;
    QString florianopolis;
    // Initialized when the fixture object is built, before SetUp and before a test can call
    // servicoCNPJ, so it holds the untouched configuration. GoogleTest builds a new fixture object
    // for each test.
    const TConfigSistema configAntes = TQVBase::ConfigSistema();
};

// ---------------------------------------------------------------- transport

TEST_F(GruposNFTelas, TransporteSemLinhaAbreSemFreteEGravaNove)
{
    TFormNF_Transporte tela;
    abre(tela);
    EXPECT_EQ(tela.windowTitle(), S("Frete / Transporte"));
    EXPECT_EQ(escolhido(tela, "ComboBoxMODFRETE"), S("9 - Sem Transporte / Frete"));
    EXPECT_FALSE(ativo(tela, "GroupBoxTranportadora"));
    EXPECT_FALSE(ativo(tela, "btnConsultaAntigos"));
    EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxUFVeic")->currentIndex(), -1);
    EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxUFReboque")->currentIndex(), -1);
    EXPECT_EQ(texto(tela, "EditQVOL"), S("1"));
    EXPECT_EQ(texto(tela, "EditPESOB"), S("0,000"));
    EXPECT_FALSE(ativo(tela, "btnExcluirReboque"));
    EXPECT_FALSE(ativo(tela, "btnExcluirVol"));
    // Changes the note behind the open screen. The 9 read after Esc can then come only from the
    // screen saving on close, not from a value that was there already.
    executa(S("UPDATE NF SET MODFRETE = 0 WHERE ID = :ID"), {{"ID", idNF}});
    esc(tela);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(valor(S("SELECT MODFRETE FROM NF WHERE ID = :ID"), {{"ID", idNF}}).asInteger(), 9);
    // Mode 9 lives in the note alone: no NF_FRETE row is made for it.
    EXPECT_EQ(conta("NF_FRETE"), 0);
}

TEST_F(GruposNFTelas, TransportadoraDigitadaComVeiculoVoltaAoReabrir)
{
    {
        TFormNF_Transporte tela;
        abre(tela);
        escolhe(tela, "ComboBoxMODFRETE", S("0 - "));
        EXPECT_TRUE(ativo(tela, "GroupBoxTranportadora"));
        // The look-up only for a valid CNPJ: never a CPF nor a wrong check digit.
        digita(tela, "EditCNPJCPF", S("52998224725"));
        // A valid CPF is masked like a good document but does not enable the look-up, which is for
        // a CNPJ.
        EXPECT_FALSE(ativo(tela, "btnConsultaCNPJ"));
        EXPECT_EQ(texto(tela, "EditCNPJCPF"), S("529.982.247-25"));
        // The good number ends in 81, so just the last check digit is wrong; this separates a real
        // check from one that counts 14 digits.
        digita(tela, "EditCNPJCPF", S("11222333000180"));
        EXPECT_FALSE(ativo(tela, "btnConsultaCNPJ"));
        EXPECT_EQ(TQVPadrao::CorFundo(caixa(tela, "EditCNPJCPF")), TQVPadrao::CorInvalido());
        // a CNPJ with letters can be looked up as well
        digita(tela, "EditCNPJCPF", S("12ABC34501DE35"));
        EXPECT_TRUE(ativo(tela, "btnConsultaCNPJ"));
        digita(tela, "EditCNPJCPF", S("11222333000181"));
        EXPECT_TRUE(ativo(tela, "btnConsultaCNPJ"));
        digita(tela, "EditIE", S("251234567"));
        digita(tela, "EditXNOME", S("Transportes Ltda"));
        digita(tela, "EditXENDER", S("Rua do Porto 1"));
        escolhe(tela, "ComboBoxUFTransp", S("SC"));
        escolhe(tela, "ComboBoxMunicipio", florianopolis);
        // Typed in lower case on purpose; the row is expected to hold ABC1D23.
        digita(tela, "EditPlacaVeic", S("abc1d23"));
        digita(tela, "EditRNTC_Veic", S("12345678"));
        escolhe(tela, "ComboBoxUFVeic", S("SC"));
        captura(tela, "NF_Transporte");
        // Closes by the close button's path where the previous test used Esc, so saving is covered
        // both ways. The block then ends, and the screen opened further down can show only what
        // reached the database.
        tela.close();
        EXPECT_FALSE(tela.isVisible());
    }
    // The mode is kept in two places, NF and NF_FRETE, and closing has to write the same code to
    // both.
    EXPECT_EQ(valor(S("SELECT MODFRETE FROM NF WHERE ID = :ID"), {{"ID", idNF}}).asInteger(), 0);
    EXPECT_EQ(conta("NF_FRETE"), 1);
    EXPECT_EQ(campo("NF_FRETE", "MODFRETE").asInteger(), 0);
    // Stored as bare digits; the mask seen on the screen does not reach the column.
    EXPECT_EQ(campo("NF_FRETE", "CNPJCPF").asString(), S("11222333000181"));
    EXPECT_EQ(campo("NF_FRETE", "IE").asString(), S("251234567"));
    EXPECT_EQ(campo("NF_FRETE", "XNOME").asString(), S("TRANSPORTES LTDA"));
    EXPECT_EQ(campo("NF_FRETE", "XMUN").asString(), florianopolis);
    EXPECT_EQ(campo("NF_FRETE", "UF").asString(), S("SC"));
    EXPECT_EQ(campo("NF_FRETE", "VEIC_PLACA").asString(), S("ABC1D23"));
    EXPECT_EQ(campo("NF_FRETE", "VEIC_UF").asString(), S("SC"));

    TFormNF_Transporte tela;
    abre(tela);
    EXPECT_EQ(escolhido(tela, "ComboBoxMODFRETE"), S("0 - Contratação pelo Remetente"));
    EXPECT_EQ(texto(tela, "EditCNPJCPF"), S("11.222.333/0001-81"));
    EXPECT_EQ(texto(tela, "EditXENDER"), S("RUA DO PORTO 1"));
    EXPECT_EQ(escolhido(tela, "ComboBoxMunicipio"), florianopolis);
    EXPECT_EQ(escolhido(tela, "ComboBoxUFVeic"), S("SC"));
    EXPECT_EQ(texto(tela, "EditRNTC_Veic"), S("12345678"));
    EXPECT_TRUE(ativo(tela, "btnConsultaCNPJ"));
    // An emptied plate takes its state away.
    digita(tela, "EditPlacaVeic", QString());
    EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxUFVeic")->currentIndex(), -1);
}

// One carrierless mode: item is the prefix given to escolhe, codigo the code expected in the
// database after closing, in NF and in the row when it stays.
struct ModoSemTransportadora {
    const char *item;
    int codigo;
    bool ficaLinha; // NF_FRETE kept (with the vehicle) or deleted
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the struct's
// namespace. Without it a failing case would be shown as raw bytes instead of its mode.
void PrintTo(const ModoSemTransportadora &m, std::ostream *os) { *os << m.codigo; }

// Gives the parameterized test the same helpers and the same note; the parameter itself comes from
// GetParam.
class TransporteModos : public GruposNFTelas, public ::testing::WithParamInterface<ModoSemTransportadora>
{
};

TEST_P(TransporteModos, LimpaTransportadoraMantemReboquesEVolumes)
{
    const ModoSemTransportadora &m = GetParam();
    // The rows are written through TFiscal, not typed, so that the screen opens on a note that
    // already has carrier, vehicle, trailer and volume, and choosing the mode has something to
    // clear.
    TFiscal f(term.dm.get(), term.config.get());
    f.ID_NF = idNF;
    f.MODFRETE = 0;
    f.setCNPJCPF(S("11222333000181"));
    f.XNOME = S("TRANSPORTES LTDA");
    f.UF = S("SC");
    f.VEIC_PLACA = S("ABC1D23");
    f.SalvarTransporte();
    // VEIC_PLACA serves both the vehicle and the trailer. The vehicle has to be saved by
    // SalvarTransporte before the field is reused, or ABC1D23 would be lost and the check of the
    // kept plate would fail.
    f.VEIC_PLACA = S("XYZ9A87");
    f.InserirReboque();
    f.QVOL = 1;
    f.ESP = S("CAIXA");
    f.InserirVolume();

    TFormNF_Transporte tela;
    abre(tela);
    EXPECT_EQ(texto(tela, "EditXNOME"), S("TRANSPORTES LTDA"));
    // The clearing is expected at once, on the choice, and not first on closing: the carrier's
    // boxes are read empty while the screen is still open.
    escolhe(tela, "ComboBoxMODFRETE", S(m.item));
    EXPECT_FALSE(ativo(tela, "GroupBoxTranportadora"));
    for (const char *b : {"btnConsultaAntigos", "btnConsultaClientes", "btnConsultaFornecedores"})
        EXPECT_FALSE(ativo(tela, b)) << b;
    EXPECT_TRUE(texto(tela, "EditCNPJCPF").isEmpty());
    EXPECT_TRUE(texto(tela, "EditXNOME").isEmpty());
    EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxUFTransp")->currentIndex(), -1);
    // The vehicle does not depend on a carrier, so its boxes stay usable in all three modes.
    EXPECT_TRUE(ativo(tela, "EditPlacaVeic"));
    esc(tela);
    EXPECT_FALSE(tela.isVisible());

    EXPECT_EQ(valor(S("SELECT MODFRETE FROM NF WHERE ID = :ID"), {{"ID", idNF}}).asInteger(), m.codigo);
    // In modes 3 and 4 the row stays because it carries the vehicle, now without a document; in
    // mode 9 it is deleted although a plate had been saved in it.
    EXPECT_EQ(conta("NF_FRETE"), m.ficaLinha ? 1 : 0);
    if (m.ficaLinha) {
        EXPECT_EQ(campo("NF_FRETE", "MODFRETE").asInteger(), m.codigo);
        EXPECT_TRUE(campo("NF_FRETE", "CNPJCPF").asString().isEmpty());
        EXPECT_EQ(campo("NF_FRETE", "VEIC_PLACA").asString(), S("ABC1D23"));
    }
    // Trailers and volumes have tables of their own, and losing the carrier must not take them
    // along, not even when NF_FRETE loses its row.
    EXPECT_EQ(conta("NF_REBOQUE"), 1);
    EXPECT_EQ(conta("NF_VOLUMES"), 1);
}

INSTANTIATE_TEST_SUITE_P(Modos, TransporteModos,
                         ::testing::Values(ModoSemTransportadora{"3 - ", 3, true}, ModoSemTransportadora{"4 - ", 4, true},
                                           ModoSemTransportadora{"9 - ", 9, false}));

TEST_F(GruposNFTelas, TransporteModoForaDaListaFicaComoEstava)
{
    TFiscal f(term.dm.get(), term.config.get());
    f.ID_NF = idNF;
    // The list has no item for 5, so the combo opens without a selection. Saving its index as if
    // it were a mode would overwrite the note with -1.
    f.MODFRETE = 5;
    f.XNOME = S("TRANSPORTES LTDA");
    f.SalvarTransporte();
    TFormNF_Transporte tela;
    abre(tela);
    EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxMODFRETE")->currentIndex(), -1);
    // Closing must neither touch the mode nor clear the carrier, as it would for a mode that was
    // chosen.
    tela.close();
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(valor(S("SELECT MODFRETE FROM NF WHERE ID = :ID"), {{"ID", idNF}}).asInteger(), 5); // never -1
    EXPECT_EQ(campo("NF_FRETE", "MODFRETE").asInteger(), 5);
    EXPECT_EQ(campo("NF_FRETE", "XNOME").asString(), S("TRANSPORTES LTDA"));
}

TEST_F(GruposNFTelas, ReboquesEVolumesGravadosNaHora)
{
    TFormNF_Transporte tela;
    abre(tela);
    // A trailer without a plate is ignored without a message.
    clica(tela, "btnAddReboque");
    EXPECT_EQ(conta("NF_REBOQUE"), 0);
    for (const auto &[placa, uf] : {std::pair{"XYZ9A87", "PR"}, std::pair{"QWE4R56", "SC"}}) {
        digita(tela, "EditPlacaReb", S(placa));
        escolhe(tela, "ComboBoxUFReboque", S(uf));
        digita(tela, "EditRNTC_Reb", S("87654321"));
        clica(tela, "btnAddReboque");
    }
    // Counted with the screen still open: trailers are written by the add button and do not wait
    // for closing, unlike the carrier and the vehicle.
    EXPECT_EQ(conta("NF_REBOQUE"), 2);
    // The boxes are emptied after each addition, so the next trailer does not start with the last
    // one's plate or state.
    EXPECT_TRUE(texto(tela, "EditPlacaReb").isEmpty());
    EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxUFReboque")->currentIndex(), -1);
    EXPECT_EQ(acha<QTableView>(tela, "DBGridReb")->model()->rowCount(), 2);
    EXPECT_EQ(campo("NF_REBOQUE", "UF", S("AND PLACA = 'XYZ9A87'")).asString(), S("PR"));

    // The volume's two refusals store nothing.
    roteiro->espera(Dialogos::Tipo::Aviso, S("Digite uma especificação para o volume!"));
    clica(tela, "btnAddVol");
    // The refusal also takes the user to the box at fault; the same is asked of the quantity
    // below.
    EXPECT_EQ(tela.focusWidget(), caixa(tela, "EditESP"));
    digita(tela, "EditESP", S("caixa"));
    // Pasted in lower case, but the message quotes ABC: the box has put the text in capitals
    // before the number is judged.
    cola(tela, "EditQVOL", S("abc"));
    // The expected message is registered before the click that raises it, as in the other tests,
    // because it comes up and is answered while the click is still being handled. cumprido then
    // tells whether the registered ones were all shown.
    roteiro->espera(Dialogos::Tipo::Aviso, S("Valor inválido em \"Qtd\": \"ABC\" não é um número."));
    clica(tela, "btnAddVol");
    EXPECT_EQ(tela.focusWidget(), caixa(tela, "EditQVOL"));
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta("NF_VOLUMES"), 0);

    digita(tela, "EditQVOL", S("2"));
    digita(tela, "EditMARCA", S("acme"));
    digita(tela, "EditNVOL", S("7"));
    digita(tela, "EditPESOB", S("1,5"));
    // A weight is shown with a comma and three decimals, so 1,5 becomes 1,500, while the column
    // gives back 1.5.
    EXPECT_EQ(texto(tela, "EditPESOB"), S("1,500"));
    // letters stay as typed, painted as wrong: never a weight of 0 in their place
    digita(tela, "EditPESOL", S("abc"));
    EXPECT_EQ(texto(tela, "EditPESOL"), S("ABC"));
    EXPECT_EQ(TQVPadrao::CorFundo(caixa(tela, "EditPESOL")), TQVPadrao::CorInvalido());
    digita(tela, "EditPESOL", S("1,25"));
    clica(tela, "btnAddVol");
    EXPECT_EQ(conta("NF_VOLUMES"), 1);
    EXPECT_EQ(campo("NF_VOLUMES", "QVOL").asInteger(), 2);
    EXPECT_EQ(campo("NF_VOLUMES", "ESP").asString(), S("CAIXA"));
    EXPECT_EQ(campo("NF_VOLUMES", "PESOB").asCurrency(), C("1.5"));
    EXPECT_EQ(campo("NF_VOLUMES", "PESOL").asCurrency(), C("1.25"));
    // After an addition the boxes return to what they showed on opening: quantity 1, no kind,
    // weight 0,000.
    EXPECT_EQ(texto(tela, "EditQVOL"), S("1"));
    EXPECT_TRUE(texto(tela, "EditESP").isEmpty());
    EXPECT_EQ(texto(tela, "EditPESOB"), S("0,000"));
    EXPECT_TRUE(ativo(tela, "btnExcluirVol"));

    // Deleting the last row disables the button.
    clica(tela, "btnExcluirVol");
    EXPECT_EQ(conta("NF_VOLUMES"), 0);
    EXPECT_FALSE(ativo(tela, "btnExcluirVol"));
    // Two clicks for two trailers: after the first deletion another row has to be current without
    // the user selecting it, or the second click would delete nothing.
    clica(tela, "btnExcluirReboque");
    clica(tela, "btnExcluirReboque");
    EXPECT_EQ(conta("NF_REBOQUE"), 0);
    EXPECT_FALSE(ativo(tela, "btnExcluirReboque"));
}

TEST_F(GruposNFTelas, ConsultaCNPJDaTransportadora)
{
    ApiFalsa api{TlsLocal::compartilhado()};
    servicoCNPJ(api);
    // Both texts exceed 60 characters: the name has 70 and the street 4 + 60 = 64.
    const QByteArray longo(70, 'N');
    api.responde("GET", "/v1/cnpj/11222333000181", {200, empresa(longo, "RUA " + QByteArray(60, 'L'))});
    Navegador navegador;
    TFormNF_Transporte tela;
    abre(tela);
    escolhe(tela, "ComboBoxMODFRETE", S("1 - "));
    digita(tela, "EditCNPJCPF", S("11222333000181"));
    // Gives the look-up something to replace, which shows that a good answer wins over what was
    // typed.
    digita(tela, "EditXNOME", S("Typed"));
    clica(tela, "btnConsultaCNPJ");
    // What the service brings is cut to the columns' 60 characters.
    EXPECT_EQ(texto(tela, "EditXNOME"), QString(60, u'N'));
    // Of the 64 characters sent, 60 stay: "RUA " and 56 of the letters.
    EXPECT_EQ(texto(tela, "EditXENDER"), (S("RUA ") + QString(60, u'L')).left(60));
    EXPECT_EQ(escolhido(tela, "ComboBoxUFTransp"), S("SC"));
    EXPECT_EQ(escolhido(tela, "ComboBoxMunicipio"), florianopolis);
    EXPECT_TRUE(ativo(tela, "btnConsultaCNPJ"));
    tela.close();
    EXPECT_EQ(campo("NF_FRETE", "XNOME").asString(), QString(60, u'N'));

    // A failure is told once and keeps what was there.
    TFormNF_Transporte outra;
    // Opens on the carrier saved a moment ago, so the look-up button is usable without typing the
    // CNPJ again.
    abre(outra);
    // Forgets the first look-up's request, so that the count of 1 below belongs to the failing one
    // alone and shows that it is not repeated.
    api.limpa();
    api.responde("GET", "/v1/cnpj/11222333000181", {500, "{}"});
    digita(outra, "EditXENDER", S("Rua digitada"));
    roteiro->espera(Dialogos::Tipo::Aviso, AvisoCNPJ);
    clica(outra, "btnConsultaCNPJ");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(api.requisicoes().size(), 1);
    EXPECT_EQ(texto(outra, "EditXNOME"), QString(60, u'N'));
    EXPECT_EQ(texto(outra, "EditXENDER"), S("RUA DIGITADA"));
    EXPECT_EQ(escolhido(outra, "ComboBoxMunicipio"), florianopolis);
    // One page for the whole test: the failure opened it and the good look-up before it did not.
    EXPECT_EQ(navegador.abertas.size(), 1);
}

TEST_F(GruposNFTelas, TransportadoraDeNotaAnteriorComBuscaLiteral)
{
    // Carriers of other notes, one with a quote and an asterisk in the name.
    const int outra = nota(55, C("1"), C("1"), 102);
    const std::tuple<int, const char *, const char *, const char *> linhas[] = {
        {outra, "11222333000181", "D'ARC TRANSPORTES *EXPRESSO*", "ABC1D23"},
        {nota(55, C("1"), C("1"), 102), "52998224725", "JOAO FRETES", "QWE4R56"}};
    for (const auto &[id, doc, nome, placa] : linhas) {
        TFiscal f(term.dm.get(), term.config.get());
        f.ID_NF = id;
        f.MODFRETE = 0;
        f.setCNPJCPF(S(doc));
        f.XNOME = S(nome);
        f.UF = S("SC");
        f.XMUN = florianopolis;
        f.XENDER = S("RUA A, 1, CENTRO");
        f.VEIC_PLACA = S(placa);
        f.VEIC_UF = S("SC");
        f.SalvarTransporte();
    }
    {
        TFormNF_ConsultaTransportadoras busca;
        EXPECT_EQ(busca.windowTitle(), S("Busca de Transportadoras"));
        ASSERT_TRUE(Telas::ativa(&busca));
        auto *grade = acha<QTableView>(busca, "DBGridDados");
        EXPECT_EQ(grade->model()->rowCount(), 2);
        // Each text is searched as it stands. "*" finds one row, the name that holds an asterisk,
        // where a wildcard would find both; "'" neither breaks the query nor matches the other
        // name; "5299822" is found in the document instead of the name. The trailing underscores
        // keep these names apart from busca and linhas.
        for (const auto &[busca_, linhas_] : {std::pair{"D'ARC", 1}, std::pair{"*EXPRESSO*", 1}, std::pair{"*", 1},
                                               std::pair{"5299822", 1}, std::pair{"'", 1}, std::pair{"X'Y", 0}}) {
            // The list follows the text as it changes, with no Enter needed.
            caixa(busca, "EditBusca")->setText(S(busca_));
            EXPECT_EQ(grade->model()->rowCount(), linhas_) << busca_;
        }
        caixa(busca, "EditBusca")->clear();
        EXPECT_EQ(grade->model()->rowCount(), 2);
        busca.close(); // closed without a choice
        // An empty document is how the caller learns that nothing was chosen.
        EXPECT_TRUE(busca.CNPJCPF().isEmpty());
    }

    TFormNF_Transporte tela;
    abre(tela);
    escolhe(tela, "ComboBoxMODFRETE", S("0 - "));
    // Closing the picker without choosing changes nothing.
    Telas::quandoAbrir([] { return qobject_cast<TFormNF_ConsultaTransportadoras *>(QApplication::activeModalWidget()); },
                       [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    // The picker is modal, so this click does not return until it is closed. What to do inside it
    // therefore has to be registered with quandoAbrir before the click.
    clica(tela, "btnConsultaAntigos");
    EXPECT_TRUE(texto(tela, "EditCNPJCPF").isEmpty());
    // Typing part of the name and Enter choose the row.
    Telas::quandoAbrir([] { return qobject_cast<TFormNF_ConsultaTransportadoras *>(QApplication::activeModalWidget()); },
                       [](QWidget *w) {
                           auto *e = w->findChild<QLineEdit *>(S("EditBusca"));
                           e->setFocus();
                           // Typed in lower case for a name stored in capitals. The filter leaves
                           // one row, and Enter takes it without the list being touched.
                           QTest::keyClicks(e, S("d'arc"));
                           QTest::keyClick(e, Qt::Key_Return);
                       });
    clica(tela, "btnConsultaAntigos");
    EXPECT_EQ(texto(tela, "EditCNPJCPF"), S("11.222.333/0001-81"));
    EXPECT_EQ(texto(tela, "EditXNOME"), S("D'ARC TRANSPORTES *EXPRESSO*"));
    EXPECT_EQ(escolhido(tela, "ComboBoxMunicipio"), florianopolis);
    // The vehicle of the earlier note comes along with the carrier, plate and state included.
    EXPECT_EQ(texto(tela, "EditPlacaVeic"), S("ABC1D23"));
    EXPECT_EQ(escolhido(tela, "ComboBoxUFVeic"), S("SC"));
}

TEST_F(GruposNFTelas, ClienteSemCNPJViraTransportadoraComCPF)
{
    // A street of 58 characters, so that with the ", " after it the 60 of the carrier's address
    // are already used up and number and district fall off the end.
    executa(S("UPDATE CLIENTES SET IE = '123456', LOGRADOURO = :L WHERE ID = 1"), {{"L", QString(58, u'R')}});
    TFormNF_Transporte tela;
    abre(tela);
    escolhe(tela, "ComboBoxMODFRETE", S("2 - "));
    // Takes whatever window is modal, without naming its class; the actions below rely on its
    // object names EditBuscar and DBGridDados.
    Telas::quandoAbrir([] { return QApplication::activeModalWidget(); },
                       [](QWidget *w) {
                           // The client's name searched, its row double-clicked.
                           w->findChild<QLineEdit *>(S("EditBuscar"))->setText(S("CLIENTE DE TESTE"));
                           auto *g = w->findChild<QTableView *>(S("DBGridDados"));
                           ASSERT_EQ(g->model()->rowCount(), 1);
                           // Emitting doubleClicked by hand does not move the selection as a mouse
                           // would, so the row is made current first.
                           g->setCurrentIndex(g->model()->index(0, 1));
                           Q_EMIT g->doubleClicked(g->currentIndex());
                       });
    clica(tela, "btnConsultaClientes");
    // With no CNPJ on the client its CPF is used instead, shown with the CPF mask.
    EXPECT_EQ(texto(tela, "EditCNPJCPF"), S("529.982.247-25"));
    EXPECT_EQ(texto(tela, "EditXNOME"), S("CLIENTE DE TESTE"));
    EXPECT_EQ(texto(tela, "EditIE"), S("123456"));
    EXPECT_EQ(texto(tela, "EditXENDER").size(), 60); // street, number and district cut to 60
    EXPECT_TRUE(texto(tela, "EditXENDER").startsWith(QString(58, u'R') + S(", ")));
    EXPECT_EQ(escolhido(tela, "ComboBoxUFTransp"), S("SC"));
    EXPECT_EQ(escolhido(tela, "ComboBoxMunicipio"), florianopolis);
}

// ---------------------------------------------------------------- referenced documents

TEST_F(GruposNFTelas, ChaveReferenciadaInvalidaSoPintaACaixa)
{
    TFormNF_Referenciada tela;
    abre(tela);
    EXPECT_EQ(tela.windowTitle(), S("Nota Fiscal Referenciada"));
    EXPECT_FALSE(ativo(tela, "btnExcluir"));
    auto *chave = caixa(tela, "EditChave");
    const QColor padrao = TQVPadrao::CorFundo(chave);
    // Four ways to be wrong: 43 characters, 45, the right length with the last digit 7 turned into
    // 1, and a lone 0. The third is the one a check of length alone would let through.
    for (const QString &ruim : {Chave.left(43), Chave + S("1"), Chave.left(43) + S("1"), S("0")}) {
        cola(tela, "EditChave", ruim);
        clica(tela, "btnAdd");
        EXPECT_EQ(TQVPadrao::CorFundo(chave), TQVPadrao::CorInvalido()) << ruim.toStdString();
        // A refused key stays in the box, so the user can correct it instead of pasting it again.
        EXPECT_EQ(chave->text(), ruim);
        // Typing gives the box its colour back.
        chave->setFocus();
        // The cursor goes to the end so that the key typed next is added to the text. One key is
        // enough to bring the colour back, even though the key is still wrong.
        QTest::keyClick(chave, Qt::Key_End);
        QTest::keyClicks(chave, S("1"));
        EXPECT_EQ(TQVPadrao::CorFundo(chave), padrao);
    }
    EXPECT_EQ(conta("NF_REF"), 0);
    // A key pasted with dots and spaces counts by its digits.
    cola(tela, "EditChave", S("4226 1211.2223 3300 0181 5500 1000 0000 0115 4874 3197"));
    clica(tela, "btnAdd");
    // The emptied box is the sign that the key was accepted; the stored one has lost its dots and
    // spaces and equals Chave.
    EXPECT_TRUE(chave->text().isEmpty());
    EXPECT_EQ(campo("NF_REF", "CHAVE").asString(), Chave);
    EXPECT_TRUE(ativo(tela, "btnExcluir"));
    // The refusals above were told by colour alone: not a single dialog has come up so far.
    EXPECT_TRUE(roteiro->mostrados().isEmpty());

    // The last argument is the answer given to the question. Answering no comes first, with the
    // row still there afterwards, so that the deletion below is known to depend on the yes.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir a chave da nota fiscal selecionada?"), false);
    clica(tela, "btnExcluir");
    EXPECT_EQ(conta("NF_REF"), 1);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir a chave da nota fiscal selecionada?"), true);
    clica(tela, "btnExcluir");
    EXPECT_EQ(conta("NF_REF"), 0);
    EXPECT_FALSE(ativo(tela, "btnExcluir"));
}

// A referenced key pasted as the document's Id (its family's name in front) is
// the key, also with the letters of an alphanumeric CNPJ.
TEST_F(GruposNFTelas, ChaveReferenciadaColadaComoIdDoDocumento)
{
    TFormNF_Referenciada tela;
    abre(tela);
    // Six digits, the 14 characters of the CNPJ and 23 digits more make 43; the 44th is the check
    // digit. It is calculated because the letters take part in it, so Chave's digit would not
    // serve.
    const QString corpo = S("422612") + S("12ABC34501DE35") + S("55001000000001154874319");
    const QString comLetras = corpo + QString::number(TChaveNF::calculaDigito(corpo));
    for (const QString &colado : {S("NFe") + Chave, S("CTe") + comLetras}) {
        cola(tela, "EditChave", colado);
        clica(tela, "btnAdd");
        EXPECT_TRUE(caixa(tela, "EditChave")->text().isEmpty()) << colado.toStdString();
    }
    // The count shows that two rows were made, and the loop that follows shows that each holds the
    // bare key, without the three letters in front.
    EXPECT_EQ(conta("NF_REF"), 2);
    for (const QString &chave : {Chave, comLetras})
        EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF_REF WHERE ID_NF = :ID AND CHAVE = :C"), {{"ID", idNF}, {"C", chave}})
                      .asInteger(),
                  1)
            << chave.toStdString();
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
}

TEST_F(GruposNFTelas, NotaDoProdutorJunhoDe2024)
{
    TFormNF_ReferenciadaProdutor tela;
    // Has to come before abre: the boxes are filled from this client when the screen opens.
    tela.setID_Cliente(1);
    abre(tela);
    // The client (without CNPJ) fills the boxes.
    EXPECT_EQ(escolhido(tela, "ComboBoxUF"), S("SC"));
    // Still without the mask here; it appears after the box has been typed in and left, as checked
    // further down.
    EXPECT_EQ(texto(tela, "EditCNPJ_CPF"), S("52998224725"));
    EXPECT_EQ(texto(tela, "EditSerie"), S("1"));
    EXPECT_EQ(caixa(tela, "EditSerie")->maxLength(), 2);
    EXPECT_EQ(caixa(tela, "EditNNF")->maxLength(), 5);

    // The last check digit is 6 where 5 is right. The refusals are met one at a time, document,
    // series and then number, and each is put right before the next click, so every message is
    // known to come from its own box.
    digita(tela, "EditCNPJ_CPF", S("52998224726"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("Documento inválido!"));
    clica(tela, "btnAdd");
    digita(tela, "EditCNPJ_CPF", S("52998224725"));
    EXPECT_EQ(texto(tela, "EditCNPJ_CPF"), S("529.982.247-25"));
    digita(tela, "EditSerie", QString());
    roteiro->espera(Dialogos::Tipo::Aviso, S("Série inválida!"));
    clica(tela, "btnAdd");
    EXPECT_EQ(tela.focusWidget(), caixa(tela, "EditSerie"));
    digita(tela, "EditSerie", S("1"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("Número inválido!"));
    clica(tela, "btnAdd");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta("NF_REF_PROD"), 0);

    // The day is of no account: year and month are stored as 2406, and the copy made by the
    // double-click below comes back as the first of June.
    acha<QDateEdit>(tela, "dtpMMAA")->setDate(QDate(2024, 6, 15));
    digita(tela, "EditIE", S("123456789"));
    digita(tela, "EditNNF", S("321"));
    // Without a state the reference is refused: its code is never stored as -1.
    acha<QComboBox>(tela, "ComboBoxUF")->setCurrentIndex(-1);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Selecione a UF da nota do produtor!"));
    clica(tela, "btnAdd");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta("NF_REF_PROD"), 0);
    escolhe(tela, "ComboBoxUF", S("SC"));
    clica(tela, "btnAdd");
    EXPECT_EQ(campo("NF_REF_PROD", "AAMM").asString(), S("2406"));
    // The state chosen as SC is stored by its numeric code, not by its letters or its place in the
    // list.
    EXPECT_EQ(campo("NF_REF_PROD", "CUF").asInteger(), 42);
    EXPECT_EQ(campo("NF_REF_PROD", "CNPJCPF").asString(), S("52998224725"));
    EXPECT_EQ(campo("NF_REF_PROD", "NNF").asInteger(), 321);
    auto *grade = acha<QTableView>(tela, "DBGridDados");
    ASSERT_EQ(grade->model()->rowCount(), 1);
    // Looks the column up by its title so that the test does not depend on the order of the grid's
    // columns. It stays at -1 when no title fits, which the assertion after it turns into a
    // failure.
    const int colData = [&] {
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            if (grade->model()->headerData(c, Qt::Horizontal).toString() == S("Emissão"))
                return c;
        return -1;
    }();
    ASSERT_GE(colData, 0);
    EXPECT_EQ(grade->model()->index(0, colData).data().toString(), S("06/24"));
    // The boxes stay for the next one; an empty document is accepted.
    EXPECT_EQ(texto(tela, "EditNNF"), S("321"));
    // The other boxes still hold the first reference, so only the document and the month differ in
    // the second row.
    digita(tela, "EditCNPJ_CPF", QString());
    acha<QDateEdit>(tela, "dtpMMAA")->setDate(QDate(2025, 1, 1));
    clica(tela, "btnAdd");
    // Stored as an empty string: a null would not satisfy this comparison.
    EXPECT_EQ(conta("NF_REF_PROD", S("AND CNPJCPF = ''")), 1);
    // A double-click copies the first row back; deleting asks nothing.
    grade->selectRow(0);
    // The signal carries the index of the first row, 06/24, and the boxes go back from January
    // 2025 to that reference.
    Q_EMIT grade->doubleClicked(grade->model()->index(0, colData));
    EXPECT_EQ(acha<QDateEdit>(tela, "dtpMMAA")->date(), QDate(2024, 6, 1));
    EXPECT_EQ(texto(tela, "EditCNPJ_CPF"), S("52998224725"));
    clica(tela, "btnExcluir");
    EXPECT_EQ(conta("NF_REF_PROD"), 1);
    // The selected row, 2406, is the one that went; the January 2025 row is left.
    EXPECT_EQ(conta("NF_REF_PROD", S("AND AAMM = '2501'")), 1);
}

// ---------------------------------------------------------------- delivery and pick-up places

class LocalTela : public GruposNFTelas, public ::testing::WithParamInterface<int>
{
protected:
    // Fills the screen with unmasked values. The number is left empty on purpose, because leaving
    // that box empty should put S/N in it. Document and street are the caller's, since they decide
    // whether the look-up is offered and tell the two kinds of place apart.
    void preenche(TFormNF_LocalEntregaRetirada &tela, const QString &doc, const QString &rua)
    {
        digita(tela, "EditCNPJCPF", doc);
        digita(tela, "EditXNOME", S("Local"));
        digita(tela, "EditXLGR", rua);
        digita(tela, "EditNRO", QString());
        digita(tela, "EditXBAIRRO", S("Centro"));
        escolhe(tela, "ComboBoxUF", S("SC"));
        escolhe(tela, "ComboBoxMunicipio", florianopolis);
        digita(tela, "EditCEP", S("88010000"));
        digita(tela, "EditFONE", S("48999998888"));
    }
    // The condition that picks one kind of place, ready for conta and campo, hence the AND in
    // front.
    QString onde(int tipo) { return S("AND TIPO = %1").arg(tipo); }
};

TEST_P(LocalTela, GravadoPorTipoSemMisturar)
{
    const int tipo = GetParam();
    // The kinds are 0 for delivery and 1 for pick-up, so 1 - tipo is the other one.
    const int outro = 1 - tipo;
    {
        TFiscal f(term.dm.get(), term.config.get());
        f.ID_NF = idNF;
        f.Tipo = uint8_t(outro);
        f.setCNPJCPF(S("11222333000181"));
        f.XLGR = S("RUA DO OUTRO");
        f.CMUN = 4205407;
        // A place of the other kind is in the table before the screen opens. If the screen looked
        // up by note alone, it would show or overwrite this street.
        f.SalvarEndereco();
    }
    TFormNF_LocalEntregaRetirada tela;
    tela.setTipo(uint8_t(tipo));
    abre(tela);
    EXPECT_EQ(tela.windowTitle(), tipo == 0 ? S("Local de Entrega") : S("Local de Retirada"));
    EXPECT_TRUE(texto(tela, "EditXLGR").isEmpty());
    // A postal code not yet given is shown as zeros under the mask, not as an empty box.
    EXPECT_EQ(texto(tela, "EditCEP"), S("00000-000"));
    preenche(tela, S("52998224725"), S("Rua do Local"));
    EXPECT_EQ(texto(tela, "EditNRO"), S("S/N"));
    EXPECT_FALSE(ativo(tela, "btnConsultaCNPJ")); // a CPF
    EXPECT_EQ(TQVPadrao::CorFundo(caixa(tela, "EditCNPJCPF")), TQVPadrao::CorValido());
    captura(tela, tipo == 0 ? "NF_LocalEntrega" : "NF_LocalRetirada");
    esc(tela);
    EXPECT_FALSE(tela.isVisible());

    EXPECT_EQ(conta("NF_ENDERECOS"), 2);
    EXPECT_EQ(campo("NF_ENDERECOS", "XLGR", onde(tipo)).asString(), S("RUA DO LOCAL"));
    EXPECT_EQ(campo("NF_ENDERECOS", "XLGR", onde(outro)).asString(), S("RUA DO OUTRO"));
    EXPECT_EQ(campo("NF_ENDERECOS", "NRO", onde(tipo)).asString(), S("S/N"));
    EXPECT_EQ(campo("NF_ENDERECOS", "CMUN", onde(tipo)).asInteger(), 4205407);
    // Kept as a number: the mask is gone, and 88010-000 comes back as 88010000.
    EXPECT_EQ(campo("NF_ENDERECOS", "CEP", onde(tipo)).asInteger(), 88010000);
    // An 11-digit phone is stored as its digits: it fits the 14-character column.
    EXPECT_EQ(campo("NF_ENDERECOS", "FONE", onde(tipo)).asString(), S("48999998888"));

    // Reopened it shows the same; emptied, it is deleted (the other kind stays).
    TFormNF_LocalEntregaRetirada again;
    again.setTipo(uint8_t(tipo));
    abre(again);
    EXPECT_EQ(texto(again, "EditCNPJCPF"), S("529.982.247-25"));
    EXPECT_EQ(escolhido(again, "ComboBoxMunicipio"), florianopolis);
    EXPECT_EQ(texto(again, "EditCEP"), S("88010-000"));
    EXPECT_EQ(texto(again, "EditFONE"), TQVBase::FormataTelefone(S("48999998888")));
    // Emptying the document alone is enough: name, street and city are still filled in, and
    // closing deletes the row all the same.
    digita(again, "EditCNPJCPF", QString());
    again.close();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(conta("NF_ENDERECOS", onde(tipo)), 0);
    EXPECT_EQ(conta("NF_ENDERECOS", onde(outro)), 1);
}

TEST_P(LocalTela, SemMunicipioNaoFechaELimparApaga)
{
    const int tipo = GetParam();
    TFormNF_LocalEntregaRetirada tela;
    tela.setTipo(uint8_t(tipo));
    abre(tela);
    preenche(tela, S("11222333000181"), S("Rua A"));
    EXPECT_TRUE(ativo(tela, "btnConsultaCNPJ"));
    // Everything but the municipality is filled in, so the refusal can have no other cause.
    acha<QComboBox>(tela, "ComboBoxMunicipio")->setCurrentIndex(-1);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Selecione o município do local!"));
    esc(tela);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(tela.isVisible());
    EXPECT_EQ(conta("NF_ENDERECOS"), 0); // never a CMUN of -1
    // After the refusal the screen must still work: with the city chosen the same Esc saves and
    // closes.
    escolhe(tela, "ComboBoxMunicipio", florianopolis);
    esc(tela);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(conta("NF_ENDERECOS", onde(tipo)), 1);

    TFormNF_LocalEntregaRetirada again;
    again.setTipo(uint8_t(tipo));
    abre(again);
    clica(again, "btnLimpar");
    // The button deletes at once, with the screen still open. Closing afterwards must not write an
    // empty place back, which the last count checks.
    EXPECT_EQ(conta("NF_ENDERECOS"), 0);
    EXPECT_TRUE(texto(again, "EditCNPJCPF").isEmpty());
    again.close();
    EXPECT_EQ(conta("NF_ENDERECOS"), 0);
}

// Both tests run once for each kind, delivery (0) and pick-up (1).
INSTANTIATE_TEST_SUITE_P(Tipos, LocalTela, ::testing::Values(0, 1));

TEST_F(GruposNFTelas, LocalCEPDosClientesEConsultaCNPJ)
{
    TFormNF_LocalEntregaRetirada tela;
    abre(tela);
    // Client 1 lives at 88010000 in Florianópolis.
    digita(tela, "EditCEP", S("88010000"));
    EXPECT_EQ(texto(tela, "EditCEP"), S("88010-000"));
    EXPECT_EQ(escolhido(tela, "ComboBoxUF"), S("SC"));
    EXPECT_EQ(escolhido(tela, "ComboBoxMunicipio"), florianopolis);
    // A postal code no client has (typed without internet, say) keeps what was chosen.
    digita(tela, "EditCEP", S("11111111"));
    EXPECT_EQ(texto(tela, "EditCEP"), S("11111-111"));
    EXPECT_EQ(escolhido(tela, "ComboBoxUF"), S("SC"));
    EXPECT_EQ(escolhido(tela, "ComboBoxMunicipio"), florianopolis);

    ApiFalsa api{TlsLocal::compartilhado()};
    servicoCNPJ(api);
    // Needed for the failing look-up at the end, which opens the revenue's page.
    Navegador navegador;
    // The name is 8 + 60 = 68 characters long, so it has to be cut to fit 60.
    api.responde("GET", "/v1/cnpj/11222333000181", {200, empresa("EMPRESA " + QByteArray(60, 'E'), "RUA XV")});
    digita(tela, "EditCNPJCPF", S("11222333000181"));
    digita(tela, "EditFONE", S("4833334444"));
    clica(tela, "btnConsultaCNPJ");
    EXPECT_EQ(texto(tela, "EditXNOME").size(), 60);
    EXPECT_EQ(texto(tela, "EditXLGR"), S("RUA XV"));
    EXPECT_EQ(texto(tela, "EditNRO"), S("100"));
    EXPECT_EQ(texto(tela, "EditXCPL"), S("SALA 2"));
    EXPECT_EQ(texto(tela, "EditCEP"), S("88010-000"));
    EXPECT_EQ(escolhido(tela, "ComboBoxMunicipio"), florianopolis);
    EXPECT_EQ(texto(tela, "EditFONE"), TQVBase::FormataTelefone(S("4833334444"))); // untouched

    // Registered for the same path as the good answer above, and it takes its place from here on.
    api.responde("GET", "/v1/cnpj/11222333000181", {500, "{}"});
    digita(tela, "EditXLGR", S("Rua Digitada"));
    roteiro->espera(Dialogos::Tipo::Aviso, AvisoCNPJ);
    clica(tela, "btnConsultaCNPJ");
    EXPECT_TRUE(roteiro->cumprido());
    // A failed look-up leaves the street typed after the good one, in capitals, and does not empty
    // the rest.
    EXPECT_EQ(texto(tela, "EditXLGR"), S("RUA DIGITADA"));
    EXPECT_EQ(escolhido(tela, "ComboBoxMunicipio"), florianopolis);
}

// ---------------------------------------------------------------- intermediary

TEST_F(GruposNFTelas, IntermediadorSemCNPJNaoFecha)
{
    TFormNF_Intermed tela;
    abre(tela);
    EXPECT_EQ(tela.windowTitle(), S("Intemediador"));
    EXPECT_EQ(escolhido(tela, "ComboBoxINDINTERMED"), S("0 - Sem Intermediador"));
    EXPECT_FALSE(ativo(tela, "EditCNPJ"));
    escolhe(tela, "ComboBoxINDINTERMED", S("1 - "));
    EXPECT_TRUE(ativo(tela, "EditCNPJ"));
    // Neither Esc nor the close button while the document is missing, a CPF or wrong.
    for (const char *doc : {"", "52998224725", "11222333000180"}) {
        digita(tela, "EditCNPJ", S(doc));
        roteiro->espera(Dialogos::Tipo::Aviso, S("Deve-se preencher o CNPJ do Intermediador!"));
        esc(tela);
        EXPECT_TRUE(tela.isVisible()) << doc;
        roteiro->espera(Dialogos::Tipo::Aviso, S("Deve-se preencher o CNPJ do Intermediador!"));
        tela.close();
        EXPECT_TRUE(tela.isVisible()) << doc;
        EXPECT_EQ(tela.focusWidget(), caixa(tela, "EditCNPJ"));
    }
    EXPECT_TRUE(roteiro->cumprido());
    // The note still has 0 although 1 is chosen on the screen: a refused closing stores nothing,
    // not even the indicator.
    EXPECT_EQ(valor(S("SELECT INDINTERMED FROM NF WHERE ID = :ID"), {{"ID", idNF}}).asInteger(), 0);
    digita(tela, "EditCNPJ", S("11222333000181"));
    EXPECT_EQ(texto(tela, "EditCNPJ"), S("11.222.333/0001-81"));
    digita(tela, "EditIDCADINTTRAN", S("loja-123"));
    esc(tela);
    EXPECT_FALSE(tela.isVisible());
    // These columns are in NF itself, where the note's key is ID; campo filters by ID_NF and
    // cannot read them.
    const auto nf = [&](const char *c) { return valor(S("SELECT %1 FROM NF WHERE ID = :ID").arg(S(c)), {{"ID", idNF}}); };
    EXPECT_EQ(nf("INDINTERMED").asInteger(), 1);
    EXPECT_EQ(nf("CNPJ_INTERMED").asString(), S("11222333000181"));
    // This text keeps its lower case, on the screen and in the column, unlike the names and
    // addresses typed on the other screens.
    EXPECT_EQ(nf("IDCADINTTRAN").asString(), S("loja-123"));

    // "0 - Sem Intermediador" empties and disables both boxes, and stores them empty.
    TFormNF_Intermed again;
    abre(again);
    EXPECT_EQ(texto(again, "EditCNPJ"), S("11.222.333/0001-81"));
    escolhe(again, "ComboBoxINDINTERMED", S("0 - "));
    EXPECT_TRUE(texto(again, "EditCNPJ").isEmpty());
    EXPECT_FALSE(ativo(again, "EditIDCADINTTRAN"));
    again.close();
    EXPECT_EQ(nf("INDINTERMED").asInteger(), 0);
    EXPECT_TRUE(nf("CNPJ_INTERMED").asString().isEmpty());
    EXPECT_TRUE(nf("IDCADINTTRAN").asString().isEmpty());
}

// ---------------------------------------------------------------- duplicates

TEST_F(GruposNFTelas, DuplicatasNumeroValorEVencimento)
{
    TFormNF_Duplicatas tela;
    abre(tela);
    EXPECT_EQ(tela.windowTitle(), S("Duplicatas"));
    auto *venc = acha<QDateEdit>(tela, "dtpDVENC");
    // With no duplicate to follow, the due date proposed is one month from today; after a save the
    // date last used is proposed instead.
    EXPECT_EQ(venc->date(), QDate::currentDate().addMonths(1));
    EXPECT_FALSE(ativo(tela, "btnEditar"));
    EXPECT_FALSE(ativo(tela, "EditNDUP"));
    clica(tela, "btnNova");
    EXPECT_EQ(texto(tela, "EditNDUP"), S("1"));
    EXPECT_EQ(texto(tela, "EditVDUP"), S("0,00"));
    // The list is locked while a duplicate is being typed, so the current row cannot change under
    // it.
    EXPECT_FALSE(ativo(tela, "DBGridDados"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("Valor inválido!"));
    clica(tela, "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta("NF_DUPLICATAS"), 0);
    // Modo is 1 while adding, 3 while editing and 0 at rest. A refused save has to leave it as it
    // was, with the boxes still open for correction.
    EXPECT_EQ(tela.Modo(), 1);
    digita(tela, "EditNDUP", S("1"));
    // Leaving the box fills the number up to three digits, so the 1 proposed by the screen becomes
    // 001.
    EXPECT_EQ(texto(tela, "EditNDUP"), S("001"));
    digita(tela, "EditVDUP", S("10,5"));
    venc->setDate(QDate(2027, 1, 15));
    clica(tela, "btnSalvar");
    EXPECT_EQ(tela.Modo(), 0);
    EXPECT_EQ(campo("NF_DUPLICATAS", "NDUP").asString(), S("001"));
    EXPECT_EQ(campo("NF_DUPLICATAS", "VDUP").asCurrency(), C("10.5"));
    EXPECT_EQ(campo("NF_DUPLICATAS", "DVENC").asDate(), QDate(2027, 1, 15));

    // The next keeps the last date; saved without leaving the number box it keeps "2".
    clica(tela, "btnNova");
    EXPECT_EQ(venc->date(), QDate(2027, 1, 15));
    digita(tela, "EditVDUP", S("14,5"));
    // setText does not leave the box, so the filling up to three digits does not happen and the
    // row is stored with a plain 2. The edit below starts from that.
    caixa(tela, "EditNDUP")->setText(S("2"));
    clica(tela, "btnSalvar");
    EXPECT_EQ(conta("NF_DUPLICATAS", S("AND NDUP = '2'")), 1);
    auto *grade = acha<QTableView>(tela, "DBGridDados");
    EXPECT_EQ(grade->currentIndex().row(), 1); // the saved one is current

    clica(tela, "btnEditar");
    EXPECT_EQ(tela.Modo(), 3);
    EXPECT_EQ(texto(tela, "EditVDUP"), S("14,50"));
    // A letter in the number or the value stays as typed (never the first
    // duplicate's number, never another amount): the save refuses it naming the
    // field and stores nothing.
    const struct {
        // The box to spoil, what is typed in it and the message expected. The value has the letter
        // O in place of a zero, and the 2 has an x after it; a lenient conversion could read
        // either as some other number.
        const char *caixa, *digitado, *recusa;
    } garbled[] = {{"EditNDUP", "2x", "Valor inválido em \"Número\": \"2X\" não é um número."},
                   {"EditVDUP", "1O,5", "Valor inválido em \"Valor\": \"1O,5\" não é um número."}};
    for (const auto &g : garbled) {
        SCOPED_TRACE(g.caixa);
        const QString antes = texto(tela, g.caixa);
        digita(tela, g.caixa, S(g.digitado));
        EXPECT_EQ(texto(tela, g.caixa), S(g.digitado).toUpper());
        EXPECT_EQ(TQVPadrao::CorFundo(caixa(tela, g.caixa)), TQVPadrao::CorInvalido());
        roteiro->espera(Dialogos::Tipo::Aviso, S(g.recusa));
        clica(tela, "btnSalvar");
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_TRUE(caixa(tela, g.caixa)->hasFocus());
        EXPECT_EQ(tela.Modo(), 3);
        // The stored row is compared whole, number and value, so neither the spoiled text nor a
        // value guessed from it can have been saved.
        EXPECT_EQ(conta("NF_DUPLICATAS", S("AND NDUP = '2' AND VDUP = 14.5")), 1);
        // Puts the good text back so that the next case fails for its own box alone. For the
        // number this also leaves the box, so 2 becomes 002 on the screen while the row still says
        // 2 until the save below.
        digita(tela, g.caixa, antes);
    }
    digita(tela, "EditVDUP", S("15")); // leaving the number box gives it three digits
    clica(tela, "btnSalvar");
    // The row is now found under 002, and the count stays at 2: editing changes the row and adds
    // none.
    EXPECT_EQ(campo("NF_DUPLICATAS", "VDUP", S("AND NDUP = '002'")).asCurrency(), C("15"));
    EXPECT_EQ(conta("NF_DUPLICATAS"), 2);

    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir a duplicata selecionada?"), false);
    clica(tela, "btnExcluir");
    EXPECT_EQ(conta("NF_DUPLICATAS"), 2);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir a duplicata selecionada?"), true);
    clica(tela, "btnExcluir");
    EXPECT_EQ(conta("NF_DUPLICATAS"), 1);
    // The second row was current and is gone, so the first has to become current in its place.
    EXPECT_EQ(grade->currentIndex().row(), 0);
    EXPECT_EQ(campo("NF_DUPLICATAS", "NDUP").asString(), S("001"));
}

// ---------------------------------------------------------------- additional-text pickers

TEST_F(GruposNFTelas, TextosAdicionaisSemOsGeradosEBuscaLiteral)
{
    // Each call makes a note of its own and gives it the two texts, so the four calls below are
    // four earlier notes.
    const auto textos = [&](const char *fisco, const char *cpl) {
        executa(S("UPDATE NF SET INFADFISCO = :F, INFCPL = :C WHERE ID = :ID"),
                {{"F", S(fisco)}, {"C", S(cpl)}, {"ID", nota(55, C("1"), C("1"), 102)}});
    };
    // The same pair on two notes has to be listed once. The third and fourth notes hold blanks and
    // the texts that the pickers are expected to leave out, so each picker ends with a single row.
    textos("DIFERIMENTO PARCIAL", "ENTREGAR NO DEPOSITO 'B' *URGENTE*");
    textos("DIFERIMENTO PARCIAL", "ENTREGAR NO DEPOSITO 'B' *URGENTE*");
    textos("NOTA FISCAL DE PRODUTOR REFERENCIADA NUMERO 12", "Trib aprox R$ 1,00 Federal");
    textos("   ", "Valor aproximado dos tributos fonte IBPT/empresometro.com.br");
    struct Caso {
        // A maker and not a ready screen, because each case opens two: one closed without a choice
        // and one where the row is taken.
        std::function<std::unique_ptr<TFormNF_BuscaInfo>()> cria;
        QString unico;
    };
    const Caso casos[] = {
        {[] { return std::make_unique<TFormNF_BuscaInfoFisco>(); }, S("DIFERIMENTO PARCIAL")},
        {[] { return std::make_unique<TFormNF_BuscaInfoCPL>(); }, S("ENTREGAR NO DEPOSITO 'B' *URGENTE*")},
    };
    for (const Caso &c : casos) {
        auto busca = c.cria();
        SCOPED_TRACE(busca->objectName().toStdString());
        EXPECT_EQ(busca->windowTitle(), S("Informações Adicionais"));
        ASSERT_TRUE(Telas::ativa(busca.get()));
        auto *grade = acha<QTableView>(*busca, "DBGridDados");
        ASSERT_EQ(grade->model()->rowCount(), 1);
        EXPECT_EQ(grade->model()->index(0, 0).data().toString(), c.unico);
        auto *e = caixa(*busca, "editBusca");
        // One table serves both pickers, so the expected count is zeroed when the picker's own
        // text lacks the searched one: "PARCIAL" gives 1 among the Fisco texts and 0 among the
        // others, and "'B'" the reverse. "X*" gives 0 in both, though a wildcard might match.
        for (const auto &[t, n] : {std::pair{"'B'", 1}, std::pair{"*", 1}, std::pair{"PARCIAL", 1}, std::pair{"X*", 0}}) {
            e->setText(S(t));
            EXPECT_EQ(grade->model()->rowCount(), n * (c.unico.contains(S(t)) ? 1 : 0)) << t;
        }
        e->clear();
        busca->close();
        EXPECT_TRUE(busca->Info().isEmpty()); // closed without choosing
        auto outra = c.cria();
        ASSERT_TRUE(Telas::ativa(outra.get()));
        auto *g = acha<QTableView>(*outra, "DBGridDados");
        g->setCurrentIndex(g->model()->index(0, 0));
        // One double-click both chooses the text and closes the picker.
        Q_EMIT g->doubleClicked(g->model()->index(0, 0));
        EXPECT_EQ(outra->Info(), c.unico);
        EXPECT_FALSE(outra->isVisible());
    }
}

// ---------------------------------------------------------------- the whole note

TEST_F(GruposNFTelas, NotaComTodosOsGruposDigitadosValidaNoSchema)
{
    // Covers the note's 25 in full, the sum that the duplicates typed below reach as well.
    pagamento(idNF, 1, C("25"));
    {
        TFormNF_Transporte t;
        abre(t);
        escolhe(t, "ComboBoxMODFRETE", S("0 - "));
        digita(t, "EditCNPJCPF", S("11222333000181"));
        digita(t, "EditIE", S("251234567"));
        digita(t, "EditXNOME", S("Transportes Ltda"));
        digita(t, "EditXENDER", S("Rua do Porto, 1, Centro"));
        escolhe(t, "ComboBoxUFTransp", S("SC"));
        escolhe(t, "ComboBoxMunicipio", florianopolis);
        digita(t, "EditPlacaVeic", S("ABC1D23"));
        digita(t, "EditRNTC_Veic", S("12345678"));
        escolhe(t, "ComboBoxUFVeic", S("SC"));
        // XYZ9A87 is added first, and the document is expected to list the trailers in that same
        // order.
        for (const char *placa : {"XYZ9A87", "QWE4R56"}) {
            digita(t, "EditPlacaReb", S(placa));
            escolhe(t, "ComboBoxUFReboque", S("PR"));
            clica(t, "btnAddReboque");
        }
        digita(t, "EditQVOL", S("2"));
        digita(t, "EditESP", S("Caixa"));
        digita(t, "EditPESOB", S("11,25"));
        digita(t, "EditPESOL", S("10,5"));
        clica(t, "btnAddVol");
        esc(t);
    }
    {
        TFormNF_Referenciada r;
        abre(r);
        cola(r, "EditChave", Chave);
        clica(r, "btnAdd");
        r.close();
        TFormNF_ReferenciadaProdutor p;
        p.setID_Cliente(1);
        abre(p);
        acha<QDateEdit>(p, "dtpMMAA")->setDate(QDate(2024, 6, 1));
        digita(p, "EditIE", S("123456789"));
        digita(p, "EditNNF", S("321"));
        clica(p, "btnAdd");
        p.close();
    }
    // Both kinds of place go into the same note, one with a CNPJ and one with a CPF, so each form
    // of the document passes the schema.
    for (int tipo : {0, 1}) {
        TFormNF_LocalEntregaRetirada l;
        l.setTipo(uint8_t(tipo));
        abre(l);
        digita(l, "EditCNPJCPF", tipo == 0 ? S("11222333000181") : S("52998224725"));
        digita(l, "EditXNOME", S("Local"));
        digita(l, "EditXLGR", S("Rua A"));
        digita(l, "EditNRO", QString());
        digita(l, "EditXBAIRRO", S("Centro"));
        escolhe(l, "ComboBoxUF", S("SC"));
        escolhe(l, "ComboBoxMunicipio", florianopolis);
        digita(l, "EditCEP", S("88010000"));
        digita(l, "EditFONE", S("48999998888"));
        esc(l);
        // The screen refuses to close when something is missing; checking it here shows a badly
        // typed place at once instead of as a missing group in the document.
        EXPECT_FALSE(l.isVisible());
    }
    {
        TFormNF_Intermed i;
        abre(i);
        escolhe(i, "ComboBoxINDINTERMED", S("1 - "));
        digita(i, "EditCNPJ", S("11222333000181"));
        digita(i, "EditIDCADINTTRAN", S("loja-123"));
        esc(i);
        TFormNF_Duplicatas d;
        abre(d);
        // 10 and 15 add up to the note's 25.
        for (const auto &[n, v] : {std::pair{"1", "10"}, std::pair{"2", "15"}}) {
            clica(d, "btnNova");
            digita(d, "EditNDUP", S(n));
            digita(d, "EditVDUP", S(v));
            clica(d, "btnSalvar");
        }
        d.close();
    }
    // Presence through an intermediary's platform.
    executa(S("UPDATE NF SET INDPRESS = 2 WHERE ID = :ID"), {{"ID", idNF}});
    TZIDeNFe nfe;
    // A new TFiscal knows only the note's id, so what goes into the document has to come from what
    // the screens stored.
    TFiscal f(term.dm.get(), term.config.get());
    f.ID_NF = idNF;
    // Fatal, because the text checks below mean nothing for a document that was not built or does
    // not satisfy the schema.
    ASSERT_NO_THROW(f.GerarNFe(nfe, true)); // validated against the schema
    const QString x = xml(nfe);
    // Pieces of the document, at least one for each group typed. Some take in neighbouring tags to
    // fix the order: the two trailers as typed, the net weight before the gross one. Weights have
    // three decimals with a point, so 11,25 typed is expected as 11.250, and S/N stands for the
    // number left empty.
    for (const QString &t :
         {S("<modFrete>0</modFrete>"), S("<xNome>TRANSPORTES LTDA</xNome>"), S("<placa>ABC1D23</placa>"),
          S("<reboque><placa>XYZ9A87</placa><UF>PR</UF></reboque><reboque><placa>QWE4R56</placa>"),
          S("<qVol>2</qVol><esp>CAIXA</esp>"), S("<pesoL>10.500</pesoL><pesoB>11.250</pesoB>"),
          S("<refNFe>") + Chave + S("</refNFe>"), S("<AAMM>2406</AAMM>"), S("<nro>S/N</nro>"),
          S("<fone>48999998888</fone>"), S("<cMun>4205407</cMun>"),
          S("<infIntermed><CNPJ>11222333000181</CNPJ><idCadIntTran>loja-123</idCadIntTran></infIntermed>"),
          S("<nDup>001</nDup>"), S("<nDup>002</nDup><dVenc>") , S("<vDup>15.00</vDup>")})
        EXPECT_TRUE(x.contains(t)) << t.toStdString() << "\n" << x.toStdString();
    // One group for each TIPO: the two places are kept apart up to the document.
    EXPECT_TRUE(x.contains(S("<entrega>")) && x.contains(S("<retirada>")));
}

} // namespace

#include "GruposNFTelasTest.moc"
