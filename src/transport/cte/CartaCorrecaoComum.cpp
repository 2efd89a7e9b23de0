// The correction letters of the CT-e and the CT-e OS, and the sending, printing and
// export of the events they keep in tables of their own.
#include "transport/cte/CartaCorrecaoComum.h"

#include "app/QVBase.h"
#include "app/QVMail.h"
#include "app/libConfig.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/events/EventoCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/webservices/ZIDeCTeWebServices.h"
#include "database/QVDB.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "fiscal/FiscalManifestacao.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "fiscal/libFiscal.h"
#include "platform/core/Caminhos.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/MemDataset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

using namespace cte;

namespace CTeComum {

namespace {

// SaidaEvento writes under these suffixes and EnviaCartaEmail looks for its attachments by them,
// so both must build the names from the same constants.
const QString kSufixoPDF = QStringLiteral("-procEventoCTe.pdf");
const QString kSufixoXML = QStringLiteral("-procEventoCTe.xml");
// Used only to name files; the type of the event that is sent is set apart from it, by teCCe in
// TransmiteCarta.
const QString kCCe = QStringLiteral("110110");

// The document's table: only the CT-e's and the CT-e OS's have letters.
QString tabelaDocumento(const Cartas &c)
{
    // Raised as a programming error before a statement is built, so no SQL ever names a letters'
    // table for the MDF-e.
    if (c.tabela == DocumentoTransporte::TTabela::MDF)
        throw std::logic_error("o MDF-e não tem cartas de correção");
    return DocumentoTransporte::NomeTabela(c.tabela);
}

// A statement on the letters: %1 the document's table ("CTE", "CTEOS"), %2 its
// letters' table.
QString sql(const Cartas &c, const char *texto)
{
    // Each occurrence is replaced, inside parameter names too: for the CT-e OS, "ID_%1 = :ID_%1"
    // becomes "ID_CTEOS = :ID_CTEOS". Callers must therefore bind that parameter under "ID_" + the
    // same table name. The markers stand only for table names; values go in as parameters.
    const QString t = tabelaDocumento(c);
    return QString::fromLatin1(texto)
        .replace(QStringLiteral("%2"), t + QStringLiteral("_CARTA_CORRECAO"))
        .replace(QStringLiteral("%1"), t);
}

} // namespace

// ---------------------------------------------------------------- one event sent

bool EventoRegistrado(int cStat) { return cStat == 135 || cStat == 136; }

// The component must already hold its event, since the answer is read from item 0 of its list. The
// result is filled in two layers: first what was said of the whole request, then, if there is one,
// what was said of the event itself.
RespostaEvento EnviaEvento(TZIDeCTe &componente)
{
    // An exception alone does not tell a refusal from a failure to communicate. What the service
    // object holds afterwards decides: with a returned event and a batch status other than 0 there
    // is an answer to read, and the code goes on below.
    try {
        componente.EnviarEvento(1);
    } catch (const std::exception &) {
        const TCTeEnvEvento &servico = componente.WebServices().EnvEvento();
        // Without both signs of an answer the original exception goes on unchanged, so the caller
        // sees the component's own error and not an empty result.
        if (servico.EventoRetorno().retEvento.Count() == 0 || servico.cStat == 0)
            throw;
    }
    const TCTeEnvEvento &servico = componente.WebServices().EnvEvento();
    RespostaEvento r;
    r.lote = servico.idLote;
    r.ambiente = TipoAmbienteParaTexto(servico.TpAmb);
    r.cStatLote = servico.cStat;
    r.xMotivoLote = servico.xMotivo;
    const TRetEventoCTe &retorno = servico.EventoRetorno();
    // The organ comes from the returned event, not from the batch; when none came back it stays 0.
    if (retorno.retEvento.Count() > 0)
        r.cOrgao = retorno.retEvento.GetItem(0)->RetInfEvento.cOrgao;
    // The component hands each event only the answer of its own key, type and sequence.
    const TRetInfEvento &doEvento = componente.EventoCTe().Evento.GetItem(0)->RetInfEvento;
    // Status 0 means that no answer was matched to this event. The result then leaves with
    // doEvento false and only the batch fields filled, which is what TextoRecusaDoPedido needs.
    if (doEvento.cStat == 0)
        return r;
    r.doEvento = true;
    r.cStat = doEvento.cStat;
    r.nProt = doEvento.nProt.trimmed();
    r.xMotivo = doEvento.xMotivo;
    // A registered event comes back as its procEventoCTe; any other as the answer
    // document itself.
    r.xml = !doEvento.XML.isEmpty() ? doEvento.XML : retorno.XmlRetorno;
    return r;
}

// Uses only the fields of the whole request, so it is meant for a result whose doEvento is false;
// the event's own status and reason do not appear in the text.
QString TextoRecusaDoPedido(const QString &oQue, const RespostaEvento &r)
{
    return FiscalManifestacao::TextoRecusaDoLote(oQue, r.lote, r.ambiente, r.cOrgao, r.cStatLote, r.xMotivoLote);
}

// ---------------------------------------------------------------- a stored event answer

QString NomeEvento(const QString &tipo, const QString &chave, int sequencia)
{
    // The sequence is padded with zeros to three digits: 7 gives "007", 12 gives "012", and a
    // longer number keeps all its digits. With a key of 44 characters the whole name has 6 + 44 +
    // 3 = 53.
    return tipo + chave.trimmed() + QStringLiteral("%1").arg(sequencia, 3, 10, QLatin1Char('0'));
}

bool SaidaEvento(const ConfiguraDACTE &configura, const QString &xml, const QString &pasta, const QString &nome)
{
    // A letter that was never answered has no XML on its row, so this is an ordinary case and is
    // told apart from a text that cannot be read.
    if (xml.trimmed().isEmpty()) {
        TQVBase::Aviso(QStringLiteral("XML do evento não encontrado!"));
        return false;
    }
    TZIDeCTe componente;
    if (!componente.EventoCTe().LerXMLFromString(xml)) {
        TQVBase::Aviso(QStringLiteral("XML do evento inválido!"));
        return false;
    }
    // Declared after the component and so destroyed before it: the component is unlinked once the
    // output is done, to hold no pointer to a DACTE that is gone.
    TZIDeCTeDACTeRL dacte;
    configura(dacte);
    componente.SetDACTE(&dacte);
    // An empty folder is what selects printing; `nome` is not used then and no file is written
    // here.
    if (pasta.isEmpty()) {
        componente.ImprimirEvento();
        componente.SetDACTE(nullptr);
        return true;
    }

    const QDir destino(pasta);
    if (!destino.exists() && !QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
    const QString pdf = destino.filePath(nome + kSufixoPDF);
    const QString arqXml = destino.filePath(nome + kSufixoXML);
    // Nothing of an earlier export stays to be taken for this one's.
    QFile::remove(pdf);
    // The removal also clears the way for the rename below, because QFile::rename does not
    // overwrite an existing file.
    QFile::remove(arqXml);
    dacte.setPathPDF(destino.path() + QLatin1Char('/'));
    componente.ImprimirEventoPDF();
    componente.SetDACTE(nullptr);
    // The component names the PDF by the event's Id; the export names it by the row.
    const QString escrito = dacte.ArquivoPDF();
    // Nothing to rename when the component already wrote under the wanted name. A failed rename
    // raises, so that the PDF is not left under a name the caller does not know.
    if (escrito != pdf && QFileInfo(escrito).isFile() && !QFile::rename(escrito, pdf))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(pdf).toStdString());

    // The stored text itself is written, in UTF-8, not the component's reading of it written out
    // again. The file closes when `f` leaves scope, before the caller looks for it.
    QFile f(arqXml);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml.toUtf8()) < 0)
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arqXml).toStdString());
    return true;
}

// ---------------------------------------------------------------- correction letters

int ListaCartas(const Cartas &c, TMemDataset &dados, int documento, int selecionar)
{
    const QString t = tabelaDocumento(c);
    // The LEFT JOIN keeps a letter in the list even when its document's row is not found; its
    // CHAVE is then null.
    const int qtd = c.dm.Copia(
        dados,
        sql(c, "SELECT CCC.ID, CCC.DATA_HORA, CCC.SEQUENCIA, %1.CHAVE, CCC.CSTAT, CCC.NPROT, CCC.XMOTIVO, CCC.XML, "
               "CCC.GRUPO, CCC.CAMPO, CCC.NRO_ITEM, CCC.VALOR FROM %2 CCC LEFT JOIN %1 ON %1.ID = CCC.ID_%1 WHERE "
               "CCC.ID_%1 = :ID_%1 ORDER BY CCC.ID DESC"),
        {{QStringLiteral("ID_") + t, documento}},
        QStringLiteral("Erro ao carregar Cartas de Correção da %1!\r").arg(t));
    // Zero or a negative id means no row is asked for and skips the search; an id that is not in
    // the list ends on the first row as well, which is the newest letter.
    if (selecionar <= 0 || !dados.localiza(QStringLiteral("ID"), selecionar))
        dados.primeiro();
    return qtd;
}

void InsereCarta(const Cartas &c, Carta &carta, const QDateTime &agora)
{
    const QString idDocumento = QStringLiteral("ID_") + tabelaDocumento(c);
    // The sequence and the row in one transaction: a failed insert takes nothing.
    TGuardaTransacao guarda(c.dm.Transacao());
    // MAX over no rows is null, which COALESCE turns into 0, so a document's first letter gets 1.
    // With letters 1, 2 and 5 the next one gets 6: gaps are not filled.
    const int sequencia =
        c.dm.Consulta(sql(c, "SELECT (COALESCE(MAX(SEQUENCIA),0) + 1) M FROM %2 WHERE ID_%1 = :ID_%1"),
                      {{idDocumento, carta.documento}}, QStringLiteral("Erro ao calcular sequência!\r"))
            .campo(QStringLiteral("M"))
            .asInteger();
    c.dm.Query().fecha();
    // Status 0 marks a letter without an answer. EventoRegistrado is false for it, so
    // TransmiteCarta will accept it.
    TFbQuery &q = c.dm.Comando(
        sql(c, "INSERT INTO %2 (ID_%1, DATA_HORA, SEQUENCIA, GRUPO, CAMPO, VALOR, NRO_ITEM, NPROT, CSTAT, XMOTIVO) "
               "VALUES (:ID_%1, :DATA_HORA, :SEQUENCIA, :GRUPO, :CAMPO, :VALOR, :NRO_ITEM, :NPROT, :CSTAT, :XMOTIVO) "
               "RETURNING(ID)"),
        {{idDocumento, carta.documento},
         {QStringLiteral("DATA_HORA"), agora},
         {QStringLiteral("SEQUENCIA"), sequencia},
         {QStringLiteral("GRUPO"), carta.grupo.trimmed()},
         {QStringLiteral("CAMPO"), carta.campo.trimmed()},
         {QStringLiteral("VALOR"), carta.valor.trimmed()},
         {QStringLiteral("NRO_ITEM"), carta.nroItem},
         {QStringLiteral("NPROT"), QString()},
         {QStringLiteral("CSTAT"), 0},
         {QStringLiteral("XMOTIVO"), QString()}},
        QStringLiteral("Erro ao inserir carta de correção!\r"));
    const int id = q.campo(QStringLiteral("ID")).asInteger();
    guarda.commit();
    // Filled only after the commit: when a step above raises, the caller's letter keeps the id and
    // sequence it had.
    carta.id = id;
    carta.sequencia = sequencia;
}

// Sequence, status, protocol, reason and stored XML are not part of the statement, so the row
// keeps them as they were.
void AlteraCarta(const Cartas &c, const Carta &carta, const QDateTime &agora)
{
    TGuardaTransacao guarda(c.dm.Transacao());
    c.dm.Comando(sql(c, "UPDATE %2 SET DATA_HORA = :DATA_HORA, GRUPO = :GRUPO, CAMPO = :CAMPO, VALOR = :VALOR, "
                        "NRO_ITEM = :NRO_ITEM WHERE ID = :ID"),
                 {{QStringLiteral("DATA_HORA"), agora},
                  {QStringLiteral("GRUPO"), carta.grupo.trimmed()},
                  {QStringLiteral("CAMPO"), carta.campo.trimmed()},
                  {QStringLiteral("VALOR"), carta.valor.trimmed()},
                  {QStringLiteral("NRO_ITEM"), carta.nroItem},
                  {QStringLiteral("ID"), carta.id}},
                 QStringLiteral("Erro ao alterar carta de correção!\r"));
    guarda.commit();
}

// The next sequence is computed from the rows that remain. Of letters 1, 2 and 3, deleting 3 makes
// InsereCarta give 3 again, while deleting 2 leaves a gap and the next one is 4.
void ExcluiCarta(const Cartas &c, int id)
{
    TGuardaTransacao guarda(c.dm.Transacao());
    c.dm.Comando(sql(c, "DELETE FROM %2 WHERE ID = :ID"), {{QStringLiteral("ID"), id}},
                 QStringLiteral("Erro ao deletar a carta de correção!\r"));
    guarda.commit();
}

// The steps run in a fixed order: reload the row, check it, build the event, send it, store the
// answer. This function opens its transaction only after the answer has arrived, so it holds none
// open during the wait for the authority.
bool TransmiteCarta(const Cartas &c, Carta &carta, const QDateTime &agora)
{
    const QString t = tabelaDocumento(c);
    {
        // Only `carta.id` has to be right on entry. The row's values replace the others, so what
        // is sent is what was saved, not edits the caller has not stored yet.
        TFbQuery &q = c.dm.Consulta(sql(c, "SELECT CC.SEQUENCIA, %1.CHAVE, CC.GRUPO, CC.CAMPO, CC.NRO_ITEM, CC.VALOR, "
                                           "CC.CSTAT FROM %2 CC LEFT JOIN %1 ON %1.ID = CC.ID_%1 WHERE CC.ID = :ID"),
                                    {{QStringLiteral("ID"), carta.id}},
                                    QStringLiteral("Erro ao carregar carta de correção!\r"));
        carta.sequencia = q.campo(QStringLiteral("SEQUENCIA")).asInteger();
        carta.chave = q.campo(QStringLiteral("CHAVE")).asString().trimmed();
        carta.grupo = q.campo(QStringLiteral("GRUPO")).asString();
        carta.campo = q.campo(QStringLiteral("CAMPO")).asString();
        carta.nroItem = q.campo(QStringLiteral("NRO_ITEM")).asInteger();
        carta.valor = q.campo(QStringLiteral("VALOR")).asString();
        carta.cStat = q.campo(QStringLiteral("CSTAT")).asInteger();
        c.dm.Query().fecha();
    }
    // A registered letter keeps its registration: another answer never replaces it.
    if (EventoRegistrado(carta.cStat)) {
        // Other statuses pass this check, so a letter that was never sent or was rejected can be
        // sent again under the same sequence.
        TQVBase::Aviso(QStringLiteral("Carta de correção já registrada!"));
        return false;
    }
    // Only a document that has its key can be corrected.
    if (carta.chave.size() != 44) {
        // A document not yet given a key, or whose row the LEFT JOIN did not find, has an empty
        // key of size 0 and stops here, before a component is set up.
        TQVBase::Aviso(QStringLiteral("A %1 desta carta de correção não possui chave de acesso!").arg(t));
        return false;
    }

    TZIDeCTe componente;
    c.configuraCTe(componente);
    // The only event added to this fresh component, and so the item 0 from which EnviaEvento reads
    // the answer.
    TInfEvento &inf = componente.EventoCTe().Evento.New()->InfEvento;
    inf.nSeqEvento = carta.sequencia;
    inf.chCTe = carta.chave;
    inf.CNPJ = c.cfg.CNPJEmissor();
    inf.dhEvento = agora;
    inf.tpEvento = TZIDeTipoEvento::teCCe;
    inf.detEvento.SetxCondUso(QString());
    // One row holds one correction: several corrections to a document are several letters, each
    // with its own sequence.
    TInfCorrecaoCollectionItem &correcao = *inf.detEvento.infCorrecao.New();
    correcao.grupoAlterado = carta.grupo.trimmed();
    correcao.campoAlterado = carta.campo.trimmed();
    correcao.valorAlterado = carta.valor.trimmed();
    correcao.nroItemAlterado = carta.nroItem;

    // An exception from here leaves the row untouched, since nothing has been written yet.
    const RespostaEvento r = EnviaEvento(componente);
    if (!r.doEvento) {
        TQVBase::Aviso(TextoRecusaDoPedido(QStringLiteral("a carta de correção"), r));
        return false;
    }
    carta.cStat = r.cStat;
    carta.nProt = r.nProt;
    carta.xMotivo = r.xMotivo;
    TGuardaTransacao guarda(c.dm.Transacao());
    // The reason is cut to 255 characters for the row only: of a text of 300 the last 45 are not
    // stored, while `carta.xMotivo` keeps it whole.
    c.dm.Comando(sql(c, "UPDATE %2 SET NPROT = :NPROT, CSTAT = :CSTAT, XMOTIVO = :XMOTIVO, XML = :XML WHERE ID = :ID"),
                 {{QStringLiteral("NPROT"), carta.nProt},
                  {QStringLiteral("CSTAT"), carta.cStat},
                  {QStringLiteral("XMOTIVO"), carta.xMotivo.trimmed().left(255)},
                  {QStringLiteral("XML"), r.xml},
                  {QStringLiteral("ID"), carta.id}},
                 QStringLiteral("Erro ao atualizar status da carta de correção!\r"));
    guarda.commit();
    // Comes after the commit, so the answer is already on the row whatever happens while the
    // operator is being told.
    ConfiguracaoDFe::AvisaArquivosNaoGravados(componente, carta.cStat, carta.xMotivo);
    // True means answered, not registered: a rejected letter ends here too, and the caller must
    // look at `carta.cStat` to tell them apart.
    return true;
}

// The result of SaidaEvento is not passed on, because a missing or unreadable XML has already been
// told there; a folder or file that cannot be written raises.
void ExportaCarta(const Cartas &c, const QString &xml, const QString &pasta, const QString &chave, int sequencia)
{
    SaidaEvento(c.configuraDACTE, xml, Caminhos::CaminhoArmazenado(pasta, c.cfg.pastaPrograma()),
                NomeEvento(kCCe, chave, sequencia));
}

// Reuses the export: SaidaEvento writes the two files, their presence is checked, and only then is
// the message put together. Each early return has told the operator its reason.
void EnviaCartaEmail(const Cartas &c, int id, const std::function<void(int ms)> &aguardar)
{
    const QString pasta = QDir(Caminhos::CaminhoArmazenado(c.cfg.NF_Local_Arquivos(), c.cfg.pastaPrograma()))
                              .filePath(QStringLiteral("Temp"));
    if (!QDir().mkpath(pasta)) {
        TQVBase::Aviso(QStringLiteral("Não foi possível criar a pasta ") + pasta);
        return;
    }

    QString xml, chave, emailTomador;
    int sequencia = 0;
    {
        // Both joins are LEFT, so a letter whose taker has no client row is still found; its
        // e-mail is then empty and the message goes to the issuer alone.
        TFbQuery &q = c.dm.Consulta(sql(c, "SELECT CCE.XML, %1.CHAVE, CCE.SEQUENCIA, C.EMAIL FROM %2 CCE LEFT JOIN %1 "
                                           "ON CCE.ID_%1 = %1.ID LEFT JOIN CLIENTES C ON %1.ID_TOMADOR = C.ID WHERE "
                                           "CCE.ID = :ID"),
                                    {{QStringLiteral("ID"), id}}, QStringLiteral("Erro ao carregar dados da CCE!\r"));
        xml = q.campo(QStringLiteral("XML")).asString();
        chave = q.campo(QStringLiteral("CHAVE")).asString().trimmed();
        sequencia = q.campo(QStringLiteral("SEQUENCIA")).asInteger();
        emailTomador = q.campo(QStringLiteral("EMAIL")).asString().trimmed();
        c.dm.Query().fecha();
    }

    // Must be built from the same parts that SaidaEvento is given, or the check below would look
    // for files under other names.
    const QString nome = NomeEvento(kCCe, chave, sequencia);
    const QString pdf = QDir(pasta).filePath(nome + kSufixoPDF);
    const QString arqXml = QDir(pasta).filePath(nome + kSufixoXML);
    if (!SaidaEvento(c.configuraDACTE, xml, pasta, nome))
        return;
    // Calling an empty std::function would throw, hence the test before the fallback to the
    // program's own pause.
    if (aguardar)
        aguardar(3000);
    else
        TFiscal::AguardarPadrao(3000);
    // Both files must exist before the mail object is created, so a letter is never mailed with
    // just one of them.
    for (const QString &arquivo : {pdf, arqXml})
        if (!QFileInfo(arquivo).isFile()) {
            TQVBase::Aviso(QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não encontrado!"));
            return;
        }

    const QString emailEmissor = c.cfg.EmailEmissor().trimmed();
    TQVMail mail;
    mail.setTipoEmail(tpCartaCorrecao);
    mail.setRazaoEmissor(c.cfg.RazaoEmissor());
    mail.setEmailEmissor(c.cfg.EmailEmissor());
    mail.setAddDestinatarios(emailEmissor);
    // Compared without regard to capitals, so that an issuer who is also the taker, with the
    // address spelt differently on the two records, is not added twice.
    if (!emailTomador.isEmpty() && emailTomador.compare(emailEmissor, Qt::CaseInsensitive) != 0)
        mail.setAddDestinatarios(emailTomador);
    // The name an attachment is given is the file name the recipient gets: the files'
    // own names, with their extensions, as the NF-e's letters go.
    mail.setAddAnexos(pdf + QLatin1Char('|') + QFileInfo(pdf).fileName());
    mail.setAddAnexos(arqXml + QLatin1Char('|') + QFileInfo(arqXml).fileName());
    mail.Enviar();
}

} // namespace CTeComum
