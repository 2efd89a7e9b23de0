#include "Apoio.h"

#include "testutil/Ambiente.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdarg>
#include <cstdio>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace ApoioMensagens {

QString Schema(const char *pacote, const char *arquivo)
{
    const QString recursos = Ambiente::pastaRecursos();
    if (recursos.isEmpty())
        return {};
    const QString caminho = QDir(recursos).filePath(QStringLiteral("schemas/") + QLatin1String(pacote) + QLatin1Char('/')
                                                  + QLatin1String(arquivo));
    return QFileInfo(caminho).isFile() ? caminho : QString();
}

namespace {
void Coletar(void *ctx, const char *formato, ...)
{
    va_list args;
    va_start(args, formato);
    char buf[1024];
    vsnprintf(buf, sizeof buf, formato, args);
    va_end(args);
    *static_cast<QString *>(ctx) += QString::fromUtf8(buf);
}
} // namespace

QString ErrosSchema(const QByteArray &xml, const QString &xsd)
{
    QString erros;
    const QByteArray caminho = QFile::encodeName(xsd);
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(caminho.constData());
    xmlSchemaSetParserErrors(pctx, Coletar, Coletar, &erros);
    xmlSchemaPtr schema = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
    if (!schema)
        return QStringLiteral("schema ilegível: ") + erros;
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!doc) {
        xmlSchemaFree(schema);
        return QStringLiteral("XML mal formado");
    }
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidErrors(vctx, Coletar, Coletar, &erros);
    const int r = xmlSchemaValidateDoc(vctx, doc);
    xmlSchemaFreeValidCtxt(vctx);
    xmlFreeDoc(doc);
    xmlSchemaFree(schema);
    if (r != 0 && erros.isEmpty())
        erros = QStringLiteral("inválido");
    return erros;
}

QString GzipBase64(const QByteArray &conteudo)
{
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("gzip -c | base64 -w0")});
    if (!p.waitForStarted())
        return {};
    p.write(conteudo);
    p.closeWriteChannel();
    p.waitForFinished();
    return QString::fromLatin1(p.readAllStandardOutput());
}

} // namespace ApoioMensagens
