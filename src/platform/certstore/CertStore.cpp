/*
 * Keeps certificates as pairs of files in one folder and signs with their keys. An import opens
 * the PKCS#12 bytes with the password, derives the serial number from the certificate and writes
 * both files under that name. Lookups go through listar, which reads the folder anew on each call,
 * so no list is cached between calls. Signing loads the stored bytes, opens them again with the
 * caller's password and drops the key on return. Failures are reported as CertStoreErro, while an
 * unknown serial is an empty result in localizarPorSerie and false in remover.
 */
#include "platform/certstore/CertStore.h"

#include "platform/certstore/OpenSSLProvedores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QRegularExpression>

#include <memory>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace {

// These deleters let unique_ptr own OpenSSL objects, so that they are released on the paths that
// throw as well as on normal return.
struct LiberaX509 { void operator()(X509 *p) const { X509_free(p); } };
struct LiberaChave { void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); } };
struct LiberaP12 { void operator()(PKCS12 *p) const { PKCS12_free(p); } };
struct LiberaMdCtx { void operator()(EVP_MD_CTX *p) const { EVP_MD_CTX_free(p); } };
using X509Ptr = std::unique_ptr<X509, LiberaX509>;
using ChavePtr = std::unique_ptr<EVP_PKEY, LiberaChave>;

// Takes the oldest entry of the thread's OpenSSL error queue, usually the nearest to the cause,
// and empties the rest so that a later failure does not report leftovers.
QString erroOpenSSL()
{
    const unsigned long codigo = ERR_get_error();
    char texto[256] = {0};
    ERR_error_string_n(codigo, texto, sizeof texto);
    ERR_clear_error();
    return QString::fromUtf8(texto);
}

// Two digits are written per byte, so leading zeros within a byte stay: the bytes 01 0A become
// "010A". File names and searches depend on this exact form.
QString serieDe(X509 *cert)
{
    const ASN1_INTEGER *serial = X509_get0_serialNumber(cert);
    return QByteArray(reinterpret_cast<const char *>(serial->data), serial->length).toHex().toUpper();
}

// Throws unless a certificate comes out. A missing private key is not an error here, so importar
// and assinar test chave themselves.
void abrirPFX(const QByteArray &dados, const QString &senha, ChavePtr &chave, X509Ptr &cert)
{
    OpenSSLProvedores::carregar();
    // d2i_PKCS12 advances the pointer it is given, hence a separate variable instead of the
    // array's own pointer.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(dados.constData());
    std::unique_ptr<PKCS12, LiberaP12> p12(d2i_PKCS12(nullptr, &p, dados.size()));
    if (!p12)
        throw CertStoreErro(QStringLiteral("Dados PKCS#12 inválidos: %1").arg(erroOpenSSL()),
                            OpenSSLProvedores::textoFalhaPKCS12(OpenSSLProvedores::FalhaPKCS12::NaoEPKCS12));
    EVP_PKEY *k = nullptr;
    X509 *c = nullptr;
    STACK_OF(X509) *cadeia = nullptr;
    const QByteArray s = senha.toUtf8();
    const int ok = PKCS12_parse(p12.get(), s.constData(), &k, &c, &cadeia);
    // The extra certificates of the file are not used, and PKCS12_parse hands their ownership to
    // the caller. The key and certificate go into their owners next, before the check that may
    // throw.
    sk_X509_pop_free(cadeia, X509_free);
    chave.reset(k);
    cert.reset(c);
    if (!ok || !cert)
        throw CertStoreErro(QStringLiteral("Não foi possível abrir o certificado. Provavelmente a senha está errada (%1)")
                                .arg(erroOpenSSL()),
                            OpenSSLProvedores::textoFalhaPKCS12(OpenSSLProvedores::diagnosticarPKCS12(dados, senha)));
}

// Accepts the form serieDe produces, up to 64 bytes: "0A1F" passes, while "0a1f" and an empty text
// do not.
bool serieValida(const QString &serie)
{
    static const QRegularExpression hexa(QStringLiteral("^[0-9A-F]{1,128}$"));
    return hexa.match(serie).hasMatch();
}

// QSaveFile writes to a temporary file and renames it in commit(), so a failed write leaves an
// earlier copy intact. Permissions are narrowed before any data is written and set again on the
// final name.
void gravarPrivado(const QString &caminho, const QByteArray &dados)
{
    QSaveFile arq(caminho);
    if (!arq.open(QIODevice::WriteOnly))
        throw CertStoreErro(QStringLiteral("Não foi possível gravar %1").arg(caminho));
    arq.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    arq.write(dados);
    if (!arq.commit())
        throw CertStoreErro(QStringLiteral("Não foi possível gravar %1").arg(caminho));
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

// No operator sentence is given, so TextoOperador() returns an empty string for errors built this
// way.
CertStoreErro::CertStoreErro(const QString &mensagem, std::source_location local)
    : ErroLocalizado(mensagem, local)
{
}

CertStoreErro::CertStoreErro(const QString &mensagem, const QString &textoOperador, std::source_location local)
    : ErroLocalizado(mensagem, local), m_textoOperador(textoOperador)
{
}

QString CertStoreErro::mensagem() const
{
    return QString::fromUtf8(what());
}

CertStore::CertStore(const QString &pasta)
    : m_pasta(pasta)
{
}

QString CertStore::pastaPadrao(const QString &nomeLoja)
{
    QString raiz = qEnvironmentVariable("TROVEX_CERTSTORE");
    if (raiz.isEmpty())
        raiz = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/trovex/certstore");
    // Removing the separators and replacing "." and ".." keeps the store one level below the root:
    // "a/b" becomes "ab", and "../" becomes ".." and then "My".
    QString nome = nomeLoja.trimmed();
    nome.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        nome = QStringLiteral("My");
    return raiz + QLatin1Char('/') + nome;
}

QString CertStore::numeroSerieDER(const QByteArray &der)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    X509Ptr cert(d2i_X509(nullptr, &p, der.size()));
    return cert ? serieDe(cert.get()) : QString();
}

QList<CertStoreItem> CertStore::listar() const
{
    QList<CertStoreItem> lista;
    const QDir dir(m_pasta);
    // Names are sorted as text, not by numeric value: "0100" comes before "02".
    const QStringList nomes = dir.entryList({QStringLiteral("*.cer")}, QDir::Files, QDir::Name);
    for (const QString &nome : nomes) {
        const QString serie = QFileInfo(nome).completeBaseName();
        if (!serieValida(serie) || !dir.exists(serie + QStringLiteral(".pfx")))
            continue;
        QFile f(dir.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        CertStoreItem item;
        item.der = f.readAll();
        item.numeroSerie = serie;
        item.arquivoPFX = dir.filePath(serie + QStringLiteral(".pfx"));
        // The serial is recomputed from the certificate itself, so a .cer that was renamed or does
        // not parse is left out of the list.
        if (numeroSerieDER(item.der) == serie)
            lista.append(item);
    }
    return lista;
}

std::optional<CertStoreItem> CertStore::localizarPorSerie(const QString &numeroSerie) const
{
    if (!serieValida(numeroSerie))
        return std::nullopt;
    for (const CertStoreItem &item : listar())
        if (item.numeroSerie == numeroSerie)
            return item;
    return std::nullopt;
}

QByteArray CertStore::carregar(const QString &numeroSerie) const
{
    const auto item = localizarPorSerie(numeroSerie);
    if (!item)
        throw CertStoreErro(QStringLiteral("Certificado Série: \"%1\", não encontrado!").arg(numeroSerie));
    QFile f(item->arquivoPFX);
    if (!f.open(QIODevice::ReadOnly))
        throw CertStoreErro(QStringLiteral("Não foi possível ler %1").arg(item->arquivoPFX));
    return f.readAll();
}

// The password is needed to read the certificate and prove that the file opens; what is stored is
// the original bytes, still protected by that same password.
QString CertStore::importar(const QByteArray &dadosPFX, const QString &senha)
{
    ChavePtr chave;
    X509Ptr cert;
    abrirPFX(dadosPFX, senha, chave, cert);
    if (!chave)
        throw CertStoreErro(QStringLiteral("O certificado não traz a chave privada"));
    const QString serie = serieDe(cert.get());
    unsigned char *der = nullptr;
    // With a null output pointer i2d_X509 allocates the buffer itself, so it is copied into the
    // QByteArray and then released with OPENSSL_free.
    const int tam = i2d_X509(cert.get(), &der);
    if (tam <= 0)
        throw CertStoreErro(QStringLiteral("Certificado inválido"));
    const QByteArray bytesDer(reinterpret_cast<const char *>(der), tam);
    OPENSSL_free(der);

    QDir dir;
    if (!dir.mkpath(m_pasta))
        throw CertStoreErro(QStringLiteral("Não foi possível criar a pasta %1").arg(m_pasta));
    QFile::setPermissions(m_pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The .pfx is written first because listar starts from the .cer: if the second write of a new
    // certificate fails, no entry appears without its key file.
    gravarPrivado(m_pasta + QLatin1Char('/') + serie + QStringLiteral(".pfx"), dadosPFX);
    gravarPrivado(m_pasta + QLatin1Char('/') + serie + QStringLiteral(".cer"), bytesDer);
    return serie;
}

bool CertStore::remover(const QString &numeroSerie)
{
    if (!localizarPorSerie(numeroSerie))
        return false;
    QDir dir(m_pasta);
    // The .cer goes first, which already takes the certificate out of listar.
    dir.remove(numeroSerie + QStringLiteral(".cer"));
    dir.remove(numeroSerie + QStringLiteral(".pfx"));
    return true;
}

// Takes the data itself, not its hash; the digest is computed here as part of signing.
QByteArray CertStore::assinar(const QString &numeroSerie, const QString &senha,
                              const QString &digest, const QByteArray &dados) const
{
    ChavePtr chave;
    X509Ptr cert;
    abrirPFX(carregar(numeroSerie), senha, chave, cert);
    if (!chave)
        throw CertStoreErro(QStringLiteral("O certificado não traz a chave privada"));
    const EVP_MD *md = EVP_get_digestbyname(digest.toLatin1().constData());
    if (!md)
        throw CertStoreErro(QStringLiteral("Digest não suportado: %1").arg(digest));
    std::unique_ptr<EVP_MD_CTX, LiberaMdCtx> ctx(EVP_MD_CTX_new());
    // The first EVP_DigestSignFinal, with no buffer, just asks for the maximum signature size. The
    // second one signs and sets tam to the length really used, to which the array is then cut.
    size_t tam = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, md, nullptr, chave.get()) != 1
        || EVP_DigestSignUpdate(ctx.get(), dados.constData(), dados.size()) != 1
        || EVP_DigestSignFinal(ctx.get(), nullptr, &tam) != 1)
        throw CertStoreErro(QStringLiteral("Falha ao assinar: %1").arg(erroOpenSSL()));
    QByteArray assinatura(static_cast<qsizetype>(tam), '\0');
    if (EVP_DigestSignFinal(ctx.get(), reinterpret_cast<unsigned char *>(assinatura.data()), &tam) != 1)
        throw CertStoreErro(QStringLiteral("Falha ao assinar: %1").arg(erroOpenSSL()));
    assinatura.resize(static_cast<qsizetype>(tam));
    return assinatura;
}
