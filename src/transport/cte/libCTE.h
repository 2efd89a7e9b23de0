#pragma once

// The CT-e service class: the CTE table and its children (cargo lines, carried NF-e
// keys, previous CT-e keys, the ICMS row), the code tables of the editor, and the
// builder that turns a row into a signed CT-e of the CT-e component.
//
// A screen creates one instance per operation, sets the fields the operation needs
// (at least ID_CTE), calls one method and frees it.
//
// Database rules: every statement runs on the database object's shared query with
// bound parameters (texts trimmed), and every operation that writes is one
// TGuardaTransacao: all that it writes, or nothing. A failure raises ErroBanco whose
// message is the operation's own text ("...\r") followed by the cause. Lists are
// copied into the TMemDataset given (cursor on the first row).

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

class TCTE
{
public:
    // Uses the program's database object and settings unless others are given.
    explicit TCTE(TDataModulo *dm = nullptr, TConfig *config = nullptr);

    // Draws the numeric code (cCT) of a new CT-e's access key: 8 digits.
    // Replaceable by tests.
    std::function<int()> SorteiaCodigoNumerico;
    // The clock of the emission moments (the row's DHEMI, the document's dhEmi and
    // the entry into contingency).
    std::function<QDateTime()> Agora;

    // ---- the CT-e (one field per column of CTE)
    int ID_CTE = 0;
    // Row to select again after a list is reloaded.
    int ID = 0;
    int ID_TOMADOR = 0, ID_REMETENTE = 0, ID_EXPEDIDOR = 0, ID_RECEBEDOR = 0, ID_DESTINATARIO = 0;
    int CRT = 0;
    int SERIE = 0, NCT = 0;
    int CFOP = 0;
    int TPCTE = 0;
    bool INDGLOBALIZADO = false;
    int TPSERV = 0;
    // 0 sender, 1 expeditor, 2 receiver, 3 recipient, 4 another party (ID_TOMADOR).
    int TOMA = 0;
    int INDIETOMA = 0;
    Currency VTPREST, VREC;
    QString NATOP;
    // 0, 40, 41, 51, 90, 1000 (ICMS due to another state), 1001 (Simples Nacional).
    int CST = 0;
    int CMUNINI = 0, CMUNFIM = 0;
    QString XMUNINI, UFINI, XMUNFIM, UFFIM;
    Currency VCARGA;
    QString PROPRED, XOUTCAT, RNTRC, XOBS;
    // ICMS (CTE_ICMS)
    Currency VBC, PICMS, VICMS, PREDBC, VCRED;
    Currency PREDBCOUTRAUF, VBCOUTRAUF, PICMSOUTRAUF, VICMSOUTRAUF;
    int CSTAT = 0;
    QString NPROT, XMOTIVO, CHAVE;
    // Target folder of an export.
    QString Local;
    // Month of the list.
    QDate Periodo;
    // Results of Listar: authorised total of the month, rows listed.
    Currency Total;
    int QTD_REG = 0;
    // Cargo line: the line to delete; the unit, measure and quantity to insert.
    int ID_INFO_CARGA = 0;
    int CUNID = 0;
    QString TPMED;
    Currency QCARGA;
    int ID_CHAVES = 0;
    int ID_EMISSOR_CTE_ANT = 0;
    int ID_CartaCorrecao = 0;
    QString GRUPO, CAMPO, VALOR;
    int NRO_ITEM = 0, SEQUENCIA = 0;
    bool EnvioXMLAuto = false;
    // Result of PrimeiroPendente: the issue date of the oldest pending CT-e; a null
    // date when none is pending.
    QDate DATA_EMISSAO;

    // Every field back to 0, false or empty.
    void Limpar();

    // ---- code tables of the editor's combo boxes (caption, code)
    static const TListaCodigos &CodigosCFOP();       // default 6351
    static const TListaCodigos &Tomadores();         // default 3
    static const TListaCodigos &TiposCTe();          // default 0
    static const TListaCodigos &TiposServico();      // default 0
    static const TListaCodigos &IndicadoresIEToma(); // default 1
    static const TListaCodigos &CSTs();              // default 1001
    static const TListaCodigos &Unidades();          // default 3
    // Each appends its items (the code as item data; nothing is cleared) and selects
    // the default.
    static DocumentoTransporte::TListaPadrao ListaCFOP();
    static DocumentoTransporte::TListaPadrao ListaTomador();
    static DocumentoTransporte::TListaPadrao ListaTipoCTe();
    static DocumentoTransporte::TListaPadrao ListaTipoServico();
    static DocumentoTransporte::TListaPadrao ListaIndIEToma();
    static DocumentoTransporte::TListaPadrao ListaCST();
    static DocumentoTransporte::TListaPadrao ListaUnidades();

    // ---- the CTE row
    // Loads row ID_CTE into the fields (all empty when the row is gone); the key,
    // status, protocol, reason and XML are not loaded.
    void Carregar();
    // A new row with the defaults (the issuer's regime and state, the series of the
    // settings and the next number, taken from the counter in the same transaction as
    // the insert), emitted now. ID_CTE = the new row.
    void Novo();
    // Checks the values (told with a warning, false) and writes the fields to ID_CTE
    // with the emission moment now.
    bool Salvar();
    // Salvar's two steps, for a caller holding a transaction (which tells the
    // refusal once it has ended). Confere completes the taker from the taker kind
    // and gives why the values cannot be saved (empty when they can); Grava writes
    // them (a failure raises).
    QString Confere();
    void Grava();
    // Copies ID_CTE with its cargo lines, NF-e keys and ICMS row (not the previous
    // CT-e keys, nor key, status, protocol, reason or XML) under the next number of
    // the settings' series, now. ID_CTE = the copy. True when the copy is complete; a
    // failure raises and leaves no copy behind (ID_CTE stays the source).
    bool Clonar();
    // Deletes ID_CTE with its children, through the row's move: only the row as this
    // object read it (LerEstado, EstadoLido; the row as it is now when it read none).
    // A row whose document may be at the authority is deleted only when the query of
    // its key answers that the authority does not know it (CTeComum::ExcluiLinha):
    // otherwise Mantida, its decision stored or the operator told. Alterada, nothing
    // deleted, when another terminal changed or deleted it since.
    CTeComum::TExclusao Excluir();
    // The CT-e of the month of Periodo (of taker ID_TOMADOR when 1 or more), newest
    // first, positioned on ID, else on the first row; QTD_REG and Total (the
    // authorised ones' service value).
    void Listar(TMemDataset &dados);
    // DATA_EMISSAO = the issue date of the oldest CT-e not final (not authorised,
    // cancelled, denied; a row never transmitted is pending); null when none.
    void PrimeiroPendente();

    // ---- the month report, the accountant's package and the e-mail to the taker
    // (libCTEContabilidade.cpp). Progress goes to the program's progress callback.
    // The pause between their steps (3000 ms, the window kept alive); tests and
    // benchmarks hand in their own.
    std::function<void(int ms)> Aguardar = &TCTE::AguardarPadrao;
    static void AguardarPadrao(int ms);
    // Writes the summary of the CT-e of the month of `data` (";"-separated, one line
    // per row in id order, then the total of the authorised ones) as
    // "Relatorio_CTE_<yyyyMM>.csv" into `pasta` (by default the program folder's
    // "temp_xml_CTE"). The taker columns come from the party that the document's
    // toma3 names, or from its toma4. Returns the file's path.
    QString ExportarMes(const QDate &data, const QString &pasta = QString());
    // The accountant's package of the month of `data` (every CT-e XML and the summary,
    // zipped as xmls_env_contab/Xml_CTE_<yyyyMM>.zip), e-mailed to the accountant and
    // recorded for model 57 (see fiscal/PacoteContabilidade.h); unattended with
    // EnvioXMLAuto. Returns the id of a CT-e that needs correction, else 0.
    int EnviarXMLContabilidade(const QDate &data);
    // E-mails the DACTE PDF and the XML of the authorised CT-e ID_CTE to the company
    // and its taker, both written afresh into a folder of this e-mail only.
    void EnviarEmailTomador();
    // The archive writer's position (0 to 100) to the progress callback.
    void ProgressoZip(int posicao);

    // ---- children
    void ListarInfCarga(TMemDataset &dados);
    // A cargo line (CUNID, TPMED, QCARGA) under ID_CTE; a quantity of 0 is refused
    // with a warning (false).
    bool InserirInfCarga();
    void ExcluirInfCarga();
    Currency SomaQCarga(int idCTe);
    void ListarChaves(TMemDataset &dados);
    // CHAVE normalised (its digits, and the capitals of an alphanumeric CNPJ; 44 at
    // most) and checked; an invalid key is refused with "Chave inválida!" (false).
    bool InserirChave();
    void ExcluirChave();
    void ListarChavesAnteriores(TMemDataset &dados);
    // CHAVE of issuer ID_EMISSOR_CTE_ANT under ID_CTE.
    void InserirChaveAnterior();
    // Through the audited deletion.
    void ExcluirChaveAnterior(int id);
    // The ICMS fields of ID_CTE (zeros when it has no row).
    void CarregarICMS();
    void SalvarICMS();

    // ---- the component
    // Fills a new document of `componente` from row ID_CTE and its children and
    // parties, configures the component, signs the document and, with `validar`,
    // validates it against the schemas. Stores nothing; the caller owns the
    // component. On return (also on an error) every field but ID_CTE is cleared.
    // Its warnings are told, or, given `avisos` (a build inside a transaction),
    // left there for the caller to tell once the transaction has ended.
    void GerarCTe(cte::TZIDeCTe &componente, bool validar, QStringList *avisos = nullptr);
    // The program's settings into the component: environment, certificate, CA
    // bundle and responsible technician as every fiscal component; model 57, layout
    // 4.00; the issuer's state; SVC-RS in contingency; files under
    // NF_Local_Arquivos/CTe and schemas under NF_Local_Schemas/CTe.
    void ConfigurarCTe(cte::TZIDeCTe &componente);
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
    // and reason the send holds, in one box ("O CT-e não foi autorizado: ...", the cause
    // when no answer came). An answer is stored only over the row as this send left it;
    // the authorisation of the document sent also over another build of its key stored
    // meanwhile. A row another terminal changed before a store or the send is told and
    // nothing is stored or sent after that. False when the document did not reach the
    // authority, its answer was not stored, or it was not sent (each told).
    // `statusDaLista` is the status the caller decided on (the list's row): a settled
    // row holding another is told as changed at another terminal.
    bool Transmitir(int id);
    bool Transmitir(int id, int statusDaLista);
    // Row ID_CTE's state read now: what the road that follows decides on and writes over.
    DocumentoTransporte::TEstado LerEstado();
    // The state another object of the same road read (the list's): this object's writes
    // go over it.
    void EstadoLido(const DocumentoTransporte::TEstado &lido);
    // Stores the state of the component's first document on row ID_CTE: key, status,
    // protocol, reason and XML in one statement and one transaction. Mode 0 as built
    // (status 0), 1 the send's answer (the document's protocol; without one, the send
    // service's status), 2 the consultation's answer; for modes 1 and 2 a status 0
    // gives "Falha na Transmissão", and an authorisation counts only with the protocol
    // of this very document (otherwise status 0, the reason to query the key, the row's
    // document kept). A component without a document (or without XML)
    // stores nothing and raises. Stored through the row's move, only over the state this
    // object read or left (the row as it is now when it read none; an authorisation of
    // mode 1 also over another build of its key, CTeComum::GuardaRetorno): true when
    // stored, false when another terminal changed the row since (nothing stored).
    bool SalvarRetorno(cte::TZIDeCTe &componente, int modo);
    // Asks the authority about the stored CT-e and stores the answer (mode 2); over a
    // row the authority settled only its decision on the key (CTeComum::GuardaConsulta).
    // A row without XML is told and nothing is sent; a failure of the component reaches
    // the caller and stores nothing.
    // The key is asked of the authority it names, or of LocalDoEvento when set.
    void Consultar();
    // Row ID_CTE's XML into the stream (rewound to its start) and CHAVE from the row.
    // True when the row holds an XML.
    bool CarregarXML(QIODevice &stream);
    // The DACTE of the stored CT-e (with the logo of NF_Local_LogoNFe when the file exists).
    void Imprimir();
    // "<key>-cte.pdf" and "<key>.xml" of the stored CT-e into the folder Local; CHAVE
    // = the document's key.
    void Exportar();
    // Asks the justification (closing the dialog sends nothing) and sends the
    // cancellation; the registered event (135, 136) goes to CTE_EVENTOS, the status
    // follows at the next consultation. A refusal (of the event or of the whole request)
    // is told with the authority's status and reason and stores nothing; a failure
    // without an answer reaches the caller. Files of a registration not written here
    // are told beside it once stored.
    void Cancelar();
    // Where the cancellation sent by Cancelar went (its services-table place: the
    // authority the form configured now names, the state's once a contingency has ended,
    // also for a document a contingency authoriser authorised). Each Cancelar starts by
    // clearing it and sets it only when the authority answered, registered or refused.
    // While it is set, Consultar asks the key there, as the query that follows a
    // cancellation learns its outcome where the event went.
    QString LocalDoEvento;

    // ---- correction letters (CTE_CARTA_CORRECAO) and rejections of CT-e issued by
    // others (CTE_REJEICAO), each sent as an event of a fresh component
    // The pause between writing the letter's files and mailing them (3000 ms, the
    // window kept alive); tests hand in their own.
    std::function<void(int ms)> AguardarArquivosCarta;
    // The letters of ID_CTE, newest first, positioned on ID, else on the first; QTD_REG.
    void ListarCartasCorrecao(TMemDataset &dados);
    // A letter of ID_CTE (GRUPO, CAMPO, VALOR, NRO_ITEM) with the CT-e's next sequence;
    // ID_CartaCorrecao = its id, SEQUENCIA = its sequence.
    void InserirCartaCorrecao();
    void AlterarCartaCorrecao();
    void ExcluirCartaCorrecao();
    // Sends letter ID_CartaCorrecao (event 110110) and stores the authority's answer to
    // it on the row, whatever its status (CSTAT, NPROT, XMOTIVO). A request the
    // authority refuses as a whole is told with its status and stores nothing; a
    // letter registered before (135, 136) is not sent again. Component errors
    // (certificate, connection, schema) reach the caller.
    void TransmitirCartaCorrecao();
    // The event printout of a stored event answer.
    void ImprimirEvento(const QString &xml);
    // "110110" + CHAVE + SEQUENCIA (three digits) + "-procEventoCTe.pdf" and ".xml"
    // into the folder.
    void ExportarCartaCorrecao(const QString &xml, const QString &pasta);
    // The PDF and XML of letter ID_CartaCorrecao to the issuer and the CT-e's taker.
    void EnviarCartaCorrecaoEmail();
    // Every rejection, newest first; QTD_REG.
    void ListarRejeicoes(TMemDataset &dados);
    // Registers CHAVE; ID = its row. A key registered before is told ("Chave já
    // cadastrada") and ID is left at that row; false then.
    bool InserirRejeicao();
    // Sends event 610110 for row ID of key CHAVE with the operator's reason (15 to 255
    // characters, otherwise the fixed sentence) and stores the answer on the row; files
    // of it not written here are told beside it.
    void TransmitirRejeicao(const QString &motivo);
    void ImprimirRejeicao(const QString &xml);
    // "610110" + CHAVE + "001-procEventoCTe.pdf" and ".xml" into the folder.
    void ExportarRejeicao(const QString &xml, const QString &pasta);
    void ExcluirRejeicao();

private:
    TDataModulo &dm() const;
    TConfig &config() const;
    TParametros parametrosLinha() const;
    TParametros parametrosICMS(int idCTe) const;
    // The cargo lines, NF-e keys and ICMS row of `origem` under `novo`, in the
    // caller's transaction.
    void clonarFilhos(int origem, int novo);

    // Transmitir, with or without the status the caller decided on.
    bool transmite(int id, std::optional<int> statusDaLista);
    // Row ID_CTE's stored document as the shared operations take it.
    CTeComum::DocumentoDaLinha documentoDaLinha();

    TDataModulo *m_dm = nullptr;
    TConfig *m_config = nullptr;
    // The row's state as this object read or left it (kept by Limpar).
    DocumentoTransporte::TLinhaLida m_linha{DocumentoTransporte::TTabela::CTE};
};
