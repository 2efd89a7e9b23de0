#pragma once

// What the CT-e (TCTE) and the CT-e OS (TCTEOS) do alike with the events they keep in
// tables of their own: the correction letters (event 110110) of "<table>_CARTA_CORRECAO"
// (CTE_CARTA_CORRECAO by ID_CTE, CTEOS_CARTA_CORRECAO by ID_CTEOS), and the sending of
// one event with the authority's answer read, the printout and the export of a stored
// event answer, which the CT-e's rejections share.
//
// The letters' table is named by the document's table, a constant of the program
// (DocumentoTransporte::TTabela, CTE or CTEOS), never by a text from outside; every
// value is a bound parameter. Database failures raise ErroBanco whose message is the
// step's own text ("...\r") followed by the cause.

#include "transport/DocumentoTransporte.h"

#include <QDateTime>
#include <QString>

#include <functional>

class TConfig;
class TDataModulo;
class TMemDataset;

namespace cte {
class TZIDeCTe;
class TZIDeCTeDACTeRL;
} // namespace cte

namespace CTeComum {

// ---------------------------------------------------------------- one event sent

// What the authority answered to the one event sent.
struct RespostaEvento {
    // False when the request was refused as a whole (or answered for another event):
    // then only the answer to the request below is known.
    bool doEvento = false;
    int cStat = 0;
    QString nProt, xMotivo, xml;
    // The answer to the whole request.
    qint64 lote = 0;
    QString ambiente;
    int cOrgao = 0;
    int cStatLote = 0;
    QString xMotivoLote;
};

// Sends the component's one event (batch 1). An answer that does not register the
// event makes the component raise: that answer is returned all the same. Without any
// answer (connection, certificate, schema, a garbled answer) the component's error
// goes on.
RespostaEvento EnviaEvento(cte::TZIDeCTe &componente);

// The warning of a request refused as a whole: "Ocorreram erros ao enviar " + `oQue`
// + ":\rLote: ...\rAmbiente: ...\rOrgao: ...\rStatus: ...\rMotivo: ...".
QString TextoRecusaDoPedido(const QString &oQue, const RespostaEvento &r);

// True for the statuses of a registered event (135, 136).
bool EventoRegistrado(int cStat);

// ---------------------------------------------------------------- a stored event answer

// "110110" + key + sequence in three digits: the name of a stored event's files,
// without the suffix.
QString NomeEvento(const QString &tipo, const QString &chave, int sequencia);

using ConfiguraDACTE = std::function<void(cte::TZIDeCTeDACTeRL &)>;

// Reads a stored event answer into a fresh component with a DACTE set up by
// `configura` linked, and prints it, or with a folder writes its PDF there under
// `nome` + "-procEventoCTe.pdf" and the XML beside it under `nome` +
// "-procEventoCTe.xml" (the folder is created when missing). False (told) when there
// is no readable event.
bool SaidaEvento(const ConfiguraDACTE &configura, const QString &xml, const QString &pasta = QString(),
                 const QString &nome = QString());

// ---------------------------------------------------------------- correction letters

// Where the letters of one kind of document live and how its component and DACTE are
// set up.
struct Cartas {
    TDataModulo &dm;
    TConfig &cfg;
    // CTE or CTEOS.
    DocumentoTransporte::TTabela tabela;
    std::function<void(cte::TZIDeCTe &)> configuraCTe;
    ConfiguraDACTE configuraDACTE;
};

// One letter as its row holds it.
struct Carta {
    int id = 0;
    // The corrected document's row.
    int documento = 0;
    int sequencia = 0;
    QString chave;
    QString grupo, campo, valor;
    int nroItem = 0;
    int cStat = 0;
    QString nProt, xMotivo;
};

// The letters of `documento`, newest first, copied into `dados` and positioned on row
// `selecionar`, else on the first one. Returns the count.
int ListaCartas(const Cartas &c, TMemDataset &dados, int documento, int selecionar);
// A letter of `carta.documento` with the group, field, value (trimmed) and item of
// `carta`, status 0, at `agora`, under the document's next sequence (1 + the highest,
// taken in the insert's transaction); `carta.id` and `carta.sequencia` are filled.
void InsereCarta(const Cartas &c, Carta &carta, const QDateTime &agora);
// Group, field, value (trimmed), item and the moment `agora` onto row `carta.id`.
void AlteraCarta(const Cartas &c, const Carta &carta, const QDateTime &agora);
void ExcluiCarta(const Cartas &c, int id);

// Loads letter `carta.id` (sequence, key of its document, group, field, item, value,
// status) into `carta`, sends it at `agora` and stores the authority's answer to it on
// the row whatever its status (status, protocol, reason, XML), also left in `carta`.
// Not sent, told: a letter registered before (135, 136: "Carta de correção já
// registrada!") and a document without its key. A request the authority refuses as a
// whole is told with its status and reason and stores nothing. Component errors
// (certificate, connection, schema) reach the caller and store nothing. True when an
// answer was stored; files of it not written here are then told beside it.
bool TransmiteCarta(const Cartas &c, Carta &carta, const QDateTime &agora);

// "110110" + `chave` + `sequencia` (three digits) + "-procEventoCTe.pdf" and ".xml"
// into the folder `pasta` (as stored or typed; relative to the program folder).
void ExportaCarta(const Cartas &c, const QString &xml, const QString &pasta, const QString &chave, int sequencia);

// The PDF and the XML of letter `id`, written under the documents' folder + "Temp"
// (created when missing and left in place), mailed to the issuer and to the
// document's taker when the taker's address is another and not blank. `aguardar`
// runs between writing the files and mailing them (3000 ms; the program's own pause
// when empty). A missing file is told
// "Arquivo <path> não encontrado!" and nothing is mailed.
void EnviaCartaEmail(const Cartas &c, int id, const std::function<void(int ms)> &aguardar);

// The letter a service class's fields name (TCTE, TCTEOS: ID_CartaCorrecao, GRUPO,
// CAMPO, VALOR, NRO_ITEM), of the document row `documento`.
template <class Servico>
Carta CartaDosCampos(const Servico &s, int documento)
{
    Carta c;
    c.id = s.ID_CartaCorrecao;
    c.documento = documento;
    c.grupo = s.GRUPO;
    c.campo = s.CAMPO;
    c.valor = s.VALOR;
    c.nroItem = s.NRO_ITEM;
    return c;
}

// What a send loaded and, when `respondida`, what the authority answered, back into
// the service class's fields.
template <class Servico>
void CamposDaCarta(Servico &s, const Carta &c, bool respondida)
{
    s.SEQUENCIA = c.sequencia;
    s.CHAVE = c.chave;
    s.GRUPO = c.grupo;
    s.CAMPO = c.campo;
    s.NRO_ITEM = c.nroItem;
    s.VALOR = c.valor;
    s.CSTAT = c.cStat;
    if (respondida) {
        s.NPROT = c.nProt;
        s.XMOTIVO = c.xMotivo;
    }
}

} // namespace CTeComum
