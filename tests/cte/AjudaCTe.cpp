/*
 * Carries a CT-e between text and model for the tests and turns written text into values that are
 * easy to compare. Carregar reads a fixture into a TCTe, the test changes fields, and Escrever
 * writes it out again; the text then goes to XPath or Um for single values, to ValidarSchemaCTe
 * for the layout, or to Folhas for a whole-document comparison. No state is kept between calls,
 * since each reader or writer lives for one call and works on the caller's document. Um and Folhas
 * report trouble as marker texts, which then show up in the failed comparison.
 */
#include "AjudaCTe.h"

#include "cte/xml/CTeXmlReader.h"
#include "cte/xml/CTeXmlWriter.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxml/xmlschemas.h>

#include <cctype>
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

int VerificarComXmlsec(const QByteArray &xml, QString &saida)
{
    return VerificarComXmlsec1(xml, QStringLiteral("infCte"), saida);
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
    // The values follow the field order of Escrita. They are read after GerarXml, which has to run
    // first to build the document.
    return {w.Documento()->ObterXml(), w.ListaDeAlertas(), w.ChaveCTe()};
}

void Carregar(TCTe &cte, const char *fixture)
{
    LerCTe(LerDado(fixture), cte);
    cte.procCTe = TProcCTe{};
}

QStringList XPath(const QByteArray &xml, const char *expr)
{
    return TextosXPath(xml, expr, "c", "http://www.portalfiscal.inf.br/cte");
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

QByteArray TrechoModal(const QByteArray &xml, const char *elemento)
{
    const QByteArray abre = QByteArray("<") + elemento + ">";
    const QByteArray fecha = QByteArray("</") + elemento + ">";
    const qsizetype ini = xml.indexOf(abre);
    const qsizetype fim = xml.indexOf(fecha);
    // An opening tag that carries attributes is not matched and gives an empty result. A missing
    // closing tag gives -1, which is below ini and ends here too.
    if (ini < 0 || fim < ini)
        return {};
    QByteArray trecho = xml.mid(ini, fim + fecha.size() - ini);
    // Only the opening tag is replaced. The namespace was declared on an ancestor that the cut
    // leaves behind, so without this the fragment would be in no namespace.
    trecho.replace(0, abre.size(), QByteArray("<") + elemento + " xmlns=\"http://www.portalfiscal.inf.br/cte\">");
    return trecho;
}

namespace {

QString TextoNo(const xmlNode *n)
{
    xmlChar *t = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char *>(t)).trimmed();
    xmlFree(t);
    return r;
}

// Walks a node and its following siblings, going down with the path so far. An element with child
// elements adds its attributes and its descendants, but no line for text of its own.
void JuntarFolhas(const xmlNode *no, const QString &caminho, QStringList &saida)
{
    for (const xmlNode *n = no; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        const QString nome = QString::fromUtf8(reinterpret_cast<const char *>(n->name));
        const QString aqui = caminho + QLatin1Char('/') + nome;
        QStringList atributos; // their order means nothing
        for (const xmlAttr *a = n->properties; a; a = a->next) {
            xmlChar *v = xmlNodeListGetString(n->doc, a->children, 1);
            atributos << aqui + QLatin1Char('@') + QString::fromUtf8(reinterpret_cast<const char *>(a->name))
                             + QLatin1Char('=') + QString::fromUtf8(reinterpret_cast<const char *>(v));
            xmlFree(v);
        }
        // Sorted within one element only, so the order of the elements still counts in a
        // comparison.
        atributos.sort();
        saida << atributos;
        bool temFilhos = false;
        for (const xmlNode *f = n->children; f; f = f->next)
            temFilhos = temFilhos || f->type == XML_ELEMENT_NODE;
        if (temFilhos) {
            JuntarFolhas(n->children, aqui, saida);
            continue;
        }
        QString texto = TextoNo(n);
        if (nome.startsWith(QLatin1String("dh")) && !texto.isEmpty()) {
            // For example "2024-12-09T08:00:00-03:00" becomes "instante 2024-12-09T11:00:00Z", the
            // same as 11:00 written with +00:00.
            const QDateTime momento = QDateTime::fromString(texto, Qt::ISODate);
            texto = momento.isValid() ? QStringLiteral("instante ") + momento.toUTC().toString(Qt::ISODate)
                                      : QStringLiteral("<momento ilegível> ") + texto;
        }
        saida << aqui + QLatin1Char('=') + texto;
    }
}

} // namespace

QStringList Folhas(const QByteArray &xml)
{
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "cte.xml", nullptr, XML_PARSE_NONET);
    if (!doc)
        return {QStringLiteral("<mal formado>")};
    QStringList r;
    JuntarFolhas(xmlDocGetRootElement(doc), QString(), r);
    xmlFreeDoc(doc);
    return r;
}

QStringList FolhasSemPaisDoBrasil(const QByteArray &xml)
{
    QStringList l = Folhas(xml);
    // Drops the leaf wherever it occurs, including where the source document states it, so both
    // sides of a comparison need this filter.
    l.removeIf([](const QString &f) { return f.endsWith(QLatin1String("/cPais=1058")); });
    return l;
}

std::string NomeDeTeste(const char *arquivo)
{
    std::string n;
    // Stops at the first dot. The cast matters because isalnum is undefined for negative char
    // values, which accented bytes can have.
    for (const char *p = arquivo; *p && *p != '.'; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}
