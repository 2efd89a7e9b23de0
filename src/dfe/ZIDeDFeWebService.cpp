/*
 * Carries out one call to a tax authority's SOAP service, from the address to the parsed answer.
 * Executar drives the steps in a fixed order: the subclass's overrides fill URL, Servico,
 * SoapAction and DadosMsg, MontarEnvelopeSoap wraps DadosMsg into EnvelopeSoap, and EnviarDados
 * posts it and leaves the raw answer in RetornoWS. TratarResposta, also an override, then reads
 * that answer; ConteudoResultado extracts the result for RetWS and VerificarRetornoWS raises when
 * RetWS stayed empty. The steps pass data through the object's fields instead of arguments, so
 * their order matters. The last two are also linked by a reason text kept per thread.
 */
#include "dfe/ZIDeDFeWebService.h"

#include "platform/net/HttpCliente.h"

#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeDFeConfiguracoes.h"
#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeSSLClass.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>

#include <libxml/tree.h>
#include <zlib.h>

namespace {
const QString CRLF = QStringLiteral("\r\n");
// A signed text holds a Signature element (any prefix).
bool estaAssinado(const QString &xml)
{
    // A plain text search, not a parse: names that merely begin with Signature, such as
    // SignatureValue, also count as signed.
    return xml.contains(QLatin1String("<Signature"), Qt::CaseInsensitive)
           || xml.contains(QLatin1String(":Signature"), Qt::CaseInsensitive);
}

// The answer's bytes as text, in the encoding its declaration names (UTF-8 when it
// names none). Bytes that are not valid in that encoding are refused, never read
// with replacement characters in place of what the authority wrote.
QString TextoDaResposta(const QByteArray &resposta)
{
    // The XML exception is turned into EZIDeDFeException so that Executar's first handler logs it
    // and lets the log hook mark it as handled, as for other service errors.
    try {
        return TextoXmlRecebido(resposta);
    } catch (const EZIDeXmlException &e) {
        throw EZIDeDFeException(QStringLiteral("Resposta do webservice recusada: %1").arg(e.Mensagem()));
    }
}
} // namespace

// Compresses in a single deflate call: the output buffer is sized beforehand by deflateBound, then
// cut down to the bytes actually written. Empty input still gives a valid gzip stream, with header
// and trailer.
QByteArray TDFeWebService::CompactarGZip(const QByteArray &dados)
{
    // Zero-initialised because zlib reads the allocator fields, where null selects its default
    // allocator. In the call below, 15 is the largest window and the added 16 asks for a gzip
    // wrapper instead of the zlib one.
    z_stream z{};
    // zlib's default level: on a manifest of thousands of keys the best level costs
    // several times the time for a few per cent of size.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EZIDeDFeException(QStringLiteral("Falha ao compactar o lote."));
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))), Qt::Uninitialized);
    // The const_cast is there for zlib's non-const input pointer; deflate reads the input and does
    // not write to it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    const int r = deflate(&z, Z_FINISH);
    // total_out has to be read while the stream is still open, so the cut comes before deflateEnd.
    saida.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    // Tested after deflateEnd so that the throw does not leak the stream's memory. With Z_FINISH,
    // anything but Z_STREAM_END means the output is incomplete.
    if (r != Z_STREAM_END)
        throw EZIDeDFeException(QStringLiteral("Falha ao compactar o lote."));
    return saida;
}

// Blocks the calling thread for the whole wait, so a program that polls from its interface thread
// freezes meanwhile.
void AguardarDormindo(quint32 ms) { QThread::msleep(ms); }

// With Tentativas 3 and a consulta that keeps answering true, this makes 4 queries: one after
// AguardarConsultaRet and three more, each after an interval. Nothing is returned when the
// attempts run out, so the caller must learn from what consulta stored whether the batch is still
// processing.
void TDFeWebService::ConsultarEnquantoProcessa(const TAguardar &aguardar, const TWebServicesConf &ws,
                                               const std::function<bool()> &consulta)
{
    aguardar(ws.AguardarConsultaRet());
    // An interval configured as 500 becomes 1000 here; the floor does not apply to the first wait
    // above.
    const quint32 intervalo = ws.IntervaloTentativas() > 1000 ? ws.IntervaloTentativas() : 1000;
    int tentativas = 0;
    bool processando = consulta();
    while (processando && tentativas < ws.Tentativas()) {
        ++tentativas;
        aguardar(intervalo);
        processando = consulta();
    }
}

namespace {
// The first element from `no` down (document order) whose local name is `nome`, case ignored.
const TZIDeXmlNode *ElementoDeNome(const TZIDeXmlNode *no, const QString &nome)
{
    // The starting node itself is a candidate, then each child's subtree is searched in full
    // before the next sibling, which gives document order.
    if (no->ObterNomeLocal().compare(nome, Qt::CaseInsensitive) == 0)
        return no;
    const TZIDeXMLNodeList &filhos = no->Filhos();
    for (int i = 0; i < filhos.Quantidade(); ++i)
        if (const TZIDeXmlNode *achado = ElementoDeNome(filhos.GetItem(i), nome))
            return achado;
    return nullptr;
}

// How many elements from `no` down (`no` included) have the local name `nome`, case ignored.
int ContarDeNome(const TZIDeXmlNode *no, const QString &nome)
{
    // Goes on into matching elements too, so one nested inside another of the same name counts as
    // two.
    int n = no->ObterNomeLocal().compare(nome, Qt::CaseInsensitive) == 0 ? 1 : 0;
    const TZIDeXMLNodeList &filhos = no->Filhos();
    for (int i = 0; i < filhos.Quantidade(); ++i)
        n += ContarDeNome(filhos.GetItem(i), nome);
    return n;
}

// Why the last ConteudoResultado of this thread found nothing (empty when it found a
// result): said after "Erro ao obter resposta do webservice." by VerificarRetornoWS.
thread_local QString motivoSemResultado;

// Where the result of an answer is looked for: the Body of a SOAP envelope (never its
// Header, which a peer may fill with anything), or the whole document when the answer
// is no envelope. An envelope without exactly one Body holds no result.
const TZIDeXmlNode *OndeProcurarResultado(const TZIDeXmlNode *raiz)
{
    // Compared by local name, so the envelope is recognised whatever prefix the authority chose.
    if (raiz->ObterNomeLocal().compare(QLatin1String("Envelope"), Qt::CaseInsensitive) != 0)
        return raiz;
    const TZIDeXmlNode *corpo = nullptr;
    const TZIDeXMLNodeList &filhos = raiz->Filhos();
    for (int i = 0; i < filhos.Quantidade(); ++i) {
        const TZIDeXmlNode *filho = filhos.GetItem(i);
        if (filho->ObterNomeLocal().compare(QLatin1String("Body"), Qt::CaseInsensitive) != 0)
            continue;
        // The loop does not stop at the first Body, precisely so that a second one is noticed and
        // refused.
        if (corpo)
            throw EZIDeDFeException(
                QStringLiteral("Resposta do webservice recusada: o envelope SOAP traz mais de um <Body>."));
        corpo = filho;
    }
    // Null when the envelope has no Body; ConteudoResultado turns that into an empty result with
    // its reason.
    return corpo;
}
} // namespace

// Has two ways to fail: an answer without a result returns empty and leaves the reason in
// motivoSemResultado, while an ambiguous one raises. Being static, it has no object to keep the
// reason in, hence the per-thread variable; each call overwrites it, so VerificarRetornoWS must
// run on the same thread before another answer is read.
QString TDFeWebService::ConteudoResultado(const QString &retorno, const QStringList &nomes)
{
    // Found in the parsed envelope: a result written inside a comment or a CDATA
    // section is no result. A text that is not XML has none (the caller says what came).
    motivoSemResultado.clear();
    if (retorno.trimmed().isEmpty()) {
        motivoSemResultado = QStringLiteral("A resposta veio vazia.");
        return {};
    }
    TZIDeXmlDocument envelope;
    try {
        envelope.CarregarXml(retorno);
    } catch (const EZIDeXmlException &e) {
        motivoSemResultado = QStringLiteral("A resposta não é um XML: %1").arg(e.Mensagem());
        return {};
    }
    if (!envelope.Raiz()) {
        motivoSemResultado = QStringLiteral("A resposta não traz elemento raiz.");
        return {};
    }
    // May raise for a second Body; a null return covers just the missing one.
    const TZIDeXmlNode *corpo = OndeProcurarResultado(envelope.Raiz());
    if (!corpo) {
        motivoSemResultado = QStringLiteral("O envelope SOAP da resposta não traz <Body>.");
        return {};
    }
    // The first name that is present decides, even when its element is empty: with names a and b,
    // an empty a gives an empty result and b is not tried.
    for (const QString &nome : nomes) {
        const TZIDeXmlNode *resultado = ElementoDeNome(corpo, nome);
        if (!resultado)
            continue;
        // One result per answer: never one chosen among two.
        if (ContarDeNome(corpo, nome) > 1)
            throw EZIDeDFeException(
                QStringLiteral("Resposta do webservice recusada: o elemento <%1> aparece mais de uma vez no <Body>.")
                    .arg(resultado->ObterNomeLocal()));
        // What the element holds, each node as written in the envelope.
        xmlBufferPtr buf = xmlBufferCreate();
        if (!buf)
            throw EZIDeDFeException(QStringLiteral("Memória insuficiente para ler a resposta do webservice."));
        const xmlNode *no = resultado->NoLibXml();
        // Dumping the children one by one leaves out the result element's own tags. The two zeros
        // turn off indentation, since added white space could break the digest of signed content
        // inside.
        for (xmlNodePtr filho = no->children; filho; filho = filho->next)
            xmlNodeDump(buf, no->doc, filho, 0, 0);
        // The text is copied into the QString before the buffer that holds it is freed.
        const QString conteudo =
            QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buf)), int(xmlBufferLength(buf)));
        xmlBufferFree(buf);
        // Content of white space alone counts as empty and gets a reason, because the trimmed
        // return value will be empty too.
        if (conteudo.trimmed().isEmpty())
            motivoSemResultado = QStringLiteral("O elemento <%1> da resposta está vazio.").arg(resultado->ObterNomeLocal());
        return conteudo.trimmed();
    }
    QStringList esperados;
    for (const QString &nome : nomes)
        esperados << QLatin1Char('<') + nome + QLatin1Char('>');
    // With names a and b missing from an envelope, the reason reads that the Body brings neither a
    // nor b. When the search started at the root, because the answer was no envelope, it speaks of
    // the answer instead.
    motivoSemResultado = QStringLiteral("%1 não traz %2.")
                             .arg(corpo == envelope.Raiz() ? QStringLiteral("A resposta")
                                                           : QStringLiteral("O <Body> da resposta"),
                                  esperados.join(QStringLiteral(" nem ")));
    return {};
}

// The defaults belong together: PrefixoSoap must be a prefix that AtributosEnvelope declares, so a
// subclass that changes one has to change the other. The configuration pointer is taken from the
// owner and not owned. A null owner can be constructed, but the steps of Executar use the
// component and need a real one.
TDFeWebService::TDFeWebService(TZIDeDFe *owner)
    : PrefixoSoap(QStringLiteral("soap12")),
      AtributosEnvelope(QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                       "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"")),
      ElementoCabecalho(QStringLiteral("nfeCabecMsg")),
      ElementoCorpo(QStringLiteral("nfeDadosMsg")),
      m_componente(owner),
      m_configuracoes(owner ? &owner->Configuracoes() : nullptr)
{
    // Called from a constructor, this runs the base version even when a subclass overrides Limpar;
    // a subclass must initialise its own fields itself.
    Limpar();
}

void TDFeWebService::NaoImplementado(const char *metodo)
{
    throw EZIDeDFeException(QString::fromLatin1(metodo) + QStringLiteral(" não implementado para: ") + ClassName());
}

// Resets what belongs to a single call. URL, Servico, SoapAction, EnvelopeSoap and the file name
// parts stay as they were, so they may still hold values of an earlier call until a later step
// sets them.
void TDFeWebService::Limpar()
{
    DadosMsg.clear();
    RetornoWS.clear();
    RetWS.clear();
    Msg.clear();
    m_podeTerChegado = false;
}

void TDFeWebService::GravarLog(const QString &mensagem, bool exibir)
{
    // GerarMsgLog returns an empty text unless overridden, so a service without a log message
    // writes no blank line.
    if (mensagem.isEmpty())
        return;
    bool tratado = false;
    m_componente->RegistrarLog(mensagem, tratado);
    // No message boxes in this layer: with Visualizar the line was already handed to the
    // log hook, which the program's interface may show.
    Q_UNUSED(exibir);
}

void TDFeWebService::LevantarErro(const QString &mensagem, const std::exception *erro)
{
    m_componente->LevantarErro(mensagem, erro);
}

// Limpar comes first, so anything a caller put into DadosMsg or Msg beforehand is lost. Each value
// is checked right after the override that sets it, before any message is built.
void TDFeWebService::InicializarServico()
{
    Limpar();
    DefinirURL();
    if (URL.isEmpty())
        LevantarErro(QStringLiteral("URL não definida para: ") + ClassName());
    // The services table (or a replacement file) may only point at HTTPS addresses.
    const QString recusa = net::recusaNaoHttps(URL);
    if (!recusa.isEmpty())
        LevantarErro(recusa + QStringLiteral(" (serviço ") + ClassName() + QLatin1Char(')'));
    DefinirServicoEAction();
    if (Servico.isEmpty())
        LevantarErro(QStringLiteral("Servico não definido para: ") + ClassName());
    if (SoapAction.isEmpty())
        LevantarErro(QStringLiteral("SoapAction não definido para: ") + ClassName());
    // An asterisk is how a service declares that it has no action: it passes the empty check
    // above, which catches a forgotten action, and is then cleared so that the request goes out
    // with an empty one.
    if (SoapAction == QLatin1String("*"))
        SoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction()
{
    Servico.clear();
    SoapAction.clear();
    NaoImplementado("DefinirServicoEAction");
}

void TDFeWebService::DefinirURL() { NaoImplementado("DefinirURL"); }

void TDFeWebService::DefinirDadosMsg()
{
    DadosMsg.clear();
    NaoImplementado("DefinirDadosMsg");
}

// No return statement is needed here or in GerarVersaoDadosSoap, because NaoImplementado is
// declared noreturn.
bool TDFeWebService::TratarResposta() { NaoImplementado("TratarResposta"); }

QString TDFeWebService::GerarVersaoDadosSoap() { NaoImplementado("GerarVersaoDadosSoap"); }

// The base GerarVersaoDadosSoap raises, so a service whose envelope carries a header must override
// it; one without a header never gets here through MontarEnvelopeSoap.
QString TDFeWebService::GerarCabecalhoSoap() { return GerarUFSoap() + GerarVersaoDadosSoap(); }

QString TDFeWebService::GerarUFSoap()
{
    return QStringLiteral("<cUF>") + QString::number(m_configuracoes->WebServices().UFCodigo()) + QStringLiteral("</cUF>");
}

QString TDFeWebService::GerarPrefixoArquivo()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString TDFeWebService::ObterNamespaceWSDL() const { return m_componente->ObterNamespaceURI() + QStringLiteral("/wsdl/"); }

// Needs Servico, ElementoCorpo and DadosMsg already set. Servico serves as the default namespace
// of both the header and the body element.
void TDFeWebService::MontarEnvelopeSoap()
{
    const QString P = PrefixoSoap;
    const QString ns = QStringLiteral(" xmlns=\"") + Servico + QLatin1Char('"');
    QString e = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    e += QLatin1Char('<') + P + QStringLiteral(":Envelope ") + AtributosEnvelope + QLatin1Char('>');
    // The NF-e services of layout 4.00 take no header: state and version travel in the body.
    bool versaoOk = false;
    const double versao = QString(VersaoServico).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&versaoOk);
    // Both conditions are needed: another header element keeps its header whatever the version,
    // and so does nfeCabecMsg with version 3.10 or with an empty or unreadable version.
    const bool semCabecalho = ElementoCabecalho == QLatin1String("nfeCabecMsg") && versaoOk && versao >= 4.00;
    if (!ElementoCabecalho.isEmpty() && !semCabecalho) {
        e += QLatin1Char('<') + P + QStringLiteral(":Header>");
        e += QLatin1Char('<') + ElementoCabecalho + ns + QLatin1Char('>') + GerarCabecalhoSoap() + QStringLiteral("</")
             + ElementoCabecalho + QLatin1Char('>');
        e += QStringLiteral("</") + P + QStringLiteral(":Header>");
    }
    e += QLatin1Char('<') + P + QStringLiteral(":Body>");
    // An XML declaration may only open a document: the body's one is dropped.
    static const QRegularExpression declaracao(QStringLiteral("^\\s*<\\?xml[^>]*\\?>\\s*"));
    // Works on a copy, so DadosMsg keeps its declaration for the file that SalvarEnvio writes.
    QString dados = DadosMsg;
    dados.remove(declaracao);
    e += QLatin1Char('<') + ElementoCorpo + ns + QLatin1Char('>') + dados + QStringLiteral("</") + ElementoCorpo
         + QLatin1Char('>');
    e += QStringLiteral("</") + P + QStringLiteral(":Body>");
    e += QStringLiteral("</") + P + QStringLiteral(":Envelope>");
    EnvelopeSoap = e;
}

// Runs before the transmission, so the request is kept even if sending fails. An empty ArqEnv
// turns saving off for the service; otherwise the general setting governs the bare message and the
// web service setting the whole envelope.
void TDFeWebService::SalvarEnvio()
{
    if (ArqEnv.isEmpty())
        return;
    // Taken once, so that both files of one request share the same time prefix.
    const QString prefixo = GerarPrefixoArquivo();
    if (m_configuracoes->Geral().Salvar())
        m_componente->GravarArquivo(prefixo + QLatin1Char('-') + ArqEnv + QStringLiteral(".xml"), DadosMsg, QString(),
                                    estaAssinado(DadosMsg));
    if (m_configuracoes->WebServices().Salvar())
        m_componente->GravarArquivo(prefixo + QLatin1Char('-') + ArqEnv + QStringLiteral("-soap.xml"), EnvelopeSoap,
                                    QString(), estaAssinado(EnvelopeSoap));
}

// Writes RetWS, the extracted result, and RetornoWS, the whole answer. It must therefore follow
// TratarResposta, which is where RetWS gets filled.
void TDFeWebService::SalvarResposta()
{
    if (ArqResp.isEmpty())
        return;
    const QString prefixo = GerarPrefixoArquivo();
    if (m_configuracoes->Geral().Salvar())
        m_componente->GravarArquivo(prefixo + QLatin1Char('-') + ArqResp + QStringLiteral(".xml"), RetWS, QString(), true);
    if (m_configuracoes->WebServices().Salvar())
        m_componente->GravarArquivo(prefixo + QLatin1Char('-') + ArqResp + QStringLiteral("-soap.xml"), RetornoWS,
                                    QString(), true);
}

// Sends EnvelopeSoap through the program's OnTransmit hook or the component's own SSL class and
// leaves the decoded answer in RetornoWS. RetWS is left empty for TratarResposta. Along the way it
// keeps m_podeTerChegado up to date, which tells a caller whether resending could duplicate a
// request.
void TDFeWebService::EnviarDados()
{
    RetWS.clear();
    RetornoWS.clear();
    TCertificadosConf &cert = m_configuracoes->Certificados();
    TDFeSSL &ssl = m_componente->SSL();
    // The expiry date is checked only when a certificate is configured by serial number, PFX data
    // or PFX file and the setting asks for it. It fails before anything is sent, so
    // m_podeTerChegado stays false.
    if ((!cert.NumeroSerie().isEmpty() || !cert.DadosPFX().isEmpty() || !cert.ArquivoPFX().isEmpty())
        && cert.VerificarValidade()) {
        const QDateTime venc = ssl.ObterCertDataVenc();
        if (venc < QDateTime::currentDateTime())
            throw EZIDeDFeException(QStringLiteral("Data de Validade do Certificado já expirou: ")
                                    + venc.toString(QStringLiteral("dd/MM/yyyy")));
    }
    // A signed envelope is left exactly as built, since a change to its text could invalidate the
    // signature. An empty MimeType is treated as XML.
    if ((MimeType.isEmpty() || MimeType.contains(QLatin1String("xml"), Qt::CaseInsensitive)) && !EnvelopeSoap.isEmpty()
        && !estaAssinado(EnvelopeSoap))
        EnvelopeSoap = ConverteXMLtoUTF8(EnvelopeSoap);

    // Encoded once outside the loop, so each retry sends the same bytes.
    const QByteArray envelope = EnvelopeSoap.toUtf8();
    bool retentar;
    do {
        retentar = false;
        bool tratado = false;
        RetWS.clear();
        RetornoWS.clear();
        QByteArray resposta;
        int httpCode = 0;
        int interno = 0;
        try {
            if (m_componente->OnTransmit) {
                // Handed to the program's own transport: whatever happens there, the
                // request may have reached the authority.
                m_podeTerChegado = true;
                m_componente->OnTransmit(envelope, URL, SoapAction, MimeType, resposta, httpCode, interno);
                // A failure reported by the hook's code is raised here, so it passes through the
                // same handler as a failure of the built-in transport.
                if (interno != 0)
                    throw EZIDeDFeExceptionTransmissao(QStringLiteral("Erro ao Transmitir"),
                                                       SentencaFalhaEnvio(net::FalhaHttp::Outra, httpCode));
            } else {
                try {
                    resposta = ssl.Enviar(envelope, URL, SoapAction, MimeType, Autorizacao, ValidarStatusHTTP);
                } catch (...) {
                    // The codes are copied before rethrowing, because the outer handler passes
                    // them to OnTransmitError and tests interno.
                    httpCode = ssl.HTTPResultCode();
                    interno = ssl.InternalErrorCode();
                    // Keeps a true from an earlier attempt: if the first try was sent and the
                    // retry fails to connect, the request may still have arrived.
                    m_podeTerChegado = m_podeTerChegado || ssl.PedidoEnviado();
                    throw;
                }
                m_podeTerChegado = true;
                httpCode = ssl.HTTPResultCode();
                interno = ssl.InternalErrorCode();
            }
        } catch (const std::exception &) {
            if (m_componente->OnTransmitError)
                m_componente->OnTransmitError(httpCode, interno, URL, envelope, SoapAction, retentar, tratado);
            // Comes before the retry test, so this code ends the call even when OnTransmitError
            // asked for another attempt.
            if (interno == 10060)
                throw DADUvERiRuzuvarevIvirAru(QStringLiteral("Connection Time Out"),
                                               SentencaFalhaEnvio(net::FalhaHttp::TempoEsgotado));
            // With tratado alone the exception is swallowed, the loop ends and the code goes on
            // with whatever resposta holds.
            if (!retentar && !tratado)
                throw;
        }
        // Outside the try, so an undecodable answer does not reach OnTransmitError or cause a
        // retry; by then m_podeTerChegado is already set.
        RetornoWS = TextoDaResposta(resposta);
    } while (retentar);
}

void TDFeWebService::RecusarProtocoloSemDocumento(const QString &chave, const QString &documentos)
{
    Msg = QStringLiteral("Protocolo recebido para a chave %1, que não corresponde a %2.").arg(chave, documentos);
    bool tratado = false;
    Componente()->RegistrarLog(Msg, tratado);
}

void TDFeWebService::VerificarRetornoWS()
{
    // The reason comes from the latest ConteudoResultado on this thread, so it fits only if RetWS
    // was filled by that call. The raw answer follows on a new line, letting the user see what the
    // authority sent.
    if (RetWS.isEmpty()) {
        QString m = QStringLiteral("Erro ao obter resposta do webservice.");
        if (!motivoSemResultado.isEmpty())
            m += QLatin1Char(' ') + motivoSemResultado;
        if (!RetornoWS.isEmpty())
            m += CRLF + RetornoWS;
        throw EZIDeDFeException(m);
    }
}

void TDFeWebService::AssinarXml(const QString &xml, const QString &docElement, const QString &infElement,
                                const QString &msgErro, const QString &signatureNode,
                                const QString &selectionNamespaces, const QString &idSignature)
{
    // DadosMsg is replaced only once signing has succeeded; on failure it keeps its former
    // content. The caller's msgErro, when given, stands on the line before the signing error.
    try {
        DadosMsg = QString::fromUtf8(m_componente->SSL().Assinar(xml.toUtf8(), docElement, infElement, signatureNode,
                                                                 selectionNamespaces, idSignature));
    } catch (const std::exception &e) {
        QString texto = msgErro;
        if (!texto.isEmpty())
            texto += CRLF;
        texto += QString::fromUtf8(e.what());
        LevantarErro(texto);
    }
}

// Returns false in two different cases: TratarResposta answered false, or an error was raised and
// the log hook marked it as handled. Errors while preparing the message lie outside the try and go
// straight to the caller without the ERRO log line.
bool TDFeWebService::Executar()
{
    GravarLog(QStringLiteral("Inicio ") + ClassName(), false);
    InicializarServico();
    bool resultado = false;
    // Makes FinalizarServico run on every exit from here on, exceptions included, but not when
    // InicializarServico fails. It is called from a destructor, so an override must not let an
    // exception escape: that would terminate the program.
    struct Finaliza {
        TDFeWebService *ws;
        ~Finaliza() { ws->FinalizarServico(); }
    } finaliza{this};

    DefinirDadosMsg();
    // Placed between the message and the envelope, so an override can still alter DadosMsg before
    // it is wrapped.
    DefinirParametrosIntegrador();
    MontarEnvelopeSoap();
    SalvarEnvio();
    try {
        EnviarDados();
        // The authority answered: its answer is applied whole, and a file of it that
        // cannot be written here is kept for the caller to tell, never raised.
        const TZIDeDFe::TAplicandoResposta aplicando(*m_componente);
        // When reading fails, the log and the answer file are still written before the exception
        // goes on, so the answer can be examined. OnTransmitted is then not called.
        try {
            resultado = TratarResposta();
            if (m_componente->OnTransmitted)
                m_componente->OnTransmitted(EnvelopeSoap.toUtf8(), m_componente->SSL().HTTPResultCode());
        } catch (...) {
            GravarLog(GerarMsgLog(), true);
            SalvarResposta();
            throw;
        }
        GravarLog(GerarMsgLog(), true);
        SalvarResposta();
    } catch (const EZIDeDFeException &e) {
        bool tratado = false;
        m_componente->RegistrarLog(QStringLiteral("ERRO: ") + e.Message(), tratado);
        if (!tratado)
            throw;
        return false; // the answer was not read
    } catch (const std::exception &e) {
        // Other exceptions go through LevantarErro with the text of GerarMsgErro, which is empty
        // unless overridden, and the original exception attached.
        const QString texto = GerarMsgErro(e);
        LevantarErro(texto, &e);
        return false;
    }
    return resultado;
}
