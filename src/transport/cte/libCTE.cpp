// The CTE table and its children: the rows, their copies and the code tables.
#include "transport/cte/libCTE.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "platform/core/ValidadorDocumento.h"
#include "platform/sql/ErroBanco.h"
#include "transport/DocumentoTransporte.h"
#include "transport/cte/CTeComum.h"

#include <QRandomGenerator>

namespace {

// The columns of a row that the screens edit, in the order of the statements.
const QString kColunas = QStringLiteral(
    "CRT, ID_TOMADOR, ID_REMETENTE, ID_DESTINATARIO, ID_EXPEDIDOR, ID_RECEBEDOR, SERIE, NCT, CFOP, TPCTE, "
    "INDGLOBALIZADO, TPSERV, TOMA, INDIETOMA, VTPREST, VREC, VCARGAAVERB, DHEMI, NATOP, CST, CMUNINI, VCARGA, "
    "CMUNFIM, UFINI, UFFIM, XMUNINI, XMUNFIM, PROPRED, XOUTCAT, RNTRC, XOBS");

// The ICMS columns shared by the load, the save and the copy. Both inserts match them to their
// VALUES list by position, so a column added here needs its parameter at the same place in
// SalvarICMS and clonarFilhos, and an entry in parametrosICMS and CarregarICMS.
const QString kColunasICMS = QStringLiteral(
    "VBC, PICMS, VICMS, PREDBC, VCRED, PREDBCOUTRAUF, VBCOUTRAUF, PICMSOUTRAUF, VICMSOUTRAUF");

// A party id of 0 is "none": stored as NULL, so the foreign keys accept it.
Valor idParte(int id) { return id > 0 ? Valor(id) : Valor(); }

} // namespace

TCTE::TCTE(TDataModulo *dm, TConfig *config) : m_dm(dm), m_config(config)
{
    // The upper bound of bounded is exclusive, so the draw runs from 10000000 to 99999999 and has
    // eight digits with no leading zero. The draw and the clock are members, so a caller can
    // replace them.
    SorteiaCodigoNumerico = [] { return int(QRandomGenerator::system()->bounded(10000000, 100000000)); };
    Agora = [] { return QDateTime::currentDateTime(); };
}

TDataModulo &TCTE::dm() const { return BancoAtual(m_dm); }

// A configuration handed to the constructor wins over the global one. With neither, the call
// throws, so callers never get a reference to nothing.
TConfig &TCTE::config() const
{
    TConfig *c = m_config ? m_config : Config;
    if (!c)
        throw ErroBanco(QStringLiteral("Configurações não carregadas!"));
    return *c;
}

// Builds an empty TCTE and moves it over this one, so a field added to the class later is reset
// without a line here. The reverse holds for whatever must survive: it has to be moved into
// `limpo` before the assignment, or it is lost.
void TCTE::Limpar()
{
    // Everything but the collaborators and the replaceable routines.
    TCTE limpo(m_dm, m_config);
    limpo.SorteiaCodigoNumerico = std::move(SorteiaCodigoNumerico);
    limpo.Agora = std::move(Agora);
    limpo.Aguardar = std::move(Aguardar);
    // What the road read of the row is no field: its writes still go over it.
    limpo.m_linha = std::move(m_linha);
    *this = std::move(limpo);
}

// ---------------------------------------------------------------- code tables

const TListaCodigos &TCTE::CodigosCFOP()
{
    // Built on the first call and shared from then on. The label of each entry is the code itself,
    // so 5351 appears as "5351".
    static const TListaCodigos t = [] {
        TListaCodigos l;
        for (int c : {5351, 5352, 5353, 5354, 5355, 5356, 5357, 5359, 5360, 5601, 5602, 5605, 5606, 5932, 5949,
                      6351, 6352, 6353, 6354, 6355, 6356, 6357, 6359, 6360, 6603, 6932, 6949, 7358, 7949})
            l.append({QString::number(c), c});
        return l;
    }();
    return t;
}

// The codes 0 to 3 are also the index into the party array in Confere, so the two must change
// together.
const TListaCodigos &TCTE::Tomadores()
{
    static const TListaCodigos t{{QStringLiteral("Remetente"), 0},
                                 {QStringLiteral("Expedidor"), 1},
                                 {QStringLiteral("Recebedor"), 2},
                                 {QStringLiteral("Destinatário"), 3},
                                 {QStringLiteral("Outros"), 4}};
    return t;
}

const TListaCodigos &TCTE::TiposCTe()
{
    static const TListaCodigos t{{QStringLiteral("Normal"), 0},
                                 {QStringLiteral("Complemento"), 1},
                                 {QStringLiteral("Anulação"), 2},
                                 {QStringLiteral("Substituto"), 3}};
    return t;
}

const TListaCodigos &TCTE::TiposServico()
{
    static const TListaCodigos t{{QStringLiteral("Normal"), 0},
                                 {QStringLiteral("Subcontratação"), 1},
                                 {QStringLiteral("Redespacho"), 2},
                                 {QStringLiteral("Intermediário"), 3},
                                 {QStringLiteral("Multimodal"), 4}};
    return t;
}

const TListaCodigos &TCTE::IndicadoresIEToma()
{
    static const TListaCodigos t{{QStringLiteral("Contribuinte"), 1},
                                 {QStringLiteral("Isento"), 2},
                                 {QStringLiteral("Não Contribuinte"), 9}};
    return t;
}

const TListaCodigos &TCTE::CSTs()
{
    // Values are numbers, so "00" is stored as 0. The last two entries are no two-digit codes and
    // take 1000 and 1001, clear of the range the others use.
    static const TListaCodigos t{{QStringLiteral("00"), 0},          {QStringLiteral("40"), 40},
                                 {QStringLiteral("41"), 41},         {QStringLiteral("51"), 51},
                                 {QStringLiteral("90"), 90},         {QStringLiteral("Outra UF"), 1000},
                                 {QStringLiteral("Simples"), 1001}};
    return t;
}

const TListaCodigos &TCTE::Unidades()
{
    static const TListaCodigos t{{QStringLiteral("M3"), 0},      {QStringLiteral("KG"), 1},
                                 {QStringLiteral("TON"), 2},     {QStringLiteral("UNIDADE"), 3},
                                 {QStringLiteral("LITROS"), 4}};
    return t;
}

using DocumentoTransporte::ComPadrao;
using DocumentoTransporte::TListaPadrao;

// The second argument is the preselected code, not a position in the list: 6351 here, 1001 for the
// CST. Novo writes the same starting codes as literals, so a change in one of these lists has to
// be made there as well.
TListaPadrao TCTE::ListaCFOP() { return ComPadrao(CodigosCFOP(), 6351); }
TListaPadrao TCTE::ListaTomador() { return ComPadrao(Tomadores(), 3); }
TListaPadrao TCTE::ListaTipoCTe() { return ComPadrao(TiposCTe(), 0); }
TListaPadrao TCTE::ListaTipoServico() { return ComPadrao(TiposServico(), 0); }
TListaPadrao TCTE::ListaIndIEToma() { return ComPadrao(IndicadoresIEToma(), 1); }
TListaPadrao TCTE::ListaCST() { return ComPadrao(CSTs(), 1001); }
TListaPadrao TCTE::ListaUnidades() { return ComPadrao(Unidades(), 3); }

// ---------------------------------------------------------------- the CTE row

TParametros TCTE::parametrosLinha() const
{
    // Serves both the INSERT of Novo and the UPDATE of Grava, which bind by name, so each name
    // must match a placeholder in both statements. The row id is not among them and Grava appends
    // it. DHEMI is taken from the clock on every call, so each save moves the emission time to the
    // moment of saving.
    return {{QStringLiteral("CRT"), CRT},
            {QStringLiteral("ID_TOMADOR"), idParte(ID_TOMADOR)},
            {QStringLiteral("ID_REMETENTE"), idParte(ID_REMETENTE)},
            {QStringLiteral("ID_DESTINATARIO"), idParte(ID_DESTINATARIO)},
            {QStringLiteral("ID_EXPEDIDOR"), idParte(ID_EXPEDIDOR)},
            {QStringLiteral("ID_RECEBEDOR"), idParte(ID_RECEBEDOR)},
            {QStringLiteral("SERIE"), SERIE},
            {QStringLiteral("NCT"), NCT},
            {QStringLiteral("CFOP"), CFOP},
            {QStringLiteral("TPCTE"), TPCTE},
            {QStringLiteral("INDGLOBALIZADO"), INDGLOBALIZADO},
            {QStringLiteral("TPSERV"), TPSERV},
            {QStringLiteral("TOMA"), TOMA},
            {QStringLiteral("INDIETOMA"), INDIETOMA},
            {QStringLiteral("VTPREST"), VTPREST},
            {QStringLiteral("VREC"), VREC},
            // The insured value is always the cargo's.
            {QStringLiteral("VCARGAAVERB"), VCARGA},
            {QStringLiteral("DHEMI"), Agora()},
            {QStringLiteral("NATOP"), NATOP.trimmed()},
            {QStringLiteral("CST"), CST},
            {QStringLiteral("CMUNINI"), CMUNINI},
            {QStringLiteral("VCARGA"), VCARGA},
            {QStringLiteral("CMUNFIM"), CMUNFIM},
            {QStringLiteral("UFINI"), UFINI.trimmed()},
            {QStringLiteral("UFFIM"), UFFIM.trimmed()},
            {QStringLiteral("XMUNINI"), XMUNINI.trimmed()},
            {QStringLiteral("XMUNFIM"), XMUNFIM.trimmed()},
            {QStringLiteral("PROPRED"), PROPRED.trimmed()},
            {QStringLiteral("XOUTCAT"), XOUTCAT.trimmed()},
            {QStringLiteral("RNTRC"), RNTRC.trimmed()},
            {QStringLiteral("XOBS"), XOBS.trimmed()}};
}

void TCTE::Carregar()
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT %1 FROM CTE WHERE ID = :ID").arg(kColunas),
                                {{QStringLiteral("ID"), ID_CTE}}, QStringLiteral("Erro ao carregar CTE!\r"));
    // Reads each column by name, so the order in kColunas does not matter here. VCARGAAVERB and
    // DHEMI are selected with the rest but fill no field, since parametrosLinha derives both again
    // when the row is written.
    const auto c = [&q](const char *nome) { return q.campo(QString::fromLatin1(nome)); };
    CRT = c("CRT").asInteger();
    ID_TOMADOR = c("ID_TOMADOR").asInteger();
    ID_REMETENTE = c("ID_REMETENTE").asInteger();
    ID_DESTINATARIO = c("ID_DESTINATARIO").asInteger();
    ID_EXPEDIDOR = c("ID_EXPEDIDOR").asInteger();
    ID_RECEBEDOR = c("ID_RECEBEDOR").asInteger();
    SERIE = c("SERIE").asInteger();
    NCT = c("NCT").asInteger();
    CFOP = c("CFOP").asInteger();
    TPCTE = c("TPCTE").asInteger();
    INDGLOBALIZADO = c("INDGLOBALIZADO").asBoolean();
    TPSERV = c("TPSERV").asInteger();
    TOMA = c("TOMA").asInteger();
    INDIETOMA = c("INDIETOMA").asInteger();
    VTPREST = c("VTPREST").asCurrency();
    VREC = c("VREC").asCurrency();
    NATOP = c("NATOP").asString();
    CST = c("CST").asInteger();
    CMUNINI = c("CMUNINI").asInteger();
    VCARGA = c("VCARGA").asCurrency();
    CMUNFIM = c("CMUNFIM").asInteger();
    UFINI = c("UFINI").asString();
    UFFIM = c("UFFIM").asString();
    XMUNINI = c("XMUNINI").asString();
    XMUNFIM = c("XMUNFIM").asString();
    PROPRED = c("PROPRED").asString();
    XOUTCAT = c("XOUTCAT").asString();
    RNTRC = c("RNTRC").asString();
    XOBS = c("XOBS").asString();
}

// Creates the row in the database straight away, with starting values, instead of waiting for the
// first Salvar. The later edits are therefore updates of a row that already has its number, and
// the parties, still 0 here, go in as NULL.
void TCTE::Novo()
{
    try {
        TConfig &cfg = config();
        // Opened before the number is reserved and committed after the insert, so that the number
        // and the row stand or fall together.
        TGuardaTransacao guarda(dm().Transacao());
        CRT = cfg.CRT_Emissor();
        SERIE = cfg.SerieCTE();
        CFOP = 6351;
        TPCTE = 0;
        INDGLOBALIZADO = false;
        TPSERV = 0;
        TOMA = 3;
        INDIETOMA = 1;
        VTPREST = Currency();
        VREC = Currency();
        VCARGA = Currency();
        CST = 1001;
        NATOP = QStringLiteral("Serviço de Transporte");
        CMUNINI = 0;
        CMUNFIM = 0;
        // The service starts and ends, until the operator says otherwise, in the
        // issuer's state.
        const QString uf = cfg.UFEmissor().trimmed().toUpper();
        UFINI = uf;
        UFFIM = uf;
        XMUNINI.clear();
        XMUNFIM.clear();
        PROPRED.clear();
        XOUTCAT.clear();
        RNTRC.clear();
        ID_TOMADOR = ID_REMETENTE = ID_DESTINATARIO = ID_EXPEDIDOR = ID_RECEBEDOR = 0;
        // The number is taken in this transaction: another terminal waits for it and
        // takes the next one, and a failed insert gives it back.
        NCT = cfg.ReservaNumeroCTE();
        TFbQuery &q = dm().Comando(
            QStringLiteral("INSERT INTO CTE (%1) VALUES (:CRT, :ID_TOMADOR, :ID_REMETENTE, :ID_DESTINATARIO, "
                           ":ID_EXPEDIDOR, :ID_RECEBEDOR, :SERIE, :NCT, :CFOP, :TPCTE, :INDGLOBALIZADO, :TPSERV, :TOMA, "
                           ":INDIETOMA, :VTPREST, :VREC, :VCARGAAVERB, :DHEMI, :NATOP, :CST, :CMUNINI, :VCARGA, "
                           ":CMUNFIM, :UFINI, :UFFIM, :XMUNINI, :XMUNFIM, :PROPRED, :XOUTCAT, :RNTRC, :XOBS) "
                           "RETURNING(ID)")
                .arg(kColunas),
            parametrosLinha());
        // The id is read from the result while the transaction is open but reaches ID_CTE only
        // after the commit, so a failure leaves ID_CTE on the row it named before.
        const int novo = q.campo(QStringLiteral("ID")).asInteger();
        guarda.commit();
        ID_CTE = novo;
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao criar CTE!"), e);
    }
}

bool TCTE::Salvar()
{
    // Confere runs first, as an argument, and may fill in ID_TOMADOR; Grava is handed over as a
    // callback so that Salva can weigh the message before anything is written.
    return CTeComum::Salva(Confere(), [this] { Grava(); });
}

// Returns the text of the first check that fails, in the order below. It is more than a test: it
// can set ID_TOMADOR, which the write afterwards relies on.
QString TCTE::Confere()
{
    // Equal values pass: 100,00 to receive on a service of 100,00 is accepted, 100,01 is not.
    if (VREC > VTPREST)
        return QStringLiteral("O Valor a Receber não pode ser maior que o valor total da prestação do serviço!");
    // A taker kind that names one of the parties (sender, expeditor, receiver,
    // recipient) makes that party the taker when none is picked apart.
    if (ID_TOMADOR == 0) {
        // Ordered by the codes of Tomadores, not by the order of the columns. TOMA 3 takes
        // ID_DESTINATARIO; TOMA 1 without an expeditor gives 0 and ends in the message below; TOMA
        // 4 ("Outros") names no party, so its taker has to be picked by the operator.
        const int partes[] = {ID_REMETENTE, ID_EXPEDIDOR, ID_RECEBEDOR, ID_DESTINATARIO};
        if (TOMA >= 0 && TOMA <= 3)
            ID_TOMADOR = partes[TOMA];
    }
    // Must come after the party has been tried as taker, or a CT-e whose taker is simply its
    // sender would be refused.
    if (ID_TOMADOR == 0)
        return QStringLiteral("Escolha um tomador para o serviço!");
    if (ID_REMETENTE == 0)
        return QStringLiteral("Escolha um remetente para o serviço!");
    if (ID_DESTINATARIO == 0)
        return QStringLiteral("Escolha um destinatário para o serviço!");
    // A number another CT-e has is told before the database refuses it.
    return DocumentoTransporte::NumeroUsado(dm(), DocumentoTransporte::TTabela::CTE, ID_CTE, SERIE, NCT);
}

// Writes the whole row from the fields, so a field that was not loaded overwrites the stored
// value; call Carregar for the same ID_CTE before changing single values.
void TCTE::Grava()
{
    try {
        TParametros p = parametrosLinha();
        p.append({QStringLiteral("ID"), ID_CTE});
        TGuardaTransacao guarda(dm().Transacao());
        dm().Comando(QStringLiteral("UPDATE CTE SET CRT = :CRT, ID_TOMADOR = :ID_TOMADOR, ID_REMETENTE = :ID_REMETENTE, "
                                    "ID_DESTINATARIO = :ID_DESTINATARIO, ID_EXPEDIDOR = :ID_EXPEDIDOR, ID_RECEBEDOR = "
                                    ":ID_RECEBEDOR, SERIE = :SERIE, NCT = :NCT, CFOP = :CFOP, TPCTE = :TPCTE, "
                                    "INDGLOBALIZADO = :INDGLOBALIZADO, TPSERV = :TPSERV, TOMA = :TOMA, INDIETOMA = "
                                    ":INDIETOMA, VTPREST = :VTPREST, VREC = :VREC, VCARGAAVERB = :VCARGAAVERB, DHEMI = "
                                    ":DHEMI, NATOP = :NATOP, CST = :CST, CMUNINI = :CMUNINI, VCARGA = :VCARGA, CMUNFIM "
                                    "= :CMUNFIM, UFINI = :UFINI, UFFIM = :UFFIM, XMUNINI = :XMUNINI, XMUNFIM = "
                                    ":XMUNFIM, PROPRED = :PROPRED, XOUTCAT = :XOUTCAT, RNTRC = :RNTRC, XOBS = :XOBS "
                                    "WHERE ID = :ID"),
                     p);
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao salvar CTE!"), e);
    }
}

// Copies the row ID_CTE names, with its children, under a new number, and leaves the object on the
// copy. Only the id, series and number are set at the end, the other fields being reset by Limpar,
// so the caller loads the copy with Carregar.
bool TCTE::Clonar()
{
    const int origem = ID_CTE;
    // Taken outside the try block: without a configuration the call throws before anything has
    // been touched.
    TConfig &cfg = config();
    try {
        // The SELECT has to follow kColunas position by position. Its seventh, eighth and
        // eighteenth places hold :SERIE, :NCT and :DHEMI, so the copy gets its own series, number
        // and time, while the other columns come from the source row. The two lambdas supply the
        // series and the number only when ClonaLinha asks for them, and the last one copies the
        // children once the new id is known.
        const CTeComum::Copia c = CTeComum::ClonaLinha(
            dm(), DocumentoTransporte::TTabela::CTE, origem, [&cfg] { return cfg.SerieCTE(); },
            [&cfg] { return cfg.ReservaNumeroCTE(); },
            QStringLiteral("INSERT INTO CTE (%1) SELECT CRT, ID_TOMADOR, ID_REMETENTE, ID_DESTINATARIO, ID_EXPEDIDOR, "
                           "ID_RECEBEDOR, :SERIE, :NCT, CFOP, TPCTE, INDGLOBALIZADO, TPSERV, TOMA, INDIETOMA, VTPREST, "
                           "VREC, VCARGAAVERB, :DHEMI, NATOP, CST, CMUNINI, VCARGA, CMUNFIM, UFINI, UFFIM, XMUNINI, "
                           "XMUNFIM, PROPRED, XOUTCAT, RNTRC, XOBS FROM CTE WHERE ID = :ID_CLONE RETURNING(ID)")
                .arg(kColunas),
            Agora(), [this, origem](int novo) { clonarFilhos(origem, novo); });
        // Done only after ClonaLinha has returned, since clonarFilhos still uses the fields of
        // this object.
        Limpar();
        ID_CTE = c.id;
        SERIE = c.serie;
        NCT = c.numero;
    } catch (...) {
        // Nothing of the copy is left: the source stays the row in hand.
        ID_CTE = origem;
        throw;
    }
    return true;
}

// Runs inside Clonar, as the callback of ClonaLinha, and opens no transaction of its own. Cargo
// and key rows go one by one from `origem` to `novo`; the ICMS row travels through the fields of
// this object.
void TCTE::clonarFilhos(int origem, int novo)
{
    TMemDataset d;
    // The rows are first copied to memory, so the inserts in the loop do not disturb the reading.
    // ORDER BY ID makes the copies go in the order of the originals, which is also the order the
    // lists show.
    dm().Copia(d, QStringLiteral("SELECT CUNID, TPMED, QCARGA FROM CTE_INF_CARGA WHERE ID_CTE = :ID_CTE ORDER BY ID"),
               {{QStringLiteral("ID_CTE"), origem}}, QStringLiteral("Erro clonar info carga!\r"));
    for (d.primeiro(); !d.eof(); d.proximo())
        dm().Comando(QStringLiteral("INSERT INTO CTE_INF_CARGA(ID_CTE, CUNID, TPMED, QCARGA) VALUES(:ID_CTE, :CUNID, "
                                    ":TPMED, :QCARGA)"),
                     {{QStringLiteral("ID_CTE"), novo},
                      {QStringLiteral("CUNID"), d.campo(QStringLiteral("CUNID"))},
                      {QStringLiteral("TPMED"), d.campo(QStringLiteral("TPMED"))},
                      {QStringLiteral("QCARGA"), d.campo(QStringLiteral("QCARGA"))}},
                     QStringLiteral("Erro clonar info carga!\r"));

    // The same dataset is used again, as the cargo rows in it are done with.
    dm().Copia(d, QStringLiteral("SELECT CHAVE FROM CTE_CHAVES WHERE ID_CTE = :ID_CTE ORDER BY ID"),
               {{QStringLiteral("ID_CTE"), origem}}, QStringLiteral("Erro clonar chaves!\r"));
    for (d.primeiro(); !d.eof(); d.proximo())
        dm().Comando(QStringLiteral("INSERT INTO CTE_CHAVES(ID_CTE, CHAVE) VALUES(:ID_CTE, :CHAVE)"),
                     {{QStringLiteral("ID_CTE"), novo}, {QStringLiteral("CHAVE"), d.campo(QStringLiteral("CHAVE"))}},
                     QStringLiteral("Erro clonar chaves!\r"));

    // CarregarICMS reads the row of ID_CTE, so the object has to name the source here; the target
    // id is given apart, in parametrosICMS(novo).
    ID_CTE = origem;
    try {
        CarregarICMS();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro clonar icms!"), e);
    }
    // A plain INSERT, unlike the upsert in SalvarICMS, because a CT-e created a moment ago has no
    // ICMS row yet.
    dm().Comando(QStringLiteral("INSERT INTO CTE_ICMS (ID_CTE, %1) VALUES (:ID_CTE, :VBC, :PICMS, :VICMS, :PREDBC, "
                                ":VCRED, :PREDBCOUTRAUF, :VBCOUTRAUF, :PICMSOUTRAUF, :VICMSOUTRAUF)")
                     .arg(kColunasICMS),
                 parametrosICMS(novo), QStringLiteral("Erro clonar icms!\r"));
}

void TCTE::Listar(TMemDataset &dados)
{
    // Periodo, ID_TOMADOR and ID are inputs here, so set or reset them before the call. The
    // results come back in three places: the rows in `dados`, their total in Total and their
    // number in QTD_REG.
    Total = CTeComum::ListaMes(dm(), DocumentoTransporte::TTabela::CTE, dados, Periodo, ID_TOMADOR, ID);
    QTD_REG = dados.quantidade();
}

void TCTE::PrimeiroPendente()
{
    // Keeps only the day, as date() drops the time of the value found.
    DATA_EMISSAO = CTeComum::PrimeiroPendente(dm(), DocumentoTransporte::TTabela::CTE).date();
}

// ---------------------------------------------------------------- children

void TCTE::ListarInfCarga(TMemDataset &dados)
{
    // QTD_REG is more than information: TFormCTEListaFilho::Atualizar enables the delete button by
    // it, so each of the child lists has to set it.
    QTD_REG = dm().Copia(dados, QStringLiteral("SELECT ID, CUNID, TPMED, QCARGA FROM CTE_INF_CARGA WHERE ID_CTE = "
                                               ":ID_CTE ORDER BY ID ASC"),
                         {{QStringLiteral("ID_CTE"), ID_CTE}}, QStringLiteral("Erro ao carregar info dados!\r"));
}

bool TCTE::InserirInfCarga()
{
    // Checked before the transaction is opened, so a refusal costs nothing in the database. False
    // means the operator has been told already; a database failure comes as an exception instead.
    if (QCARGA.isZero()) {
        TQVBase::Aviso(QStringLiteral("Digite um valor válido para a quantidade de carga."));
        return false;
    }
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("INSERT INTO CTE_INF_CARGA(ID_CTE, CUNID, TPMED, QCARGA) VALUES(:ID_CTE, :CUNID, :TPMED, "
                                ":QCARGA)"),
                 {{QStringLiteral("ID_CTE"), ID_CTE},
                  {QStringLiteral("CUNID"), CUNID},
                  {QStringLiteral("TPMED"), TPMED.trimmed()},
                  {QStringLiteral("QCARGA"), QCARGA}},
                 QStringLiteral("Erro ao inserir info carga da CTE!\r"));
    guarda.commit();
    return true;
}

void TCTE::ExcluirInfCarga()
{
    // The guard ends the transaction when it goes out of scope without a commit, so an error in
    // the delete leaves the row in place.
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("DELETE FROM CTE_INF_CARGA WHERE ID = :ID"), {{QStringLiteral("ID"), ID_INFO_CARGA}});
    guarda.commit();
}

Currency TCTE::SomaQCarga(int idCTe)
{
    // SUM without GROUP BY gives one row even for a CT-e with no cargo, with NULL in T, so there
    // is a row to read in either case. Different units are added together as plain numbers: 10 KG
    // and 5 UNIDADE give 15.
    return dm()
        .Consulta(QStringLiteral("SELECT SUM(QCARGA) T FROM CTE_INF_CARGA WHERE ID_CTE = :ID_CTE"),
                  {{QStringLiteral("ID_CTE"), idCTe}})
        .campo(QStringLiteral("T"))
        .asCurrency();
}

void TCTE::ListarChaves(TMemDataset &dados)
{
    QTD_REG = dm().Copia(dados, QStringLiteral("SELECT ID, CHAVE FROM CTE_CHAVES WHERE ID_CTE = :ID_CTE ORDER BY ID ASC"),
                         {{QStringLiteral("ID_CTE"), ID_CTE}}, QStringLiteral("Erro ao carregar chaves!\r"));
}

// Normalises the key, checks it, looks for it among the keys of this CT-e and only then inserts
// it. Each refusal shows its message and returns false. Once the key has passed the check, CHAVE
// holds the normalised text, even if the key then turns out to be a repeat.
bool TCTE::InserirChave()
{
    // As keys are shown (dots, blanks): their digits, and the capitals an
    // alphanumeric CNPJ puts in them.
    QString chave = ValidadorDocumento::caracteresChave(CHAVE);
    if (chave.isEmpty())
        chave = QStringLiteral("0");
    // Cut before the check, so of a pasted text with 46 key characters the last two are dropped
    // and the first 44 are judged.
    chave = chave.left(44);
    if (!TQVBase::ValidaChaveAcesso(chave, false)) {
        TQVBase::Aviso(QStringLiteral("Chave inválida!"));
        return false;
    }
    CHAVE = chave;
    // Opened before the look-up, so the search and the insert belong to one transaction. The
    // return for a repeated key leaves without a commit, which loses nothing because only a read
    // has run.
    TGuardaTransacao guarda(dm().Transacao());
    // One row is enough to prove a repeat, hence FIRST 1, and "not at the end" means that it was
    // found. The search is limited to this CT-e, so the same key may stand in another one.
    const bool repetida = !dm().Consulta(QStringLiteral("SELECT FIRST 1 ID FROM CTE_CHAVES WHERE ID_CTE = :ID_CTE AND "
                                                        "CHAVE = :CHAVE"),
                                         {{QStringLiteral("ID_CTE"), ID_CTE}, {QStringLiteral("CHAVE"), chave}},
                                         QStringLiteral("Erro ao inserir chave!\r"))
                               .eof();
    // The look-up is closed, on both paths, before the module is given its next statement.
    dm().Query().fecha();
    if (repetida) {
        TQVBase::Aviso(QStringLiteral("Esta chave já está nas notas fiscais deste CT-e!"));
        return false;
    }
    // Stores the local `chave`, the same text the look-up used; storing another form of the key
    // would let the next look-up miss it.
    dm().Comando(QStringLiteral("INSERT INTO CTE_CHAVES(ID_CTE, CHAVE) VALUES(:ID_CTE, :CHAVE)"),
                 {{QStringLiteral("ID_CTE"), ID_CTE}, {QStringLiteral("CHAVE"), chave}},
                 QStringLiteral("Erro ao inserir chave!\r"));
    guarda.commit();
    return true;
}

void TCTE::ExcluirChave()
{
    TGuardaTransacao guarda(dm().Transacao());
    // Goes by ID_CHAVES, the id of the key row, which the caller sets; the key text and ID_CTE are
    // not looked at.
    dm().Comando(QStringLiteral("DELETE FROM CTE_CHAVES WHERE ID = :ID"), {{QStringLiteral("ID"), ID_CHAVES}});
    guarda.commit();
}

void TCTE::ListarChavesAnteriores(TMemDataset &dados)
{
    // A LEFT JOIN, because ID_EMISSOR may be NULL (InserirChaveAnterior stores an issuer of 0 that
    // way): such a key is still listed, with an empty name, and can be deleted.
    QTD_REG = dm().Copia(dados, QStringLiteral("SELECT CT.ID, CT.ID_EMISSOR, CL.RAZAO, CT.CHAVE FROM CTE_CHAVES_ANT_CTE "
                                               "CT LEFT JOIN CLIENTES CL ON CT.ID_EMISSOR = CL.ID WHERE CT.ID_CTE = "
                                               ":ID_CTE ORDER BY CT.ID ASC"),
                         {{QStringLiteral("ID_CTE"), ID_CTE}},
                         QStringLiteral("Erro ao carregar chaves dos CTEs anteriores!\r"));
}

// Expects a key that has already been normalised and checked, as TFormCTE_CHAVES_ANT_CTE::adiciona
// does; here it is only trimmed. This is also why it returns nothing, unlike InserirChave: it has
// no refusal to report, and failures come as exceptions.
void TCTE::InserirChaveAnterior()
{
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("INSERT INTO CTE_CHAVES_ANT_CTE(ID_CTE, ID_EMISSOR, CHAVE) VALUES(:ID_CTE, :ID_EMISSOR, "
                                ":CHAVE)"),
                 {{QStringLiteral("ID_CTE"), ID_CTE},
                  {QStringLiteral("ID_EMISSOR"), idParte(ID_EMISSOR_CTE_ANT)},
                  {QStringLiteral("CHAVE"), CHAVE.trimmed()}},
                 QStringLiteral("Erro ao adicionar a chave!\r"));
    guarda.commit();
}

void TCTE::ExcluirChaveAnterior(int id)
{
    dm().ExcluiRegistro(QStringLiteral("CTE_CHAVES_ANT_CTE"), id, QStringLiteral("Chave excluida"));
}

// The CT-e id is a parameter and not read from ID_CTE, since clonarFilhos writes the values loaded
// from one CT-e under the id of another.
TParametros TCTE::parametrosICMS(int idCTe) const
{
    return {{QStringLiteral("ID_CTE"), idCTe},
            {QStringLiteral("VBC"), VBC},
            {QStringLiteral("PICMS"), PICMS},
            {QStringLiteral("VICMS"), VICMS},
            {QStringLiteral("PREDBC"), PREDBC},
            {QStringLiteral("VCRED"), VCRED},
            {QStringLiteral("PREDBCOUTRAUF"), PREDBCOUTRAUF},
            {QStringLiteral("VBCOUTRAUF"), VBCOUTRAUF},
            {QStringLiteral("PICMSOUTRAUF"), PICMSOUTRAUF},
            {QStringLiteral("VICMSOUTRAUF"), VICMSOUTRAUF}};
}

void TCTE::CarregarICMS()
{
    // Overwrites all nine ICMS fields, so values set before this call are lost. clonarFilhos
    // depends on that: the fields hold the source's values afterwards, whatever was in them.
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT %1 FROM CTE_ICMS WHERE ID_CTE = :ID_CTE").arg(kColunasICMS),
                                {{QStringLiteral("ID_CTE"), ID_CTE}}, QStringLiteral("Erro ao carregar ICMS do CTE!\r"));
    const auto c = [&q](const char *nome) { return q.campo(QString::fromLatin1(nome)).asCurrency(); };
    VBC = c("VBC");
    PICMS = c("PICMS");
    VICMS = c("VICMS");
    PREDBC = c("PREDBC");
    VCRED = c("VCRED");
    PREDBCOUTRAUF = c("PREDBCOUTRAUF");
    VBCOUTRAUF = c("VBCOUTRAUF");
    PICMSOUTRAUF = c("PICMSOUTRAUF");
    VICMSOUTRAUF = c("VICMSOUTRAUF");
}

void TCTE::SalvarICMS()
{
    TGuardaTransacao guarda(dm().Transacao());
    // MATCHING(ID_CTE) updates the row of this CT-e or creates it, so there is no need to ask
    // first whether one exists, and saving twice leaves a single row. All nine columns are written
    // each time, so a group left at 0 in the object replaces what was stored for it.
    dm().Comando(QStringLiteral("UPDATE OR INSERT INTO CTE_ICMS (ID_CTE, %1) VALUES (:ID_CTE, :VBC, :PICMS, :VICMS, "
                                ":PREDBC, :VCRED, :PREDBCOUTRAUF, :VBCOUTRAUF, :PICMSOUTRAUF, :VICMSOUTRAUF) "
                                "MATCHING(ID_CTE)")
                     .arg(kColunasICMS),
                 parametrosICMS(ID_CTE), QStringLiteral("Erro ao atualiza ICMS do CTE!\r"));
    guarda.commit();
}
