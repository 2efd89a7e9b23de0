/*
 * Holds the steps shared by fake authorities: reading a received event, checking its detail group
 * and building the answer. LerEvento collects the fields and the position of detEvento;
 * ConfereDetalhe uses that position to cut out the detail as a document of its own and validate
 * it; Resultado and Recusa wrap the outcome as a scenario. Fields are found by text search, not
 * with an XML parser.
 */
#include "peers/AutoridadeApoio.h"

#include <QDir>
#include <QRegularExpression>

namespace AutoridadeApoio {

QByteArray Texto(const QByteArray &xml, const char *tag)
{
    // The first element of that name counts, with or without a prefix, and its text is taken up to
    // the next tag. A missing element gives an empty result.
    const QRegularExpression re(QStringLiteral("<(?:\\w+:)?%1(?:\\s[^>]*)?>([^<]*)<").arg(QLatin1String(tag)));
    return re.match(QString::fromUtf8(xml)).captured(1).toUtf8();
}

QByteArray SemDeclaracao(QByteArray xml)
{
    xml = xml.trimmed();
    if (xml.startsWith("<?xml"))
        xml = xml.mid(xml.indexOf("?>") + 2).trimmed();
    return xml;
}

QByteArray ElementoAvulso(const QByteArray &xml, const QByteArray &nome, const QByteArray &ns, qsizetype de)
{
    const QByteArray abre = "<" + nome, fecha = "</" + nome + ">";
    qsizetype a = de < 0 ? -1 : xml.indexOf(abre, de);
    // "<rodo" must not take "<rodoOS".
    while (a >= 0 && a + abre.size() < xml.size() && xml.at(a + abre.size()) != ' ' && xml.at(a + abre.size()) != '>')
        a = xml.indexOf(abre, a + 1);
    const qsizetype b = a < 0 ? -1 : xml.indexOf(fecha, a);
    if (a < 0 || b < 0)
        return {};
    QByteArray e = xml.mid(a, b + fecha.size() - a);
    // Once cut out, the fragment has lost the namespace declared by its ancestors. It must declare
    // its own, or the schema would not recognise the element.
    if (!e.left(e.indexOf('>')).contains("xmlns="))
        e.insert(abre.size(), " xmlns=\"" + ns + "\"");
    return e;
}

EventoRecebido LerEvento(const QByteArray &xml, const char *tagChave)
{
    EventoRecebido e;
    e.xml = xml;
    e.tpAmb = Texto(xml, "tpAmb");
    e.chave = Texto(xml, tagChave);
    e.tpEvento = Texto(xml, "tpEvento");
    e.nSeq = Texto(xml, "nSeqEvento").toInt();
    e.detEvento = xml.indexOf("<detEvento");
    // The search starts at detEvento so that an nProt placed before it is not taken for the one in
    // the detail.
    e.nProt = e.detEvento < 0 ? QByteArray() : Texto(xml.mid(e.detEvento), "nProt");
    return e;
}

const DetalheEvento *ConfereDetalhe(const EventoRecebido &e, std::span<const DetalheEvento> conhecidos,
                                    const QString &schemas, const char *versao, const QByteArray &ns, QString &erro)
{
    const DetalheEvento *detalhe = nullptr;
    for (const DetalheEvento &d : conhecidos)
        if (e.tpEvento == d.codigo)
            detalhe = &d;
    if (!detalhe) {
        erro = QStringLiteral("evento sem detalhe conhecido: ") + QString::fromUtf8(e.tpEvento);
        return nullptr;
    }
    const QByteArray grupo = ElementoAvulso(e.xml, detalhe->elemento, ns, e.detEvento);
    // erro doubles as the verdict: empty means that the detail is valid. The file name joins
    // schema and version, so a schema abc with version 1.00 is looked up as abc_v1.00.xsd.
    erro = grupo.isEmpty() ? QStringLiteral("ausente")
                           : SefazFalsa::validarSchema(grupo, QDir(schemas).filePath(QLatin1String(detalhe->schema)
                                                                                     + QStringLiteral("_v")
                                                                                     + QLatin1String(versao)
                                                                                     + QStringLiteral(".xsd")));
    if (erro.isEmpty())
        return detalhe;
    erro = QStringLiteral("detalhe ") + QLatin1String(detalhe->elemento) + QStringLiteral(": ") + erro;
    return nullptr;
}

SefazFalsa::Cenario Resultado(const QByteArray &elemento, const QByteArray &servico, const QByteArray &documento)
{
    SefazFalsa::Cenario c;
    c.resultado = documento;
    c.elementoResultado = elemento;
    c.namespaceResultado = servico;
    return c;
}

SefazFalsa::Cenario Recusa(const QString &motivo)
{
    SefazFalsa::Cenario c;
    c.status = 400;
    c.corpo = "recusado: " + motivo.toUtf8();
    return c;
}

void Encerra(SefazFalsa &sefaz, const QList<QByteArray> &caminhos)
{
    // The generators are replaced before the wait. The other way round, a request arriving just
    // after the wait could still enter an old one.
    for (const QByteArray &caminho : caminhos)
        sefaz.gera(caminho, [](const SefazFalsa::Requisicao &) {
            SefazFalsa::Cenario c;
            c.status = 503;
            c.corpo = "autoridade encerrada";
            return c;
        });
    // A request may still be inside the authority's own generator (a slow machine, a
    // client that gave up waiting): the authority goes only after it is back.
    sefaz.esperaGeradoresEmCurso();
}

} // namespace AutoridadeApoio
