/*
 * Checks XML produced by the tests with tools outside the framework: libxml2 for schemas and
 * XPath, and the xmlsec1 program for signatures. It also sets up a signer on the test PKI. The
 * libxml2 helpers parse the bytes afresh on each call and free what they allocate before
 * returning, so no state passes between calls.
 */
#include "testutil/schemas/ValidacaoSchema.h"

#include "dfe/ssl/ZIDeDFeSSL.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstdarg>
#include <cstdio>

namespace {

// Serves as both error and warning callback of libxml2, with ctx pointing to the QString that
// collects the messages. Each call appends at most 1023 bytes; a longer message is cut.
void JuntarErro(void *ctx, const char *fmt, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    *static_cast<QString *>(ctx) += QString::fromUtf8(buf);
}

} // namespace

QString ValidarContraSchema(const QByteArray &xml, const QString &familia, const QString &arquivo)
{
    return ValidarContraArquivoSchema(xml, Ambiente::pastaRecursos() + QStringLiteral("/schemas/") + familia
                                               + QLatin1Char('/') + arquivo);
}

QString ValidarContraArquivoSchema(const QByteArray &xml, const QString &xsd)
{
    if (!QFileInfo::exists(xsd))
        return QStringLiteral("schema ausente: ") + xsd;
    QString erros;
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(QFile::encodeName(xsd).constData());
    // The handlers must be set before the parse, or the reason a schema fails to load would not
    // reach erros.
    xmlSchemaSetParserErrors(pctx, JuntarErro, JuntarErro, &erros);
    xmlSchemaPtr schema = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
    if (!schema)
        return QStringLiteral("schema não carregado: ") + erros;
    QString resultado = QStringLiteral("");
    // NONET keeps the parser from fetching anything over the network; "documento.xml" is only the
    // name shown in messages.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "documento.xml", nullptr, XML_PARSE_NONET);
    if (!doc) {
        resultado = QStringLiteral("XML mal formado");
    } else {
        xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidErrors(vctx, JuntarErro, JuntarErro, &resultado);
        const int rc = xmlSchemaValidateDoc(vctx, doc);
        // The return code decides, not the messages: warnings collected for a valid document are
        // dropped, and a failure without any message still gets a text, because callers read empty
        // as valid.
        if (rc == 0)
            resultado = QStringLiteral("");
        else if (resultado.isEmpty())
            resultado = QStringLiteral("inválido (%1)").arg(rc);
        xmlSchemaFreeValidCtxt(vctx);
        xmlFreeDoc(doc);
    }
    xmlSchemaFree(schema);
    return resultado;
}

QStringList TextosXPath(const QByteArray &xml, const char *expr, const char *prefixo, const char *uriNamespace)
{
    QStringList r;
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "documento.xml", nullptr, XML_PARSE_NONET);
    if (!doc)
        return {QStringLiteral("<mal formado>")};
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    xmlXPathRegisterNs(ctx, BAD_CAST prefixo, BAD_CAST uriNamespace);
    xmlXPathObjectPtr res = xmlXPathEvalExpression(BAD_CAST expr, ctx);
    // An expression that gives a number, string or boolean, such as count(//x), has no node set
    // and yields an empty list, as does one that cannot be evaluated.
    if (res && res->nodesetval)
        for (int i = 0; i < res->nodesetval->nodeNr; ++i) {
            // The content is a copy owned by the caller, hence the xmlFree; for an element it
            // joins the text of all its descendants.
            xmlChar *t = xmlNodeGetContent(res->nodesetval->nodeTab[i]);
            r << QString::fromUtf8(reinterpret_cast<const char *>(t));
            xmlFree(t);
        }
    xmlXPathFreeObject(res);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return r;
}

int VerificarComXmlsec1(const QByteArray &xml, const QString &elementoId, QString &saida)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("assinado.xml"));
    QFile f(arq);
    // A result of -2 means the temporary file could not be opened, which keeps it apart from a
    // missing tool; saida is then left untouched.
    if (!f.open(QIODevice::WriteOnly))
        return -2;
    f.write(xml);
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Without a DTD, xmlsec1 does not know which attribute is an ID, so it is told that Id on
    // elementoId is one; the signature's "#..." reference could not be resolved otherwise.
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"), elementoId,
                                        QStringLiteral("--trusted-pem"), PkiTeste::arquivo(QStringLiteral("ca.pem")), arq});
    if (!p.waitForStarted())
        return -1;
    p.waitForFinished(60000);
    saida = QString::fromUtf8(p.readAll());
    return p.exitCode();
}

// pfx is a file name inside the test PKI, not a path, and the caller owns the signer returned.
std::unique_ptr<TDFeSSL> AssinadorDaPkiTeste(const QString &pfx)
{
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->setSSLCryptLib(cryOpenSSL);
    ssl->setSSLXmlSignLib(xsLibXml2);
    ssl->setArquivoPFX(PkiTeste::arquivo(pfx));
    ssl->setSenha(PkiTeste::senha());
    ssl->setRepositorioConfianca(PkiTeste::arquivo(QStringLiteral("ca.pem")));
    return ssl;
}
