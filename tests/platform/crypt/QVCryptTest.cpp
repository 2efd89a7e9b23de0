/*
 * Checks encryption of stored secrets under an installation key file, encryption under a key given
 * by the caller, the SIV primitive, the mail account settings and password hashing. The key
 * folder, the loaded key, the pending warnings and the mail account are state shared by the whole
 * process, so tests that touch the folder or the account restore them. The key file appears on
 * first use, and choosing a folder again makes the key be read anew. Decripta throws on bad input,
 * whereas DecifraComChave, decifraSIV and ConfereSenha return false.
 */
#include "platform/crypt/QVCrypt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>

namespace {

// Gives each test its own key folder, so a test starts without a key file and never meets a key
// made by another.
class Cripto : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pasta.isValid());
        QVCrypt::setPastaChave(m_pasta.path());
    }
    // Runs before m_pasta is destroyed, so the process-wide setting does not keep pointing at a
    // deleted folder.
    void TearDown() override { QVCrypt::setPastaChave(QString()); }
    QString arquivoChave() const { return QDir(m_pasta.path()).filePath(QString::fromLatin1(QVCrypt::ArquivoChave)); }
    QTemporaryDir m_pasta;
};

TEST_F(Cripto, IdaEVoltaDeterministicaImprimivel)
{
    const QString textos[] = {QStringLiteral("masterkey"), QString(), QStringLiteral(" "),
                              QStringLiteral("Senha com acentuação: ção ÇÃO €"), QStringLiteral("linha1\r\nlinha2\ttab"),
                              QString(200, QLatin1Char('x')), QStringLiteral("😀 fora do plano básico")};
    for (const QString &t : textos) {
        const QString c = QVCrypt::Encripta(t);
        EXPECT_EQ(QVCrypt::Decripta(c), t);
        // Equal texts must give equal ciphers under one key.
        EXPECT_EQ(QVCrypt::Encripta(t), c) << "not deterministic";
        for (QChar ch : c) {
            // Only ASCII letters, digits, hyphen and underscore may appear, which is the URL form
            // of base64 without padding.
            const bool permitido = ch.isLetterOrNumber() && ch.unicode() < 128;
            EXPECT_TRUE(permitido || ch == QLatin1Char('-') || ch == QLatin1Char('_')) << qPrintable(c);
        }
    }
    EXPECT_NE(QVCrypt::Encripta(QStringLiteral("a")), QVCrypt::Encripta(QStringLiteral("b")));
    EXPECT_EQ(QVCrypt::Encripta(QString()), QString());
    EXPECT_EQ(QVCrypt::Decripta(QString()), QString());
}

TEST_F(Cripto, CabeNaColunaDeSenhaDe60)
{
    // a 29-byte password is the longest that fits VARCHAR(60); the usual 10 do easily
    EXPECT_LE(QVCrypt::Encripta(QString(10, QLatin1Char('s'))).size(), 60);
    // With 6 bits per character, 60 characters carry 45 bytes: 29 of password and 16 of overhead.
    // The SIV vector further down grows by the same 16, from 14 bytes to 30.
    EXPECT_LE(QVCrypt::Encripta(QString(29, QLatin1Char('s'))).size(), 60);
}

TEST_F(Cripto, ArquivoDeChaveCriadoComModo0600)
{
    // Choosing the folder creates nothing; the first encryption writes the key.
    EXPECT_FALSE(QFile::exists(arquivoChave()));
    QVCrypt::Encripta(QStringLiteral("x"));
    ASSERT_TRUE(QFile::exists(arquivoChave()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(arquivoChave()).constData(), &st), 0);
    // The mask strips the file type bits that stat returns along with the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    EXPECT_EQ(QFileInfo(arquivoChave()).size(), 64);
    // no temporary file left beside it
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(Cripto, ChaveDeOutraInstalacaoNaoDecifra)
{
    const QString c = QVCrypt::Encripta(QStringLiteral("segredo"));
    QTemporaryDir outra;
    QVCrypt::setPastaChave(outra.path());
    EXPECT_NE(QVCrypt::Encripta(QStringLiteral("segredo")), c);
    // A foreign key must be detected and reported, not yield garbage text.
    EXPECT_THROW(QVCrypt::Decripta(c), std::runtime_error);
    // back to the first installation: the key file is read again
    QVCrypt::setPastaChave(m_pasta.path());
    EXPECT_EQ(QVCrypt::Decripta(c), QStringLiteral("segredo"));
}

TEST_F(Cripto, CifraAlteradaOuInvalidaFalha)
{
    const QString c = QVCrypt::Encripta(QStringLiteral("segredo"));
    QString alterada = c;
    // Picks a letter that differs from the one present, so the altered cipher can never equal the
    // original.
    alterada[5] = alterada.at(5) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    // Besides the altered cipher: one cut by a character, one with characters outside the
    // alphabet, and one in the alphabet but far too short.
    const QString ruins[] = {alterada, c.left(c.size() - 1), QStringLiteral("não é base64!"), QStringLiteral("abc")};
    for (const QString &r : ruins)
        EXPECT_THROW(QVCrypt::Decripta(r), std::runtime_error) << qPrintable(r);
}

TEST_F(Cripto, ArquivoDeChaveCorrompidoNaoESobrescrito)
{
    QFile f(arquivoChave());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("curta");
    f.close();
    EXPECT_THROW(QVCrypt::Encripta(QStringLiteral("x")), std::runtime_error);
    // The five bytes must survive the failure. Putting a new key over a damaged file would make
    // everything encrypted under the old one unreadable for good.
    EXPECT_EQ(QFileInfo(arquivoChave()).size(), 5);
}

// RFC 5297, appendix A.1 (deterministic authenticated encryption example).
TEST_F(Cripto, ArquivoDeChaveLegivelPorOutrosEFechadoComAviso)
{
    const QString cifra = QVCrypt::Encripta(QStringLiteral("segredo")); // creates the key file
    // Reading the warnings also clears them, so this drops leftovers from earlier tests and lets
    // the count of 1 below hold.
    QVCrypt::AvisosChave();
    // Loosens the mode behind the library's back; the next load must restore 0600, still accept
    // the key and leave one warning.
    ASSERT_EQ(::chmod(QFile::encodeName(arquivoChave()).constData(), 0644), 0);
    QVCrypt::setPastaChave(m_pasta.path()); // a new start: the key is read again
    EXPECT_EQ(QVCrypt::Decripta(cifra), QStringLiteral("segredo"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(arquivoChave()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QStringList avisos = QVCrypt::AvisosChave();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().contains(QStringLiteral("podia ser lido por outros"))) << avisos.first().toStdString();
    EXPECT_TRUE(QVCrypt::AvisosChave().isEmpty());

    // A private file gives no warning.
    QVCrypt::setPastaChave(m_pasta.path());
    QVCrypt::Encripta(QStringLiteral("x"));
    EXPECT_TRUE(QVCrypt::AvisosChave().isEmpty());
}

// Uses no fixture because the caller supplies the key, so neither the key folder nor its file
// takes part.
TEST(ChaveEmpresa, CifraSoAbreComAMesmaChave)
{
    const QByteArray k1 = QVCrypt::NovaChave(), k2 = QVCrypt::NovaChave();
    EXPECT_EQ(k1.size(), 64);
    EXPECT_NE(k1, k2);
    const QString c = QVCrypt::CifraComChave(k1, QStringLiteral("CSC-123"));
    EXPECT_FALSE(c.contains(QStringLiteral("CSC")));
    QString t;
    EXPECT_TRUE(QVCrypt::DecifraComChave(k1, c, t));
    EXPECT_EQ(t, QStringLiteral("CSC-123"));
    EXPECT_FALSE(QVCrypt::DecifraComChave(k2, c, t));
    // The failed call must empty t, which still held CSC-123 from the success above; otherwise a
    // caller ignoring the result would use stale text.
    EXPECT_TRUE(t.isEmpty());
    EXPECT_FALSE(QVCrypt::DecifraComChave(k1, QStringLiteral("não é cifra"), t));
    EXPECT_TRUE(QVCrypt::CifraComChave(k1, QString()).isEmpty());
}

TEST(SIV, VetorDaRFC5297)
{
    // AES-128-SIV takes 32 bytes: the first half keys the authentication, the second the
    // encryption.
    const QByteArray chave = QByteArray::fromHex("fffefdfcfbfaf9f8f7f6f5f4f3f2f1f0f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    const QByteArray ad = QByteArray::fromHex("101112131415161718191a1b1c1d1e1f2021222324252627");
    const QByteArray texto = QByteArray::fromHex("112233445566778899aabbccddee");
    // The first 16 bytes are the synthetic IV, which doubles as the authentication tag; the other
    // 14 are the encrypted text.
    const QByteArray esperado = QByteArray::fromHex("85632d07c6e8f37f950acd320a2ecc9340c02b9690c4dc04daef7f6afe5c");
    EXPECT_EQ(QVCrypt::cifraSIV("AES-128-SIV", chave, texto, ad).toHex(), esperado.toHex());
    QByteArray volta;
    ASSERT_TRUE(QVCrypt::decifraSIV("AES-128-SIV", chave, esperado, volta, ad));
    EXPECT_EQ(volta, texto);
    QByteArray alterado = esperado;
    // Index 20 lies past the 16-byte tag, so this flips one bit of the encrypted text and the tag
    // check has to notice it.
    alterado[20] = char(alterado.at(20) ^ 1);
    EXPECT_FALSE(QVCrypt::decifraSIV("AES-128-SIV", chave, alterado, volta, ad));
}

TEST(ContaEmail, VemDaConfiguracaoSemContaEmbutida)
{
    // Clears the shared account first, so the empty results do not depend on which tests ran
    // before.
    QVCrypt::setContaEmail({});
    EXPECT_TRUE(QVCrypt::Email().isEmpty());
    EXPECT_TRUE(QVCrypt::Email_User().isEmpty());
    EXPECT_TRUE(QVCrypt::Email_Password().isEmpty());
    EXPECT_TRUE(QVCrypt::Email_Host().isEmpty());
    EXPECT_TRUE(QVCrypt::Email_Port().isEmpty());
    // Field order is sender address, user, password, host, port; the getters below would expose a
    // swap.
    QVCrypt::setContaEmail({QStringLiteral("nfe@loja.com.br"), QStringLiteral("nfe"), QStringLiteral("s3nh@"),
                            QStringLiteral("smtp.loja.com.br"), QStringLiteral("587")});
    EXPECT_EQ(QVCrypt::Email(), QStringLiteral("nfe@loja.com.br"));
    EXPECT_EQ(QVCrypt::Email_User(), QStringLiteral("nfe"));
    EXPECT_EQ(QVCrypt::Email_Password(), QStringLiteral("s3nh@"));
    EXPECT_EQ(QVCrypt::Email_Host(), QStringLiteral("smtp.loja.com.br"));
    EXPECT_EQ(QVCrypt::Email_Port(), QStringLiteral("587"));
    QVCrypt::setContaEmail({});
}

TEST(HashSenha, ConfereESalga)
{
    const QString h1 = QVCrypt::HashSenha(QStringLiteral("Gerente#1"), 2000);
    const QString h2 = QVCrypt::HashSenha(QStringLiteral("Gerente#1"), 2000);
    EXPECT_NE(h1, h2); // salted
    EXPECT_TRUE(QVCrypt::ConfereSenha(QStringLiteral("Gerente#1"), h1));
    EXPECT_TRUE(QVCrypt::ConfereSenha(QStringLiteral("Gerente#1"), h2));
    EXPECT_FALSE(QVCrypt::ConfereSenha(QStringLiteral("gerente#1"), h1));
    EXPECT_FALSE(QVCrypt::ConfereSenha(QString(), h1));
    // The prefix holds the iterations in thousands, so 2000 is stored as 2.
    EXPECT_TRUE(h1.startsWith(QStringLiteral("p2$")));
}

TEST(HashSenha, PadraoCabeEm60EUsaAsIteracoesGuardadas)
{
    const QString h = QVCrypt::HashSenha(QStringLiteral("ção"));
    EXPECT_LE(h.size(), 60);
    // Without a second argument the count is 600000, written as 600.
    EXPECT_TRUE(h.startsWith(QStringLiteral("p600$")));
    EXPECT_TRUE(QVCrypt::ConfereSenha(QStringLiteral("ção"), h));
    // the iteration count is part of the stored text: changing it breaks the match
    QString outra = h;
    // Swaps the first four characters and keeps the separator, so the check runs with 601000
    // iterations on the same salt and hash.
    outra.replace(0, 4, QStringLiteral("p601"));
    EXPECT_FALSE(QVCrypt::ConfereSenha(QStringLiteral("ção"), outra));
}

TEST(HashSenha, HashMalFormadoNaoConfere)
{
    // Covers missing parts, a zero count, a short hash, a wrong prefix letter, a count that is not
    // a number and one so large that computing it would block the login for ages. All must be
    // plain mismatches, not exceptions.
    const QString ruins[] = {QString(), QStringLiteral("x"), QStringLiteral("p2$$"), QStringLiteral("p0$AAAAAAAAAAAAAAAA$AAAA"),
                             QStringLiteral("q2$AAAAAAAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"),
                             QStringLiteral("pX$AAAAAAAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"),
                             QStringLiteral("p99999999$AAAAAAAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")};
    for (const QString &r : ruins)
        EXPECT_FALSE(QVCrypt::ConfereSenha(QStringLiteral("senha"), r)) << qPrintable(r);
    // A count below one thousand could not be stored in thousands, since 999 would come out as 0.
    EXPECT_THROW(QVCrypt::HashSenha(QStringLiteral("x"), 999), std::invalid_argument);
}

} // namespace
