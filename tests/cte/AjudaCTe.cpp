#include "AjudaCTe.h"

#include "cte/xml/CTeXmlReader.h"
#include "cte/xml/CTeXmlWriter.h"
#include "testutil/Ambiente.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxml/xmlschemas.h>

#include <cstdarg>
#include <cstdio>

using namespace cte;

QByteArray LerDado(const char *nome)
{
    QFile f(Ambiente::pastaFonte() + QStringLiteral("/tests/cte/dados/") + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString ValidarSchemaCTe(const QByteArray &xml, const QString &arquivoXsd)
{
    return ValidarContraSchema(xml, QStringLiteral("cte"), arquivoXsd);
}

void LerCTe(const QByteArray &xml, TCTe &cte)
{
    TCTeXmlReader r(&cte);
    r.setArquivo(QString::fromUtf8(xml));
    r.LerXml();
}

Escrita Escrever(TCTe &cte, int idCSRT, const QString &csrt)
{
    TCTeXmlWriter w(&cte);
    w.setIdCSRT(idCSRT);
    w.setCSRT(csrt);
    w.GerarXml();
    return {w.Documento()->ObterXml(), w.ListaDeAlertas(), w.ChaveCTe()};
}

void Carregar(TCTe &cte, const char *fixture)
{
    LerCTe(LerDado(fixture), cte);
    cte.procCTe = TProcCTe{};
}

QStringList XPath(const QByteArray &xml, const char *expr)
{
    QStringList r;
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "cte.xml", nullptr, XML_PARSE_NONET);
    if (!doc)
        return {QStringLiteral("<mal formado>")};
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    xmlXPathRegisterNs(ctx, BAD_CAST "c", BAD_CAST "http://www.portalfiscal.inf.br/cte");
    xmlXPathObjectPtr res = xmlXPathEvalExpression(BAD_CAST expr, ctx);
    if (res && res->nodesetval)
        for (int i = 0; i < res->nodesetval->nodeNr; ++i) {
            xmlChar *t = xmlNodeGetContent(res->nodesetval->nodeTab[i]);
            r << QString::fromUtf8(reinterpret_cast<const char *>(t));
            xmlFree(t);
        }
    xmlXPathFreeObject(res);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return r;
}

QString Um(const QByteArray &xml, const char *expr)
{
    const QStringList l = XPath(xml, expr);
    return l.size() == 1 ? l.first() : QStringLiteral("<%1 nós>").arg(l.size());
}

bool TemAlerta(const QStringList &alertas, const QString &trecho)
{
    for (const QString &a : alertas)
        if (a.contains(trecho))
            return true;
    return false;
}
