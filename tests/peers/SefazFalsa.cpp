#include "peers/SefazFalsa.h"

#include "peers/PortaPropria.h"
#include "testutil/Inflado.h"

#include <httplib.h>

#include <libxml/parser.h>
#include <zlib.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

const char *const Soap12 = "http://www.w3.org/2003/05/soap-envelope";

// Starts at the given node itself, so passing `n->next` steps to the next sibling element over
// whitespace and comments. Null gives null.
xmlNode *primeiroElemento(xmlNode *n)
{
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            return n;
    return nullptr;
}

// Compares the namespace URI and not the prefix, so the client may choose any prefix. A null node
// or one without a namespace is simply no match, which lets callers pass a child that may be
// absent.
bool eh(xmlNode *n, const char *nome, const char *ns)
{
    return n && xmlStrEqual(n->name, BAD_CAST nome) && n->ns && xmlStrEqual(n->ns->href, BAD_CAST ns);
}

// Given to libxml2 as its error handler, which would otherwise print each schema error to stderr.
void erroSilencioso(void *, const char *, ...) {}

// gzip data inflated; empty when it is not gzip.
QByteArray gunzip(const QByteArray &dados)
{
    // MAX_WBITS + 16 is 31, the zlib setting that accepts the gzip format alone: zlib-wrapped or
    // raw deflate data does not pass.
    return Inflado(dados, MAX_WBITS + 16);
}

// What the envelope carried: the request inside the message, or why it is refused.
struct Envelope {
    // Empty while nothing is wrong; the other fields may be partly filled when it is set.
    QString falha;
    QByteArray pedido;     // the request document, serialised
    QByteArray mensagem;   // local name of the body's message element
    QByteArray servico;    // its namespace
    bool compactado = false;
    QByteArray elementoCabecalho, namespaceCabecalho;
    // Local name of each child of the header's element, with its text.
    QMap<QByteArray, QByteArray> cabecalho;
};

bool terminaEm(const xmlChar *nome, const char *fim)
{
    const QByteArray n(reinterpret_cast<const char *>(nome));
    return n.endsWith(fim);
}

// Copies the element into a document of its own, so the source tree stays as it was and namespaces
// declared on an outer element are declared again where the copy uses them. The text can then be
// parsed alone, as the schema and signature checks do.
QByteArray serializar(xmlNode *no)
{
    xmlDocPtr so = xmlNewDoc(BAD_CAST "1.0");
    xmlDocSetRootElement(so, xmlDocCopyNode(no, so, 1));
    xmlChar *texto = nullptr;
    int tamanho = 0;
    xmlDocDumpMemoryEnc(so, &texto, &tamanho, "UTF-8");
    QByteArray r(reinterpret_cast<const char *>(texto), tamanho);
    xmlFree(texto);
    xmlFreeDoc(so);
    return r;
}

// A schema is compiled once per file (the same file, unchanged) and kept for the whole
// program: compiling a document's schema set costs far more than validating against it,
// and a busy machine must not make the authority too slow to answer in time. A compiled
// schema is only read while validating, so the server's threads share it, each with a
// validation context of its own.
xmlSchemaPtr schemaCompilado(const QString &xsd)
{
    static std::mutex trava;
    static QHash<QString, xmlSchemaPtr> compilados;
    const QFileInfo arquivo(xsd);
    // Path, size and modification time make the key, so an edited schema file is compiled anew.
    // The older compiled schema stays in the table, because another thread may still be validating
    // with it.
    const QString chave = xsd + QLatin1Char('|') + QString::number(arquivo.size()) + QLatin1Char('|')
                          + QString::number(arquivo.lastModified().toMSecsSinceEpoch());
    // Held while compiling too: two requests needing the same schema at once must not both pay for
    // it, so the second waits and finds it ready.
    std::lock_guard<std::mutex> g(trava);
    if (xmlSchemaPtr s = compilados.value(chave))
        return s;
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(QFile::encodeName(xsd).constData());
    xmlSchemaSetParserErrors(pc, erroSilencioso, erroSilencioso, nullptr);
    xmlSchemaPtr schema = xmlSchemaParse(pc);
    xmlSchemaFreeParserCtxt(pc);
    // A failed compilation is not kept, so the next call tries again.
    if (schema)
        compilados.insert(chave, schema);
    return schema;
}

// Returns the reason of the failure, or an empty string when the document is valid.
QString validar(const QByteArray &pedido, const QString &xsd)
{
    xmlDocPtr so = xmlReadMemory(pedido.constData(), int(pedido.size()), nullptr, "UTF-8",
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!so)
        return QStringLiteral("pedido não é XML bem formado");
    QString falha;
    if (xmlSchemaPtr schema = schemaCompilado(xsd)) {
        xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidErrors(vc, erroSilencioso, erroSilencioso, nullptr);
        // Zero means valid; a positive value is a validation error and a negative one an internal
        // failure, and both count as invalid.
        if (xmlSchemaValidateDoc(vc, so) != 0)
            falha = QStringLiteral("mensagem inválida pelo schema");
        xmlSchemaFreeValidCtxt(vc);
    } else {
        // A schema that cannot be read fails the request, so a wrong path in a test does not pass
        // for a valid message.
        falha = QStringLiteral("schema ilegível: ") + xsd;
    }
    xmlFreeDoc(so);
    return falha;
}

// Reads the SOAP 1.2 envelope and takes the request out of its message element.
Envelope abrirEnvelope(const QByteArray &corpo)
{
    Envelope e;
    xmlDocPtr doc = xmlReadMemory(corpo.constData(), int(corpo.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        e.falha = QStringLiteral("corpo não é XML bem formado");
        return e;
    }
    xmlNode *env = xmlDocGetRootElement(doc);
    xmlNode *filho = env ? primeiroElemento(env->children) : nullptr;
    if (!eh(env, "Envelope", Soap12))
        e.falha = QStringLiteral("raiz não é soap12:Envelope");
    else {
        // The header is optional here. When present, its first element is read and `filho` moves
        // on to the Body; whether a header is required is left to conferirCabecalho.
        if (eh(filho, "Header", Soap12)) {
            if (xmlNode *cab = primeiroElemento(filho->children)) {
                e.elementoCabecalho = QByteArray(reinterpret_cast<const char *>(cab->name));
                if (cab->ns)
                    e.namespaceCabecalho = QByteArray(reinterpret_cast<const char *>(cab->ns->href));
                for (xmlNode *n = primeiroElemento(cab->children); n; n = primeiroElemento(n->next)) {
                    xmlChar *texto = xmlNodeGetContent(n);
                    e.cabecalho.insert(QByteArray(reinterpret_cast<const char *>(n->name)),
                                       QByteArray(reinterpret_cast<const char *>(texto)));
                    xmlFree(texto);
                }
            }
            filho = primeiroElemento(filho->next);
        }
        if (!eh(filho, "Body", Soap12))
            e.falha = QStringLiteral("sem soap12:Body");
        else {
            xmlNode *msg = primeiroElemento(filho->children);
            xmlNode *pedido = msg ? primeiroElemento(msg->children) : nullptr;
            if (msg) {
                e.mensagem = QByteArray(reinterpret_cast<const char *>(msg->name));
                if (msg->ns)
                    e.servico = QByteArray(reinterpret_cast<const char *>(msg->ns->href));
            }
            // A zipped message (the NF-e batch's nfeDadosMsgZip, the synchronous CT-e,
            // CT-e OS and MDF-e sends' cteDadosMsg / mdfeDadosMsg): its text is Base64 of
            // the gzip of the request.
            xmlDocPtr zip = nullptr;
            // Reached just when the message has no child element, that is, when it holds text.
            // Both endings are tested because a name ending in DadosMsgZip does not end in
            // DadosMsg.
            if (msg && !pedido && (terminaEm(msg->name, "DadosMsg") || terminaEm(msg->name, "DadosMsgZip"))) {
                xmlChar *texto = xmlNodeGetContent(msg);
                const QByteArray bruto = QByteArray(reinterpret_cast<const char *>(texto)).trimmed();
                xmlFree(texto);
                const QByteArray xml = gunzip(QByteArray::fromBase64(bruto));
                // Empty text is not a bad archive: it falls through to the "Body sem mensagem"
                // fault below.
                if (!bruto.isEmpty() && xml.isEmpty())
                    e.falha = QStringLiteral("mensagem compactada ilegível (não é Base64 de gzip)");
                zip = xml.isEmpty() ? nullptr
                                    : xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8",
                                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
                if (!xml.isEmpty() && !zip)
                    e.falha = QStringLiteral("mensagem compactada não é XML bem formado");
                // From here `pedido` points into `zip`, which therefore must live until the
                // request has been serialised.
                pedido = zip ? xmlDocGetRootElement(zip) : nullptr;
                e.compactado = zip != nullptr;
            }
            // The distribution services wrap the request once more in a plain nfeDadosMsg
            // or cteDadosMsg (and the registry look-up of MT in nfeDadosMsg): the request
            // is what is inside.
            if (pedido && terminaEm(pedido->name, "DadosMsg") && primeiroElemento(pedido->children))
                pedido = primeiroElemento(pedido->children);
            // A fault already set by the unzipping is more precise and is kept.
            if (!pedido && e.falha.isEmpty())
                e.falha = QStringLiteral("Body sem mensagem");
            else if (pedido)
                e.pedido = serializar(pedido);
            if (zip)
                xmlFreeDoc(zip);
        }
    }
    xmlFreeDoc(doc);
    return e;
}

// The action of a SOAP 1.2 request: the Content-Type's action parameter, else SOAPAction.
QByteArray acaoSoap(const QByteArray &contentType, const QByteArray &soapAction)
{
    for (QByteArray parte : contentType.split(';')) {
        parte = parte.trimmed();
        if (parte.startsWith("action=")) {
            // Skips the seven characters of "action=". For example, application/soap+xml;
            // action="urn:x" gives urn:x, without the quotes. Once the parameter is found,
            // SOAPAction is not looked at, even if the value is empty.
            QByteArray v = parte.mid(7).trimmed();
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    QByteArray v = soapAction.trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.mid(1, v.size() - 2);
    return v;
}

// Walks the siblings and their descendants in document order, comparing local names whatever the
// namespace. It does not look inside a match, so an element of the same name nested in another is
// not listed.
void coletar(xmlNode *n, const char *nome, std::vector<xmlNode *> &achados)
{
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) {
            if (xmlStrEqual(n->name, BAD_CAST nome))
                achados.push_back(n);
            else
                coletar(n->children, nome, achados);
        }
}

// Empty when every `assinado` element of the body verifies with xmlsec1.
QString conferirAssinaturas(const QByteArray &corpo, const QByteArray &assinado, const QByteArray &idInfo,
                            const QString &ca)
{
    const QString xmlsec = QStandardPaths::findExecutable(QStringLiteral("xmlsec1"));
    // A missing tool is a failure and not a skipped check; otherwise a machine without xmlsec1
    // would pass unsigned requests.
    if (xmlsec.isEmpty())
        return QStringLiteral("xmlsec1 não instalado: assinatura não conferida");
    xmlDocPtr doc = xmlReadMemory(corpo.constData(), int(corpo.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return QStringLiteral("corpo não é XML bem formado");
    std::vector<xmlNode *> achados;
    coletar(xmlDocGetRootElement(doc), assinado.constData(), achados);
    // Finding no element to check is a failure as well, or a request without the signed element
    // would pass.
    QString falha = achados.empty() ? QStringLiteral("nenhum ") + QString::fromLatin1(assinado) : QString();
    QTemporaryDir dir;
    for (size_t i = 0; i < achados.size() && falha.isEmpty(); ++i) {
        // Each element goes to a file of its own, because xmlsec1 verifies one signature per run
        // and a batch may hold several documents.
        xmlDocPtr so = xmlNewDoc(BAD_CAST "1.0");
        xmlDocSetRootElement(so, xmlDocCopyNode(achados[i], so, 1));
        const QString arq = dir.filePath(QStringLiteral("assinado%1.xml").arg(i));
        // The final 0 turns indentation off: added whitespace would change the signed content and
        // so its digest.
        xmlSaveFormatFileEnc(QFile::encodeName(arq).constData(), so, "UTF-8", 0);
        xmlFreeDoc(so);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // With no DTD, xmlsec1 cannot know that `Id` is an identifier. The option names the
        // element that carries it, so that the signature's reference to "#..." can be resolved.
        p.start(xmlsec, {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"), QString::fromLatin1(idInfo),
                         QStringLiteral("--trusted-pem"), ca, arq});
        // A process that does not start, or runs beyond 60 seconds, counts as an invalid
        // signature. The tool's output, cut to 300 characters, goes into the fault to show the
        // reason.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            falha = QStringLiteral("assinatura inválida em ") + QString::fromLatin1(assinado) + QStringLiteral(": ")
                    + QString::fromUtf8(p.readAll()).left(300);
    }
    xmlFreeDoc(doc);
    return falha;
}

// Empty when the SOAP header holds `elemento` in the message's namespace with a
// two-digit cUF and a versaoDados "9.99".
QString conferirCabecalho(const Envelope &e, const QByteArray &elemento)
{
    // "35" and "3.00" pass; "5" and "3.0" do not. A field missing from the header reads as empty
    // and fails the same patterns.
    static const QRegularExpression uf(QStringLiteral("^[0-9]{2}$")), versao(QStringLiteral("^[0-9]\\.[0-9]{2}$"));
    if (e.elementoCabecalho != elemento)
        return QStringLiteral("cabeçalho SOAP sem ") + QString::fromLatin1(elemento);
    if (e.namespaceCabecalho != e.servico)
        return QStringLiteral("cabeçalho fora do namespace do serviço: ") + QString::fromUtf8(e.namespaceCabecalho);
    if (!uf.match(QString::fromUtf8(e.cabecalho.value("cUF"))).hasMatch())
        return QStringLiteral("cabeçalho sem cUF válido");
    if (!versao.match(QString::fromUtf8(e.cabecalho.value("versaoDados"))).hasMatch())
        return QStringLiteral("cabeçalho sem versaoDados válido");
    return {};
}

QByteArray envelopeResposta(const SefazFalsa::Cenario &c)
{
    const QByteArray &nome = c.elementoResultado;
    const qsizetype doisPontos = nome.indexOf(':');
    // The result element declares its own namespace in the form its name needs: "a:b" has its
    // colon at 1 and gives xmlns:a, while a plain "b" gives the default xmlns.
    const QByteArray declaracao = doisPontos > 0 ? "xmlns:" + nome.left(doisPontos) : QByteArray("xmlns");
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
           "<" + nome + " " + declaracao + "=\"" + c.namespaceResultado + "\">"
           + c.resultado + "</" + nome + "></soap:Body></soap:Envelope>";
}

// The reason is escaped because it can carry text from the request or from xmlsec1, where a "<" or
// "&" would break the answer's XML.
QByteArray falhaSoap(const QString &motivo)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault>"
           "<soap:Code><soap:Value>soap:Sender</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"pt\">"
           + motivo.toHtmlEscaped().toUtf8() + "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
}

} // namespace

// State shared by the test's thread and the server's threads. `trava` guards the maps, the log
// settings, the counters and the received requests; `parando` is atomic because waiting handlers
// read it without the lock.
struct SefazFalsa::Impl {
    std::unique_ptr<httplib::SSLServer> servidor;
    std::thread linha;
    int porta = 0;
    std::atomic<bool> parando{false};
    mutable std::mutex trava;
    QMap<QByteArray, Cenario> fixos;
    // Answers used once each, in order, ahead of the path's generator or fixed answer.
    QMap<QByteArray, std::deque<Cenario>> filas;
    // This map and the three below hold checks by path; a path absent from one of them skips that
    // check.
    QMap<QByteArray, QString> schemas;
    // The signed element's name, then the name of the element that carries the Id.
    QMap<QByteArray, QPair<QByteArray, QByteArray>> assinaturas;
    // The expected namespace, then the expected SOAP action; an empty one is not checked.
    QMap<QByteArray, QPair<QByteArray, QByteArray>> servicos;
    QMap<QByteArray, QByteArray> cabecalhos;
    QString ca;
    QString pastaLog;
    int numero = 0;
    QMap<QByteArray, std::function<Cenario(const Requisicao &)>> geradores;
    // Generators taken by a request and not yet back: whoever stands behind a generator
    // (an authority) may only go once none of its calls is still running.
    int geradoresEmCurso = 0;
    std::condition_variable geradorVoltou;
    QList<Requisicao> recebidas;

    // Runs on a server thread, possibly several at once. The faults are found in a fixed order and
    // the first one stands, so a test sees the earliest reason.
    void atende(const httplib::Request &req, httplib::Response &res)
    {
        Requisicao r;
        r.caminho = QByteArray::fromStdString(req.path);
        // Names are stored in lower case, since HTTP header names may arrive in any case.
        for (const auto &[nome, valor] : req.headers)
            r.cabecalhos.insert(QByteArray::fromStdString(nome).toLower(), QByteArray::fromStdString(valor));
        r.corpo = QByteArray::fromStdString(req.body);
        if (req.ssl) {
            r.versaoTls = QString::fromLatin1(SSL_get_version(req.ssl));
            if (X509 *x = SSL_get_peer_certificate(req.ssl)) {
                // Zeroed, so that a subject without a common name leaves the text empty.
                char cn[256] = {0};
                X509_NAME_get_text_by_NID(X509_get_subject_name(x), NID_commonName, cn, sizeof cn);
                r.clienteCN = QString::fromUtf8(cn);
                // SSL_get_peer_certificate hands over a reference that the caller must release.
                X509_free(x);
            }
        }

        Cenario c;
        QString xsd, log;
        QPair<QByteArray, QByteArray> assinatura, servico;
        QByteArray cabecalhoExigido;
        std::function<Cenario(const Requisicao &)> gerador;
        // Gives back the generator count on every way out of the handler, refusals and dropped
        // connections included. It is declared after `gerador`, so it is destroyed first and can
        // still read it; an empty `gerador` means that nothing was counted.
        struct Devolve {
            Impl &d;
            const std::function<Cenario(const Requisicao &)> &gerador;
            ~Devolve()
            {
                if (!gerador)
                    return;
                std::lock_guard<std::mutex> g(d.trava);
                --d.geradoresEmCurso;
                d.geradorVoltou.notify_all();
            }
        } devolve{*this, gerador};
        {
            // Everything the request needs is copied in one go, so a test changing the settings
            // meanwhile does not affect a request half checked. The answer is taken before the
            // checks: a request refused later still uses up its queued answer.
            std::lock_guard<std::mutex> g(trava);
            xsd = schemas.value(r.caminho);
            assinatura = assinaturas.value(r.caminho);
            servico = servicos.value(r.caminho);
            cabecalhoExigido = cabecalhos.value(r.caminho);
            // Numbered under the lock, so that requests arriving together get different files. The
            // first one to "/a/b" is saved as "0001-_a_b.xml".
            if (!pastaLog.isEmpty())
                log = QDir(pastaLog).filePath(QStringLiteral("%1-%2.xml")
                                                  .arg(++numero, 4, 10, QLatin1Char('0'))
                                                  .arg(QString::fromLatin1(r.caminho).replace(QLatin1Char('/'), QLatin1Char('_'))));
            auto fila = filas.find(r.caminho);
            if (fila != filas.end() && !fila->empty()) {
                c = fila->front();
                fila->pop_front();
            } else if (geradores.contains(r.caminho)) {
                gerador = geradores.value(r.caminho);
                // Counted in the same locked step that takes the generator, so
                // esperaGeradoresEmCurso cannot see zero between the two.
                ++geradoresEmCurso;
            } else {
                // A path with nothing set answers 404, but after the checks: a malformed request
                // there gets the 400 fault instead.
                c = fixos.value(r.caminho, Cenario{404, "rota desconhecida", {}, 0, false});
            }
        }

        // The handshake already demands a certificate, so this catches one whose subject has no
        // common name.
        if (r.clienteCN.isEmpty())
            r.falha = QStringLiteral("sem certificado do cliente");
        else if (req.method != "POST")
            r.falha = QStringLiteral("método não é POST");
        else if (!r.cabecalho("Content-Type").startsWith("application/soap+xml"))
            r.falha = QStringLiteral("Content-Type não é application/soap+xml");
        else if (r.temCabecalho("SOAPAction") && !(r.cabecalho("SOAPAction").startsWith('"')
                                                    && r.cabecalho("SOAPAction").endsWith('"')))
            r.falha = QStringLiteral("SOAPAction sem aspas");
        else {
            const Envelope e = abrirEnvelope(r.corpo);
            r.falha = e.falha;
            r.pedido = e.pedido;
            r.mensagem = e.mensagem;
            r.compactado = e.compactado;
            r.elementoCabecalho = e.elementoCabecalho;
            r.namespaceCabecalho = e.namespaceCabecalho;
            r.cabecalhoSoap = e.cabecalho;
            if (r.falha.isEmpty() && !cabecalhoExigido.isEmpty())
                r.falha = conferirCabecalho(e, cabecalhoExigido);
            if (r.falha.isEmpty() && !servico.first.isEmpty() && e.servico != servico.first)
                r.falha = QStringLiteral("mensagem fora do namespace do serviço: ") + QString::fromUtf8(e.servico);
            const QByteArray acao = acaoSoap(r.cabecalho("Content-Type"), r.cabecalho("SOAPAction"));
            if (r.falha.isEmpty() && !servico.second.isEmpty() && acao != servico.second)
                r.falha = QStringLiteral("ação SOAP inesperada: ") + QString::fromUtf8(acao);
            if (r.falha.isEmpty() && !xsd.isEmpty())
                r.falha = validar(r.pedido, xsd);
        }
        // Works on the extracted request and not on the HTTP body, so a compressed message is
        // verified in its inflated form.
        if (r.falha.isEmpty() && !assinatura.first.isEmpty())
            r.falha = conferirAssinaturas(r.pedido, assinatura.first, assinatura.second, ca);
        // The body is saved as received, refused requests included.
        if (!log.isEmpty()) {
            QFile f(log);
            if (f.open(QIODevice::WriteOnly))
                f.write(r.corpo);
        }

        {
            std::lock_guard<std::mutex> g(trava);
            // Recorded before the answer is made or delayed, so a test can see a request whose
            // answer is late or never comes.
            recebidas.append(r);
        }
        // Called without the lock, so the generator may itself use this object's methods, which
        // take it. Requests with a fault do not reach it.
        if (r.falha.isEmpty() && gerador)
            c = gerador(r);
        if (!r.falha.isEmpty()) {
            res.status = 400;
            res.set_content(falhaSoap(r.falha).toStdString(), "application/soap+xml; charset=utf-8");
            return;
        }
        if (c.derrubaConexao && req.ssl) {
            // Gone without a word: the client reads the end of the stream.
            ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
            return;
        }
        // Waits in steps of 20 ms instead of one long sleep, so that the destructor can end it
        // early through `parando`. An answer marked as never coming is held for an hour, longer
        // than a client is expected to wait.
        const auto fim = std::chrono::steady_clock::now()
                         + (c.semResposta ? std::chrono::hours(1) : std::chrono::milliseconds(c.atrasoMs));
        while (!parando && std::chrono::steady_clock::now() < fim)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        res.status = c.status;
        // A body given by the scenario goes out untouched; without one, its result is wrapped in
        // an envelope.
        const QByteArray corpo = c.corpo.isEmpty() ? envelopeResposta(c) : c.corpo;
        res.set_content(corpo.toStdString(), "application/soap+xml; charset=utf-8");
    }
};

SefazFalsa::SefazFalsa(const Opcoes &o)
    : d(std::make_unique<Impl>())
{
    const QByteArray cert = QFile::encodeName(o.certificado), chave = QFile::encodeName(o.chave),
                     ca = QFile::encodeName(o.caClientes);
    const int tlsMinimo = o.tlsMinimo;
    d->ca = o.caClientes;
    // Runs inside the SSLServer constructor. Returning false leaves the server invalid, which the
    // test after it turns into an exception.
    d->servidor = std::make_unique<httplib::SSLServer>([=](SSL_CTX &ctx) {
        if (SSL_CTX_use_certificate_chain_file(&ctx, cert.constData()) != 1
            || SSL_CTX_use_PrivateKey_file(&ctx, chave.constData(), SSL_FILETYPE_PEM) != 1
            || SSL_CTX_load_verify_locations(&ctx, ca.constData(), nullptr) != 1)
            return false;
        // These names are sent to the client to say which issuers are accepted; the verification
        // itself uses the certificates loaded above.
        SSL_CTX_set_client_CA_list(&ctx, SSL_load_client_CA_file(ca.constData()));
        // The client certificate is demanded: no certificate, no handshake.
        SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        // Zero leaves the minimum version as it was.
        if (tlsMinimo)
            SSL_CTX_set_min_proto_version(&ctx, tlsMinimo);
        return true;
    });
    if (!d->servidor->is_valid())
        throw std::runtime_error("SefazFalsa: certificado ou chave do servidor inválidos");
    d->servidor->Post(".*", [this](const httplib::Request &req, httplib::Response &res) { d->atende(req, res); });
    // GET is routed too, so that the handler refuses and records it like any other faulty request.
    d->servidor->Get(".*", [this](const httplib::Request &req, httplib::Response &res) { d->atende(req, res); });
    // Must come before the bind, because the options are applied when the socket is created.
    portaPropria(*d->servidor);
    d->porta = d->servidor->bind_to_any_port("127.0.0.1");
    if (d->porta <= 0)
        throw std::runtime_error("SefazFalsa: não foi possível abrir uma porta em 127.0.0.1");
    d->linha = std::thread([this] { d->servidor->listen_after_bind(); });
    // Waits up to about ten seconds (10000 steps of 1 ms) for the loop to run, so that a
    // destructor called right afterwards has a running server to stop.
    for (int i = 0; i < 10000 && !d->servidor->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SefazFalsa::~SefazFalsa()
{
    // Set before stopping: the server waits for its handlers to finish, and one holding back an
    // answer would otherwise keep the join waiting for up to an hour.
    d->parando = true;
    d->servidor->stop();
    if (d->linha.joinable())
        d->linha.join();
}

int SefazFalsa::porta() const { return d->porta; }

QString SefazFalsa::url(const QByteArray &caminho) const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(d->porta) + QString::fromUtf8(caminho);
}

// Replaces the path's fixed answer, used when it has neither a queued answer nor a generator.
void SefazFalsa::responde(const QByteArray &caminho, const Cenario &c)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->fixos.insert(caminho, c);
}

void SefazFalsa::enfileira(const QByteArray &caminho, const Cenario &c)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->filas[caminho].push_back(c);
}

// Replaces the path's generator; queued answers still go first.
void SefazFalsa::gera(const QByteArray &caminho, std::function<Cenario(const Requisicao &)> gerador)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->geradores.insert(caminho, std::move(gerador));
}

// A call counts until its handler ends, including any delay its answer asks for. This waits
// without removing generators, so a later request can still start one.
void SefazFalsa::esperaGeradoresEmCurso()
{
    std::unique_lock<std::mutex> g(d->trava);
    d->geradorVoltou.wait(g, [this] { return d->geradoresEmCurso == 0; });
}

void SefazFalsa::exigeAssinatura(const QByteArray &caminho, const QByteArray &assinado, const QByteArray &idInfo)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->assinaturas.insert(caminho, {assinado, idInfo});
}

void SefazFalsa::exigeServico(const QByteArray &caminho, const QByteArray &servico, const QByteArray &acao)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->servicos.insert(caminho, {servico, acao});
}

void SefazFalsa::exigeCabecalho(const QByteArray &caminho, const QByteArray &elemento)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->cabecalhos.insert(caminho, elemento);
}

// An empty folder name turns the saving off. The folder must exist: when a file cannot be opened,
// that request is not saved and is answered as usual.
void SefazFalsa::gravaRequisicoesEm(const QString &pasta)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->pastaLog = pasta;
}

void SefazFalsa::exigeSchema(const QByteArray &caminho, const QString &xsd)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->schemas.insert(caminho, xsd);
}

// Shares the compiled schemas with the server, so a test's own validation also speeds up later
// requests.
QString SefazFalsa::validarSchema(const QByteArray &xml, const QString &arquivoXsd) { return validar(xml, arquivoXsd); }

// A copy, so that the caller can go through it while requests keep arriving.
QList<SefazFalsa::Requisicao> SefazFalsa::requisicoes() const
{
    std::lock_guard<std::mutex> g(d->trava);
    return d->recebidas;
}

// Forgets the received requests alone; answers, queues, checks and the log numbering stay.
void SefazFalsa::limpa()
{
    std::lock_guard<std::mutex> g(d->trava);
    d->recebidas.clear();
}
