#include "ApoioProc.h"

#include "dfe/xml/ZIDeSignature.h"
#include "dfe/xml/ZIDeGerador.h"
#include "testutil/Ambiente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

namespace ApoioProc {

namespace {

void Coletar(void *ctx, xmlErrorPtr erro)
{
    auto *msgs = static_cast<QString *>(ctx);
    *msgs += QString::fromUtf8(erro->message).trimmed() + QLatin1Char('\n');
}

} // namespace

QString NFeSemAssinatura()
{
    QFile f(QDir(Ambiente::pastaFonte()).filePath(QStringLiteral("tests/dfe/helpers/dados/nfe.xml")));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

QString NFeAssinada()
{
    TSignature s(QStringLiteral("#NFe") + kChave, QStringLiteral("n4Zj1bO3cQ6U0zM8rM3Y0m1l3aI="),
                 QStringLiteral("c2lnbmF0dXJl"), QStringLiteral("Y2VydGlmaWNhZG8="));
    s.GerarXml();
    QString nfe = NFeSemAssinatura();
    nfe.replace(QStringLiteral("</infNFe></NFe>"), QStringLiteral("</infNFe>") + s.Gerador().ArquivoFormatoXML()
                                                       + QStringLiteral("</NFe>"));
    return nfe;
}

QString Gravar(const QTemporaryDir &dir, const QString &nome, const QString &texto)
{
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(texto.toUtf8());
    return caminho;
}

QString ErroDeSintaxe(const QString &xml)
{
    QString msgs;
    const QByteArray bytes = xml.toUtf8();
    xmlParserCtxtPtr ctx = xmlNewParserCtxt();
    xmlDocPtr doc = xmlCtxtReadMemory(ctx, bytes.constData(), int(bytes.size()), "mem.xml", "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc || !ctx->wellFormed) {
        const xmlError *e = xmlCtxtGetLastError(ctx);
        msgs = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("mal formado");
    }
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctx);
    return msgs;
}

QString PastaSchemasNFe()
{
    const QString shared = Ambiente::pastaShared();
    if (shared.isEmpty())
        return QString();
    const QString pasta = QDir(shared).filePath(QStringLiteral("schemas/nfe"));
    return QFileInfo(QDir(pasta).filePath(QStringLiteral("procNFe_v4.00.xsd"))).isFile() ? pasta : QString();
}

QString ValidarSchema(const QString &xml, const QString &arquivoXsd)
{
    QString msgs;
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(QFile::encodeName(arquivoXsd).constData());
    xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
    xmlSchemaFreeParserCtxt(pctx);
    if (!schema)
        return QStringLiteral("schema ilegível: ") + arquivoXsd;
    const QByteArray bytes = xml.toUtf8();
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "mem.xml", "UTF-8", XML_PARSE_NONET);
    if (!doc) {
        xmlSchemaFree(schema);
        return QStringLiteral("XML mal formado");
    }
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(vctx, Coletar, &msgs);
    const int r = xmlSchemaValidateDoc(vctx, doc);
    xmlSchemaFreeValidCtxt(vctx);
    xmlFreeDoc(doc);
    xmlSchemaFree(schema);
    if (r != 0 && msgs.isEmpty())
        msgs = QStringLiteral("inválido (%1)").arg(r);
    return msgs;
}

} // namespace ApoioProc
