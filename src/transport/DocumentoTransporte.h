#pragma once

// What the transport documents (MDF-e, CT-e, CT-e OS) do alike with the stored copy
// of a document: its row's XML read into a stream, the authority's answer stored on
// the row, an event stored beside it, and the printout and the XML exported into a
// folder.
//
// The row is named by its table, a constant of the program (TTabela), never by a
// text from outside; every value is a bound parameter. The three tables share the
// columns ID, CHAVE, CSTAT, NPROT, XMOTIVO and the blob XML, and keep their events in
// "<table>_EVENTOS" (ID_<table>, DATA, XML).
//
// Database failures raise ErroBanco whose message is the routine's own text ("...\r")
// followed by the cause, naming the caller's routine and the SQL.

#include "app/KitTela.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "platform/sql/ErroBanco.h"

#include <QString>

#include <functional>
#include <optional>
#include <source_location>

class QIODevice;
class TDataModulo;
class TZIDeDFeReport;

namespace DocumentoTransporte {

// A code list as an editor shows it: the items in order and the one selected
// (KitTela::PreencheCombo(combo, l.itens, l.selecionado)).
struct TListaPadrao {
    TListaCodigos itens;
    int selecionado = -1; // -1: none
};
// `itens` with the item whose code is `padrao` selected (none when no item has it).
TListaPadrao ComPadrao(const TListaCodigos &itens, int padrao);

enum class TTabela { MDF, CTE, CTEOS };

// "MDF", "CTE" or "CTEOS".
QString NomeTabela(TTabela tabela);

// The reason stored with status 0 after a send or a consultation that brought no
// status: "Falha na Transmissão", followed by ": " and the cause when one is given.
QString MotivoSemStatus(const QString &causa = QString());
// The document's name as the operator knows it: "MDF-e", "CT-e" or "CT-e OS".
QString Sigla(TTabela tabela);
// What a send that did not authorise the document tells, in one box: "O CT-e não foi
// autorizado:\n204 - <reason>" when the authority answered, "O CT-e não foi
// transmitido:\n<cause>" (the cause, "sem resposta da SEFAZ" when none is known)
// when no answer came.
QString TextoNaoAutorizado(TTabela tabela, int cStat, const QString &xMotivo, const QString &causa);
// What a send whose request left and brought back no answer tells: "O CT-e foi enviado
// e a resposta da SEFAZ não chegou: ela pode tê-lo recebido." followed by the cause and
// what follows ("Consultar", or "Transmitir" again, which queries the key first).
QString TextoSemResposta(TTabela tabela, const QString &causa);
// Why a row whose document may be at the authority (AguardaConsulta) is not saved over
// by an editor: "Este CT-e foi enviado à SEFAZ e a resposta não chegou: ..." sending
// the operator to "Consultar" or "Transmitir" on the list first.
QString TextoAguardaConsulta(TTabela tabela);
// What an operation on a row without a stored document tells: "XML não encontrado!".
QString TextoSemXML();
// The stored XML of the document `nome` ("CTE", "MDF") holds no document the
// component reads: "O XML guardado do " + nome + " não pôde ser lido." and, on
// the next line, the reader's reason when it gave one.
QString TextoXMLIlegivel(const QString &nome, const QString &motivo);

// What the row holds besides its XML.
struct TGuardado {
    QString chave;
    int cStat = 0;
    QString xMotivo;
    // False when the row has no XML (or only blanks), or no such row exists.
    bool temXML = false;
};

class TLinhaLida;
// Row `id` of the table of `linha` read (LerEstado) and kept there as the state the
// road's writes go over: its XML written into `stream` (nothing when there is none),
// which is then rewound to its start; the key, status and reason returned. Raises
// "Erro ao carregar XML!\r..." on a database error.
TGuardado CarregarXML(TDataModulo &dm, TLinhaLida &linha, int id, QIODevice &stream,
                      const std::source_location &onde = std::source_location::current());

// What a road read of a row before deciding what to write on it: the status, the
// reason, the key, the protocol and the stored document. Several terminals share the
// rows, so a road writes only over the state it decided on (MudarEstado); the
// document counts too, as a rebuild elsewhere may keep key, status and reason.
struct TEstado {
    // False when no such row exists.
    bool existe = false;
    int cStat = 0;
    QString xMotivo;
    QString chave;
    QString nProt;
    QString xml;
    bool operator==(const TEstado &) const = default;
};

// "SELECT CSTAT, XMOTIVO, CHAVE, NPROT, XML FROM <table> WHERE ID = :ID", followed by
// " WITH LOCK" when `trava` (the row then held until the caller's transaction ends;
// a row another terminal holds past the wait for it raises ErroEmUso). Raises
// `textoErro` ("...\r") followed by the cause on any other database error.
TEstado LerEstado(TDataModulo &dm, TTabela tabela, int id, bool trava = false,
                  const QString &textoErro = QStringLiteral("Erro ao ler a situação do documento!\r"),
                  const std::source_location &onde = std::source_location::current());

// Moves row `id` from the state `lido`, the one its road read and decided on, to what
// `grava` writes, in one transaction: the row is read again with its lock (LerEstado
// with `trava`); when it still holds `lido`, `grava` runs in that transaction (none: a
// check only), which is committed, and the state the row then holds is returned. When
// it holds anything else (another terminal changed or deleted it meanwhile), nothing is
// written and nothing returned, unless `aceita` (when given) accepts the row as it now
// holds it: `grava` then runs over it all the same. A failure of `grava` rolls back and
// raises. A row another terminal holds past the wait for its lock raises ErroEmUso:
// nothing written, and a caller's own transaction around this one is left whole.
std::optional<TEstado> MudarEstado(TDataModulo &dm, TTabela tabela, int id, const TEstado &lido,
                                   const std::function<void()> &grava,
                                   const std::function<bool(const TEstado &atual)> &aceita = {},
                                   const std::source_location &onde = std::source_location::current());

// An authorisation the authority gave: 100, or 150 (authorised out of time).
bool Autorizacao(int cStat);
// A status the authority settled for good: authorised (100, 150), cancelled (101,
// 151, 155), a number voided (102), denied (110, 205, 301, 302), an MDF-e closed
// (132, 135). A row holding one is neither built, sent, saved over nor deleted.
bool Liquidado(int cStat);
// The warning for a row the authority settled: "Já autorizada!", "Cancelada!",
// "Inutilizada!", "Denegada!", "Encerrada!"; empty for any other status.
QString MotivoLiquidado(int cStat);

// Whether a row of status `cStat` is one the authority settled (Liquidado): then
// true, after its warning (MotivoLiquidado).
bool RecusaLiquidado(int cStat);

// What the authority decides of a key by itself, whatever the row holds: a
// cancellation (101, 151, 155), a denial (110, 205, 301, 302) and, for an MDF-e, its
// closing (132, 135). An authorisation (100, 150) decides only with the protocol of
// the very document (ConfereAutorizacao).
bool DecisaoSobreAChave(TTabela tabela, int cStat);

// The move of an authorisation (Autorizacao) that the authority gave for the document
// of key `chave` sent from the row as it was `lido`: stored over `lido`, and also over a
// row that still holds that key and no settled status (Liquidado), whatever else another
// terminal stored meanwhile (another build of the same key, a duplicity's rejection):
// the authority holds the document sent, and no other document of that key. Anything
// else as MudarEstado.
std::optional<TEstado> MudarParaAutorizado(TDataModulo &dm, TTabela tabela, int id, const TEstado &lido,
                                           const QString &chave, const std::function<void()> &grava,
                                           const std::source_location &onde = std::source_location::current());

// A row that another terminal holds (its lock, in a transaction still open) longer
// than this terminal waits for it: nothing was written. The message keeps the engine's
// text for the log; the operator reads TextoEmUso.
class ErroEmUso : public ErroBanco
{
public:
    ErroEmUso(const ErroBanco &causa, TTabela tabela, const QString &respostaNaoGuardada = QString());
    TTabela tabela() const { return m_tabela; }
    // The same error telling that the authority's answer `resposta` ("100 - Autorizado
    // o uso do CT-e") was not stored.
    ErroEmUso semResposta(const QString &resposta) const;

private:
    TTabela m_tabela;
};
// "O CT-e está em uso em outro terminal e não pôde ser alterado: nada foi gravado."
// and, on the next line, "Tente de novo em instantes." or, when an answer of the
// authority (`respostaNaoGuardada`) was not stored, "A resposta da SEFAZ (...) não foi
// guardada: use \"Consultar\" na lista para trazê-la."
QString TextoEmUso(TTabela tabela, const QString &respostaNaoGuardada = QString());
// Runs `grava`, the store of an answer of the authority told as `resposta`: a row held
// at another terminal past the wait raises ErroEmUso telling that this answer was not
// stored.
void GuardaResposta(const QString &resposta, const std::function<void()> &grava);

// The document as the operator knows it in the sentences of a row changed at another
// terminal: "MDF", "CT-e", "CT-e OS".
QString NomeNaLista(TTabela tabela);
// What an operation tells when its move found the row changed at another terminal:
// "Este CT-e foi alterado em outro terminal enquanto esta operação aguardava: nada foi
// gravado." ("nada foi gravado" replaced by `naoGravado`) and, on the next line, what
// to do (`oQueFazer`).
QString TextoAlteradoEmOutroTerminal(TTabela tabela, const QString &oQueFazer,
                                     const QString &naoGravado = QStringLiteral("nada foi gravado"));

// The state of one row as a road read it, and the one way that road changes it.
class TLinhaLida
{
public:
    explicit TLinhaLida(TTabela tabela) : m_tabela(tabela) {}
    TTabela tabela() const { return m_tabela; }
    // Row `id` read now (without its lock) and kept as the state the road decides on.
    const TEstado &le(TDataModulo &dm, int id);
    // The state kept for row `id`; none when the road read nothing of it.
    std::optional<TEstado> lido(int id) const;
    void guarda(int id, const TEstado &e);
    // MudarEstado (or, with `chaveAutorizada`, MudarParaAutorizado for that key) over
    // the state kept for row `id` (the row as it is now when none was kept). True when
    // written: the state kept becomes what the row then holds. False when another
    // terminal changed the row: nothing written, the state kept as it was.
    bool muda(TDataModulo &dm, int id, const std::function<void()> &grava,
              const QString &chaveAutorizada = QString());

private:
    TTabela m_tabela;
    std::optional<TEstado> m_estado;
    int m_id = 0;
};

// Whether another row of `tabela` than `id` has the series and number given: what
// to tell the operator then ("O número 120 da série 1 já é do CT-e de ID 7, emitido
// em 10/12/2026! Escolha outro número."), empty when the number is free. Raises
// "Erro ao verificar o número do documento!\r..." on a database error.
QString NumeroUsado(TDataModulo &dm, TTabela tabela, int id, int serie, int numero,
                    const std::source_location &onde = std::source_location::current());

// The state of a document to store on its row. The reason is stored as given (cut to
// the column's 255 characters): a caller whose answer brought no status gives
// MotivoSemStatus.
struct TRetorno {
    QString chave;
    int cStat = 0;
    QString nProt;
    QString xMotivo;
    // The document as the component holds it: the master copy of the row.
    QString xml;
    // The row keeps the document it holds (`xml` is not stored): an answer that
    // brought nothing of this document to keep with it.
    bool mantemDocumento = false;
};

// `r`, what an answer (a send's or a query's) would store, checked: an authorisation
// (100, 150) counts only with the protocol of the very document sent, `protocolo` as
// the component took it into `documento` (ProtocoloDFe::AutorizaODocumento: its key,
// digest and environment). Otherwise nothing of it is recorded as authorised: status
// 0, no protocol, the reason ProtocoloDFe::MotivoSemProtocolo (the operator is to
// query the key), and the row keeps the document it holds. False when `r` was changed
// so.
bool ConfereAutorizacao(TRetorno &r, const TCamposProtocolo &protocolo, const TDocumentoDoProtocolo &documento);

// Whether the document of a row as read went to the authority and came back without a
// decision on it (ProtocoloDFe::AguardaConsulta), the row not settled and holding that
// document and its key: the authority may hold it, so it is never built again, replaced
// or deleted before its key is queried. A row without a document (a status written
// before any build) sent nothing of its own and has no key to query: it is not.
bool AguardaConsulta(const TEstado &e);

// What a query's answer `r` (checked by ConfereAutorizacao) says of the queried key.
enum class TRespostaDaChave {
    Autorizado,   // the authorisation of the very document (its protocol)
    Decidido,     // a cancellation, a denial (DecisaoSobreAChave)
    Desconhecido, // the authority does not know the key (ProtocoloDFe::ChaveDesconhecida)
    SemDecisao,   // anything else: no answer, 656, another document's protocol...
};
TRespostaDaChave RespostaDaChave(TTabela tabela, const TRetorno &r);

// Whether a query's answer `r` (checked by ConfereAutorizacao) may be stored over row
// `id` as the query read it (`lido`): over a row the authority settled (Liquidado) only
// when the answer is itself the authority's decision on that key (an authorisation
// with the document's protocol, or DecisaoSobreAChave); over a row whose document may
// be at the authority (AguardaConsulta) only such a decision or the authority's word
// that it does not know the key; over any other row, whatever it is. When not, false
// (nothing is to be stored), after telling the operator the answer and what the row
// still holds (TextoConsultaSemDecisao) or, when another terminal changed the row
// since it was read, that the answer was not stored (TextoConsultaNaoGuardada).
bool AceitaConsulta(TDataModulo &dm, TTabela tabela, int id, const TEstado &lido, const TRetorno &r);
// "100 - Autorizado o uso do CT-e": an answer as the operator is told it; the reason
// alone when no status came.
QString TextoResposta(int cStat, const QString &xMotivo);
// A query's answer not stored because another terminal changed the row since it was
// read: TextoAlteradoEmOutroTerminal followed by "A resposta da consulta (656 -
// Rejeicao: Consumo Indevido) não foi guardada: consulte o CT-e de novo."
QString TextoConsultaNaoGuardada(TTabela tabela, int cStat, const QString &xMotivo);
// "A resposta da consulta (656 - Consumo Indevido) não é uma decisão da SEFAZ sobre
// este CT-e: nada foi gravado.\nO CT-e continua 150 - <reason>, protocolo <number>."
QString TextoConsultaSemDecisao(TTabela tabela, int cStat, const QString &xMotivo, const TEstado &lido);
// What a send whose answer authorises nothing of the document sent tells: "O CT-e não
// foi autorizado:\n" followed by the reason stored (and, on the next line, the cause
// the component gave, when one is known).
QString TextoSemProtocolo(TTabela tabela, const QString &motivo, const QString &causa);

// Stores key, status, reason, protocol and XML on row `id` in one statement, in one
// transaction (the caller's, when one is open): the row never holds a status beside a
// document that does not match it (with `mantemDocumento`, the row's XML stays). A
// document without XML stores nothing and raises "Erro ao salvar retorno!\rO XML do
// documento não está disponível."; a database error rolls back and raises "Erro ao
// salvar retorno!\r...".
void SalvarRetorno(TDataModulo &dm, TTabela tabela, int id, const TRetorno &retorno,
                   const std::source_location &onde = std::source_location::current());

// Whether an event stored beside the document is its accepted cancellation (event
// 110111 answered 135, 136 or 155): the row keeps the status of the authorisation, the
// reprint tells the document is cancelled from this. Raises "Erro ao ler os eventos do
// documento!\r..." on a database error.
bool Cancelado(TDataModulo &dm, TTabela tabela, int id,
               const std::source_location &onde = std::source_location::current());

// "INSERT INTO <table>_EVENTOS (ID_<table>, DATA, XML) VALUES(:ID, CURRENT_DATE, :XML)"
// in the caller's transaction when one is open (committed at once otherwise); a
// database error raises `textoErro` ("...\r") followed by the cause.
void InserirEvento(TDataModulo &dm, TTabela tabela, int id, const QString &xml, const QString &textoErro,
                   const std::source_location &onde = std::source_location::current());

// The folder of an export: `local` as stored in the settings or typed (".\..." and
// relative paths from the program folder), with a closing "/".
QString PastaExportacao(const QString &local, const QString &pastaPrograma);

// The printout as PDF and the XML of one loaded document into `pasta`: the print
// component's PDF folder becomes `pasta`, `imprimePDF` writes the PDF under the name
// the component gives it ("<key>-mdfe.pdf", "<key>-cte.pdf"), and `gravaXML` writes
// the XML into the file it is given, "<pasta>/<key>.xml". Returns the PDF's path.
// A key that is not 44 letters or digits (a stored document without its key) raises
// before anything is written; an XML that cannot be written raises too.
QString ExportarArquivos(TZIDeDFeReport &impressao, const QString &pasta, const QString &chave,
                         const std::function<void()> &imprimePDF,
                         const std::function<bool(const QString &arquivoXML)> &gravaXML);

} // namespace DocumentoTransporte
