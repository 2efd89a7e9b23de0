#include "testutil/schemas/ValidacaoSchema.h"

#include "testutil/Ambiente.h"

#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdarg>
#include <cstdio>

namespace {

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
    xmlSchemaSetParserErrors(pctx, JuntarErro, JuntarErro, &erros);
    xmlSchemaPtr schema = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
    if (!schema)
        return QStringLiteral("schema não carregado: ") + erros;
    QString resultado = QStringLiteral("");
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "documento.xml", nullptr, XML_PARSE_NONET);
    if (!doc) {
        resultado = QStringLiteral("XML mal formado");
    } else {
        xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidErrors(vctx, JuntarErro, JuntarErro, &resultado);
        const int rc = xmlSchemaValidateDoc(vctx, doc);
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
