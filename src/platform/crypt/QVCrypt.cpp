/*
 * Enciphers text with AES-SIV and hashes passwords with PBKDF2. Encripta and Decripta take their
 * key from chave(), which creates the key file when it is absent and then caches its bytes;
 * CifraComChave and DecifraComChave use the caller's key, and both pairs end in cifraSIV and
 * decifraSIV. One non-recursive mutex guards the folder, cached key, mail account and pending
 * warnings, so code holding it must not call a function that locks it again. Changing the folder
 * drops the cached key, and the next use loads from the new place.
 */
#include "platform/crypt/QVCrypt.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace QVCrypt {

namespace {

constexpr int TamanhoChave = 64;
constexpr int TamanhoTag = 16;

QMutex g_mutex;
QString g_pasta;
QByteArray g_chave;
ContaEmail g_conta;
QStringList g_avisos;

[[noreturn]] void falha(const QString &msg)
{
    throw std::runtime_error(msg.toStdString());
}

// Reads g_pasta without locking: the caller must already hold g_mutex, as chave() does. Locking
// here would deadlock.
QString caminhoChave()
{
    const QString pasta = g_pasta.isEmpty() ? QDir::currentPath() : g_pasta;
    return QDir(pasta).filePath(QString::fromLatin1(ArquivoChave));
}

// write() may take fewer bytes than asked, so the loop advances by what was accepted until nothing
// is left. A signal that interrupts the call is retried; other errors end it with false.
bool escreveTudo(int fd, const unsigned char *p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Creates the key file without ever exposing a partial one: the key goes to a
// private temporary file that is then linked under the final name (which fails
// when another process created it first; that one's key is used then).
void criaChave(const QString &caminho)
{
    unsigned char chave[TamanhoChave];
    if (RAND_bytes(chave, sizeof chave) != 1)
        falha(QStringLiteral("Não foi possível gerar a chave de criptografia."));
    const QByteArray final = QFile::encodeName(caminho);
    // The temporary name extends the final one, which keeps both in the same folder: a hard link
    // cannot cross file systems. mkstemp replaces the six X characters in this buffer, so temp
    // afterwards holds the real name.
    QByteArray temp = final + ".XXXXXX";
    const int fd = ::mkstemp(temp.data()); // mode 0600
    if (fd < 0)
        falha(QStringLiteral("Não foi possível criar o arquivo de chave %1.").arg(caminho));
    // The bytes are flushed to disk before the link below gives them their final name; otherwise a
    // crash could leave that name on an incomplete key. The descriptor is closed and the buffer
    // wiped whether or not this succeeds.
    const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && escreveTudo(fd, chave, sizeof chave) && ::fsync(fd) == 0;
    ::close(fd);
    OPENSSL_cleanse(chave, sizeof chave);
    if (!ok) {
        ::unlink(temp.constData());
        falha(QStringLiteral("Não foi possível gravar o arquivo de chave %1.").arg(caminho));
    }
    const int r = ::link(temp.constData(), final.constData());
    // Saved at once because unlink may overwrite errno. Removing the temporary name does not touch
    // the key, which stays reachable through the final one.
    const int erro = errno;
    ::unlink(temp.constData());
    if (r != 0 && erro != EEXIST)
        falha(QStringLiteral("Não foi possível criar o arquivo de chave %1.").arg(caminho));
}

QByteArray chave()
{
    // The lock is held through creation, permission check and reading, so two threads cannot load
    // or create the key at the same time. Later calls return the cached bytes without looking at
    // the file.
    QMutexLocker trava(&g_mutex);
    if (!g_chave.isEmpty())
        return g_chave;
    const QString caminho = caminhoChave();
    if (!QFile::exists(caminho))
        criaChave(caminho);
    struct stat st {};
    const QByteArray nome = QFile::encodeName(caminho);
    // Any group or other permission bit counts: mode 0644 masked with 077 leaves 044 and is
    // tightened, 0600 leaves 0 and passes. If stat fails the check is skipped, and the open below
    // decides whether the file is usable.
    if (::stat(nome.constData(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        // Others could read the key: only the owner keeps access.
        if (::chmod(nome.constData(), S_IRUSR | S_IWUSR) != 0)
            falha(QStringLiteral("O arquivo de chave %1 pode ser lido por outros usuários e não foi possível "
                                 "restringir o acesso a ele.")
                      .arg(caminho));
        g_avisos << QStringLiteral("O arquivo de chave %1 podia ser lido por outros usuários; o acesso foi "
                                   "restrito ao dono do arquivo.")
                        .arg(caminho);
    }
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        falha(QStringLiteral("Não foi possível ler o arquivo de chave %1.").arg(caminho));
    // Asks for one byte more than a key holds, so that a file that is too long is noticed: it
    // yields 65 bytes and is rejected like a short one. A rejected key is not cached, and the next
    // call reads the file again.
    const QByteArray k = f.read(TamanhoChave + 1);
    if (k.size() != TamanhoChave)
        falha(QStringLiteral("O arquivo de chave %1 está corrompido.").arg(caminho));
    g_chave = k;
    return g_chave;
}

// These deleters let unique_ptr release the OpenSSL objects on each exit, including when falha
// throws midway.
struct LiberaCtx {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
struct LiberaCifra {
    void operator()(EVP_CIPHER *c) const { EVP_CIPHER_free(c); }
};

const unsigned char *u(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

} // namespace

void setPastaChave(const QString &pasta)
{
    QMutexLocker trava(&g_mutex);
    g_pasta = pasta;
    g_chave.fill('\0');
    // An empty g_chave is what makes chave() read the file again; without this the key of the
    // former folder would stay in use.
    g_chave.clear();
}

QString pastaChave()
{
    QMutexLocker trava(&g_mutex);
    return g_pasta;
}

// The result is allocated in full, the ciphertext is written from offset 16, and the tag is copied
// into the first 16 bytes at the end. Five bytes of data thus give 21. Every failure throws, so a
// returned array is complete.
QByteArray cifraSIV(const char *nome, const QByteArray &k, const QByteArray &dados, const QByteArray &associado)
{
    std::unique_ptr<EVP_CIPHER, LiberaCifra> cifra(EVP_CIPHER_fetch(nullptr, nome, nullptr));
    std::unique_ptr<EVP_CIPHER_CTX, LiberaCtx> ctx(EVP_CIPHER_CTX_new());
    // The init call takes the key as a bare pointer with no length, so a shorter key would be read
    // past its end. Comparing the lengths first turns that into an exception.
    if (!cifra || !ctx || EVP_CIPHER_get_key_length(cifra.get()) != k.size())
        falha(QStringLiteral("Cifra indisponível."));
    if (EVP_EncryptInit_ex2(ctx.get(), cifra.get(), u(k), nullptr, nullptr) != 1)
        falha(QStringLiteral("Falha ao cifrar."));
    int n = 0;
    // A null output pointer marks the input as associated data: it is authenticated but not stored
    // in the result, and decifraSIV needs the same bytes. It has to go in before the text.
    if (!associado.isEmpty()
        && EVP_EncryptUpdate(ctx.get(), nullptr, &n, u(associado), int(associado.size())) != 1)
        falha(QStringLiteral("Falha ao cifrar."));
    QByteArray saida(TamanhoTag + dados.size(), '\0');
    auto *out = reinterpret_cast<unsigned char *>(saida.data()) + TamanhoTag;
    if (EVP_EncryptUpdate(ctx.get(), out, &n, u(dados), int(dados.size())) != 1)
        falha(QStringLiteral("Falha ao cifrar."));
    int fim = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out + n, &fim) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, TamanhoTag, saida.data()) != 1)
        falha(QStringLiteral("Falha ao cifrar."));
    return saida;
}

// Returns false for input that is too short or does not authenticate, but throws when the cipher
// is unavailable or the key has the wrong length. saida is emptied first and filled only after the
// final check, so a caller does not receive unauthenticated text.
bool decifraSIV(const char *nome, const QByteArray &k, const QByteArray &entrada, QByteArray &saida,
                const QByteArray &associado)
{
    saida.clear();
    if (entrada.size() < TamanhoTag)
        return false;
    std::unique_ptr<EVP_CIPHER, LiberaCifra> cifra(EVP_CIPHER_fetch(nullptr, nome, nullptr));
    std::unique_ptr<EVP_CIPHER_CTX, LiberaCtx> ctx(EVP_CIPHER_CTX_new());
    if (!cifra || !ctx || EVP_CIPHER_get_key_length(cifra.get()) != k.size())
        falha(QStringLiteral("Cifra indisponível."));
    if (EVP_DecryptInit_ex2(ctx.get(), cifra.get(), u(k), nullptr, nullptr) != 1)
        return false;
    // In SIV the tag is also the starting value for decryption, so it must be set before the
    // ciphertext is processed. The copy is there because the control call takes a non-const
    // pointer.
    QByteArray tag = entrada.left(TamanhoTag);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, TamanhoTag, tag.data()) != 1)
        return false;
    int n = 0;
    if (!associado.isEmpty()
        && EVP_DecryptUpdate(ctx.get(), nullptr, &n, u(associado), int(associado.size())) != 1)
        return false;
    const QByteArray corpo = entrada.mid(TamanhoTag);
    QByteArray texto(corpo.size(), '\0');
    auto *out = reinterpret_cast<unsigned char *>(texto.data());
    if (EVP_DecryptUpdate(ctx.get(), out, &n, u(corpo), int(corpo.size())) != 1)
        return false;
    int fim = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), out + n, &fim) != 1)
        return false;
    saida = texto;
    return true;
}

namespace {
const auto Base64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
}

QString Encripta(const QString &texto)
{
    // SIV needs at least one byte of data; the empty text stands for itself.
    if (texto.isEmpty())
        return QString();
    const QByteArray c = cifraSIV("AES-256-SIV", chave(), texto.toUtf8());
    return QString::fromLatin1(c.toBase64(Base64));
}

int TamanhoMaximoClaro(int caracteres)
{
    // Base64 without padding writes each 3 bytes as 4 characters and a last 1 or 2
    // bytes as 2 or 3; the synthetic IV comes first.
    const int bytes = caracteres / 4 * 3 + qMax(0, caracteres % 4 - 1);
    // For 26 characters, six full groups give 18 bytes and the two left over give one more: 19
    // bytes, of which 3 remain for text. With 25, the single leftover character carries no whole
    // byte and the answer is 2.
    return qMax(0, bytes - TamanhoTag);
}

QString Decripta(const QString &cifra)
{
    const QString erro = QStringLiteral("Não foi possível decifrar o texto: chave diferente ou texto alterado.");
    if (cifra.trimmed().isEmpty())
        return QString();
    // Without the abort flag Qt skips characters outside the alphabet, and a damaged text could
    // still decode. Bad base64 and failed authentication give the same message.
    const auto decod = QByteArray::fromBase64Encoding(cifra.trimmed().toLatin1(),
                                                      Base64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decod)
        falha(erro);
    QByteArray texto;
    if (!decifraSIV("AES-256-SIV", chave(), *decod, texto))
        falha(erro);
    return QString::fromUtf8(texto);
}

QStringList AvisosChave()
{
    QMutexLocker trava(&g_mutex);
    QStringList r;
    // Swapping with an empty list hands over the warnings and clears them in one step, so a
    // warning is reported once.
    r.swap(g_avisos);
    return r;
}

QByteArray NovaChave()
{
    QByteArray k(TamanhoChave, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(k.data()), TamanhoChave) != 1)
        falha(QStringLiteral("Não foi possível gerar a chave de criptografia."));
    return k;
}

QString CifraComChave(const QByteArray &k, const QString &texto)
{
    if (texto.isEmpty())
        return QString();
    return QString::fromLatin1(cifraSIV("AES-256-SIV", k, texto.toUtf8()).toBase64(Base64));
}

// Unlike Decripta, it reports damaged text or a different key as false. A key that is not 64 bytes
// long still throws, from decifraSIV. Blank input succeeds with an empty text.
bool DecifraComChave(const QByteArray &k, const QString &cifra, QString &texto)
{
    texto.clear();
    if (cifra.trimmed().isEmpty())
        return true;
    const auto decod = QByteArray::fromBase64Encoding(cifra.trimmed().toLatin1(),
                                                      Base64 | QByteArray::AbortOnBase64DecodingErrors);
    QByteArray bytes;
    if (!decod || !decifraSIV("AES-256-SIV", k, *decod, bytes))
        return false;
    texto = QString::fromUtf8(bytes);
    return true;
}

void setContaEmail(const ContaEmail &conta)
{
    QMutexLocker trava(&g_mutex);
    g_conta = conta;
}

// Each generated getter locks separately and returns a copy, so two successive calls may see
// different accounts if setContaEmail runs between them.
#define QVCRYPT_CAMPO(funcao, campo) \
    QString funcao()                 \
    {                                \
        QMutexLocker trava(&g_mutex); \
        return g_conta.campo;        \
    }
QVCRYPT_CAMPO(Email, email)
QVCRYPT_CAMPO(Email_User, usuario)
QVCRYPT_CAMPO(Email_Password, senha)
QVCRYPT_CAMPO(Email_Host, host)
QVCRYPT_CAMPO(Email_Port, porta)
#undef QVCRYPT_CAMPO

namespace {

// Both sizes are multiples of three, so base64 needs no padding: 16 characters for the salt and 32
// for the hash. With "p600" and two separators that makes 54.
constexpr int TamanhoSal = 12;
constexpr int TamanhoHash = 24;

QByteArray pbkdf2(const QString &senha, const QByteArray &sal, int iteracoes)
{
    const QByteArray s = senha.toUtf8();
    QByteArray h(TamanhoHash, '\0');
    if (PKCS5_PBKDF2_HMAC(s.constData(), int(s.size()), u(sal), int(sal.size()), iteracoes, EVP_sha256(),
                          TamanhoHash, reinterpret_cast<unsigned char *>(h.data())) != 1)
        falha(QStringLiteral("Falha ao calcular o resumo da senha."));
    return h;
}

} // namespace

QString HashSenha(const QString &senha, int iteracoes)
{
    // The stored text keeps only whole thousands. A count of 1500 would be written as p1 and
    // checked with 1000 iterations, so the right password would fail.
    if (iteracoes < 1000 || iteracoes % 1000 != 0)
        throw std::invalid_argument("iterações: múltiplo de 1000, no mínimo 1000");
    QByteArray sal(TamanhoSal, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(sal.data()), TamanhoSal) != 1)
        falha(QStringLiteral("Não foi possível gerar o sal da senha."));
    return QStringLiteral("p%1$%2$%3")
        .arg(iteracoes / 1000)
        .arg(QString::fromLatin1(sal.toBase64(Base64)))
        .arg(QString::fromLatin1(pbkdf2(senha, sal, iteracoes).toBase64(Base64)));
}

// Repeats the derivation with the count and salt read from the stored text, so hashes made with
// different counts can be checked side by side.
bool ConfereSenha(const QString &senha, const QString &hash)
{
    const QStringList partes = hash.split(QLatin1Char('$'));
    if (partes.size() != 3 || !partes.at(0).startsWith(QLatin1Char('p')))
        return false;
    bool ok = false;
    const int milhares = partes.at(0).mid(1).toInt(&ok);
    // The upper bound keeps the multiplication by 1000 within int and limits how long a stored
    // value can make the check run.
    if (!ok || milhares < 1 || milhares > 100000)
        return false;
    const auto sal = QByteArray::fromBase64Encoding(partes.at(1).toLatin1(),
                                                    Base64 | QByteArray::AbortOnBase64DecodingErrors);
    const auto esperado = QByteArray::fromBase64Encoding(partes.at(2).toLatin1(),
                                                         Base64 | QByteArray::AbortOnBase64DecodingErrors);
    // The comparison below reads 24 bytes from both buffers, so the decoded lengths must be
    // settled before it.
    if (!sal || !esperado || sal.decoded.size() != TamanhoSal || esperado.decoded.size() != TamanhoHash)
        return false;
    const QByteArray calculado = pbkdf2(senha, *sal, milhares * 1000);
    return CRYPTO_memcmp(calculado.constData(), esperado.decoded.constData(), TamanhoHash) == 0;
}

} // namespace QVCrypt
