/*
 * Exercises the TDFeSSL facade and its helpers: default settings, choice of certificate source,
 * library selection, sending, certificate download, schema lookup, subject and issuer parsing, and
 * digest detection. The tests build their own objects, so order among them does not matter; the
 * two that load a real certificate take it from PkiTeste and stop early when that folder is
 * unavailable. Refusals are checked through mensagemDe, which turns a thrown EZIDeDFeException
 * into its text, compared whole or by prefix, so rewording a message breaks a test. Sends use a
 * loopback address and expect errors raised by the base classes or by the facade itself.
 */
#include "Comum.h"
#include "testutil/Excecao.h"

#include "dfe/ZIDeDFeException.h"
#include "testutil/PkiTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utime.h>

namespace {

// Fixes the exception type once, so callers pass just a lambda and compare the returned text.
QString mensagemDe(const std::function<void()> &f)
{
    return MensagemDaExcecao<EZIDeDFeException>(f);
}

} // namespace

// With no library chosen the facade still delegates to base back ends, and their refusals name the
// base class, which proves the call reached it and was not swallowed on the way.
TEST(DFeSSL, ValoresPadraoEBackEndsBaseRecusamTudo)
{
    TDFeSSL ssl;
    EXPECT_EQ(ssl.StoreName(), QStringLiteral("My"));
    EXPECT_EQ(ssl.StoreLocation(), slCurrentUser);
    EXPECT_EQ(ssl.SSLType(), LT_TLSv1_2);
    EXPECT_EQ(ssl.SSLDgst(), dgstSHA1);
    EXPECT_EQ(ssl.TimeOut(), 5000);
    EXPECT_TRUE(ssl.UseCertificateHTTP());
    EXPECT_FALSE(ssl.TimeOutPorThread());
    EXPECT_EQ(ssl.SSLCryptLib(), cryNone);
    EXPECT_EQ(ssl.SSLHttpLib(), httpNone);
    EXPECT_EQ(ssl.SSLXmlSignLib(), xsNone);

    EXPECT_EQ(mensagemDe([&] { ssl.CalcHash(QByteArray("abc"), dgstSHA1); }),
              QStringLiteral("\"CalcHash\" não suportado em: TDFeSSLCryptClass"));
    EXPECT_EQ(mensagemDe([&] { ssl.LerCertificadosStore(); }),
              QStringLiteral("\"LerCertificadosStore\" não suportado em: TDFeSSLCryptClass"));
    EXPECT_EQ(mensagemDe([&] { ssl.Assinar("<a/>", QString(), QString()); }),
              QStringLiteral("TDFeSSLXmlSignClass.Assinar, não implementado"));
    // With PFX bytes as the source, loading is routed to the back end's
    // CarregarCertificadoDeDadosPFX, as the method named in the expected message shows.
    ssl.setDadosPFX("xx");
    EXPECT_EQ(mensagemDe([&] { ssl.CarregarCertificado(); }),
              QStringLiteral("\"CarregarCertificadoDeDadosPFX\" não implementado em: TDFeSSLCryptClass"));
}

TEST(DFeSSL, FontesDoCertificadoSeExcluem)
{
    TDFeSSL ssl;
    // Setting one source drops a competing one: here the bytes replace the file path.
    ssl.setArquivoPFX(QStringLiteral("/tmp/a.pfx"));
    ssl.setDadosPFX("bytes");
    EXPECT_TRUE(ssl.ArquivoPFX().isEmpty());

    ssl.setNumeroSerie(QStringLiteral(" 1a 2b\t"));
    // Serial numbers are normalised by removing inner and outer blanks and raising the case, so "
    // 0a 1b 2c  " is stored as "0A1B2C". Setting one also discards the PFX bytes given earlier.
    ssl.setNumeroSerie(QStringLiteral("  0a 1b 2c  "));
    EXPECT_EQ(ssl.NumeroSerie(), QStringLiteral("0A1B2C"));
    EXPECT_TRUE(ssl.DadosPFX().isEmpty());

    ssl.setArquivoPFX(QStringLiteral("/tmp/cache.pfx"));
    EXPECT_TRUE(ssl.NumeroSerie().isEmpty());
    ssl.setDadosPFX("bytes");
    ssl.setURLPFX(QStringLiteral("https://exemplo.test/c.pfx"));
    EXPECT_TRUE(ssl.DadosPFX().isEmpty());
    ssl.setArquivoPFX(QStringLiteral("/tmp/cache.pfx"));
    EXPECT_EQ(ssl.URLPFX(), QStringLiteral("https://exemplo.test/c.pfx"));  // the file is its cache

    // Clearing the file path leaves the URL alone, since the two are allowed to coexist.
    ssl.setArquivoPFX(QString());
    EXPECT_TRUE(ssl.ArquivoPFX().isEmpty());
    EXPECT_EQ(ssl.URLPFX(), QStringLiteral("https://exemplo.test/c.pfx"));
}

TEST(DFeSSL, SenhaGuardadaEmbaralhadaEMudarDescarrega)
{
    // The facade below needs the generated test certificates, so a failed setup ends the test here
    // and prints its cause.
    ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    auto ssl = TesteSSL::facade();
    EXPECT_EQ(ssl->Senha(), PkiTeste::senha());
    ssl->CarregarCertificado();
    // Setting the same password again keeps the loaded certificate; only the different value below
    // unloads it.
    ssl->setSenha(PkiTeste::senha());
    EXPECT_TRUE(ssl->CertificadoCarregado());
    ssl->setSenha(QStringLiteral("outra"));
    EXPECT_FALSE(ssl->CertificadoCarregado());
    EXPECT_EQ(ssl->Senha(), QStringLiteral("outra"));

    // Scrambling twice with the same key must give the text back. The samples cover a text
    // starting with the key's own first characters (131), accented letters, a character beyond
    // Latin-1 (€) and the empty string.
    for (const QString &t : {QStringLiteral("1234"), QStringLiteral("131313"), QStringLiteral("açúcar & €"), QString()}) {
        const QString chave = QStringLiteral("131415123");
        EXPECT_EQ(DFeSSLEmbaralhar(DFeSSLEmbaralhar(t, chave), chave), t) << t.toStdString();
    }
}

TEST(DFeSSL, EscolhasDeBibliotecaRecusadas)
{
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    // The pointer is kept to prove that a refused choice leaves the very same crypt object in
    // place, not an equal replacement.
    TDFeSSLCryptClass *antes = ssl.SSLCryptClass();
    EXPECT_EQ(mensagemDe([&] { ssl.setSSLCryptLib(cryCapicom); }), QStringLiteral("Suporte a libCapicom desativado nesta compilação"));
    EXPECT_EQ(ssl.SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(ssl.SSLCryptClass(), antes);

    ssl.setSSLXmlSignLib(xsLibXml2);
    // Unlike the crypt case, a refused signing library keeps the old enum value but leaves no
    // signing object, so Assinar reports that none is available. Setting xsLibXml2 again must
    // therefore rebuild the object even though the stored value has not changed.
    EXPECT_EQ(mensagemDe([&] { ssl.setSSLXmlSignLib(xsXmlSec); }), QStringLiteral("Suporte a \"xsXmlSec\" desativado nesta compilação"));
    EXPECT_EQ(ssl.SSLXmlSignLib(), xsLibXml2);
    EXPECT_TRUE(mensagemDe([&] { ssl.Assinar("<a/>", QString(), QString()); }).startsWith(QStringLiteral("Nenhuma biblioteca de assinatura")));
    ssl.setSSLXmlSignLib(xsLibXml2);
    EXPECT_NE(ssl.SSLXmlSignClass(), nullptr);

    ssl.setUseCertificateHTTP(false);
    EXPECT_EQ(mensagemDe([&] { ssl.setSSLHttpLib(httpIndy); }), QStringLiteral("Suporte a \"httpIndy\" não disponível nesta compilação"));
    EXPECT_TRUE(mensagemDe([&] { ssl.Enviar("x", QStringLiteral("https://127.0.0.1:9/"), QString()); }).startsWith(QStringLiteral("Nenhuma biblioteca HTTP")));
    // httpNone still creates an object, the base class, so the pointer is valid again after the
    // refused httpIndy left none.
    ssl.setSSLHttpLib(httpNone);
    EXPECT_NE(ssl.SSLHttpClass(), nullptr);
}

TEST(DFeSSL, EnvioPelaClasseBaseFalhaComOTextoDeCincoPartes)
{
    TDFeSSL ssl;
    ssl.setUseCertificateHTTP(false);
    const QString url = QStringLiteral("https://127.0.0.1:9/ws");
    // Splitting the text at each CRLF gives five parts: internal error, HTTP error, URL and two
    // that are empty here because the base class supplies nothing more.
    EXPECT_EQ(mensagemDe([&] { ssl.Enviar("<env/>", url, QStringLiteral("acao")); }),
              QStringLiteral("Erro Interno: 0\r\nErro HTTP: 0\r\nURL: https://127.0.0.1:9/ws\r\n\r\n"));
    EXPECT_EQ(ssl.SSLHttpClass()->Metodo(), QStringLiteral("POST"));
    EXPECT_EQ(ssl.SSLHttpClass()->MimeType(), QStringLiteral("application/soap+xml; charset=utf-8"));
    // With an empty body and false as the last argument, the call returns empty bytes instead of
    // throwing, and the method changes from POST to GET.
    EXPECT_TRUE(ssl.Enviar(QByteArray(), url, QString(), QString(), QString(), false).isEmpty());
    EXPECT_EQ(ssl.SSLHttpClass()->Metodo(), QStringLiteral("GET"));

    ssl.setTimeOutPorThread(true);
    ssl.setTimeOut(300);
    // An error raised in the sending thread reaches the caller as an exception, with a prefix
    // before the original text. The threaded path also rejects an empty body, which the direct
    // call above accepted.
    EXPECT_TRUE(mensagemDe([&] { ssl.Enviar("<env/>", url, QString()); }).startsWith(QStringLiteral("Erro na thread de envio: Erro Interno: 0")));
    EXPECT_EQ(mensagemDe([&] { ssl.Enviar(QByteArray(), url, QString()); }), QStringLiteral("TDFeSendThread, parâmetros inválidos"));
}

TEST(DFeSSL, CertificadoPorURLUsaCacheDeHojeEBaixaOAntigo)
{
    ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    QTemporaryDir dir;
    const QString cache = dir.filePath(QStringLiteral("cache/cert.pfx"));
    // QFile::copy does not create missing folders, so the cache folder has to exist first.
    QDir().mkpath(dir.filePath(QStringLiteral("cache")));
    ASSERT_TRUE(QFile::copy(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")), cache));
    const QString url = QStringLiteral("https://127.0.0.1:9/cert.pfx");

    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setSenha(PkiTeste::senha());
    // The path must survive the setURLPFX that follows, because it tells the loader where the
    // cached copy lives.
    ssl.setArquivoPFX(cache);
    ssl.setURLPFX(url);
    ssl.CarregarCertificado();  // written today, years to go: no download
    EXPECT_EQ(ssl.DadosCertificado().CNPJ(), QStringLiteral("11222333000181"));

    // Written yesterday: downloaded again (the base HTTP class answers nothing).
    const time_t ontem = time(nullptr) - 2 * 86400;
    // Access and modification time are both moved back, so the cached file no longer carries
    // today's date.
    utimbuf tempos{ontem, ontem};
    ASSERT_EQ(utime(cache.toLocal8Bit().constData(), &tempos), 0);
    // A new facade is used because the first one already holds a loaded certificate.
    TDFeSSL outro;
    outro.setSSLCryptLib(cryOpenSSL);
    outro.setSenha(PkiTeste::senha());
    outro.setArquivoPFX(cache);
    outro.setURLPFX(url);
    EXPECT_EQ(mensagemDe([&] { outro.CarregarCertificado(); }),
              QStringLiteral("Http erro 0, baixando Certificado de https://127.0.0.1:9/cert.pfx"));
    // The failed download must leave this setting at its default of true.
    EXPECT_TRUE(outro.UseCertificateHTTP());
}

TEST(DFeSSL, SchemaProcuradoNasPastasDosPacotes)
{
    QTemporaryDir dir;
    QDir raiz(dir.path());
    raiz.mkpath(QStringLiteral("nfe"));
    raiz.mkpath(QStringLiteral("nfe_evento_cancel"));
    // The temporary QFile closes at the end of the statement, leaving an empty file; the lookup
    // goes by name and location, not content.
    QFile(raiz.filePath(QStringLiteral("nfe/nfe_v4.00.xsd"))).open(QIODevice::WriteOnly);
    QFile(raiz.filePath(QStringLiteral("nfe_evento_cancel/envEventoCancNFe_v1.00.xsd"))).open(QIODevice::WriteOnly);
    QFile(raiz.filePath(QStringLiteral("proprio.xsd"))).open(QIODevice::WriteOnly);

    EXPECT_EQ(LocalizarSchema(dir.path(), QStringLiteral("nfe_v4.00.xsd")), raiz.filePath(QStringLiteral("nfe/nfe_v4.00.xsd")));
    EXPECT_EQ(LocalizarSchema(dir.path(), QStringLiteral("envEventoCancNFe_v1.00.xsd")),
              raiz.filePath(QStringLiteral("nfe_evento_cancel/envEventoCancNFe_v1.00.xsd")));
    EXPECT_EQ(LocalizarSchema(dir.path(), QStringLiteral("proprio.xsd")), raiz.filePath(QStringLiteral("proprio.xsd")));
    EXPECT_TRUE(LocalizarSchema(dir.path(), QStringLiteral("cte_v4.00.xsd")).isEmpty());
    EXPECT_TRUE(LocalizarSchema(dir.path(), QStringLiteral("../nfe/nfe_v4.00.xsd")).isEmpty());
    EXPECT_TRUE(LocalizarSchema(dir.path(), QStringLiteral("nfe/nfe_v4.00.xsd")).isEmpty());
}

TEST(DadosCertificado, NomesDerivadosDoAssuntoEDoEmissor)
{
    TDadosCertificado d;
    // The common name is split at the colon into company name and number.
    d.setSubjectName(QStringLiteral("C=BR, O=ICP-Brasil, CN=LOJA BOA LTDA:11222333000181"));
    EXPECT_EQ(d.RazaoSocial(), QStringLiteral("LOJA BOA LTDA"));
    EXPECT_EQ(d.CNPJ(), QStringLiteral("11222333000181"));
    // The number is kept only if its check digits match. For 112223330001 they work out as 8 and
    // 1, so the ending 81 is accepted and 82 gives an empty result.
    d.setSubjectName(QStringLiteral("C=BR, CN=LOJA BOA LTDA:11222333000182"));
    EXPECT_TRUE(d.CNPJ().isEmpty());
    d.setSubjectName(QStringLiteral("CN=SEM NUMERO, OU=X"));
    EXPECT_EQ(d.RazaoSocial(), QStringLiteral("SEM NUMERO"));
    EXPECT_TRUE(d.CNPJ().isEmpty());
    // An 11-digit personal number (CPF) is returned through the same CNPJ accessor.
    d.setSubjectName(QStringLiteral("CN=FULANO:11144477735, OU=PF A1"));
    EXPECT_EQ(d.CNPJ(), QStringLiteral("11144477735"));

    // The trailing RFB mark is cut from the issuer's common name; a name without it is returned
    // whole.
    d.setIssuerName(QStringLiteral("C=BR, CN=AC SOLUTI Multipla v5 RFB, OU=x"));
    EXPECT_EQ(d.Certificadora(), QStringLiteral("AC SOLUTI Multipla v5"));
    d.setIssuerName(QStringLiteral("C=BR, CN=AC SEM MARCA, O=y"));
    EXPECT_EQ(d.Certificadora(), QStringLiteral("AC SEM MARCA"));

    d.setThumbPrint(QStringLiteral("AB"));
    // Limpar empties the derived names and resets the type but keeps the thumbprint, so callers
    // cannot use it to blank the whole record.
    d.Limpar();
    EXPECT_EQ(d.ThumbPrint(), QStringLiteral("AB"));
    EXPECT_TRUE(d.RazaoSocial().isEmpty());
    EXPECT_EQ(d.Tipo(), tpcDesconhecido);
}

TEST(DigestAssinatura, ReconhecidoPeloSignatureMethod)
{
    EXPECT_EQ(TDFeSSLXmlSignClass::ObterDigestAssinatura(
                  "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"), dgstSHA1);
    // The algorithm is matched without regard to case.
    EXPECT_EQ(TDFeSSLXmlSignClass::ObterDigestAssinatura(
                  "<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#RSA-SHA256\" />"), dgstSHA256);
    EXPECT_EQ(mensagemDe([] { TDFeSSLXmlSignClass::ObterDigestAssinatura("<x/>"); }),
              QStringLiteral("Não foi possivel recuperar o \"Digest Algorithm\" do XML"));
    // The signature family counts too: dsa-sha1 is refused although it ends in sha1, and the
    // message quotes the part after the # sign.
    EXPECT_EQ(mensagemDe([] { TDFeSSLXmlSignClass::ObterDigestAssinatura(
                  "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#dsa-sha1\" />"); }),
              QStringLiteral("Digest Algorithm, \"dsa-sha1\" não suportado"));
}
