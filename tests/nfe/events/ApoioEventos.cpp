/*
 * Builds NF-e event batches for the tests: a key dated 10 March 2025 goes into a new event, the
 * test alters that event, and the batch is then written out as UTF-8. The event handed back is a
 * reference into the batch, so it is usable only while the batch lives. Version and batch number
 * are filled in at writing time only if still empty or zero, so values set earlier by a test
 * survive.
 */
#include "ApoioEventos.h"

#include "dfe/codes/ZIDeDFeUtil.h"

#include <QTimeZone>

namespace ApoioEventos {

QString Chave(int cUF, int modelo, int serie, const QString &documento)
{
    return ZIDeDFeUtil::GerarChaveAcesso(cUF, QDateTime(QDate(2025, 3, 10), QTime(0, 0)), documento, serie, 1234, 1,
                                         12345678, modelo);
}

NFeEvento::TInfEvento &NovoEvento(TEventoNFe &lote, TZIDeTipoEvento tipo, const QString &chave)
{
    NFeEvento::TInfEvento &e = lote.evento.New()->infEvento;
    e.tpEvento = tipo;
    e.chNFe = chave;
    e.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    e.nSeqEvento = 1;
    e.dhEvento = QDateTime(QDate(2025, 3, 11), QTime(8, 30, 0), QTimeZone("America/Sao_Paulo"));
    return e;
}

QByteArray Gerar(TEventoNFe &lote)
{
    if (lote.Versao.isEmpty())
        lote.Versao = QStringLiteral("1.00");
    if (lote.idLote == 0)
        lote.idLote = 1;
    lote.GerarXml();
    return lote.Xml.toUtf8();
}

bool TemAlerta(const QStringList &alertas, const QString &id, const QString &texto)
{
    // The slash closes the id, so a search for HP1 does not match an alert on HP10; id and text
    // must both be in the same alert.
    for (const QString &a : alertas)
        if (a.contains(QStringLiteral("ID:") + id + QLatin1Char('/')) && a.contains(texto))
            return true;
    return false;
}

} // namespace ApoioEventos
