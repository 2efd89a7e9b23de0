#pragma once

#include "app/KitTela.h"

#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <functional>
#include <optional>

class TDataModulo;
class TProduto;
class TZIDeNFe;
class TZIDeNFeDANFeRL;
class TZIDeNFeDANFCeFortes;
class TZIDeNFeDANFCeFortesA4;
class QIODevice;
class TConfig;
struct TPacoteContabilidade;
struct TEmailDocumento;

// The fiscal service object: every screen reads and writes NF-e (model 55) and
// NFC-e (model 65) rows through it. It keeps no document state between calls:
// the caller sets the key and value fields, calls one operation and reads the
// result fields.
//
// Database rules: every statement runs on the database object's shared query
// with bound parameters; a write commits at once (several statements that
// belong together share one TGuardaTransacao, which alone rolls back); a
// failure is raised as ErroBanco whose message is the operation's own text
// ("...\r") followed by the cause, naming the routine that ran the statement
// and its SQL.
//
// Status values kept in NF.CSTAT: 0 built and stored, not authorised (also a
// send without answer, reason "Falha na Transmissão", or, when its request may have
// reached the authority, ProtocoloDFe::MotivoSemResposta: see AguardaConsulta);
// 98 key registered by hand; 99 NFC-e issued in contingency, not yet sent; 100 authorised;
// 101 cancelled; 102 number voided; 206 and 302 (denied) drop the sale link;
// 526 too old to query; 539 rejected, the reason carries another key; any
// other value is the tax authority's answer as received.
class TFiscal
{
public:
    // Uses the program's database object and settings unless others are given.
    explicit TFiscal(TDataModulo *dm = nullptr, TConfig *config = nullptr);

    // The defaults of every field; PedirDocumento, EnvioXMLAuto and TPOP keep theirs.
    void LimparCampos();

    // Draws the random code (cNF) of a new NF's access key; a number of 8 digits.
    // Replaceable by tests.
    std::function<int()> SorteiaCodigoNumerico;
    // The clock of the dates stored by the header operations.
    std::function<QDateTime()> Agora;

    // --- digit-only fields ---
    QString CNPJCPF() const { return m_CNPJCPF; }
    void setCNPJCPF(const QString &v);
    QString IE() const { return m_IE; }
    void setIE(const QString &v);
    QString CNPJ_INTERMED() const { return m_CNPJ_INTERMED; }
    void setCNPJ_INTERMED(const QString &v);

    // --- list, header and totals ---
    void ListarNotas(TMemDataset &dados);
    void CarregarTotais();
    // Also loads CSTAT.
    void CarregarCabecalho();

    // --- the state of a row and the one move that changes it ---
    // What a road decides on, read from NF row ID: the answer columns and the stored
    // document. The document matters too: a rebuild at another terminal may keep the
    // key, the status and the reason, and only its XML tells it apart.
    struct TEstadoNF {
        int ID = 0;          // the row read; 0: none read yet
        bool existe = false; // false: no such row
        int CSTAT = 0;
        QString XMOTIVO, CHAVE, NPROT, XML;
        bool operator==(const TEstadoNF &) const = default;
    };
    // NF ID_NF as stored now; EstadoLido receives it, so the road's next write goes
    // over it. With `travado` the row is read with its lock, which the caller's
    // transaction holds until it ends (what a save decides on, inside its own
    // transaction).
    TEstadoNF LerEstado(bool travado = false);
    // Moves NF ID_NF from `lido`, the state the road decided on, to what `grava`
    // writes: in one transaction the row is read with its lock; when it still holds
    // `lido` exactly (status, reason, key, protocol and document), `recusa` (when
    // given) may still refuse on that locked row with the reason it returns (shown,
    // nothing written), else `grava` runs its statements in that same transaction
    // (none: a check only) and the work is committed; EstadoLido then holds the row as
    // left and the result is true. When the row no longer holds `lido` (another
    // terminal changed it while the road waited on a dialog or on the authority),
    // nothing is written, the operator is told "Esta NF foi alterada em outro
    // terminal enquanto esta operação aguardava: nada foi gravado." followed by
    // `oQueFazer`, CSTAT, XMOTIVO, NPROT and CHAVE (and EstadoLido) receive the row as
    // it stands, AlteradaEmOutroTerminal is set, and the result is false. Every
    // warning waits until the transaction has ended: the row is never held while the
    // operator reads. A database failure rolls back and raises as any write does.
    //
    // A row another terminal holds (its lock, in a transaction still open) is waited
    // for as every write waits; when the wait runs out (or the row changed while it
    // waited), nothing is written, the operator is told "Esta NF está em uso em outro
    // terminal, que não a liberou a tempo: nada foi gravado." followed by
    // `opcoes.respostaNaoGravada` when given (the move was storing an answer of the
    // authority, which is then not stored: how to bring it back), else by `oQueFazer`;
    // CSTAT, XMOTIVO, NPROT and CHAVE receive `lido`, AlteradaEmOutroTerminal is set
    // and the result is false. A caller's transaction around the move goes on whole.
    struct TOpcoesMovimento {
        QString respostaNaoGravada;
        // A locked row that no longer holds `lido` which the move may still go over
        // (the rest as for an equal row): true to go on.
        std::function<bool(const TEstadoNF &atual)> aceitaTambem;
    };
    bool MoverEstado(const TEstadoNF &lido, const std::function<void()> &grava, const QString &oQueFazer,
                     const std::function<QString(const TEstadoNF &)> &recusa = {},
                     const TOpcoesMovimento &opcoes = {});
    // What the operator reads when NF is held at another terminal past the wait:
    // "Esta NF está em uso em outro terminal, que não a liberou a tempo: nada foi
    // gravado." followed by `depois` on a line of its own (when given).
    static QString EmUsoEmOutroTerminal(const QString &depois);
    // What the operator does after a move found the row changed: "Confira a situação
    // da NF na lista de notas fiscais e " + `refaz` ("transmita-a", ...) + " de novo,
    // se ainda for preciso."
    static QString ConfiraERefaca(const QString &refaz);
    // The mark of a row in state `estado` (see ChaveEntregue()).
    static int ChaveEntregue(const TEstadoNF &estado);
    // Why a note of status `cstat` may not be built again (its XML has left the
    // shop: a contingency NFC-e handed to the customer, a key registered by
    // hand); empty when it may.
    static QString MotivoNotaEntregue(int cstat);
    // The mark of NF ID_NF when its key has left the shop, as stored: 98 (a key
    // registered by hand) or 99 (an NFC-e issued in contingency and printed), also
    // for a row whose 99 an earlier answer replaced (its stored document is an NFC-e
    // signed offline, and the row holds that answer); 0 for any other note, for a
    // note the authority decided on, and for a draft a save built in contingency
    // (status 0, no answer: nothing was printed or sent).
    int ChaveEntregue();
    // Called by every road that hands the printout or the XML of NF ID_NF, loaded
    // in `nfe` from its row, to the customer, before it does: a draft (status 0, no
    // answer) whose stored NFC-e is signed offline in contingency carries the
    // receipt's key from then on. It is stored as Transmitir stores the contingency
    // NFC-e it prints: 99, "Gerada em contingência, transmitir o mais rápido
    // possível!", no protocol, the document's key, the XML kept (CSTAT, XMOTIVO,
    // NPROT and CHAVE receive them), whatever the contingency setting is now. Any
    // other row is left as it is. True when the row was marked. The mark is stored
    // only over the row the print loaded (CarregarXML): when another terminal has
    // changed it since, nothing is stored, the operator is told and
    // AlteradaEmOutroTerminal is set: the caller hands nothing over.
    bool EntregarContingencia(TZIDeNFe &nfe);
    // The warning of a settled note (100 "NF já Transmitida!", 101 "NF já
    // Cancelada!", 102 "Numeração Inutilizada!"); empty for any other status.
    static QString MotivoNotaFechada(int cstat);
    // A status in which the authority has settled the note: authorised (100, 150),
    // cancelled (101, 151, 155), denied (110, 205, 301, 302, 303) or its number
    // voided (102). Such a row is never built, sent again nor deleted, and no build
    // and no answer of a send other than a decision is stored over it.
    static bool NotaDecidida(int cstat);
    // Why a row of status `cstat` the authority settled is kept as it is: the
    // warnings of MotivoNotaFechada, "NF já Transmitida!" for 150, "NF já
    // Cancelada!" for 151 and 155, "NF com uso denegado!" for a denial; empty for
    // any other status.
    static QString MotivoNotaDecidida(int cstat);
    // Whether the document of a row in state `estado` went to the authority and came
    // back without a decision on it (ProtocoloDFe::AguardaConsulta: no answer, an
    // authorisation refused for its protocol, a duplicate, a batch without its
    // result), the row not settled: the authority may hold it, so it is never built
    // again, replaced or deleted before its key is queried.
    static bool AguardaConsulta(const TEstadoNF &estado);
    // Why such a row is not edited nor built again from the editor: it sends the
    // operator to "Transmitir" or "Consultar" on the NF list first.
    static QString MotivoAguardaConsulta();
    bool SalvarCabecalho();
    void DefinirCliente();
    // True when another NF (not ID_NF) of Modelo and SERIE already holds NNF.
    bool NumeroOcupado();
    // The NF of Modelo and SERIE that holds NNF; 0 when none.
    int IDNFPorNumero();
    void CarregarIntermediador();
    void SalvarIntermediador();
    int IDNFPorChave(const QString &chave);
    int CarregarNFDaVenda(int idVenda);
    void VincularVenda(int idNF, int idVenda);

    // --- payments ---
    void ListarPagamentos(TMemDataset &dados);
    void InserirPagamento();
    void ExcluirPagamento();

    // --- items ---
    void ListarItens(TMemDataset &dados);
    int InserirItem();
    void CarregarItem();
    void SalvarItemOutros();
    void SalvarItem(bool outros);
    // What the item takes from its registered product: the taxable units per
    // commercial unit, the taxable unit when it differs, and the ad-rem rate of the
    // product's tax rule. SalvarItem(outros) reads it by the item's code.
    struct ProdutoDoItem {
        Currency fator = Currency(1);
        std::optional<QString> utrib; // none: the commercial unit
        Currency adrem;
    };
    static ProdutoDoItem ProdutoPorCodigo(const QString &cprod);
    // The same from a product already read (comRegra: its tax rule was found).
    static ProdutoDoItem DoProduto(const TProduto &produto, bool comRegra);
    // The same update for a caller that has just read the product itself.
    void SalvarItem(bool outros, const ProdutoDoItem &produto);
    void ExcluirItem();
    void UltimoNCM(QString &ncm);
    void UltimoCEST(QString &cest);

    // --- item tax rows ---
    void CarregarICMS();
    void SalvarICMS();
    void CarregarPIS();
    void SalvarPIS();          // PIS < 0: the row is deleted
    void CarregarCOFINS();
    void SalvarCOFINS();       // COFINS < 0: the row is deleted
    void CarregarIPI();
    void SalvarIPI();
    void CarregarCombustivel();
    void SalvarCombustivel();  // CPRODANP 0: the row is deleted
    void CarregarICMSInterestadual();
    void SalvarICMSInterestadual(); // VBCUFDEST 0: the row is deleted
    void CarregarVeiculoNovo();
    void SalvarVeiculoNovo();  // CHASSI shorter than 7 characters: the row is deleted

    // --- side rows: references, places, transport, fuel origins, duplicates ---
    void ListarNFRef(TMemDataset &dados);
    void InserirNFRef();
    void ExcluirNFRef();
    void ListarNFRefProd(TMemDataset &dados);
    void InserirNFRefProd();
    void ExcluirNFRefProd();
    // Loads the place of kind Tipo; the result is 1 when the NF has one, else 0.
    int CarregarEndereco();
    void SalvarEndereco();
    void ExcluirEndereco();
    // Loads the carrier; MODFRETE 9 and empty texts without one. Result: the count.
    int CarregarTransporte();
    // Modality on the header always; the carrier row is deleted for modality 9.
    void SalvarTransporte();
    void ListarTransportadoras(TMemDataset &dados);
    void ListarReboques(TMemDataset &dados);
    void InserirReboque();
    void ExcluirReboque();
    void ListarVolumes(TMemDataset &dados);
    void InserirVolume();
    void ExcluirVolume();
    void ListarOrigensCombustivel(TMemDataset &dados);
    void InserirOrigemCombustivel();
    void ExcluirOrigemCombustivel();
    void ListarDuplicatas(TMemDataset &dados);
    int InserirDuplicata(int idNF, const QString &numero, Currency valor, const QDate &vencimento);
    void EditarDuplicata(int id, const QString &numero, Currency valor, const QDate &vencimento);
    void ExcluirDuplicata(int id);
    void ListarInfAdFisco(TMemDataset &dados);
    void ListarInfCpl(TMemDataset &dados);

    // --- new NF rows ---
    // Inserts the header with the next number of the model (reserved in the same
    // transaction, so two terminals never share a number); ID_NF and NNF receive it.
    bool CriarNF();
    // The NF rows of sale ID_VENDA in model Modelo; with `transmitir` the NF is then
    // built, signed, sent and its answer stored (TransmitirNF).
    void GerarNFDaVenda(bool transmitir = false);
    int IDNFDaVenda();
    // The random code (cNF) of NF `idNF`'s access key: 8 digits, different from
    // its number, drawn once and kept on the NF, so a document built again (a
    // retransmission) keeps its key. An NF stored without one receives it here.
    int CodigoNumerico(int idNF);
    void DesvincularVenda(int idNF);

    // --- apportioning ---
    bool SomarDescontos(int idNF);
    void ZerarDescontos(int idNF);
    void AplicarDescontoPercentual(int idNF, Currency percentual);
    bool SomarFretes(int idNF);
    void ZerarFretes(int idNF);
    void RatearFrete(int idNF, Currency valor);
    bool SomarSeguros(int idNF);
    void ZerarSeguros(int idNF);
    void RatearSeguro(int idNF, Currency valor);
    bool SomarOutros(int idNF);
    void ZerarOutros(int idNF);
    void RatearOutros(int idNF, Currency valor);

    // --- code lists of the NF editor: "code - text" entries with their codes, and
    // the entry the editor selects (KitTela::PreencheCombo(combo, l.itens, l.selecionado)) ---
    struct TListaFiscal {
        TListaCodigos itens;
        int selecionado = -2; // -2: the first, -1: none
    };
    static TListaFiscal ListaModBC();         // selects "3 - Valor da Operação"
    static TListaFiscal ListaModBCST();       // selects "6 - Valor da Operação"
    static TListaFiscal ListaMotDesICMS(int cst);
    static TListaFiscal ListaMotDesICMSST(int cst);
    static TListaFiscal ListaModFrete();      // selects "9 - Sem Transporte / Frete"
    static TListaFiscal ListaTpOp();
    static TListaFiscal ListaCondVeic();
    static TListaFiscal ListaTpComb();
    static TListaFiscal ListaCCor();
    static TListaFiscal ListaTpRest();
    static TListaFiscal ListaTpVeic();
    static TListaFiscal ListaEspVeic();
    static TListaFiscal ListaVIN();

    // --- NF-e component ---
    // Puts the program's settings into a fresh component: environment, transport and
    // signing, model and CSC, responsible technician (only when configured), emission
    // form, folders, the issuer's state and the certificate. With `certificados` in
    // store mode, it gets "holder|serial" entries after an empty one and the index
    // of the configured one (0 when none).
    // True when a certificate is configured and its data could be read (CNPJ_CERT,
    // ValidadeCert and RazaoCert then hold them).
    struct TCertificadosLoja {
        QStringList itens;
        int escolhido = 0;
    };
    // An A1 file the user named that is not there throws "Certificado digital não
    // encontrado: <path>"; the default file of an installation without a certificate
    // yet is only "no certificate" here (false), and is told so when signing.
    bool ConfigurarNFe(TZIDeNFe &nfe, TCertificadosLoja *certificados = nullptr);
    // The same for a component that sends the NF-e it holds: in contingency an NF-e
    // goes to the contingency server, and one stored as something that is not a
    // number throws the settings' text (EQVConfig) before anything is configured.
    bool ConfigurarNFeParaEnvio(TZIDeNFe &nfe);
    // Throws "Certificado digital não encontrado: <path>" (the path as this machine
    // reads it) when the settings use an A1 file that is not there.
    static void ExigirCertificadoA1(TConfig &cfg);
    // The fiscal settings screen's list of the store's certificates, as above (a
    // certificate that cannot be read leaves the list as far as it got).
    TCertificadosLoja ListaCertificados();

    // Builds NF ID_NF into a new note of the component from its rows (header,
    // parties, items with their taxes, transport, payments with the change, billing,
    // totals), stores the totals on the NF row, configures the component, signs the
    // note and, with `validar`, checks it against the schema. The invalid codes
    // found on the way are told in one warning, or, given `avisos` (a caller holding
    // a transaction, which tells them once it has ended), left there.
    void GerarNFe(TZIDeNFe &componente, bool validar, QString *avisos = nullptr);
    void SalvarTotais();

    // --- print set-up: logo when its file exists, margins, roll width, footer ---
    void ConfigurarDANFE(TZIDeNFeDANFeRL &danfe);
    void ConfigurarDANFCe(TZIDeNFeDANFCeFortes &danfce);
    void ConfigurarDANFCeA4(TZIDeNFeDANFCeFortesA4 &danfce);

    // --- transmission ---
    // Builds or reloads NF `idNF`, sends it and stores the answer; model 0 does
    // nothing. The row as read decides, never `status` (the one the caller showed):
    // a row the authority settled (NotaDecidida) is neither built nor sent; the
    // operator is told what it holds (and that it changed at another terminal when
    // `status` differs), RecusouNotaDecidida is set and CSTAT, XMOTIVO, NPROT and
    // CHAVE receive the row. A note whose key has left the shop (ChaveEntregue of the
    // row: 98, 99, also by its stored document) is reloaded and sent as its stored
    // XML of its own key, or refused with the reason: never built again under
    // another key. A draft a save built in contingency is built again like
    // any note. An NFC-e issued in contingency is stored with 99 and printed without
    // any call. A send that fails is stored as 0 "Falha na Transmissão" with its
    // cause.
    // A build that fails (a field the schema refuses, no certificate, a contingency
    // server that cannot be read…) stores the cause on the row as 0 "Falha na geração:
    // …" (RegistrarPendencia; the document stored before, if any, stays) and sets
    // GeracaoInterrompida: nothing was sent. The next issue builds the note again from
    // its rows. Over a row whose document may be at the authority the cause is only
    // kept in XMOTIVO: the row keeps what tells the doubt.
    // A row built from its rows whose document went to the authority without a
    // decision on it (AguardaConsulta) is not built before one query of the key of its
    // stored document, of the authority the key names: with the contingency switch off
    // always; with it on, only when the key names a contingency authoriser (one whose
    // key went to the state is built again under the contingency key without a
    // query). The authorisation with that document's protocol is stored as a query
    // stores it and printed as after a send; a cancellation or a denial is stored; the
    // authority's word that it does not know the key (217) lets the build go on;
    // anything else builds, sends and writes nothing, sets ConsultaSemDecisao and is
    // told: the authorisation of another document under the key as such
    // (ProtocoloDFe::TextoAutorizacaoDeOutroDocumento), any other answer (no answer,
    // 656…) with ProtocoloDFe::TextoSemDecisaoDaChave.
    // Right before the request of a note built here leaves, the row is marked as
    // sent without answer (0, ProtocoloDFe::MotivoSemResposta, the key and the document
    // as signed): a program stopped during the call leaves that mark. A send that
    // brings back no status stores that reason with its cause when the request may
    // have reached the authority (TDFeWebService::PodeTerChegado), else 0 "Falha na
    // Transmissão: <cause>". An authorisation refused for its protocol
    // (ProtocoloDFe::MotivoSemProtocolo) is followed at once by a query of the key
    // (ConsultarChave with ConsultaAposEnvio).
    // Every write goes only over the state the road read at its start (or left by
    // its own previous write): when another terminal has changed the row meanwhile
    // (printed the draft, sent it, built it again), nothing more is written or sent
    // and the operator is told (MoverEstado).
    void TransmitirNF(int idNF, int modelo, int status);
    // Stored over EstadoLido (the row read now when it holds another row).
    void RegistrarPendencia(const QString &causa);
    // Tells the operator, after a send, that the sale was kept and why the
    // document of `modelo` is pending (nothing when authorised or in contingency).
    void AvisarPendencia(int modelo);
    // An NFC-e (NF ID_NF) that never got its XML is issued again from its rows
    // (and printed when authorised); false for any other document.
    bool EmitirPendenteSemXML();
    // Modes: 0 after a build, 1 after a send, 2 after a query, 3 contingency NFC-e.
    // Over a row whose document may be at the authority (AguardaConsulta) a query's
    // answer is stored only when it is a decision on the key (an authorisation with
    // the document's protocol, a cancellation, a denial) or 217 (not after a send in
    // the same action: ConsultaAposEnvio); any other answer is told with what the row
    // holds, and the row keeps it.
    // An authorisation (100, 150) counts only with the protocol of this very document
    // (its key, digest and environment; a key queried without its document: that key
    // in the configured environment): otherwise it is stored as 0 with the reason
    // ProtocoloDFe::MotivoSemProtocolo, no protocol, and the document as it was before
    // the answer, after a warning. A note whose
    // key has left the shop (98, 99) keeps that status through every answer that
    // neither authorises, denies nor cancels it (no answer, 217, a refusal of its
    // send): the answer goes into the reason. A query of a draft built in
    // contingency whose answer does not decide on it is told and stores nothing.
    // The answer goes only over the row as this object read or left it (EstadoLido;
    // the row read now when it holds another row): the key that was sent or queried,
    // the status decided on; a row changed meanwhile at another terminal (another
    // send's 100 above all) keeps what it holds (MoverEstado). Save for a send's
    // authorisation (100, 150) carrying the protocol of the very document sent: it is
    // stored with that document over a row that still holds the key sent and no
    // decision of the authority, whatever else changed (another terminal's build of
    // the same draft). Over a row the authority settled (NotaDecidida) no build is
    // stored, and of a send's or a query's answer only the authority's decision on the
    // key (an authorisation with its protocol, a cancellation, a denial); any other
    // answer (656, 526, 217, a refusal, none) is told with what the row holds, and the
    // row keeps its status, protocol, reason, key and document. A row held at another
    // terminal past the wait stores nothing; the operator is sent to "Consultar".
    // True when the XML was stored.
    bool SalvarRetornoSefaz(TZIDeNFe &nfe, int modo, const QString &chaveReserva = QString(),
                            const QString &causa = QString());
    // EstadoLido receives the row the XML was read from.
    bool CarregarXML(QIODevice &stream);
    // The key of the stored note is asked of the authority it names, or of LocalDoEvento
    // when set. The answer is stored as SalvarRetornoSefaz stores a query's. An
    // authorisation of another document under the stored note's key (refused by the
    // component for its digest) is told as such (ProtocoloDFe::TextoAutorizacaoDeOutroDocumento)
    // and nothing is stored; any other failure of the query reaches the caller.
    void ConsultarNF();
    // The answer is stored as SalvarRetornoSefaz stores a query's. The answer about a
    // key that is not the stored document's goes into the reason only, and not even
    // there over a row the authority settled (it is told).
    void ConsultarChave(const QString &chave);
    void ConsultarChaveDoMotivo(const QString &motivo);
    // The first access key standing alone in a reason text (44 characters:
    // digits, capital letters where an alphanumeric CNPJ sits); empty without one.
    static QString ChaveDoMotivo(const QString &motivo);
    // The warning for an issuer whose state requires the responsible-technician group
    // (infRespTec, rejection 972) while its settings (NF_RESPTEC_*) are incomplete;
    // empty when nothing is missing or the state does not require it.
    static QString AvisoRespTec(TConfig &cfg);

    // --- pending documents ---
    // Fills the five counts through the statements every counter shares
    // (Tabelas::SqlContaPendentes); a database error reaches the caller.
    void ContarPendentes();
    void DataPendenteMaisAntiga();

    // --- accountant's monthly package, its register, the recipient e-mail ---
    // The pause between the steps of the package and of the recipient e-mail
    // (3000 ms, the window kept alive); tests hand in their own.
    static void AguardarPadrao(int ms);
    std::function<void(int ms)> Aguardar = &TFiscal::AguardarPadrao;
    // Exports, summarises, zips and e-mails the notes of `modelo` (55 or 65) of the
    // month of `data` to the accountant, then records the month. Each package is
    // made in a fresh temporary folder, removed afterwards. Result: 0, or the ID of
    // a note in a non-final status that stops the package.
    int EnviarXMLContabilidade(int modelo, const QDate &data);
    // The package of any model, described by the caller (see fiscal/PacoteContabilidade.h):
    // the CT-e and CT-e OS packages run here too. Result as above.
    int EnviarPacoteContabilidade(const TPacoteContabilidade &pacote);
    // Records the month of `data` for the model (only the previous month, once).
    void RegistrarRelatorioXML(int modelo, bool possui, const QDate &data);
    bool ContarRelatorioXML(int modelo, const QDate &data);
    // Posts the previous month's record of the model to the maker's web API and
    // marks it sent when the post succeeds.
    void EnviarRelatorioXML(int modelo);
    void ListarRelatorioXML(TMemDataset &dados, const QDate &inicio, const QDate &fim);
    void ExcluirRelatorioXML(int id);
    // E-mails the XML and the PDF of the authorised NF ID_NF to its recipient.
    void EnviarEmailDestinatario();
    // The e-mail of one document of any model, described by the caller (see
    // fiscal/EmailDocumento.h): the CT-e and CT-e OS to their takers run here too.
    void EnviarEmailDocumento(const TEmailDocumento &email);
    // Writes the CSV summary of the model's notes of the month of `data` into `arquivo`.
    void GerarRelatorioCSV(int modelo, const QDate &data, const QString &arquivo);

    // --- recipient rejection events (210220) ---
    void InserirRejeicao();
    // Sends the rejection of row ID's key and stores the authority's answer on the row
    // (a duplicate, 573, is told and not stored); files of a registration not written
    // here are told beside it (ConfiguracaoDFe::AvisaArquivosNaoGravados).
    void EnviarRejeicao();
    void ListarRejeicoes(TMemDataset &dados);

    // --- DF-e distribution by NSU and the recipient's manifestation ---
    // One distribution query after `ultimoNSU`; its documents are stored and the
    // NSU settings advanced in one transaction. After an improper-use answer (656)
    // no query goes out for an hour (by the Agora clock).
    void BaixarDocumentosNSU(qint64 ultimoNSU);
    void InserirNSU(const QString &nsu, const QString &tipo, const QString &chave, const QString &xmotivo,
                    const QString &xml, bool manifestada, bool perguntar);
    void ListarNSU(TMemDataset &dados, const QDate &inicio, const QDate &fim);
    void ImprimirNSU(int id);
    // Marks the row ID as manifested, or sends awareness (210210) or confirmation
    // (210200) of the operation for the key CHAVE and stores the answer on the row;
    // files of it not written here are told beside it.
    void ManifestarNSU(bool somenteMarcar, bool ciencia);
    void ExcluirNSU(int id);
    bool ContarNotaCompletaNSU(const QString &chave);
    // "Limpar todos Resumos" over the listed rows: every row but a full note and a
    // note summary whose key has a full note is deleted (audited), all in one
    // transaction. The number of rows deleted.
    int LimparResumosNSU(TMemDataset &linhas);
    void ExportarXMLsNSU(const QString &pasta, bool somenteChaves, const QDate &inicio, const QDate &fim);
    // Until when distribution queries are held back after an improper-use answer.
    static QDateTime DistribuicaoBloqueadaAte();
    static void LiberarDistribuicao();

    // --- stored NF: printing, export, events, voiding, cloning, registration by key ---
    // Print or export the XML stored on the NF row; nothing is rebuilt or sent. An NF
    // without XML gets the warning "XML ausente!". Files are named by the access key,
    // which must be an access key (ValidadorDocumento::formatoChave). A contingency
    // draft is handed over first (EntregarContingencia).
    void ImprimirCupom();   // ID_NF on the 80 mm receipt; an NF-e (55) is refused
    void ImprimirA4();      // ID_NF as DANFE (55) or the NFC-e's A4 layout (65)
    // PDF and "<key>.xml" of ID_NF into the folder Local; CHAVE receives the key.
    void ExportarNF();
    // PDF (DANFE for 55, A4 for 65) and XML of every NF of `modelo` issued in the month
    // of `data` (of client `idCliente` when above 0) into `pasta`.
    void ExportarNFsCliente(int modelo, int idCliente, const QDate &data, const QString &pasta);

    // Cancellation of ID_NF (asks the justification; closing the dialog sends nothing).
    // Only an event the authority registered (135, 136, 155) is inserted into
    // NF_EVENTOS, with its processed XML. A refusal is told with the authority's code
    // and reason (of the event, or of the whole request when no answer names the event)
    // and stores nothing; a failure without an answer reaches the caller. The NF's
    // status moves to 101 by the query that follows (ConsultarNF on the same object),
    // which asks where the event went: LocalDoEvento receives that place whenever an
    // answer came, registered or refused. A registration is decided by the answer alone:
    // its files that could not be written here are told beside it once it is stored
    // (ConfiguracaoDFe::AvisaArquivosNaoGravados).
    void CancelarNF();
    // Whether the events stored for ID_NF hold its accepted cancellation (the row and
    // its XML keep the authorisation until a query brings 101): a reprint says so.
    bool NFCancelada();
    void ListarCartasCorrecao(TMemDataset &dados);
    void InserirCartaCorrecao();            // ID_NF, XCORRECAO; ID receives the letter
    void EditarCartaCorrecao();             // ID, XCORRECAO
    // Sends letter ID (CHAVE, NSEQ_EVENTO, XCORRECAO); a text under 15 characters is
    // refused. True when the authority answered; the answer is then stored, and files of
    // it not written here are told beside it.
    bool EnviarCartaCorrecao();
    void SalvarRetornoCartaCorrecao(TZIDeNFe &nfe);
    // The printout of a stored event (cancellation, correction letter, recipient event).
    void ImprimirEvento(const QString &xmlEvento);
    void ImprimirCartaCorrecao(const QString &xmlEvento);
    // PDF and "110110" + CHAVE + NSEQ_EVENTO (two digits) + "-procEventoNFe.xml".
    void ExportarCartaCorrecao(const QString &xmlEvento, const QString &pasta);
    void EnviarEmailCartaCorrecao();        // letter ID to the issuer and the client
    void ExcluirCartaCorrecao();            // letter ID
    void ImprimirRejeicao(const QString &xmlEvento);
    // PDF and "210220" + CHAVE + "01-procEventoNFe.xml".
    void ExportarRejeicao(const QString &xmlEvento, const QString &pasta);
    void ExcluirRejeicao();                 // NF_REJEICAO row ID

    // Voids the number of ID_NF. Only a voiding the authority confirms (102, or 563:
    // voided before) marks the row 102 and drops its sale link; a failure (no answer,
    // a rejection) is reported and changes nothing. A contingency NFC-e (99, see
    // ChaveEntregue) is refused with the reason: the customer holds it; so is a
    // settled note (MotivoNotaDecidida), decided again with the row locked right
    // before the call. The answer is stored only over the row as read (MoverEstado).
    // True when voided.
    bool InutilizarNF();
    // A new NF (status 0, next number of Modelo) copied from ID_NF with its side rows
    // and items; duplicates and events are not copied. ID_NF receives the copy.
    bool ClonarNF();
    // Copies item `idItem` with its tax rows into NF `idNF`; the new item's id.
    int DuplicarItem(int idNF, int idItem);
    void ExcluirNF();
    // Deletes NF ID_NF only while it still holds `lido`, the state its deletion was
    // decided on before the operator's question, and the rules decided again on the
    // locked row still let it go: a key the customer holds (ChaveEntregue 99) and a
    // settled note (MotivoNotaDecidida) are refused with their reason. A row whose
    // document may be at the authority (AguardaConsulta) goes only after one query of
    // its key answers that the authority does not know it (217): an authorisation with
    // the document's protocol is stored and printed as after a send, a cancellation or
    // a denial stored, and the row stays; any other answer deletes and writes nothing
    // (the operator is told). True when deleted (MoverEstado tells the rest).
    bool ExcluirNF(const TEstadoNF &lido);
    // Why a row in state `estado` may not be deleted (a key the customer holds, a
    // settled note); empty when it may.
    static QString MotivoNaoExcluir(const TEstadoNF &estado);
    // Records CHAVE (issued elsewhere) as an NF with the given model, series, number,
    // dates and status; an existing key only gives its ID_NF. The full note is then
    // fetched by the distribution service (BaixarNFPorChave).
    void RegistrarNFPorChave();
    // Fetches the authorised note of ID_NF's key CHAVE from the distribution service
    // and stores its XML, status and protocol. True when stored.
    bool BaixarNFPorChave();

    // ===== fields =====
    // Header
    int ID_NF = 0, Modelo = 0, SERIE = 0, NNF = 0, CNF = 0;
    QString CHAVE, NATOP;
    int TPNF = 1, FINNFE = 1, IDDEST = 1, INDFINAL = 1, INDPRESS = 1, CRT = 1;
    int ID_Cliente = 1, ID_VENDA = 0;
    QDate DATA_EMISSAO;
    QDateTime HORA_EMISSAO;
    QDate DATA_SAI_ENT;
    QTime HORA_SAI_ENT;
    int INDINTERMED = 0;
    QString IDCADINTTRAN, INFADFISCO, INFCPL;
    bool LEI_TRANSP_FISCAL = false;
    int MODFRETE = 9, CSTAT = 0;
    QString XMOTIVO, NPROT;
    // Item
    int ID_Item = 0;
    QString CPROD, XPROD, CEAN, CEANTRIB, CBARRA, CBARRATRIB, NCM, CEST, CFOP, CBENEF;
    int ORIG = 0, CSOSN_CST = 0;
    QString UCOM, UTRIB;
    Currency QCOM, VUNCOM, QTRIB, VDESC, VFRETE, VSEG, VOUTRO;
    int INDTOT = 0, INDESCALA = 0;
    QString INFADPROD;
    Currency IBPT_FED, IBPT_EST;
    int IPI_CST = 49;
    Currency IPI_PORCENT, IPI_Base, IPI_Valor;
    // Item ICMS
    int MODBC = 0, MODBCST = 0, MOTDESICMS = 0, MOTDESICMSST = 0;
    Currency VBC, PREDBC, PICMS, VICMS, VBCFCP, PFCP, VFCP, PMVAST, PREDBCST, VBCST, PICMSST, VICMSST,
        VBCFCPST, PFCPST, VFCPST, VICMSDESON, VICMSSTDESON, VICMSOP, PDIF, VICMSDIF, PFCPDIF, VFCPDIF,
        VFCPEFET, PCREDSN, VCREDICMSSN, PST, VBCSTRET, VICMSSUBSTITUTO, VICMSSTRET, VBCFCPSTRET, PFCPSTRET,
        VFCPSTRET, VBCEFET, PREDBCEFET, PICMSEFET, VICMSEFET, QBCMONORET, ADREMICMSRET, VICMSMONORET;
    // Item PIS and COFINS
    int PIS = 0, INDSOMAPISST = 0, COFINS = 0, INDSOMACOFINSST = 0;
    Currency PPIS, VPIS, PCOFINS, VCOFINS, QBCPROD, VALIQPROD;
    // Item fuel
    int CPRODANP = 0, INDIMPORT = 0, CUFORIG = 0;
    QString DESCANP, CODIF, UFCONS;
    Currency PGLP, PGNN, PGNI, VPART, QTEMP, VCIDE, PORIG, TotalPORIG;
    // Item interstate ICMS
    Currency VBCUFDEST, VBCFCPUFDEST, PFCPUFDEST, PICMSUFDEST, PICMSINTER, VFCPUFDEST, VICMSUFDEST;
    // Item new vehicle
    int TPOP = 0, ANOMOD = 0, ANOFAB = 0, TPVEIC = 0, ESPVEIC = 0, CONDVEIC = 0, LOTA = 0, TPREST = 0;
    QString TPCOMB, CMOD, CCORDENATRAN;
    QString CHASSI, CCOR, XCOR, POT, CILIN, VN_PESOL, VN_PESOB, NSERIE, NMOTOR, CMT, DIST, TPPINT, VIN;
    // Payment
    int ID_Pagamento = 0, TPag = 0, TBand = 0;
    Currency VPag, VTroco, TotalPagamentos;
    QString CAut;
    // Side rows
    int ID = 0, CUF = 0;
    QDate AAMM;
    uint8_t Tipo = 0;
    QString XNOME, XLGR, NRO, XCPL, XBAIRRO, XMUN, UF, CEP, FONE, XENDER, VEIC_PLACA, VEIC_UF, VEIC_RNTC,
        ESP, MARCA, NVOL;
    int CMUN = 0, QVOL = 0;
    Currency PESOL, PESOB;
    // Events
    QString XCORRECAO;
    int NSEQ_EVENTO = 0;
    // Totals of one NF
    Currency TotalVPROD, TotalVDESC, TotalVSEG, TotalVFRETE, TotalVOUTRO, TotalOutros, TotalVST, TotalNF,
        TotalVBC, TotalVICMS, TotalVBC_ST, TotalVICMS_ST, TotalVPIS, TotalVCOFINS, TotalVPIS_ST,
        TotalVCOFINS_ST, TotalVIPI;
    // List and pending results
    QDate Periodo;
    Currency TotalNFs, TotalNFsEntradas, TotalNFsSaidas, TotalNFsDevolvidas;
    int QTDNFE55Pendentes = 0, QTDNFC65Pendentes = 0, QTDCTE57Pendentes = 0, QTDCTEOS67Pendentes = 0,
        QTDMDF58Pendentes = 0;
    // Certificate results
    QString CNPJ_CERT, RazaoCert;
    QDate ValidadeCert;
    // Operation options
    QString Local;
    bool PedirDocumento = false, EnvioXMLAuto = false;
    // The row this object's last road read or left: what its next write goes over.
    // LimparCampos keeps it (it is no field of the row).
    TEstadoNF EstadoLido;
    // Set by the last move that found the row changed at another terminal, or held
    // there past the wait (nothing written, the operator told); cleared by every move.
    bool AlteradaEmOutroTerminal = false;
    // Set by TransmitirNF when the row it read is one the authority settled
    // (NotaDecidida), whatever status its caller passed: nothing was built, sent or
    // written and the operator was told what the row holds. Cleared at its start.
    bool RecusouNotaDecidida = false;
    // Set by TransmitirNF when the build of the note stopped (GerarNFe failed: the
    // cause is in XMOTIVO): nothing was sent nor queried. Cleared at its start.
    bool GeracaoInterrompida = false;
    // Set by TransmitirNF when the query of the key of a document that may be at the
    // authority brought no decision on it: nothing was built, sent or written, and the
    // operator was told. Cleared at its start.
    bool ConsultaSemDecisao = false;
    // Set by the caller of a query that follows, in the same action, a send that came
    // back without a decision (the NF list's query right after "Transmitir"): over a
    // row whose document may be at the authority only a decision on the key is stored
    // then. A 217 in that moment may only mean that the authority is still processing
    // the note: it is told, and the row keeps its mark until the operator's next
    // "Transmitir", "Consultar" or "Excluir" asks again. Kept by LimparCampos.
    bool ConsultaAposEnvio = false;
    // The services-table section the cancellation sent by CancelarNF went to. Each
    // CancelarNF starts by clearing it and sets it only when the authority answered,
    // so it is empty after a press that got no answer (the dialog closed, the XML
    // missing or unreadable, no connection). While it is set ConsultarNF asks the key
    // there, not of the authority the key names: only the authority that received the
    // event knows yet whether it registered it (after a contingency the event goes to
    // the state, while the contingency authoriser that authorised the note would still
    // answer 100). Kept by LimparCampos.
    QString LocalDoEvento;

private:
    // The bare object, before the defaults.
    TFiscal(TDataModulo *dm, TConfig *config, int);
    TDataModulo &dm() const;
    TConfig &config() const;
    Currency somaItens(const QString &coluna, int idNF);
    void zeraItens(const QString &coluna, int idNF);
    // Writes the NF of a sale (header, items, tax rows, payments) inside the
    // caller's guard; returns its ID.
    int gravaNFDaVenda(int venda, int modelo, int cliente);
    int novoCodigoNumerico(int numero);
    // EstadoLido when it is ID_NF's, otherwise the row read now.
    TEstadoNF estadoDaLeitura();
    // LerEstado, failing with `erro` ("...\r"); `idCliente`, when given, receives the
    // row's client (0 without a row).
    TEstadoNF leEstado(bool travado, int *idCliente, const QString &erro);
    // The stores of TransmitirNF, each over the state it is given.
    bool gravaRetorno(TZIDeNFe &nfe, int modo, const TEstadoNF &lido, const QString &chaveReserva,
                      const QString &causa);
    // The cause of a build that failed over the row as read; with `manterDuvida` (a
    // row whose document may be at the authority) nothing is written, XMOTIVO only
    // receives the cause.
    void gravaPendencia(const TEstadoNF &lido, const QString &causa, bool manterDuvida);
    // A note the authority settled (or whose document may be at the authority,
    // AguardaConsulta), read as `lido`, stays as it is, and is told as the row holds it
    // now: CSTAT, XMOTIVO, NPROT and CHAVE take what it holds, and the operator reads
    // `antes`, the settled status's word ("NF já Transmitida!"; for a row in doubt,
    // that it may already be authorised),
    // "Situação gravada: <what it holds>" and `depois`; first, when another terminal
    // changed the row since it was read, that it did (AlteradaEmOutroTerminal set).
    void mantemNotaDecidida(const TEstadoNF &lido, const QString &antes, const QString &depois);
    // What one query of the key of the document stored on a row in doubt (`lido`,
    // AguardaConsulta) said of it.
    enum class TRespostaDaChave {
        Autorizada,   // the authorisation of that very document: stored (and a 100 printed)
        Decidida,     // a cancellation, a denial: stored
        Desconhecida, // 217: the authority does not know the key; nothing stored
        SemDecisao,   // anything else (no answer, 656, another document's protocol…): told
    };
    // Queries it once (the query's failure is SemDecisao) and acts on the answer as
    // TRespostaDaChave says; `naoFeito` ends the operator's text of SemDecisao
    // ("Nada foi gerado, enviado nem gravado"). A store that found the row changed at
    // another terminal sets AlteradaEmOutroTerminal. Modelo becomes the document's.
    TRespostaDaChave consultaADuvida(const TEstadoNF &lido, const QString &naoFeito);
    void ratear(int idNF, const QString &coluna, Currency valor, const QString &erro);

    TDataModulo *m_dm;
    TConfig *m_config;
    QString m_CNPJCPF, m_IE, m_CNPJ_INTERMED;
};
