/*
 * Loads, signs with and lists certificates kept in a temporary store folder holding a company and
 * a personal test certificate. The fixture builds the store and sets the password on its facade;
 * tests then pick a certificate by serial number or read the whole list.
 */
#include "Comum.h"

#include "dfe/ZIDeDFeException.h"
#include "platform/certstore/CertStore.h"
#include "testutil/PkiTeste.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Certificates chosen by serial number come from the store folder.
class CertificadoDaLoja : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        loja = std::make_unique<TesteSSL::LojaTemporaria>(QStringList{QStringLiteral("ecnpj.pfx"), QStringLiteral("ecpf.pfx")});
        // Series follow the order of the file list above, so the first is that of ecnpj.pfx.
        serieCNPJ = loja->series.first();
        loja->ssl.setSenha(PkiTeste::senha());
    }

    std::unique_ptr<TesteSSL::LojaTemporaria> loja;
    QString serieCNPJ;
    // The facade belongs to loja, so the reference is good only after SetUp and while loja lives.
    TDFeSSL &ssl() { return loja->ssl; }
};

} // namespace

TEST_F(CertificadoDaLoja, SerieDigitadaComEspacosEMinusculasEAchada)
{
    // Retypes the serial as a person might: 1A2B3C becomes " 1a 2b 3c ", with the leading blank
    // added below. With an odd length, mid simply returns the last digit alone.
    QString digitada;
    for (qsizetype i = 0; i < serieCNPJ.size(); i += 2)
        digitada += serieCNPJ.mid(i, 2).toLower() + QLatin1Char(' ');
    ssl().setNumeroSerie(QLatin1Char(' ') + digitada);
    ssl().CarregarCertificado();
    EXPECT_EQ(ssl().DadosCertificado().NumeroSerie(), serieCNPJ);
    EXPECT_EQ(ssl().ObterCertCNPJ(), QStringLiteral("11222333000181"));
    EXPECT_FALSE(ssl().SSLCryptClass()->GetCertPFXData().isEmpty());

    // Signing and checking with xmlsec proves the private key was loaded too, not just the
    // certificate's data.
    const QByteArray assinado = ssl().Assinar(TesteSSL::dados(QStringLiteral("nfe.xml")), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const auto v = TesteSSL::xmlsec(assinado, QStringLiteral("infNFe"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
}

TEST_F(CertificadoDaLoja, SerieAusenteNaLoja)
{
    ssl().setNumeroSerie(QStringLiteral("ABCDEF"));
    try {
        ssl().CarregarCertificado();
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Certificado Série: \"ABCDEF\", não encontrado!"));
    }
    EXPECT_FALSE(ssl().CertificadoCarregado());
}

TEST_F(CertificadoDaLoja, ListaDaLojaSemPedirSenha)
{
    // Clears the password set by SetUp, so the expiry date and the holder's number below must be
    // obtained without it.
    ssl().setSenha(QString());
    ssl().LerCertificadosStore();
    TListaCertificados &lista = ssl().ObterListaCertificados();
    // The tokens the machine has (A3) are listed too; the store's files are the others.
    QStringList cnpjs;
    for (int i = 0; i < lista.Count(); ++i) {
        if (lista[i]->Tipo() == tpcA3)
            continue;
        EXPECT_EQ(lista[i]->Tipo(), tpcDesconhecido);
        EXPECT_FALSE(lista[i]->DataVenc().isNull());
        cnpjs << lista[i]->CNPJ();
    }
    // Sorted because the store's listing order is not part of the test. The 11-digit entry is the
    // personal certificate's CPF, which CNPJ() returns as well.
    cnpjs.sort();
    EXPECT_EQ(cnpjs, (QStringList{QStringLiteral("11144477735"), QStringLiteral("11222333000181")}));
}
