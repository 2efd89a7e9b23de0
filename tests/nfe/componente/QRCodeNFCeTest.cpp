/*
 * Checks the addresses built for an NFC-e's QR code and consultation page, and the 36-digit key
 * used in FS-DA contingency. The fixture prepares a component with a known services table and CSC
 * plus a hand-filled note; a test changes the few fields it is about and compares MontarURLQRCode
 * with a string put together from its parts. Hashes, signatures and check digits are worked out
 * again by openssl or by code here, so an error in the component cannot confirm itself. The
 * contingency key tests need no component, as that method is static.
 */
#include "AjudaComponente.h"

#include "testutil/PkiTeste.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

// Goes into the text that is hashed, right after the CSC id, and never into the expected address
// itself.
const QString kCSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123");

// The access key with the given emission-form digit (position 35).
QString Chave(QChar tpEmis, const QString &uf = QStringLiteral("41"))
{
    // The pieces add up to 44 characters: 2 + 4 + 14 + 2 + 3 + 9 make 34, so tpEmis falls on
    // position 35. The last digit is a constant, whatever uf and tpEmis are, so this key suits
    // code that takes it as given.
    const QString chave = uf + QStringLiteral("2401") + QStringLiteral("11222333000181") + QStringLiteral("65")
                          + QStringLiteral("001") + QStringLiteral("000002580") + tpEmis + QStringLiteral("87654321")
                          + QStringLiteral("0");
    return chave;
}

// A services table of our own, so the addresses are known to the test.
const QStringList kTabela = {
    QStringLiteral("[NFCe_PR_H]"),
    QStringLiteral("URL-QRCode=http://www.fazenda.pr.gov.br/nfce/qrcode"),
    QStringLiteral("URL-ConsultaNFCe=http://www.fazenda.pr.gov.br/nfce/consulta"),
    QStringLiteral("[NFCe_RJ_H]"),
    QStringLiteral("URL-QRCode=https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode?p="),
    QStringLiteral("URL-ConsultaNFCe=www.fazenda.rj.gov.br/nfce/consulta"),
    QStringLiteral("[NFCe_MS_H]"),
    QStringLiteral("URL-QRCode=http://www.dfe.ms.gov.br/nfce/qrcode?x=1"),
};

// Holds the component and note shared by the QR code tests; gtest builds a new fixture for each
// test, so changes do not carry over. The table gives Paraná a bare address, Rio de Janeiro one
// that already ends in its parameter, and Mato Grosso do Sul one with an unrelated query, which
// are the three ways of joining the data to an address.
class QRCodeNFCe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c = NovoComponente(65, dir.path());
        // Replaces the table before any address is asked for; state 41 and the test environment
        // then lead to the [NFCe_PR_H] section.
        c->Configuracoes().WebServices().Params() = kTabela;
        c->Configuracoes().Geral().SetCSC(kCSC);
        c->Configuracoes().Geral().SetIdCSC(QStringLiteral("2"));
        nfe.infNFe.versao = 4.00;
        nfe.infNFe.Id = QStringLiteral("NFe") + Chave(QLatin1Char('1'));
        nfe.ide.cUF = 41;
        nfe.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
        // The zone is explicit because version 1 writes the offset too: this moment must come out
        // as 10:20:30-03:00 on a machine in any zone.
        nfe.ide.dhEmi = QDateTime(QDate(2024, 1, 5), QTime(10, 20, 30), QTimeZone("America/Sao_Paulo"));
        nfe.total.ICMSTot.vNF = Currency::fromRaw(502500); // 50.25
        nfe.total.ICMSTot.vICMS = Currency::fromRaw(45000);   // 4.50
        // Filled by hand, as nothing is signed here. It holds "+" and "=", which have a meaning of
        // their own in a query; the hexadecimal form avoids them.
        nfe.Signature.DigestValue = QStringLiteral("q2Lf+x0=");
    }

    // Declared before the component, so it is destroyed after it and the path stays valid for the
    // component's whole life.
    QTemporaryDir dir;
    std::unique_ptr<TZIDeNFe> c;
    TNFe nfe;
};

// Hexadecimal of the characters themselves, in upper case: "q2L" gives "71324C". Tests for Paraná
// lower it, since the letter case is part of the text that is hashed.
QString HexaDe(const QString &t) { return QString::fromLatin1(t.toLatin1().toHex().toUpper()); }

} // namespace

TEST_F(QRCodeNFCe, Versao2Online)
{
    const QString chave = Chave(QLatin1Char('1'));
    const QString qr = c->MontarURLQRCode(nfe);
    const QString base = chave + QStringLiteral("|2|2|");
    // The hash covers the key, version, environment and CSC id with the CSC stuck directly to the
    // id. The bar between the id and the hash is in the address but not in the hashed text.
    EXPECT_EQ(qr, QStringLiteral("http://www.fazenda.pr.gov.br/nfce/qrcode?p=") + base + QStringLiteral("2|")
                      + Sha1PeloOpenssl((base + QStringLiteral("2") + kCSC).toLatin1()));
}

TEST_F(QRCodeNFCe, Versao2OfflineComDiaValorEDigestEmMinusculasNoParana)
{
    const QString chave = Chave(QLatin1Char('9'));
    // Digit 9 in the key is all that marks the note as offline; ide.tpEmis is left alone.
    nfe.infNFe.Id = QStringLiteral("NFe") + chave;
    const QString qr = c->MontarURLQRCode(nfe);
    const QString digVal = HexaDe(QStringLiteral("q2Lf+x0=")).toLower();
    // The offline data go between the environment and the CSC id: the day with two digits, the
    // total with two decimals and the digest. They are part of the hashed text too.
    const QString base = chave + QStringLiteral("|2|2|05|50.25|") + digVal + QLatin1Char('|');
    EXPECT_EQ(qr, QStringLiteral("http://www.fazenda.pr.gov.br/nfce/qrcode?p=") + base + QStringLiteral("2|")
                      + Sha1PeloOpenssl((base + QStringLiteral("2") + kCSC).toLatin1()));
}

TEST_F(QRCodeNFCe, EnderecoQueJaTemOParametroNaoORepete)
{
    const QString chave = Chave(QLatin1Char('9'), QStringLiteral("33"));
    nfe.infNFe.Id = QStringLiteral("NFe") + chave;
    // The key and cUF move to 33 together, so that the Rio de Janeiro section is the one used.
    nfe.ide.cUF = 33;
    const QString qr = c->MontarURLQRCode(nfe);
    EXPECT_EQ(qr.count(QStringLiteral("?p=")), 1) << qr.toStdString();
    EXPECT_TRUE(qr.startsWith(QStringLiteral("https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode?p=") + chave))
        << qr.toStdString();
    // Rio de Janeiro keeps the digest's hexadecimal in upper case.
    EXPECT_TRUE(qr.contains(QLatin1Char('|') + HexaDe(QStringLiteral("q2Lf+x0=")) + QLatin1Char('|'))) << qr.toStdString();
}

TEST_F(QRCodeNFCe, IdCSCDeSeteDigitosEntraInteiro)
{
    c->Configuracoes().Geral().SetIdCSC(QStringLiteral("1234567"));
    const QString chave = Chave(QLatin1Char('1'));
    // Version 2 writes the id as configured, with neither padding nor cutting, and the hash must
    // use the same seven digits as the address.
    const QString base = chave + QStringLiteral("|2|2|");
    EXPECT_EQ(c->MontarURLQRCode(nfe), QStringLiteral("http://www.fazenda.pr.gov.br/nfce/qrcode?p=") + base
                                           + QStringLiteral("1234567|")
                                           + Sha1PeloOpenssl((base + QStringLiteral("1234567") + kCSC).toLatin1()));
}

TEST_F(QRCodeNFCe, Versao1ComHashDosParametros)
{
    c->Configuracoes().Geral().setVersaoQRCode(TpcnVersaoQrCode::veqr100);
    // The punctuation has to go: the expected cDest holds the eleven digits alone.
    nfe.dest.CNPJCPF = QStringLiteral("529.982.247-25");
    const QString chave = Chave(QLatin1Char('1'));
    const QString dhEmi = HexaDe(QStringLiteral("2024-01-05T10:20:30-03:00")).toLower();
    // Version 1 uses named parameters, with the date and digest as hexadecimal of their text. The
    // string stops at cIdToken= because the id follows padded to six digits, 2 becoming 000002,
    // and the hash covers everything from chNFe= to that id, plus the CSC.
    const QString p = QStringLiteral("chNFe=") + chave + QStringLiteral("&nVersao=100&tpAmb=2&cDest=52998224725&dhEmi=")
                      + dhEmi + QStringLiteral("&vNF=50.25&vICMS=4.50&digVal=")
                      + HexaDe(QStringLiteral("q2Lf+x0=")).toLower() + QStringLiteral("&cIdToken=");
    EXPECT_EQ(c->MontarURLQRCode(nfe), QStringLiteral("http://www.fazenda.pr.gov.br/nfce/qrcode?") + p
                                           + QStringLiteral("000002&cHashQRCode=")
                                           + Sha1PeloOpenssl((p + QStringLiteral("000002") + kCSC).toLatin1()));

    // An address that already has a query gets "&".
    nfe.ide.cUF = 50;
    nfe.infNFe.Id = QStringLiteral("NFe") + Chave(QLatin1Char('1'), QStringLiteral("50"));
    EXPECT_TRUE(c->MontarURLQRCode(nfe).startsWith(QStringLiteral("http://www.dfe.ms.gov.br/nfce/qrcode?x=1&chNFe=")));
}

TEST_F(QRCodeNFCe, NotaDaVersao310SempreNaVersao1)
{
    nfe.infNFe.versao = 3.10;
    EXPECT_TRUE(c->MontarURLQRCode(nfe).contains(QStringLiteral("?chNFe=")));
    // A note in layout 3.10 overrides even a setting of version 3, while a 4.00 note with veqr000
    // is raised to veqr100. Both results lead to the form with named parameters.
    EXPECT_EQ(TZIDeNFe::VersaoQRCodeEfetiva(TpcnVersaoQrCode::veqr300, 3.10), TpcnVersaoQrCode::veqr000);
    EXPECT_EQ(TZIDeNFe::VersaoQRCodeEfetiva(TpcnVersaoQrCode::veqr000, 4.00), TpcnVersaoQrCode::veqr100);
}

TEST_F(QRCodeNFCe, Versao3OnlineSemHash)
{
    c->Configuracoes().Geral().setVersaoQRCode(TpcnVersaoQrCode::veqr300);
    // Online, version 3 is just the key, the version and the environment; the CSC and its id are
    // configured but stay out.
    EXPECT_EQ(c->MontarURLQRCode(nfe),
              QStringLiteral("http://www.fazenda.pr.gov.br/nfce/qrcode?p=") + Chave(QLatin1Char('1')) + QStringLiteral("|3|2"));
}

TEST_F(QRCodeNFCe, Versao3OfflineAssinadaComOCertificado)
{
    c->Configuracoes().Geral().setVersaoQRCode(TpcnVersaoQrCode::veqr300);
    const QString chave = Chave(QLatin1Char('9'));
    nfe.infNFe.Id = QStringLiteral("NFe") + chave;
    nfe.dest.CNPJCPF = QStringLiteral("11222333000181");
    const QString qr = c->MontarURLQRCode(nfe);
    // This is the exact text that is signed: day, total, recipient type and document, without the
    // bar that comes before the signature.
    const QString dados = chave + QStringLiteral("|3|2|05|50.25|1|11222333000181");
    const QString prefixo = QStringLiteral("http://www.fazenda.pr.gov.br/nfce/qrcode?p=") + dados + QLatin1Char('|');
    ASSERT_TRUE(qr.startsWith(prefixo)) << qr.toStdString();
    const QByteArray assinatura = QByteArray::fromBase64(qr.mid(prefixo.size()).toLatin1());
    ASSERT_FALSE(assinatura.isEmpty());

    // The signature checks out with the certificate's public key (openssl dgst -verify).
    QTemporaryDir tmp;
    // The file is closed when f goes out of scope, so its content is complete before openssl opens
    // it; the returned path stays valid as long as tmp does.
    auto gravar = [&](const QString &nome, const QByteArray &conteudo) {
        QFile f(tmp.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return f.fileName();
    };
    // Takes the public key from the certificate file, so the verification also proves that the
    // component signed with the matching private key.
    QProcess chave1;
    chave1.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-in"),
                                             PkiTeste::arquivo(QStringLiteral("ecnpj.pem")), QStringLiteral("-pubkey"),
                                             QStringLiteral("-noout")});
    // False covers both a program that did not start and one that ran past 30 seconds; going on
    // would only verify against an empty key.
    ASSERT_TRUE(chave1.waitForFinished(30000));
    const QString pub = gravar(QStringLiteral("pub.pem"), chave1.readAllStandardOutput());
    const QString sig = gravar(QStringLiteral("sig.bin"), assinatura);
    const QString dat = gravar(QStringLiteral("dados.txt"), dados.toUtf8());
    QProcess v;
    // Joins the error output to the normal one, so the failure message below can show why openssl
    // refused.
    v.setProcessChannelMode(QProcess::MergedChannels);
    v.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-verify"), pub,
                                        QStringLiteral("-signature"), sig, dat});
    ASSERT_TRUE(v.waitForFinished(30000));
    // openssl dgst exits with 0 only when the signature matches the data.
    EXPECT_EQ(v.exitCode(), 0) << v.readAll().constData();
}

// A recipient whose CNPJ has letters is a company (type 1) named whole.
TEST_F(QRCodeNFCe, Versao3OfflineDestinatarioDeCNPJComLetras)
{
    c->Configuracoes().Geral().setVersaoQRCode(TpcnVersaoQrCode::veqr300);
    const QString chave = Chave(QLatin1Char('9'));
    nfe.infNFe.Id = QStringLiteral("NFe") + chave;
    // Dots, slash and hyphen are dropped but letters are kept, giving the 14 characters
    // 12ABC34501DE35. Keeping digits alone would leave nine and lose the company's identity.
    nfe.dest.CNPJCPF = QStringLiteral("12.ABC.345/01DE-35");
    const QString qr = c->MontarURLQRCode(nfe);
    EXPECT_TRUE(qr.startsWith(QStringLiteral("http://www.fazenda.pr.gov.br/nfce/qrcode?p=") + chave
                              + QStringLiteral("|3|2|05|50.25|1|12ABC34501DE35|")))
        << qr.toStdString();
}

TEST_F(QRCodeNFCe, SemCSCNaoHaQRCode)
{
    struct Caso {
        const char *csc, *id;
    };
    // Either half missing is enough for a refusal, and an id of "0" counts as missing.
    const Caso casos[] = {{"", "2"}, {"ABC", ""}, {"ABC", "0"}};
    for (const Caso &k : casos) {
        // A component of its own, because the fixture's already has a CSC. It still receives the
        // table, so a missing address cannot be the cause of the error.
        TZIDeNFe sem;
        sem.Configuracoes().WebServices().Params() = kTabela;
        sem.Configuracoes().Geral().SetCSC(QString::fromLatin1(k.csc));
        sem.Configuracoes().Geral().SetIdCSC(QString::fromLatin1(k.id));
        try {
            sem.MontarURLQRCode(nfe);
            // Reached only if no exception came. One of another type would leave the test and be
            // reported by gtest as a failure.
            ADD_FAILURE() << "QR code montado sem CSC: " << k.csc << "/" << k.id;
        } catch (const EZIDeNFeException &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("CSC"))) << e.Message().toStdString();
        }
    }
}

TEST_F(QRCodeNFCe, TabelaRecarregadaTrocaOEndereco)
{
    // Asks for an address before the swap, so the last check shows that new values replace ones
    // already in use.
    EXPECT_TRUE(c->MontarURLQRCode(nfe).startsWith(QStringLiteral("http://www.fazenda.pr.gov.br/nfce/qrcode?p=")));
    QStringList nova = kTabela;
    // Index 1 is the QR code line of the Paraná section; the new address has no query, so the
    // parameter must be added to it.
    nova[1] = QStringLiteral("URL-QRCode=https://novo.fazenda.pr.gov.br/qr");
    c->Configuracoes().WebServices().Params() = nova;
    c->CarregarServicos(false);
    EXPECT_TRUE(c->MontarURLQRCode(nfe).startsWith(QStringLiteral("https://novo.fazenda.pr.gov.br/qr?p=")));
}

TEST_F(QRCodeNFCe, URLDeConsulta)
{
    EXPECT_EQ(c->MontarURLConsultaNFCe(41, TZIDeTipoAmbiente::taHomologacao, 4.00),
              QStringLiteral("http://www.fazenda.pr.gov.br/nfce/consulta"));
    // The address comes back just as the table has it, here without a scheme.
    EXPECT_EQ(c->MontarURLConsultaNFCe(33, TZIDeTipoAmbiente::taHomologacao, 4.00),
              QStringLiteral("www.fazenda.rj.gov.br/nfce/consulta"));
}

// ---- FS-DA contingency key

namespace {

// The check digit, computed here on its own: weights 2..9 from the right.
int Digito(const QString &d35)
{
    int soma = 0;
    int peso = 2;
    // Starting at the right, the last digit weighs 2, the eighth from the end 9, and the ninth 2
    // again.
    for (int i = int(d35.size()) - 1; i >= 0; --i) {
        soma += d35.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    // For the key in the first test below the sum is 425, the remainder 7 and the digit 4.
    return r < 2 ? 0 : 11 - r;
}

} // namespace

TEST(ChaveContingencia, CamposEDigito)
{
    TNFe nfe;
    nfe.ide.tpNF = TTipoNFe::tnSaida;
    nfe.ide.tpEmis = TZIDeTipoEmissao::teFSDA;
    nfe.ide.dhEmi = QDateTime(QDate(2024, 3, 7), QTime(8, 0));
    nfe.dest.CNPJCPF = QStringLiteral("52998224725");
    nfe.dest.enderDest.cMun = 3550308;
    nfe.emit.enderEmit.cMun = 4106902;
    // Four decimals have to be rounded to cents; cutting them off would give 12345.
    nfe.total.ICMSTot.vNF = Currency::fromRaw(1234567); // 123.4567 -> 12346 cents
    nfe.total.ICMSTot.vICMS = Currency(10);
    const QString k = TZIDeNFe::MontarChaveContingencia(nfe);
    // The parts in order: the state from the first two digits of the recipient's cMun, the
    // emission form, the CPF filled with zeros to 14, the total in cents also to 14, a 1 for the
    // ICMS present, a 2 for the substitution ICMS left unset, and the day. That makes 35 digits,
    // and the check digit the 36th.
    const QString sem = QStringLiteral("35") + QStringLiteral("5") + QStringLiteral("00052998224725")
                        + QStringLiteral("00000000012346") + QStringLiteral("1") + QStringLiteral("2") + QStringLiteral("07");
    EXPECT_EQ(k, sem + QString::number(Digito(sem)));
    EXPECT_EQ(k.size(), 36);

    // An entry takes the issuer's municipality; a normal emission writes "0".
    nfe.ide.tpNF = TTipoNFe::tnEntrada;
    nfe.ide.tpEmis = TZIDeTipoEmissao::teNormal;
    // The state now comes from the issuer's 4106902, giving "41", and the "0" after it is the
    // emission form.
    EXPECT_TRUE(TZIDeNFe::MontarChaveContingencia(nfe).startsWith(QStringLiteral("410")));
}

TEST(ChaveContingencia, DestinatarioNoExterior)
{
    TNFe nfe;
    nfe.ide.tpNF = TTipoNFe::tnSaida;
    nfe.ide.tpEmis = TZIDeTipoEmissao::teContingencia;
    nfe.ide.dhEmi = QDateTime(QDate(2024, 3, 17), QTime(8, 0));
    nfe.dest.enderDest.UF = QStringLiteral("EX");
    nfe.dest.idEstrangeiro = QStringLiteral("AB123");
    nfe.total.ICMSTot.vNF = Currency(100);
    const QString k = TZIDeNFe::MontarChaveContingencia(nfe);
    // A recipient abroad has neither a Brazilian state nor a numeric document: 99 stands for the
    // state, 2 is the emission form, and the document is all zeros because an identifier such as
    // AB123 cannot enter a key made of digits.
    EXPECT_TRUE(k.startsWith(QStringLiteral("992") + QString(14, QLatin1Char('0')))) << k.toStdString();
}

TEST(ChaveContingencia, RestosZeroEUmDaoDigitoZero)
{
    // Look for values whose weighted sum leaves remainder 0 and 1.
    bool viuZero = false, viuUm = false;
    TNFe nfe;
    nfe.ide.tpNF = TTipoNFe::tnSaida;
    nfe.ide.tpEmis = TZIDeTipoEmissao::teFSDA;
    nfe.ide.dhEmi = QDateTime(QDate(2024, 3, 7), QTime(8, 0));
    nfe.dest.CNPJCPF = QStringLiteral("52998224725");
    nfe.dest.enderDest.cMun = 3550308;
    // Raises the total by one cent until both remainders have turned up. With these fields 1.00
    // gives a sum of 330, remainder 0, and 1.02 gives 342, remainder 1. The raw value has four
    // decimals, hence cents times 100.
    for (int centavos = 100; centavos < 140 && !(viuZero && viuUm); ++centavos) {
        nfe.total.ICMSTot.vNF = Currency::fromRaw(qint64(centavos) * 100);
        const QString k = TZIDeNFe::MontarChaveContingencia(nfe);
        // The sum is repeated here because Digito returns only the digit, and a 0 does not tell
        // which of the two remainders produced it.
        int soma = 0, peso = 2;
        for (int i = 34; i >= 0; --i) {
            soma += k.at(i).digitValue() * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        if (soma % 11 == 0 || soma % 11 == 1) {
            EXPECT_EQ(k.at(35), QLatin1Char('0')) << k.toStdString();
            (soma % 11 == 0 ? viuZero : viuUm) = true;
        }
    }
    // Guards against an empty pass: if the loop never met one of the remainders, its checks would
    // have proved nothing about it.
    EXPECT_TRUE(viuZero && viuUm);
}
