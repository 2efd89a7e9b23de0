/*
 * Holds one certificate and its private key as OpenSSL objects and uses them to describe the
 * certificate, hash or sign streams, and check hashes and signatures. The pair arrives from
 * PKCS#12 bytes, from a caller that already opened it, or as a public certificate without a key;
 * each path frees the previous pair and refills the record through LerDadosCertificado. CalcHash
 * and ValidarHash ask for the certificate to be loaded when they need one and none is held.
 * VerificarConfianca works apart from the held pair, on the chain passed to it.
 */
#include "dfe/ssl/ZIDeDFeOpenSSL.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "platform/certstore/OpenSSLProvedores.h"
#include "platform/core/LeituraLimitada.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTimeZone>

#include <array>
#include <memory>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

const QString CRLF = QStringLiteral("\r\n");
constexpr qint64 TAMANHO_BLOCO = 32768;

struct LiberaMdCtx { void operator()(EVP_MD_CTX *p) const { EVP_MD_CTX_free(p); } };
struct LiberaBio { void operator()(BIO *p) const { BIO_free(p); } };
struct LiberaP12 { void operator()(PKCS12 *p) const { PKCS12_free(p); } };
struct LiberaMd { void operator()(EVP_MD *p) const { EVP_MD_free(p); } };

// Reports the oldest error in the thread's OpenSSL queue and then empties the queue, so the next
// failure is not explained by this one. With an empty queue the code is 0.
QString erroOpenSSL()
{
    const unsigned long codigo = ERR_peek_error();
    char texto[1024] = {0};
    ERR_error_string_n(codigo, texto, sizeof texto);
    ERR_clear_error();
    return QStringLiteral("Error: %1 - %2").arg(codigo).arg(QString::fromUtf8(texto));
}

// Writes the name as one line such as "C=BR, O=X, CN=Y", with short field names and UTF-8 text, so
// accented letters are not escaped.
QString nomeImpresso(const X509_NAME *nome)
{
    std::unique_ptr<BIO, LiberaBio> bio(BIO_new(BIO_s_mem()));
    const unsigned long flags = XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_SN | ASN1_STRFLGS_UTF8_CONVERT
                                | ASN1_STRFLGS_ESC_CTRL | ASN1_STRFLGS_DUMP_UNKNOWN | ASN1_STRFLGS_DUMP_DER;
    X509_NAME_print_ex(bio.get(), nome, 0, flags);
    char *dados = nullptr;
    const long tam = BIO_get_mem_data(bio.get(), &dados);
    return QString::fromUtf8(dados, static_cast<qsizetype>(tam));
}

QDateTime dataLocal(const ASN1_TIME *t)
{
    struct tm tm {};
    // A null time is ruled out first because ASN1_TIME_to_tm would fill in the current time for
    // it.
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return QDateTime();
    // struct tm counts years from 1900 and months from 0: tm_year 125 and tm_mon 0 give January
    // 2025. The fields are in UTC, and the change to local time comes only at the end.
    const QDateTime utc(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                        QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), QTimeZone::utc());
    return utc.toLocalTime();
}

// The ICP-Brasil value that follows a marker (end of the identifier and the context tag)
// in the raw value of the first extension carrying it.
QByteArray valorICPBrasil(X509 *cert, const QByteArray &marca)
{
    const int n = X509_get_ext_count(cert);
    for (int i = 0; i < n; ++i) {
        X509_EXTENSION *ext = X509_get_ext(cert, i);
        const ASN1_OCTET_STRING *bruto = X509_EXTENSION_get_data(ext);
        const QByteArray dados(reinterpret_cast<const char *>(ASN1_STRING_get0_data(bruto)), ASN1_STRING_length(bruto));
        const qsizetype p = dados.indexOf(marca);
        if (p < 0)
            continue;
        qsizetype pos = p + marca.size();
        if (pos >= dados.size())
            return QByteArray();
        // The byte after the marker is the length of the tagged value. With 16 there, followed by
        // 4, 14 and fourteen characters, valor first holds 16 bytes; its first byte, 4, is the
        // octet string tag, so the inner length 14 is used and the fourteen characters are
        // returned. A value without that inner tag is returned whole.
        const int len = static_cast<unsigned char>(dados.at(pos));
        QByteArray valor = dados.mid(pos + 1, len);
        if (valor.size() > 1 && valor.at(0) == 4) {
            const int lenInterno = static_cast<unsigned char>(valor.at(1));
            valor = valor.mid(2, lenInterno);
        }
        return valor;
    }
    return QByteArray();
}

struct LiberaStore { void operator()(X509_STORE *p) const { X509_STORE_free(p); } };
struct LiberaStoreCtx { void operator()(X509_STORE_CTX *p) const { X509_STORE_CTX_free(p); } };
struct LiberaX509 { void operator()(X509 *p) const { X509_free(p); } };
struct LiberaPilha { void operator()(STACK_OF(X509) *p) const { sk_X509_pop_free(p, X509_free); } };

// Parses a single certificate that must fill the whole input: d2i_X509 moves p past what it read,
// and leftover bytes make the result null. The caller owns the certificate returned.
X509 *lerDER(const QByteArray &der)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    X509 *c = d2i_X509(nullptr, &p, der.size());
    if (!c || p != reinterpret_cast<const unsigned char *>(der.constData()) + der.size()) {
        X509_free(c);
        ERR_clear_error();
        return nullptr;
    }
    return c;
}

// Adds every certificate of a file (PEM, one or many, or a single DER) to the store.
// The number added.
int carregarArquivoConfianca(X509_STORE *store, const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray dados = LeituraLimitada::LerAte(f, 4 * 1024 * 1024);
    int n = 0;
    if (dados.contains("-----BEGIN CERTIFICATE-----")) {
        // The BIO reads dados in place without copying, so dados has to outlive it.
        std::unique_ptr<BIO, LiberaBio> bio(BIO_new_mem_buf(dados.constData(), static_cast<int>(dados.size())));
        // Stops at the end of the text or at the first block that does not parse; certificates
        // added up to then stay. The error this leaves in the queue is cleared below.
        while (X509 *c = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
            if (X509_STORE_add_cert(store, c) == 1)
                ++n;
            X509_free(c);
        }
    } else if (X509 *c = lerDER(dados)) {
        if (X509_STORE_add_cert(store, c) == 1)
            ++n;
        X509_free(c);
    }
    ERR_clear_error();
    return n;
}

QString dataBR(const QDateTime &d) { return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

// The digest algorithm of a name, fetched once for the process (a fetched algorithm is
// immutable and shared by threads); null when the library has none of that name.
const EVP_MD *digestDoNome(TSSLDgst d)
{
    // Filled at the first call and kept, nulls included, so the providers must be loaded by then;
    // the TDFeOpenSSL constructor asks for that. The size 8 and the loop follow the list in
    // NomeDigest and must change with it.
    static const std::array<EVP_MD *, 8> tabela = [] {
        std::array<EVP_MD *, 8> t{};
        for (int i = 0; i < 8; ++i) {
            t[size_t(i)] = EVP_MD_fetch(nullptr, TDFeOpenSSL::NomeDigest(TSSLDgst(i)).toLatin1().constData(), nullptr);
            ERR_clear_error();
        }
        return t;
    }();
    return int(d) >= 0 && int(d) < 8 ? tabela[size_t(d)] : nullptr;
}

} // namespace

TDFeOpenSSL::TDFeOpenSSL(TDFeSSL *dfeSSL)
    : TDFeSSLCryptClass(dfeSSL)
{
    OpenSSLProvedores::carregar();
}

TDFeOpenSSL::~TDFeOpenSSL()
{
    EVP_PKEY_free(m_chave);
    X509_free(m_cert);
}

QString TDFeOpenSSL::NomeDigest(TSSLDgst d)
{
    static const char *const nomes[] = {"md2", "md4", "md5", "rmd160", "sha", "sha1", "sha256", "sha512"};
    return QString::fromLatin1(nomes[d]);
}

void TDFeOpenSSL::Limpar()
{
    TDFeSSLCryptClass::Limpar();
    m_versao.clear();
}

QString TDFeOpenSSL::Versao()
{
    if (m_versao.isEmpty())
        m_versao = QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
    return m_versao;
}

void TDFeOpenSSL::CarregarCertificadoDeDadosPFX()
{
    CarregarPKCS12(FpDFeSSL->DadosPFX(), FpDFeSSL->Senha());
}

void TDFeOpenSSL::CarregarPKCS12(const QByteArray &dados, const QString &senha)
{
    OpenSSLProvedores::carregar();
    // The held pair is dropped before parsing, so a failed load leaves no certificate rather than
    // the earlier one.
    EVP_PKEY_free(m_chave);
    m_chave = nullptr;
    X509_free(m_cert);
    m_cert = nullptr;
    // erroOpenSSL shows the oldest queued error, so leftovers must go before the parse.
    ERR_clear_error();

    bool ok = false;
    std::unique_ptr<BIO, LiberaBio> bio(BIO_new_mem_buf(dados.constData(), static_cast<int>(dados.size())));
    std::unique_ptr<PKCS12, LiberaP12> p12(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr);
    if (p12) {
        STACK_OF(X509) *cadeia = nullptr;
        const QByteArray s = senha.toUtf8();
        // A certificate is required, but the key is not checked here; CalcHash refuses to sign
        // without one. The additional certificates of the file are freed, not kept.
        ok = PKCS12_parse(p12.get(), s.constData(), &m_chave, &m_cert, &cadeia) == 1 && m_cert;
        sk_X509_pop_free(cadeia, X509_free);
    }
    if (!ok) {
        // Taken before the cleanup and the diagnosis below, while the queue still holds the reason
        // of the failed parse.
        const QString erro = erroOpenSSL();
        EVP_PKEY_free(m_chave);
        m_chave = nullptr;
        X509_free(m_cert);
        m_cert = nullptr;
        // The operator learns whether the password is wrong or the file is no certificate.
        throw EZIDeDFeExceptionOperador(QStringLiteral("Erro ao ler informações do Certificado.") + CRLF
                                            + QStringLiteral("Provavelmente a senha está errada") + CRLF + erro,
                                        OpenSSLProvedores::textoFalhaPKCS12(
                                            OpenSSLProvedores::diagnosticarPKCS12(dados, senha)));
    }
    LerDadosCertificado();
}

// Takes one more reference to each object, which DescarregarCertificado or the destructor later
// gives back; the caller still has to release its own.
void TDFeOpenSSL::UsarCertificadoEChave(X509 *cert, EVP_PKEY *chave)
{
    EVP_PKEY_free(m_chave);
    X509_free(m_cert);
    X509_up_ref(cert);
    EVP_PKEY_up_ref(chave);
    m_cert = cert;
    m_chave = chave;
    LerDadosCertificado();
}

// m_cert must not be null here. The record is emptied first, so no field of the earlier
// certificate is left standing next to the new ones.
void TDFeOpenSSL::LerDadosCertificado()
{
    TDadosCertificado &d = DadosCertificado();
    d.Limpar();
    const ASN1_INTEGER *serial = X509_get0_serialNumber(m_cert);
    d.setNumeroSerie(QByteArray(reinterpret_cast<const char *>(serial->data), serial->length).toHex().toUpper());

    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int tamMd = 0;
    X509_digest(m_cert, EVP_sha1(), md, &tamMd);
    d.setThumbPrint(QByteArray(reinterpret_cast<const char *>(md), static_cast<qsizetype>(tamMd)).toHex().toUpper());

    d.setSubjectName(nomeImpresso(X509_get_subject_name(m_cert)));
    // The extensions are searched only when the record has no CNPJ after the subject name is set.
    // The value of the first marker gives its first 14 characters. Without one, the value of the
    // second marker is used from position 8 for 11 characters, so a value of 8 + 11 characters
    // yields its last 11.
    if (d.CNPJ().isEmpty()) {
        const QByteArray cnpj = valorICPBrasil(m_cert, QByteArray::fromHex("010303A0"));
        if (!cnpj.isEmpty()) {
            d.setCNPJ(QString::fromLatin1(cnpj.left(14)).trimmed());
        } else {
            const QString pf = QString::fromLatin1(valorICPBrasil(m_cert, QByteArray::fromHex("010301A0"))).trimmed();
            d.setCNPJ(pf.mid(8, 11));
        }
    }
    d.setDataVenc(dataLocal(X509_get0_notAfter(m_cert)));
    d.setDataInicioValidade(dataLocal(X509_get0_notBefore(m_cert)));
    d.setIssuerName(nomeImpresso(X509_get_issuer_name(m_cert)));

    unsigned char *der = nullptr;
    const int tam = i2d_X509(m_cert, &der);
    if (tam > 0) {
        d.setDERBase64(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(der), tam).toBase64()));
        OPENSSL_free(der);
    }
    // Set on each path, UsarCertificadoEChave included, so a caller holding another kind of
    // certificate has to set the type after this method returns.
    d.setTipo(tpcA1);
}

// Hashes the stream from its start in blocks of 32768 bytes; with assina the same pass feeds a
// signature made with the private key, and the signature is returned instead of the digest. A
// stream of 70000 bytes is fed as blocks of 32768, 32768 and 4464 when the reads come back full.
QByteArray TDFeOpenSSL::CalcHash(QIODevice *stream, TSSLDgst digest, bool assina)
{
    // A certificate from CarregarCertificadoPublico has no key, so signing calls
    // CarregarCertificado before giving up.
    if (assina && !m_chave)
        CarregarCertificado();
    if (assina && !m_chave)
        throw EZIDeDFeException(QStringLiteral("Certificado sem chave privada"));

    const QString nome = NomeDigest(digest);
    const EVP_MD *md = digestDoNome(digest);
    if (!md) {
        // Asked again so the library's own reason is in the message.
        std::unique_ptr<EVP_MD, LiberaMd> tentativa(EVP_MD_fetch(nullptr, nome.toLatin1().constData(), nullptr));
        throw EZIDeDFeException(QStringLiteral("Erro ao carregar Digest: ") + nome + CRLF + erroOpenSSL());
    }
    std::unique_ptr<EVP_MD_CTX, LiberaMdCtx> ctx(EVP_MD_CTX_new());
    const int ini = assina ? EVP_DigestSignInit(ctx.get(), nullptr, md, nullptr, m_chave)
                           : EVP_DigestInit_ex(ctx.get(), md, nullptr);
    if (!ctx || ini != 1)
        throw EZIDeDFeException(QStringLiteral("Erro ao carregar Digest: ") + nome + CRLF + erroOpenSSL());

    stream->seek(0);
    QByteArray bloco;
    qint64 lidos = 0;
    const qint64 tamanho = stream->size();
    while (lidos < tamanho) {
        bloco = stream->read(TAMANHO_BLOCO);
        if (bloco.isEmpty())
            break;
        lidos += bloco.size();
        const int r = assina ? EVP_DigestSignUpdate(ctx.get(), bloco.constData(), bloco.size())
                             : EVP_DigestUpdate(ctx.get(), bloco.constData(), bloco.size());
        if (r != 1)
            throw EZIDeDFeException(QStringLiteral("Erro ao calcular Digest: ") + nome + CRLF + erroOpenSSL());
    }

    if (assina) {
        size_t tam = 0;
        // The first call only reports the largest size the signature may have; the second writes
        // it and sets the true size, to which the array is then cut.
        if (EVP_DigestSignFinal(ctx.get(), nullptr, &tam) != 1)
            throw EZIDeDFeException(QStringLiteral("Erro ao assinar: ") + erroOpenSSL());
        QByteArray sig(static_cast<qsizetype>(tam), '\0');
        if (EVP_DigestSignFinal(ctx.get(), reinterpret_cast<unsigned char *>(sig.data()), &tam) != 1)
            throw EZIDeDFeException(QStringLiteral("Erro ao assinar: ") + erroOpenSSL());
        sig.resize(static_cast<qsizetype>(tam));
        return sig;
    }
    unsigned char saida[EVP_MAX_MD_SIZE];
    unsigned int tam = 0;
    EVP_DigestFinal_ex(ctx.get(), saida, &tam);
    return QByteArray(reinterpret_cast<const char *>(saida), static_cast<qsizetype>(tam));
}

// hash holds raw bytes, not hexadecimal or Base64. A signed check needs just the public key, so a
// certificate from CarregarCertificadoPublico is enough.
bool TDFeOpenSSL::ValidarHash(QIODevice *stream, TSSLDgst digest, const QByteArray &hash, bool assinado)
{
    if (assinado && !m_cert)
        CarregarCertificado();
    if (!assinado) {
        const QByteArray calculado = CalcHash(stream, digest, false);
        return calculado.size() == hash.size()
               && CRYPTO_memcmp(calculado.constData(), hash.constData(), static_cast<size_t>(hash.size())) == 0;
    }
    const QString nome = NomeDigest(digest);
    std::unique_ptr<EVP_MD, LiberaMd> md(EVP_MD_fetch(nullptr, nome.toLatin1().constData(), nullptr));
    if (!md)
        throw EZIDeDFeException(QStringLiteral("Erro ao carregar Digest: ") + nome + CRLF + erroOpenSSL());
    EVP_PKEY *publica = X509_get0_pubkey(m_cert);
    std::unique_ptr<EVP_MD_CTX, LiberaMdCtx> ctx(EVP_MD_CTX_new());
    if (!ctx || !publica || EVP_DigestVerifyInit(ctx.get(), nullptr, md.get(), nullptr, publica) != 1)
        throw EZIDeDFeException(QStringLiteral("Erro ao carregar Digest: ") + nome + CRLF + erroOpenSSL());
    stream->seek(0);
    qint64 lidos = 0;
    const qint64 tamanho = stream->size();
    while (lidos < tamanho) {
        const QByteArray bloco = stream->read(TAMANHO_BLOCO);
        if (bloco.isEmpty())
            break;
        lidos += bloco.size();
        EVP_DigestVerifyUpdate(ctx.get(), bloco.constData(), bloco.size());
    }
    const int r = EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char *>(hash.constData()),
                                        static_cast<size_t>(hash.size()));
    ERR_clear_error();
    // 0 means the signature does not match and a negative value means an error; both come back as
    // false.
    return r == 1;
}

void TDFeOpenSSL::DescarregarCertificado()
{
    EVP_PKEY_free(m_chave);
    m_chave = nullptr;
    X509_free(m_cert);
    m_cert = nullptr;
    TDFeSSLCryptClass::DescarregarCertificado();
}

// Replaces the held pair with a certificate alone. Text that does not decode to a certificate
// returns false with nothing held, as the earlier pair is already gone.
bool TDFeOpenSSL::CarregarCertificadoPublico(const QString &derBase64)
{
    DescarregarCertificado();
    const QByteArray der = QByteArray::fromBase64(derBase64.toLatin1());
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    m_cert = d2i_X509(nullptr, &p, der.size());
    if (!m_cert) {
        ERR_clear_error();
        return false;
    }
    LerDadosCertificado();
    m_carregado = true;
    return true;
}

// Judges the signer's certificate, which must come first in cadeiaDER; the others serve only to
// build the path. Trusted certificates come from the configured repository alone, a file or a
// folder. Each refusal returns false with its reason in msgErro, which stays empty on success.
bool TDFeOpenSSL::VerificarConfianca(const QList<QByteArray> &cadeiaDER, const QDateTime &momento, QString &msgErro)
{
    msgErro.clear();
    const QString repositorio = FpDFeSSL->RepositorioConfianca();
    if (repositorio.trimmed().isEmpty()) {
        msgErro = QStringLiteral("Repositório de certificados confiáveis (raízes ICP-Brasil) não configurado");
        return false;
    }
    if (cadeiaDER.isEmpty()) {
        msgErro = QStringLiteral("Certificado da assinatura não encontrado ou inválido");
        return false;
    }
    std::unique_ptr<X509_STORE, LiberaStore> store(X509_STORE_new());
    int confiaveis = 0;
    const QFileInfo info(repositorio);
    if (info.isDir()) {
        const QStringList arquivos = QDir(repositorio).entryList(
            {QStringLiteral("*.pem"), QStringLiteral("*.crt"), QStringLiteral("*.cer"), QStringLiteral("*.der")},
            QDir::Files | QDir::Readable, QDir::Name);
        for (const QString &a : arquivos)
            confiaveis += carregarArquivoConfianca(store.get(), QDir(repositorio).filePath(a));
    } else if (info.isFile()) {
        confiaveis = carregarArquivoConfianca(store.get(), repositorio);
    } else {
        msgErro = QStringLiteral("Repositório de certificados confiáveis não encontrado: %1").arg(repositorio);
        return false;
    }
    if (confiaveis == 0) {
        msgErro = QStringLiteral("Nenhum certificado confiável em: %1").arg(repositorio);
        return false;
    }

    std::unique_ptr<X509, LiberaX509> folha(lerDER(cadeiaDER.first()));
    if (!folha) {
        msgErro = QStringLiteral("Certificado da assinatura não encontrado ou inválido");
        return false;
    }
    std::unique_ptr<STACK_OF(X509), LiberaPilha> intermediarios(sk_X509_new_null());
    // These only help to build the path and are not trusted for being here, so one that does not
    // parse is skipped; if the path needed it, verification fails below.
    for (qsizetype i = 1; i < cadeiaDER.size(); ++i)
        if (X509 *c = lerDER(cadeiaDER.at(i)))
            sk_X509_push(intermediarios.get(), c);

    // An authority's certificate never signs documents; the key must be meant for signing.
    if (X509_check_ca(folha.get()) != 0) {
        msgErro = QStringLiteral("O certificado da assinatura é de uma autoridade certificadora, não de um titular");
        return false;
    }
    const uint32_t usos = X509_get_key_usage(folha.get());
    // UINT32_MAX means the certificate has no key usage extension and so states no limit;
    // otherwise at least one of the two signing uses must be present.
    if (usos != UINT32_MAX && !(usos & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION))) {
        msgErro = QStringLiteral("O certificado da assinatura não serve para assinar documentos");
        return false;
    }

    const QDateTime quando = momento.isValid() ? momento : QDateTime::currentDateTimeUtc();
    std::unique_ptr<X509_STORE_CTX, LiberaStoreCtx> ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), folha.get(), intermediarios.get()) != 1) {
        msgErro = QStringLiteral("Erro ao verificar o certificado da assinatura: ") + erroOpenSSL();
        return false;
    }
    // Validity is measured at the moment given: a certificate valid from 2022 to 2023 is still
    // within its dates for a moment in mid-2022, though it has expired since.
    X509_STORE_CTX_set_time(ctx.get(), 0, static_cast<time_t>(quando.toSecsSinceEpoch()));
    // Partial chains are not enabled, so the path has to end at a self-signed certificate from the
    // repository; an intermediate alone there does not suffice.
    const int r = X509_verify_cert(ctx.get());
    const int erro = X509_STORE_CTX_get_error(ctx.get());
    ERR_clear_error();
    if (r == 1)
        return true;
    switch (erro) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID: {
        const int profundidade = X509_STORE_CTX_get_error_depth(ctx.get());
        X509 *c = X509_STORE_CTX_get_current_cert(ctx.get());
        QString validade;
        if (c)
            validade = QStringLiteral(" (válido de %1 a %2)")
                           .arg(dataBR(dataLocal(X509_get0_notBefore(c))), dataBR(dataLocal(X509_get0_notAfter(c))));
        msgErro = (profundidade == 0 ? QStringLiteral("O certificado da assinatura não era válido em %1")
                                     : QStringLiteral("Um certificado da cadeia da assinatura não era válido em %1"))
                      .arg(dataBR(quando.toLocalTime()))
                  + validade;
        return false;
    }
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        msgErro = QStringLiteral("O certificado da assinatura não foi emitido por uma autoridade confiável (ICP-Brasil)");
        return false;
    default:
        msgErro = QStringLiteral("Certificado da assinatura recusado: %1")
                      .arg(QString::fromUtf8(X509_verify_cert_error_string(erro)));
        return false;
    }
}
