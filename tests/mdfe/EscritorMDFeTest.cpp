// The writer's frame, identification and issuer: key and numeric code, root and
// envelope, QR code, signature block, protocol, layouts 1.00 and 3.00, the alert line.
#include "AjudaMDFe.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZIDeDFeUtil.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace mdfe;

namespace {

// Writes MDF-e models to XML and checks the access key, the elements and the alerts that come out.
// Most tests start from a minimal manifest, change a few fields, write it through the fixture and
// query the result with XPath in the m: namespace or search the alert list. Writing also fills
// fields of the model itself, such as the Id, the numeric code and the signature URI, so a second
// write in the same test starts from what the first one left.
class EscritorMDFe : public ::testing::Test
{
protected:
    void SetUp() override { PreencherMinimo(m); }
    // Writes m itself and not a copy, so values filled in by the writer can be read from m
    // afterwards. A test that needs other writer options passes a function that sets them.
    EscritaMDFe Escrever(const std::function<void(TMDFeXmlWriterOptions &)> &o = {}) { return EscreverMDFe(m, o); }
    TMDFe m;
};

} // namespace

// The 44 characters are state (2), year and month (4), issuer (14), model (2), series (3), number
// (9), emission type (1), numeric code (8) and check digit (1). The name counts from 1 while mid()
// counts from 0, so positions 36 to 43 are read with mid(35, 8).
TEST_F(EscritorMDFe, ChaveComCodigoDadoVaiParaAsPosicoes36a43)
{
    const EscritaMDFe e = Escrever();
    ASSERT_EQ(e.chave.size(), 44);
    EXPECT_EQ(e.chave.mid(35, 8), QStringLiteral("24681357"));
    EXPECT_EQ(e.chave.left(2), QStringLiteral("41"));
    EXPECT_EQ(e.chave.mid(2, 4), QStringLiteral("2405"));
    EXPECT_EQ(e.chave.mid(6, 14), QStringLiteral("11222333000181"));
    EXPECT_EQ(e.chave.mid(20, 2), QStringLiteral("58"));
    EXPECT_TRUE(ZIDeDFeUtil::ValidarChaveAcesso(e.chave));
    EXPECT_EQ(m.infMDFe.Id, QStringLiteral("MDFe") + e.chave);
    EXPECT_EQ(UmMDFe(e.xml, "/m:MDFe/m:infMDFe/@Id"), m.infMDFe.Id);
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:cMDF"), QStringLiteral("24681357"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:cDV"), e.chave.right(1));
    EXPECT_EQ(m.ide.cDV, e.chave.right(1).toInt());
}

TEST_F(EscritorMDFe, CodigoZeroSorteadoFicaNoModeloEReescritaDaAMesmaChave)
{
    m.ide.cMDF = 0;
    const EscritaMDFe e = Escrever();
    EXPECT_NE(m.ide.cMDF, 0);
    // The model holds a number, so leading zeros are put back before comparing: a drawn 1234
    // stands in the key as 00001234.
    EXPECT_EQ(QString::number(m.ide.cMDF).rightJustified(8, QLatin1Char('0')), e.chave.mid(35, 8));
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:cMDF"), e.chave.mid(35, 8));
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:cMDF").size(), 8);
    // The code is no longer zero at this point, so nothing is drawn and the key repeats. If the
    // drawn code were not kept in the model, a second write could give the manifest another key.
    const EscritaMDFe outra = Escrever();
    EXPECT_EQ(outra.chave, e.chave);
}

TEST_F(EscritorMDFe, ModeloQueNaoEInteiroLevantaErro)
{
    // The model number goes into the key as an integer, so 5B stops the writing with an exception
    // instead of adding an alert.
    m.ide.mod = QStringLiteral("5B");
    EXPECT_THROW(Escrever(), EZIDeDFeException);
}

// The protocol decides the root: with procMDFe empty, MDFe is the root; once it is filled, the
// same manifest becomes the first child of mdfeProc, followed by protMDFe.
TEST_F(EscritorMDFe, RaizEMDFeSemProtocoloEMdfeProcComProtocolo)
{
    EscritaMDFe e = Escrever();
    EXPECT_EQ(ContarMDFe(e.xml, "/m:MDFe"), 1);
    // A namespace declaration is not an attribute in XPath, so zero is right for a root that
    // carries only its namespace.
    EXPECT_EQ(ContarMDFe(e.xml, "/m:MDFe/@*"), 0);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:protMDFe"), 0);

    m.procMDFe.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    m.procMDFe.verAplic = QStringLiteral("SVRS202405");
    m.procMDFe.chDFe = e.chave;
    m.procMDFe.dhRecbto = QDateTime(QDate(2024, 5, 2), QTime(10, 16, 5), QTimeZone(-3 * 3600));
    m.procMDFe.nProt = QStringLiteral("941240000012345");
    m.procMDFe.digVal = QStringLiteral("abc=");
    m.procMDFe.cStat = 100;
    m.procMDFe.xMotivo = QStringLiteral("Autorizado o uso do MDF-e");
    e = Escrever();
    EXPECT_EQ(UmMDFe(e.xml, "/m:mdfeProc/@versao"), QStringLiteral("3.00"));
    EXPECT_EQ(ContarMDFe(e.xml, "/m:mdfeProc/*"), 2);
    EXPECT_EQ(ContarMDFe(e.xml, "/m:mdfeProc/*[1][self::m:MDFe]"), 1);
    EXPECT_EQ(UmMDFe(e.xml, "/m:mdfeProc/*[2][self::m:protMDFe]/@versao"), QStringLiteral("3.00"));
    EXPECT_EQ(XPathMDFe(e.xml, "//m:protMDFe/m:infProt/*"),
              (QStringList{QStringLiteral("2"), QStringLiteral("SVRS202405"), e.chave,
                           QStringLiteral("2024-05-02T10:16:05-03:00"), QStringLiteral("941240000012345"),
                           QStringLiteral("abc="), QStringLiteral("100"), QStringLiteral("Autorizado o uso do MDF-e")}));
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infProt/@Id"), 0);
}

// The length check counts the text together with the opening CDATA marker (9 characters) and the
// closing one (3), so 38 characters pass at 50 and 30 fail at 42.
TEST_F(EscritorMDFe, QRCodeEmCDATAContaOsDozeCaracteresDosMarcadores)
{
    EscritaMDFe e = Escrever();
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infMDFeSupl"), 0);

    // 38 characters + 12 of the markers = 50: just long enough.
    m.infMDFeSupl.qrCodMDFe = QString(38, QLatin1Char('q'));
    e = Escrever();
    EXPECT_FALSE(TemAlertaMDFe(e.alertas, QStringLiteral("qrCodMDFe"))) << e.alertas.join(QLatin1Char('\n')).toStdString();
    // 30 characters: 42 with the markers, below the minimum of 50.
    const QString qr = QStringLiteral("https://x.br/q?chMDFe=1&tpAmb=2");
    m.infMDFeSupl.qrCodMDFe = qr.left(30);
    e = Escrever();
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("/qrCodMDFe(Texto do QR-Code para consulta) - Tamanho menor que o mínimo permitido")));
    // A text that is too short is still written, and its ampersand stays as it is because CDATA
    // needs no escaping.
    EXPECT_TRUE(e.xml.contains("<infMDFeSupl><qrCodMDFe><![CDATA[" + qr.left(30).toLatin1() + "]]></qrCodMDFe></infMDFeSupl>"))
        << e.xml.constData();
    EXPECT_LT(e.xml.indexOf("</infMDFe>"), e.xml.indexOf("<infMDFeSupl>"));
}

// The signature block needs the certificate as well as the digest and the signature value; with
// the first two alone the document comes out unsigned.
TEST_F(EscritorMDFe, AssinaturaSoComOsTresValoresNoModoPadrao)
{
    EscritaMDFe e = Escrever();
    EXPECT_FALSE(e.xml.contains("Signature"));
    m.signature.DigestValue = QStringLiteral("ZGlnZXN0");
    m.signature.SignatureValue = QStringLiteral("c2lnbmF0dXJl");
    e = Escrever();
    EXPECT_FALSE(e.xml.contains("Signature")) << "incomplete signature written";
    m.signature.X509Certificate = QStringLiteral("Y2VydA==");
    // The QR code puts infMDFeSupl second in the root, which makes Signature the third child that
    // the query below asks for.
    m.infMDFeSupl.qrCodMDFe = QString(40, QLatin1Char('q'));
    e = Escrever();
    // The test does not set the URI: the writer derives it from the key and stores it in the
    // model.
    EXPECT_EQ(m.signature.URI, QStringLiteral("#MDFe") + e.chave);
    // Signature belongs to the XML signature namespace and not to the m: one, so it is found by
    // local-name().
    EXPECT_EQ(UmMDFe(e.xml, "/m:MDFe/*[3][local-name()='Signature']//*[local-name()='Reference']/@URI"),
              QStringLiteral("#MDFe") + e.chave);
    EXPECT_EQ(UmMDFe(e.xml, "//*[local-name()='DigestValue']"), QStringLiteral("ZGlnZXN0"));
    EXPECT_EQ(UmMDFe(e.xml, "//*[local-name()='X509Certificate']"), QStringLiteral("Y2VydA=="));
    // Never and "only when unsigned" leave it out here.
    e = Escrever([](TMDFeXmlWriterOptions &o) { o.ModoAssinatura = TModoAssinatura::maNunca; });
    EXPECT_FALSE(e.xml.contains("Signature"));
    e = Escrever([](TMDFeXmlWriterOptions &o) { o.ModoAssinatura = TModoAssinatura::maSeNaoAssinada; });
    EXPECT_FALSE(e.xml.contains("Signature"));
}

// An alert has the tag level (here still the literal %TAGNIVEL%), the field's ID, name and
// description, then the message. The empty xNome is reported and also written as an empty element.
TEST_F(EscritorMDFe, LinhaDeAlertaDoModeloPadrao)
{
    m.emit.xNome.clear();
    const EscritaMDFe e = Escrever();
    EXPECT_TRUE(e.alertas.contains(
        QStringLiteral("TAG:%TAGNIVEL% ID:#22/xNome(Razão social ou Nome) - Nenhum valor informado.")))
        << e.alertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ContarMDFe(e.xml, "//m:emit/m:xNome[.='']"), 1);
}

TEST_F(EscritorMDFe, ManifestoMinimoNaoTemAlertas)
{
    const EscritaMDFe e = Escrever();
    EXPECT_TRUE(e.alertas.isEmpty()) << e.alertas.join(QLatin1Char('\n')).toStdString();
}

// Date (10), the letter T, time (8) and offset (6) make the 25 characters. An optional moment left
// unset writes no element.
TEST_F(EscritorMDFe, DataHoraDeEmissaoComFusoTem25Caracteres)
{
    const EscritaMDFe e = Escrever();
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:dhEmi"), QStringLiteral("2024-05-02T10:15:00-03:00"));
    EXPECT_EQ(ContarMDFe(e.xml, "//m:ide/m:dhIniViagem"), 0);
    // 14:00 UTC is 11:00 at -03:00, so the writer has to convert the moment and not just append an
    // offset to the given clock time.
    m.ide.dhIniViagem = QDateTime(QDate(2024, 5, 2), QTime(14, 0), QTimeZone::utc());
    const EscritaMDFe f = Escrever();
    // The same instant at the issuer state's offset.
    EXPECT_EQ(UmMDFe(f.xml, "//m:ide/m:dhIniViagem"), QStringLiteral("2024-05-02T11:00:00-03:00"));
}

TEST_F(EscritorMDFe, TipoDeTransportadorSoNo300ESoQuandoInformado)
{
    EXPECT_EQ(ContarMDFe(Escrever().xml, "//m:ide/m:tpTransp"), 0);
    m.ide.tpTransp = TTransportadorMDFe::ttETC;
    const EscritaMDFe e = Escrever();
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:tpTransp"), QStringLiteral("1"));
    // Right after tpEmit, as the schema orders it.
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:tpEmit/following-sibling::*[1][self::m:tpTransp]"), QStringLiteral("1"));
    m.infMDFe.versao = 1.0;
    EXPECT_EQ(ContarMDFe(Escrever().xml, "//m:ide/m:tpTransp"), 0);
}

TEST_F(EscritorMDFe, IndicadoresOlhamAVersaoEmSi)
{
    EscritaMDFe e = Escrever();
    EXPECT_EQ(ContarMDFe(e.xml, "//m:indCanalVerde | //m:indCarregaPosterior"), 0);
    m.ide.indCanalVerde = TIndicador::tiSim;
    m.ide.indCarregaPosterior = TIndicador::tiSim;
    e = Escrever();
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:indCanalVerde"), QStringLiteral("1"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:indCarregaPosterior"), QStringLiteral("1"));
    // 4.00 is written in the 1.00 layout, but these two look at the number itself.
    m.infMDFe.versao = 4.0;
    e = Escrever();
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:indCanalVerde"), QStringLiteral("1"));
    // The missing infANTT shows that version 4.00 went through the 1.00 layout, although the
    // indicator above was written.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infANTT"), 0);
    m.infMDFe.versao = 1.0;
    EXPECT_EQ(ContarMDFe(Escrever().xml, "//m:ide/m:indCanalVerde"), 0);
}

TEST(EscritorMDFe100, Leiaute100EOutrasVersoes)
{
    TMDFe m;
    PreencherCompleto(m);
    m.seg.New()->xSeg = QStringLiteral("SEGURADORA");
    m.infMDFe.versao = 1.0;
    m.rodo.RNTRC = QStringLiteral("1234-5678");
    m.rodo.CIOT = QStringLiteral("999988887777");
    m.rodo.valePed.disp.New()->CNPJForn = QStringLiteral("11444777000161");
    EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(UmMDFe(e.xml, "/m:MDFe/m:infMDFe/@versao"), QStringLiteral("1.00"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:infModal/@versaoModal"), QStringLiteral("1.00"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:dhEmi"), QStringLiteral("2024-05-02T10:15:00"));
    EXPECT_EQ(ContarMDFe(e.xml, "//m:seg | //m:prodPred | //m:infRespTec | //m:infANTT | //m:lacRodo"), 0);
    EXPECT_EQ(UmMDFe(e.xml, "//m:rodo/m:RNTRC"), QStringLiteral("12345678"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:rodo/m:CIOT"), QStringLiteral("999988887777"));
    // The short form holds the 1.00 group only: supplier, payer, purchase.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:rodo/m:valePed/m:disp/*"), QStringList{QStringLiteral("11444777000161")});
    // Four trailers are written whole in 1.00, as the layout had no schema limit here.
    m.rodo.veicReboque.New()->placa = QStringLiteral("AAA0001");
    m.rodo.veicReboque.New()->placa = QStringLiteral("AAA0002");
    // The sample already holds two trailers, and the two added make four.
    EXPECT_EQ(ContarMDFe(EscreverMDFe(m).xml, "//m:veicReboque"), 4);

    m.infMDFe.versao = 2.0;
    e = EscreverMDFe(m);
    EXPECT_EQ(UmMDFe(e.xml, "/m:MDFe/m:infMDFe/@versao"), QStringLiteral("2.00"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:dhEmi"), QStringLiteral("2024-05-02T10:15:00"));
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infANTT"), 0);
}

// The minimal manifest has one municipality and the loop adds fifty. In 3.00 the list is cut at 50
// and a single alert reports it.
TEST_F(EscritorMDFe, MunicipiosDeCarregamentoAlemDoLimiteDoSchema)
{
    for (int i = 0; i < 50; ++i) {
        auto *c = m.ide.infMunCarrega.New();
        c->cMunCarrega = 4106902;
        c->xMunCarrega = QStringLiteral("MUNICIPIO %1").arg(i);
    }
    ASSERT_EQ(m.ide.infMunCarrega.Count(), 51);
    const EscritaMDFe e = Escrever();
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infMunCarrega"), 50);
    EXPECT_EQ(e.alertas.count(QStringLiteral("TAG:%TAGNIVEL% ID:#20/infMunCarrega() - Número de ocorrências maior que o "
                                             "máximo permitido - Máximo 50.")),
              1)
        << e.alertas.join(QLatin1Char('\n')).toStdString();
    // The 1.00 layout writes them all.
    m.infMDFe.versao = 1.0;
    EXPECT_EQ(ContarMDFe(Escrever().xml, "//m:infMunCarrega"), 51);
}

// 99 and XX are reported, while EX raises no alert. The invalid state code is still written, so an
// alert does not by itself mean that the element is missing.
TEST_F(EscritorMDFe, CodigosDeUFInvalidos)
{
    m.ide.cUF = 99;
    m.ide.UFFim = QStringLiteral("XX");
    m.ide.UFIni = QStringLiteral("EX");
    const EscritaMDFe e = Escrever();
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:cUF"), QStringLiteral("99"));
    EXPECT_TRUE(e.alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#5/cUF(Código IBGE da UF) - Conteúdo inválido.")));
    EXPECT_TRUE(e.alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#019/UFFim(Sigla da UF) - Conteúdo inválido.")));
    EXPECT_FALSE(TemAlertaMDFe(e.alertas, QStringLiteral("/UFIni(")));
}

// Codes of the shared tables that the 3.00 schema does not list are left out, with an alert.
TEST_F(EscritorMDFe, TipoDeEmissaoEProcessoForaDoSchema)
{
    m.ide.tpEmis = TZIDeTipoEmissao::teOffLine;
    m.ide.procEmi = TZIDeProcessoEmissao::peAvulsaFisco;
    const EscritaMDFe e = Escrever();
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:tpEmis"), QString());
    EXPECT_EQ(UmMDFe(e.xml, "//m:ide/m:procEmi"), QString());
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#14/tpEmis(Tipo de Emissão) - Conteúdo inválido (código fora do leiaute 3.00, não gerado) [9]")));
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#16/procEmi(Processo de emissão do DF-e) - Conteúdo inválido (código fora do leiaute 3.00, não gerado) [1]")));
    // The key still carries the emission type.
    EXPECT_EQ(e.chave.mid(34, 1), QStringLiteral("9"));
}

// ---------------------------------------------------------------- issuer

struct CasoDocumento {
    const char *valor;
    const char *elemento;
    const char *escrito;
};

class DocumentoDoEmitente : public ::testing::TestWithParam<CasoDocumento>
{
};

// The length without punctuation chooses the element and the padding: 13 digits become a CNPJ of
// 14, 10 digits a CPF of 11. An empty document is written as a CNPJ of fourteen zeros.
TEST_P(DocumentoDoEmitente, CompletadoComZerosPeloTamanho)
{
    TMDFe m;
    PreencherMinimo(m);
    m.emit.CNPJCPF = QLatin1String(GetParam().valor);
    const EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(XPathMDFe(e.xml, "//m:emit/m:CNPJ | //m:emit/m:CPF"),
              QStringList{QLatin1String(GetParam().escrito)});
    EXPECT_EQ(ContarMDFe(e.xml, (QByteArray("//m:emit/m:") + GetParam().elemento).constData()), 1);
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, DocumentoDoEmitente,
                         ::testing::Values(CasoDocumento{"1222333000181", "CNPJ", "01222333000181"},
                                           CasoDocumento{"11.222.333/0001-81", "CNPJ", "11222333000181"},
                                           CasoDocumento{"5299822472", "CPF", "05299822472"},
                                           CasoDocumento{"", "CNPJ", "00000000000000"}));

// ISENTO is treated as no registration: nothing is written, but the alert of a missing value is
// raised. A number with punctuation is reduced to its digits.
TEST_F(EscritorMDFe, InscricaoIsentaNaoEGeradaMasAlerta)
{
    m.emit.IE = QStringLiteral("ISENTO");
    EscritaMDFe e = Escrever();
    // The 3.00 schema takes 2 to 14 digits or no IE at all.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:emit/m:IE"), 0);
    EXPECT_TRUE(e.alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#26/IE(Inscrição Estadual) - Nenhum valor informado.")));
    m.emit.IE = QStringLiteral("90.123.456-78");
    e = Escrever();
    EXPECT_EQ(UmMDFe(e.xml, "//m:emit/m:IE"), QStringLiteral("9012345678"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:emit/m:CNPJ/following-sibling::*[1][self::m:IE]"), QStringLiteral("9012345678"));
}

// Codes kept as numbers are padded on writing: CEP 1310100 becomes 01310100 and cMun 0 becomes
// 0000000, the latter with an alert. The house number is padded to three digits when the option
// asks for it.
TEST_F(EscritorMDFe, EnderecoDoEmitente)
{
    m.emit.enderEmit.CEP = 1310100;
    m.emit.enderEmit.fone = QStringLiteral("(41) 3333-4444");
    m.emit.enderEmit.nro = QStringLiteral("7");
    EscritaMDFe e = Escrever();
    EXPECT_EQ(UmMDFe(e.xml, "//m:enderEmit/m:CEP"), QStringLiteral("01310100"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:enderEmit/m:fone"), QStringLiteral("4133334444"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:enderEmit/m:nro"), QStringLiteral("7"));
    e = Escrever([](TMDFeXmlWriterOptions &o) { o.CompletarNumeroEndereco = true; });
    EXPECT_EQ(UmMDFe(e.xml, "//m:enderEmit/m:nro"), QStringLiteral("007"));
    m.emit.enderEmit.cMun = 0;
    e = Escrever();
    EXPECT_EQ(UmMDFe(e.xml, "//m:enderEmit/m:cMun"), QStringLiteral("0000000"));
    EXPECT_TRUE(e.alertas.contains(
        QStringLiteral("TAG:%TAGNIVEL% ID:#29/cMun(Código IBGE do município) - Conteúdo inválido.")));
}

namespace {
// The municipality table the program installs from its database, here a fixed one.
class TabelaMunicipios : public ZIDeDFeUtil::IFonteMunicipiosIBGE
{
public:
    std::vector<ZIDeDFeUtil::TMunicipioIBGE> BuscarPorCodigo(int codigo) override
    {
        if (codigo == 4106902)
            return {{4106902, QStringLiteral("CURITIBA"), QStringLiteral("PR")}};
        return {};
    }
    std::vector<ZIDeDFeUtil::TMunicipioIBGE> BuscarPorNome(const QString &nome, const QString &uf) override
    {
        if (nome.compare(QStringLiteral("curitiba"), Qt::CaseInsensitive) == 0 && uf == QLatin1String("PR"))
            return {{4106902, QStringLiteral("CURITIBA"), QStringLiteral("PR")}};
        return {};
    }
};
} // namespace

// With the option on, the table fills whichever side is missing: name and state give the code, and
// the code gives name and state.
TEST_F(EscritorMDFe, MunicipioNormatizadoPelaTabela)
{
    ZIDeDFeUtil::DefinirFonteMunicipiosIBGE(std::make_shared<TabelaMunicipios>());
    m.emit.enderEmit.cMun = 0;
    m.emit.enderEmit.xMun = QStringLiteral("Curitiba");
    EscritaMDFe e = Escrever([](TMDFeXmlWriterOptions &o) { o.NormatizarMunicipios = true; });
    EXPECT_EQ(UmMDFe(e.xml, "//m:enderEmit/m:cMun"), QStringLiteral("4106902"));
    m.emit.enderEmit.cMun = 4106902;
    m.emit.enderEmit.xMun.clear();
    m.emit.enderEmit.UF.clear();
    e = Escrever([](TMDFeXmlWriterOptions &o) { o.NormatizarMunicipios = true; });
    EXPECT_EQ(UmMDFe(e.xml, "//m:enderEmit/m:xMun"), QStringLiteral("CURITIBA"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:enderEmit/m:UF"), QStringLiteral("PR"));
    // The source is set in ZIDeDFeUtil, outside the fixture, so it must be removed here or later
    // tests would still see this table. The checks above are EXPECT_ macros, which let the test go
    // on to this line after a mismatch.
    ZIDeDFeUtil::DefinirFonteMunicipiosIBGE(nullptr);
}

// Without the option, these two registrations are written with no alert about their content. With
// it, both the issuer's and the vehicle owner's are reported, and the issuer's is still written.
TEST_F(EscritorMDFe, InscricoesValidadasSoComAOpcao)
{
    m.emit.IE = QStringLiteral("123");
    Tprop &p = m.rodo.veicTracao.prop;
    p.CNPJCPF = QStringLiteral("52998224725");
    p.RNTRC = QStringLiteral("12345678");
    p.xNome = QStringLiteral("DONO");
    p.UF = QStringLiteral("SC");
    p.IE = QStringLiteral("456");
    const QString emitInvalida = QStringLiteral("TAG:%TAGNIVEL% ID:#26/IE(Inscrição Estadual) - Conteúdo inválido.");
    const QString propInvalida = QStringLiteral("TAG:%TAGNIVEL% ID:#15/IE(Inscrição Estadual) - Conteúdo inválido.");
    EscritaMDFe e = Escrever();
    EXPECT_FALSE(e.alertas.contains(emitInvalida));
    EXPECT_FALSE(e.alertas.contains(propInvalida));
    e = Escrever([](TMDFeXmlWriterOptions &o) { o.ValidarInscricaoEstadual = true; });
    EXPECT_TRUE(e.alertas.contains(emitInvalida)) << e.alertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(e.alertas.contains(propInvalida));
    // Written all the same.
    EXPECT_EQ(UmMDFe(e.xml, "//m:emit/m:IE"), QStringLiteral("123"));
    m.emit.IE.clear();
    e = Escrever([](TMDFeXmlWriterOptions &o) { o.ValidarInscricaoEstadual = true; });
    // With the option on, the empty issuer registration raises the missing-value alert twice, not
    // once.
    EXPECT_EQ(e.alertas.count(QStringLiteral("TAG:%TAGNIVEL% ID:#26/IE(Inscrição Estadual) - Nenhum valor informado.")),
              2);
}
