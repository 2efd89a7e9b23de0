// Rules of the CT-e writer shown on small changes to the fixtures: the key and its
// drawn code, the technician's hash, the ICMS group, contingency, parties, the
// road registration, the IBS/CBS groups and the list limits.
#include "AjudaCTe.h"

#include "cte/xml/CTeICMSGrupos.h"
#include "cte/xml/CTeXmlWriter.h"
#include "dfe/xml/ZIDeCamposICMS.h"
#include "dfe/codes/ZIDeDFeUtil.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTimeZone>

using namespace cte;

namespace {

// ---------------------------------------------------------------- key

TEST(ChaveCTe, CodigoSorteadoFicaNoModeloEASegundaEscritaDaAMesmaChave)
{
    TCTe cte;
    Carregar(cte);
    // A code of 0 asks the writer to draw one. The drawn value is written back into the model, and
    // the checks on cte.ide.cCT further down rely on that.
    cte.ide.cCT = 0;
    const Escrita a = Escrever(cte);
    // ASSERT rather than EXPECT, because the loop and the at() calls below index up to position 43
    // and would run past the end of a shorter key.
    ASSERT_EQ(a.chave.size(), 44);
    EXPECT_TRUE(ZIDeDFeUtil::ValidarChaveAcesso(a.chave));
    // The check digit worked out here on its own: weights 2..9 from the right,
    // 11 minus the remainder, 0 for remainders 0 and 1.
    int soma = 0;
    // Position 43 is the check digit itself, so the sum starts at 42 with weight 2. The weights
    // repeat every 8 digits: 43 digits make five full rounds plus three more, and position 0 ends
    // with weight 4.
    for (int i = 42, peso = 2; i >= 0; --i, peso = peso == 9 ? 2 : peso + 1)
        soma += a.chave.at(i).digitValue() * peso;
    const int resto = soma % 11;
    // A remainder of 4 gives 11 - 4 = 7. Remainders 0 and 1 would give 11 and 10, which do not fit
    // in one digit, hence the 0.
    EXPECT_EQ(a.chave.at(43).digitValue(), resto < 2 ? 0 : 11 - resto);
    EXPECT_EQ(a.chave.left(20), QStringLiteral("41241211222333000181")); // UF, YYMM, CNPJ
    EXPECT_EQ(a.chave.mid(20, 14), QStringLiteral("57001000000123")); // model, series, number
    EXPECT_NE(cte.ide.cCT, 0);
    // The drawn code must also differ from the document number, not only from zero.
    EXPECT_NE(cte.ide.cCT, cte.ide.nCT);
    // The code fills positions 35 to 42, padded with zeros on the left, so 123 would appear as
    // 00000123. Position 34, between the number and the code, is not covered by these comparisons.
    EXPECT_EQ(a.chave.mid(35, 8), QStringLiteral("%1").arg(cte.ide.cCT, 8, 10, QLatin1Char('0')));
    // Writing changes the model: the check digit and the Id are stored in cte, and the XML has to
    // carry those same values.
    EXPECT_EQ(cte.ide.cDV, a.chave.right(1).toInt());
    EXPECT_EQ(cte.infCte.Id, QStringLiteral("CTe") + a.chave);
    EXPECT_EQ(Um(a.xml, "/c:CTe/c:infCte/@Id"), cte.infCte.Id);
    EXPECT_EQ(Um(a.xml, "//c:ide/c:cCT"), a.chave.mid(35, 8));
    EXPECT_EQ(Um(a.xml, "//c:ide/c:cDV"), a.chave.right(1));

    // The code is no longer 0 here, so the second write must keep it instead of drawing again. A
    // new draw would change the key, the Id and everything derived from them.
    const Escrita b = Escrever(cte);
    EXPECT_EQ(b.chave, a.chave);
    EXPECT_EQ(b.xml, a.xml);
}

// The hash is what openssl gives for the code followed by the key.
TEST(ChaveCTe, HashCSRTConfereComOpenSSL)
{
    TCTe cte;
    Carregar(cte);
    const QString csrt = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    // The identifier 1 goes out padded to three digits, and the code itself is used only to
    // compute the hash.
    const Escrita e = Escrever(cte, 1, csrt);
    EXPECT_EQ(Um(e.xml, "//c:infRespTec/c:idCSRT"), QStringLiteral("001"));
    const QString hash = Um(e.xml, "//c:infRespTec/c:hashCSRT");
    // SHA-1 gives 20 bytes, and Base64 turns each started group of 3 bytes into 4 characters: 7
    // groups, 28 characters.
    ASSERT_EQ(hash.size(), 28);

    QProcess p;
    // The test needs sh, openssl and base64 on the machine. waitForStarted only proves that sh
    // started; if openssl is absent the output does not match and the comparison below fails.
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("openssl dgst -sha1 -binary | base64")});
    ASSERT_TRUE(p.waitForStarted());
    // The order matters: the code comes first and the key after it, with nothing in between.
    p.write((csrt + e.chave).toLatin1());
    // Closing the input is what tells openssl that the data has ended. Without it the process
    // would keep waiting until the 30 second limit.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    // trimmed() drops the line break that base64 adds at the end.
    EXPECT_EQ(hash, QString::fromLatin1(p.readAllStandardOutput()).trimmed());

    // Another drawn code, another key, another hash.
    cte.ide.cCT = cte.ide.cCT == 1 ? 2 : 1;
    // The new code is 1, or 2 when the current one is already 1, so it differs whatever was drawn.
    // The hash covers the key, so it has to change with it.
    EXPECT_NE(Um(Escrever(cte, 1, csrt).xml, "//c:infRespTec/c:hashCSRT"), hash);
    // Without the code, or without its identifier, neither element.
    EXPECT_TRUE(XPath(Escrever(cte, 1, {}).xml, "//c:infRespTec/c:hashCSRT|//c:infRespTec/c:idCSRT").isEmpty());
    // An identifier of 0 counts as not given, even with the code present.
    EXPECT_TRUE(XPath(Escrever(cte, 0, csrt).xml, "//c:infRespTec/c:hashCSRT|//c:infRespTec/c:idCSRT").isEmpty());
}

TEST(QuadroCTe, QrCodeVaiComoCDATAEProtocoloSoComNumero)
{
    TCTe cte;
    Carregar(cte);
    // 38 characters: with the twelve CDATA markers the text reaches the minimum of 50.
    cte.infCTeSupl.qrCodCTe = QStringLiteral("https://x.gov.br/qr?chCTe=1234&tpAmb=2");
    // The opening marker has 9 characters and the closing one 3, so 38 + 12 = 50. The assertion
    // keeps the limit test honest if someone edits the address above.
    ASSERT_EQ(cte.infCTeSupl.qrCodCTe.size(), 38);
    Escrita e = Escrever(cte);
    // The raw bytes are searched because XPath returns only the text and would hide whether CDATA
    // was used. Inside it the ampersand stays unescaped.
    EXPECT_TRUE(e.xml.contains("<qrCodCTe><![CDATA[https://x.gov.br/qr?chCTe=1234&tpAmb=2]]></qrCodCTe>")) << e.xml.toStdString();
    EXPECT_FALSE(TemAlerta(e.alertas, QStringLiteral("ZX02/qrCodCTe")));
    // One character less makes 37 + 12 = 49, just under the minimum, and the alert must appear.
    cte.infCTeSupl.qrCodCTe.chop(1);
    EXPECT_TRUE(TemAlerta(Escrever(cte).alertas, QStringLiteral("ZX02/qrCodCTe")));
    cte.infCTeSupl.qrCodCTe.clear();
    e = Escrever(cte);
    EXPECT_TRUE(XPath(e.xml, "//c:infCTeSupl").isEmpty());
    // Without a protocol number the document stays bare, with CTe as its root.
    EXPECT_TRUE(XPath(e.xml, "/c:cteProc|//c:protCTe").isEmpty());
    EXPECT_TRUE(XPath(e.xml, "/c:CTe/@versao").isEmpty());

    // Filling in the protocol number is what changes the root to cteProc. The version attribute
    // then sits on the envelope, while a bare CTe root has none.
    cte.procCTe.nProt = QStringLiteral("141240000012345");
    const Escrita p = Escrever(cte);
    EXPECT_EQ(Um(p.xml, "/c:cteProc/@versao"), QStringLiteral("4.00"));
    EXPECT_EQ(Um(p.xml, "/c:cteProc/c:protCTe/c:infProt/c:nProt"), QStringLiteral("141240000012345"));
}

TEST(QuadroCTe, ModosDeAssinatura)
{
    TCTe cte;
    Carregar(cte);
    // Each call builds a new writer over the same cte, captured by reference, so changes made to
    // the signature between calls are seen and whatever the writer stores in the model remains for
    // the checks.
    const auto escrever = [&cte](TModoAssinaturaCTe modo) {
        TCTeXmlWriter w(&cte);
        w.Opcoes()->ModoAssinatura = modo;
        w.GerarXml();
        return w.Documento()->ObterXml();
    };
    // The signature has its own namespace, so it is matched by local name and not with the c:
    // prefix.
    const char *sig = "//*[local-name()='Signature']";
    // Signed model: written by default and always, never with gaNunca or gaSeNaoAssinado.
    EXPECT_EQ(XPath(escrever(TModoAssinaturaCTe::gaSeAssinado), sig).size(), 1);
    EXPECT_TRUE(XPath(escrever(TModoAssinaturaCTe::gaNunca), sig).isEmpty());
    EXPECT_TRUE(XPath(escrever(TModoAssinaturaCTe::gaSeNaoAssinado), sig).isEmpty());
    // Two of the three values: not signed, not unsigned.
    cte.signature.X509Certificate.clear();
    // A signature that is only partly filled fits neither mode, so nothing is written in either
    // case.
    EXPECT_TRUE(XPath(escrever(TModoAssinaturaCTe::gaSeAssinado), sig).isEmpty());
    EXPECT_TRUE(XPath(escrever(TModoAssinaturaCTe::gaSeNaoAssinado), sig).isEmpty());
    // None: the template with empty values and the reference to this document.
    cte.signature = TSignature{};
    const QByteArray xml = escrever(TModoAssinaturaCTe::gaSeNaoAssinado);
    // The reference is "#" followed by the document's Id, which ties the template to the infCte it
    // will sign.
    EXPECT_EQ(Um(xml, "//*[local-name()='Reference']/@URI"), QStringLiteral("#") + cte.infCte.Id);
    // Qt treats a null QString and an empty one as equal, so this passes for an element with no
    // text.
    EXPECT_EQ(Um(xml, "//*[local-name()='SignatureValue']"), QString());
    // The reference is stored in the model too, as the key data is.
    EXPECT_EQ(cte.signature.URI, QStringLiteral("#") + cte.infCte.Id);
}

// ---------------------------------------------------------------- ide and contingency

// The layout takes dhCont and xJust for every emission type but the normal one
// (SVC as well as FS-DA); a document in SVC stays valid against the schema.
TEST(IdeCTe, ContingenciaSVCLevaDataEJustificativa)
{
    TCTe cte;
    Carregar(cte);
    // The time zone supplies the offset: São Paulo is at -03:00 on this date, which is why 08:00
    // is written with -03:00 below.
    cte.ide.dhCont = QDateTime(QDate(2024, 12, 10), QTime(8, 0), QTimeZone("America/Sao_Paulo"));
    cte.ide.xJust = QStringLiteral("FALHA DE COMUNICACAO COM A SEFAZ");
    // Both fields are filled while the emission type is still the normal one, so their absence
    // comes from the type and not from missing data.
    const Escrita normal = Escrever(cte);
    EXPECT_TRUE(XPath(normal.xml, "//c:ide/c:dhCont|//c:ide/c:xJust").isEmpty());

    for (TZIDeTipoEmissao tp : {TZIDeTipoEmissao::teSVCRS, TZIDeTipoEmissao::teSVCSP, TZIDeTipoEmissao::teFSDA}) {
        cte.ide.tpEmis = tp;
        const Escrita e = Escrever(cte);
        EXPECT_EQ(Um(e.xml, "//c:ide/c:dhCont"), QStringLiteral("2024-12-10T08:00:00-03:00"));
        EXPECT_EQ(Um(e.xml, "//c:ide/c:xJust"), cte.ide.xJust);
        // The validator returns the error text, empty when valid. Comparing it with "" makes a
        // failure print the schema's message.
        EXPECT_EQ(ValidarSchemaCTe(e.xml, QStringLiteral("cte_v4.00.xsd")).toStdString(), "");
    }
}

TEST(IdeCTe, CompraGovernamentalSoComRedutor)
{
    TCTe cte;
    Carregar(cte);
    // The type of public body alone is not enough: the group appears only once the reduction is
    // different from zero. It then goes out with four decimals, 12.5 as 12.5000.
    cte.ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgEstados;
    EXPECT_TRUE(XPath(Escrever(cte).xml, "//c:gCompraGov").isEmpty());
    cte.ide.gCompraGov.pRedutor = 12.5;
    const Escrita e = Escrever(cte);
    EXPECT_EQ(Um(e.xml, "//c:gCompraGov/c:pRedutor"), QStringLiteral("12.5000"));
    EXPECT_EQ(Um(e.xml, "//c:gCompraGov/c:tpEnteGov"), QStringLiteral("2"));
}

// ---------------------------------------------------------------- parties

TEST(PartesCTe, NomesDeHomologacaoPorVersao)
{
    TCTe cte;
    Carregar(cte);
    const Escrita v4 = Escrever(cte);
    // Only these four parties have their names replaced in the test environment. The issuer and
    // the detailed taker keep their own names, as the next two checks show.
    EXPECT_EQ(XPath(v4.xml, "//c:rem/c:xNome|//c:exped/c:xNome|//c:receb/c:xNome|//c:dest/c:xNome"),
              QStringList(4, QStringLiteral("CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")));
    EXPECT_EQ(Um(v4.xml, "//c:emit/c:xNome"), QStringLiteral("TRANSPORTADORA TESTE LTDA"));
    EXPECT_EQ(Um(v4.xml, "//c:toma4/c:xNome"), QStringLiteral("TOMADOR LTDA"));
    // The replacement text depends on the layout version: "CT-E" with a hyphen in 3.00, "CTE"
    // without it in 4.00.
    cte.infCte.versao = 3.0;
    EXPECT_EQ(Um(Escrever(cte).xml, "//c:rem/c:xNome"), QStringLiteral("CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
    // The environment decides whether names are replaced at all. In production the real name is
    // written, here still with version 3.
    cte.ide.tpAmb = TZIDeTipoAmbiente::taProducao;
    EXPECT_EQ(Um(Escrever(cte).xml, "//c:rem/c:xNome"), QStringLiteral("REMETENTE SA"));
}

TEST(PartesCTe, ParteEstrangeiraEPaisZero)
{
    TCTe cte;
    Carregar(cte);
    // Any code other than Brazil's marks the party as foreign: the fixture's tax number, city and
    // state give way to the fixed values checked below.
    cte.dest.enderDest.cPais = 1600;
    cte.dest.enderDest.xPais = QStringLiteral("CHINA");
    // A country of 0 is taken as 1058. The correction is made in the model as well as in the XML,
    // so the caller sees it after writing.
    cte.rem.enderReme.cPais = 0;
    const Escrita e = Escrever(cte);
    EXPECT_EQ(Um(e.xml, "//c:dest/c:CNPJ"), QStringLiteral("00000000000000"));
    EXPECT_EQ(Um(e.xml, "//c:dest/c:enderDest/c:cMun"), QStringLiteral("9999999"));
    EXPECT_EQ(Um(e.xml, "//c:dest/c:enderDest/c:xMun"), QStringLiteral("EXTERIOR"));
    EXPECT_EQ(Um(e.xml, "//c:dest/c:enderDest/c:UF"), QStringLiteral("EX"));
    EXPECT_EQ(Um(e.xml, "//c:dest/c:enderDest/c:cPais"), QStringLiteral("1600"));
    EXPECT_EQ(cte.rem.enderReme.cPais, 1058);
    EXPECT_EQ(Um(e.xml, "//c:rem/c:enderReme/c:cPais"), QStringLiteral("1058"));
}

TEST(PartesCTe, TomadorPorPapelEAjusteDoNumero)
{
    TCTe cte;
    Carregar(cte);
    cte.ide.toma4.xNome.clear(); // only its registration left
    cte.ide.toma03.toma = TpcteTomador::tmRemetente;
    cte.rem.enderReme.nro = QStringLiteral("5");
    cte.dest.enderDest.nro = QStringLiteral("12/A");
    // The writer is built by hand here because the option has to be set before GerarXml runs.
    TCTeXmlWriter w(&cte);
    w.Opcoes()->AjustarTagNro = true;
    w.GerarXml();
    const QByteArray xml = w.Documento()->ObterXml();
    // toma3 looks at the name alone, toma4 at name or registration: both, in that order.
    EXPECT_EQ(Um(xml, "//c:ide/c:toma3/c:toma"), QStringLiteral("0"));
    // The sibling axis proves the order as well as the presence: a toma4 written before toma3
    // would not be found.
    EXPECT_EQ(XPath(xml, "//c:ide/c:toma3/following-sibling::c:toma4").size(), 1);
    // With the option on, a purely numeric house number is padded to three digits. One with other
    // characters, such as 12/A, is left as it is.
    EXPECT_EQ(Um(xml, "//c:enderReme/c:nro"), QStringLiteral("005"));
    EXPECT_EQ(Um(xml, "//c:enderDest/c:nro"), QStringLiteral("12/A"));
}

// A registration of "ISENTO" keeps the word, blanks around it included; any other
// text is written as its digits.
TEST(PartesCTe, InscricaoIsenta)
{
    TCTe cte;
    Carregar(cte);
    cte.receb.IE = QStringLiteral(" ISENTO");
    cte.rem.IE = QStringLiteral("111.222.333-4");
    const Escrita e = Escrever(cte);
    EXPECT_EQ(Um(e.xml, "//c:receb/c:IE"), QStringLiteral("ISENTO"));
    EXPECT_EQ(Um(e.xml, "//c:rem/c:IE"), QStringLiteral("1112223334"));
}

// ---------------------------------------------------------------- ICMS

struct CasoICMS {
    // Selects which group is written; it is set apart from the CST that the group carries.
    TCSTIcms grupo;
    // Stored in the CST field of the groups, to show where the written CST comes from.
    TCSTIcms cstDoGrupo;
    const char *elemento; // nullptr: empty ICMS
    // Expected text of the CST element; not looked at when elemento is null.
    const char *cst;
};

// No set-up of its own: the class exists so that the table below can feed one CasoICMS to each
// run.
class GrupoICMS : public ::testing::TestWithParam<CasoICMS>
{
};

TEST_P(GrupoICMS, EscolhidoPeloGrupoComOCSTDoProprioGrupo)
{
    const CasoICMS c = GetParam();
    TCTe cte;
    Carregar(cte);
    TICMS &i = cte.imp.ICMS;
    i.GrupoICMS = c.grupo;
    // The same CST goes into six groups, so a difference between grupo and cstDoGrupo can only
    // show up through the group's own field. ICMSSN is not in the chain.
    i.ICMS00.CST = i.ICMS20.CST = i.ICMS45.CST = i.ICMS60.CST = i.ICMS90.CST = i.ICMSOutraUF.CST = c.cstDoGrupo;
    const Escrita e = Escrever(cte);
    const QStringList filhos = XPath(e.xml, "//c:imp/c:ICMS/*");
    if (!c.elemento) {
        EXPECT_TRUE(filhos.isEmpty());
        // With no matching group the ICMS element is still written, once and without children.
        EXPECT_EQ(XPath(e.xml, "//c:imp/c:ICMS").size(), 1);
        return;
    }
    ASSERT_EQ(filhos.size(), 1);
    const QByteArray expr = QByteArray("//c:imp/c:ICMS/c:") + c.elemento + "/c:CST";
    EXPECT_EQ(Um(e.xml, expr.constData()), QLatin1String(c.cst));
}

// Codes 40, 41 and 51 share the element ICMS45. The row with group 41 and CST 40 writes 40, so the
// CST comes from the group's field and not from the selector. ICMSSN writes 90 whatever the other
// groups hold. Selectors 10, 45 and empty match no group.
INSTANTIATE_TEST_SUITE_P(
    Tabela, GrupoICMS,
    ::testing::Values(CasoICMS{TCSTIcms::cst00, TCSTIcms::cst00, "ICMS00", "00"},
                      CasoICMS{TCSTIcms::cst20, TCSTIcms::cst20, "ICMS20", "20"},
                      CasoICMS{TCSTIcms::cst40, TCSTIcms::cst40, "ICMS45", "40"},
                      CasoICMS{TCSTIcms::cst41, TCSTIcms::cst40, "ICMS45", "40"},
                      CasoICMS{TCSTIcms::cst51, TCSTIcms::cst51, "ICMS45", "51"},
                      CasoICMS{TCSTIcms::cst60, TCSTIcms::cst60, "ICMS60", "60"},
                      CasoICMS{TCSTIcms::cst90, TCSTIcms::cst90, "ICMS90", "90"},
                      CasoICMS{TCSTIcms::cstICMSOutraUF, TCSTIcms::cst90, "ICMSOutraUF", "90"},
                      CasoICMS{TCSTIcms::cstICMSSN, TCSTIcms::cst00, "ICMSSN", "90"},
                      CasoICMS{TCSTIcms::cst10, TCSTIcms::cst10, nullptr, nullptr},
                      CasoICMS{TCSTIcms::cst45, TCSTIcms::cst45, nullptr, nullptr},
                      CasoICMS{TCSTIcms::cstVazio, TCSTIcms::cstVazio, nullptr, nullptr}));

// Every field of the CT-e's ICMS groups takes size and description from the
// framework's ICMS catalogue: a tag it does not know would be written with no size.
TEST(ImpostosCTe, CamposDosGruposICMSNoCatalogoComDuasCasas)
{
    for (const ICMSCTe::Grupo &g : ICMSCTe::Grupos())
        for (const ICMSCTe::Campo &c : g.campos) {
            const QString tag = QLatin1String(c.tag);
            // ASSERT stops at the first unknown tag, since the checks on its description and size
            // would mean nothing.
            ASSERT_TRUE(CamposICMS::Conhece(tag)) << g.tag << "/" << c.tag;
            const CamposICMS::Campo campo = CamposICMS::CampoDe(tag);
            EXPECT_FALSE(campo.descricao.isEmpty()) << c.tag;
            const CamposICMS::Escrita e = CamposICMS::FormaDeEscrita(campo, false);
            EXPECT_EQ(e.tipo, TTipoValorXml::tvDecimal2) << c.tag;
            // Anything that is not a percentage must have size 15. A field with another format
            // added to the groups would need this rule extended.
            EXPECT_EQ(e.max, campo.formato == CamposICMS::Formato::Percent ? 5 : 15) << c.tag;
        }
}

TEST(ImpostosCTe, DesoneracaoSoComValorEBeneficioObrigatorio)
{
    TCTe cte;
    Carregar(cte);
    cte.imp.ICMS.GrupoICMS = TCSTIcms::cst20;
    cte.imp.ICMS.ICMS20.CST = TCSTIcms::cst20;
    // While the relieved amount is zero, neither it nor the benefit code is written.
    EXPECT_TRUE(XPath(Escrever(cte).xml, "//c:ICMS20/c:vICMSDeson|//c:ICMS20/c:cBenef").isEmpty());
    // A non-zero amount makes the benefit code required. It is still empty here, so the writer
    // raises an alert and goes on instead of stopping.
    cte.imp.ICMS.ICMS20.vICMSDeson = 12.3;
    const Escrita e = Escrever(cte);
    EXPECT_EQ(Um(e.xml, "//c:ICMS20/c:vICMSDeson"), QStringLiteral("12.30"));
    EXPECT_EQ(Um(e.xml, "//c:ICMS20/c:cBenef"), QString());
    EXPECT_TRUE(TemAlerta(e.alertas, QStringLiteral("ID:#228/cBenef(Código do Benefício Fiscal) - Nenhum valor informado")));
}

TEST(ImpostosCTe, ICMSSNSemCSTNaVersao2EPartilhaComNaoContribuinte)
{
    TCTe cte;
    Carregar(cte);
    cte.imp.ICMS.GrupoICMS = TCSTIcms::cstICMSSN;
    cte.imp.ICMS.ICMSSN.indSN = 1;
    cte.infCte.versao = 2.0;
    // Version 2.00 has no CST in this group, and the document total and the IBS/CBS group stay out
    // as well.
    const Escrita v2 = Escrever(cte);
    EXPECT_TRUE(XPath(v2.xml, "//c:ICMSSN/c:CST").isEmpty());
    EXPECT_EQ(Um(v2.xml, "//c:ICMSSN/c:indSN"), QStringLiteral("1"));
    EXPECT_TRUE(XPath(v2.xml, "//c:vTotDFe|//c:IBSCBS").isEmpty());

    cte.infCte.versao = 4.0;
    EXPECT_TRUE(XPath(Escrever(cte).xml, "//c:ICMSUFFim").isEmpty());
    // Version 4.00 alone does not bring in the interstate share: the taker must also be a
    // non-contributor. All seven fields are then written, those without a value as 0.00.
    cte.ide.indIEToma = TindIEDest::inNaoContribuinte;
    const Escrita e = Escrever(cte);
    EXPECT_EQ(XPath(e.xml, "//c:ICMSUFFim/*").size(), 7);
    EXPECT_EQ(Um(e.xml, "//c:ICMSUFFim/c:vICMSUFIni"), QStringLiteral("0.00"));
    EXPECT_EQ(ValidarSchemaCTe(e.xml, QStringLiteral("cte_v4.00.xsd")).toStdString(), "");
}

TEST(ImpostosCTe, INSSObrigatorioNoTransporteDePessoasParaEmpresa)
{
    TCTe cte;
    Carregar(cte, "cteos.xml");
    // A fresh struct zeroes every federal tax, so whatever appears next is there because it is
    // required and not because it has a value.
    cte.imp.infTribFed = TinfTribFed{};
    EXPECT_TRUE(XPath(Escrever(cte).xml, "//c:infTribFed").isEmpty()); // taker with a CPF
    cte.toma.CNPJCPF = QStringLiteral("11222333000181");
    const Escrita e = Escrever(cte);
    // A company as taker forces vINSS out even at zero, and nothing else of the group comes with
    // it.
    EXPECT_EQ(XPath(e.xml, "//c:infTribFed/*"), QStringList{QStringLiteral("0.00")});
    EXPECT_EQ(XPath(e.xml, "//c:infTribFed/c:vINSS").size(), 1);
    EXPECT_EQ(ValidarSchemaCTe(e.xml, QStringLiteral("cteOS_v4.00.xsd")).toStdString(), "");
    // a company whose CNPJ has letters is a company too
    cte.toma.CNPJCPF = QStringLiteral("12.ABC.345/01DE-35");
    // Without punctuation it has 14 characters, but only 9 of them are digits. Telling a company
    // from a person by counting digits would miss it.
    EXPECT_EQ(XPath(Escrever(cte).xml, "//c:infTribFed/c:vINSS").size(), 1);
}

// ---------------------------------------------------------------- IBS and CBS

TEST(IBSCBSCTe, GrupoDeValoresPorModeloECST)
{
    TCTe cte;
    Carregar(cte, "cteos.xml");
    TIBSCBS &t = cte.imp.IBSCBS;
    // In the CT-e OS, CST 200 writes no value group even with a base of 100 filled in, while CST
    // 222 does.
    t.CST = TCSTIBSCBS::cst200;
    t.cClassTrib = QStringLiteral("200001");
    t.gIBSCBS.vBC = 100;
    Escrita e = Escrever(cte);
    EXPECT_EQ(Um(e.xml, "//c:IBSCBS/c:CST"), QStringLiteral("200"));
    EXPECT_TRUE(XPath(e.xml, "//c:IBSCBS/c:gIBSCBS").isEmpty());
    t.CST = TCSTIBSCBS::cst222;
    e = Escrever(cte);
    EXPECT_EQ(XPath(e.xml, "//c:IBSCBS/c:gIBSCBS").size(), 1);
    EXPECT_EQ(ValidarSchemaCTe(e.xml, QStringLiteral("cteOS_v4.00.xsd")).toStdString(), "");

    TCTe normal;
    Carregar(normal);
    normal.imp.IBSCBS.CST = TCSTIBSCBS::cst200;
    // The same CST 200 does write the values in the ordinary CT-e, so the rule depends on the
    // model and the CST together.
    EXPECT_EQ(XPath(Escrever(normal).xml, "//c:IBSCBS/c:gIBSCBS").size(), 1);
    normal.imp.IBSCBS.CST = TCSTIBSCBS::cst010;
    e = Escrever(normal);
    EXPECT_EQ(XPath(e.xml, "//c:IBSCBS/*").size(), 2); // CST and cClassTrib
    // The classification code is required for the whole group: without it, not even the CST is
    // written.
    normal.imp.IBSCBS.cClassTrib.clear();
    EXPECT_TRUE(XPath(Escrever(normal).xml, "//c:IBSCBS").isEmpty());
    normal.infCte.versao = 3.0;
    // The code is filled in again so that only version 3.00 can explain the missing group.
    normal.imp.IBSCBS.cClassTrib = QStringLiteral("000001");
    EXPECT_TRUE(XPath(Escrever(normal).xml, "//c:IBSCBS").isEmpty());
}

TEST(IBSCBSCTe, RedutorDeCompraGovernamentalEEstorno)
{
    TCTe cte;
    Carregar(cte);
    TgIBSCBS &g = cte.imp.IBSCBS.gIBSCBS;
    // The reductions are cleared so that the gRed groups expected later can come only from the
    // government purchase.
    g.gIBSUF.gRed = TgRed{};
    g.gCBS.gRed = TgRed{};
    EXPECT_TRUE(XPath(Escrever(cte).xml, "//c:gRed").isEmpty());
    cte.ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgUniao;
    cte.ide.gCompraGov.pRedutor = 5;
    g.gTribCompraGov.pAliqIBSUF = 0.1;
    cte.imp.IBSCBS.gEstornoCred.vCBSEstCred = 3.5;
    const Escrita e = Escrever(cte);
    // A government reduction of 5 brings gRed into the state, municipal and CBS groups, although
    // the values cleared above are still zero.
    EXPECT_EQ(XPath(e.xml, "//c:gIBSUF/c:gRed|//c:gIBSMun/c:gRed|//c:gCBS/c:gRed").size(), 3);
    EXPECT_EQ(Um(e.xml, "//c:gTribCompraGov/c:pAliqIBSUF"), QStringLiteral("0.1000"));
    // Only the CBS credit was set. The other amount goes out as 0.00 before it, because the group
    // is written whole.
    EXPECT_EQ(XPath(e.xml, "//c:gEstornoCred/*"), (QStringList{QStringLiteral("0.00"), QStringLiteral("3.50")}));
    EXPECT_EQ(ValidarSchemaCTe(e.xml, QStringLiteral("cte_v4.00.xsd")).toStdString(), "");

    // The rate of 0.1 is still in the model; removing the public body is enough to drop the group.
    cte.ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgNenhum;
    EXPECT_TRUE(XPath(Escrever(cte).xml, "//c:gTribCompraGov").isEmpty());
}

// ---------------------------------------------------------------- road and limits

TEST(RodoviarioCTe, RNTRCIsentoMesmoComBrancos)
{
    TCTe cte;
    Carregar(cte);
    // If this were treated as a number, keeping only the digits would leave nothing.
    cte.infCTeNorm.rodo.RNTRC = QStringLiteral(" ISENTO");
    Escrita e = Escrever(cte);
    EXPECT_EQ(Um(e.xml, "//c:rodo/c:RNTRC"), QStringLiteral("ISENTO"));
    EXPECT_FALSE(TemAlerta(e.alertas, QStringLiteral("RNTRC")));
    cte.infCTeNorm.rodo.RNTRC = QStringLiteral("12.345.678");
    EXPECT_EQ(Um(Escrever(cte).xml, "//c:rodo/c:RNTRC"), QStringLiteral("12345678"));
}

TEST(RodoviarioCTe, Versao3SoRNTRCEOrdensEVersaoDoModal)
{
    TCTe cte;
    Carregar(cte);
    TRodo &r = cte.infCTeNorm.rodo;
    // Truckload, vehicle, driver and seal are filled in so that their absence from the XML shows
    // the version rule and not empty data.
    r.lota = TpcteLotacao::ltSim;
    r.veic.New()->placa = QStringLiteral("ABC1234");
    r.moto.New()->xNome = QStringLiteral("MOTORISTA");
    r.lacRodo.New()->nLacre = QStringLiteral("L1");
    cte.infCte.versao = 3.0;
    const Escrita e = Escrever(cte);
    EXPECT_EQ(XPath(e.xml, "//c:rodo/*").size(), 2); // RNTRC and the one occ
    // The version of the road group follows infCte.versao, written with two decimals.
    EXPECT_EQ(Um(e.xml, "//c:infModal/@versaoModal"), QStringLiteral("3.00"));
    // Ten more on top of the fixture's one make 11, one above the limit.
    for (int i = 0; i < 10; ++i)
        r.occ.New()->nOcc = i + 1;
    const Escrita muitas = Escrever(cte);
    // Going over the limit only raises an alert; no item is cut off.
    EXPECT_EQ(XPath(muitas.xml, "//c:rodo/c:occ").size(), 11);
    EXPECT_TRUE(TemAlerta(muitas.alertas, QStringLiteral("ID:#06/occ(Ordens de Coleta associados) - Número de ocorrências maior que o máximo permitido - Máximo 10")));
}

TEST(ListasCTe, OnzeAutorizadosSaoTodosEscritosComUmAlerta)
{
    TCTe cte;
    Carregar(cte);
    // Counting up to 11 keeps the test independent of how many entries the fixture already has.
    while (cte.autXML.Count() < 11)
        cte.autXML.New()->CNPJCPF = QStringLiteral("11222333000181");
    const Escrita e = Escrever(cte);
    EXPECT_EQ(XPath(e.xml, "//c:autXML").size(), 11);
    int n = 0;
    // Each match adds 1, since the bool converts to an integer. One alert per written entry would
    // give 11, not 1.
    for (const QString &a : e.alertas)
        n += a.contains(QStringLiteral("ID:F01/autXML")) && a.endsWith(QStringLiteral("Máximo 10."));
    EXPECT_EQ(n, 1);
}

} // namespace
