#pragma once

// The CT-e OS service class: the CTEOS table (one row per document of model 67, the
// passenger transport by chartered vehicle), the code tables of its editor, the
// builder that turns a row into a signed CT-e OS of the CT-e component, and the
// issuing operations on the stored document (transmission, consultation, printing,
// export, cancellation).
//
// A screen creates one instance per operation, sets the fields the operation needs
// (at least ID_CTEOS), calls one method and frees it.
//
// Database rules as the CT-e's: every statement on the database object's shared query
// with bound parameters (texts trimmed); every operation that writes is one
// TGuardaTransacao, all that it writes or nothing; a failure raises ErroBanco whose
// message is the operation's own text ("...\r") followed by the cause.

#include "app/KitTela.h"
#include "database/QVDB.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"
#include "transport/DocumentoTransporte.h"
#include "transport/cte/EmissaoCTeComum.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;
class TConfig;
class TDataModulo;

namespace cte {
class TZIDeCTe;
class TZIDeCTeDACTeRL;
} // namespace cte

class TCTEOS
{
public:
    // Uses the program's database object and settings unless others are given.
    explicit TCTEOS(TDataModulo *dm = nullptr, TConfig *config = nullptr);

    // Draws the numeric code (cCT) of a new CT-e OS's access key: 8 digits.
    // Replaceable by tests.
    std::function<int()> SorteiaCodigoNumerico;
    // The clock of the emission moments (DHEMI, dhEmi, the trip's lower bound and
    // the entry into contingency).
    std::function<QDateTime()> Agora;

    // ---- the CT-e OS (one field per column of CTEOS)
    int ID_CTEOS = 0;
    // Row to select again after a list is reloaded.
    int ID = 0;
    // The taker (the client who contracts and pays); in the list, its filter (0 all).
    int ID_TOMADOR = 0;
    int SERIE = 0, NCT = 0;
    int CFOP = 0;
    // Document type 0 to 3 (column TPCTE).
    int TPCTEOS = 0;
    // Service type 0 to 4, 6 (passengers), 7 (valuables).
    int TPSERV = 0;
    Currency VTPREST, VREC;
    QString NATOP;
    // 40, or 1001 for the Simples Nacional.
    int CST = 0;
    int CMUNINI = 0, CMUNFIM = 0;
    QString XMUNINI, UFINI, XMUNFIM, UFFIM;
    // The issuer's regime when the row was created.
    int CRT = 0;
    QDateTime DHVIAGEM;
    // Chartering term (a trip ending outside the issuer's state) or state
    // registration (a trip ending in it).
    QString TAF, NROREGESTADUAL;
    QString VEIC_PLACA, VEIC_UF, VEIC_RENAVAM;
    // Complementary observations; a '|' marks a line break.
    QString CPLXOBX;
    QString XDESCRSERV;
    int CSTAT = 0;
    QString NPROT, XMOTIVO, CHAVE;
    // Target folder of an export.
    QString Local;
    // Month of the list.
    QDate Periodo;
    // Results of Listar: authorised total of the month, rows listed.
    Currency Total;
    int QTD_REG = 0;
    // The correction letter worked on and its values.
    int ID_CartaCorrecao = 0;
    QString GRUPO, CAMPO, VALOR;
    int NRO_ITEM = 0, SEQUENCIA = 0;
    bool EnvioXMLAuto = false;
    // Result of PrimeiroPendente: the issue moment of the oldest pending CT-e OS; null
    // when none is pending.
    QDateTime DATA_EMISSAO;

    // ---- code tables of the editor's combo boxes (caption, code)
    static const TListaCodigos &CodigosCFOP();   // default 5353
    static const TListaCodigos &TiposCTe();      // default 0
    static const TListaCodigos &TiposServico();  // default 6
    // Each appends its items (the code as item data; nothing is cleared) and selects
    // the default.
    static DocumentoTransporte::TListaPadrao ListaCFOP();
    static DocumentoTransporte::TListaPadrao ListaTipoCTe();
    static DocumentoTransporte::TListaPadrao ListaTipoServico();

    // ---- the CTEOS row
    // Loads row ID_CTEOS into the fields (all empty when the row is gone); the key,
    // status, protocol, reason and XML are not loaded.
    void Carregar();
    // A new row with the defaults and the newest row's vehicle, observations and
    // description, under the settings' series and the next number (taken from the
    // counter in the insert's transaction), emitted now. Returns the new id, also
    // left in ID_CTEOS.
    int Novo();
    // Keeps the state registration (a trip ending in the issuer's state) or the
    // chartering term (any other), raises a past trip to now, checks the values (told
    // with a warning, false) and writes the fields to ID_CTEOS, emitted now.
    bool Salvar();
    // Salvar's two steps, for a caller holding a transaction (which tells the
    // refusal once it has ended). Confere keeps the registration or the term,
    // raises a past trip and gives why the values cannot be saved (empty when they
    // can); Grava writes them (a failure raises).
    QString Confere();
    void Grava();
    // Copies ID_CTEOS (not its key, status, protocol, reason or XML) under the next
    // number of the settings' series, now. ID_CTEOS = the copy. A failure raises and
    // leaves no copy behind (ID_CTEOS stays the source).
    bool Clonar();
    // The chartering term (TAF) or, with `registroEstadual`, the state registration
    // of the newest other row that holds one (empty when none does): the editor
    // proposes it for ID_CTEOS, whose own value, new or cleared by the other kind of
    // trip, is empty.
    QString UltimoTAF_NroRegEstadual(bool registroEstadual);
    // Deletes ID_CTEOS with its children, through the row's move: only the row as this
    // object read it (LerEstado, EstadoLido; the row as it is now when it read none).
    // A row whose document may be at the authority is deleted only when the query of
    // its key answers that the authority does not know it (CTeComum::ExcluiLinha):
    // otherwise Mantida, its decision stored or the operator told. Alterada, nothing
    // deleted, when another terminal changed or deleted it since.
    CTeComum::TExclusao Excluir();
    // The CT-e OS of the month of Periodo (of taker ID_TOMADOR when 1 or more),
    // newest first, positioned on ID, else on the first row; QTD_REG and Total (the
    // authorised ones' service value).
    void Listar(TMemDataset &dados);
    // DATA_EMISSAO = the issue moment of the oldest CT-e OS not final (not
    // authorised, cancelled or denied; a row never answered is pending); null when
    // none.
    void PrimeiroPendente();

    // ---- the component
    // Fills a new document of `componente` from row ID_CTEOS and its taker,
    // configures the component, signs the document and, with `validar`, validates it
    // against the schemas. Stores nothing but leaves the loaded row in the fields
    // (a past trip raised to now); the caller owns the component. Its warnings are
    // told, or, given `avisos` (a build inside a transaction), left there for the
    // caller to tell once the transaction has ended.
    void GerarCTeOS(cte::TZIDeCTe &componente, bool validar, QStringList *avisos = nullptr);
    // The program's settings into the component: as every fiscal component, model
    // 67, layout 4.00, the issuer's state, SVC-RS in contingency, the preview only in
    // production; files under NF_Local_Arquivos/CTeOS and schemas under
    // NF_Local_Schemas/CTe.
    void ConfigurarCTe(cte::TZIDeCTe &componente);
    // The portrait DACTE with the program's footer and the logo of the settings.
    void ConfigurarDACTE(cte::TZIDeCTeDACTeRL &dacte);

    // Transmits row `id` (CTeComum::Transmite): decided on the row as read now, one the
    // authority settled is refused with its warning ("Já autorizada!", "Cancelada!",
    // ...) and nothing is built or sent. One whose document went to the authority
    // without a decision on it (its answer lost, a duplicity, an authorisation refused
    // for its protocol) is not built again before one query of its key, of the
    // authority the key names (with the contingency switch on only when the key names
    // a contingency authoriser; one whose key names the state is built again under the
    // contingency key without a query): the authority's decision is stored (an
    // authorisation printed), and anything but its word that it does not know the key
    // is told and nothing is built, sent or written. Otherwise built (a build, signing or
    // validation error reaches the caller and stores nothing), stored as built over the
    // state read (status 0), decided again under the row's lock, where it is marked as
    // sent without an answer yet, and sent; a send whose request left without an answer
    // keeps that mark (with its cause), one that stopped before anything left goes back
    // to the row as built. An answer is
    // stored (an authorised document with its processed XML, then printed; a rejection
    // with its code and reason, not printed); a send that raises is told with the status
    // and reason the send holds, in one box ("O CT-e OS não foi autorizado: ...", the cause
    // when no answer came). An answer is stored only over the row as this send left it;
    // the authorisation of the document sent also over another build of its key stored
    // meanwhile. A row another terminal changed before a store or the send is told and
    // nothing is stored or sent after that. False when the document did not reach the
    // authority, its answer was not stored, or it was not sent (each told).
    // `statusDaLista` is the status the caller decided on (the list's row): a settled
    // row holding another is told as changed at another terminal.
    bool Transmitir(int id);
    bool Transmitir(int id, int statusDaLista);
    // Row ID_CTEOS's state read now: what the road that follows decides on and writes over.
    DocumentoTransporte::TEstado LerEstado();
    // The state another object of the same road read (the list's): this object's writes
    // go over it.
    void EstadoLido(const DocumentoTransporte::TEstado &lido);
    // Stores on ID_CTEOS the state of the component's first document: key, status,
    // protocol, reason and XML in one statement and one transaction. Mode 0 as built
    // (status 0), 1 the send's answer (the document's protocol; without one, the send
    // service's status), 2 the consultation's answer; for modes 1 and 2 a status 0
    // gives "Falha na Transmissão", and an authorisation counts only with the protocol
    // of this very document (otherwise status 0, the reason to query the key, the row's
    // document kept). `chaveReserva` is the key when the document carries
    // none. A component without a document stores nothing and raises. Stored through
    // the row's move, only over the state this object read or left (the row as it is
    // now when it read none; an authorisation of mode 1 also over another build of its
    // key, CTeComum::GuardaRetorno): true when stored, false when another terminal
    // changed the row since (nothing stored).
    bool SalvarRetorno(cte::TZIDeCTe &componente, int modo, const QString &chaveReserva = QString());
    // The stored XML of ID_CTEOS into `stream` (rewound); CHAVE = its key. False
    // (stream empty) when the row has no document.
    bool CarregarXML(QIODevice &stream);
    // Consults the stored document and stores the answer (mode 2); over a row the
    // authority settled only its decision on the key (CTeComum::GuardaConsulta). A row
    // without XML is told and nothing is sent; a failure of the component reaches the
    // caller and stores nothing.
    // The key is asked of the authority it names, or of LocalDoEvento when set.
    void Consultar();
    // The DACTE of the stored document (with the logo of the settings when its file
    // exists).
    void Imprimir();
    // "<key>-cte.pdf" and "<key>.xml" of the stored document into the folder Local;
    // CHAVE = the document's key.
    void Exportar();
    // Asks the justification (closing the dialog sends nothing) and sends the
    // cancellation of the stored document; the registered event (135, 136) goes to
    // CTEOS_EVENTOS, the status follows at the next consultation. A refusal (of the
    // event, or of the whole request with no answer item) is told with the authority's
    // status and reason and stores nothing; a failure without an answer reaches the
    // caller. Files of a registration not written here are told beside it once stored.
    void Cancelar();
    // Where the cancellation sent by Cancelar went (its services-table place: the
    // authority the form configured now names, the state's once a contingency has ended,
    // also for a document a contingency authoriser authorised). Each Cancelar starts by
    // clearing it and sets it only when the authority answered, registered or refused.
    // While it is set, Consultar asks the key there, as the query that follows a
    // cancellation learns its outcome where the event went.
    QString LocalDoEvento;

    // ---- the month summary, the accountant's package and the e-mail to the taker
    // (libCTEOSContabilidade.cpp). Progress goes to the program's progress callback.
    // The pause between their steps (3000 ms, the window kept alive); tests and
    // benchmarks hand in their own.
    std::function<void(int ms)> Aguardar = &TCTEOS::AguardarPadrao;
    static void AguardarPadrao(int ms);
    // Writes the summary of the CT-e OS of the month of `data` (";"-separated, one
    // line per row in id order, then the total of the authorised ones) as
    // "Relatorio_CTEOS_<yyyyMM>.csv" into `pasta` (by default the program folder's
    // "temp_xml_CTEOS"). Returns the file's path.
    QString ExportarMes(const QDate &data, const QString &pasta = QString());
    // The accountant's package of the month of `data` (every CT-e OS XML and the
    // summary, zipped), e-mailed to the accountant and recorded for model 67 (see
    // fiscal/PacoteContabilidade.h); unattended with EnvioXMLAuto. Returns the id of a
    // CT-e OS that needs correction, else 0.
    int EnviarXMLContabilidade(const QDate &data);
    // E-mails the DACTE PDF and the XML of the authorised CT-e OS ID_CTEOS to the
    // company and its taker, both written afresh into a folder of this e-mail only.
    void EnviarEmailTomador();
    // The archive writer's position (0 to 100) to the progress callback.
    void ProgressoZip(int posicao);

    // ---- correction letters (CTEOS_CARTA_CORRECAO), kept as the CT-e's are
    // The pause between writing the letter's files and mailing them (3000 ms, the
    // window kept alive); tests hand in their own.
    std::function<void(int ms)> AguardarArquivosCarta;
    // The letters of ID_CTEOS, newest first, positioned on ID, else on the first;
    // QTD_REG.
    void ListarCartasCorrecao(TMemDataset &dados);
    // A letter of ID_CTEOS (GRUPO, CAMPO, VALOR trimmed, NRO_ITEM) with the CT-e OS's
    // next sequence; ID_CartaCorrecao = its id, SEQUENCIA = its sequence.
    void InserirCartaCorrecao();
    // GRUPO, CAMPO, VALOR and NRO_ITEM onto letter ID_CartaCorrecao, now.
    void AlterarCartaCorrecao();
    void ExcluirCartaCorrecao();
    // Sends letter ID_CartaCorrecao (event 110110) and stores the authority's answer to
    // it on the row, whatever its status (CSTAT, NPROT, XMOTIVO). A request the
    // authority refuses as a whole is told with its status and stores nothing; a
    // letter registered before (135, 136) is not sent again; a CT-e OS without its key
    // is told. Component errors (certificate, connection, schema) reach the caller.
    void TransmitirCartaCorrecao();
    // The event printout of a stored letter's answer.
    void ImprimirCartaCorrecao(const QString &xml);
    // "110110" + CHAVE + SEQUENCIA (three digits) + "-procEventoCTe.pdf" and ".xml"
    // into the folder.
    void ExportarCartaCorrecao(const QString &xml, const QString &pasta);
    // The PDF and XML of letter ID_CartaCorrecao to the issuer and the CT-e OS's
    // taker.
    void EnviarCartaCorrecaoEmail();

private:
    TDataModulo &dm() const;
    TConfig &config() const;
    TParametros parametrosLinha() const;
    // The stored document loaded into `componente` (configured when asked); false
    // after telling the operator when the row holds none.
    bool carregaDocumento(cte::TZIDeCTe &componente, bool configura);

    // Transmitir, with or without the status the caller decided on.
    bool transmite(int id, std::optional<int> statusDaLista);
    // Row ID_CTEOS's stored document as the shared operations take it.
    CTeComum::DocumentoDaLinha documentoDaLinha();

    TDataModulo *m_dm = nullptr;
    TConfig *m_config = nullptr;
    // The row's state as this object read or left it (kept by Limpar).
    DocumentoTransporte::TLinhaLida m_linha{DocumentoTransporte::TTabela::CTEOS};
};
