#include "AjudaEscritor.h"

#include "../../testutil/Ambiente.h"
#include "nfe/xml/NFeXmlWriter.h"

#include <QDir>
#include <QFileInfo>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

QByteArray GerarXml(TNFe &nfe, QStringList *alertas)
{
    TNFeXmlWriter w(&nfe);
    w.GerarXml();
    if (alertas)
        *alertas = w.ListaDeAlertas();
    return w.Documento()->ObterXml();
}

ConsultaXml::ConsultaXml(const QByteArray &xml)
{
    m_doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET);
}

ConsultaXml::~ConsultaXml()
{
    if (m_doc)
        xmlFreeDoc(static_cast<xmlDocPtr>(m_doc));
}

namespace {

template <typename F>
void ComXPath(void *doc, const QString &xpath, F f)
{
    if (!doc)
        return;
    xmlXPathContextPtr ctx = xmlXPathNewContext(static_cast<xmlDocPtr>(doc));
    xmlXPathRegisterNs(ctx, BAD_CAST "n", BAD_CAST "http://www.portalfiscal.inf.br/nfe");
    xmlXPathRegisterNs(ctx, BAD_CAST "ds", BAD_CAST "http://www.w3.org/2000/09/xmldsig#");
    const QByteArray expr = xpath.toUtf8();
    xmlXPathObjectPtr obj = xmlXPathEvalExpression(BAD_CAST expr.constData(), ctx);
    if (obj)
        f(obj->nodesetval);
    xmlXPathFreeObject(obj);
    xmlXPathFreeContext(ctx);
}

} // namespace

int ConsultaXml::Conta(const QString &xpath) const
{
    int n = 0;
    ComXPath(m_doc, xpath, [&](xmlNodeSetPtr ns) { n = ns ? ns->nodeNr : 0; });
    return n;
}

QString ConsultaXml::Texto(const QString &xpath) const
{
    QString r;
    ComXPath(m_doc, xpath, [&](xmlNodeSetPtr ns) {
        if (ns && ns->nodeNr > 0) {
            xmlChar *c = xmlNodeGetContent(ns->nodeTab[0]);
            r = QString::fromUtf8(reinterpret_cast<const char *>(c ? c : BAD_CAST ""));
            xmlFree(c);
        }
    });
    return r;
}

QStringList ConsultaXml::Filhos(const QString &xpath) const
{
    QStringList r;
    ComXPath(m_doc, xpath, [&](xmlNodeSetPtr ns) {
        if (ns && ns->nodeNr > 0)
            for (xmlNodePtr c = ns->nodeTab[0]->children; c; c = c->next)
                if (c->type == XML_ELEMENT_NODE)
                    r << QString::fromUtf8(reinterpret_cast<const char *>(c->name));
    });
    return r;
}

QByteArray CompletarParaSchema(const QByteArray &xml)
{
    QByteArray r = xml;
    if (!r.contains("<Signature")) {
        const int fim = r.indexOf("</NFe>");
        const QByteArray id = r.mid(r.indexOf("Id=\"NFe") + 7, 44);
        r.insert(fim, "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                      "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
                      "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
                      "<Reference URI=\"#NFe" + id + "\"><Transforms>"
                      "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                      "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
                      "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
                      "<DigestValue>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</DigestValue></Reference></SignedInfo>"
                      "<SignatureValue>AAAA</SignatureValue><KeyInfo><X509Data><X509Certificate>AAAA"
                      "</X509Certificate></X509Data></KeyInfo></Signature>");
    }
    return r;
}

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

QString ValidarSchemaNFe(const QByteArray &xml) { return ValidarSchema(xml, QStringLiteral("nfe_v4.00.xsd")); }

QString ValidarSchema(const QByteArray &xml, const QString &arquivo)
{
    const QString pasta = Ambiente::pastaRecursos();
    const QString xsd = pasta + QStringLiteral("/schemas/nfe/") + arquivo;
    if (pasta.isEmpty() || !QFileInfo::exists(xsd))
        return {};
    QString erros;
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(QFile::encodeName(xsd).constData());
    xmlSchemaSetParserErrors(pctx, JuntarErro, JuntarErro, &erros);
    xmlSchemaPtr schema = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
    if (!schema)
        return QStringLiteral("schema não carregado: ") + erros;
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET);
    QString resultado;
    if (!doc) {
        resultado = QStringLiteral("XML mal formado");
    } else {
        xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidErrors(vctx, JuntarErro, JuntarErro, &resultado);
        const int rc = xmlSchemaValidateDoc(vctx, doc);
        if (rc != 0 && resultado.isEmpty())
            resultado = QStringLiteral("inválido (%1)").arg(rc);
        if (rc == 0)
            resultado = QStringLiteral("");
        xmlSchemaFreeValidCtxt(vctx);
        xmlFreeDoc(doc);
    }
    xmlSchemaFree(schema);
    return resultado.isNull() ? QStringLiteral("") : resultado;
}

bool TemAlerta(const QStringList &alertas, const QString &id, const QString &texto)
{
    for (const QString &a : alertas)
        if (a.contains(QStringLiteral("ID:") + id + QLatin1Char('/')) && a.contains(texto))
            return true;
    return false;
}
