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

// "SELECT XML, CHAVE, CSTAT, XMOTIVO FROM <table> WHERE ID = :ID": the XML written
// into `stream` (nothing when there is none), which is then rewound to its start; the
// key, status and reason returned. Raises "Erro ao carregar XML!\r..." on a database
// error.
TGuardado CarregarXML(TDataModulo &dm, TTabela tabela, int id, QIODevice &stream,
                      const std::source_location &onde = std::source_location::current());

// "SELECT CSTAT FROM <table> WHERE ID = :ID": the status the row holds (0 when it holds
// none, or no such row exists). Raises "Erro ao ler a situação do documento!\r..." on a
// database error.
int StatusGuardado(TDataModulo &dm, TTabela tabela, int id,
                   const std::source_location &onde = std::source_location::current());
// The same read with the row locked ("... WITH LOCK") until the caller's transaction
// ends: what a save that decides on the status reads inside its own transaction.
int StatusParaGravar(TDataModulo &dm, TTabela tabela, int id,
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
// " WITH LOCK" when `trava` (the row then held until the caller's transaction ends).
// Raises `textoErro` ("...\r") followed by the cause on a database error.
TEstado LerEstado(TDataModulo &dm, TTabela tabela, int id, bool trava = false,
                  const QString &textoErro = QStringLiteral("Erro ao ler a situação do documento!\r"),
                  const std::source_location &onde = std::source_location::current());

// Moves row `id` from the state `lido`, the one its road read and decided on, to what
// `grava` writes, in one transaction: the row is read again with its lock (LerEstado
// with `trava`); when it still holds `lido`, `grava` runs in that transaction, which is
// committed, and the state the row then holds is returned. When it holds anything else
// (another terminal changed or deleted it meanwhile), nothing is written and nothing
// returned. A failure of `grava` rolls back and
// raises.
std::optional<TEstado> MudarEstado(TDataModulo &dm, TTabela tabela, int id, const TEstado &lido,
                                   const std::function<void()> &grava,
                                   const std::source_location &onde = std::source_location::current());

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
};

// Stores key, status, reason, protocol and XML on row `id` in one statement, in one
// transaction (the caller's, when one is open): the row never holds a status beside a
// document that does not match it. A document without XML stores nothing and raises
// "Erro ao salvar retorno!\rO XML do documento não está disponível."; a database error
// rolls back and raises "Erro ao salvar retorno!\r...".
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
