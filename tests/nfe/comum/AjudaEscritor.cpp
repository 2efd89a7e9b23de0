/*
 * Turns a note into XML through the writer and lets tests question the result. GerarXml gives the
 * text, ConsultaXml parses it once and answers XPath queries on that tree, and the schema
 * functions hand the text to ValidarContraSchema. An unsigned note passes through
 * CompletarParaSchema first, since the schema asks for a signature.
 */
#include "AjudaEscritor.h"

#include "../../testutil/Ambiente.h"
#include "nfe/xml/NFeXmlWriter.h"
#include "testutil/schemas/ValidacaoSchema.h"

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
    // The alerts are read after GerarXml, which is the call that collects them.
    if (alertas)
        *alertas = w.ListaDeAlertas();
    return w.Documento()->ObterXml();
}

ConsultaXml::ConsultaXml(const QByteArray &xml)
{
    // XML_PARSE_NONET keeps the parser off the network. Text that is not well formed leaves m_doc
    // null, and the queries then give 0, a null text or an empty list.
    m_doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET);
}

ConsultaXml::~ConsultaXml()
{
    if (m_doc)
        xmlFreeDoc(static_cast<xmlDocPtr>(m_doc));
}

namespace {

// Evaluates the expression and lends the node set to f. The set is freed right after the call, so
// f must copy out what it needs. The prefixes are required because an XPath name without one
// matches only elements in no namespace.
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
    // An invalid expression gives no object, so f is not called and the caller keeps its starting
    // value.
    if (obj)
        f(obj->nodesetval);
    xmlXPathFreeObject(obj);
    xmlXPathFreeContext(ctx);
}

} // namespace

int ConsultaXml::Conta(const QString &xpath) const
{
    int n = 0;
    // An expression that yields a number, such as count(//n:det), has no node set and therefore
    // counts as 0.
    ComXPath(m_doc, xpath, [&](xmlNodeSetPtr ns) { n = ns ? ns->nodeNr : 0; });
    return n;
}

QString ConsultaXml::Texto(const QString &xpath) const
{
    QString r;
    ComXPath(m_doc, xpath, [&](xmlNodeSetPtr ns) {
        if (ns && ns->nodeNr > 0) {
            // libxml2 returns an allocated copy, released below with xmlFree. An element that
            // exists but is empty gives an empty text, not the null one that means nothing was
            // found.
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
        // The offset 7 skips Id="NFe and the next 44 characters are the access key, which the
        // Reference URI has to repeat.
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

QString ValidarSchemaNFe(const QByteArray &xml) { return ValidarSchema(xml, QStringLiteral("nfe_v4.00.xsd")); }

QString ValidarSchema(const QByteArray &xml, const QString &arquivo)
{
    return ValidarContraSchema(xml, QStringLiteral("nfe"), arquivo);
}

// The slash closes the ID, so asking for B0 does not match an alert with ID:B02/. Both the ID and
// the text must be in the same alert.
bool TemAlerta(const QStringList &alertas, const QString &id, const QString &texto)
{
    for (const QString &a : alertas)
        if (a.contains(QStringLiteral("ID:") + id + QLatin1Char('/')) && a.contains(texto))
            return true;
    return false;
}
