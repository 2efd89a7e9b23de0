// The NF-e list screen driven by clicks: the month's notes by model and client, the
// totals, the status colours and guard, and the operations toward the fake tax
// authority over TLS (send, query, cancel, void, service status), the month of the
// oldest pending note and the accountant's package; the answers checked in NF.
#include "FixturaTelaNF.h"

#include "AjudaDistribuicao.h"
#include "app/QVBase.h"
#include "app/QVMail.h"
#include "database/TipoConexao.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "platform/crypt/QVCrypt.h"

#include "app/RegistroFormularios.h"
#include "backoffice/UnitVendas.h"
#include "fiscal/ConexoesFiscais.h"
#include "fiscal/UnitNF.h"
#include "fiscal/UnitNF_2.h"
#include "testutil/telas/Telas.h"
#include "platform/core/Literais.h"
#include "pos/ServicosFiscaisVenda.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

using ::Literais::S;

// A 44-digit key that belongs to none of the notes the helpers build. Read by position, characters
// 20 and 21 are 65, the model, yet the tests also put it on model 55 rows: it is compared only as
// text, so it has to differ from a row's own key and be exactly 44 digits long, which the search
// inside a 539 reason depends on.
const QString ChaveOutra = S("42261211222333000181650010000000011548743190");

// Shared fixture of most tests here. A test prepares rows in NF, scripts the dialogs in `roteiro`
// and the answers in `sefaz`, opens the screen, clicks, and then compares three places: the stored
// row, the screen's dataset and the requests the fake authority received. Rows inserted after the
// screen was opened need a reload before they can be selected.
class ListaNF : public TelaNFSemEspera
{
protected:
    // The found label is dereferenced at once, so `nome` must be the object name of an existing
    // QLabel. The raw displayed text comes back, currency symbol and thousands separator included,
    // which is why totals are compared as "R$ 1.000,00" and not as numbers.
    QString texto(const char *nome) const { return tela->findChild<QLabel *>(S(nome))->text(); }
    // Overwrites only the status and its reason, straight in the database; key, XML and protocol
    // keep what was stored. Leaving `motivo` out replaces the old reason too. That combination is
    // how the tests rebuild a row whose status says one thing while its stored document says
    // another. An open list does not learn of the change from here.
    void status(int id, int cstat, const QString &motivo = QString())
    {
        executa(S("UPDATE NF SET CSTAT = :C, XMOTIVO = :M WHERE ID = :ID"), {{"C", cstat}, {"M", motivo}, {"ID", id}});
    }
};

// ---------------------------------------------------------------- listing

TEST_F(ListaNF, MesPorModeloComTotaisSoDasAutorizadasELinhaDaSelecionada)
{
    // Taken once for the whole test, so that all the notes of "this month" share one date even
    // when the test runs across midnight.
    const QDate hoje = QDate::currentDate();
    // Three of the model 55 notes of this month are authorised: 100 out, 30 in and 20 returned,
    // which gives the 150 expected in the total. The cancelled 500, the unsent 7 and the rejected
    // 9 are listed as well, making six rows, but enter no sum.
    const int saida = nf(55, 100, hoje, 1, 1, C("100"));
    executa(S("INSERT INTO NF_PAG (ID_NF, TPAG, VPAG) VALUES (:ID, 1, 80)"), {{"ID", saida}});
    nf(55, 100, hoje, 1, 0, C("30"));     // entrada
    nf(55, 100, hoje, 4, 1, C("20"));     // devolvida
    const int cancelada = nf(55, 101, hoje, 1, 1, C("500"));
    // A payment on the cancelled note: if the payments total took every listed note, it would read
    // 580 instead of 80.
    executa(S("INSERT INTO NF_PAG (ID_NF, TPAG, VPAG) VALUES (:ID, 1, 500)"), {{"ID", cancelada}});
    nf(55, 0, hoje, 1, 1, C("7"));
    const int rejeitada = nf(55, 778, hoje, 1, 1, C("9"));
    status(rejeitada, 778, S("Rejeicao: Informado NCM inexistente"));
    // These two rows differ from the listed ones in one thing each, the month or the model. Their
    // large values make a missing condition obvious in the totals.
    nf(55, 100, hoje.addMonths(-1), 1, 1, C("9999")); // another month
    nf(65, 100, hoje, 1, 1, C("1000"));               // the other model

    abre();
    EXPECT_EQ(tela->windowTitle(), term.config->FantasiaEmissor() + S(" - Notas Fiscais"));
    EXPECT_EQ(texto("LabelQTDNF"), S("6 Notas encontradas"));
    EXPECT_EQ(texto("LabelTodas"), S("R$ 150,00"));
    EXPECT_EQ(texto("LabelSaidas"), S("R$ 100,00"));
    EXPECT_EQ(texto("LabelEntradas"), S("R$ 30,00"));
    EXPECT_EQ(texto("LabelDevolvidas"), S("R$ 20,00"));
    EXPECT_EQ(texto("LabelPagamentos"), S("R$ 80,00"));
    // The newest on top, selected.
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), rejeitada);
    EXPECT_EQ(texto("LabelStatus"), S("Status: Rejeicao: Informado NCM inexistente"));
    EXPECT_EQ(texto("LabelDadosSelecionada"),
              S("NF Selecionada: Cliente: 1 - CLIENTE DE TESTE, CPF: 529.982.247-25 - Valor NF: R$ 9,00 - Valor Pago: "
                "R$ 0,00"));
    seleciona(saida);
    EXPECT_TRUE(texto("LabelDadosSelecionada").endsWith(S(" - Valor NF: R$ 100,00 - Valor Pago: R$ 80,00")));
    // With a row selected every push button is enabled, whatever the status of the note: what a
    // status forbids is told on the click, which the guard tests cover.
    for (QPushButton *b : tela->findChildren<QPushButton *>())
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // Titles, order and hidden columns of the grid.
    QStringList titulos;
    // Walks the visual positions and maps each to its logical column, because the header may show
    // columns in another order than the dataset holds them. Titles are thus collected as the
    // operator reads them, hidden columns left out.
    for (int v = 0; v < grade()->horizontalHeader()->count(); ++v) {
        const int s = grade()->horizontalHeader()->logicalIndex(v);
        if (!grade()->isColumnHidden(s))
            titulos << grade()->model()->headerData(s, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titulos, (QStringList{S("Venda"), S("Data"), S("Série"), S("Número"), S("Chave"), S("Status"),
                                     S("Protocolo")}));

    // The NFC-e of the same month.
    QTest::mouseClick(tela->findChild<QRadioButton *>(S("RadioGroupModelo1")), Qt::LeftButton);
    EXPECT_EQ(tela->Modelo(), 65);
    EXPECT_EQ(texto("LabelQTDNF"), S("1 Nota encontrada"));
    EXPECT_EQ(texto("LabelTodas"), S("R$ 1.000,00"));
}

TEST_F(ListaNF, MesVazioSoOsSeisBotoesDeSempre)
{
    // The table is not empty, only the current month is: this note lies two months back and
    // appears once the period is moved there. QDate::addMonths clamps the day to the length of the
    // target month, so the date set later falls in the same month as the note.
    nf(55, 100, QDate::currentDate().addMonths(-2), 1, 1, C("10"));
    abre();
    EXPECT_EQ(texto("LabelQTDNF"), S("0 Notas encontradas"));
    for (const char *l : {"LabelTodas", "LabelSaidas", "LabelEntradas", "LabelDevolvidas", "LabelPagamentos"})
        EXPECT_EQ(texto(l), S("R$ 0,00")) << l;
    EXPECT_EQ(texto("LabelStatus"), S("Status: "));
    EXPECT_EQ(texto("LabelDadosSelecionada"), QString());
    QStringList ligados;
    for (QPushButton *b : tela->findChildren<QPushButton *>())
        if (b->isEnabled())
            ligados << b->objectName();
    // The children come in the order of the widget tree, not by name, so both sides are compared
    // sorted.
    ligados.sort();
    EXPECT_EQ(ligados, (QStringList{S("btnClonarXML"), S("btnGerarChaveNFE"), S("btnImportarXML"),
                                     S("btnListarPendenstes"), S("btnNovo"), S("btnStatusSefaz")}));
    // Checked apart from the list above, which gathers push buttons only; with no client chosen
    // there is no filter to clear.
    EXPECT_FALSE(tela->findChild<QWidget *>(S("btnLimpaCliente"))->isEnabled());
    // Two months back: the note shows up.
    tela->findChild<QDateEdit *>(S("dtpPeriodo"))->setDate(QDate::currentDate().addMonths(-2));
    EXPECT_EQ(texto("LabelQTDNF"), S("1 Nota encontrada"));
    EXPECT_TRUE(botao("btnTransmitir")->isEnabled());
}

TEST_F(ListaNF, FiltroDeClientePeloCadastroEmModoDeBusca)
{
    const int outro = valor(S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, UF, LIMITE, ATIVO, CNPJ) VALUES "
                              "(9, 'MARIA LTDA', '', 'SC', 0, TRUE, '11444777000161') RETURNING ID"))
                          .asInteger();
    nf(55, 100, QDate::currentDate(), 1, 1, C("10"));
    nf(55, 100, QDate::currentDate(), 1, 1, C("25"), outro);
    // Captured by reference in the fake client form below, so assigning it between clicks decides
    // what the next opening returns. Zero stands for a form closed without a choice.
    int escolhido = 0;
    // Takes the place of the real client form under its registered name. The parameter check
    // proves that the list asks for the search mode, and the returned map is the whole answer the
    // list gets to work with.
    TRegistroFormularios::registraComRetorno(S("TFormClientes"), [&](QWidget *, const QVariantMap &p) {
        EXPECT_TRUE(p.value(S("Busca")).toBool());
        return QVariantMap{{S("ID_Cliente"), escolhido}};
    });
    abre();
    EXPECT_EQ(texto("LabelCliente"), S("Todos Clientes"));
    escolhido = outro;
    QTest::mouseClick(tela->findChild<QWidget *>(S("btnBuscaCliente")), Qt::LeftButton);
    EXPECT_TRUE(texto("LabelCliente").startsWith(S("Cliente Nº: %1 - ").arg(outro))) << texto("LabelCliente").toStdString();
    EXPECT_EQ(texto("LabelQTDNF"), S("1 Nota encontrada"));
    // Of the two notes of the month, 10 and 25, only the second belongs to the chosen client; the
    // total follows the filter just as the count does.
    EXPECT_EQ(texto("LabelTodas"), S("R$ 25,00"));
    EXPECT_TRUE(texto("LabelDadosSelecionada").contains(S(", CNPJ: 11.444.777/0001-61 - ")));
    // Nothing picked keeps the filter; the model change keeps it too.
    escolhido = 0;
    QTest::mouseClick(tela->findChild<QWidget *>(S("btnBuscaCliente")), Qt::LeftButton);
    EXPECT_EQ(tela->IDCliente(), outro);
    // Both notes are model 55, so index 1 has to show nothing while the client stays chosen. Going
    // back to index 0 before clearing the filter is what makes the final count of 2 meaningful.
    tela->setModeloIndice(1);
    EXPECT_EQ(tela->IDCliente(), outro);
    EXPECT_EQ(texto("LabelQTDNF"), S("0 Notas encontradas"));
    tela->setModeloIndice(0);
    QTest::mouseClick(tela->findChild<QWidget *>(S("btnLimpaCliente")), Qt::LeftButton);
    EXPECT_EQ(texto("LabelCliente"), S("Todos Clientes"));
    EXPECT_EQ(texto("LabelQTDNF"), S("2 Notas encontradas"));
    EXPECT_FALSE(tela->findChild<QWidget *>(S("btnLimpaCliente"))->isEnabled());
}

// ---------------------------------------------------------------- colours

TEST_F(ListaNF, CoresDoStatusNormalESelecionada)
{
    const QDate hoje = QDate::currentDate();
    QMap<int, int> ids; // status -> id
    // One note for each status, keeping the ids by status, since the list shows the newest first
    // and row numbers would not follow this order.
    for (int st : {0, 99, 100, 101, 102})
        ids[st] = nf(65, st, hoje, 1, 1, C("10"));
    abre();
    tela->setModeloIndice(1);
    // The cells have to lie inside the viewport: visualRect gives an empty rectangle for a row
    // scrolled out of view, and no pixel could be read. The short wait lets the resize and the
    // first painting happen.
    tela->resize(1200, 500);
    QTest::qWait(20);
    const int colStatus = tela->Dados().indiceColuna(S("CSTAT"));
    // Reads the background actually painted in the status cell of a note. The row is searched by
    // id on each call, and the sample is taken two pixels in from the corner, away from the border
    // and from the text. An id that is not listed gives an invalid colour, which equals none of
    // the expected ones.
    auto cor = [&](int id) {
        TMemDataset &d = tela->Dados();
        for (int r = 0; r < d.quantidade(); ++r)
            if (d.valor(r, d.indiceColuna(S("ID"))).asInteger() == id) {
                const QRect c = grade()->visualRect(grade()->model()->index(r, colStatus));
                // The viewport is grabbed, not the whole table, because visualRect answers in
                // viewport coordinates; with the headers in the picture the point would land on
                // another cell.
                const QImage img = grade()->viewport()->grab().toImage();
                return QColor(img.pixel(c.topLeft() + QPoint(2, 2)));
            }
        return QColor();
    };
    const QPalette paleta = grade()->palette();
    // The selected row has a colour of its own for each status, so each note is read twice: once
    // while another row is selected and once selected. For status 0 and 102 the selected colour
    // comes from the palette, hence the comparison with the palette and not with fixed numbers.
    seleciona(ids[0]);
    EXPECT_EQ(cor(ids[0]), paleta.color(QPalette::Highlight));
    EXPECT_EQ(cor(ids[99]), QColor(0, 0, 255));
    EXPECT_EQ(cor(ids[100]), QColor(0, 128, 0));
    EXPECT_EQ(cor(ids[101]), QColor(255, 0, 0));
    EXPECT_EQ(cor(ids[102]), QColor(128, 128, 128));
    seleciona(ids[100]);
    EXPECT_EQ(cor(ids[0]), QColor(Qt::white));
    EXPECT_EQ(cor(ids[100]), QColor(192, 220, 192));
    seleciona(ids[101]);
    EXPECT_EQ(cor(ids[101]), QColor(245, 169, 169));
    seleciona(ids[99]);
    EXPECT_EQ(cor(ids[99]), QColor(0, 255, 255));
    seleciona(ids[102]);
    EXPECT_EQ(cor(ids[102]), paleta.color(QPalette::Light));
    // The picture for a person to look at.
    if (const QByteArray saida = qgetenv("TROVEX_CAPTURA"); !saida.isEmpty())
        tela->grab().save(QString::fromLocal8Bit(saida));
}

// ---------------------------------------------------------------- the guard per button

struct CasoGuarda {
    // Object name of the button clicked. It also picks the request path to count, and, without its
    // first three letters, gives the case its name.
    const char *botao;
    int status;
    const char *aviso; // "" when none
    // Whether the click reaches the authority after the message. A message alone does not tell:
    // 302 and 526 warn and go on, 100 on a send warns and stops.
    bool segue;
};

// Adds the parameter to the list fixture, so that each case runs on a screen and a database
// prepared anew.
class GuardaNF : public ListaNF, public ::testing::WithParamInterface<CasoGuarda>
{
};

// One row of the guard table per run. The note is first made as an authorised one, so it holds a
// document and a key for the operations to work with, and only then is its status replaced by the
// one under test.
TEST_P(GuardaNF, AvisaEParaOuSegue)
{
    const CasoGuarda c = GetParam();
    const int id = autorizada(55);
    // Only 539 needs a reason: the authority puts the key of the other note inside it, and the
    // query has to go by that key.
    status(id, c.status, c.status == 539 ? S("Rejeicao: Duplicidade de NF-e [chNFe:") + ChaveOutra + S("]") : QString());
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    sefaz->responde("/i", SefazFalsa::Cenario{200, {}, retInut(102, "Inutilizacao de numero homologado"), 0, false});
    registraEventos(135);
    abre();
    // The path whose requests are counted. Cancelling is counted by its query, not by its event:
    // the operator gives up at the justification, so no event is sent, but the query that follows
    // still is.
    const QByteArray caminho = QByteArray(c.botao) == "btnTransmitir" ? "/a"
                               : QByteArray(c.botao) == "btnInutilizar" ? "/i"
                                                                          : "/c";
    // Counting starts here, so that requests made while preparing the note do not count as the
    // button's.
    const qsizetype antes = pedidos(caminho).size();
    // Tests the first character: an empty text means that no message is scripted for this case.
    if (*c.aviso)
        roteiro->espera(Dialogos::Tipo::Aviso, S(c.aviso));
    if (c.segue && QByteArray(c.botao) == "btnCancelarNF")
        roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), false); // given up: still queried
    // What the send itself reports; over a note the authority settled, the query's
    // answer (217) that is not stored.
    if (c.segue && (QByteArray(c.botao) == "btnTransmitir" || TFiscal::NotaDecidida(c.status)))
        roteiro->aceitaAvisos();
    // Between this click and the next line, the messages that merely report a result are accepted;
    // the acceptance ends right after it, and the guard's own message must have been met through
    // the script.
    clica(c.botao);
    roteiro->aceitaAvisos(false);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(pedidos(caminho).size() - antes, c.segue ? 1 : 0);
    // The row has a key of its own, so this tells the two apart: for 539 the request carries the
    // key read from the reason.
    if (c.segue && QByteArray(c.botao) == "btnConsultar" && c.status == 539) {
        EXPECT_EQ(entre(pedidos("/c").last().corpo, "chNFe"), ChaveOutra.toLatin1());
    }
    // The wait before the query belongs to the cancelling path alone, and it is taken even when
    // the justification was given up. A case stopped by the guard reaches no wait.
    EXPECT_EQ(pausas, QByteArray(c.botao) == "btnCancelarNF" && c.segue ? QList<int>{4000} : QList<int>{});
}

// Guard texts used by several cases, kept in one place so that the table below shows the decision
// and not the wording.
const char *const Transmitida = "NF já Transmitida!";
const char *const Cancelada = "NF já Cancelada!";
const char *const Inutilizada = "Numeração Inutilizada!";
const char *const IE = "Provavelmente o cliente deu baixa na IE!";
const char *const Antiga = "Consulta a uma NF muito antiga";
const char *const Duplicidade = "Duplicidade de NF!";

// The guard as a table. Status 100, 101 and 102 stop every button except the cancelling of an
// authorised note, the one that needs it to be authorised. 302 and 526 only warn. 539 warns on a
// send or a voiding, and passes in silence on a query, since the query is the way to find out
// about the other note.
INSTANTIATE_TEST_SUITE_P(
    PorBotao, GuardaNF,
    ::testing::Values(CasoGuarda{"btnTransmitir", 100, Transmitida, false},
                      CasoGuarda{"btnTransmitir", 101, Cancelada, false},
                      CasoGuarda{"btnTransmitir", 102, Inutilizada, false},
                      CasoGuarda{"btnTransmitir", 539, Duplicidade, true},
                      CasoGuarda{"btnConsultar", 100, Transmitida, false},
                      CasoGuarda{"btnConsultar", 101, Cancelada, false},
                      CasoGuarda{"btnConsultar", 102, Inutilizada, false},
                      CasoGuarda{"btnConsultar", 302, IE, true},
                      CasoGuarda{"btnConsultar", 526, Antiga, true},
                      CasoGuarda{"btnConsultar", 539, "", true},
                      CasoGuarda{"btnCancelarNF", 100, "", true},
                      CasoGuarda{"btnCancelarNF", 101, Cancelada, false},
                      CasoGuarda{"btnCancelarNF", 102, Inutilizada, false},
                      CasoGuarda{"btnCancelarNF", 302, IE, true},
                      CasoGuarda{"btnInutilizar", 100, Transmitida, false},
                      CasoGuarda{"btnInutilizar", 101, Cancelada, false},
                      CasoGuarda{"btnInutilizar", 102, Inutilizada, false},
                      CasoGuarda{"btnInutilizar", 539, Duplicidade, true}),
    [](const ::testing::TestParamInfo<CasoGuarda> &i) {
        // Skips the "btn" prefix: "btnTransmitir" with 100 becomes "Transmitir100". The test
        // framework needs names that are unique and made of letters, digits and underscores, which
        // button plus status gives.
        return std::string(i.param.botao + 3) + std::to_string(i.param.status);
    });

// ---------------------------------------------------------------- transmission

TEST_F(ListaNF, TransmissaoAutorizadaExportaParaAPastaAutomatica)
{
    // Lives until the end of the test and is removed with its contents, so both halves of the test
    // look at the same folder.
    QTemporaryDir exportacao;
    term.config->setLocalExportNFAuto(exportacao.path());
    // Unlike a bare row from nf(), this note has items and can be built and signed, which a real
    // send requires.
    const int id = nota(55);
    abre();
    seleciona(id);
    roteiro->aceitaAvisos(); // the send's own messages
    clica("btnTransmitir");
    roteiro->aceitaAvisos(false);
    // The answer has to reach the row whole: status, protocol and reason come from the authority,
    // and the key is the one made while building the document.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000123"));
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Autorizado o uso da NF-e"));
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_TRUE(QFile::exists(QDir(exportacao.path()).filePath(chave + S(".xml"))));
    // Only the number of PDFs is fixed, not their name; the XML, by contrast, must be named after
    // the key.
    EXPECT_EQ(QDir(exportacao.path()).entryList({S("*.pdf")}).size(), 1);
    EXPECT_EQ(texto("LabelStatus"), S("Status: Autorizado o uso da NF-e"));
    // The send was answered, so there is nothing to ask: a query follows in the same press only
    // when the answer is missing.
    EXPECT_TRUE(pedidos("/c").isEmpty());

    // Without the folder nothing is written there.
    term.config->setLocalExportNFAuto(QString());
    // Inserted while the list is open, so the list is reloaded on it before the click; otherwise
    // the button would act on the first note again.
    const int outra = nota(55);
    tela->AtualizarLista(outra);
    roteiro->aceitaAvisos();
    clica("btnTransmitir");
    roteiro->aceitaAvisos(false);
    EXPECT_EQ(col(outra, "CSTAT").asInteger(), 100);
    // Still the XML and the PDF of the first note, two files in all: with an empty setting the
    // second authorisation exports nothing here.
    EXPECT_EQ(QDir(exportacao.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ListaNF, TransmissaoCom206TerminaComANumeracaoInutilizada)
{
    // 206 says that the number is already voided at the authority. Leaving the row as a plain
    // refusal would keep it pending for good, so the send goes on to the voiding service and
    // stores that answer, 102 with its protocol, over the 206.
    autoriza(206, "Rejeicao: NF-e ja esta inutilizada na Base de dados da SEFAZ");
    sefaz->responde("/i", SefazFalsa::Cenario{200, {}, retInut(102, "Inutilizacao de numero homologado"), 0, false});
    const int id = nota(55);
    abre();
    roteiro->aceitaAvisos();
    clica("btnTransmitir");
    roteiro->aceitaAvisos(false);
    EXPECT_EQ(pedidos("/i").size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 102);
    EXPECT_EQ(col(id, "NPROT").asString(), S("142260000001000"));
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Inutilizacao de numero homologado"));
    // The screen's dataset is compared besides the table: after the operation the list must have
    // been read again.
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 102);
}

TEST_F(ListaNF, TransmissaoSemRespostaSegueComAConsultaDaChave)
{
    // The batch gets no usable answer; the query that follows in the same press finds
    // the note unknown. The authority may still be processing it: the row keeps the
    // mark of a document that may be there, and the operator is told.
    sefaz->enfileira("/a", SefazFalsa::Cenario{503, "Servico indisponivel", {}, 0, false});
    // Ready for the query that follows the failed send. The 217 may be true only for a moment,
    // which is why the test expects it to be shown and not stored.
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    const int id = nota(55);
    abre();
    seleciona(id);
    // Position in the log of dialogs before the click, so that the texts joined below are those of
    // this press alone.
    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    clica("btnTransmitir");
    roteiro->aceitaAvisos(false);
    const QString dito = roteiro->textos().mid(antes).join(S(" | "));
    EXPECT_EQ(pedidos("/a").size(), 1);
    // One send and one query: the failed send is not repeated within the press, which could
    // deliver the note twice. The query goes by the key already stored when the document was
    // built, checked just below.
    ASSERT_EQ(pedidos("/c").size(), 1);
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), chave.toLatin1());
    // With 217 stored the row would say that the authority does not have the note. Status 0 with
    // the reason of an unanswered send keeps it pending and recognisable as possibly delivered.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(col(id, "XMOTIVO").asString().startsWith(ProtocoloDFe::MotivoSemResposta()))
        << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_TRUE(dito.contains(S("Resposta da consulta, não gravada: 217 - Rejeicao: NF-e nao consta na base de "
                                "dados da SEFAZ")))
        << dito.toStdString();
    EXPECT_TRUE(dito.contains(S("Logo após o envio, a SEFAZ pode ainda estar processando a nota"))) << dito.toStdString();
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 0);
}

// A note whose key was handed out by the key generator (98) is never built again
// under another key: Transmitir says why and leaves the row as it was, whether the
// row has items or not.
TEST_F(ListaNF, TransmitirNotaDeChaveGeradaRecusaSemMudarNada)
{
    // The fake authority would accept a send, so a document leaving by mistake would show up as an
    // authorised row and not as some unrelated failure.
    autoriza();
    const QString chave = S("42240611222333000181550010000001231000003695");
    // Without items the note could not be built anyway, and the refusal might come from there. The
    // case with items shows that it comes from the generated key.
    for (const bool comItens : {false, true}) {
        SCOPED_TRACE(comItens ? "com itens" : "sem itens");
        const int id = comItens ? nota(55) : nf(55, 98, QDate::currentDate());
        // The key, the status and the reason are written as the key generator leaves them. The
        // emission date is set to today, so that both kinds of row fall in the month the list
        // opens on.
        executa(S("UPDATE NF SET CSTAT = 98, XMOTIVO = 'Chave gerada pelo sistema!', CHAVE = :CHAVE, "
                  "DATA_EMISSAO = :HOJE WHERE ID = :ID"),
                {{"CHAVE", chave}, {"HOJE", QDate::currentDate()}, {"ID", id}});
        abre();
        seleciona(id);
        const qsizetype antes = roteiro->mostrados().size();
        roteiro->espera(Dialogos::Tipo::Aviso, S("A chave desta nota foi gerada pelo sistema"));
        clica("btnTransmitir");
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
        // Exactly one dialog: the refusal is not followed by a second message about a failed build
        // or query.
        EXPECT_EQ(roteiro->mostrados().size() - antes, 1) << roteiro->textos().join(S(" | ")).toStdString();
        EXPECT_TRUE(pedidos("/a").isEmpty());
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 98);
        EXPECT_EQ(col(id, "CHAVE").asString(), chave);
        EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Chave gerada pelo sistema!"));
        // No document may have been built on the way, not even one that was not sent; it would
        // carry a key other than the generated one.
        EXPECT_TRUE(col(id, "XML").asString().isEmpty());
        // The next pass writes the same key to a new row, so this one is removed first.
        executa(S("DELETE FROM NF WHERE ID = :ID"), {{"ID", id}});
    }
}

// The contingency NFC-e keeps 99 and its key through every answer that does not
// decide on it: the query's 217 (not yet sent), a duplicity 204, another refusal.
// Each Transmitir sends the stored document under that key and tpEmis 9 (never a
// second note of the sale), Inutilizar refuses to void its number, and the
// authorisation finally comes under the key the customer holds.
TEST_F(ListaNF, ContingenciaFicaCom99ESuaChaveAteAAutoridadeDecidir)
{
    // With contingency on, the send signs and stores the document without contacting the authority
    // and leaves the row at 99. The rest of the test works on that row with contingency off.
    term.config->setNF_Contigencia(true);
    const int id = nota(65);
    roteiro->aceitaAvisos();
    fiscal().TransmitirNF(id, 65, 0);
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    // Position 34 of the key is the emission type: the fields before it take 2 + 4 + 14 + 2 + 3 +
    // 9 = 34 digits (state, year and month, CNPJ, model, series, number). A 9 there marks offline
    // contingency, and the key printed on the receipt can no longer change.
    ASSERT_EQ(chave.mid(34, 1), S("9"));
    // Kept to compare signatures later. The signature covers the content of the document, so an
    // equal value shows that the stored document was used, which an equal key alone would not.
    const QString guardado = col(id, "XML").asString();
    term.config->setNF_Contigencia(false);
    abre();
    tela->setModeloIndice(1);
    seleciona(id);

    // First undecided answer. 217 is what the authority must say of a receipt that was never sent,
    // so it may be recorded in the reason but must not replace the 99.
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    roteiro->aceitaAvisos();
    clica("btnConsultar");
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(entre(pedidos("/c").last().corpo, "chNFe"), chave.toLatin1());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    EXPECT_EQ(entre(col(id, "XML").asString().toUtf8(), "SignatureValue"), entre(guardado.toUtf8(), "SignatureValue"));
    EXPECT_TRUE(col(id, "XMOTIVO").asString().contains(S("217"))) << col(id, "XMOTIVO").asString().toStdString();

    // Two refusals of the send: 204 with a receipt number and no key in the text, and 778 about an
    // item. Neither says that the printed key is authorised or dead, so both must leave the 99 in
    // place.
    const struct {
        int cStat;
        QByteArray motivo;
    } recusas[] = {{204, "Rejeicao: Duplicidade de NF-e [nRec:421000012345678]"},
                   {778, "Rejeicao: Informado NCM inexistente"}};
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.cStat);
        autoriza(r.cStat, r.motivo);
        // Each round must add exactly one send to this number: the stored document goes out once
        // per press.
        const qsizetype envios = pedidos("/a").size();
        roteiro->aceitaAvisos();
        clica("btnTransmitir");
        roteiro->aceitaAvisos(false);
        ASSERT_EQ(pedidos("/a").size(), envios + 1);
        const QByteArray enviado = pedidos("/a").last().corpo;
        // The Id attribute of the signed element is "NFe" followed by the key. Together with the
        // emission type and the signature it identifies the document sent as the printed one.
        EXPECT_TRUE(enviado.contains("Id=\"NFe" + chave.toLatin1() + "\""));
        EXPECT_EQ(entre(enviado, "tpEmis"), "9");
        EXPECT_EQ(entre(enviado, "SignatureValue"), entre(guardado.toUtf8(), "SignatureValue"));
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
        EXPECT_EQ(col(id, "CHAVE").asString(), chave);
        // The refusal is not lost: it is kept in the reason, where the operator can read it, while
        // the status remains 99.
        EXPECT_TRUE(col(id, "XMOTIVO").asString().contains(QString::number(r.cStat)))
            << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 99);
    }
    // The sale must still have one note; a second row would mean a second document for the same
    // purchase.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF")), 1);

    // Voiding would declare unused a number that is printed on a customer's receipt. The refusal
    // comes before any request to the voiding service, and the row stays as it is.
    roteiro->espera(Dialogos::Tipo::Aviso, S("contingência"));
    clica("btnInutilizar");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    EXPECT_TRUE(pedidos("/i").isEmpty());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);

    // Last step: an answer that does decide. Only now does the 99 give way, and the authorised key
    // is the one of the first printing.
    autoriza();
    roteiro->aceitaAvisos();
    clica("btnTransmitir");
    roteiro->aceitaAvisos(false);
    EXPECT_TRUE(pedidos("/a").last().corpo.contains("Id=\"NFe" + chave.toLatin1() + "\""));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
}

// A contingency NFC-e whose row lost its 99 to an answer stored before (the
// query's 217, a refusal of its send) is still told by its stored document (key
// and tpEmis 9): Transmitir sends that document under its key, and Inutilizar
// refuses to void its number.
struct CasoMarcaPerdida {
    // The status and the reason laid over the 99 after the contingency document was made. The
    // document and its key stay in the row, and they are what the screen has to decide by.
    int cstat;
    const char *motivo;
};
class ListaNFMarcaPerdida : public ListaNF, public ::testing::WithParamInterface<CasoMarcaPerdida>
{
};

// Voiding is tried before sending, in that order, because the send puts the 99 back: the other way
// round the refusal would only prove that a 99 is protected.
TEST_P(ListaNFMarcaPerdida, DocumentoGuardadoDecideEEnviaComASuaChave)
{
    term.config->setNF_Contigencia(true);
    const int id = nota(65);
    roteiro->aceitaAvisos();
    fiscal().TransmitirNF(id, 65, 0);
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 99);
    term.config->setNF_Contigencia(false);
    const QString chave = col(id, "CHAVE").asString();
    // The row now looks like an ordinary pending or refused note, except for the stored XML and
    // the 9 inside its key.
    status(id, GetParam().cstat, S(GetParam().motivo));
    abre();
    tela->setModeloIndice(1);
    seleciona(id);

    roteiro->espera(Dialogos::Tipo::Aviso, S("contingência"));
    clica("btnInutilizar");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    EXPECT_TRUE(pedidos("/i").isEmpty());
    // The refusal reads the row and does not repair it: the replaced status is still there
    // afterwards.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), GetParam().cstat);

    // An answer that does not authorise, on purpose: after it the row must show 99 again, not 204,
    // so the send has recognised the document and restored the mark.
    autoriza(204, "Rejeicao: Duplicidade de NF-e");
    roteiro->aceitaAvisos();
    clica("btnTransmitir");
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(pedidos("/a").size(), 1);
    EXPECT_TRUE(pedidos("/a").last().corpo.contains("Id=\"NFe" + chave.toLatin1() + "\""));
    EXPECT_EQ(entre(pedidos("/a").last().corpo, "tpEmis"), "9");
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    // Counted over the whole test: neither the refused voiding nor the send has asked for the
    // number to be voided.
    EXPECT_TRUE(pedidos("/i").isEmpty());
}

// No prefix is given, so the cases are listed under the fixture's name alone. Status 0 is among
// them: a failed transmission also left rows without their 99.
INSTANTIATE_TEST_SUITE_P(, ListaNFMarcaPerdida,
                         ::testing::Values(CasoMarcaPerdida{217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ"},
                                           CasoMarcaPerdida{204, "Rejeicao: Duplicidade de NF-e"},
                                           CasoMarcaPerdida{0, "Falha na Transmissão"}),
                         [](const ::testing::TestParamInfo<CasoMarcaPerdida> &i) {
                             // One case per status, so the status is enough for a unique name,
                             // such as "Status217".
                             return "Status" + std::to_string(i.param.cstat);
                         });

// Whose key left the shop is told by what the row holds beside its contingency
// document (tpEmis 9), on both sides of the line: an answer stored over a 99 (or the
// failed send of one) keeps the receipt's key, sent as it was signed; status 0 with
// only what a build leaves (nothing, or the cause of a rebuild that failed) is a
// draft, built again out of contingency under its own emission type.
struct CasoLinhaDeContingencia {
    // Name of the case; the last field is the expectation, true when the key counts as handed
    // over. Status and reason are written over a 99 made the real way, so that all cases start
    // from the same kind of document.
    const char *nome;
    int cstat;
    const char *motivo;
    bool entregue;
};
// Lets the test framework print the name of a failing case instead of the bytes of the structure.
// It is found through the namespace of its argument, so it has to stay beside the type.
void PrintTo(const CasoLinhaDeContingencia &c, std::ostream *os) { *os << c.nome; }

class ListaNFLinhaDeContingencia : public ListaNF, public ::testing::WithParamInterface<CasoLinhaDeContingencia>
{
};

// All five cases hold the same contingency document and end authorised. What changes is which
// document was sent: the stored one, with type 9 and the old key, or one built again with type 1
// and therefore another key.
TEST_P(ListaNFLinhaDeContingencia, TransmitirDecidePeloQueALinhaGuarda)
{
    const CasoLinhaDeContingencia &c = GetParam();
    term.config->setNF_Contigencia(true);
    const int id = nota(65);
    roteiro->aceitaAvisos();
    fiscal().TransmitirNF(id, 65, 0);
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 99);
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.mid(34, 1), S("9"));
    term.config->setNF_Contigencia(false);
    // Three of the cases share status 0, so there the reason alone decides: a failed transmission
    // means that the receipt exists, while an empty reason or a failed build means a draft.
    status(id, c.cstat, S(c.motivo));
    abre();
    tela->setModeloIndice(1);
    seleciona(id);

    roteiro->aceitaAvisos();
    clica("btnTransmitir");
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(pedidos("/a").size(), 1);
    EXPECT_EQ(entre(pedidos("/a").last().corpo, "tpEmis"), c.entregue ? "9" : "1");
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    // Compares two truths: for a delivered receipt the key must be the same, and for a draft it
    // must not be. A draft that kept the contingency key would fail as much as a receipt that lost
    // it.
    EXPECT_EQ(col(id, "CHAVE").asString() == chave, c.entregue) << col(id, "CHAVE").asString().toStdString();
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF")), 1);
}

// The two failure reasons are alike on purpose: "Falha na Transmissão" comes after a document was
// ready to go, "Falha na geração" from a build that gave none. Sending the second kind with type
// 9, or building the first kind again, are the two mistakes this table separates.
INSTANTIATE_TEST_SUITE_P(
    , ListaNFLinhaDeContingencia,
    ::testing::Values(
        CasoLinhaDeContingencia{"Contingencia99", 99, "Gerada em contingência, transmitir o mais rápido possível!", true},
        CasoLinhaDeContingencia{"Consultada217", 217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ", true},
        CasoLinhaDeContingencia{"EnvioSemResposta", 0, "Falha na Transmissão: conexão recusada", true},
        CasoLinhaDeContingencia{"RascunhoGerado", 0, "", false},
        CasoLinhaDeContingencia{"RascunhoCujaGeracaoFalhou", 0, "Falha na geração: Campo CFOP inválido", false}),
    [](const ::testing::TestParamInfo<CasoLinhaDeContingencia> &i) { return std::string(i.param.nome); });

// An NFC-e in contingency, two ways: a draft its editor saved (built and stored
// with tpEmis 9 at status 0, nothing printed or sent) and the receipt handed over
// (Transmitir: stored as 99 and printed). The draft is any other note: saved again,
// issued by Transmitir (in contingency: 99 and printed; out of it: built normally
// and sent), voided, and a query of it stores nothing over it. The receipt keeps its
// key: never edited or voided, sent as it was printed once contingency is off.
enum class OperacaoContingencia { Salvar, Transmitir, Inutilizar, Consultar217 };

// One row is a scenario and its whole expected result: how the note was made, the operation and
// the contingency setting while it runs, and then what is left in the row, on the wire and at the
// printer. A null text means an expected absence, which the test checks as strictly as a presence.
struct CasoContingencia {
    const char *nome;
    bool rascunho;              // the editor's save; otherwise the receipt handed over
    OperacaoContingencia operacao;
    bool contingencia;          // contingency on during the operation
    int cstat;                  // the row's status afterwards
    const char *aviso;          // a text the operator reads; nullptr: no refusal at all
    const char *tpEmisEnviado;  // the emission type of the document sent; nullptr: nothing sent
    bool mesmaChave;            // the key of before
    int inutilizacoes;          // voiding requests
    int impressos;              // printouts
};

void PrintTo(const CasoContingencia &c, std::ostream *os) { *os << c.nome; }

class ListaNFContingencia : public ListaNF, public ::testing::WithParamInterface<CasoContingencia>
{
};

// Makes the draft or the receipt with contingency on, checks the starting point, switches
// contingency as the case asks, does one operation and compares everything that may have changed.
// The starting checks are fatal, because later comparisons mean nothing on a row of the wrong
// kind.
TEST_P(ListaNFContingencia, RascunhoNaoEDocumentoEntregue)
{
    const CasoContingencia &c = GetParam();
    // Query and voiding have their answers ready in every case, also in those where no request may
    // go out, so that one sent by mistake is answered and then counted.
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    sefaz->responde("/i", SefazFalsa::Cenario{200, {}, retInut(102, "Inutilizacao de numero homologado"), 0, false});
    term.config->setNF_Contigencia(true);
    const int id = nota(65);
    roteiro->aceitaAvisos();
    // The only difference between the two kinds of note: the editor signs and stores the document,
    // while the send also hands it over. Both leave type 9 in the key, so the key cannot tell them
    // apart.
    if (c.rascunho)
        salvaNoEditor(id);
    else
        fiscal().TransmitirNF(id, 65, 0);
    roteiro->aceitaAvisos(false);
    // A fatal failure inside a helper only leaves that helper; without this check the test would
    // go on with a note that was not made.
    if (HasFatalFailure())
        return;
    ASSERT_EQ(col(id, "CSTAT").asInteger(), c.rascunho ? 0 : 99) << col(id, "XMOTIVO").asString().toStdString();
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    ASSERT_EQ(chave.mid(34, 1), S("9"));
    // The send in contingency prints two receipts and the editor's save none. The list is emptied
    // below, so that the count at the end belongs to the operation alone.
    ASSERT_EQ(impressos.size(), c.rascunho ? 0 : 2);
    ASSERT_TRUE(pedidos("/a").isEmpty());
    const QString guardado = col(id, "XML").asString();
    const QString motivo = col(id, "XMOTIVO").asString();
    impressos.clear();

    // Set after the note was made, so the case can find a contingency document with contingency
    // already off.
    term.config->setNF_Contigencia(c.contingencia);
    const qsizetype avisosAntes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    // Saving needs the editor and not the list; the other three operations start from a click on
    // the selected row.
    if (c.operacao == OperacaoContingencia::Salvar) {
        salvaNoEditor(id);
    } else {
        abre();
        tela->setModeloIndice(1);
        seleciona(id);
        clica(c.operacao == OperacaoContingencia::Transmitir   ? "btnTransmitir"
              : c.operacao == OperacaoContingencia::Inutilizar ? "btnInutilizar"
                                                               : "btnConsultar");
    }
    roteiro->aceitaAvisos(false);
    const QStringList avisos = roteiro->textos().mid(avisosAntes);
    const QString todos = avisos.join(S(" | "));

    EXPECT_EQ(col(id, "CSTAT").asInteger(), c.cstat) << col(id, "XMOTIVO").asString().toStdString();
    if (c.aviso) {
        EXPECT_TRUE(todos.contains(S(c.aviso))) << todos.toStdString();
    } else {
        // Words taken from the different refusals. When no refusal is expected none of them may
        // appear, while messages that report a result remain allowed.
        for (const char *recusa : {"entregue", "suporte", "não pode", "não foi transmitida"})
            EXPECT_FALSE(todos.contains(S(recusa))) << todos.toStdString();
    }
    // The emission type shows which document left: "9" is the stored contingency document, "1" one
    // built anew. With no type expected, the send path must not have been called at all.
    if (c.tpEmisEnviado) {
        ASSERT_EQ(pedidos("/a").size(), 1);
        EXPECT_EQ(entre(pedidos("/a").last().corpo, "tpEmis"), QByteArray(c.tpEmisEnviado));
    } else {
        EXPECT_TRUE(pedidos("/a").isEmpty());
    }
    // Equality is compared with the expectation, so a key that should have changed and did not
    // fails too.
    EXPECT_EQ(col(id, "CHAVE").asString() == chave, c.mesmaChave) << col(id, "CHAVE").asString().toStdString();
    EXPECT_EQ(pedidos("/i").size(), c.inutilizacoes);
    EXPECT_EQ(impressos.size(), c.impressos);
    if (c.operacao == OperacaoContingencia::Consultar217) {
        // Nothing of the answer passes the row for something it is not.
        EXPECT_EQ(pedidos("/c").size(), 1);
        // The query of a draft must leave no trace: the document and the reason are those of
        // before, for an answer about a note that was never sent says nothing new.
        if (c.rascunho) {
            EXPECT_EQ(col(id, "XML").asString(), guardado);
            EXPECT_EQ(col(id, "XMOTIVO").asString(), motivo);
        }
    }
    // A draft sent in contingency also ends at 99, but it is built again and signed anew, so the
    // signature is compared only when the row was a receipt from the start.
    if (!c.rascunho && c.cstat == 99) {
        // The receipt's document, as it was signed (a draft is built again).
        EXPECT_EQ(entre(col(id, "XML").asString().toUtf8(), "SignatureValue"), entre(guardado.toUtf8(), "SignatureValue"));
    }
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF")), 1);
}

using Op = OperacaoContingencia;
// Parts of two refusals. The first is what the editor says of a receipt, the second what the send
// says of a receipt while contingency is still on.
const char *const Entregue = "já foi impressa e entregue ao cliente";
const char *const Suporte = "favor entrar em contato com o suporte";

// Read in pairs, draft against receipt for the same operation. Sent with contingency off, the
// draft gets type 1 and a new key, the receipt type 9 and its old key; both end at 100 with one
// printout. Voiding sends one request for a draft and none for a receipt, whose refusal is worded
// by whether contingency is on.
INSTANTIATE_TEST_SUITE_P(
    , ListaNFContingencia,
    ::testing::Values(
        // the draft
        CasoContingencia{"RascunhoSalvoDeNovo", true, Op::Salvar, true, 0, nullptr, nullptr, true, 0, 0},
        CasoContingencia{"RascunhoTransmitidoEmContingencia", true, Op::Transmitir, true, 99, nullptr, nullptr, true, 0,
                         2},
        CasoContingencia{"RascunhoTransmitidoForaDaContingencia", true, Op::Transmitir, false, 100, nullptr, "1", false,
                         0, 1},
        CasoContingencia{"RascunhoInutilizadoEmContingencia", true, Op::Inutilizar, true, 102, nullptr, nullptr, true, 1,
                         0},
        CasoContingencia{"RascunhoInutilizadoForaDaContingencia", true, Op::Inutilizar, false, 102, nullptr, nullptr,
                         true, 1, 0},
        CasoContingencia{"RascunhoConsultado217", true, Op::Consultar217, false, 0,
                         "Esta NFC-e ainda não foi transmitida nem impressa", nullptr, true, 0, 0},
        // the receipt handed over
        CasoContingencia{"EntregueNaoEditada", false, Op::Salvar, true, 99, Entregue, nullptr, true, 0, 0},
        CasoContingencia{"EntregueNaoTransmitidaEmContingencia", false, Op::Transmitir, true, 99, Suporte, nullptr, true,
                         0, 0},
        CasoContingencia{"EntregueTransmitidaComASuaChave", false, Op::Transmitir, false, 100, nullptr, "9", true, 0, 1},
        CasoContingencia{"EntregueNaoInutilizadaEmContingencia", false, Op::Inutilizar, true, 99,
                         "Transmita-a quando a contingência for desligada.", nullptr, true, 0, 0},
        CasoContingencia{"EntregueNaoInutilizadaForaDaContingencia", false, Op::Inutilizar, false, 99,
                         "Transmita-a agora: a contingência já está desligada.", nullptr, true, 0, 0},
        CasoContingencia{"EntregueConsultada217", false, Op::Consultar217, false, 99, nullptr, nullptr, true, 0, 0}),
    [](const ::testing::TestParamInfo<CasoContingencia> &i) { return std::string(i.param.nome); });

// The rows a print, an export, an e-mail or a deletion meets, each built the way
// the shop comes to it.
enum class Linha {
    // The first four kinds are drafts at status 0; they differ in the stored document and its
    // reason, and in whether a receipt was printed.
    RascunhoDeContingencia,       // saved in the editor with contingency on: tpEmis 9, status 0, no reason
    RascunhoDeContingenciaFalhou, // the same, then a rebuild out of contingency that failed
    RascunhoImpresso,             // the same, its receipt printed
    RascunhoNormal,               // saved in the editor out of contingency: tpEmis 1
    Contingencia99,               // Transmitir in contingency: 99, two receipts
    Consultada217,                // the 99 replaced by a query's 217
    EnvioSemResposta,             // the 99 replaced by a send without answer
    ChaveGerada98,                // a key registered by hand, no XML
    Autorizada65,
    Autorizada55,
};

// The roads by which a printout or the XML of a stored note reaches the customer.
enum class Via { Cupom, A4, VendaCupom, VendaA4, ExportarSelecionada, ExportarCliente, Email };

// The reason a handover stores. It is compared in full, because it must be the same one the send
// in contingency writes, whichever road led to the handover.
const char *const MotivoContingencia = "Gerada em contingência, transmitir o mais rápido possível!";

// Fixture for the tests about delivery and deletion. linha() makes the note, leva() delivers it by
// one road, and transmite() sends it afterwards. Contingency is off after linha(), so a test that
// wants it on sets it between the two calls.
class ListaNFEntrega : public ListaNF
{
protected:
    // The sales list gets its fiscal services through a connection that outlives the screen. It is
    // emptied here, before the base fixture is taken down, so that the next test does not find
    // this one's services.
    void TearDown() override
    {
        TServicosFiscaisVenda::instalar({});
        ListaNF::TearDown();
    }
    // A note of the kind `l` (tied to sale `venda` when above 0); contingency is left
    // off and the printouts of the making forgotten.
    int linha(Linha l, int venda = 0)
    {
        int id = 0;
        // Making a note may show messages of its own. They are accepted until the end of the
        // switch, so they do not mix with the dialogs scripted by the test.
        roteiro->aceitaAvisos();
        switch (l) {
        case Linha::ChaveGerada98:
            // A bare row: status 98 and no document, which is all a key registered by hand has.
            id = nf(65, 98, QDate::currentDate());
            break;
        case Linha::Autorizada65:
        case Linha::Autorizada55:
            id = autorizada(l == Linha::Autorizada65 ? 65 : 55, venda);
            break;
        case Linha::RascunhoNormal:
            id = nota(65, C("10"), venda);
            salvaNoEditor(id);
            break;
        case Linha::Contingencia99:
        case Linha::Consultada217:
        case Linha::EnvioSemResposta:
            // These three share one origin, a real send in contingency. The two older kinds then
            // have only status and reason replaced, so the document stays the one that was
            // printed.
            term.config->setNF_Contigencia(true);
            id = nota(65, C("10"), venda);
            fiscal().TransmitirNF(id, 65, 0);
            // A non-fatal check, because the fatal ones return without a value and cannot be used
            // in a function that returns an id.
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
            if (l == Linha::Consultada217)
                status(id, 217, S("Rejeicao: NF-e nao consta na base de dados da SEFAZ"));
            else if (l == Linha::EnvioSemResposta)
                status(id, 0, S("Falha na Transmissão: conexão recusada"));
            break;
        case Linha::RascunhoDeContingencia:
        case Linha::RascunhoDeContingenciaFalhou:
        case Linha::RascunhoImpresso:
            term.config->setNF_Contigencia(true);
            id = nota(65, C("10"), venda);
            salvaNoEditor(id);
            // Confirms that the editor left a draft: status 0, no reason, and type 9 in the key.
            // The failed rebuild and the printed receipt are added on top of exactly this state.
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 0) << col(id, "XMOTIVO").asString().toStdString();
            EXPECT_TRUE(col(id, "XMOTIVO").asString().isEmpty());
            EXPECT_EQ(col(id, "CHAVE").asString().mid(34, 1), S("9"));
            if (l == Linha::RascunhoDeContingenciaFalhou)
                status(id, 0, S("Falha na geração: Campo CFOP inválido"));
            // Prints through the fiscal object and not through the screen. The print itself is
            // what turns the draft into a handed-over receipt; no status is written by hand here.
            if (l == Linha::RascunhoImpresso) {
                TFiscal f = fiscal();
                f.ID_NF = id;
                f.ImprimirCupom();
            }
            break;
        }
        roteiro->aceitaAvisos(false);
        // Both are put back for the caller: contingency off, and no printouts left over from the
        // making, so that a test can expect exactly one.
        term.config->setNF_Contigencia(false);
        impressos.clear();
        return id;
    }
    // Hands note `id` to the customer by `via` as the operator does, every dialog
    // scripted; exports go into `destino`.
    void leva(Via via, int id, const QString &destino)
    {
        // These two roads do not pass through the note list. The function returns from inside this
        // branch, so the list stays closed and its dataset must not be consulted afterwards.
        if (via == Via::VendaCupom || via == Via::VendaA4) {
            // The sales list reprints the document of the selected sale.
            term.config->setID_Usuario(1);
            // The sales list needs this permission for the user set above. UPDATE OR INSERT with
            // MATCHING gives the same single row whether or not the permission was there before.
            executa(S("UPDATE OR INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES (1, (SELECT ID FROM "
                      "LOCAIS_ACESSO WHERE DESCR = 'VER_VENDAS'), TRUE) MATCHING (ID_USUARIO, ID_LOCAL)"));
            ConectarServicosFiscaisVenda();
            TFormVendas vendas;
            // In a void helper this leaves only the helper, so the callers check HasFatalFailure
            // before they go on.
            ASSERT_TRUE(Telas::ativa(&vendas));
            auto *b = vendas.findChild<QPushButton *>(S(via == Via::VendaCupom ? "btnGerarNFC65" : "btnGerarNFE55"));
            // The enabled state is tested first: a click on a disabled button does nothing, and
            // the test would then fail far from the cause.
            ASSERT_TRUE(b && b->isEnabled());
            QTest::mouseClick(b, Qt::LeftButton);
            vendas.close();
            return;
        }
        abre();
        // The list shows one model at a time, and the note can be selected only under its own:
        // model 65 is index 1, model 55 index 0.
        tela->setModeloIndice(col(id, "MOD").asInteger() == 65 ? 1 : 0);
        seleciona(id);
        switch (via) {
        case Via::Cupom:
            clica("btnImprimirCupom");
            break;
        case Via::A4:
            clica("btnImprimirA4");
            break;
        case Via::ExportarSelecionada:
            // Dialogs are scripted before the click, because the click does not return until the
            // folder has been answered.
            roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione o Local para Exportação"), true, destino);
            clica("btnExportarSelecionada");
            break;
        case Via::ExportarCliente:
            roteiro->espera(Dialogos::Tipo::Pasta, S("Escolha o Local da Exportação"), true, destino);
            clica("btnExportarCliente");
            break;
        case Via::Email:
            // Two dialogs in sequence: the operator agrees, and the note is then refused for not
            // being authorised. The only case that takes this road is a draft, so nothing is
            // delivered.
            roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja enviar a nota por email para o Destinatário?"), true);
            roteiro->espera(Dialogos::Tipo::Aviso, S("Só é permitido o envio de notas autorizadas!"));
            clica("btnEnviarDestinatario");
            break;
        default:
            break;
        }
        // Whatever was scripted above must have been asked. For the two plain prints nothing was
        // scripted.
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    }
    // Sort the roads by what they leave behind: the two exports write files, the e-mail neither
    // prints nor writes, and the remaining four print, two of them from the sales list.
    static bool exporta(Via via) { return via == Via::ExportarSelecionada || via == Via::ExportarCliente; }
    static bool imprime(Via via) { return via != Via::Email && !exporta(via); }
    static bool pelaVenda(Via via) { return via == Via::VendaCupom || via == Via::VendaA4; }
    // A sale of today, listed by the sales list.
    int vendaDeHoje()
    {
        const int v = venda();
        // Date and time are set to now, so that the sale falls in what the sales list shows and
        // can be the selected one.
        executa(S("UPDATE VENDAS SET DATA = CURRENT_DATE, HORA = CURRENT_TIME WHERE ID = :ID"), {{"ID", v}});
        return v;
    }
    // Transmitir from the list, out of contingency.
    void transmite(int id)
    {
        // Contingency has to be off here, otherwise the send would keep the document in the shop
        // instead of delivering it.
        term.config->setNF_Contigencia(false);
        abre();
        tela->setModeloIndice(1);
        seleciona(id);
        roteiro->aceitaAvisos();
        clica("btnTransmitir");
        roteiro->aceitaAvisos(false);
    }
};

// A draft signed in contingency whose printout or files reach the customer is
// handed over before they do, by every road and whether contingency is on or off at
// that moment: the row takes the 99 and the reason Transmitir stores, keeping its
// key and document. The editor and Inutilizar refuse it, and Transmitir out of
// contingency sends that very document (the printed key, tpEmis 9, its signature),
// authorised under the printed key.
struct CasoEntrega {
    // Used by two suites with opposite expectations: in one the delivery changes the row, in the
    // other it must not.
    const char *nome;
    Linha linha;
    Via via;
    bool contingencia; // at the print
};
void PrintTo(const CasoEntrega &c, std::ostream *os) { *os << c.nome; }

class ListaNFRascunhoEntregue : public ListaNFEntrega, public ::testing::WithParamInterface<CasoEntrega>
{
};

// Follows one draft through its life: made in the editor, delivered by one road, refused by the
// editor and by the voiding, and finally sent and authorised. The key and the signature taken at
// the start are compared at each stage.
TEST_P(ListaNFRascunhoEntregue, ImpressoOuExportadoFica99EETransmitidoComAChaveImpressa)
{
    const CasoEntrega &c = GetParam();
    // Only the roads through the sales list need a sale; with 0 the note is tied to none.
    const int id = linha(c.linha, pelaVenda(c.via) ? vendaDeHoje() : 0);
    if (HasFatalFailure())
        return;
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    const QString guardado = col(id, "XML").asString();
    ASSERT_FALSE(guardado.isEmpty());
    const QString destino = pasta.filePath(S("entrega"));
    ASSERT_TRUE(QDir().mkpath(destino));

    // Contingency at the moment of delivery. What makes the document a contingency one was settled
    // when it was signed, so the result has to be the same with the setting on or off.
    term.config->setNF_Contigencia(c.contingencia);
    leva(c.via, id, destino);
    if (HasFatalFailure())
        return;
    // Delivery changes the status and the reason and nothing else. No protocol appears, since the
    // authority has not been asked, and the document is not built again: the customer holds this
    // very key.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S(MotivoContingencia));
    EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    EXPECT_EQ(col(id, "XML").asString(), guardado);
    // The exported file must hold the stored document itself. Blanks at the ends are ignored in
    // the comparison; anything else that differs would be another document under the same key.
    if (exporta(c.via)) {
        EXPECT_TRUE(impressos.isEmpty());
        QFile xml(QDir(destino).filePath(chave + S(".xml")));
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(xml.readAll()).trimmed(), guardado.trimmed());
        EXPECT_EQ(QDir(destino).entryList({S("*.pdf")}, QDir::Files).size(), 1);
    } else {
        // The receipt the customer takes: in contingency, with the key.
        ASSERT_EQ(impressos.size(), 1);
        const QString texto = textoImpresso();
        EXPECT_TRUE(texto.contains(S("EMITIDA EM CONTINGÊNCIA"))) << texto.toStdString();
        // The receipt prints the key in groups and may break it over lines. simplified() turns
        // each run of blanks into one space, and removing the spaces joins the 44 digits again.
        EXPECT_TRUE(texto.simplified().remove(u' ').contains(chave)) << texto.toStdString();
    }
    // For the sales roads the note list was never opened, so only the other roads have a dataset
    // to compare.
    if (!pelaVenda(c.via)) {
        // The list shows the row as stored.
        EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 99);
    }

    // From then on the receipt handed over: never edited, its number never voided.
    const qsizetype avisosAntes = roteiro->textos().size();
    // Editor and voiding are tried in one stretch with messages accepted, and their two refusals
    // are then looked up in the joined text. Neither attempt may change the row, which is checked
    // below.
    roteiro->aceitaAvisos();
    salvaNoEditor(id);
    abre();
    tela->setModeloIndice(1);
    seleciona(id);
    clica("btnInutilizar");
    roteiro->aceitaAvisos(false);
    const QString avisos = roteiro->textos().mid(avisosAntes).join(S(" | "));
    EXPECT_TRUE(avisos.contains(S(Entregue))) << avisos.toStdString();
    EXPECT_TRUE(avisos.contains(S("a numeração não pode ser inutilizada"))) << avisos.toStdString();
    EXPECT_TRUE(pedidos("/i").isEmpty());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
    EXPECT_EQ(col(id, "XML").asString(), guardado);

    // The only request for authorisation in the whole test: neither the delivery nor the refused
    // attempts may have sent anything.
    transmite(id);
    ASSERT_EQ(pedidos("/a").size(), 1);
    const QByteArray enviado = pedidos("/a").last().corpo;
    EXPECT_TRUE(enviado.contains("Id=\"NFe" + chave.toLatin1() + "\""));
    EXPECT_EQ(entre(enviado, "tpEmis"), "9");
    EXPECT_EQ(entre(enviado, "SignatureValue"), entre(guardado.toUtf8(), "SignatureValue"));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF")), 1);
}

// Most roads appear twice, with contingency on and off, because the setting at the time of
// delivery must not matter. The last case starts from a draft whose reason tells of a failed
// rebuild, which still counts as a draft and is handed over in the same way.
INSTANTIATE_TEST_SUITE_P(
    , ListaNFRascunhoEntregue,
    ::testing::Values(
        CasoEntrega{"CupomEmContingencia", Linha::RascunhoDeContingencia, Via::Cupom, true},
        CasoEntrega{"CupomForaDaContingencia", Linha::RascunhoDeContingencia, Via::Cupom, false},
        CasoEntrega{"A4EmContingencia", Linha::RascunhoDeContingencia, Via::A4, true},
        CasoEntrega{"A4ForaDaContingencia", Linha::RascunhoDeContingencia, Via::A4, false},
        CasoEntrega{"VendaCupomEmContingencia", Linha::RascunhoDeContingencia, Via::VendaCupom, true},
        CasoEntrega{"VendaCupomForaDaContingencia", Linha::RascunhoDeContingencia, Via::VendaCupom, false},
        CasoEntrega{"VendaA4ForaDaContingencia", Linha::RascunhoDeContingencia, Via::VendaA4, false},
        CasoEntrega{"ExportadaEmContingencia", Linha::RascunhoDeContingencia, Via::ExportarSelecionada, true},
        CasoEntrega{"ExportadaForaDaContingencia", Linha::RascunhoDeContingencia, Via::ExportarSelecionada, false},
        CasoEntrega{"PeriodoEmContingencia", Linha::RascunhoDeContingencia, Via::ExportarCliente, true},
        CasoEntrega{"PeriodoForaDaContingencia", Linha::RascunhoDeContingencia, Via::ExportarCliente, false},
        // A rebuild that failed left the contingency document on the row: still a draft.
        CasoEntrega{"CupomDoRascunhoCujaGeracaoFalhou", Linha::RascunhoDeContingenciaFalhou, Via::Cupom, false}),
    [](const ::testing::TestParamInfo<CasoEntrega> &i) { return std::string(i.param.nome); });

// The other side: a print of any other row (a draft out of contingency, a receipt
// already handed over, an older handed-over row, an authorised note) and an e-mail
// (refused for a note not authorised) store nothing, contingency on or not. The
// draft the e-mail did not hand over is still built again by Transmitir.
class ListaNFSemEntrega : public ListaNFEntrega, public ::testing::WithParamInterface<CasoEntrega>
{
};

// Takes the five columns before and after the delivery and compares them one by one. The delivery
// itself is also checked, since a row left alone because nothing was printed or exported would
// prove nothing.
TEST_P(ListaNFSemEntrega, LinhaFicaComoEstava)
{
    const CasoEntrega &c = GetParam();
    const int id = linha(c.linha, pelaVenda(c.via) ? vendaDeHoje() : 0);
    if (HasFatalFailure())
        return;
    // The order matters: the last column is the XML, which must not be empty at the start, and
    // index 3 is the key, used at the end of the test.
    const char *colunas[] = {"CSTAT", "XMOTIVO", "NPROT", "CHAVE", "XML"};
    QStringList antes;
    for (const char *k : colunas)
        antes << col(id, k).asString();
    ASSERT_FALSE(antes.last().isEmpty());
    const QString destino = pasta.filePath(S("entrega"));
    ASSERT_TRUE(QDir().mkpath(destino));

    term.config->setNF_Contigencia(c.contingencia);
    leva(c.via, id, destino);
    if (HasFatalFailure())
        return;
    for (int i = 0; i < int(std::size(colunas)); ++i)
        EXPECT_EQ(col(id, colunas[i]).asString(), antes[i]) << colunas[i];
    // One printout for each printing road, and one XML for each export; the refused e-mail yields
    // neither.
    EXPECT_EQ(impressos.size(), imprime(c.via) ? 1 : 0);
    EXPECT_EQ(QDir(destino).entryList({S("*.xml")}, QDir::Files).size(), exporta(c.via) ? 1 : 0);

    // Only the e-mail case comes here. The draft was not delivered, so it is free to be built
    // again out of contingency, with type 1 and with a key other than the one of before.
    if (c.linha == Linha::RascunhoDeContingencia) {
        transmite(id);
        ASSERT_EQ(pedidos("/a").size(), 1);
        EXPECT_EQ(entre(pedidos("/a").last().corpo, "tpEmis"), "1");
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_NE(col(id, "CHAVE").asString(), antes[3]);
    }
}

// Each case is a row that is either past the handover or not a contingency document. Model 55
// appears too: its notes go by the A4 print and the export, the coupon being refused for that
// model.
INSTANTIATE_TEST_SUITE_P(
    , ListaNFSemEntrega,
    ::testing::Values(
        CasoEntrega{"RascunhoNormalNoCupom", Linha::RascunhoNormal, Via::Cupom, true},
        CasoEntrega{"RascunhoNormalExportado", Linha::RascunhoNormal, Via::ExportarSelecionada, true},
        CasoEntrega{"Contingencia99NoCupom", Linha::Contingencia99, Via::Cupom, false},
        CasoEntrega{"Contingencia99NoPeriodo", Linha::Contingencia99, Via::ExportarCliente, true},
        CasoEntrega{"Consultada217NoA4", Linha::Consultada217, Via::A4, false},
        CasoEntrega{"EnvioSemRespostaNoCupom", Linha::EnvioSemResposta, Via::Cupom, true},
        CasoEntrega{"AutorizadaNoCupom", Linha::Autorizada65, Via::Cupom, true},
        CasoEntrega{"AutorizadaNaVenda", Linha::Autorizada65, Via::VendaCupom, true},
        CasoEntrega{"NFeAutorizadaNoA4", Linha::Autorizada55, Via::A4, true},
        CasoEntrega{"NFeAutorizadaNoPeriodo", Linha::Autorizada55, Via::ExportarCliente, true},
        CasoEntrega{"RascunhoDeContingenciaPorEmail", Linha::RascunhoDeContingencia, Via::Email, true}),
    [](const ::testing::TestParamInfo<CasoEntrega> &i) { return std::string(i.param.nome); });

// "Excluir" in administrator mode never deletes a note whose key the customer
// holds, told by its stored row and document: a 99, an older row whose 99 an answer
// replaced, a draft whose receipt was printed. A draft never printed (contingency
// or not) and a key registered by hand are deleted after the confirmation.
struct CasoExclusao {
    // The status alone does not give the answer: among the rows at status 0 one may be deleted
    // with type 9 in its key and another may not, because its receipt was printed.
    const char *nome;
    Linha linha;
    bool excluida;
};
void PrintTo(const CasoExclusao &c, std::ostream *os) { *os << c.nome; }

class ListaNFExclusao : public ListaNFEntrega, public ::testing::WithParamInterface<CasoExclusao>
{
};

// The dialog tells the decision before the database does: a row that may go raises the question,
// one that may not raises the refusal. Only one of them is scripted, so the wrong one fails the
// script.
TEST_P(ListaNFExclusao, SoSaiALinhaCujaChaveNaoFoiEntregue)
{
    const CasoExclusao &c = GetParam();
    const int id = linha(c.linha);
    if (HasFatalFailure())
        return;
    // Without administrator mode the button answers every note with the support message, and the
    // rule under test would not be reached.
    term.config->setADM(true);
    abre();
    tela->setModeloIndice(1);
    seleciona(id);
    if (c.excluida)
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da NF selecionada?"), true);
    else
        roteiro->espera(Dialogos::Tipo::Aviso, S("NFC-e emitida em contingência já foi entregue ao cliente e precisa "
                                                 "ser transmitida: não pode ser excluída!"));
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    // One dialog in the whole test, the making of the note included. A refusal followed by the
    // question, or a question followed by a second message, would count two.
    EXPECT_EQ(roteiro->mostrados().size(), 1) << roteiro->textos().join(S(" | ")).toStdString();
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", id}}), c.excluida ? 0 : 1);
}

// The printed draft and the unprinted one differ only in the printing, and their expectations are
// opposite.
INSTANTIATE_TEST_SUITE_P(, ListaNFExclusao,
                         ::testing::Values(CasoExclusao{"Contingencia99", Linha::Contingencia99, false},
                                           CasoExclusao{"Consultada217", Linha::Consultada217, false},
                                           CasoExclusao{"EnvioSemResposta", Linha::EnvioSemResposta, false},
                                           CasoExclusao{"RascunhoImpresso", Linha::RascunhoImpresso, false},
                                           CasoExclusao{"RascunhoDeContingencia", Linha::RascunhoDeContingencia, true},
                                           CasoExclusao{"RascunhoNormal", Linha::RascunhoNormal, true},
                                           CasoExclusao{"ChaveGerada98", Linha::ChaveGerada98, true}),
                         [](const ::testing::TestParamInfo<CasoExclusao> &i) { return std::string(i.param.nome); });

// A key registered by hand (98) that the authority does not know yet (217) stays
// 98: the next query still goes by that key.
TEST_F(ListaNF, ChaveGeradaDesconhecidaContinua98EConsultadaPelaChave)
{
    const QString chave = S("42240611222333000181550010000001231000003691");
    const int id = nf(55, 98, QDate::currentDate());
    executa(S("UPDATE NF SET XMOTIVO = 'Chave gerada pelo sistema!', CHAVE = :CHAVE WHERE ID = :ID"),
            {{"CHAVE", chave}, {"ID", id}});
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    abre();
    seleciona(id);
    // Asked twice, because the first answer writes a reason into the row. The second round shows
    // that this did not take away what makes the query go by the registered key.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        roteiro->aceitaAvisos();
        clica("btnConsultar");
        roteiro->aceitaAvisos(false);
        ASSERT_EQ(pedidos("/c").size(), vez);
        EXPECT_EQ(QString::fromLatin1(entre(pedidos("/c").last().corpo, "chNFe")), chave);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 98);
        EXPECT_EQ(col(id, "CHAVE").asString(), chave);
        // The answer is recorded for the operator, but only in the reason: with 217 as its status
        // the row would no longer be told from a refused note.
        EXPECT_TRUE(col(id, "XMOTIVO").asString().contains(S("217")));
    }
}

// A note that cannot be built goes nowhere: the operator reads the cause in plain
// words (not a query's "XML ausente!"), and the query button repeats it.
struct CasoNaoGerada {
    // Each case breaks one thing the build needs: a field of an item, the choice of an installed
    // certificate, or the file of an A1 certificate. The expected cause is a part of the text
    // meant for the operator.
    const char *nome;
    const char *ajuste;   // run on the note before sending (":ID" is the note)
    bool storeSemSerie;   // the certificate of the store, none chosen
    bool a1SemArquivo;    // an A1 certificate without a file named
    const char *causa;    // what the operator must read
};

class ListaNFNaoGerada : public ListaNF, public ::testing::WithParamInterface<CasoNaoGerada>
{
};

// First sends, then queries, on the same note. The query has no document to ask about, so it
// repeats the cause stored by the send, and in neither step does a request leave the shop.
TEST_P(ListaNFNaoGerada, TransmissaoDizACausaSemConsultarEAConsultaRepeteA)
{
    const CasoNaoGerada &c = GetParam();
    const int id = nota(55);
    // The cases about certificates change the configuration and not the note, and have no
    // statement to run.
    if (*c.ajuste)
        executa(S(c.ajuste), {{"ID", id}});
    if (c.storeSemSerie) {
        term.config->setNF_CertA1(false);
        term.config->setCert_Serial_Windows(QString());
    }
    if (c.a1SemArquivo)
        term.config->setNF_LocalCertA1(QString());
    abre();
    seleciona(id);
    roteiro->aceitaAvisos();
    clica("btnTransmitir");
    ASSERT_FALSE(roteiro->textos().isEmpty());
    // The cause must be in the last message of the send, the one left in front of the operator.
    const QString aviso = roteiro->textos().last();
    EXPECT_TRUE(aviso.contains(S("A NF-e não foi gerada e ficou pendente"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(S(c.causa))) << aviso.toStdString();
    // Runs before the query on purpose: there "XML ausente" is the expected beginning, while in a
    // send it would hide the cause. The other words are internal names that no message may show.
    for (const QString &t : roteiro->textos())
        for (const char *tecnico : {"XML ausente", "DadosPFX", "%TAGNIVEL%", "Exception", "-->"})
            EXPECT_FALSE(t.contains(S(tecnico))) << tecnico << ": " << t.toStdString();
    EXPECT_TRUE(pedidos("/a").isEmpty());
    EXPECT_TRUE(pedidos("/c").isEmpty());
    // The note stays pending with the cause in its reason, so it can be corrected and sent again,
    // and the query below has something to repeat.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(col(id, "XMOTIVO").asString().contains(S(c.causa))) << col(id, "XMOTIVO").asString().toStdString();

    clica("btnConsultar");
    roteiro->aceitaAvisos(false);
    const QString consulta = roteiro->textos().last();
    EXPECT_TRUE(consulta.startsWith(S("XML ausente! A nota ainda não foi gerada"))) << consulta.toStdString();
    EXPECT_TRUE(consulta.contains(S(c.causa))) << consulta.toStdString();
    EXPECT_TRUE(pedidos("/c").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ListaNFNaoGerada,
    ::testing::Values(CasoNaoGerada{"ItemSemCFOP", "UPDATE NF_ITENS SET CFOP = '' WHERE ID_NF = :ID", false, false,
                                    "Campo CFOP"},
                      CasoNaoGerada{"CertificadoDaLojaNaoEscolhido", "", true, false,
                                    "escolha um certificado instalado"},
                      CasoNaoGerada{"CertificadoA1SemArquivo", "", false, true,
                                    "indique o arquivo do certificado A1"}),
    [](const ::testing::TestParamInfo<CasoNaoGerada> &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- query, cancellation

TEST_F(ListaNF, CancelamentoComJustificativaEventoPausaEConsultaQueGuarda101)
{
    // The authority answers the event with 135, registered, and only the later query gives 101.
    // The row is settled from the query.
    registraEventos(135);
    consulta(101, "Cancelamento de NF-e homologado");
    const int id = autorizada(65);
    abre();
    tela->setModeloIndice(1);
    seleciona(id);
    // The text has 35 characters; the standard asks for at least 15 in a justification. It must
    // arrive unchanged in the event, which is checked below.
    roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), true, S("Cliente desistiu da compra no caixa"));
    clica("btnCancelarNF");
    EXPECT_TRUE(roteiro->cumprido());
    // Recorded once, between the event and the query: the authority needs a moment before a query
    // shows the cancellation.
    EXPECT_EQ(pausas, QList<int>{4000});
    ASSERT_EQ(pedidos("/e").size(), 1);
    EXPECT_EQ(entre(pedidos("/e").first().corpo, "xJust"), QByteArray("Cliente desistiu da compra no caixa"));
    // The event is stored beside the note, not only sent.
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}).asInteger(), 1);
    EXPECT_EQ(pedidos("/c").size(), 1);
    // 101 and not the event's 135: with the number of the event the list and the guard would not
    // see a cancelled note.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 101);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Cancelamento de NF-e homologado"));
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 101);
}

TEST_F(ListaNF, ConsultaDe539PelaPrimeiraSequenciaDe44DigitosDoMotivo)
{
    // The key asked for is another note's, and 217 is stored on this row: unlike a 98 or a 99, a
    // duplicate has no mark that has to be preserved.
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    const int id = nota(55);
    // No "[": the first run of 44 digits, whatever comes before it.
    status(id, 539, S("Rejeicao 539: Duplicidade, chave ") + ChaveOutra + S(" (12345)"));
    abre();
    clica("btnConsultar");
    // No dialog was scripted, so this also shows that a 539 is queried without a warning.
    EXPECT_TRUE(roteiro->cumprido());
    ASSERT_EQ(pedidos("/c").size(), 1);
    // The reason holds three runs of digits, 539, the 44 of the key and 12345, and only the middle
    // one is long enough to be taken.
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), ChaveOutra.toLatin1());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 217);
}

// ---------------------------------------------------------------- service status, pending month

TEST_F(ListaNF, StatusSefazMostraAsLinhasDaResposta)
{
    // A whole answer of the status service, with an observation in it. That element is optional in
    // the layout, so its line at the end is proved only by an answer that brings it.
    sefaz->responde("/s", SefazFalsa::Cenario{
                              200, {},
                              "<retConsStatServ xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SC-1"
                              "</verAplic><cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>42</cUF>"
                              "<dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto><tMed>1</tMed><xObs>Sem ocorrencias"
                              "</xObs></retConsStatServ>",
                              0, false});
    abre();
    roteiro->espera(Dialogos::Tipo::Aviso, S("Status: 107"));
    clica("btnStatusSefaz");
    EXPECT_TRUE(roteiro->cumprido());
    ASSERT_FALSE(roteiro->mostrados().isEmpty());
    const QString t = roteiro->textos().last();
    // Each expected piece includes its line breaks, so a label must begin its own line and a value
    // must end it. For the method and the two times only the label is required, as what follows is
    // not fixed by this test.
    for (const char *linha : {"Versão: 4.00\n", "\nAmbiente: Homologação\n", "\nVersão da Aplicação: SC-1\n",
                              "\nStatus: 107\n", "\nMotivo: Servico em Operacao\n", "\nUF: 42\n",
                              "\nData/Hora do Recebimento: ", "\nMétodo: ", "\nData/Hora Retorno: "})
        EXPECT_TRUE(t.contains(S(linha))) << linha << t.toStdString();
    EXPECT_TRUE(t.endsWith(S("\nObs: Sem ocorrencias"))) << t.toStdString();
    // The screen is usable again once the answer was shown.
    EXPECT_TRUE(tela->isEnabled());
}

TEST_F(ListaNF, PendentesLevaAoMesDaNotaPendenteMaisAntiga)
{
    // Inserted so that neither the order of the ids nor the plain oldest date gives the right
    // answer: the oldest row of all is a settled 302, and the first pending one inserted is from
    // March.
    nf(55, 100, QDate(2025, 11, 3), 1, 1, C("1"));
    nf(55, 0, QDate(2026, 3, 10), 1, 1, C("1"));
    nf(55, 778, QDate(2026, 1, 20), 1, 1, C("1")); // inserted later, older
    nf(55, 302, QDate(2025, 10, 1), 1, 1, C("1")); // settled
    abre();
    clica("btnListarPendenstes");
    const QDate d = tela->findChild<QDateEdit *>(S("dtpPeriodo"))->date();
    // January comes before March even though its note was inserted later; the older 100 and 302 do
    // not count as pending.
    EXPECT_EQ(d, QDate(2026, 1, 20));
    EXPECT_EQ(texto("LabelQTDNF"), S("1 Nota encontrada"));
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 778);
    // No NFC-e pending: the zero date, an empty month.
    tela->setModeloIndice(1);
    clica("btnListarPendenstes");
    // The oldest date of no rows becomes the zero of the date type, and the list then shows an
    // empty month without an error.
    EXPECT_EQ(tela->findChild<QDateEdit *>(S("dtpPeriodo"))->date(), QDate(1899, 12, 30));
    EXPECT_EQ(texto("LabelQTDNF"), S("0 Notas encontradas"));
}

// ---------------------------------------------------------------- the openers and the package

TEST_F(ListaNF, AberturaPeloRegistroComOModeloDoChamador)
{
    RegistraFormulariosFiscal();
    nf(65, 100, QDate::currentDate(), 1, 1, C("10"));
    // Opened twice, first without a parameter, which must give model 55, and then with index 1.
    // The only note of the month is model 65, so the count shows which listing was loaded.
    for (int indice : {0, 1}) {
        int modelo = 0;
        QString quantidade;
        // Prepared before the opening, because the opening is modal and returns only when the
        // window closes. The values are copied while the window is alive, and Escape then closes
        // it; without that the test would hang.
        Telas::quandoAbrir([] { return qobject_cast<TFormNF *>(QApplication::activeModalWidget()); },
                           [&](QWidget *w) {
                               auto *t = static_cast<TFormNF *>(w);
                               modelo = t->Modelo();
                               quantidade = t->findChild<QLabel *>(S("LabelQTDNF"))->text();
                               QTest::keyClick(w, Qt::Key_Escape);
                           });
        QVariantMap p;
        if (indice == 1)
            p.insert(S("RadioGroupModelo"), 1);
        ASSERT_TRUE(TRegistroFormularios::abre(S("TFormNF"), nullptr, p));
        EXPECT_EQ(modelo, indice == 1 ? 65 : 55);
        EXPECT_EQ(quantidade, indice == 1 ? S("1 Nota encontrada") : S("0 Notas encontradas"));
    }
}

TEST_F(ListaNF, ApuracaoDeMesVazioFechaSemPerguntas)
{
    // The screen is opened by its registered name with the monthly closing asked for, and it must
    // close by itself: nothing in this test answers a dialog or presses a key.
    RegistraFormulariosFiscal();
    ASSERT_TRUE(TRegistroFormularios::abre(S("TFormNF"), nullptr, {{S("ApurarXML"), true}}));
    // No question, no message; the month is recorded without files.
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(S(" | ")).toStdString();
    // The closing is about the month before the current one. In January the year changes too, so
    // month and year are both taken from the shifted date.
    const QDate anterior = QDate::currentDate().addMonths(-1);
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM RELATORIO_XML WHERE MODELO = 55 AND POSSUI = FALSE AND "
                      "EXTRACT(MONTH FROM PERIODO) = :M AND EXTRACT(YEAR FROM PERIODO) = :A"),
                    {{"M", anterior.month()}, {"A", anterior.year()}})
                  .asInteger(),
              1);
}

TEST_F(ListaNF, EnvioAContabilidadePerguntaPelaPalavraDoModeloENomeiaANotaACorrigir)
{
    // The note to correct is inserted first, so the authorised one lies on top and is selected at
    // the start; the final selection can then only come from the check that found the pending
    // note.
    const int pendente = nf(65, 0, QDate::currentDate(), 1, 1, C("10"));
    nf(65, 100, QDate::currentDate(), 1, 1, C("10"));
    abre();
    tela->setModeloIndice(1);
    // Answered No first: the question alone must change nothing, and the same question has to come
    // again on the next click.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja enviar os XMLs das NFCs para a contabilidade?"), false);
    clica("btnEnviarContabilidade");
    EXPECT_TRUE(roteiro->cumprido());
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja enviar os XMLs das NFCs para a contabilidade?"), true);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Existem notas que necessitam de correção!"));
    clica("btnEnviarContabilidade");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), pendente);
    EXPECT_TRUE(tela->isEnabled());
    // Stopped halfway by the pending note, the job still has to hide its progress bar and enable
    // the screen again.
    EXPECT_FALSE(tela->findChild<QWidget *>(S("ProgressBarra"))->isVisible());
}

// ---------------------------------------------------------------- file, mail, link and editing

// The header editor as the list opens it: what it was given, and the note it hands back.
struct EditorFalso {
    // One parameter map per opening, in order. Its size counts the openings, which is how the
    // tests show that a guarded note opened no editor.
    QList<QVariantMap> aberturas;
    int devolve = 0;
    // The handler keeps a pointer to this object, so the object must live as long as the editor
    // can still be opened.
    void registra()
    {
        TRegistroFormularios::registraComRetorno(S("TFormNF_2"), [this](QWidget *, const QVariantMap &p) {
            aberturas << p;
            // With `devolve` at 0 the editor hands back the id it was given, as after a plain
            // edit; another value plays the new note that Novo and Clonar would create.
            return QVariantMap{{S("ID_NF"), devolve ? devolve : p.value(S("ID_NF"))}};
        });
    }
};

TEST_F(ListaNF, NovoEditarEClonarAbremOEditorNoModoDoBotaoEEditarPassaPelaGuarda)
{
    EditorFalso editor;
    editor.registra();
    abre();
    // An empty month: Novo hands the editor id 0 and the list lands on the new note.
    const int nova = nf(55, 0, QDate::currentDate());
    // The row was inserted after the list was loaded, so the list has to read again to land on it.
    editor.devolve = nova;
    clica("btnNovo");
    ASSERT_EQ(editor.aberturas.size(), 1);
    EXPECT_EQ(editor.aberturas[0].value(S("Acao")).toInt(), int(acNovo));
    EXPECT_EQ(editor.aberturas[0].value(S("ID_NF")).toInt(), 0);
    EXPECT_EQ(editor.aberturas[0].value(S("Modelo")).toInt(), 55);
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), nova);

    const int autorizada = nf(55, 100, QDate::currentDate());
    const int duplicada = nf(55, 539, QDate::currentDate());
    const int baixada = nf(55, 302, QDate::currentDate());
    // The three rows are new to the open list; without this reload they could not be selected.
    tela->AtualizarLista(0);
    editor.devolve = 0;
    // Authorised: the guard's message and no editor.
    seleciona(autorizada);
    roteiro->espera(Dialogos::Tipo::Aviso, S("NF já Transmitida!"));
    clica("btnEditar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(editor.aberturas.size(), 1);
    // 539 opens without a word; 302 warns and opens.
    seleciona(duplicada);
    clica("btnEditar");
    // Still the single message of the authorised note: opening the 539 added none.
    EXPECT_EQ(roteiro->mostrados().size(), 1) << roteiro->textos().join(S(" | ")).toStdString();
    ASSERT_EQ(editor.aberturas.size(), 2);
    EXPECT_EQ(editor.aberturas[1].value(S("Acao")).toInt(), int(acEditar));
    EXPECT_EQ(editor.aberturas[1].value(S("ID_NF")).toInt(), duplicada);
    seleciona(baixada);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Provavelmente o cliente deu baixa na IE!"));
    clica("btnEditar");
    EXPECT_TRUE(roteiro->cumprido());
    ASSERT_EQ(editor.aberturas.size(), 3);
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), baixada);
    // Clonar, even of an authorised note: the list lands on the copy.
    seleciona(autorizada);
    // Stands for the copy the editor would have saved. The editor receives the id of the original,
    // and the list must end on the one handed back.
    const int copia = nf(55, 0, QDate::currentDate());
    editor.devolve = copia;
    clica("btnClonar");
    ASSERT_EQ(editor.aberturas.size(), 4);
    EXPECT_EQ(editor.aberturas[3].value(S("Acao")).toInt(), int(acClonar));
    EXPECT_EQ(editor.aberturas[3].value(S("ID_NF")).toInt(), autorizada);
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), copia);
}

// A note whose XML has left the shop is not opened for editing: the operator
// is told why; Clonar still copies it into a new note.
TEST_F(ListaNF, EditarNuncaAbreNotaQueJaSaiuDaLoja)
{
    EditorFalso editor;
    editor.registra();
    struct Caso {
        int modelo, cstat;
        const char *motivo;
    };
    // The two marks that a document or a key is already outside: 99 with its printed receipt, 98
    // with its registered key. Each has its own explanation.
    for (const Caso &c : {Caso{65, 99, "emitida em contingência"}, Caso{55, 98, "chave desta nota foi gerada"}}) {
        SCOPED_TRACE(c.cstat);
        const int id = nf(c.modelo, c.cstat, QDate::currentDate());
        abre();
        tela->setModeloIndice(c.modelo == 65 ? 1 : 0);
        seleciona(id);
        // The log of openings runs on over both cases, so each one is counted from here.
        const int antes = editor.aberturas.size();
        roteiro->espera(Dialogos::Tipo::Aviso, S(c.motivo));
        clica("btnEditar");
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
        EXPECT_EQ(editor.aberturas.size(), antes);
        clica("btnClonar");
        ASSERT_EQ(editor.aberturas.size(), antes + 1);
        // Copying is allowed where editing is not, because it gives a new note and leaves this row
        // alone.
        EXPECT_EQ(editor.aberturas.last().value(S("Acao")).toInt(), int(acClonar));
    }
}

TEST_F(ListaNF, ExcluirSoEmModoAdministradorNuncaAContingenciaEFicaNaLinhaDeCima)
{
    const QDate hoje = QDate::currentDate();
    // The declarators are evaluated from left to right, so the ids rise from a to d and the
    // newest, d, is the top row. The selections after each deletion are worked out from this
    // order.
    const int a = nf(55, 0, hoje), b = nf(55, 0, hoje), c = nf(55, 100, hoje), d = nf(55, 0, hoje);
    abre(); // d, c, b, a from the top
    // Outside the administrator mode only the support message, even for a note the guard blocks.
    seleciona(c);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Entre em contato com o suporte para realizar essa exclusão."));
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(roteiro->mostrados().size(), 1);

    // In administrator mode the guard takes over: the note still selected is the authorised one,
    // which is refused with the guard's message and no question.
    term.config->setADM(true);
    roteiro->espera(Dialogos::Tipo::Aviso, S("NF já Transmitida!"));
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido());
    // No keeps the note.
    seleciona(b);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da NF selecionada?"), false);
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", b}}), 1);
    // Yes deletes it and the row above is selected; Del on the grid does the same.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da NF selecionada?"), true);
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", b}}), 0);
    // Of d, c, b, a the row b went, and the selection moves up to c, not down to a.
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), c);
    seleciona(a);
    // The key goes to the grid itself, which must have the focus, and leads to the same question
    // as the button.
    grade()->setFocus();
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da NF selecionada?"), true);
    QTest::keyClick(grade(), Qt::Key_Delete);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", a}}), 0);
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), c);
    // The top row: the new top row afterwards.
    seleciona(d);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da NF selecionada?"), true);
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido());
    // d was on top, so there is no row above it; c, the only one left, takes the selection.
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), c);
    EXPECT_EQ(texto("LabelQTDNF"), S("1 Nota encontrada"));

    // A contingency NFC-e was printed and handed over: never deleted, no question asked.
    const int contingencia = nf(65, 99, hoje);
    tela->setModeloIndice(1);
    seleciona(contingencia);
    roteiro->espera(Dialogos::Tipo::Aviso, S("contingência"));
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido());
    // The last dialog is a message and not a question: the refusal does not leave it to the
    // operator to insist.
    EXPECT_EQ(roteiro->mostrados().last().tipo, Dialogos::Tipo::Aviso);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", contingencia}}), 1);
}

// The program's utility object for a test: the long jobs report through its OnProgresso.
struct BaseDoTeste {
    // The member is built before the constructor sets the global pointer, and the destructor
    // clears the pointer before the member goes. `Base` is therefore valid for the life of this
    // object, which has to cover the clicks that report progress.
    TQVBase base{false};
    BaseDoTeste() { Base = &base; }
    ~BaseDoTeste() { Base = nullptr; }
};

QString FixturaXML(const char *nome)
{
    return Ambiente::pastaFonte() + S("/tests/fiscal/importacao/") + S(nome);
}

class ImportacaoLista : public ListaNF
{
protected:
    // A copy of an own-note fixture as another note: number, key and emission date changed.
    QString variante(const char *nome, const QByteArray &chave, const QByteArray &nnf, const QByteArray &numeroNovo,
                     const QByteArray &chaveNova, const QByteArray &dhEmi)
    {
        // The fixture is edited as text. The key is replaced wherever it occurs, the number only
        // inside its own tags, so that the same digits elsewhere stay, and every emission date is
        // given the new value.
        QFile f(FixturaXML(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray x = f.readAll();
        x.replace(chave, chaveNova);
        x.replace("<nNF>" + nnf + "</nNF>", "<nNF>" + numeroNovo + "</nNF>");
        static const QRegularExpression dh(S("<dhEmi>[^<]*</dhEmi>"));
        x = QString::fromUtf8(x).replace(dh, S("<dhEmi>") + QString::fromLatin1(dhEmi) + S("</dhEmi>")).toUtf8();
        // Named after the new number, so 9902 gives "xml-9902.xml". Tests that expect a file name
        // in a message rely on this.
        const QString arq = pasta.filePath(S("xml-%1.xml").arg(QString::fromLatin1(numeroNovo)));
        QFile o(arq);
        EXPECT_TRUE(o.open(QIODevice::WriteOnly));
        o.write(x);
        // The file is closed as the function is left, so its contents are complete when the caller
        // hands the path to the import.
        return arq;
    }
    // Answers 0 when no note has the key: the maximum of no rows is null and is turned into 0, so
    // the tests can compare with 0 or use the id directly.
    int nfDaChave(const QByteArray &chave)
    {
        return conta(S("SELECT COALESCE(MAX(ID), 0) FROM NF WHERE CHAVE = :C"), {{"C", QString::fromLatin1(chave)}});
    }
    // By position, the first is model 55, number 5120, of March 2025; the second model 65, number
    // 9901; the third the same model, number 9902, of January 2025. The first two are in the
    // fixture files, the third is given to a copy.
    const QByteArray chaveNFe = "41250311222333000181550010000051201876543211";
    const QByteArray chaveNFCe = "41250311222333000181650010000099011876543210";
    const QByteArray outraNFCe = "41250111222333000181650010000099021876543210";
};

TEST_F(ImportacaoLista, TresArquivosMostramOMesDoMaisAntigoEOModeloDoUltimoNaSuaNota)
{
    // March NF-e first, the earliest (January) NFC-e in the middle, a January NFC-e last.
    const QString primeira = FixturaXML("propria-procNFe.xml");
    // The earliest date sits in the middle of the batch. A list that took the month from the first
    // or from the last file would still show another date than this one.
    const QString antiga = variante("propria-procNFCe.xml", chaveNFCe, "9901", "9903",
                                    "41250111222333000181650010000099031876543218", "2025-01-05T09:00:00-03:00");
    const QString ultima = variante("propria-procNFCe.xml", chaveNFCe, "9901", "9902", outraNFCe,
                                    "2025-01-20T09:00:00-03:00");
    abre();
    // The picker's answer is one text with a path per line, in the order in which the files are
    // imported.
    roteiro->espera(Dialogos::Tipo::AbrirArquivos, S("Importar XML de NF"), true,
                    QStringList{primeira, antiga, ultima}.join(QLatin1Char('\n')));
    roteiro->aceitaAvisos();
    clica("btnImportarXML");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(roteiro->mostrados().first().filtro, TQVBase::FiltroQt(S("XML|*.xml")));
    const int nfe = nfDaChave(chaveNFe), ultimaId = nfDaChave(outraNFCe);
    ASSERT_GT(nfe, 0);
    ASSERT_GT(ultimaId, 0);
    EXPECT_GT(nfDaChave("41250111222333000181650010000099031876543218"), 0);
    EXPECT_EQ(tela->Modelo(), 65);
    // The earliest of March, 5 January and 20 January. The model and the selected note come from
    // the last file instead, and the count of 2 is the January notes of model 65.
    EXPECT_EQ(tela->findChild<QDateEdit *>(S("dtpPeriodo"))->date(), QDate(2025, 1, 5));
    EXPECT_EQ(texto("LabelQTDNF"), S("2 Notas encontradas"));
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), ultimaId);
    EXPECT_TRUE(tela->isEnabled());
    EXPECT_FALSE(tela->findChild<QProgressBar *>(S("ProgressBarra"))->isVisible());
}

TEST_F(ImportacaoLista, ArquivoQueNaoENFeEncerraOLaçoEOsAnterioresFicamInteiros)
{
    const QString lixo = pasta.filePath(S("lixo.xml"));
    {
        QFile f(lixo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<pedido><numero>1</numero></pedido>");
    }
    // A good file after the bad one. Only because it would import without trouble does its absence
    // at the end show that the batch stopped.
    const QString depois = variante("propria-procNFCe.xml", chaveNFCe, "9901", "9902", outraNFCe,
                                    "2025-01-20T09:00:00-03:00");
    abre();
    roteiro->espera(Dialogos::Tipo::AbrirArquivos, S("Importar XML de NF"), true,
                    QStringList{FixturaXML("propria-procNFe.xml"), lixo, depois}.join(QLatin1Char('\n')));
    // A file that is not a note is an error, and it ends the batch. A number already in use is
    // only a warning, and the batch goes on.
    roteiro->espera(Dialogos::Tipo::Erro, S("lixo.xml"));
    roteiro->aceitaAvisos();
    clica("btnImportarXML");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    const int nfe = nfDaChave(chaveNFe);
    ASSERT_GT(nfe, 0);
    // The note before the bad file is complete with its items: what ended the batch did not undo
    // what had been imported.
    EXPECT_GT(conta(S("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = :ID"), {{"ID", nfe}}), 0);
    EXPECT_EQ(nfDaChave(outraNFCe), 0);
    EXPECT_TRUE(tela->isEnabled());
    EXPECT_FALSE(tela->findChild<QProgressBar *>(S("ProgressBarra"))->isVisible());
    // The picker given up: nothing imported, nothing reloaded.
    roteiro->espera(Dialogos::Tipo::AbrirArquivos, S("Importar XML de NF"), false);
    clica("btnImportarXML");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(tela->isEnabled());
}

// An own note whose number another row already holds: told in Portuguese with the
// file and the number, nothing of it written, and the batch goes on.
TEST_F(ImportacaoLista, NumeroJaUsadoDizArquivoENumeroESegueOLote)
{
    // Same series and number as the fixture's note, 5120, but another key, so the clash is about
    // the number and not about importing the same note twice.
    const QByteArray outraChave = "41250311222333000181550010000051201876543220";
    const QString mesmoNumero = variante("propria-procNFe.xml", chaveNFe, "5120", "5120", outraChave,
                                         "2025-03-12T10:00:00-03:00");
    const QString depois = variante("propria-procNFCe.xml", chaveNFCe, "9901", "9902", outraNFCe,
                                    "2025-01-20T09:00:00-03:00");
    abre();
    roteiro->espera(Dialogos::Tipo::AbrirArquivos, S("Importar XML de NF"), true,
                    QStringList{FixturaXML("propria-procNFe.xml"), mesmoNumero, depois}.join(QLatin1Char('\n')));
    roteiro->espera(Dialogos::Tipo::Aviso, S("Arquivo \"xml-5120.xml\" não importado: o número 5120 da série 1 "
                                             "(modelo 55) já pertence a outra nota cadastrada."));
    clica("btnImportarXML");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    // The database would report the clash with the name of its constraint; no dialog of the batch
    // may let that through.
    for (const Dialogos::Pedido &p : roteiro->mostrados())
        EXPECT_FALSE(p.texto.contains(S("UNQ_"))) << p.texto.toStdString();
    EXPECT_GT(nfDaChave(chaveNFe), 0);
    EXPECT_EQ(nfDaChave(outraChave), 0);
    EXPECT_GT(nfDaChave(outraNFCe), 0) << "the file after the clash is imported";
    EXPECT_TRUE(tela->isEnabled());
}

// Own notes imported from XML show their total in the list and count in its sums.
TEST_F(ImportacaoLista, NotaImportadaMostraSeuValorESomaNosTotais)
{
    abre();
    roteiro->espera(Dialogos::Tipo::AbrirArquivos, S("Importar XML de NF"), true, FixturaXML("propria-procNFe.xml"));
    clica("btnImportarXML");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    ASSERT_EQ(tela->Dados().campo(S("ID")).asInteger(), nfDaChave(chaveNFe));
    // The value is checked as stored in the dataset and again as shown below: an imported note
    // must bring a total of its own, or the sums of the month would leave it out.
    EXPECT_EQ(tela->Dados().campo(S("VNF")).asCurrency(), Currency(15525));
    EXPECT_EQ(texto("LabelTodas"), S("R$ 15.525,00"));
    EXPECT_TRUE(texto("LabelDadosSelecionada").contains(S("Valor NF: R$ 15.525,00")))
        << texto("LabelDadosSelecionada").toStdString();
}

TEST_F(ImportacaoLista, ClonarDeUmXMLVaiSempreParaOModelo55NaCopia)
{
    abre();
    // The list starts on the other model, so arriving at 55 can only come from the copy.
    tela->setModeloIndice(1);
    roteiro->espera(Dialogos::Tipo::AbrirArquivo, S("Clonar XML de NF"), true, FixturaXML("propria-procNFe.xml"));
    roteiro->aceitaAvisos();
    clica("btnClonarXML");
    EXPECT_TRUE(roteiro->cumprido());
    // The copy is the last row inserted, whatever its key or number.
    const int copia = conta(S("SELECT MAX(ID) FROM NF"));
    EXPECT_EQ(col(copia, "MOD").asInteger(), 55);
    EXPECT_EQ(tela->Modelo(), 55);
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), copia);
}

TEST_F(ListaNF, VincularVendaNosDoisSentidosEVendaQueJaTemNota)
{
    // The first sale is free and the second is already tied to a note, the two answers the linking
    // has to tell apart.
    const int v1 = venda(), v2 = venda();
    const QDate hoje = QDate::currentDate();
    const int semVenda = nf(55, 100, hoje);
    // Model 65 and two months back, so that to show this note the list has to change the model,
    // the month and the selected row.
    const int outraNota = nf(65, 100, hoje.addMonths(-2));
    executa(S("UPDATE NF SET ID_VENDA = :V WHERE ID = :ID"), {{"V", v2}, {"ID", outraNota}});
    int escolhida = 0, aberturas = 0;
    // The fake sales list must be opened in search mode, and it counts its openings. The count of
    // 2 further down shows that unlinking asks a question and opens no list.
    TRegistroFormularios::registraComRetorno(S("TFormVendas"), [&](QWidget *, const QVariantMap &p) {
        ++aberturas;
        EXPECT_TRUE(p.value(S("Busca")).toBool());
        return QVariantMap{{S("ID_Venda"), escolhida}};
    });
    abre();
    seleciona(semVenda);
    // Nothing picked: nothing changes.
    clica("btnVincularVenda");
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(col(semVenda, "ID_VENDA").ehNulo());
    // A free sale is linked.
    escolhida = v1;
    clica("btnVincularVenda");
    EXPECT_EQ(col(semVenda, "ID_VENDA").asInteger(), v1);
    EXPECT_EQ(tela->Dados().campo(S("ID_VENDA")).asInteger(), v1);
    // Linked: asked to unlink; No keeps, Yes unlinks.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Está NF já está vinculada á uma venda, deseja desvincula-la?"), false);
    clica("btnVincularVenda");
    EXPECT_EQ(col(semVenda, "ID_VENDA").asInteger(), v1);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Está NF já está vinculada á uma venda, deseja desvincula-la?"), true);
    clica("btnVincularVenda");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(col(semVenda, "ID_VENDA").ehNulo());
    EXPECT_EQ(aberturas, 2);
    // A sale that already has a note: the list goes to that note, ours stays unlinked.
    escolhida = v2;
    roteiro->espera(Dialogos::Tipo::Aviso, S("Está venda já está vinculada à uma NF!"));
    clica("btnVincularVenda");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(col(semVenda, "ID_VENDA").ehNulo());
    EXPECT_EQ(tela->Modelo(), 65);
    // Only the month is compared, since that is what the list is filtered by.
    EXPECT_EQ(tela->findChild<QDateEdit *>(S("dtpPeriodo"))->date().month(), hoje.addMonths(-2).month());
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), outraNota);
}

TEST_F(ListaNF, CopiarChaveLevaAChaveAAreaDeTransferenciaEDiz)
{
    const QDate hoje = QDate::currentDate();
    const int semChave = nf(55, 0, hoje);
    const int comChave = nf(55, 100, hoje);
    executa(S("UPDATE NF SET CHAVE = :C WHERE ID = :ID"), {{"C", ChaveOutra}, {"ID", comChave}});
    abre();
    seleciona(comChave);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Copiado: ") + ChaveOutra);
    clica("btnCopiarChave");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ChaveOutra);
    // A note never built copies an empty key and says "Copiado: " alone.
    seleciona(semChave);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Copiado: "));
    clica("btnCopiarChave");
    // Compared in full: the message ends right after the colon, with no key left over from the
    // note copied before. The clipboard is emptied in the same way.
    EXPECT_EQ(roteiro->mostrados().last().texto, S("Copiado: "));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(ListaNF, ImpressaoEExportacaoDaNotaGuardada)
{
    // An authorised model 55 note with its stored document, the source of both the print and the
    // export.
    const int nfe = autorizada(55);
    const QString chave = col(nfe, "CHAVE").asString();
    abre();
    seleciona(nfe);
    impressos.clear();
    clica("btnImprimirA4");
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_TRUE(textoImpresso().contains(S("DANFE"))) << textoImpresso().toStdString();
    roteiro->espera(Dialogos::Tipo::Aviso, S("Esse modelo não é permitido imprimir em cupom!"));
    clica("btnImprimirCupom");
    EXPECT_TRUE(roteiro->cumprido());
    // The refusal printed nothing: the one printout is still the A4.
    EXPECT_EQ(impressos.size(), 1);

    // The picker given up writes nothing; a folder gets the PDF and "<key>.xml".
    const QString destino = pasta.filePath(S("exportadas"));
    ASSERT_TRUE(QDir().mkpath(destino));
    roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione o Local para Exportação"), false);
    clica("btnExportarSelecionada");
    EXPECT_TRUE(QDir(destino).isEmpty());
    roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione o Local para Exportação"), true, destino);
    clica("btnExportarSelecionada");
    EXPECT_TRUE(roteiro->cumprido());
    QFile xml(QDir(destino).filePath(chave + S(".xml")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    // Compared byte for byte with the column: an XML is signed, so even a change of encoding or of
    // line ends would matter.
    EXPECT_EQ(xml.readAll(), col(nfe, "XML").asBytes());
    EXPECT_EQ(QDir(destino).entryList({S("*.pdf")}, QDir::Files).size(), 1);
    EXPECT_TRUE(tela->isEnabled());
}

TEST_F(ListaNF, ExportacaoDoPeriodoSoDoClienteDoFiltroComOProgressoEOStatusDeVolta)
{
    const int doCliente = autorizada(55);
    const int outro = valor(S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, UF, LIMITE, ATIVO, CNPJ) VALUES "
                              "(9, 'MARIA LTDA', '', 'SC', 0, TRUE, '11444777000161') RETURNING ID"))
                          .asInteger();
    // Made for the same client as the first note and moved to another afterwards. Both lie in the
    // same month and model, so the client is the only thing that can separate them.
    const int deOutro = autorizada(55);
    // Exporting a period reports its progress through the global utility object, so one has to
    // exist during the clicks.
    BaseDoTeste base;
    executa(S("UPDATE NF SET ID_CLIENTE = :C WHERE ID = :ID"), {{"C", outro}, {"ID", deOutro}});
    abre();
    // The filter is set directly and takes effect with the reload on the next line.
    tela->setIDCliente(1);
    tela->AtualizarLista(doCliente);
    const QString destino = pasta.filePath(S("periodo"));
    ASSERT_TRUE(QDir().mkpath(destino));
    roteiro->espera(Dialogos::Tipo::Pasta, S("Escolha o Local da Exportação"), false);
    clica("btnExportarCliente");
    EXPECT_TRUE(QDir(destino).isEmpty());
    roteiro->espera(Dialogos::Tipo::Pasta, S("Escolha o Local da Exportação"), true, destino);
    clica("btnExportarCliente");
    EXPECT_TRUE(roteiro->cumprido());
    const QString chave = col(doCliente, "CHAVE").asString();
    EXPECT_EQ(QDir(destino).entryList({S("*.xml")}, QDir::Files), QStringList{chave + S(".xml")});
    EXPECT_EQ(QDir(destino).entryList({S("*.pdf")}, QDir::Files).size(), 1);
    EXPECT_EQ(texto("LabelStatus"), S("Status: ") + col(doCliente, "XMOTIVO").asString());
    // The progress counted one note: the other client's was left out before the work began, not
    // skipped on the way.
    EXPECT_EQ(tela->findChild<QProgressBar *>(S("ProgressBarra"))->maximum(), 1);
    EXPECT_TRUE(tela->isEnabled());
    EXPECT_FALSE(tela->findChild<QProgressBar *>(S("ProgressBarra"))->isVisible());
    // The callback must be gone when the job ends; it would otherwise go on reporting to a screen
    // that may already be closed.
    EXPECT_FALSE(base.base.OnProgresso);
}

TEST_F(ListaNF, EmailAoDestinatarioLevaOXMLEOPDFPeloServidorSMTP)
{
    // Points the mail settings of the terminal at a local SMTP server, which keeps what it
    // receives for the checks below.
    CorreioTeste correio(*term.config, S("loja@trovex.test"));
    SmtpTeste &smtp = correio.smtp;
    ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
    executa(S("UPDATE CLIENTES SET EMAIL = 'cliente@trovex.test' WHERE ID = 1"));
    const int id = autorizada(55);
    BaseDoTeste base;
    abre();
    seleciona(id);
    // Refused first: no message may reach the server without the confirmation.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja enviar a nota por email para o Destinatário?"), false);
    clica("btnEnviarDestinatario");
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja enviar a nota por email para o Destinatário?"), true);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Email enviado com sucesso!"));
    clica("btnEnviarDestinatario");
    // Taken once, so that the checks below all look at the same state of the server.
    const auto msgs = smtp.mensagens();
    EXPECT_TRUE(roteiro->cumprido());
    ASSERT_EQ(msgs.size(), 1) << smtp.erros().toStdString();
    EXPECT_EQ(msgs.first().value(S("rcpt_tos")).toArray(),
              QJsonArray({S("loja@trovex.test"), S("cliente@trovex.test")}));
    const QJsonArray anexos = msgs.first().value(S("attachments")).toArray();
    // Two files, in order: the XML is the second, named after the key, and its decoded content is
    // the stored document byte for byte.
    ASSERT_EQ(anexos.size(), 2);
    const QString chave = col(id, "CHAVE").asString();
    EXPECT_EQ(anexos[1].toObject().value(S("filename")).toString(), chave + S(".xml"));
    EXPECT_EQ(QByteArray::fromBase64(anexos[1].toObject().value(S("data")).toString().toLatin1()),
              col(id, "XML").asBytes());
    // The progress reached the status line and was removed afterwards.
    EXPECT_EQ(texto("LabelStatus"), S("Email enviado com sucesso!!!"));
    EXPECT_TRUE(tela->isEnabled());
    EXPECT_FALSE(base.base.OnProgresso);
}

TEST_F(ListaNF, CartaDeCorrecaoSoParaAutorizadasERecebeANotaEASuaChave)
{
    QList<QVariantMap> aberturas;
    // A form that returns nothing: the list only opens it, and what matters is whether it was
    // opened and with which note and key.
    TRegistroFormularios::registra(S("TFormNF_CartaCorrecao"),
                                   [&](QWidget *, const QVariantMap &p) { aberturas << p; });
    const int pendente = nf(55, 0, QDate::currentDate());
    const int autorizadaId = nf(55, 100, QDate::currentDate());
    executa(S("UPDATE NF SET CHAVE = :C WHERE ID = :ID"), {{"C", ChaveOutra}, {"ID", autorizadaId}});
    abre();
    seleciona(pendente);
    // The refusal comes before the form: a correction letter refers to an authorised note, and a
    // pending one has nothing to correct at the authority.
    roteiro->espera(Dialogos::Tipo::Aviso, S("Só se pode fazer carta de correção para NFs autorizadas!"));
    clica("btnCartaCorrecao");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(aberturas.isEmpty());
    seleciona(autorizadaId);
    clica("btnCartaCorrecao");
    ASSERT_EQ(aberturas.size(), 1);
    EXPECT_EQ(aberturas[0].value(S("ID_NF")).toInt(), autorizadaId);
    EXPECT_EQ(aberturas[0].value(S("Chave")).toString(), ChaveOutra);
}

// The check digit of a 43-digit key body, computed by a script of our own.
QString DigitoPorScript(const QString &corpo)
{
    // A second way to the digit, outside the program, so that the test does not compare the
    // program's calculation with itself.
    QProcess p;
    p.start(S("/usr/bin/python3"), {Ambiente::pastaFonte() + S("/tests/fiscal/digito_chave.py"), corpo});
    // A script that does not run, takes more than 20 seconds or fails gives a text starting with
    // "falhou: ". It can never equal one digit, so the comparison fails and shows the cause.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return S("falhou: ") + p.errorString() + QString::fromUtf8(p.readAllStandardError());
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

TEST_F(ListaNF, ChaveGeradaFicaCom98EAConsultaPelaChaveTrazA100ComOProtocolo)
{
    RegistraFormulariosFiscal();
    // The distribution does not have the note yet: the row waits for the query.
    sefaz->gera("/d", [](const SefazFalsa::Requisicao &) {
        return SefazFalsa::Cenario{200, {}, retDist(137, "Nenhum documento localizado", 0, 0, {}), 0, false};
    });
    abre();
    // Set before the click, because the key window is modal. It types the series and the number,
    // picks June 2024 and presses the button, as an operator would.
    Telas::quandoAbrir([] { return QApplication::activeModalWidget(); },
                       [](QWidget *w) {
                           auto *serie = w->findChild<QLineEdit *>(S("EditSerie"));
                           auto *numero = w->findChild<QLineEdit *>(S("EditNNF"));
                           // Select first, then type, so that what the field already shows is
                           // replaced and not extended.
                           serie->selectAll();
                           QTest::keyClicks(serie, S("1"));
                           numero->setFocus();
                           numero->selectAll();
                           QTest::keyClicks(numero, S("123"));
                           w->findChild<QDateEdit *>(S("dtpPeriodo"))->setDate(QDate(2024, 6, 15));
                           QTest::mouseClick(w->findChild<QPushButton *>(S("btnGerar")), Qt::LeftButton);
                       });
    roteiro->aceitaAvisos();
    clica("btnGerarChaveNFE");
    roteiro->aceitaAvisos(false);
    // The list follows the period of the generated key to June 2024 and selects its new row, which
    // is how the id is found here.
    EXPECT_EQ(tela->findChild<QDateEdit *>(S("dtpPeriodo"))->date(), QDate(2024, 6, 15));
    const int id = tela->Dados().campo(S("ID")).asInteger();
    ASSERT_GT(id, 0);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 98);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Chave gerada pelo sistema!"));
    const QString chave = col(id, "CHAVE").asString();
    // State, 2406, CNPJ, 55, 001, 000000123, 1, 00000369.
    const QString corpo = QString::number(term.config->CodUFEmissor()).rightJustified(2, u'0')
                          + S("2406") + S("11222333000181") + S("55") + S("001") + S("000000123") + S("1")
                          + S("00000369");
    // The body has 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8 = 43 digits: state, year and month, CNPJ, model,
    // series, number, emission type and numeric code. The 44th is the check digit, compared apart
    // with the script's.
    ASSERT_EQ(chave.left(43), corpo);
    EXPECT_EQ(chave.mid(43), DigitoPorScript(corpo));

    // Queried by its key, the authority answers 100 with the protocol.
    sefaz->gera("/c", [](const SefazFalsa::Requisicao &r) {
        // The key exists only once the test runs, so the answer takes it from the request and
        // repeats it where the layout has it.
        const QByteArray ch = entre(r.corpo, "chNFe");
        return SefazFalsa::Cenario{
            200, {},
            "<retConsSitNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><cStat>100"
            "</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>42</cUF><dhRecbto>2026-12-12T10:16:00-03:00"
            "</dhRecbto><chNFe>" + ch + "</chNFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SC-1"
            "</verAplic><chNFe>" + ch + "</chNFe><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto><nProt>"
            "142260000000777</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
            "</retConsSitNFe>",
            0, false};
    });
    // With the fake now answering 100, the query turns the registered key into an authorised note,
    // with the reason and the protocol of the answer.
    roteiro->aceitaAvisos();
    clica("btnConsultar");
    roteiro->aceitaAvisos(false);
    const auto consultas = pedidos("/c");
    // One query, and by the generated key: the row has no document from which another could be
    // read.
    ASSERT_EQ(consultas.size(), 1);
    EXPECT_EQ(QString::fromLatin1(entre(consultas.first().corpo, "chNFe")), chave);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    // The protocol comes from the block inside the answer, the part that belongs to the
    // authorisation itself.
    EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000777"));
}

} // namespace
