// Documents addressed to the company, downloaded from the national distribution by
// NSU and kept in NSUS, and the recipient's manifestation of awareness or
// confirmation of the operation.
#include "fiscal/libFiscal.h"
#include "platform/core/ValidadorDocumento.h"

#include "database/QVDB.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "FiscalManifestacao.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "platform/core/ErroLocalizado.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "platform/sql/GuardaTransacao.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace {

// Fetches one batch of distributed documents at a time and then works on the stored rows. A
// download first respects the program-wide hold, then files each recognised document through
// InserirNSU and moves the two NSU counters in the same transaction. The TIPO text given at
// insertion later steers the full-note check, the cleanup and the XML export, which takes its rows
// from ListarNSU. Manifestation works on the object's ID and CHAVE fields, which the caller must
// fill first, and writes the authority's answer back to that row.
const QString ResumoNota = QStringLiteral("RESUMO NOTA");
// Both type names are also spelled out inside SQL literals further down and are stored in existing
// rows, so changing a constant alone would stop those statements from matching.
const QString NotaCompleta = QStringLiteral("NOTA COMPLETA");

// After an improper-use answer the authority counts every new query against the
// company for an hour: the whole program holds back until then.
QDateTime &bloqueio()
{
    // One value for the whole process, shared by every TFiscal object. It starts as an invalid
    // QDateTime, which means no hold, and it does not survive a restart.
    static QDateTime ate;
    return ate;
}

bool chaveValida(const QString &chave)
{
    return ValidadorDocumento::formatoChave(chave);
}

// Accepts 1 to 15 digits and nothing else, so an empty answer fails. The caller trims first,
// because a surrounding blank would also be refused.
bool nsuValido(const QString &nsu)
{
    static const QRegularExpression re(QStringLiteral("^\\d{1,15}$"));
    return re.match(nsu).hasMatch();
}

// The access key of a stored note: the 44 characters of its infNFe Id after the prefix.
QString chaveDoDocumento(const QString &xml)
{
    // The walk stops at the first infNFe, so the rest of a long note is not parsed. Malformed XML
    // also ends the loop, since atEnd() turns true on a parse error, and the result is then empty,
    // as it is for a summary or an event without that element. An Id of "NFe" plus 44 digits
    // yields the 44 digits.
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("infNFe"))
            return r.attributes().value(QLatin1String("Id")).toString().mid(3, 44);
    }
    return {};
}

// Does nothing when there is no Base object or no progress callback, so the export also runs
// without a screen listening.
void progresso(int total, int posicao, const QString &texto)
{
    if (Base && Base->OnProgresso)
        Base->OnProgresso(total, posicao, texto);
}

} // namespace

// An invalid result means no hold was recorded. A hold that has run out is not cleared here, so a
// caller must compare the value with the clock, as BaixarDocumentosNSU does.
QDateTime TFiscal::DistribuicaoBloqueadaAte()
{
    return bloqueio();
}

void TFiscal::LiberarDistribuicao()
{
    bloqueio() = QDateTime();
}

// Asks for the documents after ultimoNSU and stores them. One call makes one query: a caller that
// wants the following batch calls again with the stored NSU. Failures leave as exceptions, while
// an empty or last batch is a warning and the method still finishes its work.
void TFiscal::BaixarDocumentosNSU(qint64 ultimoNSU)
{
    TConfig &cfg = config();
    // The validity test comes first because an unset hold has no meaningful order against the
    // clock. The comparison is strict, so a query made exactly at the release time goes through.
    if (bloqueio().isValid() && Agora() < bloqueio())
        throw EZIDeNFeException(QStringLiteral("Consumo indevido da distribuição de DF-e: nova consulta só a partir de ")
                                + bloqueio().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char('.'));
    TZIDeNFe nfe;
    ConfigurarNFe(nfe);
    TDistribuicaoDFe &d = nfe.WebServices().DistribuicaoDFe();
    d.Agora = Agora;
    d.cUFAutor = cfg.CodUFEmissor();
    d.CNPJCPF = cfg.CNPJEmissor();
    // A negative start becomes 0, so -5 is sent as "0".
    d.ultNSU = QString::number(qMax<qint64>(0, ultimoNSU));
    // With the single NSU and the key left empty, ultNSU is the one search criterion set.
    d.NSU.clear();
    d.chNFe.clear();
    bool ok = false;
    try {
        ok = d.Executar();
    } catch (...) {
        // The hold has to be recorded before the exception moves on, or the next press would query
        // again within the penalty. An invalid time is not copied, so it cannot erase a hold
        // already noted.
        if (d.BloqueadoAte().isValid())
            bloqueio() = d.BloqueadoAte();
        throw;
    }
    // Recorded ahead of the checks below because the improper-use answer throws, and the hold must
    // outlive that exception.
    if (d.BloqueadoAte().isValid())
        bloqueio() = d.BloqueadoAte();
    const TRetDistDFeInt &ret = d.retDistDFeInt();
    // Improper use: the operator sees the number this query used and the service's own.
    if (!ok && ret.cStat == 656)
        throw EZIDeNFeException(QStringLiteral("Consumo indevido!\rultNSU utilizado nesta consulta [")
                                + QString::number(qMax<qint64>(0, ultimoNSU))
                                + QStringLiteral("] é diferente do ultNSU consultado na Sefaz [")
                                + ret.ultNSU.trimmed().left(20) + QStringLiteral("]."));
    if (!ok)
        throw EZIDeNFeException(d.Msg.isEmpty() ? ret.xMotivo : d.Msg);
    const QString ult = ret.ultNSU.trimmed(), max = ret.maxNSU.trimmed();
    // Both numbers are checked before the transaction opens, since they are about to become the
    // stored counters and a malformed one would spoil the starting point of the next query.
    if (!nsuValido(ult) || !nsuValido(max))
        throw EZIDeNFeException(QStringLiteral("Resposta da distribuição de DF-e com NSU inválido: ultNSU \"")
                                + ult.left(20) + QStringLiteral("\", maxNSU \"") + max.left(20) + QLatin1Char('"'));
    // No return here: the answer's counters are still stored below, even when there is nothing to
    // insert.
    if (ret.cStat == 137)
        TQVBase::Aviso(QStringLiteral("Não existem XMLs disponíveis."));
    if (ult == max)
        TQVBase::Aviso(QStringLiteral("Este é o último lote de registros disponíveis para distribuição."));

    // The documents and the NSU that follows them are kept together or not at all:
    // a failure leaves the last NSU where it was, so the batch is asked for again.
    const QString ultimoAntes = cfg.UltimoNSU(), maximoAntes = cfg.MaxNSU();
    try {
        TGuardaTransacao guarda(dm().Transacao());
        for (int i = 0; i < ret.docZip().Count(); ++i) {
            const TdocZipCollectionItem &doc = *ret.docZip().GetItem(i);
            QString tipo, chave;
            switch (doc.schema) {
            case TSchemaDFe::schresNFe:
                tipo = ResumoNota;
                chave = doc.resDFe.chDFe;
                break;
            case TSchemaDFe::schresEvento:
                tipo = QStringLiteral("RESUMO EVENTO");
                chave = doc.resEvento.chDFe;
                break;
            case TSchemaDFe::schprocNFe:
                tipo = NotaCompleta;
                chave = doc.resDFe.chDFe;
                break;
            case TSchemaDFe::schprocEventoNFe:
                tipo = QStringLiteral("EVENTO COMPLETO");
                chave = doc.procEvento.chDFe;
                break;
            default:
                // This continue belongs to the for loop, not the switch: the document is passed
                // over, yet the NSU still advances beyond it, so it is not asked for again.
                continue; // not an NF-e document
            }
            chave = chave.trimmed();
            // A document without a well-formed key is skipped in the same way, and the rest of the
            // batch goes on.
            if (!chaveValida(chave))
                continue;
            // A note's summary enters with MANIFESTADA false and waits for the recipient; full
            // notes and both kinds of event enter as true. The last argument turns off the
            // duplicate question, so no dialog interrupts the open transaction, and lets a full
            // note remove its summary.
            InserirNSU(doc.NSU, tipo, chave, ret.xMotivo, doc.XML, tipo != ResumoNota, false);
        }
        cfg.setUltimoNSU(ult);
        cfg.setMaxNSU(max);
        guarda.commit();
    } catch (...) {
        // The rows and the CONFIG rows were rolled back together; the settings object follows.
        try {
            // The guard has already left scope here, so these calls run outside the rolled-back
            // transaction. A second failure is swallowed so that the final throw still reports the
            // first one.
            cfg.setUltimoNSU(ultimoAntes);
            cfg.setMaxNSU(maximoAntes);
        } catch (...) {
        }
        throw;
    }
}

// With perguntar true the operator decides about a repeated key, and refusing inserts nothing.
// With it false duplicates go in unasked, and a full note then deletes the summaries of its key;
// that removal does not happen in the asking mode.
void TFiscal::InserirNSU(const QString &nsu, const QString &tipo, const QString &chave, const QString &xmotivo,
                         const QString &xml, bool manifestada, bool perguntar)
{
    const QString k = chave.trimmed();
    if (perguntar) {
        TFbQuery &q = dm().Consulta(QStringLiteral("SELECT COUNT(ID) T FROM NSUS WHERE CHAVE = :CHAVE"), {{"CHAVE", k}},
                               QStringLiteral("Erro ao inseir NSU!\r"));
        const bool existe = q.campo(QStringLiteral("T")).asInteger() > 0;
        // The count is copied and the query closed before the question, so nothing stays open
        // while the operator thinks.
        q.fecha();
        if (existe && !TQVBase::Confirma(QStringLiteral("Esta CHAVE já esta cadastrada!\rDeseja adicionar mesmo assim?")))
            return;
    }
    dm().Comando(QStringLiteral("INSERT INTO NSUS (DATA, NSU, TIPO, CHAVE, XMOTIVO, XML, MANIFESTADA) VALUES (CURRENT_DATE, "
                           ":NSU, :TIPO, :CHAVE, :XMOTIVO, :XML, :MANIFESTADA)"),
            {{"NSU", nsu.trimmed()},
             {"TIPO", tipo.trimmed()},
             {"CHAVE", k},
             {"XMOTIVO", xmotivo.trimmed().left(128)},
             {"XML", xml.trimmed()},
             {"MANIFESTADA", manifestada}},
            QStringLiteral("Erro ao inseir NSU!\r"));
    // Only the full note replaces the note's summary: an event on the note (its
    // summary or its full XML) leaves the summary waiting to be manifested.
    if (!perguntar && tipo.trimmed() == NotaCompleta)
        dm().Comando(QStringLiteral("DELETE FROM NSUS WHERE CHAVE = :CHAVE AND TIPO = 'RESUMO NOTA'"), {{"CHAVE", k}},
                QStringLiteral("Erro ao resumo da nota!\r"));
}

// Both end dates are included, and the newest row comes first. The rows are copied into dados,
// which stays usable after the query is closed.
void TFiscal::ListarNSU(TMemDataset &dados, const QDate &inicio, const QDate &fim)
{
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT ID, DATA, NSU, TIPO, CHAVE, XMOTIVO, MANIFESTADA, XML FROM NSUS WHERE "
                                          "DATA BETWEEN :INICIO AND :FIM ORDER BY ID DESC"),
                           {{"INICIO", inicio}, {"FIM", fim}}, QStringLiteral("Erro ao carregar !\r")));
    dm().Query().fecha();
}

void TFiscal::ImprimirNSU(int id)
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT XML FROM NSUS WHERE ID = :ID"), {{"ID", id}},
                           QStringLiteral("Erro ao carregar !\r"));
    // An unknown id gives an empty text and so ends in the same warning as a row whose XML does
    // not load as a note.
    const QString xml = q.eof() ? QString() : q.campo(QStringLiteral("XML")).asString();
    q.fecha();
    TZIDeNFe nfe;
    if (xml.trimmed().isEmpty() || !nfe.NotasFiscais().LoadFromString(xml) || nfe.NotasFiscais().Count() == 0) {
        TQVBase::Aviso(QStringLiteral("Somente notas completas podem ser impressas!"));
        return;
    }
    TZIDeNFeDANFeRL danfe;
    // A separate object over the same database and settings configures the printout, so whatever
    // that step sets on its TFiscal does not touch the fields of this one.
    TFiscal impressao(m_dm, m_config);
    impressao.ConfigurarDANFE(danfe);
    nfe.SetDANFE(&danfe);
    nfe.NotasFiscais().Imprimir();
    // danfe is declared after nfe and is destroyed first, so the component must let go of the
    // pointer before the scope ends.
    nfe.SetDANFE(nullptr);
}

// With somenteMarcar the row is flagged locally and nothing is sent. Otherwise ciencia chooses
// between awareness and confirmation, and a send that returns false leaves the row as it was.
void TFiscal::ManifestarNSU(bool somenteMarcar, bool ciencia)
{
    if (somenteMarcar) {
        dm().Comando(QStringLiteral("UPDATE NSUS SET MANIFESTADA = TRUE WHERE ID = :ID"), {{"ID", ID}},
                QStringLiteral("Erro ao atualizar dados!\r"));
        return;
    }
    TZIDeNFe nfe;
    FiscalManifestacao::PreparaEvento(nfe,
                                      ciencia ? TZIDeTipoEvento::teManifDestCiencia
                                              : TZIDeTipoEvento::teManifDestConfirmacao,
                                      CHAVE, config().CNPJEmissor(), Agora());
    ConfigurarNFe(nfe);
    if (!FiscalManifestacao::Envia(nfe))
        return;
    const NFeEvento::TRetInfEvento &ret = nfe.EventoNFe().evento.GetItem(0)->RetInfEvento;
    // 573: the authority already holds this manifestation; not an error.
    if (ret.cStat != 135 && ret.cStat != 136 && ret.cStat != 573)
        TQVBase::Aviso(QStringLiteral("Ocorreu o seguinte erro ao enviar a ciência:\rCódigo: ") + QString::number(ret.cStat)
                       + QStringLiteral("\rMotivo: ") + ret.xMotivo);
    // The fields are filled for refusals too, so the caller can read the outcome after the method
    // returns.
    NPROT = ret.nProt;
    CSTAT = ret.cStat;
    XMOTIVO = CSTAT == 573 ? QStringLiteral("NF Reconhecida.") : ret.xMotivo;
    // Any other code stores false together with its reason. For example, 573 stores "NF
    // Reconhecida." and true, while a refusal stores the authority's own text and false.
    const bool manifestada = CSTAT == 135 || CSTAT == 136 || CSTAT == 573;
    // DATA is replaced by today's date, so a manifested row moves to today's period in ListarNSU
    // and in the export.
    dm().Comando(QStringLiteral("UPDATE NSUS SET DATA = CURRENT_DATE, XMOTIVO = :XMOTIVO, MANIFESTADA = :MANIFESTADA WHERE ID "
                           "= :ID"),
            {{"XMOTIVO", XMOTIVO.left(128)}, {"MANIFESTADA", manifestada}, {"ID", ID}},
            QStringLiteral("Erro ao atualizar dados!\r"));
    ConfiguracaoDFe::AvisaArquivosNaoGravados(nfe, ret.cStat, ret.xMotivo);
}

void TFiscal::ExcluirNSU(int id)
{
    dm().ExcluiRegistro(QStringLiteral("NSUS"), id, QString());
}

// Answers yes or no rather than a number: true when at least one full note with this key is
// stored.
bool TFiscal::ContarNotaCompletaNSU(const QString &chave)
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT COUNT(ID) T FROM NSUS WHERE CHAVE = :CHAVE AND TIPO = 'NOTA COMPLETA'"),
                           {{"CHAVE", chave.trimmed()}}, QStringLiteral("Erro ao carregar !\r"));
    const bool existe = q.campo(QStringLiteral("T")).asInteger() > 0;
    q.fecha();
    return existe;
}

int TFiscal::LimparResumosNSU(TMemDataset &linhas)
{
    // One unit of work: a failure deletes nothing, and one commit serves the period.
    TGuardaTransacao guarda(dm().Transacao());
    // The keys with a full note anywhere in the table, read once for the whole walk.
    TMemDataset completas;
    // The search covers the whole table, not just linhas, because a note's full XML may lie
    // outside the listed period.
    dm().Copia(completas, QStringLiteral("SELECT DISTINCT CHAVE FROM NSUS WHERE TIPO = 'NOTA COMPLETA'"), {},
               QStringLiteral("Erro ao carregar !\r"));
    QSet<QString> comNota;
    for (completas.primeiro(); !completas.eof(); completas.proximo())
        comNota.insert(completas.campo(QStringLiteral("CHAVE")).asString().trimmed());
    int excluidas = 0;
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        const QString tipo = linhas.campo(QStringLiteral("TIPO")).asString().trimmed();
        // A full note is not deleted here, whatever the period.
        if (tipo == NotaCompleta)
            continue;
        if (tipo == ResumoNota && comNota.contains(linhas.campo(QStringLiteral("CHAVE")).asString().trimmed()))
            continue;
        ExcluirNSU(linhas.campo(QStringLiteral("ID")).asInteger());
        ++excluidas;
    }
    // Without this commit the guard would undo the deletions, so the count is returned after it.
    guarda.commit();
    return excluidas;
}

// Writes either one XML file per full note or a single list of keys for the period. The folder
// must already exist, since opening a file does not create it. A write failure stops the export,
// and files written before it remain.
void TFiscal::ExportarXMLsNSU(const QString &pasta, bool somenteChaves, const QDate &inicio, const QDate &fim)
{
    const QDir destino(pasta);
    TMemDataset linhas;
    ListarNSU(linhas, inicio, fim);
    progresso(linhas.quantidade(), 0, QString());
    QStringList chaves;
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        const QString chave = linhas.campo(QStringLiteral("CHAVE")).asString().trimmed();
        if (somenteChaves) {
            // Rows of every type contribute, so a key held by a note and by its event is listed
            // twice.
            chaves << chave;
        } else if (linhas.campo(QStringLiteral("TIPO")).asString().trimmed() == NotaCompleta) {
            const QString xml = linhas.campo(QStringLiteral("XML")).asString();
            // The file name uses the key inside the XML, not the CHAVE column, so name and content
            // agree.
            const QString k = chaveDoDocumento(xml);
            // The name comes from a downloaded document: only a key of digits names a file.
            if (chaveValida(k)) {
                QFile f(destino.filePath(k + QStringLiteral(".xml")));
                // flush() brings a full disk to light here, where it can still be reported; the
                // destructor would close the file silently. Two full rows of one key share a file
                // name, and the later write replaces the earlier.
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml.toUtf8()) < 0 || !f.flush())
                    throw ErroLocalizado(QStringLiteral("Não foi possível gravar ") + f.fileName() + QStringLiteral(": ")
                                         + f.errorString());
            }
        }
        progresso(linhas.quantidade(), linhas.posicao() + 1, chave);
    }
    if (somenteChaves) {
        // Written once, after the walk. Every key ends with a line break, and a period without
        // rows gives a file holding just one line break.
        QFile f(destino.filePath(QStringLiteral("Chaves.txt")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write((chaves.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) < 0 || !f.flush())
            throw ErroLocalizado(QStringLiteral("Não foi possível gravar ") + f.fileName() + QStringLiteral(": ")
                                 + f.errorString());
    }
}
