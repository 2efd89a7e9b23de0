/*
 * Turns one group of a note's XML into a single line of text, and writes notes with chosen options
 * to feed it. Escrever runs the writer and hands back the XML with its alerts; ResumoGrupo parses
 * such XML, takes the first node the XPath finds and walks down from it recursively. Each call
 * parses the document again and frees it before returning.
 */
#include "ResumoGrupo.h"

#include <QStringList>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace {

QString Nome(const xmlChar *n) { return QString::fromUtf8(reinterpret_cast<const char *>(n)); }

QString Resumir(xmlNodePtr no)
{
    QStringList partes;
    // Namespace declarations do not appear in the picture, because libxml2 keeps them apart from
    // the attributes.
    for (xmlAttrPtr a = no->properties; a; a = a->next) {
        xmlChar *v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
        partes << QStringLiteral("@") + Nome(a->name) + QLatin1Char('=') + Nome(v ? v : BAD_CAST "");
        xmlFree(v);
    }
    bool temFilhos = false;
    for (xmlNodePtr c = no->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) {
            temFilhos = true;
            partes << Resumir(c);
        }
    if (temFilhos || no->properties)
        return Nome(no->name) + QLatin1Char('(') + partes.join(QLatin1Char(' ')) + QLatin1Char(')');
    xmlChar *v = xmlNodeGetContent(no);
    const QString r = Nome(no->name) + QLatin1Char('=') + Nome(v ? v : BAD_CAST "");
    xmlFree(v);
    return r;
}

} // namespace

QString ResumoGrupo(const QByteArray &xml, const QString &xpath)
{
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET);
    if (!doc)
        return QStringLiteral("<XML mal formado>");
    QString r;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    xmlXPathRegisterNs(ctx, BAD_CAST "n", BAD_CAST "http://www.portalfiscal.inf.br/nfe");
    const QByteArray expr = xpath.toUtf8();
    xmlXPathObjectPtr obj = xmlXPathEvalExpression(BAD_CAST expr.constData(), ctx);
    // An XPath that yields a string or a number has no node set, so it gives the same empty text
    // as one that finds nothing.
    if (obj && obj->nodesetval && obj->nodesetval->nodeNr > 0)
        r = Resumir(obj->nodesetval->nodeTab[0]);
    xmlXPathFreeObject(obj);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return r;
}

NotaEscrita Escrever(TNFe &nfe, const std::function<void(TNFeXmlWriterOptions &)> &opcoes)
{
    TNFeXmlWriter w(&nfe);
    if (opcoes)
        opcoes(*w.Opcoes());
    w.GerarXml();
    return NotaEscrita{w.Documento()->ObterXml(), w.ListaDeAlertas()};
}
