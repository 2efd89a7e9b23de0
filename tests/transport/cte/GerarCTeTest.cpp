// A CT-e built from a CTE row: signed, valid against the shipped schemas (the
// document and its road fragment), with every party, cargo line and key in its
// place; the component's and the DACTE's set-up from the settings.
#include "FixturaCTE.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/model/CTeClasses.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "platform/core/Caminhos.h"
#include "testutil/Ambiente.h"
#include "testutil/Excecao.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// FixturaEventosCTE.h defines a constant of this name too, so the two cannot be brought together
// in one source file.
const char *const kNs = "http://www.portalfiscal.inf.br/cte";

// The prefix c is bound to the CT-e namespace, so each element named in an expression needs it. No
// match gives an empty list.
QStringList xp(const QByteArray &xml, const char *expr) { return TextosXPath(xml, expr, "c", kNs); }
QString um(const QByteArray &xml, const char *expr)
{
    // Anything but exactly one node gives a text with the count in it, which equals no expected
    // value, so the failed comparison also tells whether the element was missing or repeated.
    const QStringList l = xp(xml, expr);
    return l.size() == 1 ? l.first() : QStringLiteral("<%1 nós>").arg(l.size());
}

// The road group as a document of its own, as its schema reads it.
QByteArray fragmentoRodo(const QByteArray &xml)
{
    // The content may run over several lines, but the opening tag has to be without attributes to
    // be found.
    static const QRegularExpression re(QStringLiteral("<rodo>(.*)</rodo>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(xml));
    if (!m.hasMatch())
        return QByteArray();
    // Inside the document the group inherits its namespace; on its own it has to declare it, or
    // the schema would not know the element.
    return (QStringLiteral("<rodo xmlns=\"%1\">").arg(QString::fromLatin1(kNs)) + m.captured(1)
            + QStringLiteral("</rodo>"))
        .toUtf8();
}

// gera() leaves the component in a member so that a test can look at both sides: the signed text
// it returns and, through modelo(), the object model behind it. When codigo is set, it replaces
// the draw of the numeric code.
class GerarCTe : public EmissaoCTE
{
protected:
    // Builds row `id` into a fresh component; the signed text.
    QByteArray gera(int id, bool validar = true)
    {
        // The component of an earlier build is destroyed here, so a reference from modelo() does
        // not survive the next gera().
        componente = std::make_unique<cte::TZIDeCTe>();
        TCTE c = cte();
        c.ID_CTE = id;
        if (codigo)
            c.SorteiaCodigoNumerico = codigo;
        c.GerarCTe(*componente, validar);
        // Every field but the row is cleared.
        EXPECT_EQ(c.ID_CTE, id);
        EXPECT_EQ(c.NCT, 0);
        EXPECT_TRUE(c.VBC.isZero());
        return componente->Conhecimentos().Items(0)->XMLAssinado().toUtf8();
    }
    // The signed document is sound: valid against the CT-e schema, its road
    // fragment against the road schema, and its signature checks.
    void confere(const QByteArray &xml)
    {
        EXPECT_EQ(ValidarContraSchema(xml, QStringLiteral("cte"), QStringLiteral("cte_v4.00.xsd")).toStdString(), "")
            << xml.constData();
        const QByteArray rodo = fragmentoRodo(xml);
        // Without a road group there is nothing to validate. The ASSERT leaves only this helper,
        // and the calling test goes on.
        ASSERT_FALSE(rodo.isEmpty());
        EXPECT_EQ(ValidarContraSchema(rodo, QStringLiteral("cte"), QStringLiteral("cteModalRodoviario_v4.00.xsd"))
                      .toStdString(),
                  "");
        QString saida;
        // The name tells xmlsec1 which element's Id the signature refers to; 0 means verified, and
        // otherwise its output is shown.
        EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infCte"), saida), 0) << saida.toStdString();
    }
    cte::TCTe &modelo() { return componente->Conhecimentos().Items(0)->CTe(); }
    std::unique_ptr<cte::TZIDeCTe> componente;
    std::function<int()> codigo;
};

TEST_F(GerarCTe, ARowWithFourPartiesCargoAndKeysGivesASignedValidCTe)
{
    // The document is compared section by section with what partes(), linha() and filhos() stored.
    // Five cargo lines are the fewest that reach the units from 0 to 4.
    partes();
    const int id = linha(1, 250, 0, 3);
    filhos(id, 5, 3);
    const QByteArray xml = gera(id);
    confere(xml);

    // The issuer's state wherever the document names one.
    EXPECT_EQ(um(xml, "//c:ide/c:cUF"), QStringLiteral("42"));
    // The row's trip runs from PR to SP, so SC and its city code come from the issuer's settings
    // and not from the row.
    EXPECT_EQ(um(xml, "//c:ide/c:UFEnv"), QStringLiteral("SC"));
    EXPECT_EQ(um(xml, "//c:ide/c:cMunEnv"), QStringLiteral("4205407"));
    EXPECT_EQ(um(xml, "//c:emit/c:enderEmit/c:UF"), QStringLiteral("SC"));
    EXPECT_EQ(um(xml, "//c:ide/c:mod"), QStringLiteral("57"));
    EXPECT_EQ(um(xml, "//c:ide/c:nCT"), QStringLiteral("250"));
    EXPECT_EQ(um(xml, "//c:ide/c:CFOP"), QStringLiteral("6352"));
    EXPECT_EQ(um(xml, "//c:ide/c:tpEmis"), QStringLiteral("1"));
    EXPECT_EQ(um(xml, "//c:ide/c:tpAmb"), QStringLiteral("2"));
    EXPECT_EQ(um(xml, "//c:ide/c:verProc"), QStringLiteral("Quorvane 7.0"));
    EXPECT_EQ(um(xml, "//c:ide/c:modal"), QStringLiteral("01"));
    EXPECT_EQ(um(xml, "//c:ide/c:UFFim"), QStringLiteral("SP"));
    EXPECT_TRUE(xp(xml, "//c:ide/c:dhCont").isEmpty());
    // The numeric code is drawn, never derived from the number.
    const QString cCT = um(xml, "//c:ide/c:cCT");
    // The length is fixed at eight, so a small draw has to be padded with zeros; the next line
    // compares the number without them.
    EXPECT_EQ(cCT.size(), 8);
    EXPECT_NE(cCT.toInt(), 750);
    EXPECT_EQ(um(xml, "//c:emit/c:CNPJ"), QStringLiteral("11222333000181"));
    EXPECT_EQ(um(xml, "//c:emit/c:CRT"), QStringLiteral("1"));

    EXPECT_EQ(um(xml, "//c:rem/c:CNPJ"), QStringLiteral("12345678000195"));
    // cliente() stored the first 20 characters, which end in a blank after INDUSTRIA; the document
    // has the name without it.
    EXPECT_EQ(um(xml, "//c:rem/c:xFant"), QStringLiteral("REMETENTE INDUSTRIA"));
    // The client row has no country, so the build supplies Brazil's code.
    EXPECT_EQ(um(xml, "//c:rem/c:enderReme/c:cPais"), QStringLiteral("1058"));
    EXPECT_EQ(um(xml, "//c:exped/c:CNPJ"), QStringLiteral("98765432000198"));
    EXPECT_EQ(um(xml, "//c:exped/c:IE"), QStringLiteral("1234567890"));
    EXPECT_EQ(modelo().exped.xNome, QStringLiteral("EXPEDIDOR LOGISTICA LTDA"));
    // A party without a CNPJ is identified by its CPF, and without a first phone by its second.
    EXPECT_EQ(um(xml, "//c:receb/c:CPF"), QStringLiteral("52998224725"));
    EXPECT_EQ(um(xml, "//c:receb/c:fone"), QStringLiteral("41998887766"));
    EXPECT_EQ(um(xml, "//c:dest/c:enderDest/c:UF"), QStringLiteral("SP"));
    // The client row does hold an e-mail, yet the recipient's group leaves it out.
    EXPECT_TRUE(xp(xml, "//c:dest/c:email").isEmpty());
    // The row also points at a separate taker, but with TOMA 3 only the code is written.
    EXPECT_EQ(um(xml, "//c:ide/c:toma3/c:toma"), QStringLiteral("3"));
    EXPECT_TRUE(xp(xml, "//c:ide/c:toma4").isEmpty());

    EXPECT_EQ(um(xml, "//c:vPrest/c:vTPrest"), QStringLiteral("1500.50"));
    EXPECT_EQ(um(xml, "//c:infCarga/c:vCarga"), QStringLiteral("80000.25"));
    // The row holds 80000 in VCARGAAVERB and 80000.25 in VCARGA, and both elements are expected
    // with the second value.
    EXPECT_EQ(um(xml, "//c:infCarga/c:vCargaAverb"), QStringLiteral("80000.25"));
    EXPECT_EQ(um(xml, "//c:infCarga/c:proPred"), QStringLiteral("MOVEIS"));
    EXPECT_EQ(xp(xml, "//c:infCarga/c:infQ/c:cUnid"),
              (QStringList{"00", "01", "02", "03", "04"}));
    // The second line was stored as 1250 + 1, and quantities are written with four decimals.
    EXPECT_EQ(xp(xml, "//c:infCarga/c:infQ/c:qCarga").value(1), QStringLiteral("1251.0000"));
    EXPECT_EQ(xp(xml, "//c:infDoc/c:infNFe/c:chave"), (QStringList{chaveDe(55, 1), chaveDe(55, 2), chaveDe(55, 3)}));
    // Two previous keys of one issuer: two groups of one key each.
    EXPECT_EQ(xp(xml, "//c:docAnt/c:emiDocAnt").size(), 2);
    EXPECT_EQ(xp(xml, "//c:docAnt/c:emiDocAnt/c:CNPJ"),
              (QStringList{QStringLiteral("98765432000198"), QStringLiteral("98765432000198")}));
    EXPECT_EQ(xp(xml, "//c:docAnt/c:emiDocAnt/c:idDocAnt/c:idDocAntEle/c:chCTe"),
              (QStringList{chaveDe(57, 100), chaveDe(57, 101)}));
    EXPECT_EQ(um(xml, "//c:rodo/c:RNTRC"), QStringLiteral("12345678"));
    EXPECT_EQ(um(xml, "//c:compl/c:xObs"), QStringLiteral("ENTREGA AGENDADA"));

    // The responsible technician from the settings; without a code no hash.
    EXPECT_EQ(um(xml, "//c:infRespTec/c:CNPJ"), QStringLiteral("11444777000161"));
    EXPECT_EQ(um(xml, "//c:infRespTec/c:xContato"), QStringLiteral("SUPORTE TECNICO"));
    EXPECT_TRUE(xp(xml, "//c:infRespTec/c:hashCSRT").isEmpty());
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
}

// Here cst is the value of the row, which has a wider range than the document's code: 1000 and
// 1001 both appear as 90, each in a group of its own.
struct CasoICMS {
    int cst;
    const char *grupo;
    const char *cstXml;
    QList<std::pair<const char *, const char *>> valores; // tag, value
};

// Each situation its own group with its own values (read from CTE_ICMS), for
// each kind of taker.
TEST_F(GerarCTe, TheICMSGroupFollowsTheSituation)
{
    partes();
    const CasoICMS casos[] = {
        {0, "ICMS00", "00", {{"vBC", "1500.50"}, {"pICMS", "12.00"}, {"vICMS", "180.06"}}},
        {40, "ICMS45", "40", {}},
        {41, "ICMS45", "41", {}},
        {51, "ICMS45", "51", {}},
        {90,
         "ICMS90",
         "90",
         {{"pRedBC", "10.00"}, {"vBC", "1500.50"}, {"pICMS", "12.00"}, {"vICMS", "180.06"}, {"vCred", "5.50"}}},
        {1000,
         "ICMSOutraUF",
         "90",
         {{"pRedBCOutraUF", "20.00"}, {"vBCOutraUF", "1200.40"}, {"pICMSOutraUF", "7.00"}, {"vICMSOutraUF", "84.03"}}},
        {1001, "ICMSSN", "90", {{"indSN", "1"}}},
    };
    int numero = 0;
    for (const CasoICMS &c : casos) {
        SCOPED_TRACE(c.cst);
        const int id = linha(1, ++numero, c.cst, 3);
        // The ICMS row is the same for each case, so a difference between the documents comes from
        // the CST alone.
        filhos(id, 1, 1);
        const QByteArray xml = gera(id);
        confere(xml);
        EXPECT_EQ(xp(xml, "//c:imp/c:ICMS/*").size(), 1);
        const QByteArray base = "//c:imp/c:ICMS/c:" + QByteArray(c.grupo);
        EXPECT_EQ(um(xml, (base + "/c:CST").constData()), QString::fromLatin1(c.cstXml));
        // For 40, 41 and 51 no values are listed, so only the group and its CST are checked.
        for (const auto &[tag, v] : c.valores)
            EXPECT_EQ(um(xml, (base + "/c:" + tag).constData()), QString::fromLatin1(v)) << tag;
        // The ICMSSN group carries no base, although the ICMS row has 1500.5 in VBC.
        if (c.cst == 1001) {
            EXPECT_TRUE(xp(xml, (base + "/c:vBC").constData()).isEmpty());
        }
    }
}

// Each taker is paired with a different situation, so the two choices are also tried together.
struct CasoTomador {
    int toma;
    int cst;
    const char *codigo;
};

TEST_F(GerarCTe, TheTakerIsOneOfThePartiesOrAnotherOne)
{
    partes();
    const CasoTomador casos[] = {
        {0, 0, "0"}, {1, 40, "1"}, {2, 51, "2"}, {3, 1000, "3"}, {4, 90, "4"},
    };
    int numero = 100;
    for (const CasoTomador &c : casos) {
        SCOPED_TRACE(c.toma);
        const int id = linha(1, ++numero, c.cst, c.toma);
        filhos(id, 1, 1);
        const QByteArray xml = gera(id);
        confere(xml);
        // The codes 0 to 3 point at a party already in the document, so the code is enough; 4 is
        // somebody else, who has to be written out with identity and address.
        if (c.toma < 4) {
            EXPECT_EQ(um(xml, "//c:ide/c:toma3/c:toma"), QString::fromLatin1(c.codigo));
            EXPECT_TRUE(xp(xml, "//c:ide/c:toma4").isEmpty());
            continue;
        }
        guardaParaExame(QStringLiteral("cte-toma4-cst90.xml"), xml);
        EXPECT_TRUE(xp(xml, "//c:ide/c:toma3").isEmpty());
        EXPECT_EQ(um(xml, "//c:ide/c:toma4/c:toma"), QStringLiteral("4"));
        EXPECT_EQ(um(xml, "//c:ide/c:toma4/c:CNPJ"), QStringLiteral("22233344000183"));
        EXPECT_EQ(um(xml, "//c:ide/c:toma4/c:xNome"), QStringLiteral("TOMADOR PAGADOR SA"));
        EXPECT_EQ(um(xml, "//c:ide/c:toma4/c:fone"), QStringLiteral("4832323232"));
        EXPECT_EQ(um(xml, "//c:ide/c:toma4/c:enderToma/c:xMun"), QStringLiteral("FLORIANOPOLIS"));
        EXPECT_EQ(um(xml, "//c:ide/c:toma4/c:email"), QStringLiteral("contato@exemplo.com.br"));
    }
}

TEST_F(GerarCTe, TheTechniciansCodeGivesItsHashNeverTheCodeItself)
{
    const QString codigoSecreto = QStringLiteral("CODIGOSECRETODORESPONSAVEL0123456789");
    cfg().GravaConfig(QStringLiteral("NF_ID_CSRT"), QStringLiteral("7"));
    // The setting is stored encrypted, so the build has to decrypt it before it can hash it.
    cfg().GravaConfig(QStringLiteral("NF_CSRT"), cfg().CifraEmpresa(codigoSecreto));
    partes();
    const int id = linha(1, 1);
    filhos(id, 1, 1);
    const QByteArray xml = gera(id);
    confere(xml);
    // The id is padded to three digits, so 7 becomes 007.
    EXPECT_EQ(um(xml, "//c:infRespTec/c:idCSRT"), QStringLiteral("007"));
    // A 20-byte digest takes seven groups of four characters in base64, which makes 28 with the
    // padding.
    EXPECT_EQ(um(xml, "//c:infRespTec/c:hashCSRT").size(), 28);
    EXPECT_FALSE(xml.contains(codigoSecreto.toUtf8()));
    EXPECT_FALSE(xml.contains("ZT4KW8QP2RXN6BHV3CYJ7DLS5MEA9FGU0TRW"));
    // The hash reaches the signed text, while the model is left without it.
    EXPECT_TRUE(modelo().infRespTec.hashCSRT.isEmpty());
}

TEST_F(GerarCTe, ARebuildKeepsTheKeyOfTheRowAndANewNumberDrawsANewCode)
{
    partes();
    const int id = linha(1, 12345678);
    filhos(id, 1, 1);
    // The draw skips the number itself and the forbidden codes.
    QList<int> sorteios{12345678, 11111111, 87654321};
    // Draws are taken in order: 12345678 equals the row's number, 11111111 is refused and 87654321
    // is kept. The list must hold enough values, since takeFirst() needs a list that is not empty.
    codigo = [&] { return sorteios.takeFirst(); };
    const QByteArray primeiro = gera(id);
    EXPECT_EQ(um(primeiro, "//c:ide/c:cCT"), QStringLiteral("87654321"));
    const QString id1 = xp(primeiro, "//c:infCte/@Id").value(0);
    // The prefix CTe plus 44 digits makes 47 characters, and mid(3) below leaves the bare key for
    // the column.
    ASSERT_EQ(id1.size(), 47);
    executa(QStringLiteral("UPDATE CTE SET CHAVE = :C WHERE ID = :ID"), {{"C", id1.mid(3)}, {"ID", id}});

    // One value is on offer and must still be there after the rebuild, which keeps the code of the
    // stored key.
    sorteios = {22334455};
    const QByteArray segundo = gera(id);
    EXPECT_EQ(xp(segundo, "//c:infCte/@Id").value(0), id1);
    EXPECT_EQ(sorteios.size(), 1) << "a rebuild drew a new code";

    // The row renumbered: its stored key is another document's, so a new code.
    executa(QStringLiteral("UPDATE CTE SET NCT = 12345679 WHERE ID = :ID"), {{"ID", id}});
    // The stored key still names 12345678 while the row now says 12345679, so the waiting 22334455
    // is drawn.
    const QByteArray terceiro = gera(id);
    EXPECT_EQ(um(terceiro, "//c:ide/c:cCT"), QStringLiteral("22334455"));
}

TEST_F(GerarCTe, ContingencyDeclaresTheSVCFormWithItsMomentAndReason)
{
    cfg().setNF_Contigencia(true);
    partes();
    const int id = linha(1, 1);
    filhos(id, 1, 1);
    const QByteArray xml = gera(id);
    confere(xml);
    // The same digit stands in the key after 34 others: state 2, year and month 4, CNPJ 14, model
    // 2, series 3 and number 9. With the three letters of the Id that is offset 37.
    EXPECT_EQ(um(xml, "//c:ide/c:tpEmis"), QStringLiteral("7"));
    // A date and time with its offset has 10 + 1 + 8 + 6 characters.
    EXPECT_EQ(um(xml, "//c:ide/c:dhCont").size(), 25);
    // (The writer takes the accents out.)
    EXPECT_EQ(modelo().ide.xJust, QStringLiteral("Contingência por motivo de indisponibilidade no serviço da SEFAZ-SC"));
    EXPECT_EQ(um(xml, "//c:ide/c:xJust"),
              QStringLiteral("Contingencia por motivo de indisponibilidade no servico da SEFAZ-SC"));
    // The key carries the same form.
    EXPECT_EQ(xp(xml, "//c:infCte/@Id").value(0).mid(3 + 34, 1), QStringLiteral("7"));
    EXPECT_EQ(componente->Configuracoes().Geral().FormaEmissao(), TZIDeTipoEmissao::teSVCRS);
}

TEST_F(GerarCTe, AnInvalidRegimeIsWarnedAndTheBuildGoesOn)
{
    cfg().setCRT_Emissor(7);
    partes();
    const int id = linha(1, 1);
    filhos(id, 1, 1);
    // The warning has to be announced before the build that raises it; cumprido() then tells
    // whether it came.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("CRT Inválido!"));
    const QByteArray xml = gera(id, false);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(modelo().emit.CRT, cte::TCRT::crtNenhum);
    EXPECT_FALSE(xp(xml, "//c:infCte/@Id").isEmpty()) << "not signed";
}

TEST_F(GerarCTe, ARowWithoutChildrenOrPartiesBuildsWithEmptyLists)
{
    // Without partes() and filhos() the party columns have no value and there is no ICMS row, so
    // the CST alone picks the group.
    const int id = linha(1, 1, 41, 3);
    const QByteArray xml = gera(id, false);
    EXPECT_FALSE(xp(xml, "//c:infCte/@Id").isEmpty()) << "not signed";
    EXPECT_EQ(modelo().infCTeNorm.infCarga.infQ.Count(), 0);
    EXPECT_EQ(modelo().infCTeNorm.infDoc.infNFe.Count(), 0);
    EXPECT_EQ(modelo().infCTeNorm.docAnt.emiDocAnt.Count(), 0);
    EXPECT_TRUE(modelo().rem.xNome.isEmpty());
    EXPECT_TRUE(xp(xml, "//c:rem").isEmpty());
    EXPECT_EQ(modelo().imp.ICMS.ICMS45.CST, TCSTIcms::cst41);
}

TEST_F(GerarCTe, AFieldTheWriterRefusesIsNamedForTheOperator)
{
    partes();
    const int id = linha(1, 251, 0, 3);
    filhos(id, 1, 1);
    // The row is otherwise complete, so the empty city of origin is what the writer has to refuse.
    executa(QStringLiteral("UPDATE CTE SET XMUNINI = '' WHERE ID = :ID"), {{"ID", id}});
    // The problem reaches the operator as the NF-e's do: the field, its description
    // and its id, with no mark of the text's template left in it.
    const QString mensagem = MensagemDaExcecao<std::exception>([&] { gera(id); });
    // This is the alert format that ConfigurarCTe() sets, filled in: xMunIni for the tag, then the
    // description, the id and the message. A per cent sign in the text would be a mark left
    // unfilled.
    EXPECT_TRUE(mensagem.contains(
        QStringLiteral("Campo xMunIni (Nome do município, #029): Nenhum valor informado.")))
        << mensagem.toStdString();
    EXPECT_FALSE(mensagem.contains(QLatin1Char('%'))) << mensagem.toStdString();
}

TEST_F(GerarCTe, ANamedCertificateThatIsMissingIsToldWithItsPath)
{
    cfg().setNF_LocalCertA1(QDir(arquivos.path()).filePath(QStringLiteral("falta.pfx")));
    partes();
    const int id = linha(1, 1);
    // The test keeps its own operation instead of calling gera(), because the build throws and the
    // operation is looked at afterwards.
    cte::TZIDeCTe c;
    TCTE t = cte();
    t.ID_CTE = id;
    EXPECT_EXCECAO_CONTEM(std::exception, t.GerarCTe(c, true), QStringLiteral("falta.pfx"));
    // A failed build keeps the row's id, so the caller can still tell which row it was.
    EXPECT_EQ(t.ID_CTE, id);
}

TEST_F(GerarCTe, ConfigurarCTeTakesTheProgramsSettings)
{
    const QString schemas = Ambiente::pastaSchemasInstalada();
    cfg().GravaConfig(QStringLiteral("NF_CA_BUNDLE"), PkiTeste::arquivo(QStringLiteral("ca.pem")));
    cfg().GravaConfig(QStringLiteral("NF_ID_CSRT"), QStringLiteral("3"));
    cfg().GravaConfig(QStringLiteral("NF_CSRT"), cfg().CifraEmpresa(QStringLiteral("CODIGO")));
    cte::TZIDeCTe c;
    cte().ConfigurarCTe(c);
    auto &conf = c.Configuracoes();
    // The writer's problems name the field for the operator, as the NF-e's do; no
    // template mark is left for the text.
    EXPECT_EQ(conf.Geral().FormatoAlerta(), QStringLiteral("Campo %TAG% (%DESCRICAO%, %ID%): %MSG%."));
    EXPECT_EQ(conf.WebServices().UF(), QStringLiteral("SC"));
    EXPECT_EQ(conf.WebServices().Ambiente(), TZIDeTipoAmbiente::taHomologacao);
    EXPECT_TRUE(conf.WebServices().Visualizar());
    EXPECT_EQ(conf.WebServices().CaBundle(), PkiTeste::arquivo(QStringLiteral("ca.pem")));
    EXPECT_EQ(conf.Geral().ModeloDF(), cte::TModeloCTe::moCTe);
    EXPECT_EQ(conf.Geral().VersaoDF(), cte::TVersaoCTe::ve400);
    EXPECT_TRUE(conf.Geral().ValidarDigest());
    EXPECT_FALSE(conf.Geral().Salvar());
    EXPECT_EQ(conf.Geral().FormaEmissao(), TZIDeTipoEmissao::teNormal);
    EXPECT_EQ(conf.Geral().SSLXmlSignLib(), xsLibXml2);
    EXPECT_EQ(conf.Geral().SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(conf.RespTec().IdCSRT(), 3);
    EXPECT_EQ(conf.RespTec().CSRT(), QStringLiteral("CODIGO"));
    EXPECT_EQ(conf.Certificados().ArquivoPFX(), PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
    EXPECT_TRUE(conf.Arquivos().Salvar());
    // Cleaned paths are compared, so a doubled or trailing separator makes no difference.
    const auto pasta = [](const QString &p) { return QDir::cleanPath(p).toStdString(); };
    EXPECT_EQ(pasta(conf.Arquivos().PathSchemas()), pasta(QDir(schemas).filePath(QStringLiteral("CTe"))));
    EXPECT_EQ(pasta(conf.Arquivos().PathCTe()), pasta(QDir(arquivos.path()).filePath(QStringLiteral("CTe"))));
    EXPECT_EQ(pasta(conf.Arquivos().PathSalvar()), pasta(QDir(arquivos.path()).filePath(QStringLiteral("CTe"))));
    EXPECT_EQ(pasta(conf.Arquivos().PathEvento()), pasta(QDir(arquivos.path()).filePath(QStringLiteral("Evento"))));
    // The services table beside the program, wherever the program was started from.
    EXPECT_EQ(pasta(conf.Arquivos().IniServicos()),
              pasta(QDir(term.pasta.path()).filePath(QStringLiteral("ZIDeCTeServicos.ini"))));
    // The package the build installs beside the main one is where the schema search finds it.
    EXPECT_TRUE(QFileInfo::exists(QDir(schemas).filePath(QStringLiteral("CTe/cte_dist_dfe"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(schemas).filePath(QStringLiteral("CTe/cte_v4.00.xsd"))));

    // The settings are read when ConfigurarCTe() is called, so a second component is configured to
    // show the change.
    cfg().setNF_Contigencia(true);
    cfg().setNF_AmbienteProducao(true);
    cte::TZIDeCTe c2;
    cte().ConfigurarCTe(c2);
    EXPECT_EQ(c2.Configuracoes().Geral().FormaEmissao(), TZIDeTipoEmissao::teSVCRS);
    EXPECT_EQ(c2.Configuracoes().WebServices().Ambiente(), TZIDeTipoAmbiente::taProducao);
    // The first component had this on; with production and contingency set it is off.
    EXPECT_FALSE(c2.Configuracoes().WebServices().Visualizar());
}

TEST_F(GerarCTe, ConfigurarDACTESetsThePortraitLayoutMarginsAndFooter)
{
    cfg().GravaConfig(QStringLiteral("NF_SITE_FABRICANTE"), QStringLiteral("www.exemplo.com.br"));
    cte::TZIDeCTeDACTeRL d;
    // The footer is expected to end in the site just written to the settings.
    cte().ConfigurarDACTE(d);
    EXPECT_EQ(d.TipoDACTE, TZIDeTipoImpressao::tiRetrato);
    EXPECT_EQ(d.MargemSuperior, 7.0);
    EXPECT_EQ(d.MargemDireita, 7.0);
    EXPECT_EQ(d.MargemInferior, 7.0);
    EXPECT_EQ(d.MargemEsquerda, 7.0);
    EXPECT_EQ(d.Sistema, QStringLiteral("Trovex - www.exemplo.com.br"));
}

} // namespace
