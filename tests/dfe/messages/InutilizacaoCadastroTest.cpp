// Number-voiding answer and the taxpayer registry query.
#include "Apoio.h"

#include "dfe/messages/ZIDeConsCad.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/messages/ZIDeRetInutNFe.h"

#include <gtest/gtest.h>

namespace {

// Puts `corpo` inside an infInut with a fixed Id and version 4.00. The body is joined by
// concatenation, so it needs no escaping of percent signs, but it must already be well-formed XML.
QString RetInut(const QString &corpo)
{
    return QStringLiteral("<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                          "<infInut Id=\"ID141240000054321\">")
           + corpo + QStringLiteral("</infInut></retInutNFe>");
}

// AmbienteNumeroOuDataAdulteradosRecusados replaces pieces of this text by exact match. If an
// element changes here but not in that table, the replacement does nothing, the text is accepted
// and that test fails.
const char *kInutAceita = "<tpAmb>2</tpAmb><verAplic>PR-v4_7_38</verAplic><cStat>102</cStat>"
                          "<xMotivo>Inutilização de número homologado</xMotivo><cUF>41</cUF><ano>24</ano>"
                          "<CNPJ>12345678000195</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>12</nNFFin>"
                          "<dhRecbto>2024-03-05T10:11:15-03:00</dhRecbto><nProt>141240000054321</nProt>";

} // namespace

TEST(RetornoInutilizacao, FaixaInutilizada)
{
    const QString xml = RetInut(QLatin1String(kInutAceita));
    const QString xsd = ApoioMensagens::Schema("nfe", "retInutNFe_v4.00.xsd");
    // With an empty schema path the validation is skipped and the reading below is still tested.
    if (!xsd.isEmpty()) {
        // An empty error text means the sample obeys the schema. Comparing with an empty string
        // makes a failure print the errors themselves.
        ASSERT_EQ(ApoioMensagens::ErrosSchema(xml.toUtf8(), xsd), QString());
    }

    TRetInutNFe r;
    r.XmlRetorno = xml;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("4.00"));
    EXPECT_EQ(r.Id, QStringLiteral("ID141240000054321"));
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.cStat, 102);
    EXPECT_EQ(r.cUF, 41);
    EXPECT_EQ(r.ano, 24);
    EXPECT_EQ(r.CNPJCPF, QStringLiteral("12345678000195"));
    EXPECT_EQ(r.mod, 55);
    EXPECT_EQ(r.serie, 1);
    EXPECT_EQ(r.nNFIni, 10);
    EXPECT_EQ(r.nNFFin, 12);
    // The expected value carries the offset: 10:11:15 at -03:00 is the instant 13:11:15 UTC.
    EXPECT_EQ(r.dhRecbto, QDateTime(QDate(2024, 3, 5), QTime(10, 11, 15), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(r.nProt, QStringLiteral("141240000054321"));
}

// The processed form holds two infInut, the request's before the answer's. The request carries its
// own Id, a cStat of 999 and an xJust, so a reader that stopped at the first infInut would fail
// here. The root says 4.01 and both inner elements 4.00, which shows where the version is taken
// from.
TEST(RetornoInutilizacao, FormaProcessadaLeVersaoDaRaizECamposDaResposta)
{
    TRetInutNFe r;
    r.XmlRetorno = QStringLiteral("<procInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.01\">"
                                  "<inutNFe versao=\"4.00\"><infInut Id=\"IDpedido\"><tpAmb>2</tpAmb><xJust>pedido</xJust>"
                                  "<cStat>999</cStat></infInut></inutNFe>")
                   + RetInut(QLatin1String(kInutAceita)) + QStringLiteral("</procInutNFe>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("4.01"));
    EXPECT_EQ(r.Id, QStringLiteral("ID141240000054321"));
    EXPECT_EQ(r.cStat, 102);
    EXPECT_EQ(r.xJust, QString()) << "a justificativa do pedido não é da resposta";
}

// LerXml tells whether the text could be read, not whether the voiding was granted: a rejection
// with cStat 241 still gives true. The CPF lands in the same CNPJCPF field as a CNPJ would.
TEST(RetornoInutilizacao, RecusadaComCPFESemModelo)
{
    TRetInutNFe r;
    r.XmlRetorno = RetInut(QStringLiteral("<tpAmb>1</tpAmb><cStat>241</cStat><xMotivo>Rejeição: Um número da faixa já foi utilizado</xMotivo>"
                                          "<CPF>12345678909</CPF><xJust>erro de digitação</xJust>"));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 241);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Rejeição: Um número da faixa já foi utilizado"));
    EXPECT_EQ(r.CNPJCPF, QStringLiteral("12345678909"));
    // An absent number reads as 0, so 0 here means "not given".
    EXPECT_EQ(r.mod, 0);
    EXPECT_TRUE(r.nProt.isEmpty());
    // The offset rule of version 4.00 applies to a moment that is present; an absent dhRecbto is
    // no refusal and leaves a null value.
    EXPECT_TRUE(r.dhRecbto.isNull());
    EXPECT_EQ(r.xJust, QStringLiteral("erro de digitação"));
}

TEST(RetornoInutilizacao, SemInfInutSoVersaoEVazioFalso)
{
    TRetInutNFe r;
    // A marker value that no text in this test contains. Finding it again further down shows that
    // the refused readings left cStat alone.
    r.cStat = 5;
    // XmlRetorno has not been set yet, and an empty text is refused.
    EXPECT_FALSE(r.LerXml());
    // An answer without its infInut holds no status: refused, the version read before stays.
    r.XmlRetorno = QStringLiteral("<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"/>");
    EXPECT_FALSE(r.LerXml());
    EXPECT_EQ(LeituraResposta::MotivoUltimaRecusa(), QStringLiteral("resposta sem infInut"));
    EXPECT_EQ(r.versao, QStringLiteral("4.00"));
    EXPECT_EQ(r.cStat, 5);
    r.XmlRetorno = RetInut(QStringLiteral("<dhRecbto>ontem</dhRecbto>"));
    EXPECT_FALSE(r.LerXml());
}

// A garbled environment, number or date is a refusal, never production or 0.
TEST(RetornoInutilizacao, AmbienteNumeroOuDataAdulteradosRecusados)
{
    const QString aceita = QLatin1String(kInutAceita);
    // Each row swaps one piece of the accepted text: an environment that is a letter, out of
    // range, empty or absent, a number with the letter O in place of a zero, a negative series,
    // and a month 13.
    struct Caso {
        const char *de;
        const char *para;
    } casos[] = {
        {"<tpAmb>2</tpAmb>", "<tpAmb>x</tpAmb>"},
        {"<tpAmb>2</tpAmb>", "<tpAmb>3</tpAmb>"},
        {"<tpAmb>2</tpAmb>", "<tpAmb></tpAmb>"},
        {"<tpAmb>2</tpAmb>", ""},
        {"<nNFIni>10</nNFIni>", "<nNFIni>1O</nNFIni>"},
        {"<serie>1</serie>", "<serie>-1</serie>"},
        {"<dhRecbto>2024-03-05T10:11:15-03:00</dhRecbto>", "<dhRecbto>2024-13-05T10:11:15-03:00</dhRecbto>"},
    };
    for (const Caso &c : casos) {
        // A new reader for each row, so that no row depends on what an earlier one left behind.
        TRetInutNFe r;
        r.XmlRetorno = RetInut(QString(aceita).replace(QLatin1String(c.de), QLatin1String(c.para)));
        EXPECT_FALSE(r.LerXml()) << c.para;
    }
    // The control: the same text without a swap is read, so the refusals above come from the
    // swapped pieces.
    TRetInutNFe r;
    r.XmlRetorno = RetInut(aceita);
    EXPECT_TRUE(r.LerXml());
}

// Only one identifier is written: IE goes before CNPJ, and CNPJ before CPF. The second row fills
// both CNPJ and CPF and expects only the CNPJ. With none filled an empty CPF element is still
// written. The last row shows that markup signs in the value are escaped.
TEST(PedidoCadastro, IdentificadorPorPrioridadeEEscapado)
{
    struct Caso {
        const char *IE, *CNPJ, *CPF, *esperado;
    } casos[] = {
        {"9012345678", "12345678000195", "", "<IE>9012345678</IE>"},
        {"", "12345678000195", "12345678909", "<CNPJ>12345678000195</CNPJ>"},
        {"", "", "12345678909", "<CPF>12345678909</CPF>"},
        {"", "", "", "<CPF></CPF>"},
        {"A&B<1>", "", "", "<IE>A&amp;B&lt;1&gt;</IE>"},
    };
    for (const Caso &c : casos) {
        TConsCad p;
        p.UF = QStringLiteral("PR");
        p.IE = QLatin1String(c.IE);
        p.CNPJ = QLatin1String(c.CNPJ);
        p.CPF = QLatin1String(c.CPF);
        p.Versao = QStringLiteral("2.00");
        // The whole text is compared, so element order, namespace and the absence of spaces or an
        // XML declaration are all fixed by this test.
        EXPECT_EQ(p.GerarXml(), QStringLiteral("<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\">"
                                               "<infCons><xServ>CONS-CAD</xServ><UF>PR</UF>")
                                    + QLatin1String(c.esperado) + QStringLiteral("</infCons></ConsCad>"));
    }
}

namespace {

// The header has its own UF and CNPJ beside those of the records, so the two levels must be kept
// apart. The CNPJs have 13 digits and the CPF of the second record 9, as if leading zeros had been
// lost. That record also has no address.
const char *kRetCad =
    "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
    "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência</xMotivo>"
    "<UF>SP</UF><CNPJ>2345678000195</CNPJ><dhCons>2024-03-05T10:00:00-03:00</dhCons><cUF>35</cUF>"
    "<infCad><IE>110042490114</IE><CNPJ>2345678000195</CNPJ><UF>SP</UF><cSit>1</cSit><indCredNFe>1</indCredNFe>"
    "<indCredCTe>4</indCredCTe><xNome>EMPRESA TESTE LTDA</xNome><xFant>TESTE</xFant><xRegApur>NORMAL</xRegApur>"
    "<CNAE>4711302</CNAE><dIniAtiv>2001-02-03</dIniAtiv><dUltSit>2010-11-12</dUltSit><IEAtual>110042490114</IEAtual>"
    "<ender><xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
    "<xMun>SAO PAULO</xMun><CEP>01001000</CEP></ender></infCad>"
    "<infCad><IE>110042490115</IE><CPF>345678909</CPF><UF>SP</UF><cSit>0</cSit><dBaixa>2020-01-31</dBaixa></infCad>"
    "</infCons></retConsCad>";

} // namespace

TEST(RespostaCadastro, CabecalhoERegistrosComDocumentosCompletados)
{
    TRetConsCad r;
    // The literal holds accented letters, so it is decoded as UTF-8.
    r.XmlRetorno = QString::fromUtf8(kRetCad);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("2.00"));
    EXPECT_EQ(r.cStat, 111);
    EXPECT_EQ(r.UF, QStringLiteral("SP"));
    // The 13 digits 2345678000195 are filled with a zero on the left up to the 14 of a CNPJ.
    EXPECT_EQ(r.CNPJ, QStringLiteral("02345678000195"));
    // The filling must skip an absent document: a CPF of eleven zeros would look like a given one.
    EXPECT_EQ(r.CPF, QString()) << "vazio fica vazio";
    // The expected moment is built without an offset, so Qt takes it as 10:00 local time, unlike
    // the dhRecbto of the voiding answer, whose expected value names -03:00.
    EXPECT_EQ(r.dhCons, QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    EXPECT_EQ(r.cUF, 35);
    // Stops the test if the count is wrong, since both items are dereferenced below.
    ASSERT_EQ(r.InfCad().Count(), 2);

    const TInfCadCollectionItem *a = r.InfCad().GetItem(0);
    EXPECT_EQ(a->IE, QStringLiteral("110042490114"));
    EXPECT_EQ(a->CNPJ, QStringLiteral("02345678000195"));
    EXPECT_EQ(a->cSit, 1);
    EXPECT_EQ(a->indCredCTe, 4);
    EXPECT_EQ(a->xNome, QStringLiteral("EMPRESA TESTE LTDA"));
    EXPECT_EQ(a->CNAE, 4711302);
    EXPECT_EQ(a->dIniAtiv.date(), QDate(2001, 2, 3));
    EXPECT_EQ(a->dUltSit.date(), QDate(2010, 11, 12));
    EXPECT_TRUE(a->dBaixa.isNull());
    EXPECT_EQ(a->xLgr, QStringLiteral("RUA DAS FLORES"));
    EXPECT_EQ(a->cMun, 3550308);
    EXPECT_EQ(a->CEP, QStringLiteral("01001000"));

    const TInfCadCollectionItem *b = r.InfCad().GetItem(1);
    // Here two zeros are added: 345678909 has 9 digits and a CPF has 11.
    EXPECT_EQ(b->CPF, QStringLiteral("00345678909"));
    EXPECT_EQ(b->dBaixa.date(), QDate(2020, 1, 31));
    // The second record has no ender element; its address must stay empty and not repeat the one
    // of the first record.
    EXPECT_TRUE(b->xLgr.isEmpty());
    EXPECT_EQ(b->cMun, 0);

    // A second answer replaces the list.
    r.XmlRetorno = QStringLiteral("<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons><cStat>259</cStat>"
                                  "<xMotivo>Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF</xMotivo>"
                                  "</infCons></retConsCad>");
    // The same object goes from two records to none, so the list has to be emptied even when the
    // new answer brings no infCad.
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 259);
    EXPECT_EQ(r.InfCad().Count(), 0);
}

TEST(RespostaCadastro, FalhasEAusencias)
{
    TRetConsCad r;
    EXPECT_FALSE(r.LerXml());
    r.XmlRetorno = QStringLiteral("<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"/>");
    EXPECT_FALSE(r.LerXml()) << "sem infCons não há status: só a versão é lida";
    EXPECT_EQ(LeituraResposta::MotivoUltimaRecusa(), QStringLiteral("resposta sem infCons"));
    EXPECT_EQ(r.versao, QStringLiteral("2.00"));
    // 31/02 is not in the year-month-day form of the other dates. cStat comes before the record in
    // the text, which the checks below rely on.
    r.XmlRetorno = QStringLiteral("<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons><cStat>111</cStat><infCad><dIniAtiv>31/02</dIniAtiv></infCad>"
                                  "</infCons></retConsCad>");
    EXPECT_FALSE(r.LerXml()) << "data ilegível";
    // After a false result the object may be partly filled, so a caller must look at the result
    // before using the fields.
    EXPECT_EQ(r.cStat, 111) << "o lido antes da falha fica";
    // The record whose date failed is already in the list, so a count above zero doesn't prove
    // that its fields were all read.
    EXPECT_EQ(r.InfCad().Count(), 1);
}
