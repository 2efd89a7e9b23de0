/*
 * Lists the certificates held in PKCS#11 tokens and opens the private key of one of them through
 * libp11. Objects for the same library path share one loaded module, which also owns the slots,
 * certificates and keys that libp11 hands out. Listing and opening take the module's lock, read
 * the slots once and walk the tokens through a common helper. Opening finds the certificate by
 * serial number, logs in with the PIN if needed and returns handles that keep the module loaded
 * until they are released.
 */
#include "platform/certstore/TokenPKCS11.h"

#include "platform/certstore/CertStore.h"
#include "platform/certstore/OpenSSLProvedores.h"

#include <QFile>
#include <QMap>

#include <mutex>

#include <libp11.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

struct TokensPKCS11::Modulo
{
    QString caminho;
    PKCS11_CTX *ctx = nullptr;
    PKCS11_SLOT *listaSlots = nullptr;
    unsigned int nslots = 0;
    std::mutex trava; // libp11's objects of one module are used by one thread at a time

    // The order matters: slots are released while the module is still loaded, then it is unloaded,
    // and the context is freed last.
    ~Modulo()
    {
        if (listaSlots)
            PKCS11_release_all_slots(ctx, listaSlots, nslots);
        if (ctx) {
            PKCS11_CTX_unload(ctx);
            PKCS11_CTX_free(ctx);
        }
    }
};

namespace {

// A null label becomes an empty string; trimming removes the blanks with which PKCS#11 pads
// fixed-length fields.
QString texto(const char *s) { return s ? QString::fromUtf8(s).trimmed() : QString(); }

QByteArray derDe(X509 *c)
{
    unsigned char *der = nullptr;
    const int tam = i2d_X509(c, &der);
    if (tam <= 0)
        return QByteArray();
    QByteArray r(reinterpret_cast<const char *>(der), tam);
    OPENSSL_free(der);
    return r;
}

// Copies everything out of libp11's structures. The id is taken with its length because it is
// binary and may contain zero bytes. The serial comes from the same function the file store uses,
// so both write it alike.
TokenCertificado descrever(PKCS11_TOKEN *token, PKCS11_CERT *cert)
{
    TokenCertificado t;
    t.token = texto(token->label);
    t.serieToken = texto(token->serialnr);
    t.rotulo = texto(cert->label);
    t.id = QByteArray(reinterpret_cast<const char *>(cert->id), static_cast<qsizetype>(cert->id_len));
    t.der = derDe(cert->x509);
    t.numeroSerie = CertStore::numeroSerieDER(t.der);
    return t;
}

// A module is loaded (C_Initialize) once per process: a second load and its unload would
// end the first one's sessions.
std::shared_ptr<TokensPKCS11::Modulo> moduloCompartilhado(const QString &caminho)
{
    // This lock covers lookup and load together, so two threads asking for the same path do not
    // both load it. The map holds weak pointers: the last user's release unloads the module, and
    // the next request loads it afresh.
    static std::mutex trava;
    static QMap<QString, std::weak_ptr<TokensPKCS11::Modulo>> carregados;
    std::lock_guard<std::mutex> t(trava);
    if (auto m = carregados.value(caminho).lock())
        return m;
    if (!QFile::exists(caminho))
        throw CertStoreErro(QStringLiteral("Biblioteca PKCS#11 do token não encontrada: %1").arg(caminho));
    OpenSSLProvedores::carregar();
    auto m = std::make_shared<TokensPKCS11::Modulo>();
    m->caminho = caminho;
    m->ctx = PKCS11_CTX_new();
    if (!m->ctx || PKCS11_CTX_load(m->ctx, QFile::encodeName(caminho).constData()) != 0) {
        ERR_clear_error();
        if (m->ctx) {
            PKCS11_CTX_free(m->ctx);
            // Cleared so that ~Modulo, which runs when the exception leaves, does not unload and
            // free a context that was never loaded.
            m->ctx = nullptr;
        }
        throw CertStoreErro(QStringLiteral("Não foi possível carregar a biblioteca PKCS#11 do token: %1").arg(caminho));
    }
    carregados.insert(caminho, m);
    return m;
}

// The readers and their tokens, read once per load of the module: libp11 keeps every key
// and certificate it handed out inside these slots, so they are not read again while the
// module is loaded (a token inserted later shows once nothing of the module is held).
void atualizar(TokensPKCS11::Modulo &m)
{
    if (m.listaSlots)
        return;
    if (PKCS11_enumerate_slots(m.ctx, &m.listaSlots, &m.nslots) != 0) {
        ERR_clear_error();
        // Put back to empty so that the next call tries again and the destructor has no slots to
        // release.
        m.listaSlots = nullptr;
        m.nslots = 0;
        throw CertStoreErro(QStringLiteral("Não foi possível ler os leitores e tokens PKCS#11"));
    }
}

// Calls `f` with each initialised token and its certificates.
template <typename F>
void porToken(TokensPKCS11::Modulo &m, F &&f)
{
    atualizar(m);
    for (unsigned int i = 0; i < m.nslots; ++i) {
        PKCS11_SLOT *slot = &m.listaSlots[i];
        if (!slot->token || !slot->token->initialized)
            continue;
        PKCS11_CERT *certs = nullptr;
        unsigned int n = 0;
        if (PKCS11_enumerate_certs(slot->token, &certs, &n) != 0) {
            // A token whose certificates cannot be read is passed over, so that one faulty card
            // does not hide the others.
            ERR_clear_error();
            continue;
        }
        if (f(slot, certs, n))
            return;
    }
}

} // namespace

TokensPKCS11::TokensPKCS11(const QString &modulo)
    : m_modulo(moduloCompartilhado(modulo.trimmed().isEmpty() ? moduloPadrao() : modulo.trimmed()))
{
}

TokensPKCS11::~TokensPKCS11() = default;

// Picks the first candidate that exists, in the order listed. If none does, the bare file name is
// returned, and moduloCompartilhado checks it like any other path.
QString TokensPKCS11::moduloPadrao()
{
    for (const char *c : {"/usr/lib/x86_64-linux-gnu/p11-kit-proxy.so", "/usr/lib/aarch64-linux-gnu/p11-kit-proxy.so",
                          "/usr/lib/p11-kit-proxy.so", "/usr/lib64/p11-kit-proxy.so"})
        if (QFile::exists(QString::fromLatin1(c)))
            return QString::fromLatin1(c);
    return QStringLiteral("p11-kit-proxy.so");
}

// No login is made, so no PIN is needed. The entries are copies and remain usable after the module
// is gone.
QList<TokenCertificado> TokensPKCS11::listar()
{
    std::lock_guard<std::mutex> t(m_modulo->trava);
    QList<TokenCertificado> r;
    porToken(*m_modulo, [&r](PKCS11_SLOT *slot, PKCS11_CERT *certs, unsigned int n) {
        for (unsigned int j = 0; j < n; ++j)
            if (certs[j].x509)
                r.append(descrever(slot->token, &certs[j]));
        return false;
    });
    return r;
}

// The serial must match in the upper-case form of numeroSerieDER. With the same serial on two
// tokens, the first one found is used.
ChaveToken TokensPKCS11::abrir(const QString &numeroSerie, const QString &pin)
{
    std::lock_guard<std::mutex> t(m_modulo->trava);
    PKCS11_SLOT *slot = nullptr;
    PKCS11_CERT *achado = nullptr;
    porToken(*m_modulo, [&](PKCS11_SLOT *s, PKCS11_CERT *certs, unsigned int n) {
        for (unsigned int j = 0; j < n && !achado; ++j)
            if (certs[j].x509 && CertStore::numeroSerieDER(derDe(certs[j].x509)) == numeroSerie) {
                // Keeping these pointers after the walk is possible because they belong to the
                // module's slots, which are not read again while it is loaded.
                achado = &certs[j];
                slot = s;
            }
        return achado != nullptr;
    });
    if (!achado)
        throw CertStoreErro(QStringLiteral("Certificado Série: \"%1\" não encontrado em nenhum token").arg(numeroSerie));

    const QString nomeToken = texto(slot->token->label);
    int logado = 0;
    // A failed query is treated as not logged in, which leads to a normal login. When a session is
    // already open, the PIN is not sent again.
    if (PKCS11_is_logged_in(slot, 0, &logado) != 0)
        logado = 0;
    if (!logado) {
        const QByteArray p = pin.toUtf8();
        if (PKCS11_login(slot, 0, p.constData()) != 0) {
            ERR_clear_error();
            throw CertStoreErro(QStringLiteral("PIN recusado pelo token \"%1\"").arg(nomeToken));
        }
    }
    // The search comes after the login because tokens normally show private keys only to a
    // logged-in session.
    PKCS11_KEY *chave = PKCS11_find_key(achado);
    EVP_PKEY *evp = chave ? PKCS11_get_private_key(chave) : nullptr;
    if (!evp) {
        ERR_clear_error();
        throw CertStoreErro(
            QStringLiteral("O token \"%1\" não tem a chave privada do certificado %2").arg(nomeToken, numeroSerie));
    }
    ChaveToken r;
    r.info = descrever(slot->token, achado);
    // The module stays loaded as long as the certificate or the key is held.
    std::shared_ptr<Modulo> modulo = m_modulo;
    X509 *x = achado->x509;
    // The certificate belongs to the slot, so a reference of our own is taken for the deleter
    // below to give back.
    X509_up_ref(x);
    // The captured modulo is released with the deleter, after X509_free has run, so the library is
    // still loaded at that moment. The key's deleter follows the same rule, and either handle may
    // outlive this TokensPKCS11.
    r.certificado = std::shared_ptr<x509_st>(x, [modulo](X509 *p) { X509_free(p); });
    r.chave = std::shared_ptr<evp_pkey_st>(evp, [modulo](EVP_PKEY *p) { EVP_PKEY_free(p); });
    return r;
}
