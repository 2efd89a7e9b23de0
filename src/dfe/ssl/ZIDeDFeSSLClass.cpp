/*
 * Common ground of the crypto, HTTP and XML signature back-ends: certificate loading, the send
 * sequence with its error report, and refusals for operations a back-end does not provide. A
 * certificate load picks one source from the facade, brings PFX bytes through the facade's
 * DadosPFX, and then reads the owner's data into a shared record that the getters answer from. A
 * send stores the request in fields, lets the back-end's Executar fill in the answer and codes,
 * and turns a failure into one exception with technical text and a sentence for the operator. The
 * certificate record derives the company name, CNPJ or CPF and authority from the subject and
 * issuer texts.
 */
#include "dfe/ssl/ZIDeDFeSSLClass.h"
#include "platform/core/Texto.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "platform/core/ValidadorDocumento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString CRLF = QStringLiteral("\r\n");

} // namespace

// The enum's value is the index into the table, so the names must stay in the enum's order and a
// value added there needs its entry here.
QString NomeTSSLDgst(TSSLDgst d)
{
    static const char *const nomes[] = {"dgstMD2", "dgstMD4", "dgstMD5", "dgstRMD160",
                                        "dgstSHA", "dgstSHA1", "dgstSHA256", "dgstSHA512"};
    return QString::fromLatin1(nomes[d]);
}

// A formatted number such as 12.345.678/0001-95 is refused on its length alone; 12345678000195
// passes the length and character tests and then has its check digits verified.
bool ValidarCNPJDigitos(const QString &cnpj)
{
    // exactly the document's characters (digits, or digits and capital letters)
    return cnpj.size() == 14 && ValidadorDocumento::caracteresDocumento(cnpj) == cnpj && ValidadorDocumento::cnpj(cnpj);
}

// The length test comes first, so a number that lost its leading zeros is refused rather than
// padded.
bool ValidarCPFDigitos(const QString &cpf)
{
    return cpf.size() == 11 && Texto::SoNumeros(cpf, true) == cpf && ValidadorDocumento::cpf(cpf);
}

// ---------------------------------------------------------------- TDadosCertificado

void TDadosCertificado::Limpar()
{
    m_numeroSerie.clear();
    // Must be emptied together with the fields derived from it: setSubjectName returns early on an
    // unchanged text, so a leftover subject would keep the name and CNPJ empty when the same
    // certificate is loaded again.
    m_subjectName.clear();
    m_razaoSocial.clear();
    m_cnpj.clear();
    m_issuerName.clear();
    m_certificadora.clear();
    m_derBase64.clear();
    m_dataVenc = QDateTime();
    m_tipo = tpcDesconhecido;
}

// Setting the subject also derives the holder's name and number. For "CN=EMPRESA
// LTDA:12345678000195, OU=X" the name is "EMPRESA LTDA" and the number 12345678000195. Without
// "CN=" both stay empty, as they were cleared first.
void TDadosCertificado::setSubjectName(const QString &v)
{
    if (v == m_subjectName)
        return;
    m_subjectName = v;
    m_razaoSocial.clear();
    m_cnpj.clear();
    const qsizetype p = v.indexOf(QLatin1String("CN="));
    if (p < 0)
        return;
    // The colon is tried before the comma, so a name that holds a comma is kept whole: "CN=SILVA,
    // FILHOS:123" gives "SILVA, FILHOS". With neither, the name runs to the end of the text.
    qsizetype fim = v.indexOf(QLatin1Char(':'), p);
    if (fim < 0)
        fim = v.indexOf(QLatin1Char(','), p);
    if (fim < 0)
        fim = v.size();
    m_razaoSocial = v.mid(p + 3, fim - (p + 3));

    const qsizetype q = v.indexOf(QLatin1Char(':'), p);
    if (q < 0)
        return;
    // the number after the name: a CNPJ with letters kept whole, otherwise its digits
    const QString trecho = v.mid(q + 1, 14);
    // Fourteen characters are enough for a CNPJ and may overrun a CPF: after
    // "CN=NOME:12345678909,OU=X" the piece is "12345678909,OU", whose digits are the 11 of the
    // CPF.
    const QString comLetras = ValidadorDocumento::caracteresDocumento(trecho);
    const QString numero = ValidarCNPJDigitos(comLetras) ? comLetras : Texto::SoNumeros(trecho, true);
    // Only a number with correct check digits is kept; otherwise the CNPJ stays empty while the
    // name is still set. The field may therefore hold a CPF of 11 digits.
    if (ValidarCNPJDigitos(numero) || ValidarCPFDigitos(numero))
        m_cnpj = numero;
}

// The authority's name is what stands between "CN=" and "RFB", or else the next comma, or else the
// end: "CN=AC EXEMPLO RFB G5, O=X" gives "AC EXEMPLO", the trailing space being trimmed.
void TDadosCertificado::setIssuerName(const QString &v)
{
    if (v == m_issuerName)
        return;
    m_issuerName = v;
    m_certificadora.clear();
    const qsizetype p = v.indexOf(QLatin1String("CN="));
    if (p < 0)
        return;
    qsizetype fim = v.indexOf(QLatin1String("RFB"), p);
    if (fim < 0)
        fim = v.indexOf(QLatin1Char(','), p);
    if (fim < 0)
        fim = v.size();
    m_certificadora = v.mid(p + 3, fim - (p + 3)).trimmed();
}

// The list owns the new entry and the caller only borrows the pointer. Each entry is allocated on
// its own, so it does not move when more are added, but the pointer dies with the entry.
TDadosCertificado *TListaCertificados::New()
{
    m_itens.push_back(std::make_unique<TDadosCertificado>());
    return m_itens.back().get();
}

// ---------------------------------------------------------------- TDFeSSLCryptClass

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL *dfeSSL)
    : FpDFeSSL(dfeSSL)
{
}

TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

// It never returns, which is why the methods below that have a result call it without a return
// statement.
void TDFeSSLCryptClass::NaoSuportado(const QString &operacao) const
{
    throw EZIDeDFeException(QStringLiteral("\"%1\" não suportado em: %2").arg(operacao, ClassName()));
}

QByteArray TDFeSSLCryptClass::GetCertPFXData()
{
    return FpDFeSSL->DadosPFX();
}

// Takes the PKCS#12 bytes through GetCertPFXData, and the password as the facade gives it,
// unscrambled; the returned value therefore carries the password in clear and should not be
// logged.
net::CertificadoCliente TDFeSSLCryptClass::CertificadoClienteTLS()
{
    net::CertificadoCliente c;
    c.pkcs12 = GetCertPFXData();
    c.senha = FpDFeSSL->Senha();
    return c;
}

// The file is only a way to fill the facade's DadosPFX; the loading itself is the one used for
// bytes in memory. CarregarCertificado looks at DadosPFX before ArquivoPFX, so while the facade
// holds these bytes a later load uses them instead of reading the file again.
void TDFeSSLCryptClass::CarregarCertificadoDeArquivoPFX()
{
    const QString caminho = FpDFeSSL->ArquivoPFX();
    QFile arq(caminho);
    if (!QFileInfo::exists(caminho) || !arq.open(QIODevice::ReadOnly))
        throw EZIDeDFeException(QStringLiteral("Arquivo: %1 não encontrado").arg(caminho));
    const QByteArray dados = arq.readAll();
    arq.close();
    FpDFeSSL->setDadosPFX(dados);
    CarregarCertificadoDeDadosPFX();
}

// With a URL configured, ArquivoPFX acts as the local cache of the download. An existing cache is
// loaded first, both to learn its CNPJ and to decide whether it will do; only otherwise is the URL
// contacted.
void TDFeSSLCryptClass::CarregarCertificadoDeURLPFX()
{
    const QString cache = FpDFeSSL->ArquivoPFX();
    const QString url = FpDFeSSL->URLPFX();
    QString cnpjAtual;

    bool cacheUsavel = !cache.isEmpty() && QFileInfo::exists(cache);
    if (cacheUsavel) {
        CarregarCertificadoDeArquivoPFX();
        // The expiry date and CNPJ tested next come from the certificate's data, so these must be
        // read now; CarregarCertificado does it only after this method returns.
        LerInfoCertificadoCarregado();
        cnpjAtual = DadosCertificado().CNPJ();
        const QDate hoje = QDate::currentDate();
        const qint64 dias = hoje.daysTo(DadosCertificado().DataVenc().date());
        const QDate modificado = QFileInfo(cache).lastModified().date();
        // The cache serves only on the day it was written and while more than 15 days of validity
        // remain. A file saved today for a certificate with 16 days left is used; with 15 days
        // left, or if saved yesterday, the certificate is downloaded again.
        cacheUsavel = dias > 15 && modificado >= hoje;
    }
    if (cacheUsavel)
        return;

    // The certificate is what is being fetched, so the request goes without one. The setting
    // belongs to the facade and affects its other requests, hence it is put back on failure as
    // well as on success.
    const bool usarCert = FpDFeSSL->UseCertificateHTTP();
    FpDFeSSL->setUseCertificateHTTP(false);
    QByteArray resposta;
    try {
        resposta = FpDFeSSL->HTTPGet(url);
    } catch (...) {
        FpDFeSSL->setUseCertificateHTTP(usarCert);
        throw;
    }
    FpDFeSSL->setUseCertificateHTTP(usarCert);
    const int codigo = FpDFeSSL->HTTPResultCode();
    if (codigo < 200 || codigo > 202)
        throw EZIDeDFeException(QStringLiteral("Http erro %1, baixando Certificado de %2").arg(codigo).arg(url));
    const QString invalido = QStringLiteral("Certificado obtido de %1 é inválido").arg(url);
    if (resposta.isEmpty())
        throw EZIDeDFeException(invalido);
    // The facade gets the new bytes first, then whatever the cache had loaded is dropped, then the
    // new certificate is loaded. A failure at any of these steps is reported with the same
    // sentence as an empty answer, so the underlying reason is not passed on.
    try {
        FpDFeSSL->setDadosPFX(resposta);
        DescarregarCertificado();
        CarregarCertificadoDeDadosPFX();
    } catch (const std::exception &) {
        throw EZIDeDFeException(invalido);
    }
    if (!cnpjAtual.isEmpty() && cnpjAtual != DadosCertificado().CNPJ())
        throw EZIDeDFeException(QStringLiteral("CNPJ do Certificado obtido de %1 é diferente do CNPJ atual").arg(url));
    // Reached only after the downloaded certificate has loaded. Failing to write the cache raises
    // nothing: the certificate in memory stays in use and a later load can download it again.
    if (!cache.isEmpty()) {
        QFile::remove(cache);
        QDir().mkpath(QFileInfo(cache).absolutePath());
        QSaveFile arq(cache);
        // The PKCS#12 file holds the private key: readable by the user only.
        if (arq.open(QIODevice::WriteOnly)) {
            // QSaveFile writes to a temporary file and gives it the final name on commit, so an
            // interrupted write does not leave half a certificate under the cache's name. The
            // permissions are set before the first byte is written.
            arq.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            arq.write(resposta);
            arq.commit();
        }
    }
}

// The file and URL routes end here as well, so a back-end that accepts PFX in any form has to
// override this one method.
void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX()
{
    throw EZIDeDFeException(QStringLiteral("\"CarregarCertificadoDeDadosPFX\" não implementado em: %1").arg(ClassName()));
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie()
{
    NaoSuportado(QStringLiteral("CarregarCertificadoDeNumeroSerie"));
}

void TDFeSSLCryptClass::Limpar()
{
    m_dados.Limpar();
    m_lista.Clear();
}

QByteArray TDFeSSLCryptClass::CalcHash(QIODevice *, TSSLDgst, bool)
{
    NaoSuportado(QStringLiteral("CalcHash"));
}

bool TDFeSSLCryptClass::ValidarHash(QIODevice *, TSSLDgst, const QByteArray &, bool)
{
    NaoSuportado(QStringLiteral("ValidarHash"));
}

// Clearing the flag is what makes the next CarregarCertificadoSeNecessario load again; the
// facade's sources are left as they are.
void TDFeSSLCryptClass::DescarregarCertificado()
{
    Limpar();
    m_carregado = false;
}

QString TDFeSSLCryptClass::SelecionarCertificado()
{
    NaoSuportado(QStringLiteral("SelecionarCertificado"));
}

void TDFeSSLCryptClass::LerCertificadosStore()
{
    NaoSuportado(QStringLiteral("LerCertificadosStore"));
}

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const QString &)
{
    NaoSuportado(QStringLiteral("CarregarCertificadoPublico"));
}

bool TDFeSSLCryptClass::VerificarConfianca(const QList<QByteArray> &, const QDateTime &, QString &)
{
    NaoSuportado(QStringLiteral("VerificarConfianca"));
}

// Loads from the first source that is filled in: URL, bytes, file, serial number. When several are
// set the later ones are ignored, even if the chosen one fails.
void TDFeSSLCryptClass::CarregarCertificado()
{
    DescarregarCertificado();
    Limpar();
    if (!FpDFeSSL->URLPFX().isEmpty())
        CarregarCertificadoDeURLPFX();
    else if (!FpDFeSSL->DadosPFX().isEmpty())
        CarregarCertificadoDeDadosPFX();
    else if (!FpDFeSSL->ArquivoPFX().isEmpty())
        CarregarCertificadoDeArquivoPFX();
    else if (!FpDFeSSL->NumeroSerie().isEmpty())
        CarregarCertificadoDeNumeroSerie();
    else
        throw EZIDeDFeException(QStringLiteral("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    LerInfoCertificadoCarregado();
    // Set last, so an exception from the source or from reading the data leaves the certificate
    // marked as not loaded and the next use tries again.
    m_carregado = true;
}

void TDFeSSLCryptClass::CarregarCertificadoSeNecessario()
{
    if (!m_carregado)
        CarregarCertificado();
}

// An empty serial number is taken as the sign that the certificate's data has not been read. Even
// then a load happens only if none is marked as done, so repeated calls do not reload. The next
// two getters work the same way.
QDateTime TDFeSSLCryptClass::ObterDataVenc()
{
    if (m_dados.NumeroSerie().isEmpty())
        CarregarCertificadoSeNecessario();
    return m_dados.DataVenc();
}

QString TDFeSSLCryptClass::ObterCNPJ()
{
    if (m_dados.NumeroSerie().isEmpty())
        CarregarCertificadoSeNecessario();
    return m_dados.CNPJ();
}

QString TDFeSSLCryptClass::ObterRazaoSocial()
{
    if (m_dados.NumeroSerie().isEmpty())
        CarregarCertificadoSeNecessario();
    return m_dados.RazaoSocial();
}

// ---------------------------------------------------------------- TDFeSSLHttpClass

TDFeSSLHttpClass::TDFeSSLHttpClass(TDFeSSL *dfeSSL)
    : FpDFeSSL(dfeSSL)
{
    Limpar();
}

// Gives the operator's sentence for a kind of failure. The common opening about missing
// communication is left out where it would mislead: the server did answer, the request never left,
// or the sending was interrupted. The status is used only for StatusHttp.
QString SentencaFalhaEnvio(net::FalhaHttp falha, int statusHttp)
{
    using F = net::FalhaHttp;
    const QString sem = QStringLiteral("Sem comunicação com o serviço da SEFAZ: ");
    switch (falha) {
    case F::EnderecoNaoEncontrado:
        return sem + QStringLiteral("o endereço do serviço não foi encontrado. Verifique a conexão com a internet.");
    case F::ProxyNaoEncontrado:
        return sem + QStringLiteral("o endereço do proxy não foi encontrado. Verifique o proxy nas configurações "
                                    "fiscais e a conexão com a internet.");
    case F::ConexaoRecusada:
        return sem + QStringLiteral("o servidor do serviço não aceitou a conexão. Verifique a conexão com a internet "
                                    "e tente de novo em alguns minutos.");
    case F::TempoEsgotado:
        return sem + QStringLiteral("o serviço não respondeu a tempo. Verifique a conexão com a internet e tente de "
                                    "novo em alguns minutos.");
    case F::Tls:
        return sem + QStringLiteral("não foi possível estabelecer a conexão segura. Verifique se o certificado "
                                    "digital da empresa está válido e se a data e a hora do computador estão certas.");
    case F::CertificadoServidor:
        return sem + QStringLiteral("o certificado do servidor do serviço não foi reconhecido como confiável. "
                                    "Verifique se a data e a hora do computador estão certas.");
    case F::CertificadoCliente:
        return sem + QStringLiteral("o certificado digital da empresa não pôde ser usado na conexão. Verifique o "
                                    "certificado e a sua senha nas configurações fiscais.");
    case F::ConexaoInterrompida:
        return sem + QStringLiteral("a conexão caiu antes da resposta. Verifique a conexão com a internet e tente "
                                    "de novo.");
    case F::StatusHttp:
        return QStringLiteral("O serviço da SEFAZ respondeu com erro (HTTP %1) e não processou o pedido. Tente de "
                              "novo em alguns minutos; se persistir, o serviço pode estar fora do ar.")
            .arg(statusHttp);
    case F::RespostaGrande:
        return QStringLiteral("O serviço da SEFAZ enviou uma resposta maior que a aceita, que foi descartada. Tente "
                              "de novo; se persistir, avise o suporte.");
    case F::AntesDoEnvio:
        return QStringLiteral("O pedido não chegou a ser enviado ao serviço da SEFAZ: a conexão não pôde ser "
                              "preparada. Verifique nas configurações fiscais o certificado digital, o proxy e o "
                              "endereço do serviço.");
    case F::Interrompida:
        return QStringLiteral("O envio ao serviço da SEFAZ foi interrompido antes da resposta. Tente de novo.");
    // These leave the switch for the general sentence below. There is no default, so compilers
    // that check switches over enums can point out a kind added without a sentence.
    case F::Nenhuma:
    case F::Outra: break;
    }
    return sem + QStringLiteral("a comunicação falhou. Verifique a conexão com a internet e tente de novo; se "
                                "persistir, avise o suporte.");
}

// Clears only the outcome of the previous request. The URL, method, body and headers must survive,
// since Enviar sets them before it calls Executar; Limpar is the one that clears those too.
void TDFeSSLHttpClass::ConfigurarConexao()
{
    m_dataResp.clear();
    m_httpResultCode = 0;
    m_internalErrorCode = 0;
    m_falha = net::FalhaHttp::Nenhuma;
    m_pedidoEnviado = false;
}

void TDFeSSLHttpClass::Limpar()
{
    m_dataReq.clear();
    m_dataResp.clear();
    m_headerReq.clear();
    m_headerResp.clear();
    m_httpResultCode = 0;
    m_internalErrorCode = 0;
    m_falha = net::FalhaHttp::Nenhuma;
    m_pedidoEnviado = false;
    m_url.clear();
    m_metodo.clear();
    m_soapAction.clear();
    m_mimeType.clear();
}

// Sends one request through Executar, which reads its input from the fields set here and leaves
// the answer and codes in others. Because of these shared fields, one object can carry only one
// request at a time.
QByteArray TDFeSSLHttpClass::Enviar(const QByteArray &conteudo, const QString &url, bool validarStatus,
                                    const QString &autorizacao, const QString &mimeType,
                                    const QString &soapAction)
{
    m_dataReq.clear();
    // The body alone decides the method: an empty one makes a GET, so a POST without content
    // cannot be made through here.
    const QString metodo = conteudo.isEmpty() ? QStringLiteral("GET") : QStringLiteral("POST");
    m_dataReq = conteudo;
    m_headerReq.clear();
    // The caller passes the scheme with the value: "Bearer abc" becomes the header "Authorization:
    // Bearer abc".
    if (!autorizacao.isEmpty())
        m_headerReq.append(QStringLiteral("Authorization: ") + autorizacao);
    m_soapAction = soapAction;
    m_mimeType = mimeType;
    QByteArray resposta;
    bool statusRecusado = false;
    // Reset before Executar so that a kind of failure found in the handler below was set during
    // this request and not by an earlier one.
    m_falha = net::FalhaHttp::Nenhuma;
    m_pedidoEnviado = false;
    try {
        m_metodo = metodo;
        m_url = url;
        Executar();
        // An answer came: the request reached the server.
        m_pedidoEnviado = true;
        resposta = m_dataResp;
        // Only 200, 201 and 202 are accepted; 204 or a redirect such as 302 is an error. With
        // validarStatus off, any status is returned as a normal answer and the caller has to look
        // at the code.
        if (validarStatus && (m_httpResultCode < 200 || m_httpResultCode > 202)) {
            // The flag tells the handler that the status was refused here and not by Executar. The
            // exception's own text never gets out, as the handler replaces it.
            statusRecusado = true;
            throw EZIDeDFeException(QStringLiteral("status"));
        }
    } catch (const std::exception &) {
        // The codes and the library's words go to the log; the operator reads what failed.
        // A back-end that does not tell it: a status received means the request arrived.
        if (m_httpResultCode != 0)
            m_pedidoEnviado = true;
        // A status refused above comes first, then the kind the back-end named. If it named none,
        // both codes at 0 mean that nothing was sent, and anything else is Outra: an error raised
        // by Executar with HTTP 500 and no kind gives Outra, with the request counted as arrived.
        if (statusRecusado)
            m_falha = net::FalhaHttp::StatusHttp;
        else if (m_falha == net::FalhaHttp::Nenhuma)
            m_falha = m_httpResultCode == 0 && m_internalErrorCode == 0 ? net::FalhaHttp::AntesDoEnvio
                                                                        : net::FalhaHttp::Outra;
        // The first text is the technical detail, the second the operator's sentence. The body is
        // included only when Executar returned, as for a refused status; if Executar itself
        // failed, that part is empty.
        throw EZIDeDFeExceptionTransmissao(QStringLiteral("Erro Interno: %1").arg(m_internalErrorCode) + CRLF
                                               + QStringLiteral("Erro HTTP: %1").arg(m_httpResultCode) + CRLF
                                               + QStringLiteral("URL: %1").arg(m_url) + CRLF + DescricaoUltimoErro()
                                               + CRLF + QString::fromUtf8(resposta),
                                           SentencaFalhaEnvio(m_falha, m_httpResultCode));
    }
    return resposta;
}

// ---------------------------------------------------------------- TDFeSSLXmlSignClass

QByteArray TDFeSSLXmlSignClass::Assinar(const QByteArray &, const QString &, const QString &, const QString &,
                                        const QString &, const QString &, const QString &, const QString &)
{
    throw EZIDeDFeException(ClassName() + QStringLiteral(".Assinar, não implementado"));
}

bool TDFeSSLXmlSignClass::Validar(const QByteArray &, const QString &, QString &msgErro)
{
    // Emptied before the exception so that the caller's variable does not keep the message of an
    // earlier validation.
    msgErro.clear();
    throw EZIDeDFeException(QStringLiteral("\"Validar\" não suportado em: %1").arg(ClassName()));
}

bool TDFeSSLXmlSignClass::ValidarAssinatura(const QByteArray &, QString &, const QString &, const QString &,
                                            const QString &, const QString &, const QString &,
                                            const TDFeVerificacaoAssinatura &)
{
    throw EZIDeDFeException(QStringLiteral("\"ValidarAssinatura\" não suportado em: %1").arg(ClassName()));
}

// Finds the digest by searching the text, without parsing the XML, so the attribute must follow
// the element name after a single space and use double quotes. The digest is the one of
// SignatureMethod, not the one of the reference.
TSSLDgst TDFeSSLXmlSignClass::ObterDigestAssinatura(const QByteArray &signatureXml)
{
    const QString xml = QString::fromUtf8(signatureXml);
    // Returns what stands between the marker and the next double quote, in lower case, or the rest
    // of the text if no quote follows. Empty means the marker was not found.
    auto depoisDe = [&xml](const QString &marca) {
        const qsizetype p = xml.indexOf(marca);
        if (p < 0)
            return QString();
        const qsizetype ini = p + marca.size();
        const qsizetype fim = xml.indexOf(QLatin1Char('"'), ini);
        return (fim < 0 ? xml.mid(ini) : xml.mid(ini, fim - ini)).toLower();
    };
    // The standard puts rsa-sha1 under the first namespace and rsa-sha256 and rsa-sha512 under the
    // second, so both are tried. For an address ending in "#rsa-sha256" the name is "rsa-sha256"
    // and the result dgstSHA256.
    QString nome = depoisDe(QStringLiteral("SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#"));
    if (nome.isEmpty())
        nome = depoisDe(QStringLiteral("SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#"));
    if (nome.isEmpty())
        throw EZIDeDFeException(QStringLiteral("Não foi possivel recuperar o \"Digest Algorithm\" do XML"));
    if (nome == QLatin1String("rsa-sha1"))
        return dgstSHA1;
    if (nome == QLatin1String("rsa-sha256"))
        return dgstSHA256;
    if (nome == QLatin1String("rsa-sha512"))
        return dgstSHA512;
    // A method that was found but is not one of the three raises an error instead of falling back
    // to a default, so no signature is checked with a guessed digest.
    throw EZIDeDFeException(QStringLiteral("Digest Algorithm, \"%1\" não suportado").arg(nome));
}
