/*
 * Exercises the TDFeSSL facade with throwaway certificates from PkiTeste: loading a PKCS#12,
 * reading its holder data, checking expiry and CNPJ, hashing, and signing with RSA. Expected
 * values come from fixed constants or from an independent path such as the openssl program or Qt's
 * own hash. Failures are compared as text: a helper runs the call and returns the exception's
 * message, or the marker "<não levantou>" when nothing was thrown, so success and refusal go
 * through the same comparison. Both fixtures stop a test early if the test PKI has no folder.
 */
#include "Comum.h"
#include "testutil/Excecao.h"

#include "dfe/ZIDeDFeException.h"
#include "testutil/PkiTeste.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QProcess>
#include <QTimeZone>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Asks the openssl program for one field of a PEM certificate, as a second opinion on what the
// facade reads. The tool prints "name=value", so everything up to the first '=' is cut off. If the
// program does not run the result is empty, and the comparison in the caller fails.
QString opensslX509(const QString &pem, const QString &opcao)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-noout"), opcao, QStringLiteral("-in"),
                                        PkiTeste::arquivo(pem)});
    p.waitForFinished(30000);
    const QString s = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return s.mid(s.indexOf(QLatin1Char('=')) + 1);
}

QString mensagemDe(const std::function<void()> &f)
{
    return MensagemDaExcecao<EZIDeDFeException>(f);
}

// One row of the certificate table. The .pem must hold the same certificate as the .pfx, because
// the serial number expected from the .pfx is read from the .pem.
struct CasoCertificado
{
    const char *pfx;
    const char *pem;
    const char *razaoSocial;
    // Carries a CPF instead when the holder is a person, as in the ecpf.pfx row.
    const char *cnpj;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes, not as its file name.
void PrintTo(const CasoCertificado &c, std::ostream *os) { *os << c.pfx; }

class CertificadoPFX : public ::testing::TestWithParam<CasoCertificado>
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so a PKI that could not be
    // made is reported once with its cause and not as a row of misleading failures.
    void SetUp() override { ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString(); }
};

} // namespace

// e-CNPJ with the number in the common name, e-CNPJ exported with -legacy whose common
// name has no number (CNPJ only in the ICP-Brasil identifier), e-CPF with the CPF only in
// the holder data, and an expired e-CNPJ.
TEST_P(CertificadoPFX, RegistroPreenchidoDoArquivo)
{
    const CasoCertificado c = GetParam();
    auto ssl = TesteSSL::facade(QString::fromLatin1(c.pfx));
    ssl->CarregarCertificado();

    EXPECT_TRUE(ssl->CertificadoCarregado());
    const TDadosCertificado &d = ssl->DadosCertificado();
    EXPECT_EQ(d.RazaoSocial(), QString::fromLatin1(c.razaoSocial));
    EXPECT_EQ(d.CNPJ(), QString::fromLatin1(c.cnpj));
    // Compared as text, so the digits, their case and any leading zeros must match what openssl
    // prints.
    EXPECT_EQ(d.NumeroSerie(), opensslX509(QString::fromLatin1(c.pem), QStringLiteral("-serial")));
    // The thumbprint is recomputed here from the certificate's own DER bytes: their SHA-1 in
    // uppercase hexadecimal.
    const QByteArray der = QByteArray::fromBase64(d.DERBase64().toLatin1());
    EXPECT_EQ(d.ThumbPrint(), QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex().toUpper()));
    EXPECT_EQ(d.Certificadora(), QStringLiteral("AC TESTE TROVEX"));
    EXPECT_TRUE(d.SubjectName().contains(QStringLiteral("CN=") + QString::fromLatin1(c.razaoSocial)));
    EXPECT_EQ(d.Tipo(), tpcA1);
    EXPECT_LT(d.DataInicioValidade(), d.DataVenc());
    // Loading from the file hands its bytes to DadosPFX.
    EXPECT_TRUE(ssl->ArquivoPFX().isEmpty());
    EXPECT_EQ(ssl->DadosPFX(), PkiTeste::ler(QString::fromLatin1(c.pfx)));
    EXPECT_EQ(ssl->ObterCertCNPJ(), QString::fromLatin1(c.cnpj));
    EXPECT_EQ(ssl->ObterCertRazaoSocial(), QString::fromLatin1(c.razaoSocial));
}

INSTANTIATE_TEST_SUITE_P(
    Certificados, CertificadoPFX,
    ::testing::Values(CasoCertificado{"ecnpj.pfx", "ecnpj.pem", "EMPRESA TESTE LTDA", "11222333000181"},
                      CasoCertificado{"ecnpj-legacy.pfx", "ecnpj-legacy.pem", "EMPRESA LEGADA LTDA", "11444777000161"},
                      CasoCertificado{"ecnpj-letras.pfx", "ecnpj-letras.pem", "EMPRESA ALFA LTDA", "12ABC34501DE35"},
                      CasoCertificado{"ecpf.pfx", "ecpf.pem", "FULANO DE TAL", "11144477735"},
                      CasoCertificado{"expirado.pfx", "expirado.pem", "EMPRESA TESTE LTDA", "11222333000181"}),
    [](const ::testing::TestParamInfo<CasoCertificado> &i) {
        // GoogleTest accepts only letters, digits and underscores in these names:
        // "ecnpj-legacy.pfx" becomes "ecnpj_legacy_pfx". The results must also stay distinct from
        // row to row.
        std::string n = i.param.pfx;
        for (char &ch : n)
            if (ch == '.' || ch == '-')
                ch = '_';
        return n;
    });

class Certificado : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString(); }
};

TEST_F(Certificado, SenhaErradaDaMensagemDeTresLinhas)
{
    for (const char *pfx : {"ecnpj.pfx", "ecnpj-legacy.pfx"}) {
        auto ssl = TesteSSL::facade(QString::fromLatin1(pfx));
        ssl->setSenha(QStringLiteral("errada"));
        const QString msg = mensagemDe([&] { ssl->CarregarCertificado(); });
        // Only the beginning is fixed; what follows "Error: " is left free.
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro ao ler informações do Certificado.\r\n"
                                                  "Provavelmente a senha está errada\r\nError: ")))
            << pfx << ": " << msg.toStdString();
        EXPECT_FALSE(ssl->CertificadoCarregado());
    }
}

// The operator learns whether the password is wrong or the file is no certificate at all
// (the PKCS#12 integrity check tells them apart), whatever the source: a file, old or new
// protection, a certificate of the store, or bytes of another kind.
TEST_F(Certificado, SenhaErradaEArquivoQueNaoECertificadoSaoDistintos)
{
    const QString senhaErrada = QStringLiteral("A senha do certificado digital está errada. Informe a senha correta do "
                                               "certificado.");
    const QString naoCertificado = QStringLiteral("O arquivo informado não é um certificado digital A1 (arquivo .pfx "
                                                  "ou .p12). Escolha o arquivo do certificado da empresa.");
    // Unlike mensagemDe, this takes any std::exception and returns the text meant for the
    // operator, not the raw message.
    auto textoDe = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &e) {
            return TextoParaOperador(e);
        }
        return QStringLiteral("<não levantou>");
    };
    for (const char *pfx : {"ecnpj.pfx", "ecnpj-legacy.pfx"}) {
        SCOPED_TRACE(pfx);
        auto ssl = TesteSSL::facade(QString::fromLatin1(pfx));
        ssl->setSenha(QStringLiteral("errada"));
        EXPECT_EQ(textoDe([&] { ssl->CarregarCertificado(); }), senhaErrada);
        // A cleared password gets the same answer as a wrong one, here on a facade whose previous
        // load has already failed.
        ssl->setSenha(QString());
        EXPECT_EQ(textoDe([&] { ssl->CarregarCertificado(); }), senhaErrada);
    }
    // PEM text, plain text and a real PKCS#12 cut at 300 bytes. The right password is set each
    // time, so the refusal can only come from the bytes.
    for (const QByteArray &bytes : {PkiTeste::ler(QStringLiteral("ecnpj.pem")), QByteArray("não é um certificado"),
                                    PkiTeste::ler(QStringLiteral("ecnpj.pfx")).left(300)}) {
        auto ssl = TesteSSL::facade();
        ssl->setDadosPFX(bytes);
        ssl->setSenha(PkiTeste::senha());
        EXPECT_EQ(textoDe([&] { ssl->CarregarCertificado(); }), naoCertificado) << bytes.left(30).toStdString();
    }
    TesteSSL::LojaTemporaria loja({QStringLiteral("ecnpj.pfx")});
    // Here the certificate is picked by serial number from the temporary store, with no file or
    // bytes given to the facade.
    loja.ssl.setNumeroSerie(loja.series.at(0));
    loja.ssl.setSenha(QStringLiteral("errada"));
    EXPECT_EQ(textoDe([&] { loja.ssl.CarregarCertificado(); }), senhaErrada);
    // The right password opens all of them.
    loja.ssl.setSenha(PkiTeste::senha());
    EXPECT_EQ(textoDe([&] { loja.ssl.CarregarCertificado(); }), QStringLiteral("<não levantou>"));
}

TEST_F(Certificado, CertificadoVencidoEAcusado)
{
    auto ssl = TesteSSL::facade(QStringLiteral("expirado.pfx"));
    // No explicit load comes first: asking for the expiry date has to be enough to get at the
    // certificate.
    const QDateTime venc = ssl->ObterCertDataVenc();
    // Expiry is midnight UTC shown in local time. At UTC-3 it is 21:00 on 31/12/2020, so the day
    // in the message depends on the machine's zone and is formatted from venc, not written out.
    EXPECT_EQ(venc, QDateTime(QDate(2021, 1, 1), QTime(0, 0), QTimeZone::utc()).toLocalTime());
    EXPECT_EQ(mensagemDe([&] { ssl->VerificarValidadeCertificado(); }),
              QStringLiteral("Data de Validade do Certificado já expirou: ") + venc.toString(QStringLiteral("dd/MM/yyyy")));

    auto valido = TesteSSL::facade();
    EXPECT_EQ(mensagemDe([&] { valido->VerificarValidadeCertificado(); }), QStringLiteral("<não levantou>"));
}

TEST_F(Certificado, FontesAusentes)
{
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    EXPECT_EQ(mensagemDe([&] { ssl.CarregarCertificado(); }),
              QStringLiteral("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    ssl.setArquivoPFX(QStringLiteral("/nao/existe.pfx"));
    EXPECT_EQ(mensagemDe([&] { ssl.CarregarCertificado(); }), QStringLiteral("Arquivo: /nao/existe.pfx não encontrado"));
    // ArquivoPFX still names the absent file, yet the error is now about reading the content:
    // bytes in DadosPFX win over the path.
    ssl.setDadosPFX("isto nao e um pkcs12");
    EXPECT_TRUE(mensagemDe([&] { ssl.CarregarCertificado(); }).startsWith(QStringLiteral("Erro ao ler informações do Certificado.")));
}

struct CasoCNPJ
{
    const char *pfx;
    const char *cnpjDocumento;
    const char *mensagem;  // empty: passes
};

TEST_F(Certificado, CNPJDoDocumentoConferidoComOCertificado)
{
    // The first eight characters identify the company: 11222333 is shared by 0001-81 and 0002-62,
    // so both pass. Check digits matter too: 11222333000182 has the right root but should end in
    // 81, and gets the error about the number itself. Punctuation makes no difference.
    const CasoCNPJ casos[] = {
        {"ecnpj.pfx", "11222333000181", ""},
        {"ecnpj.pfx", "11.222.333/0001-81", ""},
        {"ecnpj.pfx", "11222333000262", ""},  // another branch of the same company
        {"ecnpj.pfx", "11444777000161", "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
        {"ecnpj.pfx", "11222333000182", "Erro CNPJ Documento: "},
        {"ecnpj.pfx", "11144477735", ""},      // a CPF: not checked
        {"ecpf.pfx", "11444777000161", ""},    // a person's certificate: not checked
        // a CNPJ with letters is compared whole, not by the digits it has
        {"ecnpj-letras.pfx", "12ABC34501DE35", ""},
        {"ecnpj-letras.pfx", "12.ABC.345/01DE-35", ""},
        {"ecnpj-letras.pfx", "12ABC345000269", ""},  // another branch
        {"ecnpj-letras.pfx", "11222333000181", "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
        {"ecnpj-letras.pfx", "12ABC34501DE36", "Erro CNPJ Documento: "},
        {"ecnpj.pfx", "12ABC34501DE35", "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
    };
    for (const CasoCNPJ &c : casos) {
        auto ssl = TesteSSL::facade(QString::fromLatin1(c.pfx));
        const QString msg = mensagemDe([&] { ssl->ValidarCNPJCertificado(QString::fromLatin1(c.cnpjDocumento)); });
        // The messages have accented letters and need UTF-8; file names and numbers are plain
        // ASCII, so Latin-1 is enough for them.
        const QString esperado = QString::fromUtf8(c.mensagem);
        if (esperado.isEmpty())
            EXPECT_EQ(msg, QStringLiteral("<não levantou>")) << c.pfx << " " << c.cnpjDocumento;
        else
            EXPECT_TRUE(msg.startsWith(esperado)) << c.cnpjDocumento << ": " << msg.toStdString();
    }
}

TEST_F(Certificado, DigestsConhecidosNasTresSaidas)
{
    auto ssl = TesteSSL::facade();
    EXPECT_EQ(ssl->CalcHash(QByteArray("abc"), dgstSHA256, outHexa),
              QByteArray("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    // The same 32 bytes as the hexadecimal form above, in another encoding.
    EXPECT_EQ(ssl->CalcHash(QByteArray("abc"), dgstSHA256, outBase64),
              QByteArray("ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="));
    EXPECT_EQ(ssl->CalcHash(QByteArray("abc"), dgstSHA256, outBinary),
              QByteArray::fromHex("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    EXPECT_EQ(ssl->CalcHash(QByteArray("abc"), dgstSHA1, outHexa), QByteArray("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    EXPECT_EQ(ssl->CalcHash(QByteArray("abc"), dgstMD5, outHexa), QByteArray("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_TRUE(ssl->CalcHash(QByteArray("abc"), dgstSHA512, outHexa).startsWith("DDAF35A193617ABA"));
    // Digests need no certificate.
    EXPECT_FALSE(ssl->CertificadoCarregado());
}

TEST_F(Certificado, StreamMaiorQueUmBlocoEHasheadoInteiro)
{
    auto ssl = TesteSSL::facade();
    QByteArray grande(100000, 'x');
    // The last byte differs from the rest, so dropping or repeating the tail of the stream changes
    // the digest.
    grande[99999] = 'y';
    QBuffer buf(&grande);
    buf.open(QIODevice::ReadOnly);
    // The stream starts away from its beginning, while the expected digest covers all 100000
    // bytes: CalcHash must go back to the start.
    buf.seek(500);
    EXPECT_EQ(ssl->CalcHash(&buf, dgstSHA256, outBinary), QCryptographicHash::hash(grande, QCryptographicHash::Sha256));
}

TEST_F(Certificado, AssinaturaRSAVerificaESoComOMesmoTexto)
{
    auto ssl = TesteSSL::facade();
    // The final true asks for a signature in place of a plain digest. Its 256 bytes match a
    // 2048-bit RSA key.
    const QByteArray sig = ssl->CalcHash(QByteArray("texto do QR-Code"), dgstSHA256, outBinary, true);
    EXPECT_EQ(sig.size(), 256);
    EXPECT_TRUE(ssl->ValidarHash(QByteArray("texto do QR-Code"), dgstSHA256, sig, true));
    EXPECT_FALSE(ssl->ValidarHash(QByteArray("texto do QR-CodE"), dgstSHA256, sig, true));
    // The right text is still refused when the digest algorithm is not the one used to sign.
    EXPECT_FALSE(ssl->ValidarHash(QByteArray("texto do QR-Code"), dgstSHA1, sig, true));
}

TEST_F(Certificado, ComparacaoDeDigestEExata)
{
    auto ssl = TesteSSL::facade();
    const QByteArray d = ssl->CalcHash(QByteArray("abc"), dgstSHA1, outBinary);
    EXPECT_TRUE(ssl->ValidarHash(QByteArray("abc"), dgstSHA1, d));
    // A SHA-1 digest has 20 bytes. One extra in front, one extra behind and one missing would each
    // get through a comparison that only searched for the digest or compared a prefix.
    EXPECT_FALSE(ssl->ValidarHash(QByteArray("abc"), dgstSHA1, "x" + d));
    EXPECT_FALSE(ssl->ValidarHash(QByteArray("abc"), dgstSHA1, d + "x"));
    EXPECT_FALSE(ssl->ValidarHash(QByteArray("abc"), dgstSHA1, d.left(19)));
}

TEST_F(Certificado, EntradasInvalidasDoHash)
{
    auto ssl = TesteSSL::facade();
    EXPECT_EQ(mensagemDe([&] { ssl->CalcHash(QByteArray(), dgstSHA1); }), QStringLiteral("Stream vazio"));
    // The cast selects the overload that takes a device.
    EXPECT_EQ(mensagemDe([&] { ssl->CalcHash(static_cast<QIODevice *>(nullptr), dgstSHA1); }),
              QStringLiteral("Stream inválido"));
    // An empty hash is an error in the call and throws; a hash that merely differs returns false.
    EXPECT_EQ(mensagemDe([&] { ssl->ValidarHash(QByteArray("abc"), dgstSHA1, QByteArray()); }), QStringLiteral("Hash vazio"));
}

TEST_F(Certificado, CertificadoPublicoEDescarregar)
{
    auto ssl = TesteSSL::facade();
    ssl->CarregarCertificado();
    // Kept as a copy, since the next call discards the loaded certificate.
    const QString der = ssl->DadosCertificado().DERBase64();

    // Refusal is told by the return value, not by an exception, and the certificate loaded before
    // does not survive it.
    EXPECT_FALSE(ssl->CarregarCertificadoPublico(QString()));
    EXPECT_FALSE(ssl->CertificadoCarregado());

    EXPECT_TRUE(ssl->CarregarCertificadoPublico(der));
    EXPECT_EQ(ssl->DadosCertificado().CNPJ(), QStringLiteral("11222333000181"));
    EXPECT_FALSE(ssl->CarregarCertificadoPublico(QStringLiteral("bm90IGEgY2VydA==")));

    // Unloading clears the holder data and the certificate list as well as the loaded flag.
    ssl->DescarregarCertificado();
    EXPECT_FALSE(ssl->CertificadoCarregado());
    EXPECT_EQ(ssl->ObterListaCertificados().Count(), 0);
    EXPECT_TRUE(ssl->DadosCertificado().NumeroSerie().isEmpty());
}

TEST_F(Certificado, VersaoDaBiblioteca)
{
    auto ssl = TesteSSL::facade();
    // Only the major version is fixed, so any OpenSSL 3.x passes.
    EXPECT_TRUE(ssl->SSLCryptClass()->Versao().startsWith(QStringLiteral("OpenSSL 3")));
}
