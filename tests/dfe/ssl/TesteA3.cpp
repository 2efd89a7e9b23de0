// A3 certificates (token or smart card, SoftHSM2 here) chosen by serial number: listed
// with the store's A1 files, and signing with the key that never leaves the token.
#include "Comum.h"

#include "dfe/ZIDeDFeException.h"
#include "platform/certstore/CertStore.h"
#include "testutil/PkiTeste.h"
#include "testutil/TokenTeste.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a temporary store with one A1 file and a facade pointed at the token's PKCS#11
// module. The store is held by pointer because it is created in SetUp, after the token is known to
// be available, so ssl() must not be called before that.
class CertificadoA3 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so loja is not dereferenced
        // while null.
        ASSERT_FALSE(TokenTeste::modulo().isEmpty()) << TokenTeste::erro().toStdString();
        loja = std::make_unique<TesteSSL::LojaTemporaria>(QStringList{QStringLiteral("ecpf.pfx")});
        serieA1 = loja->series.first();
        loja->ssl.setModuloPKCS11(TokenTeste::modulo());
    }

    std::unique_ptr<TesteSSL::LojaTemporaria> loja;
    QString serieA1;
    TDFeSSL &ssl() { return loja->ssl; }
};

} // namespace

TEST_F(CertificadoA3, ListaMostraArquivosA1ETokensA3)
{
    ssl().LerCertificadosStore();
    const TListaCertificados &lista = ssl().ObterListaCertificados();
    ASSERT_EQ(lista.Count(), 2);
    // No listing order is assumed: the entry with serial serieA1 is taken as the A1 one and the
    // other must be the token's. The count of 2 asserted above is what makes lista[1] valid to
    // read.
    const TDadosCertificado *a1 = lista[0]->NumeroSerie() == serieA1 ? lista[0] : lista[1];
    const TDadosCertificado *a3 = lista[0]->NumeroSerie() == serieA1 ? lista[1] : lista[0];
    EXPECT_EQ(a1->NumeroSerie(), serieA1);
    EXPECT_EQ(a1->CNPJ(), QStringLiteral("11144477735"));
    EXPECT_EQ(a3->NumeroSerie(), TokenTeste::numeroSerie());
    EXPECT_EQ(a3->Tipo(), tpcA3);
    EXPECT_EQ(a3->CNPJ(), QStringLiteral("11222333000181"));
    EXPECT_EQ(a3->RazaoSocial(), QStringLiteral("EMPRESA TESTE LTDA"));
}

TEST_F(CertificadoA3, AssinaComAChaveDoTokenEOXmlsecConfirma)
{
    ssl().setNumeroSerie(TokenTeste::numeroSerie());
    ssl().setSenha(TokenTeste::pin());
    for (TSSLDgst d : {dgstSHA1, dgstSHA256}) {
        ssl().setSSLDgst(d);
        const QByteArray assinado =
            ssl().Assinar(TesteSSL::dados(QStringLiteral("nfe.xml")), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        EXPECT_EQ(ssl().DadosCertificado().Tipo(), tpcA3);
        EXPECT_TRUE(ssl().SSLCryptClass()->GetCertPFXData().isEmpty()); // the key is not exportable
        const auto v = TesteSSL::xmlsec(assinado, QStringLiteral("infNFe"));
        EXPECT_TRUE(v.ok) << v.saida.toStdString();
        QString msg;
        // The CNPJ passed here is the one the listing test reads from the token's certificate; the
        // date beside it is left null.
        EXPECT_TRUE(ssl().ValidarAssinatura(assinado, msg, QStringLiteral("infNFe"), QString(), QString(),
                                          {QDateTime(), QStringLiteral("11222333000181")}))
            << msg.toStdString();
    }
}

TEST_F(CertificadoA3, PinErradoOuSerieAusenteTemMensagemClara)
{
    ssl().setNumeroSerie(TokenTeste::numeroSerie());
    ssl().setSenha(QStringLiteral("0000"));
    try {
        ssl().CarregarCertificado();
        // Reached only when no exception came, so a silent success fails the test.
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("PIN recusado pelo token \"TROVEX A3\""));
    }
    EXPECT_FALSE(ssl().CertificadoCarregado());

    // The wrong PIN is still set, yet the message expected is about the serial, so the lookup has
    // to fail before the PIN counts.
    ssl().setNumeroSerie(QStringLiteral("ABCDEF"));
    try {
        ssl().CarregarCertificado();
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Certificado Série: \"ABCDEF\", não encontrado!"));
    }

    // The serial is still "ABCDEF". Only the end of the message is compared, because other text
    // may stand before the part about the library.
    ssl().setModuloPKCS11(QStringLiteral("/nao/existe/libpkcs11.so"));
    try {
        ssl().CarregarCertificado();
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Biblioteca PKCS#11 do token não encontrada: /nao/existe/libpkcs11.so")))
            << e.Message().toStdString();
    }
}
