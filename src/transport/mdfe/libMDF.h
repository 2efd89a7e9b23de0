#pragma once

// The MDF-e service class: the MDF table and its children (loading and unloading
// places with their documents, route states, drivers, trailers, insurance with its
// endorsements), the code tables of the screens, and the builder that turns a row
// into a signed manifest of the MDF-e component.
//
// A screen creates one instance per operation, sets the fields the operation needs
// (at least ID_MDF), calls one method and frees it.
//
// Database rules: every statement runs on the database object's shared query with
// bound parameters, and every operation is one TGuardaTransacao: all that it writes,
// or nothing. A failure raises ErroBanco whose message is the operation's own text
// ("...\r") followed by the cause, naming the routine and its SQL. Lists are copied
// into the TMemDataset given (cursor on the first row).
//
// Several terminals share the rows. Every operation that changes the MDF row's state
// (its status, reason, key, protocol or stored manifest, or the row itself) does it
// through MudaEstado: only over the state it read and decided on, under the row's
// lock. When another terminal changed the row in between, nothing is written and the
// operation tells the operator (TextoAlteradoEmOutroTerminal).

#include "app/KitTela.h"
#include "database/QVDB.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"
#include "transport/DocumentoTransporte.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;
class TConfig;
class TDataModulo;

namespace mdfe {
class TManifesto;
class TZIDeMDFe;
class TZIDeMDFeDAMDFeRL;
} // namespace mdfe

class TMDF
{
public:
    // Uses the program's database object and settings unless others are given.
    explicit TMDF(TDataModulo *dm = nullptr, TConfig *config = nullptr);

    // Draws the numeric code (cMDF) of a new manifest's access key: 8 digits.
    // Replaceable by tests.
    std::function<int()> SorteiaCodigoNumerico;
    // The clock of the emission moment stored by Novo and of the events.
    std::function<QDateTime()> Agora;
    // The pauses between the steps of the drivers' e-mail (3000 ms, the window kept
    // alive); tests hand in their own.
    std::function<void(int ms)> Aguardar;

    // ---- the manifest (one field per column of MDF)
    int ID_MDF = 0;
    int TPEMIT = 0;
    int SERIE = 0;
    int NMDF = 0;
    QDateTime DHEMI;
    QDateTime DHINIVIAGEM;
    QString UFINI, UFFIM;
    QString RNTRC;
    // Kept and shown, never sent: the code's owner (CNPJ/CPF), which the manifest
    // must carry with it, is not stored.
    QString CIOT;
    QString VEIC_CINT, VEIC_PLACA, VEIC_RENAVAM;
    int VEIC_TARA = 0, VEIC_CAP_KG = 0, VEIC_CAP_M3 = 0;
    int VEIC_TPROD = 0, VEIC_TPCAR = 0;
    QString VEIC_UF;
    int CUNID = 0;
    Currency QCARGA, VCARGA;
    int CSTAT = 0;
    QString NPROT, XMOTIVO, INFCPL, INFADFISCO, CHAVE;
    // Target folder of the export.
    QString Local;

    // ---- insurance working fields
    QString SEGURADORA_RAZAO, SEGURADORA_CNPJ, SEGURO_NAPOLICE;
    int SEGURADORA_RESPONSAVEL_TIPO = 0;
    QString SEGURADORA_RESPONSAVEL_CNPJ_CPF, SEGURO_NAVERBACAO;

    // ---- code tables of the coded columns (caption, code) and their defaults
    static const TListaCodigos &TiposEmitente();        // default 2
    static const TListaCodigos &TiposRodado();          // default 1
    static const TListaCodigos &TiposCarroceria();      // default 0
    static const TListaCodigos &Unidades();             // default 1
    static const TListaCodigos &ResponsaveisSeguro();   // default 1
    // Each appends its items (the code as item data; nothing is cleared) and selects
    // the default.
    static DocumentoTransporte::TListaPadrao ListaTiposEmitente();
    static DocumentoTransporte::TListaPadrao ListaTiposRodado();
    static DocumentoTransporte::TListaPadrao ListaTiposCarroceria();
    static DocumentoTransporte::TListaPadrao ListaUnidades();
    static DocumentoTransporte::TListaPadrao ListaResponsaveisSeguro();
    // The states by abbreviation; the municipalities of the state `uf`.
    TListaCodigos ListaUFs();
    TListaCodigos ListaMunicipios(const QString &uf);

    // ---- the MDF row
    // Every MDF, newest first; positioned on `idSelecionar`, else on the first row.
    void ListaMDFs(TMemDataset &dados, int idSelecionar = 0);
    // A new row whose header copies the newest row's (no children, no key, status
    // 0), emitted now, with the series of the settings and the next number, taken
    // from the counter in the same transaction as the insert. ID_MDF = the new row.
    void Novo();
    // Reloads every manifest field of ID_MDF (all empty when the row is gone).
    void Carrega();
    // Writes the fields to ID_MDF; a trip start before the emission is raised to it.
    void Salva();
    // What the editor's save writes, in one transaction: the fields (Salva), the
    // loading places (SalvaCarregamentos) and the route (SalvaPercursos); a failure
    // of any leaves the row and its lists as they were. Written through MudaEstado:
    // false, nothing written, when the row no longer holds the state read.
    bool SalvaComListas(const TListaCodigos &carregamentos, const QStringList &percursos);
    // Deletes row ID_MDF through MudaEstado: false, nothing deleted, when the row no
    // longer holds the state read (the deletion was decided on). A row whose manifest
    // may be at the authority (DocumentoTransporte::AguardaConsulta of the state read)
    // is deleted only when one query of its key (ConsultaChaveEnviada) answers that the
    // authority does not know it (217). Any other answer deletes nothing and sets
    // `mantido`: the authorisation of the manifest is stored and printed, a
    // cancellation, a closure or a denial stored, each then told as a settled row is
    // ("Já autorizada!"); anything else told, nothing written ("Nada foi excluído").
    bool Exclui(bool *mantido = nullptr);
    // Copies ID_MDF with its loading places, drivers, unloading places with their
    // documents, route and trailers (not the insurance) under the next number, now,
    // status 0, no key. ID_MDF = the copy. True when the copy is complete; a failure
    // raises and leaves no copy behind.
    bool Clona();

    // ---- children
    void ListaCarregamentos(TMemDataset &dados);
    // Replaces the loading places by those of the list (name, IBGE code), in its order.
    void SalvaCarregamentos(const TListaCodigos &lista);
    void ListaPercursos(TMemDataset &dados);
    // Replaces the route by the state letters of the list, in its order.
    void SalvaPercursos(const QStringList &lista);
    void ListaCondutores(TMemDataset &dados);
    int InsereCondutor(int idMDF, const QString &nome, const QString &cpf, const QString &email);
    void EditaCondutor(int id, const QString &nome, const QString &cpf, const QString &email);
    void ExcluiCondutor(int id);
    void ListaReboques(TMemDataset &dados);
    int InsereReboque(const QString &cint, const QString &placa, const QString &renavam, int tara, int capKG,
                      int capM3, int tpCar, const QString &uf);
    void EditaReboque(int id, const QString &cint, const QString &placa, const QString &renavam, int tara, int capKG,
                      int capM3, int tpCar, const QString &uf);
    void ExcluiReboque(int id);
    void ListaDescargas(TMemDataset &dados);
    int InsereDescarga(int idMDF, int cMun, const QString &xMun);
    void ExcluiDescarga(int id);
    void ListaDocumentosDescarga(int idDescarga, TMemDataset &dados);
    // Whether the manifest of the unloading place `idDescarga` already unloads the
    // document of key `chave` (at any of its places).
    bool DocumentoJaDescarregado(int idDescarga, const QString &chave);
    int InsereDocumentoDescarga(int idDescarga, int modelo, const QString &chave);
    void ExcluiDocumentoDescarga(int id);
    void ListaSeguros(TMemDataset &dados);
    // From the insurance working fields, under ID_MDF.
    int InsereSeguro();
    void ExcluiSeguro(int id);
    void ListaAverbacoes(int idSeguro, TMemDataset &dados);
    int InsereAverbacao(int idSeguro, const QString &numero);
    void ExcluiAverbacao(int id);

    // ---- the component
    // Fills a new manifest of `componente` from row ID_MDF and its children (the
    // screen's values are not used), configures the component, signs the manifest
    // and, with `validar`, validates it against the schemas. Stores nothing; the
    // caller owns the component, which may hold a half-built manifest when this
    // raises. Invalid codes (TPEMIT, VEIC_TPROD, VEIC_TPCAR, a trailer's TPCAR,
    // CUNID) leave their member at its default; unloading documents of the other
    // kind of issuer (CT-e for a carrier, NF-e otherwise) are left out of the
    // manifest and of its totals, and a CIOT is not sent. All of these are told
    // together, one per line, in one warning before the manifest is signed.
    void GeraMDFe(mdfe::TZIDeMDFe &componente, bool validar);
    // The program's settings into the component: environment, certificate, CA
    // bundle and responsible technician as every fiscal component; layout 3.00;
    // the issuer's state; the services table ZIDeMDFeServicos.ini of the program
    // folder; files under NF_Local_Arquivos/MDFe and schemas under
    // NF_Local_Schemas/MDFe.
    void ConfiguraMDFe(mdfe::TZIDeMDFe &componente);
    void ConfiguraDAMDFE(mdfe::TZIDeMDFeDAMDFeRL &damdfe);

    // ---- issuing (each operation makes its own component and printout and frees
    // them, also after an error)
    // Row ID_MDF's XML into the stream (at its start); CHAVE and CSTAT from the row
    // (and its reason, kept apart: XMOTIVO is what a save writes). True when the XML
    // is not empty. What was read is the state the operation's writes are made from
    // (EstadoLido).
    bool CarregaXML(QIODevice &stream);

    // ---- the row's state between terminals
    // The state of row ID_MDF as this object read it (CarregaXML, ManifestoEntregue) or
    // left it by its last write; none before.
    const std::optional<DocumentoTransporte::TEstado> &EstadoLido() const { return m_estado; }
    // The one way an operation changes row ID_MDF: from EstadoLido (the row as it is
    // now when nothing was read of it) to what `grava` writes, in one transaction with
    // the row locked and read again (DocumentoTransporte::MudarEstado). True when
    // written, and EstadoLido becomes what the row then holds. False when another
    // terminal changed the row since it was read: nothing written, EstadoLido kept. A
    // failure of `grava` rolls back and raises; a row another terminal holds past the
    // wait for its lock raises DocumentoTransporte::ErroEmUso (nothing written).
    // With `chaveAutorizada`, the move of an authorisation the authority gave for the
    // manifest of that key: also over a row that still holds that key and no settled
    // status, whatever else another terminal stored (DocumentoTransporte::
    // MudarParaAutorizado).
    bool MudaEstado(const std::function<void()> &grava, const QString &chaveAutorizada = QString());
    // What an operation tells when MudaEstado found the row changed: "Este MDF foi
    // alterado em outro terminal enquanto esta operação aguardava: nada foi gravado."
    // ("nada foi gravado" replaced by `naoGravado` when part of it was) and, on the
    // next line, what to do.
    static QString TextoAlteradoEmOutroTerminal(const QString &oQueFazer,
                                                const QString &naoGravado = QStringLiteral("nada foi gravado"));
    // Stores the state of the component's first manifest on row ID_MDF: key, status,
    // reason, protocol and XML in one statement. Mode 0 just built (status 0), 1 the
    // send's answer, 2 the consultation's answer, 3 contingency (status 99). For modes
    // 1 to 3 a status still 0 gives "Falha na Transmissão", followed by `causa` when
    // given. An authorisation (100, 150) of modes 1 and 2 counts only with the protocol
    // of the very manifest (its key, digest and environment): otherwise status 0, no
    // protocol, the reason to query the key, and the row keeps its document. A
    // manifest without XML raises and stores nothing. Stored through
    // MudaEstado: true when stored; false, nothing stored, when the row no longer holds
    // the state this object read or left.
    bool GravaRetorno(mdfe::TZIDeMDFe &componente, int modo, const QString &chaveReserva = QString(),
                      const QString &causa = QString());
    // One query of the key of the manifest stored on row ID_MDF as this object read it
    // (EstadoLido; read now when nothing was), a row whose manifest went to the
    // authority without a decision on it (DocumentoTransporte::AguardaConsulta): what
    // the answer says of the key. The authorisation of that very manifest (its
    // protocol, checked as every answer's) is stored as Consulta stores it and its
    // DAMDFE printed, as after a send; a cancellation, a closure or a denial is stored
    // as Consulta stores it (Decidido). 217, the authority does not know the key,
    // stores nothing (Desconhecido). Anything else stores nothing and is told
    // (SemDecisao): the authorisation of another manifest under the key with
    // ProtocoloDFe::TextoAutorizacaoDeOutroDocumento; no answer, 656, any other
    // protocol that is not the manifest's, ... with ProtocoloDFe::TextoSemDecisaoDaChave
    // and `naoFeito` (what was not done); so is an answer that another terminal's change
    // of the row kept from being stored, and a row without a stored manifest to query.
    DocumentoTransporte::TRespostaDaChave ConsultaChaveEnviada(const QString &naoFeito);
    // Builds, signs, validates and sends row `id` and stores the answer (a failed
    // send as status 0 with its cause); an authorised manifest's DAMDFE is printed.
    // Files of a stored answer this machine could not write undo nothing: they are told
    // beside it (ConfiguracaoDFe::AvisaArquivosNaoGravados), here as in every road below
    // that stores an answer of the authority (Consulta, ConsultaChaveEnviada, Cancela,
    // Encerra).
    // A row whose manifest went to the authority without a decision on it
    // (DocumentoTransporte::AguardaConsulta: a send without an answer, a duplicity, an
    // authorisation without its protocol), with contingency off, is first queried by
    // the key of its stored manifest (ConsultaChaveEnviada): only the authority's word
    // that it does not know the key lets it be built and sent again; its authorisation
    // is stored and printed, a decision stored and told, and anything else stops the
    // road with nothing built, sent or written. Right before the request of a manifest
    // built here leaves, the row is marked as on its way (status 0, the reason
    // ProtocoloDFe::MotivoSemResposta, the key and manifest as built): a program
    // stopped during the call leaves it so. A send whose request may have reached the
    // authority and brought back no answer keeps that mark, with its cause; one that
    // never left stores "Falha na Transmissão" with its cause.
    // With contingency on: stored as 99 and printed, nothing sent. A 99 row (or one
    // whose stored manifest was signed in contingency and that holds an answer since)
    // is sent, once contingency is off, from its stored XML unchanged, and keeps its
    // status until the authority holds the manifest: a refusal (a duplicity included)
    // is told, nothing stored. A draft a save built in contingency (status 0, no
    // answer) is built again like any new manifest.
    // The row as read decides: one the authority settled (DocumentoTransporte::
    // Liquidado) is neither built nor sent, told with its warning ("Já autorizada!"),
    // or, when `cstat` (the status the caller decided on: the list's row) differs, as
    // changed at another terminal. A row changed by another terminal before a store
    // (while the build's warning waits) or right before the send (decided again under
    // its lock) is told and nothing is stored or sent after that. An answer is stored
    // only over the row as the send left it, so it never replaces another send's; the
    // authorisation of the manifest sent is kept with it, its protocol and key, also
    // over another build of that key stored meanwhile (not over a settled row or
    // another key). An answer a row held at another terminal keeps from being stored
    // raises DocumentoTransporte::ErroEmUso sending the operator to "Consultar". An
    // authorisation whose protocol is not the manifest sent's authorises nothing: told,
    // stored as status 0 with the reason to query the key (a manifest in contingency
    // keeps its 99), the DAMDFE not printed.
    void Transmite(int id, int cstat);
    // Asks the authority about the stored manifest and stores the answer; a row in
    // contingency (99, or its stored manifest signed in contingency) takes it only
    // when the authority holds the manifest, and so does a draft built in
    // contingency (the answer is told, the draft left as it was). Over a manifest the
    // authority settled (DocumentoTransporte::Liquidado) only an answer that is itself
    // its decision on the key is stored (DocumentoTransporte::AceitaConsulta); any
    // other is told with what the row still holds. The answer is stored only over the
    // row as it was read (its key included); otherwise told.
    void Consulta();
    // Whether row ID_MDF, as the database holds it now (status, reason and stored
    // XML), is a manifest whose DAMDFE already travels with the cargo: 99, or a
    // manifest signed in contingency beside a send's failure or an undecided answer,
    // until the authority holds it. Such a row must reach the authority under its key:
    // it is neither saved over nor deleted. A draft (status 0, no reason), even one
    // signed in contingency, is not. CHAVE and CSTAT are read with it.
    bool ManifestoEntregue();
    // The DAMDFE of the stored manifest (with the logo of NF_Local_LogoNFe). A draft
    // whose manifest was signed in contingency is handed over by its printout: before
    // printing, the row is stored as 99 with the contingency reason (key, XML kept),
    // whether contingency is on or not; from then on it is sent as it was signed.
    // That 99 is decided under the row's lock on the row as the printout loaded it: a
    // row changed by another terminal meanwhile is told, and nothing is printed.
    void Imprime();
    // Asks the justification and sends the cancellation; the registered event goes
    // to MDF_EVENTOS (the status follows at the next consultation). A refusal is
    // shown with the authority's status and reason; nothing is stored then, nor when
    // the row no longer holds the cancelled manifest's key (told). A registered event
    // is kept whatever else another terminal stored on the row meanwhile.
    void Cancela();
    // Sends the closure at the first unloading place, dated on the issuer's date of the
    // closing moment (the date its dhEvento is written in); 101, 132 and 135 (631,
    // closed before, taken as 135) are stored on the row and in MDF_EVENTOS, from the
    // state read, and the event is printed; any other answer or failure is shown and
    // stores nothing. A row changed at another terminal since it was read keeps what
    // it holds (told, nothing printed); the registered event is still kept beside the
    // manifest whose key it names.
    void Encerra();
    // "<key>-mdfe.pdf" and "<key>.xml" of the stored manifest into the folder Local;
    // a draft signed in contingency is handed over first, as by Imprime.
    void Exporta();
    // E-mails the DAMDFE and the XML of an authorised manifest, made afresh from the
    // stored XML in a temporary folder removed afterwards, to the company and the
    // drivers (or an address asked when no driver has one).
    void EnviaEmailMotoristas();

private:
    TDataModulo &dm() const;
    TConfig &config() const;
    TParametros parametrosCabecalho() const;
    void leCabecalho();
    int codigoNumerico() const;
    void clona(int origem);
    void clonaFilhos(int origem);
    void clonaDocumentosDescarga(int descargaAntiga, int descargaNova);
    // Loads the stored XML into the component (configured when asked); false after
    // telling the operator when there is none or it holds no manifest (with why).
    bool carregaManifesto(mdfe::TZIDeMDFe &componente, bool configura);
    // The same from the XML of the row as this object read it (EstadoLido), configured.
    bool carregaLido(mdfe::TZIDeMDFe &componente);
    // The DAMDFE as PDF and the XML of the loaded manifest into `pasta`; the PDF's path.
    QString exportaArquivos(mdfe::TZIDeMDFe &componente, const QString &pasta);
    // What GravaRetorno stores for the mode given; for the answers (modes 1, 2) an
    // authorisation only with the protocol the component took into the very manifest
    // (DocumentoTransporte::ConfereAutorizacao).
    DocumentoTransporte::TRetorno retorno(mdfe::TZIDeMDFe &componente, int modo,
                                          const QString &chaveReserva = QString(), const QString &causa = QString());
    // Stores `r` (of mode `modo`) as GravaRetorno does.
    bool guardaRetorno(const DocumentoTransporte::TRetorno &r, int modo, const QString &causa);
    // The send of a manifest already signed, as it stands: validated, sent, not re-signed.
    void enviaGuardado(mdfe::TZIDeMDFe &componente);
    // Before a printout or the files of the stored manifest leave the shop: row ID_MDF,
    // as CarregaXML read it, stored as 99 with the contingency reason (protocol
    // empty, key and XML untouched) when it is a draft whose manifest was signed in
    // contingency. Any other row is left as it is. False, after telling the operator
    // (`naoEntregue`: what did not leave), when the row changed since it was read: the
    // stale document must not leave.
    bool entregaRascunhoEmContingencia(const mdfe::TManifesto &manifesto, const QString &naoEntregue);
    // An event the authority registered (`xml`) into MDF_EVENTOS beside row ID_MDF,
    // decided under the row's lock: only while the row still holds the manifest of key
    // `chave` the event names (whatever else another terminal stored on it). False,
    // nothing stored, when it does not. `erro` ("...\r") heads a database failure.
    bool guardaEventoDaChave(const QString &chave, const QString &xml, const QString &erro);

    TDataModulo *m_dm = nullptr;
    TConfig *m_config = nullptr;
    // The reason row ID_MDF held when CarregaXML read it (or as MudaEstado left it).
    QString m_motivoGuardado;
    // EstadoLido, and the row it was read of.
    std::optional<DocumentoTransporte::TEstado> m_estado;
    int m_idEstado = 0;
};
