// A CT-e OS built from a CTEOS row: signed, valid against the shipped schemas (the
// document and its road fragment), with the taker, the service and the chartered
// vehicle in their places; the component's and the DACTE's set-up from the settings.
#include "FixturaCTEOS.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/model/CTeClasses.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "transport/cte/libCTE.h"
#include "testutil/Ambiente.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>

namespace {

const char *const kNs = "http://www.portalfiscal.inf.br/cte";

// The default namespace of the document covers its elements, so each step of a path needs the c:
// prefix; a name without it would match nothing.
QStringList xp(const QByteArray &xml, const char *expr) { return TextosXPath(xml, expr, "c", kNs); }
// For paths that should hit exactly one node. With none or several it returns a count such as "<2
// nós>", which equals no expected value, so a missing or repeated element fails the comparison and
// the message says how many there were.
QString um(const QByteArray &xml, const char *expr)
{
    const QStringList l = xp(xml, expr);
    return l.size() == 1 ? l.first() : QStringLiteral("<%1 nós>").arg(l.size());
}

// A moment as the document writes it (with its offset).
QDateTime instante(const QString &texto) { return QDateTime::fromString(texto, Qt::ISODate); }

// The road group of the CT-e OS as a document of its own, as its schema reads it.
QByteArray fragmentoRodoOS(const QByteArray &xml)
{
    // Static, so the pattern is compiled once. The dot must match line breaks too, or a group
    // spread over several lines would not be found.
    static const QRegularExpression re(QStringLiteral("<rodoOS>(.*)</rodoOS>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(xml));
    // The empty result means "no road group"; confere relies on it to tell the two kinds of
    // document apart.
    if (!m.hasMatch())
        return QByteArray();
    // The children inherited the CT-e namespace from the root they were cut from. It is declared
    // again here, otherwise they would belong to no namespace and the road schema would refuse
    // them.
    return (QStringLiteral("<rodoOS xmlns=\"%1\">").arg(QString::fromLatin1(kNs)) + m.captured(1)
            + QStringLiteral("</rodoOS>"))
        .toUtf8();
}

// The component and the operation object are kept as members after a build, so that a test can
// read the model and the properties behind the XML. A test that wants its own clock or numeric
// code sets agora or codigo before calling gera.
class GerarCTeOS : public EmissaoCTEOS
{
protected:
    // Builds row `id` into a fresh component; the signed text.
    QByteArray gera(int id, bool validar = true)
    {
        // A new component for each build keeps Items(0) the document just built. References taken
        // earlier through modelo() are dangling after this.
        componente = std::make_unique<cte::TZIDeCTe>();
        os = std::make_unique<TCTEOS>(cteos());
        os->ID_CTEOS = id;
        // The lambda reads the member when it is called, not a copy made here, so the clock of the
        // build is the value agora has at that time.
        os->Agora = [this] { return agora; };
        // Without a generator from the test, TCTEOS keeps its own way of drawing the code.
        if (codigo)
            os->SorteiaCodigoNumerico = codigo;
        // With validar false, documents the layout refuses can still be built and inspected.
        os->GerarCTeOS(*componente, validar);
        return componente->Conhecimentos().Items(0)->XMLAssinado().toUtf8();
    }
    // The signed document is sound: valid against the CT-e OS schema, its road
    // fragment against the road schema of the CT-e OS, and its signature checks.
    void confere(const QByteArray &xml, bool comModal = true)
    {
        // The validator answers with its error text, so an empty string is the passing result.
        EXPECT_EQ(ValidarContraSchema(xml, QStringLiteral("cte"), QStringLiteral("cteOS_v4.00.xsd")).toStdString(), "")
            << xml.constData();
        const QByteArray rodo = fragmentoRodoOS(xml);
        // Checks both directions: a road group missing where one is due, and one written where
        // there should be none. The assertion leaves only confere; the calling test goes on with
        // its own checks.
        ASSERT_EQ(rodo.isEmpty(), !comModal);
        if (comModal) {
            EXPECT_EQ(ValidarContraSchema(rodo, QStringLiteral("cte"),
                                          QStringLiteral("cteModalRodoviarioOS_v4.00.xsd"))
                          .toStdString(),
                      "")
                << rodo.constData();
        }
        QString saida;
        EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infCte"), saida), 0) << saida.toStdString();
    }
    // Usable only after gera, which creates the component this reference points into.
    cte::TCTe &modelo() { return componente->Conhecimentos().Items(0)->CTe(); }

    std::unique_ptr<cte::TZIDeCTe> componente;
    std::unique_ptr<TCTEOS> os;
    std::function<int()> codigo;
    // The trip date of a default Linha, 10 January 2099, lies after this moment and is therefore
    // written unchanged; a trip before it is replaced, as the past trip test shows.
    QDateTime agora = QDateTime::currentDateTime().addSecs(-60);
};

// The reference case: a row with the defaults of Linha, whose values are followed one by one into
// the XML. The tests after it change a few fields of the row or the settings and check what
// differs.
TEST_F(GerarCTeOS, ARowWithItsTakerGivesASignedValidCTeOS)
{
    Linha l;
    l.numero = 250;
    l.tomador = tomadorPadrao();
    const int id = linha(l);
    const QByteArray xml = gera(id);
    confere(xml);
    guardaParaExame(QStringLiteral("cteos-assinado.xml"), xml);

    EXPECT_TRUE(xml.contains("<CTeOS ")) << "not a CT-e OS";
    // The issuer's state wherever the document names one.
    EXPECT_EQ(um(xml, "//c:ide/c:cUF"), QStringLiteral("42"));
    EXPECT_EQ(um(xml, "//c:ide/c:UFEnv"), QStringLiteral("SC"));
    EXPECT_EQ(um(xml, "//c:emit/c:enderEmit/c:UF"), QStringLiteral("SC"));
    EXPECT_EQ(um(xml, "//c:ide/c:mod"), QStringLiteral("67"));
    EXPECT_EQ(um(xml, "//c:ide/c:serie"), QStringLiteral("1"));
    EXPECT_EQ(um(xml, "//c:ide/c:nCT"), QStringLiteral("250"));
    EXPECT_EQ(um(xml, "//c:ide/c:CFOP"), QStringLiteral("6353"));
    EXPECT_EQ(um(xml, "//c:ide/c:natOp"), QStringLiteral("TRANSPORTE DE PASSAGEIROS"));
    EXPECT_EQ(um(xml, "//c:ide/c:tpEmis"), QStringLiteral("1"));
    EXPECT_EQ(um(xml, "//c:ide/c:tpAmb"), QStringLiteral("2"));
    EXPECT_EQ(um(xml, "//c:ide/c:verProc"), QStringLiteral("Quorvane 7.0"));
    EXPECT_EQ(um(xml, "//c:ide/c:tpServ"), QStringLiteral("6"));
    EXPECT_EQ(um(xml, "//c:ide/c:UFFim"), QStringLiteral("SP"));
    EXPECT_EQ(um(xml, "//c:ide/c:indIEToma"), QStringLiteral("1"));
    EXPECT_TRUE(xp(xml, "//c:ide/c:dhCont").isEmpty());
    // The numeric code is drawn, never derived from the number (3 x 250).
    const QString cCT = um(xml, "//c:ide/c:cCT");
    // This also catches a missing element, since the "<0 nós>" that um gives then has seven
    // characters.
    EXPECT_EQ(cCT.size(), 8);
    EXPECT_NE(cCT.toInt(), 750);
    // The Id is "CTe" and the 44 digits of the key. Before the numeric code come state 2, year and
    // month 4, CNPJ 14, model 2, series 3, number 9 and emission form 1, which makes 35; the code
    // in the key must be the one in cCT.
    EXPECT_EQ(xp(xml, "//c:infCte/@Id").value(0).mid(3 + 35, 8), cCT);

    EXPECT_EQ(um(xml, "//c:emit/c:CNPJ"), QStringLiteral("11222333000181"));
    EXPECT_EQ(um(xml, "//c:emit/c:CRT"), QStringLiteral("1"));
    EXPECT_EQ(um(xml, "//c:toma/c:CNPJ"), QStringLiteral("22233344000183"));
    EXPECT_EQ(um(xml, "//c:toma/c:IE"), QStringLiteral("5566778899"));
    EXPECT_EQ(um(xml, "//c:toma/c:xNome"), QStringLiteral("EXCURSOES SERRA AZUL LTDA"));
    EXPECT_EQ(um(xml, "//c:toma/c:fone"), QStringLiteral("4833221100"));
    EXPECT_EQ(um(xml, "//c:toma/c:enderToma/c:xMun"), QStringLiteral("CURITIBA"));
    EXPECT_EQ(um(xml, "//c:toma/c:enderToma/c:cPais"), QStringLiteral("1058"));
    EXPECT_EQ(um(xml, "//c:toma/c:email"), QStringLiteral("viagens@exemplo.com.br"));
    EXPECT_EQ(modelo().toma.indIEToma, TindIEDest::inContribuinte);

    EXPECT_EQ(um(xml, "//c:vPrest/c:vTPrest"), QStringLiteral("2500.00"));
    EXPECT_EQ(um(xml, "//c:vPrest/c:vRec"), QStringLiteral("2500.00"));
    // The situation must land in one tax group only; CST 40 is written inside the group named
    // ICMS45.
    EXPECT_EQ(xp(xml, "//c:imp/c:ICMS/*").size(), 1);
    EXPECT_EQ(um(xml, "//c:imp/c:ICMS/c:ICMS45/c:CST"), QStringLiteral("40"));
    EXPECT_EQ(um(xml, "//c:compl/c:xObs"), QStringLiteral("SAIDA AS 7H|RETORNO AS 22H"));

    EXPECT_EQ(um(xml, "//c:infServico/c:xDescServ"), QStringLiteral("EXCURSAO ESCOLAR"));
    EXPECT_EQ(um(xml, "//c:infServico/c:infQ/c:qCarga"), QStringLiteral("1.0000"));
    EXPECT_EQ(um(xml, "//c:rodoOS/c:TAF"), QStringLiteral("123456789012"));
    // An empty nroReg in Linha is stored as null, and a null registration leaves the element out
    // instead of writing it empty.
    EXPECT_TRUE(xp(xml, "//c:rodoOS/c:NroRegEstadual").isEmpty());
    EXPECT_EQ(um(xml, "//c:rodoOS/c:veic/c:placa"), QStringLiteral("ABC1D23"));
    EXPECT_EQ(um(xml, "//c:rodoOS/c:veic/c:RENAVAM"), QStringLiteral("12345678901"));
    EXPECT_EQ(um(xml, "//c:rodoOS/c:veic/c:UF"), QStringLiteral("PR"));
    EXPECT_EQ(um(xml, "//c:rodoOS/c:infFretamento/c:tpFretamento"), QStringLiteral("1"));
    // In the issuer's state's time, the same moment.
    EXPECT_EQ(instante(um(xml, "//c:rodoOS/c:infFretamento/c:dhViagem")), l.dhviagem);

    // The responsible technician from the settings; without a code no hash, and
    // never the built-in code.
    EXPECT_EQ(um(xml, "//c:infRespTec/c:CNPJ"), QStringLiteral("11444777000161"));
    EXPECT_TRUE(xp(xml, "//c:infRespTec/c:hashCSRT").isEmpty());
    EXPECT_FALSE(xml.contains("ZT4KW8QP2RXN6BHV3CYJ7DLS5MEA9FGU0TRW"));
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
}

// One row of the service type table: the code stored in CTEOS, the text expected in tpServ, and
// which parts of the document follow from it.
struct CasoServico {
    int tpserv;
    const char *tpServ;
    bool fretamento; // the chartering group is written
    bool valido;     // the CT-e OS layout takes it (passengers, valuables, luggage)
    bool modal;      // the road group is written (not for valuables)
};

// Code 3 is carried over as "3" although the layout refuses it, while 5 and 8 come out as "0".
// Only 6 gets the chartering group, and 7 is accepted without a road group.
TEST_F(GerarCTeOS, TheServiceTypeOfPassengersValuablesAndUnknownCodes)
{
    const int tomador = tomadorPadrao();
    // The codes the CT-e's table knows map as there, though the layout refuses them;
    // any other stays at the default.
    const CasoServico casos[] = {
        {6, "6", true, true, true}, {7, "7", false, true, false}, {5, "0", false, false, true},
        {8, "0", false, false, true}, {3, "3", false, false, true}};
    int numero = 0;
    for (const CasoServico &c : casos) {
        SCOPED_TRACE(c.tpserv);
        Linha l;
        l.numero = ++numero;
        l.tomador = tomador;
        l.tpserv = c.tpserv;
        // The cases the layout refuses are built without validation and skip confere; their
        // service type and groups are still checked below.
        const QByteArray xml = gera(linha(l), c.valido);
        if (c.valido)
            confere(xml, c.modal);
        EXPECT_EQ(um(xml, "//c:ide/c:tpServ"), QString::fromLatin1(c.tpServ));
        EXPECT_EQ(xp(xml, "//c:rodoOS/c:infFretamento").size(), c.fretamento ? 1 : 0);
    }
}

// The client columns go in as given here, where cliente turns an empty document, IE or phone into
// null; the remaining fields are what the XML must show for them.
struct CasoTomador {
    const char *nome;
    int indIE;
    const char *cnpj, *cpf, *ie, *fone1, *fone2;
    const char *indIEToma; // nullptr: none written
    const char *ieXml;     // nullptr: none written
    const char *docXml, *foneXml;
};

// The indicator decides, not the IE column: all three clients have 5566778899 stored, yet
// indicator 1 writes it, 2 writes ISENTO and 9 writes no IE.
TEST_F(GerarCTeOS, TheTakersIEIndicatorAndIEFollowItsClientRow)
{
    const CasoTomador casos[] = {
        {"contribuinte", 1, "22233344000183", "", "5566778899", "4833221100", "", "1", "5566778899", "CNPJ",
         "4833221100"},
        {"isento", 2, "45678901000175", "", "5566778899", "4833221100", "", "2", "ISENTO", "CNPJ", "4833221100"},
        // Identified by its CPF, reached on its second phone.
        {"nao contribuinte", 9, "", "52998224725", "5566778899", "", "41998887766", "9", nullptr, "CPF",
         "41998887766"},
    };
    int numero = 0;
    for (const CasoTomador &c : casos) {
        SCOPED_TRACE(c.nome);
        Linha l;
        l.numero = ++numero;
        l.tomador = cliente(QStringLiteral("TOMADOR %1").arg(numero), QString::fromLatin1(c.cnpj),
                            QString::fromLatin1(c.cpf), QString::fromLatin1(c.ie), c.indIE, QString::fromLatin1(c.fone1),
                            QString::fromLatin1(c.fone2));
        const QByteArray xml = gera(linha(l));
        confere(xml);
        EXPECT_EQ(um(xml, "//c:ide/c:indIEToma"), QString::fromLatin1(c.indIEToma));
        // Absence is tested on the list from xp, because um would return its count text and not an
        // empty string.
        if (c.ieXml)
            EXPECT_EQ(um(xml, "//c:toma/c:IE"), QString::fromLatin1(c.ieXml));
        else
            EXPECT_TRUE(xp(xml, "//c:toma/c:IE").isEmpty());
        const QByteArray doc = "//c:toma/c:" + QByteArray(c.docXml);
        // An empty cnpj starts with the terminating zero, so the expected value falls to the CPF,
        // in step with the element name in docXml.
        EXPECT_EQ(um(xml, doc.constData()), QString::fromLatin1(*c.cnpj ? c.cnpj : c.cpf));
        EXPECT_EQ(um(xml, "//c:toma/c:fone"), QString::fromLatin1(c.foneXml));
    }
}

// The trip of 1 March 2025 is earlier than the clock of the build, so the clock's moment takes its
// place in the property, in the model and in the XML alike.
TEST_F(GerarCTeOS, APastTripIsSentAsNowAndThePropertyKeepsIt)
{
    Linha l;
    l.tomador = tomadorPadrao();
    l.dhviagem = QDateTime(QDate(2025, 3, 1), QTime(6, 0));
    // Cut to the whole minute, because the XML carries no milliseconds and the comparisons below
    // are exact. At 14:35:42.318 this gives 14:33:00.000.
    agora = QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour(), QTime::currentTime().minute()))
                .addSecs(-120);
    const QByteArray xml = gera(linha(l));
    confere(xml);
    EXPECT_EQ(os->DHVIAGEM, agora);
    EXPECT_EQ(modelo().infCTeNorm.rodoOS.infFretamento.dhViagem, agora);
    // Date-times compare as moments, so the offset written in the document need not be the one of
    // the machine running the test.
    EXPECT_EQ(instante(um(xml, "//c:rodoOS/c:infFretamento/c:dhViagem")), agora);
}

// Two builds in one test: first a Simples Nacional row identified by its state registration in
// place of the TAF, then a row with neither taker nor tax group.
TEST_F(GerarCTeOS, TheSimplesNacionalSituationAndARowWithoutTakerOrTerm)
{
    Linha l;
    l.tomador = tomadorPadrao();
    // This situation leads to the ICMSSN group with indSN 1, in place of a group with a CST.
    l.cst = 1001;
    l.uffim = QStringLiteral("SC");
    l.taf.clear();
    // The leading zeros must reach the XML, so the value has to stay text from the column to the
    // document.
    l.nroReg = QStringLiteral("0000000000000000000998877");
    const QByteArray xml = gera(linha(l));
    confere(xml);
    EXPECT_EQ(xp(xml, "//c:imp/c:ICMS/*").size(), 1);
    EXPECT_EQ(um(xml, "//c:imp/c:ICMS/c:ICMSSN/c:indSN"), QStringLiteral("1"));
    EXPECT_EQ(um(xml, "//c:rodoOS/c:NroRegEstadual"), QStringLiteral("0000000000000000000998877"));
    EXPECT_TRUE(xp(xml, "//c:rodoOS/c:TAF").isEmpty());

    // No taker: an empty group, signed all the same (the editor refuses it before).
    Linha semTomador;
    semTomador.numero = 2;
    semTomador.cst = 41; // no ICMS group at all
    const QByteArray vazio = gera(linha(semTomador), false);
    EXPECT_FALSE(xp(vazio, "//c:infCte/@Id").isEmpty()) << "not signed";
    // The second gera replaced the component, so modelo() now reads the row without a taker.
    EXPECT_TRUE(modelo().toma.xNome.isEmpty());
    // CST 41 sets no group, which leaves the field at its value-initialised state.
    EXPECT_EQ(modelo().imp.ICMS.GrupoICMS, TCSTIcms{});
}

TEST_F(GerarCTeOS, ContingencyDeclaresTheSVCFormWithItsMomentAndReason)
{
    // Switched on before gera, since the emission form is taken from the settings when the
    // document is built.
    cfg().setNF_Contigencia(true);
    Linha l;
    l.tomador = tomadorPadrao();
    const QByteArray xml = gera(linha(l));
    confere(xml);
    EXPECT_EQ(um(xml, "//c:ide/c:tpEmis"), QStringLiteral("7"));
    // A full moment with its offset, like 2026-12-10T08:00:00-03:00, has 25 characters: 10 for the
    // date, 1 for the T, 8 for the time and 6 for the offset.
    EXPECT_EQ(um(xml, "//c:ide/c:dhCont").size(), 25);
    EXPECT_EQ(modelo().ide.xJust, QStringLiteral("Contingência por motivo de indisponibilidade no serviço da SEFAZ-SC"));
    // The emission form is the digit of the key just before the numeric code, at index 34, and
    // must agree with tpEmis.
    EXPECT_EQ(xp(xml, "//c:infCte/@Id").value(0).mid(3 + 34, 1), QStringLiteral("7"));
    EXPECT_EQ(componente->Configuracoes().Geral().FormaEmissao(), TZIDeTipoEmissao::teSVCRS);
}

// A key already stored in the row is used again, code included, so the document keeps its identity
// over repeated builds.
TEST_F(GerarCTeOS, ARebuildKeepsTheKeyOfTheRow)
{
    Linha l;
    // Eight digits long, so that a drawn code can be equal to the number.
    l.numero = 12345678;
    l.tomador = tomadorPadrao();
    const int id = linha(l);
    // The first draw equals the CT-e number and is rejected, so the build draws again and takes
    // 87654321.
    QList<int> sorteios{12345678, 87654321};
    // The generator holds sorteios by reference: refilling the list below changes what the next
    // build would draw, and its size shows whether a draw took place.
    codigo = [&] { return sorteios.takeFirst(); };
    const QByteArray primeiro = gera(id);
    EXPECT_EQ(um(primeiro, "//c:ide/c:cCT"), QStringLiteral("87654321")) << "the number itself was taken as the code";
    const QString id1 = xp(primeiro, "//c:infCte/@Id").value(0);
    // Puts the key in the row by hand, as gera alone does not go through SalvarRetorno. The first
    // three characters, "CTe", belong to the Id and not to the key.
    executa(QStringLiteral("UPDATE CTEOS SET CHAVE = :C WHERE ID = :ID"), {{"C", id1.mid(3)}, {"ID", id}});
    sorteios = {11223344};
    EXPECT_EQ(xp(gera(id), "//c:infCte/@Id").value(0), id1);
    EXPECT_EQ(sorteios.size(), 1) << "a rebuild drew a new code";
}

TEST_F(GerarCTeOS, TheTechniciansCodeGivesItsHashNeverTheCodeItself)
{
    const QString codigoSecreto = QStringLiteral("CODIGOSECRETODORESPONSAVEL0123456789");
    cfg().GravaConfig(QStringLiteral("NF_ID_CSRT"), QStringLiteral("7"));
    // The setting holds the code enciphered, so it has to pass through CifraEmpresa before it is
    // stored.
    cfg().GravaConfig(QStringLiteral("NF_CSRT"), cfg().CifraEmpresa(codigoSecreto));
    Linha l;
    l.tomador = tomadorPadrao();
    const QByteArray xml = gera(linha(l));
    confere(xml);
    // The identifier is padded with zeros to three digits, 7 becoming 007.
    EXPECT_EQ(um(xml, "//c:infRespTec/c:idCSRT"), QStringLiteral("007"));
    // A SHA-1 digest has 20 bytes, which Base64 writes as 28 characters.
    EXPECT_EQ(um(xml, "//c:infRespTec/c:hashCSRT").size(), 28);
    EXPECT_FALSE(xml.contains(codigoSecreto.toUtf8()));
}

// Configures a CT-e OS and a CT-e component from the same settings in both environments. In
// production the preview is on for the CT-e OS and off for the CT-e; in homologation it is the
// reverse.
TEST_F(GerarCTeOS, TheComponentIsSetUpForTheCTeOSWithThePreviewTheOtherWayRoundFromTheCTe)
{
    // Cleaning the paths makes a trailing or doubled separator irrelevant, and a std::string is
    // printed readably when a comparison fails.
    const auto pasta = [](const QString &p) { return QDir::cleanPath(p).toStdString(); };
    for (const bool producao : {false, true}) {
        SCOPED_TRACE(producao);
        cfg().setNF_AmbienteProducao(producao);
        // Here os is a local component and hides the fixture's TCTEOS member of the same name.
        cte::TZIDeCTe os, ct;
        cteos().ConfigurarCTe(os);
        TCTE(term.dm.get(), term.config.get()).ConfigurarCTe(ct);
        auto &conf = os.Configuracoes();
        EXPECT_EQ(conf.WebServices().Visualizar(), producao);
        EXPECT_EQ(ct.Configuracoes().WebServices().Visualizar(), !producao);
        EXPECT_EQ(conf.WebServices().Ambiente(),
                  producao ? TZIDeTipoAmbiente::taProducao : TZIDeTipoAmbiente::taHomologacao);
        EXPECT_EQ(conf.WebServices().UF(), QStringLiteral("SC"));
        EXPECT_EQ(conf.Geral().ModeloDF(), cte::TModeloCTe::moCTeOS);
        EXPECT_EQ(conf.Geral().VersaoDF(), cte::TVersaoCTe::ve400);
        EXPECT_TRUE(conf.Geral().ValidarDigest());
        EXPECT_EQ(conf.Geral().FormaEmissao(), TZIDeTipoEmissao::teNormal);
        EXPECT_EQ(conf.Certificados().ArquivoPFX(), PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
        EXPECT_EQ(pasta(conf.Arquivos().PathCTe()), pasta(QDir(arquivos.path()).filePath(QStringLiteral("CTeOS"))));
        EXPECT_EQ(pasta(conf.Arquivos().PathSalvar()), pasta(QDir(arquivos.path()).filePath(QStringLiteral("CTeOS"))));
        EXPECT_EQ(pasta(conf.Arquivos().PathEvento()), pasta(QDir(arquivos.path()).filePath(QStringLiteral("Evento"))));
        EXPECT_EQ(pasta(conf.Arquivos().PathSchemas()),
                  pasta(QDir(Ambiente::pastaSchemasInstalada()).filePath(QStringLiteral("CTe"))));
    }
    // The environment is still production from the last round of the loop; only the emission form
    // is of interest here, on a component configured after the switch.
    cfg().setNF_Contigencia(true);
    cte::TZIDeCTe c;
    cteos().ConfigurarCTe(c);
    EXPECT_EQ(c.Configuracoes().Geral().FormaEmissao(), TZIDeTipoEmissao::teSVCRS);
}

// The same setting is read twice, before and after the image is written, so the file's existence
// is the only thing that changes between the two calls.
TEST_F(GerarCTeOS, TheDACTETakesTheLogoOnlyWhenItsFileExists)
{
    cfg().GravaConfig(QStringLiteral("NF_SITE_FABRICANTE"), QStringLiteral("www.exemplo.com.br"));
    const QString logo = QDir(arquivos.path()).filePath(QStringLiteral("logo.png"));
    cfg().setNF_Local_LogoNFe(logo);
    {
        // The setting already names logo.png but the folder has no such file yet, so the path is
        // not passed on; the rest of the set-up is filled in regardless.
        cte::TZIDeCTeDACTeRL d;
        cteos().ConfigurarDACTE(d);
        EXPECT_TRUE(d.Logo.isEmpty());
        EXPECT_EQ(d.TipoDACTE, TZIDeTipoImpressao::tiRetrato);
        EXPECT_EQ(d.MargemSuperior, 7.0);
        EXPECT_EQ(d.MargemEsquerda, 7.0);
        EXPECT_EQ(d.Sistema, QStringLiteral("Trovex - www.exemplo.com.br"));
    }
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    // Stops the test if the image cannot be written, since the check after it would then fail for
    // a reason that has nothing to do with ConfigurarDACTE.
    ASSERT_TRUE(img.save(logo));
    cte::TZIDeCTeDACTeRL d;
    cteos().ConfigurarDACTE(d);
    EXPECT_EQ(QDir::cleanPath(d.Logo), QDir::cleanPath(logo));
}

} // namespace
