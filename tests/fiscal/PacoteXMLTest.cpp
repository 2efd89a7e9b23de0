// The accountant's monthly package: the archive and its summary, the e-mail received
// by the SMTP peer, the register row and its post to the web API stand-in.
#include "BancoFiscal.h"
#include "ConteudoZip.h"
#include "PacoteContador.h"

#include "AjudaComponente.h"
#include "EmissorTeste.h"
#include "testutil/pdf/FerramentasPdf.h"

#include "app/QVAPI.h"
#include "app/QVMail.h"
#include "app/UnitPrincipal.h"
#include "fiscal/PacoteContabilidade.h"
#include "fiscal/ServicosFiscaisPrincipal.h"
#include "peers/ApiFalsa.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "platform/crypt/QVCrypt.h"
#include "platform/gui/Dialogos.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>


// From the PDF checks.

namespace {

// Access keys follow the public 44-digit layout: state, year and month, CNPJ, model, series,
// number, emission type, code, check digit. ChaveA reads 42, 2611, 11222333000181, 55, 001,
// 000000501, 1, 00000501, 6. ChaveE carries 2610, so it is the October note, and ChaveF carries
// model 65. The number inside each key agrees with the one given to notaXML, so a key seen in a
// file name identifies its note.
const QString ChaveA = QStringLiteral("42261111222333000181550010000005011000005016");
const QString ChaveB = QStringLiteral("42261111222333000181550010000005021000005021");
const QString ChaveD = QStringLiteral("42261111222333000181550010000005041000005047");
const QString ChaveE = QStringLiteral("42261011222333000181550010000004991000004999");
const QString ChaveF = QStringLiteral("42261111222333000181650010000000011000000012");
const QByteArray Rota = RotaRelatorioXML;

// Builds a small processed-note document with just the fields these tests compare. `dest` is
// inserted as ready markup and may be empty, which leaves the whole recipient block out. `vNF` is
// inserted as text without conversion, so a test can also pass a value that is not a valid number.
QString notaXML(const QString &chave, int nNF, const QString &dhEmi, const QString &dest, const char *vNF)
{
    return QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe")
           + chave + QStringLiteral("\" versao=\"4.00\"><ide><cUF>42</cUF><natOp>VENDA</natOp><mod>55</mod><nNF>")
           + QString::number(nNF) + QStringLiteral("</nNF><dhEmi>") + dhEmi + QStringLiteral("</dhEmi></ide><emit><CNPJ>"
                                                                                           "11222333000181</CNPJ></emit>")
           + dest + QStringLiteral("<total><ICMSTot><vProd>1.00</vProd><vNF>") + QString::fromLatin1(vNF)
           + QStringLiteral("</vNF></ICMSTot></total></infNFe></NFe></nfeProc>");
}

QString dest(const QString &tagDoc, const QString &doc, const QString &nome, const QString &mun, const QString &uf)
{
    // The document tag is used twice, to open and to close, so one argument chooses between CNPJ
    // and CPF. The five values go through a single arg call, which replaces them in one pass: a
    // value that itself held a percent marker would not be substituted again.
    return QStringLiteral("<dest><%1>%2</%1><xNome>%3</xNome><enderDest><xLgr>RUA</xLgr><xMun>%4</xMun><UF>%5</UF>"
                          "</enderDest></dest>")
        .arg(tagDoc, doc, nome, mun, uf);
}


// Fixture that joins the fiscal database with a mail peer and a web API peer, so that a package
// can be followed from the NF rows to the archive, the received mail, the RELATORIO_XML row and
// the post. Tests fill NF with nota or notasDoMes, queue the expected dialogs in `roteiro`, run a
// TFiscal from fiscal() and then read the results from the peers and the database.
class PacoteXML : public BancoFiscal
{
protected:
    void SetUp() override
    {
        // The base comes first because the lines below use `term`, its configuration and its
        // folder.
        BancoFiscal::SetUp();
        ASSERT_TRUE(emissor.isValid());
        ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
        // A fatal assertion inside a helper function leaves only that helper, so HasFatalFailure
        // is asked afterwards to stop SetUp here as well.
        ConfiguraEmissorTeste(*term.config, emissor.path());
        if (HasFatalFailure())
            return;
        ConfiguraPeersPacote(*term.config, tls, smtp, apiFalsa);
    }
    void TearDown() override
    {
        // The CA bundle, API defaults and mail account were set outside this object, so they are
        // put back here or the next test would inherit them. This happens before the base takes
        // its terminal down.
        DesfazPeersPacote();
        BancoFiscal::TearDown();
    }

    // A TFiscal whose today is 12/12/2026 and whose pauses are only counted.
    std::unique_ptr<TFiscal> fiscal()
    {
        auto f = std::make_unique<TFiscal>(term.dm.get(), term.config.get());
        // The fixed clock makes November 2026 the previous month, the one month the register
        // accepts. Tests that register a month depend on this date and not on the day they run.
        f->Agora = [] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); };
        // The hook captures the fixture and returns at once, so waits cost no time. The TFiscal
        // must not outlive the fixture, whose list it writes to.
        f->Aguardar = [this](int ms) { pausas << ms; };
        return f;
    }
    // Inserts a note through nf and then fills the key, the document and the number, which nf does
    // not receive. Returns the row's ID, the value EnviarXMLContabilidade gives back when a note
    // stops the package.
    int nota(int modelo, int cstat, const QDate &data, const QString &chave, const QString &xml, const QString &nnf)
    {
        const int id = nf(modelo, cstat, data);
        executa(QStringLiteral("UPDATE NF SET CHAVE = :C, XML = :X, NNF = :N WHERE ID = :ID"),
                {{"C", chave}, {"X", xml}, {"N", nnf}, {"ID", id}});
        return id;
    }
    // The notes of November 2026 (and one of October, one NFC-e) of the tests.
    void notasDoMes()
    {
        // The set covers each way a row can be treated: 501 and 504 are authorised (100), 502 is
        // cancelled (101), 503 is a voided number (102) with neither key nor document, 499 belongs
        // to October and the last one to model 65. A November package of model 55 must therefore
        // take exactly 501 to 504.
        nota(55, 100, QDate(2026, 11, 10), ChaveA,
             notaXML(ChaveA, 501, QStringLiteral("2026-11-10T10:00:00-03:00"),
                     dest(QStringLiteral("CNPJ"), QStringLiteral("11444777000161"), QStringLiteral("CLIENTE UM LTDA"),
                          QStringLiteral("FLORIANOPOLIS"), QStringLiteral("SC")),
                     "150.00"),
             QStringLiteral("501"));
        nota(55, 101, QDate(2026, 11, 11), ChaveB,
             notaXML(ChaveB, 502, QStringLiteral("2026-11-11T09:00:00-03:00"),
                     dest(QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("CLIENTE DOIS"),
                          QStringLiteral("JOINVILLE"), QStringLiteral("SC")),
                     "20.00"),
             QStringLiteral("502"));
        // A voided number has no document to pack, yet it must still show up in the summary.
        nota(55, 102, QDate(2026, 11, 12), QString(), QString(), QStringLiteral("503"));
        // Late on the last day, written in the issuer's time zone: still November.
        nota(55, 100, QDate(2026, 11, 30), ChaveD,
             notaXML(ChaveD, 504, QStringLiteral("2026-11-30T23:30:00-03:00"), QString(), "1234.50"),
             QStringLiteral("504"));
        nota(55, 100, QDate(2026, 10, 31), ChaveE,
             notaXML(ChaveE, 499, QStringLiteral("2026-10-31T10:00:00-03:00"), QString(), "99.00"),
             QStringLiteral("499"));
        nota(65, 100, QDate(2026, 11, 15), ChaveF,
             notaXML(ChaveF, 1, QStringLiteral("2026-11-15T10:00:00-03:00"), QString(), "10.00"), QStringLiteral("1"));
    }
    // Path of the finished archive under the terminal's folder. For "NFEs" and "202611" it ends in
    // xmls_env_contab/Xml_NFEs_202611.zip. The label is the one of the package and the month is
    // year followed by month.
    QString arquivoZip(const char *rotulo, const char *mes) const
    {
        return QDir(term.pasta.path())
            .filePath(QStringLiteral("xmls_env_contab/Xml_%1_%2.zip").arg(QLatin1String(rotulo), QLatin1String(mes)));
    }
    // Work folders still present in the terminal's folder. An empty list after a run shows that
    // the package removed its own, on the failing paths too.
    QStringList pastasTemporarias() const
    {
        return QDir(term.pasta.path()).entryList({QStringLiteral("temp_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // Counts the rows of all models and months, so the tests also notice a row written for the
    // wrong one.
    int linhasRegistro() { return valor(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_XML")).asInteger(); }

    QTemporaryDir emissor; // the issuer's schema and document folders
    // Must stay declared before `smtp` and `apiFalsa`: members are initialised in declaration
    // order and both take this reference.
    const TlsLocal &tls = TlsLocal::compartilhado();
    // The account given here has to match the one ConfiguraPeersPacote writes into the
    // configuration, since the program logs in with the latter.
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-da-conta")};
    ApiFalsa apiFalsa{tls};
    // Milliseconds of each wait asked for through the Aguardar hook, in order.
    QList<int> pausas;
};

// Follows one complete package: the warning, the archive, the summary, the mail, the register row
// and the post are each compared with what notasDoMes stored.
TEST_F(PacoteXML, PacoteDoMesAnteriorVaiAoContadorEFicaRegistrado)
{
    notasDoMes();
    // Left over from an earlier run: must not go to the accountant.
    ASSERT_TRUE(QDir(term.pasta.path()).mkpath(QStringLiteral("temp_xml_NFE")));
    // The stale file bears the key of the October note, so if the package worked in this old
    // folder the name would appear in the list of archive entries below.
    QFile velho(QDir(term.pasta.path()).filePath(QStringLiteral("temp_xml_NFE/") + ChaveE + QStringLiteral(".xml")));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("<velho/>");
    velho.close();

    // Dialogs are queued before the call that raises them, and cumprido() afterwards tells whether
    // the queued ones were met.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XMLs NFEs enviados com sucesso!"));
    auto f = fiscal();
    // The day within the month does not matter: the 20th selects all of November, notes after that
    // day included. A result of 0 means that no note held the package back.
    EXPECT_EQ(f->EnviarXMLContabilidade(55, QDate(2026, 11, 20)), 0);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_FALSE(pausas.isEmpty());
    // all_of is true for an empty list, which is why the list is first checked to hold something.
    EXPECT_TRUE(std::all_of(pausas.begin(), pausas.end(), [](int ms) { return ms == 3000; }));

    // The archive: the month's XML as stored (the cancelled one marked) and the summary.
    const QString zip = arquivoZip("NFEs", "202611");
    FerramentasPdf::Guarda(zip, QStringLiteral("Xml_NFEs_202611.zip"));
    const auto arquivos = conteudoZip(zip);
    QStringList nomes;
    for (const auto &a : arquivos)
        nomes << a.first;
    // The comparison includes the order of the entries, with the summary last. Neither 503, which
    // has no document, nor the October and model 65 notes have a file here.
    EXPECT_EQ(nomes, (QStringList{ChaveA + QStringLiteral(".xml"), ChaveB + QStringLiteral("_cancelada.xml"),
                                  ChaveD + QStringLiteral(".xml"), QStringLiteral("Relatorio_NFE_202611.csv")}));
    // Stops the test before the entries are read by index below.
    ASSERT_EQ(arquivos.size(), 4);
    // The packed file must be the text held in the NF row, not a document generated again.
    EXPECT_EQ(QString::fromUtf8(arquivos.at(0).second),
              valor(QStringLiteral("SELECT XML FROM NF WHERE CHAVE = :C"), {{"C", ChaveA}}).asString());
    const QString csv = QString::fromUtf8(arquivos.at(3).second);
    // The total adds 150,00 and 1234,50 to give 1384,50: the cancelled 20,00 is listed but left
    // out of the sum. Row 504 has no recipient block and gets blank cells, while the voided 503
    // gets a zero-filled CNPJ mask and 0,00. Amounts use a decimal comma, and every line ends in
    // CR LF.
    EXPECT_EQ(csv, QStringLiteral("Numero;Data;OPeracao;Destinatario/Tomador;CNPJ / CPF;Municipio;UF;Total da NF;Status\r\n"
                                  "501;10/11/2026;VENDA;CLIENTE UM LTDA;11.444.777/0001-61;FLORIANOPOLIS;SC;150,00;100\r\n"
                                  "502;11/11/2026;CANCELADO;CLIENTE DOIS;529.982.247-25;JOINVILLE;SC;20,00;101\r\n"
                                  "503;12/11/2026;INUTILIZADA;;00.000.000/0000-00;;;0,00;102\r\n"
                                  "504;30/11/2026;VENDA;;;;;1234,50;100\r\n"
                                  ";;;;;;;;\r\n"
                                  ";;;;;;Total;1384,50\r\n"));
    // Each package works in a folder of its own, gone afterwards.
    EXPECT_EQ(pastasTemporarias(), QStringList{QStringLiteral("temp_xml_NFE")});

    // The e-mail, with the archive attached, to the accountant and to the company.
    ConfereEmailPacote(smtp, QJsonArray({QStringLiteral("contador@escritorio.test"), QStringLiteral("loja@loja.test")}),
                       zip);

    // The month is recorded with files and posted to the maker.
    EXPECT_EQ(linhasRegistro(), 1);
    EXPECT_TRUE(valor(QStringLiteral("SELECT POSSUI FROM RELATORIO_XML")).asBoolean());
    EXPECT_TRUE(valor(QStringLiteral("SELECT ENVIADO FROM RELATORIO_XML")).asBoolean());
    // The period keeps the date that was passed in, not the first of the month, so lookups have to
    // compare by month.
    EXPECT_EQ(valor(QStringLiteral("SELECT PERIODO FROM RELATORIO_XML")).asDate(), QDate(2026, 11, 20));
    const auto posts = apiFalsa.requisicoes();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().caminho, Rota);
    const QJsonObject corpo = QJsonDocument::fromJson(posts.first().corpo).object();
    // The post carries the model, the CNPJ as bare digits and whether the month had files.
    EXPECT_EQ(corpo.value("modelo").toInt(), 55);
    EXPECT_EQ(corpo.value("cnpj").toString(), QStringLiteral("11222333000181"));
    EXPECT_TRUE(corpo.value("emitido").toBool());

    // Posted once only.
    f->EnviarRelatorioXML(55);
    // The row is already marked ENVIADO, so a second call finds nothing left to post.
    EXPECT_EQ(apiFalsa.requisicoes().size(), 1);
}

// One note without a final status stops the whole package before anything leaves the machine: no
// archive, no mail, no row and no post.
TEST_F(PacoteXML, NotaNaoFinalParaOPacoteENomeiaANota)
{
    notasDoMes();
    // Status 0 on a November note is what blocks; the other notes of the month are all final.
    const int pendente = nota(55, 0, QDate(2026, 11, 25), QString(), QString(), QStringLiteral("505"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Existem notas que necessitam de correção!"));
    auto f = fiscal();
    // The result is the ID of the blocking note, which lets the caller open it. The warning shows
    // the same ID.
    EXPECT_EQ(f->EnviarXMLContabilidade(55, QDate(2026, 11, 1)), pendente);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(roteiro->textos().join(u'\n').contains(QString::number(pendente)));
    EXPECT_FALSE(QFile::exists(arquivoZip("NFEs", "202611")));
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    EXPECT_EQ(linhasRegistro(), 0);
    EXPECT_TRUE(apiFalsa.requisicoes().isEmpty());
    EXPECT_TRUE(pastasTemporarias().isEmpty());
}

// An archive that cannot be written ends the run before the mail and the register, and the work
// folder is still removed.
TEST_F(PacoteXML, FalhaAoCompactarParaSemEnviarNemRegistrar)
{
    notasDoMes();
    // The archive's place is taken by a folder: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(arquivoZip("NFEs", "202611")));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foi possível compactar os XMLs NFEs"));
    auto f = fiscal();
    // The result is 0 here too, because it reports only a note to be corrected. The failure itself
    // is told by the warning.
    EXPECT_EQ(f->EnviarXMLContabilidade(55, QDate(2026, 11, 1)), 0);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    EXPECT_EQ(linhasRegistro(), 0);
    EXPECT_TRUE(pastasTemporarias().isEmpty());
}

// A month without notes is still recorded and posted, with POSSUI and `emitido` false, so that the
// maker can tell an empty month from one not reported. No mail is sent.
TEST_F(PacoteXML, MesVazioRegistraSemArquivosEPosta)
{
    auto f = fiscal();
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foram encontrados XMLs para envio!"));
    EXPECT_EQ(f->EnviarXMLContabilidade(65, QDate(2026, 11, 3)), 0);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(linhasRegistro(), 1);
    EXPECT_FALSE(valor(QStringLiteral("SELECT POSSUI FROM RELATORIO_XML WHERE MODELO = 65")).asBoolean());
    EXPECT_TRUE(valor(QStringLiteral("SELECT ENVIADO FROM RELATORIO_XML WHERE MODELO = 65")).asBoolean());
    ASSERT_EQ(apiFalsa.requisicoes().size(), 1);
    EXPECT_FALSE(QJsonDocument::fromJson(apiFalsa.requisicoes().first().corpo).object().value("emitido").toBool());
    EXPECT_TRUE(smtp.mensagens().isEmpty());

    // Unattended: no message.
    f->EnvioXMLAuto = true;
    // No dialog is queued for this call, as the unattended mode must not wait for an operator.
    // Model 55 has no notes either, so it adds its own row and the count becomes two.
    EXPECT_EQ(f->EnviarXMLContabilidade(55, QDate(2026, 11, 3)), 0);
    EXPECT_EQ(linhasRegistro(), 2);
}

// Registration accepts only the month before the fixed today and keeps one row per model and
// month.
TEST_F(PacoteXML, RegistroSoDoMesAnteriorEUmPorMes)
{
    auto f = fiscal();
    struct Caso {
        QDate data;
        bool aceito;
    };
    // The refused dates come first, so ContarRelatorioXML must still answer false for them; after
    // the accepted ones there is a November row to find.
    const Caso casos[] = {
        {QDate(2026, 12, 1), false},  // this month
        {QDate(2026, 10, 31), false}, // two months back
        {QDate(2025, 11, 30), false}, // the right month of another year
        {QDate(2026, 11, 1), true},
        {QDate(2026, 11, 30), true},  // the same month: still one row
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.data.toString(Qt::ISODate).toStdString());
        if (!c.aceito)
            roteiro->espera(Dialogos::Tipo::Aviso,
                            QStringLiteral("Não é pertimitido registrar no relatório um período que não seja o mês anterior."));
        // For the last date the November row already exists. The call is accepted without a
        // warning and adds nothing, which the count after the loop confirms.
        f->RegistrarRelatorioXML(55, true, c.data);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(f->ContarRelatorioXML(55, c.data), c.aceito);
    }
    EXPECT_EQ(linhasRegistro(), 1);
    // The register is kept per model: the row of model 55 does not count for 65.
    EXPECT_FALSE(f->ContarRelatorioXML(65, QDate(2026, 11, 1)));

    // A package of an older month is sent but never recorded.
    notasDoMes();
    // Two dialogs are expected in this order, because the mail goes out first and the register
    // refuses the month afterwards.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XMLs NFEs enviados com sucesso!"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Não é pertimitido registrar"));
    f->EnviarXMLContabilidade(55, QDate(2026, 10, 5));
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(smtp.mensagens().size(), 1);
    // Still the November row alone; the October package left no trace in the register.
    EXPECT_EQ(linhasRegistro(), 1);
    EXPECT_EQ(conteudoZip(arquivoZip("NFEs", "202610")).size(), 2); // ChaveE and the summary

    // The list is filled by period and gives the ID that the deletion needs.
    TMemDataset lista;
    f->ListarRelatorioXML(lista, QDate(2026, 11, 1), QDate(2026, 11, 30));
    ASSERT_EQ(lista.quantidade(), 1);
    f->ExcluirRelatorioXML(lista.campo(QStringLiteral("ID")).asInteger());
    EXPECT_EQ(linhasRegistro(), 0);
}

// The month of a package is every note issued from its first day to its last,
// the last one late in the evening included, and nothing of the neighbouring
// months, of the same month of another year or of the other model: for the
// summary, the archive and the month's register row alike.
TEST_F(PacoteXML, MesDoPacoteVaiDoPrimeiroAoUltimoDia)
{
    // One note to insert. `nnf` serves as its label, by which the summary's rows are recognised.
    struct Emitida {
        int modelo;
        QDate data;
        QTime hora;
        const char *nnf;
    };
    // Each date sits on one side of a boundary: the last second of a month, the first of the next,
    // the same month in another year, another model, a leap February and the turn of the year.
    const Emitida emitidas[] = {
        {55, QDate(2026, 10, 31), QTime(23, 59, 59), "1"}, // the day before
        {55, QDate(2026, 11, 1), QTime(0, 0, 0), "2"},     // the first moment
        {55, QDate(2026, 11, 15), QTime(12, 0), "3"},
        {55, QDate(2026, 11, 30), QTime(23, 59, 59), "4"}, // the last day, late in the evening
        {55, QDate(2026, 12, 1), QTime(0, 0, 0), "5"},     // the next month's first day
        {55, QDate(2025, 11, 20), QTime(10, 0), "6"},      // the same month a year before
        {65, QDate(2026, 11, 20), QTime(10, 0), "7"},      // the other model
        {55, QDate(2024, 2, 29), QTime(22, 0), "8"},       // a leap February's last day
        {55, QDate(2024, 3, 1), QTime(0, 0), "9"},
        {55, QDate(2026, 12, 31), QTime(23, 59, 59), "10"}, // the year's last day
        {55, QDate(2027, 1, 1), QTime(0, 0), "11"},
    };
    for (const Emitida &e : emitidas) {
        const int id = nf(e.modelo, 100, e.data);
        // nf receives only the date, so the time is written separately. Without it the
        // late-evening and midnight cases would not be told apart.
        executa(QStringLiteral("UPDATE NF SET NNF = :N, HORA_EMISSAO = :H WHERE ID = :ID"),
                {{"N", QString::fromLatin1(e.nnf)}, {"H", e.hora}, {"ID", id}});
    }
    struct Caso {
        int modelo;
        QDate referencia; // any day of the month
        QStringList numeros;
    };
    // November is asked for by its first and by its last day and must give the same notes.
    // September 2026 has none, which checks the summary of an empty month.
    const Caso casos[] = {
        {55, QDate(2026, 11, 1), {"2", "3", "4"}},
        {55, QDate(2026, 11, 30), {"2", "3", "4"}},
        {55, QDate(2026, 10, 31), {"1"}},
        {55, QDate(2026, 12, 15), {"5", "10"}},
        {55, QDate(2025, 11, 1), {"6"}},
        {65, QDate(2026, 11, 30), {"7"}},
        {55, QDate(2024, 2, 1), {"8"}},
        {55, QDate(2024, 3, 31), {"9"}},
        {55, QDate(2027, 1, 31), {"11"}},
        {55, QDate(2026, 9, 30), {}},
    };
    auto f = fiscal();
    f->EnvioXMLAuto = true;
    // The same path is used for each case, so every run has to replace the previous summary
    // completely.
    const QString arquivo = QDir(term.pasta.path()).filePath(QStringLiteral("resumo.csv"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.modelo).arg(c.referencia.toString(Qt::ISODate)).toStdString());
        f->GerarRelatorioCSV(c.modelo, c.referencia, arquivo);
        QFile csv(arquivo);
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        // The text ends in CR LF, which would leave an empty last part; skipping it makes the line
        // count exact. The separator line consists of semicolons and is therefore kept.
        QStringList linhas = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Header, separator and total are present even without notes, and the slice below relies
        // on these three.
        ASSERT_GE(linhas.size(), 3);
        QStringList numeros;
        // Drops the header in front and the two closing lines. November gives 6 lines, so mid(1,
        // 3) keeps the three notes; an empty month gives 3 lines and mid(1, 0) keeps none. The
        // number is the first column.
        for (const QString &l : linhas.mid(1, linhas.size() - 3))
            numeros << l.section(QLatin1Char(';'), 0, 0);
        EXPECT_EQ(numeros, c.numeros);
    }

    // The register row of a month, stored under any of its days, is found from
    // any other day of it and from no other month.
    executa(QStringLiteral("INSERT INTO RELATORIO_XML (PERIODO, DATA, HORA, MODELO, POSSUI, ENVIADO) VALUES "
                           "('2026-11-30', CURRENT_DATE, CURRENT_TIME, 55, TRUE, FALSE)"));
    // Inserted directly, because RegistrarRelatorioXML would refuse September with today in
    // December. One row is stored under the last day of its month and this one under the first, so
    // the lookups cross the month in both directions.
    executa(QStringLiteral("INSERT INTO RELATORIO_XML (PERIODO, DATA, HORA, MODELO, POSSUI, ENVIADO) VALUES "
                           "('2026-09-01', CURRENT_DATE, CURRENT_TIME, 55, TRUE, FALSE)"));
    struct Registro {
        QDate referencia;
        int modelo;
        bool existe;
    };
    // September is stored under the 1st and asked for on the 30th, November the other way round.
    // The false cases are the neighbouring months, the same month a year before and the other
    // model.
    const Registro registros[] = {
        {QDate(2026, 11, 1), 55, true},   {QDate(2026, 11, 30), 55, true}, {QDate(2026, 12, 1), 55, false},
        {QDate(2026, 10, 31), 55, false}, {QDate(2025, 11, 30), 55, false}, {QDate(2026, 11, 15), 65, false},
        {QDate(2026, 9, 30), 55, true},   {QDate(2026, 8, 31), 55, false},
    };
    for (const Registro &r : registros) {
        SCOPED_TRACE(r.referencia.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(f->ContarRelatorioXML(r.modelo, r.referencia), r.existe);
    }
}

// A refused post leaves the row pending, and a later call sends it.
TEST_F(PacoteXML, PostRecusadoFicaPendenteEVaiDepois)
{
    apiFalsa.responde("POST", Rota, {500, "Servidor fora do ar"});
    auto f = fiscal();
    f->RegistrarRelatorioXML(55, true, QDate(2026, 11, 2));
    // The text of the server's answer has to reach the operator in the warning.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Servidor fora do ar"));
    f->EnviarRelatorioXML(55);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_FALSE(valor(QStringLiteral("SELECT ENVIADO FROM RELATORIO_XML")).asBoolean());

    // Replaces the answer set above for the same route; the row itself is not touched between the
    // two calls.
    apiFalsa.responde("POST", Rota, {200, "{}"});
    f->EnviarRelatorioXML(55);
    EXPECT_TRUE(valor(QStringLiteral("SELECT ENVIADO FROM RELATORIO_XML")).asBoolean());
    // The refused request counts as well: one with 500 and one with 200.
    EXPECT_EQ(apiFalsa.requisicoes().size(), 2);
}

// Without the accountant's address the archive is built and kept, but the month is neither mailed
// nor registered.
TEST_F(PacoteXML, SemEmailDoContadorOArquivoFicaSemEnvio)
{
    notasDoMes();
    // Blanks alone must count as no address.
    term.config->setEmailContabilidade(QStringLiteral("  "));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Arquivo Não Enviado por falta de email da contabilidade..."));
    auto f = fiscal();
    EXPECT_EQ(f->EnviarXMLContabilidade(55, QDate(2026, 11, 1)), 0);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conteudoZip(arquivoZip("NFEs", "202611")).size(), 4);
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    EXPECT_EQ(linhasRegistro(), 0);
}

// A stored document that breaks off, or carries a garbled total, is listed with what
// could be read; the total never takes a garbled value as 0 or as anything else.
TEST_F(PacoteXML, ResumoDeXmlQuebradoMostraOQueFoiLido)
{
    // The document breaks off inside the recipient's name. Number, date and operation were read
    // before that point and are shown; the unfinished name is left blank, not shown in part.
    nota(55, 100, QDate(2026, 11, 2), ChaveA,
         QStringLiteral("<nfeProc><NFe><infNFe><ide><nNF>601</nNF><dhEmi>2026-11-02T10:00:00-03:00</dhEmi><natOp>"
                        "VENDA</natOp></ide><dest><xNome>CLIENTE CORT"),
         QStringLiteral("601"));
    // The amount has a decimal comma, which the XML format does not allow. Its cell stays blank
    // and nothing is added to the total, which remains 0,00. The semicolon in the name tests the
    // column separator.
    nota(55, 100, QDate(2026, 11, 3), ChaveB,
         notaXML(ChaveB, 602, QStringLiteral("2026-11-03T10:00:00-03:00"),
                 dest(QStringLiteral("CNPJ"), QStringLiteral("11444777000161"), QStringLiteral("CLIENTE; COM PONTO"),
                      QStringLiteral("BLUMENAU"), QStringLiteral("SC")),
                 "12,50"),
         QStringLiteral("602"));
    nota(55, 100, QDate(2026, 11, 4), ChaveD, QStringLiteral("<NFe><infNFe>"), QStringLiteral("603"));
    // The document is removed after the insert, so this row is the one listed as XML AUSENTE, with
    // a zero-filled mask and 0,00 like a voided number.
    executa(QStringLiteral("UPDATE NF SET XML = '' WHERE CHAVE = :C"), {{"C", ChaveD}});
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString arquivo = d.filePath(QStringLiteral("r.csv"));
    auto f = fiscal();
    f->GerarRelatorioCSV(55, QDate(2026, 11, 1), arquivo);
    QFile csv(arquivo);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The semicolon in the name comes out as a comma, since otherwise it would shift every later
    // column of that row.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()),
              QStringLiteral("Numero;Data;OPeracao;Destinatario/Tomador;CNPJ / CPF;Municipio;UF;Total da NF;Status\r\n"
                             "601;02/11/2026;VENDA;;;;;;100\r\n"
                             "602;03/11/2026;VENDA;CLIENTE, COM PONTO;11.444.777/0001-61;BLUMENAU;SC;;100\r\n"
                             "603;04/11/2026;XML AUSENTE;;00.000.000/0000-00;;;0,00;100\r\n"
                             ";;;;;;;;\r\n"
                             ";;;;;;Total;0,00\r\n"));
}

// The note `xml` of key `chave` in its processed envelope, with status `cStat`.
QString NotaProcessada(const QString &xml, const QString &chave, int cStat)
{
    // Anything before the NFe element, such as an XML declaration, is cut off, because a
    // declaration is not allowed inside another document. The protocol follows the note within the
    // same envelope, and only the key and the status vary.
    return QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">")
           + xml.mid(xml.indexOf(QLatin1String("<NFe")))
           + QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>PR-1</verAplic><chNFe>") + chave
           + QStringLiteral("</chNFe><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto><nProt>141260000000123</nProt>"
                            "<digVal>QUJDREVGR0hJSktMTU5PUFFSU1RVVlc=</digVal><cStat>")
           + QString::number(cStat) + QStringLiteral("</cStat><xMotivo>Motivo</xMotivo></infProt></protNFe></nfeProc>");
}

// One authorised note, e-mailed with its DANFE and XML to the client and the company.
TEST_F(PacoteXML, EmailAoDestinatarioComPdfEXml)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    // The note comes from the real component and not from notaXML, because a DANFE has to be
    // printed from it.
    auto c = NovoComponente(55, d.path());
    NotaFiscal *n = c->NotasFiscais().Add();
    Preencher(n->NFe(), 55);
    const QString xml = n->GerarXml();
    const QString chave = n->NumID();
    ASSERT_EQ(chave.size(), 44);
    // Same note and key each time; only the status in the protocol differs.
    auto processada = [&](int cStat) { return NotaProcessada(xml, chave, cStat); };
    auto f = fiscal();

    // A note that is not authorised does not go.
    f->ID_NF = nota(55, 100, QDate(2026, 12, 12), chave, processada(302), QStringLiteral("1"));
    // The row was stored with status 100 while its protocol says 302. The refusal therefore
    // depends on the stored document and not on the CSTAT column.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Só é permitido o envio de notas autorizadas!"));
    f->EnviarEmailDestinatario();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(smtp.mensagens().isEmpty());

    // Without an address the operator is asked for one.
    const QString proc = processada(100);
    // Only the document is replaced, by one whose protocol says 100, and the same note may now be
    // sent.
    executa(QStringLiteral("UPDATE NF SET XML = :X WHERE ID = :ID"), {{"X", proc}, {"ID", f->ID_NF}});
    executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = NULL WHERE ID = 1"));
    // The last two arguments are the operator's reply: the input is accepted with this address.
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite o email do Destinatário"), true,
                    QStringLiteral("cliente@exemplo.test"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
    f->EnviarEmailDestinatario();
    EXPECT_TRUE(roteiro->cumprido());
    // Sending also loads the note's key into the object.
    EXPECT_EQ(f->CHAVE, chave);
    auto mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    // The order is fixed: the company first, then the client.
    EXPECT_EQ(mensagens.first().value("rcpt_tos").toArray(),
              QJsonArray({QStringLiteral("loja@loja.test"), QStringLiteral("cliente@exemplo.test")}));
    const QJsonArray anexos = mensagens.first().value("attachments").toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[0].toObject().value("filename").toString(), chave + QStringLiteral("-nfe.pdf"));
    const QByteArray pdf = QByteArray::fromBase64(anexos[0].toObject().value("data").toString().toLatin1());
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The attachment is written to disk because the PDF tool works on a path. It is closed first
    // so that all bytes are there when the tool opens the file.
    const QString arquivoPdf = d.filePath(QStringLiteral("recebido.pdf"));
    QFile saida(arquivoPdf);
    ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
    saida.write(pdf);
    saida.close();
    FerramentasPdf::Guarda(arquivoPdf, QStringLiteral("email-destinatario.pdf"));
    EXPECT_TRUE(FerramentasPdf::Texto(arquivoPdf).contains(QStringLiteral("DANFE")));
    EXPECT_EQ(anexos[1].toObject().value("filename").toString(), chave + QStringLiteral(".xml"));
    // The client receives the stored document unchanged, protocol included.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(anexos[1].toObject().value("data").toString().toLatin1())), proc);
    EXPECT_TRUE(pastasTemporarias().isEmpty());

    // A client with the company's own address gets the mail once.
    executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = 'LOJA@loja.test' WHERE ID = 1"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
    f->EnviarEmailDestinatario();
    EXPECT_TRUE(roteiro->cumprido());
    // Fetched again because the earlier list is a copy. The peer keeps all the mails received, so
    // the new one is the last of two.
    mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 2);
    // The client's address differs from the company's only in upper case, so duplicates must be
    // found without regard to case.
    EXPECT_EQ(mensagens.last().value("rcpt_tos").toArray(), QJsonArray({QStringLiteral("loja@loja.test")}));
}

// Notes of an issuer whose CNPJ holds letters: the package's file and the e-mail's
// PDF and XML keep the key's letters (its digits alone could name two notes alike).
TEST_F(PacoteXML, ChaveComLetrasNomeiaOsArquivosDoPacoteEDoEmail)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    auto c = NovoComponente(55, d.path());
    NotaFiscal *n = c->NotasFiscais().Add();
    Preencher(n->NFe(), 55);
    // Set before the XML is generated, since the key is built from the issuer's CNPJ.
    n->NFe().emit.CNPJCPF = QStringLiteral("12ABC34501DE35");
    const QString xml = n->GerarXml();
    const QString chave = n->NumID();
    // In the key the CNPJ follows two digits of state and four of year and month, so it starts at
    // index 6 and takes 14 characters.
    ASSERT_EQ(chave.mid(6, 14), QStringLiteral("12ABC34501DE35"));
    const QString proc = NotaProcessada(xml, chave, 100);
    auto f = fiscal();
    f->ID_NF = nota(55, 100, QDate(2026, 11, 12), chave, proc, QStringLiteral("1"));

    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XMLs NFEs enviados com sucesso!"));
    EXPECT_EQ(f->EnviarXMLContabilidade(55, QDate(2026, 11, 20)), 0);
    EXPECT_TRUE(roteiro->cumprido());
    QStringList nomes;
    for (const auto &a : conteudoZip(arquivoZip("NFEs", "202611")))
        nomes << a.first;
    // The whole key with its letters names the file.
    EXPECT_EQ(nomes, (QStringList{chave + QStringLiteral(".xml"), QStringLiteral("Relatorio_NFE_202611.csv")}));

    executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = 'cliente@exemplo.test' WHERE ID = 1"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
    f->EnviarEmailDestinatario();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(f->CHAVE, chave);
    const auto mensagens = smtp.mensagens();
    // The first mail is the accountant's package, the second the one to the client.
    ASSERT_EQ(mensagens.size(), 2);
    const QJsonArray anexos = mensagens.last().value("attachments").toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[0].toObject().value("filename").toString(), chave + QStringLiteral("-nfe.pdf"));
    EXPECT_EQ(anexos[1].toObject().value("filename").toString(), chave + QStringLiteral(".xml"));
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(anexos[1].toObject().value("data").toString().toLatin1())), proc);
}

// The package routine as another service class describes it: its own statement,
// names and texts, an empty file for a document without XML, the mail to the
// accountant alone, the summary written from the rows it read (in the statement's
// order) and the archive's progress to the caller's hook.
TEST_F(PacoteXML, PacoteDescritoPorOutraClasse)
{
    notasDoMes();
    // Authorised but without a document, so the package has to name the file by the row's ID.
    const int semXml = nota(55, 100, QDate(2026, 11, 20), QString(), QString(), QStringLiteral("505"));
    TPacoteContabilidade p;
    // Differs from the model in the statement below on purpose of the check: the rows come from
    // the statement alone, while the register and the post use this value.
    p.Modelo = 57;
    p.Data = QDate(2026, 11, 9);
    // The range includes INICIO and excludes FIM, so all of November 30 is inside and December 1
    // is not. The descending order makes it visible whether the summary receives the rows as the
    // statement sorted them.
    p.SQL = QStringLiteral("SELECT ID, XML, CHAVE, CSTAT FROM NF WHERE MOD = 55 AND DATA_EMISSAO >= :INICIO AND "
                           "DATA_EMISSAO < :FIM ORDER BY ID DESC");
    p.Parametros = {{"INICIO", QDate(2026, 11, 1)}, {"FIM", QDate(2026, 12, 1)}};
    p.ErroConsulta = QStringLiteral("Erro ao exportar XMLs!\r");
    p.PastaTemporaria = QStringLiteral("temp_xml_TESTE");
    p.Arquivo = QStringLiteral("Xml_TESTE_202611.zip");
    p.Resumo = QStringLiteral("Resumo.csv");
    p.Rotulo = QStringLiteral("TESTEs");
    p.Sigla = QStringLiteral("DOC");
    p.TextoExportando = QStringLiteral("Exportando XMLs dos TESTEs...");
    p.AvisoCorrecao = QStringLiteral("Existem testes que necessitam de correção!");
    p.AvisoEnviados = QStringLiteral("XMLs TESTE enviados com sucesso!");
    // With this set, a row without XML gives an empty file; in the standard NF-e package above
    // such a voided number gets no file at all.
    p.ArquivoSemXML = true;
    p.TipoEmail = tpXML_CTE;
    QStringList ordem;
    // Called with the rows already read, so the summary needs no second query. The loop starts
    // with primeiro() and does not rely on where the cursor was left.
    p.GerarResumo = [&](TMemDataset &docs, const QString &arquivo) {
        for (docs.primeiro(); !docs.eof(); docs.proximo())
            ordem << docs.campo(QStringLiteral("ID")).asString();
        // CampoCSV turns the semicolon into a comma and the line break into a space, and GravarCSV
        // ends each line with CR LF: "x;y\nz" is written as "x,y z".
        PacoteContabilidade::GravarCSV({QStringLiteral("a;b"), PacoteContabilidade::CampoCSV(QStringLiteral("x;y\nz"))},
                                       arquivo);
    };
    QList<double> zip;
    p.ProgressoZip = [&](double feito) { zip << feito; };
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XMLs TESTE enviados com sucesso!"));
    auto f = fiscal();
    EXPECT_EQ(f->EnviarPacoteContabilidade(p), 0);
    EXPECT_TRUE(roteiro->cumprido());
    // The note without XML was inserted last and so comes first in descending order. The other IDs
    // are read with the same range and order.
    const QStringList ids = QStringList{QString::number(semXml)} + [&] {
        QStringList r;
        TMemDataset d;
        d.copiaDe(term.dm->Consulta(QStringLiteral("SELECT ID FROM NF WHERE MOD = 55 AND DATA_EMISSAO >= '2026-11-01' "
                                                   "AND DATA_EMISSAO < '2026-12-01' AND ID <> :ID ORDER BY ID DESC"),
                                    {{"ID", semXml}}));
        // The rows were copied into `d`, so the shared query can be closed before they are read.
        term.dm->Query().fecha();
        for (d.primeiro(); !d.eof(); d.proximo())
            r << d.campo(QStringLiteral("ID")).asString();
        return r;
    }();
    EXPECT_EQ(ordem, ids);
    ASSERT_FALSE(zip.isEmpty());
    // Progress is a fraction of the work, and the last report must be the complete 1.0.
    EXPECT_DOUBLE_EQ(zip.last(), 1.0);

    // A QMap sorts by name, so the check below does not depend on the order of the entries in the
    // archive.
    QMap<QString, QByteArray> porNome;
    for (const auto &[nome, dados] : conteudoZip(arquivoZip("TESTE", "202611")))
        porNome.insert(nome, dados);
    // The voided number (status 102, no XML) and the one without XML: empty files.
    const int voided = valor(QStringLiteral("SELECT ID FROM NF WHERE NNF = '503'")).asInteger();
    // Keys start with a digit and sort before DOC and Resumo. The cancelled note keeps its suffix,
    // and both rows without a document are named by Sigla and ID.
    EXPECT_EQ(porNome.keys(), (QStringList{ChaveA + QStringLiteral(".xml"), ChaveB + QStringLiteral("_cancelada.xml"),
                                           ChaveD + QStringLiteral(".xml"), QStringLiteral("DOC%1.xml").arg(voided),
                                           QStringLiteral("DOC%1.xml").arg(semXml), QStringLiteral("Resumo.csv")}));
    EXPECT_TRUE(porNome.value(QStringLiteral("DOC%1.xml").arg(semXml)).isEmpty());
    EXPECT_EQ(porNome.value(QStringLiteral("Resumo.csv")), QByteArray("a;b\r\nx,y z\r\n"));
    const auto mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens.first().value("rcpt_tos").toArray(), QJsonArray({QStringLiteral("contador@escritorio.test")}));
    // The register and the post both carry 57, although the rows were of model 55.
    EXPECT_EQ(valor(QStringLiteral("SELECT MODELO FROM RELATORIO_XML")).asInteger(), 57);
    EXPECT_EQ(QJsonDocument::fromJson(apiFalsa.requisicoes().first().corpo).object().value("modelo").toInt(), 57);
    EXPECT_TRUE(pastasTemporarias().isEmpty());

    // Without the id's label the warning is the text alone.
    nota(55, 0, QDate(2026, 11, 21), QString(), QString(), QStringLiteral("506"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Existem testes que necessitam de correção!"));
    // The same description is used again; the new note with status 0 now stops it, and its ID is
    // returned.
    EXPECT_GT(f->EnviarPacoteContabilidade(p), 0);
    EXPECT_TRUE(roteiro->cumprido());
    // Compared as a whole, because the queued text can also match just a part of a message, as the
    // shortened one in the register test does.
    EXPECT_EQ(roteiro->textos().last(), QStringLiteral("Existem testes que necessitam de correção!"));
}

// The main window asks the fiscal library whether the month is recorded.
TEST_F(PacoteXML, JanelaPrincipalContaORegistroPelaBiblioteca)
{
    // Installs the hooks that the next line reads, so it has to run first.
    ConectarServicosFiscaisPrincipal();
    const TServicosFiscaisPrincipal s = TFormPrincipal::ServicosFiscais();
    ASSERT_TRUE(s.ContarRelatorioXML);
    ASSERT_TRUE(s.EnviarRelatorioXML);
    // Taken from the real clock, as the hook does not go through fiscal() and its fixed date.
    // addMonths moves to the last valid day when needed: March 31 gives the end of February.
    const QDate anterior = QDate::currentDate().addMonths(-1);
    EXPECT_FALSE(s.ContarRelatorioXML(55, QDateTime(anterior, QTime(9, 0))));
    // Built directly so that Agora is not replaced; the month registered must be the previous one
    // as of today.
    TFiscal f(term.dm.get(), term.config.get());
    f.RegistrarRelatorioXML(55, false, anterior);
    EXPECT_TRUE(s.ContarRelatorioXML(55, QDateTime(anterior, QTime(9, 0))));
    EXPECT_FALSE(s.ContarRelatorioXML(65, QDateTime(anterior, QTime(9, 0))));
    // The row registered through `f` is posted through the hook, which shows that both work on the
    // same database.
    s.EnviarRelatorioXML(55);
    EXPECT_TRUE(valor(QStringLiteral("SELECT ENVIADO FROM RELATORIO_XML")).asBoolean());
}

} // namespace
