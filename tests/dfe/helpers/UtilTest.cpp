/*
 * Exercises the ZIDeDFeUtil helpers for signature templates, reference ids, CSRT hashes, group
 * extraction, address numbers, states and municipalities. The text helpers are compared with fixed
 * results, while the hash gets its expected value from external programs. The municipality tests
 * share a process-wide source, installed through DefinirFonteMunicipiosIBGE and removed by their
 * fixture after each test. The final test works on a shared IBGE object whose settings outlive the
 * test.
 */
#include "dfe/codes/ZIDeDFeUtil.h"

#include "dfe/ZIDeDFeException.h"
#include "testutil/Excecao.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace ZIDeDFeUtil;

// Only the start of an opening tag is needed, in any letter case, so attributes or a closing slash
// do not matter. A prefixed tag such as ds:Signature does not count.
TEST(Assinatura, XmlEstaAssinado)
{
    EXPECT_TRUE(XmlEstaAssinado(QStringLiteral("<NFe><Signature xmlns=\"x\"/></NFe>")));
    EXPECT_TRUE(XmlEstaAssinado(QStringLiteral("<NFe><SIGNATURE/></NFe>")));
    EXPECT_FALSE(XmlEstaAssinado(QStringLiteral("<NFe><ds:Signature/></NFe>")));
    EXPECT_FALSE(XmlEstaAssinado(QStringLiteral("<NFe/>")));
}

TEST(Assinatura, ModeloSha1ComCertificado)
{
    // The attribute arguments are pasted in verbatim, so the caller supplies their leading space:
    // one lands behind the xmlns value, the other behind the SignatureValue name. The reference id
    // is passed without '#', which the function adds.
    const QString esperado = QStringLiteral(
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"ass\"><SignedInfo>"
        "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
        "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
        "<Reference URI=\"#NFe41240111222333000181550010000025801876543219\"><Transforms>"
        "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
        "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>"
        "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
        "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue Id=\"v\"></SignatureValue>"
        "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>");
    EXPECT_EQ(GerarModeloAssinatura(QStringLiteral("NFe41240111222333000181550010000025801876543219"), true,
                                    QStringLiteral(" Id=\"ass\""), dgstSHA1, QStringLiteral(" Id=\"v\"")),
              esperado);
}

// An empty id gives an empty URI without '#', which in XML Signature refers to the whole document.
// Passing false for the certificate leaves KeyInfo empty, with no X509Data inside.
TEST(Assinatura, ModeloPorDigestEURIVazia)
{
    const QString sha256 = GerarModeloAssinatura(QString(), false, QString(), dgstSHA256, QString());
    EXPECT_TRUE(sha256.contains(QLatin1String("<Reference URI=\"\">")));
    EXPECT_TRUE(sha256.contains(QLatin1String("xmldsig-more#rsa-sha256")));
    EXPECT_TRUE(sha256.contains(QLatin1String("xmlenc#sha256")));
    EXPECT_TRUE(sha256.contains(QLatin1String("<KeyInfo></KeyInfo>")));
    EXPECT_TRUE(sha256.contains(QLatin1String("<SignatureValue></SignatureValue>")));
    const QString sha512 = GerarModeloAssinatura(QStringLiteral("x"), true, QString(), dgstSHA512, QString());
    EXPECT_TRUE(sha512.contains(QLatin1String("xmldsig-more#rsa-sha512")));
    EXPECT_TRUE(sha512.contains(QLatin1String("xmlenc#sha512")));
    // dgstMD5 has no template of its own and falls back to the rsa-sha1 one.
    EXPECT_TRUE(GerarModeloAssinatura(QStringLiteral("x"), true, QString(), dgstMD5, QString())
                    .contains(QLatin1String("xmldsig#rsa-sha1")));
    EXPECT_FALSE(sha512.contains(QLatin1Char('\n')));
}

TEST(Assinatura, URIDeReferencia)
{
    const QString xml = QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" "
                                       "Id=\"NFe41240111222333000181550010000025801876543219\"><ide/></infNFe></NFe>");
    EXPECT_EQ(ObterURIReferencia(xml, QStringLiteral("infNFe")),
              QStringLiteral("NFe41240111222333000181550010000025801876543219"));
    // With the element and attribute names both empty, the Id is still found; the document holds
    // just one, so the result is the same.
    EXPECT_EQ(ObterURIReferencia(xml, QString(), QString()),
              QStringLiteral("NFe41240111222333000181550010000025801876543219"));
    EXPECT_EQ(ObterURIReferencia(xml.toUtf8(), QStringLiteral("infNFe")),
              QStringLiteral("NFe41240111222333000181550010000025801876543219"));
    // A missing element and a missing attribute both give an empty string, not an exception.
    EXPECT_EQ(ObterURIReferencia(xml, QStringLiteral("infEvento")), QString());
    EXPECT_EQ(ObterURIReferencia(QStringLiteral("<infNFe versao=\"4.00\">"), QStringLiteral("infNFe")), QString());
    // The search starts at the element: an earlier Id belongs to something else.
    EXPECT_EQ(ObterURIReferencia(QStringLiteral("<a Id=\"A\"><infInut Id=\"ID41\"/></a>"), QStringLiteral("infInut")),
              QStringLiteral("ID41"));
    EXPECT_EQ(ObterURIReferencia(QStringLiteral("<evento><infEvento ID=\"x\"/></evento>"), QStringLiteral("infEvento"),
                                 QStringLiteral("ID")),
              QStringLiteral("x"));
}

// Once the attribute is found, each missing quote raises its own message, so malformed XML is told
// apart from XML without an id.
TEST(Assinatura, URISemAspasLevantaErro)
{
    EXPECT_EXCECAO(EZIDeDFeException, ObterURIReferencia(QStringLiteral("<infNFe Id=NFe123>"), QStringLiteral("infNFe")),
                   QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
    EXPECT_EXCECAO(EZIDeDFeException, ObterURIReferencia(QStringLiteral("<infNFe Id=\"NFe123>"), QStringLiteral("infNFe")),
                   QStringLiteral("Não encontrei inicio do URI: aspas final"));
}

// The expected value is the base64 text of the SHA-1 of csrt followed by chave. It comes from the
// openssl and base64 programs, so it does not rest on the code under test.
TEST(HashCSRT, IgualAoOpenSSL)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    ASSERT_FALSE(openssl.isEmpty()) << "openssl ausente (instalado por scripts/install-deps)";
    const struct {
        const char *csrt;
        const char *chave;
    } casos[] = {
        {"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", "41180678393592000146558900000006041028190697"},
        {"abc", "41240111222333000181550010000025801876543219"},
        {"", ""},
        {"çãé", "1"},
    };
    for (const auto &c : casos) {
        // The accented row makes the encoding matter: its letters take two bytes each in UTF-8 but
        // one in Latin-1, which would change the hash.
        const QString csrt = QString::fromUtf8(c.csrt);
        const QString chave = QString::fromLatin1(c.chave);
        QProcess sha;
        QProcess b64;
        // The pipe has to be set before the processes start, because QProcess connects them at
        // start.
        sha.setStandardOutputProcess(&b64);
        sha.start(openssl, {QStringLiteral("sha1"), QStringLiteral("-binary")});
        b64.start(QStringLiteral("base64"), QStringList());
        ASSERT_TRUE(sha.waitForStarted());
        sha.write((csrt + chave).toUtf8());
        // This signals end of input; without it openssl would keep reading and never finish.
        sha.closeWriteChannel();
        ASSERT_TRUE(sha.waitForFinished());
        ASSERT_TRUE(b64.waitForFinished());
        const QString esperado = QString::fromLatin1(b64.readAllStandardOutput()).trimmed();
        const QString hash = CalcularHashCSRT(csrt, chave);
        EXPECT_EQ(hash, esperado) << c.csrt;
        // SHA-1 yields 20 bytes, and base64 writes 4 characters per started group of 3, so 7
        // groups make 28, even for empty input.
        EXPECT_EQ(hash.size(), 28);
    }
}

// The group keeps the source's XML declaration and its own xmlns, so the urn:outro argument has no
// effect. The enclosing nfeProc and the sibling protNFe are dropped.
TEST(GrupoComNamespace, GrupoComDeclaracaoENamespaceProprio)
{
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                                       "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                       "<infNFe/></NFe><protNFe/></nfeProc>");
    EXPECT_EQ(ExtrairGrupoComNamespace(xml, QStringLiteral("NFe"), QStringLiteral("urn:outro")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                             "<infNFe/></NFe>"));
}

// A group without its own xmlns gets the one passed in. Its tags are rebuilt: the ns2 prefix goes,
// and the versao attribute with it. No declaration is added when the source has none, and an
// absent group gives an empty string.
TEST(GrupoComNamespace, GrupoSemNamespaceRecebeODado)
{
    const QString xml = QStringLiteral("<soap:Body><ns2:retConsSitNFe versao=\"4.00\"><cStat>100</cStat>"
                                       "</ns2:retConsSitNFe></soap:Body>");
    EXPECT_EQ(ExtrairGrupoComNamespace(xml, QStringLiteral("retConsSitNFe"), QStringLiteral("http://www.portalfiscal.inf.br/nfe")),
              QStringLiteral("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>100</cStat></retConsSitNFe>"));
    EXPECT_EQ(ExtrairGrupoComNamespace(xml, QStringLiteral("retEnviNFe"), QStringLiteral("x")), QString());
}

// With the flag set, a numeric text is trimmed and zero-filled to three digits: 7 becomes 007.
// Text holding other characters passes unchanged, and empty input stays empty instead of becoming
// 000.
TEST(NumeroEndereco, Completa)
{
    EXPECT_EQ(FormatarNumeroEndereco(true, QStringLiteral("7")), QStringLiteral("007"));
    EXPECT_EQ(FormatarNumeroEndereco(true, QStringLiteral(" 12 ")), QStringLiteral("012"));
    EXPECT_EQ(FormatarNumeroEndereco(true, QStringLiteral("123")), QStringLiteral("123"));
    EXPECT_EQ(FormatarNumeroEndereco(false, QStringLiteral("7")), QStringLiteral("7"));
    EXPECT_EQ(FormatarNumeroEndereco(true, QStringLiteral("S/N")), QStringLiteral("S/N"));
    EXPECT_EQ(FormatarNumeroEndereco(true, QStringLiteral("7A")), QStringLiteral("7A"));
    EXPECT_EQ(FormatarNumeroEndereco(true, QString()), QString());
}

TEST(TabelaUF, OrdemECodigos)
{
    const auto &t = TabelaUF();
    // Stops the test on a wrong size, since index 15 and the last entry are read below.
    ASSERT_EQ(t.size(), 27u);
    EXPECT_EQ(t.front().Sigla, QStringLiteral("AC"));
    EXPECT_EQ(t.front().Codigo, 12);
    EXPECT_EQ(t[15].Sigla, QStringLiteral("PR"));
    EXPECT_EQ(t[15].Codigo, 41);
    EXPECT_EQ(t.back().Sigla, QStringLiteral("TO"));
    EXPECT_EQ(t.back().Codigo, 17);
    for (const TUFInfo &uf : t) {
        EXPECT_TRUE(ValidarSiglaUF(uf.Sigla)) << uf.Sigla.toStdString();
        EXPECT_TRUE(ValidarCodigoUF(uf.Codigo)) << uf.Codigo;
    }
}

namespace {

// The program fills the look-ups from its MUNICIPIOS table; here a small in-memory one.
class FonteTeste : public IFonteMunicipiosIBGE
{
public:
    std::vector<TMunicipioIBGE> BuscarPorCodigo(int codigo) override
    {
        // Throws a plain std::runtime_error so that the tests can see it turned into
        // EZIDeDFeException. The search by name ignores this flag.
        if (falhar)
            throw std::runtime_error("tabela corrompida");
        std::vector<TMunicipioIBGE> r;
        for (const auto &m : tabela)
            if (m.Codigo == codigo)
                r.push_back(m);
        return r;
    }
    std::vector<TMunicipioIBGE> BuscarPorNome(const QString &nome, const QString &uf) override
    {
        std::vector<TMunicipioIBGE> r;
        for (const auto &m : tabela)
            if (m.UF == uf && m.Municipio.compare(nome, Qt::CaseInsensitive) == 0)
                r.push_back(m);
        return r;
    }
    bool falhar = false;
    std::vector<TMunicipioIBGE> tabela{{4106902, QStringLiteral("Curitiba"), QStringLiteral("PR")},
                                       {3550308, QStringLiteral("São Paulo"), QStringLiteral("SP")}};
};

// The installed source is global to the process; without this reset the next test would search a
// table left behind.
class Municipios : public ::testing::Test
{
protected:
    void TearDown() override { DefinirFonteMunicipiosIBGE(nullptr); }
};

} // namespace

TEST_F(Municipios, PorCodigoEPorNome)
{
    auto fonte = std::make_shared<FonteTeste>();
    DefinirFonteMunicipiosIBGE(fonte);
    QString nome = QStringLiteral("lixo"), uf = QStringLiteral("lixo");
    ObterMunicipioPorCodigo(4106902, nome, QString(), true, uf);
    EXPECT_EQ(nome, QStringLiteral("Curitiba"));
    EXPECT_EQ(uf, QStringLiteral("PR"));
    // A code whose first two digits are no state is not searched.
    ObterMunicipioPorCodigo(9906902, nome, QString(), true, uf);
    // Both outputs still held Curitiba and PR from the first call, so this proves that a refused
    // code clears them.
    EXPECT_TRUE(nome.isEmpty());
    EXPECT_TRUE(uf.isEmpty());
    EXPECT_EQ(ObterCodigoMunicipioPorNome(QStringLiteral("curitiba"), QStringLiteral("PR"), QString()), 4106902);
    EXPECT_EQ(ObterCodigoMunicipioPorNome(QStringLiteral("Curitiba"), QStringLiteral("SP"), QString()), 0);
}

// The fourth argument decides what a throwing source leads to: true passes its message on as
// EZIDeDFeException, false swallows the error and leaves the name empty.
TEST_F(Municipios, FalhaDaBuscaSoSobeQuandoPedido)
{
    auto fonte = std::make_shared<FonteTeste>();
    fonte->falhar = true;
    DefinirFonteMunicipiosIBGE(fonte);
    QString nome, uf;
    EXPECT_EXCECAO(EZIDeDFeException, ObterMunicipioPorCodigo(4106902, nome, QString(), true, uf), QStringLiteral("tabela corrompida"));
    EXPECT_NO_THROW(ObterMunicipioPorCodigo(4106902, nome, QString(), false, uf));
    EXPECT_TRUE(nome.isEmpty());
}

// Having no source raises, unlike a name search without a match, which returns 0.
TEST_F(Municipios, SemTabelaInstaladaAvisa)
{
    DefinirFonteMunicipiosIBGE(nullptr);
    EXPECT_THROW(ObterCodigoMunicipioPorNome(QStringLiteral("Curitiba"), QStringLiteral("PR"), QString()),
                 EZIDeDFeException);
    QString nome, uf;
    EXPECT_THROW(ObterMunicipioPorCodigo(4106902, nome, QString(), true, uf), EZIDeDFeException);
}

// Each call returns the same object with the folder of its path replaced and the file name kept:
// /a/municipios.txt asked for with /b becomes /b/municipios.txt. The first check therefore needs a
// file name that nothing has changed earlier in the process.
TEST_F(Municipios, CacheNaPastaDada)
{
    VIVIvAZIR *t = ObterIBGECompartilhado(QStringLiteral("/tmp/dados"));
    EXPECT_EQ(t->CacheArquivo(), QStringLiteral("/tmp/dados/ZIDeIBGE.txt"));
    t->setCacheArquivo(QStringLiteral("/a/municipios.txt"));
    EXPECT_EQ(ObterIBGECompartilhado(QStringLiteral("/b"))->CacheArquivo(), QStringLiteral("/b/municipios.txt"));
    EXPECT_EQ(ObterIBGECompartilhado(QStringLiteral("/b")), t);
}
