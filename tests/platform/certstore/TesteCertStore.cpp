/*
 * Runs a certificate store kept as files in a folder through import, lookup, signing and removal,
 * using PFX files from a test PKI and the openssl command as an independent check. The serial
 * number that importar returns is the key the later calls take, so each fixture test imports
 * first. A missing serial gives an empty optional or false from lookup and removal, while loading,
 * signing and importing report failure by throwing CertStoreErro. The last test needs no store: it
 * checks how the default folder is built from an environment variable.
 */
#include "platform/certstore/CertStore.h"

#include "testutil/PkiTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Loja : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT that fails in SetUp keeps the test body from running, so a PKI that could not
        // be made is reported once with its own error.
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        ASSERT_TRUE(dir.isValid());
    }
    // openssl prints "serial=" followed by the hexadecimal number; mid(7) drops those seven
    // characters. If the command fails, the result is an empty string.
    QString serie(const QString &pem)
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-serial"),
                                            QStringLiteral("-in"), PkiTeste::arquivo(pem)});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed().mid(7);
    }

    // Must stay declared before loja, whose initialiser reads it. Members are destroyed in reverse
    // order, so the folder also outlives the store.
    QTemporaryDir dir;
    CertStore loja{dir.filePath(QStringLiteral("My"))};
};

} // namespace

TEST_F(Loja, ImportaListaLocalizaERemove)
{
    // Nothing has been imported yet: listing must give an empty list, not throw.
    EXPECT_TRUE(loja.listar().isEmpty());
    const QString s1 = loja.importar(PkiTeste::ler(QStringLiteral("ecnpj.pfx")), PkiTeste::senha());
    const QString s2 = loja.importar(PkiTeste::ler(QStringLiteral("ecnpj-legacy.pfx")), PkiTeste::senha());
    EXPECT_EQ(s1, serie(QStringLiteral("ecnpj.pem")));
    EXPECT_EQ(s2, serie(QStringLiteral("ecnpj-legacy.pem")));
    // Importing again replaces the copy.
    EXPECT_EQ(loja.importar(PkiTeste::ler(QStringLiteral("ecnpj.pfx")), PkiTeste::senha()), s1);

    const QList<CertStoreItem> itens = loja.listar();
    // Three imports but two entries, since the first and third share serial s1.
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(CertStore::numeroSerieDER(itens.at(0).der), itens.at(0).numeroSerie);

    const auto achado = loja.localizarPorSerie(s2);
    ASSERT_TRUE(achado.has_value());
    EXPECT_EQ(loja.carregar(s2), PkiTeste::ler(QStringLiteral("ecnpj-legacy.pfx")));
    EXPECT_FALSE(loja.localizarPorSerie(QStringLiteral("FFFF")).has_value());
    // Joined unchecked to the store's folder, this text would lead back to the real file of s2, so
    // a serial holding path parts must not be found.
    EXPECT_FALSE(loja.localizarPorSerie(QStringLiteral("../My/") + s2).has_value());

    EXPECT_TRUE(loja.remover(s2));
    EXPECT_FALSE(loja.remover(s2));
    EXPECT_EQ(loja.listar().size(), 1);
    try {
        loja.carregar(s2);
        // Reached only when carregar returns; without it a missing exception would pass unnoticed.
        ADD_FAILURE();
    } catch (const CertStoreErro &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Certificado Série: \"%1\", não encontrado!").arg(s2));
    }
}

TEST_F(Loja, ArquivosSoDoUsuarioESemSenha)
{
    const QString s = loja.importar(PkiTeste::ler(QStringLiteral("ecpf.pfx")), PkiTeste::senha());
    const QFileInfo pasta(loja.pasta());
    EXPECT_EQ(pasta.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
    const QStringList nomes = QDir(loja.pasta()).entryList(QDir::Files, QDir::Name);
    // The list must match exactly: two files per certificate, both named by the serial. Sorting by
    // name puts .cer before .pfx, and a stray third file would fail the test.
    EXPECT_EQ(nomes, (QStringList{s + QStringLiteral(".cer"), s + QStringLiteral(".pfx")}));
    for (const QString &n : nomes) {
        const QFileInfo fi(QDir(loja.pasta()).filePath(n));
        EXPECT_EQ(fi.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0) << n.toStdString();
    }
}

TEST_F(Loja, SenhaErradaNaoImporta)
{
    EXPECT_THROW(loja.importar(PkiTeste::ler(QStringLiteral("ecnpj.pfx")), QStringLiteral("errada")), CertStoreErro);
    EXPECT_THROW(loja.importar("lixo", PkiTeste::senha()), CertStoreErro);
    // Neither refused import may leave a partial entry behind.
    EXPECT_TRUE(loja.listar().isEmpty());
}

// The signature made with the stored key verifies with the independent openssl command.
TEST_F(Loja, AssinaComAChaveGuardada)
{
    const QString s = loja.importar(PkiTeste::ler(QStringLiteral("ecnpj.pfx")), PkiTeste::senha());
    const QByteArray dados = "conteudo a assinar";
    const QByteArray sig = loja.assinar(s, PkiTeste::senha(), QStringLiteral("sha256"), dados);
    // An RSA signature is as long as the modulus: 256 bytes for a 2048-bit key.
    EXPECT_EQ(sig.size(), 256);
    EXPECT_THROW(loja.assinar(s, QStringLiteral("errada"), QStringLiteral("sha256"), dados), CertStoreErro);

    const QString arqDados = dir.filePath(QStringLiteral("dados.bin"));
    const QString arqSig = dir.filePath(QStringLiteral("sig.bin"));
    const QString arqPub = dir.filePath(QStringLiteral("pub.pem"));
    QFile f1(arqDados), f2(arqSig);
    ASSERT_TRUE(f1.open(QIODevice::WriteOnly) && f2.open(QIODevice::WriteOnly));
    f1.write(dados);
    f2.write(sig);
    // Closing flushes QFile's buffer; openssl, a separate process, could otherwise read incomplete
    // files.
    f1.close();
    f2.close();
    QProcess pub;
    // dgst -verify takes a bare public key, so it is first extracted from the certificate.
    pub.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-pubkey"), QStringLiteral("-noout"),
                                          QStringLiteral("-in"), PkiTeste::arquivo(QStringLiteral("ecnpj.pem")),
                                          QStringLiteral("-out"), arqPub});
    ASSERT_TRUE(pub.waitForFinished(30000));
    QProcess ver;
    ver.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-verify"), arqPub,
                                          QStringLiteral("-signature"), arqSig, arqDados});
    ASSERT_TRUE(ver.waitForFinished(30000));
    EXPECT_EQ(ver.exitCode(), 0) << ver.readAll().toStdString();
}

TEST(LojaPadrao, PastaPorNomeDaLoja)
{
    qputenv("TROVEX_CERTSTORE", "/tmp/raiz-teste");
    EXPECT_EQ(CertStore::pastaPadrao(), QStringLiteral("/tmp/raiz-teste/My"));
    // Dropping the slashes turns "../../etc" into "....etc", a single folder name that cannot
    // climb out of the root. A bare ".." has no slash to lose, so it falls back to "My".
    EXPECT_EQ(CertStore::pastaPadrao(QStringLiteral("../../etc")), QStringLiteral("/tmp/raiz-teste/....etc"));
    EXPECT_EQ(CertStore::pastaPadrao(QStringLiteral("..")), QStringLiteral("/tmp/raiz-teste/My"));
    qunsetenv("TROVEX_CERTSTORE");
}
