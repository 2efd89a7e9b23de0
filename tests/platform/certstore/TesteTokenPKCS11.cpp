// A3 certificates on a token (SoftHSM2 standing in for a smart card) through PKCS#11.
#include "platform/certstore/CertStore.h"
#include "platform/certstore/TokenPKCS11.h"

#include "testutil/PkiTeste.h"
#include "testutil/TokenTeste.h"

#include <QFile>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace {

// Holds no state: each test opens its own TokensPKCS11 on the same module, and a module that could
// not be set up stops the test here with its error.
class Token : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(TokenTeste::modulo().isEmpty()) << TokenTeste::erro().toStdString(); }
};

// Expects one certificate per file, because the Base64 of several would be run together. An
// unreadable file gives an empty array, which then fails the comparison with the token's
// certificate.
QByteArray derDoPem(const QString &arquivo)
{
    // The PKI's PEM file, without armour, is the DER certificate in Base64.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray b64;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (!linha.startsWith("-----"))
            b64 += linha.trimmed();
    return QByteArray::fromBase64(b64);
}

} // namespace

TEST_F(Token, ListaOCertificadoDoTokenSemPedirPin)
{
    // No PIN is passed anywhere in this test, so the listing has to work without a login.
    TokensPKCS11 tokens(TokenTeste::modulo());
    const QList<TokenCertificado> lista = tokens.listar();
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].token, TokenTeste::rotulo());
    EXPECT_EQ(lista[0].rotulo, QStringLiteral("ecnpj"));
    // The id is raw bytes, here a single byte of value 1, not the text "01".
    EXPECT_EQ(lista[0].id, QByteArray("\x01", 1));
    EXPECT_EQ(lista[0].numeroSerie, TokenTeste::numeroSerie());
    EXPECT_EQ(lista[0].der, derDoPem(PkiTeste::arquivo(QStringLiteral("ecnpj.pem"))));
}

// The key stays on the token; what it signs verifies with the certificate's public key.
TEST_F(Token, ChaveDoTokenAssinaEACertificadoConfere)
{
    TokensPKCS11 tokens(TokenTeste::modulo());
    const ChaveToken c = tokens.abrir(TokenTeste::numeroSerie(), TokenTeste::pin());
    ASSERT_TRUE(c.chave);
    ASSERT_TRUE(c.certificado);
    EXPECT_EQ(c.info.numeroSerie, TokenTeste::numeroSerie());

    const QByteArray dados = "<infNFe Id=\"NFe1\">conteúdo</infNFe>";
    // The deleter frees the context even when a failed ASSERT leaves the test early.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    ASSERT_EQ(EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, c.chave.get()), 1);
    size_t tam = 0;
    // With a null buffer this call signs nothing; it only stores in tam the largest size a
    // signature may need.
    ASSERT_EQ(EVP_DigestSign(ctx.get(), nullptr, &tam, reinterpret_cast<const unsigned char *>(dados.constData()),
                             size_t(dados.size())), 1);
    QByteArray assinatura(qsizetype(tam), '\0');
    // tam goes in as the buffer's capacity and comes back as the length really written, hence the
    // resize that follows.
    ASSERT_EQ(EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(assinatura.data()), &tam,
                             reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())), 1);
    assinatura.resize(qsizetype(tam));

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> v(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Taking the public key from the token's certificate also proves that key and certificate
    // belong together. The pointer is borrowed: it must not be freed, and c.certificado has to
    // outlive its use.
    ASSERT_EQ(EVP_DigestVerifyInit(v.get(), nullptr, EVP_sha256(), nullptr, X509_get0_pubkey(c.certificado.get())), 1);
    EXPECT_EQ(EVP_DigestVerify(v.get(), reinterpret_cast<const unsigned char *>(assinatura.constData()), size_t(tam),
                               reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())), 1);
    QByteArray outro = dados;
    // Index 3 is the "f" of "<infNFe", so the text becomes "<inXNFe" with its length unchanged.
    // The write detaches the copy, leaving dados as it was signed.
    outro[3] = 'X';
    EXPECT_NE(EVP_DigestVerify(v.get(), reinterpret_cast<const unsigned char *>(assinatura.constData()), size_t(tam),
                               reinterpret_cast<const unsigned char *>(outro.constData()), size_t(outro.size())), 1);
}

TEST_F(Token, FalhasTemMensagensClaras)
{
    TokensPKCS11 tokens(TokenTeste::modulo());
    try {
        // The PIN is right, so the unknown serial is the only possible cause of the error.
        tokens.abrir(QStringLiteral("ABCDEF"), TokenTeste::pin());
        ADD_FAILURE();
    } catch (const CertStoreErro &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Certificado Série: \"ABCDEF\" não encontrado em nenhum token"));
    }
    try {
        // The constructor itself must throw, before any token is asked for.
        TokensPKCS11 semModulo(QStringLiteral("/nao/existe/libpkcs11.so"));
        ADD_FAILURE();
    } catch (const CertStoreErro &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Biblioteca PKCS#11 do token não encontrada: /nao/existe/libpkcs11.so"));
    }
}

// Kept last in the file: a refused PIN leaves the token logged out.
TEST_F(Token, PinErradoERecusado)
{
    TokensPKCS11 tokens(TokenTeste::modulo());
    try {
        // The serial is right, so the certificate is found and the failure comes from the login.
        tokens.abrir(TokenTeste::numeroSerie(), QStringLiteral("0000"));
        ADD_FAILURE();
    } catch (const CertStoreErro &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("PIN recusado pelo token \"TROVEX A3\""));
    }
}
