// The CTEOS table: the rows, their copies and the code tables.
#include "transport/cteos/libCTEOS.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "platform/sql/ErroBanco.h"
#include "transport/DocumentoTransporte.h"
#include "transport/cte/CTeComum.h"

#include <QRandomGenerator>

namespace {

// The columns of a row that the screens edit, in the order of the statements.
const QString kColunas = QStringLiteral(
    "CRT, ID_TOMADOR, SERIE, NCT, CFOP, TPCTE, TPSERV, VTPREST, VREC, DHEMI, DHVIAGEM, NATOP, CST, CMUNINI, CMUNFIM, "
    "UFINI, UFFIM, XMUNINI, XMUNFIM, TAF, VEIC_PLACA, VEIC_UF, VEIC_RENAVAM, CPLXOBX, XDESCRSERV, NROREGESTADUAL");

// The municipality a new service starts in when the issuer is in Paraná.
constexpr int kCodMunInicioPR = 4104709;
// And the one it ends in, until the operator says otherwise.
constexpr int kCodMunFim = 3515400;

// A taker id of 0 is "none": stored as NULL, so the foreign key accepts it.
Valor idTomador(int id) { return id > 0 ? Valor(id) : Valor(); }

} // namespace

// Both pointers may be null: dm() and config() then fall back to the program's own objects at each
// call, so an instance can be built before those exist.
TCTEOS::TCTEOS(TDataModulo *dm, TConfig *config) : m_dm(dm), m_config(config)
{
    // The upper bound is exclusive, so the draw runs from 10000000 to 99999999: 8 digits without a
    // leading zero to lose, as the code travels as an int.
    SorteiaCodigoNumerico = [] { return int(QRandomGenerator::system()->bounded(10000000, 100000000)); };
    Agora = [] { return QDateTime::currentDateTime(); };
}

TDataModulo &TCTEOS::dm() const { return BancoAtual(m_dm); }

// The settings given to the constructor win over the global Config. With neither, this raises
// instead of returning a null reference, so callers use the result unchecked.
TConfig &TCTEOS::config() const
{
    TConfig *c = m_config ? m_config : Config;
    if (!c)
        throw ErroBanco(QStringLiteral("Configurações não carregadas!"));
    return *c;
}

// ---------------------------------------------------------------- code tables

const TListaCodigos &TCTEOS::CodigosCFOP()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The captions are the codes themselves.
    static const TListaCodigos t{{QStringLiteral("6353"), 6353}, {QStringLiteral("5353"), 5353}};
    return t;
}

const TListaCodigos &TCTEOS::TiposCTe()
{
    static const TListaCodigos t{{QStringLiteral("Normal"), 0}};
    return t;
}

const TListaCodigos &TCTEOS::TiposServico()
{
    static const TListaCodigos t{{QStringLiteral("Transporte de Pessoas"), 6}};
    return t;
}

using DocumentoTransporte::ComPadrao;
using DocumentoTransporte::TListaPadrao;

// The defaults of these three lists (5353, 0 and 6) are the values Novo writes to a new row.
// Change them together, and keep each among the codes of its table.
TListaPadrao TCTEOS::ListaCFOP() { return ComPadrao(CodigosCFOP(), 5353); }
TListaPadrao TCTEOS::ListaTipoCTe() { return ComPadrao(TiposCTe(), 0); }
TListaPadrao TCTEOS::ListaTipoServico() { return ComPadrao(TiposServico(), 6); }

// ---------------------------------------------------------------- the CTEOS row

TParametros TCTEOS::parametrosLinha() const
{
    // One reading of the clock serves both dates, so a row without a valid trip date gets DHVIAGEM
    // equal to DHEMI to the millisecond.
    const QDateTime agora = Agora();
    // Shared by the INSERT of Novo and the UPDATE of Grava: the names must match the placeholders
    // of both. The TPCTEOS field goes under TPCTE, its column's name. DHEMI takes the clock and
    // not a field, so every save moves the emission moment. The row's id is left out, as the
    // INSERT has none; Grava appends it.
    return {{QStringLiteral("CRT"), CRT},
            {QStringLiteral("ID_TOMADOR"), idTomador(ID_TOMADOR)},
            {QStringLiteral("SERIE"), SERIE},
            {QStringLiteral("NCT"), NCT},
            {QStringLiteral("CFOP"), CFOP},
            {QStringLiteral("TPCTE"), TPCTEOS},
            {QStringLiteral("TPSERV"), TPSERV},
            {QStringLiteral("VTPREST"), VTPREST},
            {QStringLiteral("VREC"), VREC},
            {QStringLiteral("DHEMI"), agora},
            {QStringLiteral("DHVIAGEM"), DHVIAGEM.isValid() ? DHVIAGEM : agora},
            {QStringLiteral("NATOP"), NATOP.trimmed()},
            {QStringLiteral("CST"), CST},
            {QStringLiteral("CMUNINI"), CMUNINI},
            {QStringLiteral("CMUNFIM"), CMUNFIM},
            {QStringLiteral("UFINI"), UFINI.trimmed()},
            {QStringLiteral("UFFIM"), UFFIM.trimmed()},
            {QStringLiteral("XMUNINI"), XMUNINI.trimmed()},
            {QStringLiteral("XMUNFIM"), XMUNFIM.trimmed()},
            {QStringLiteral("TAF"), TAF.trimmed()},
            {QStringLiteral("VEIC_PLACA"), VEIC_PLACA.trimmed()},
            {QStringLiteral("VEIC_UF"), VEIC_UF.trimmed()},
            {QStringLiteral("VEIC_RENAVAM"), VEIC_RENAVAM.trimmed()},
            {QStringLiteral("CPLXOBX"), CPLXOBX.trimmed()},
            {QStringLiteral("XDESCRSERV"), XDESCRSERV.trimmed()},
            {QStringLiteral("NROREGESTADUAL"), NROREGESTADUAL.trimmed()}};
}

// Fills the fields from the row and overwrites edits not saved. DHEMI is selected with the other
// columns but has no field: the next write stamps it anew.
void TCTEOS::Carregar()
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT %1 FROM CTEOS WHERE ID = :ID").arg(kColunas),
                                {{QStringLiteral("ID"), ID_CTEOS}}, QStringLiteral("Erro ao carregar CTEOS!\r"));
    // Reads from the shared query by reference, so no other statement may run on the database
    // object until the last field below is taken.
    const auto c = [&q](const char *nome) { return q.campo(QString::fromLatin1(nome)); };
    CRT = c("CRT").asInteger();
    ID_TOMADOR = c("ID_TOMADOR").asInteger();
    SERIE = c("SERIE").asInteger();
    NCT = c("NCT").asInteger();
    CFOP = c("CFOP").asInteger();
    TPCTEOS = c("TPCTE").asInteger();
    TPSERV = c("TPSERV").asInteger();
    VTPREST = c("VTPREST").asCurrency();
    VREC = c("VREC").asCurrency();
    DHVIAGEM = c("DHVIAGEM").asDateTime();
    NATOP = c("NATOP").asString();
    CST = c("CST").asInteger();
    CMUNINI = c("CMUNINI").asInteger();
    CMUNFIM = c("CMUNFIM").asInteger();
    UFINI = c("UFINI").asString();
    UFFIM = c("UFFIM").asString();
    XMUNINI = c("XMUNINI").asString();
    XMUNFIM = c("XMUNFIM").asString();
    TAF = c("TAF").asString();
    VEIC_PLACA = c("VEIC_PLACA").asString();
    VEIC_UF = c("VEIC_UF").asString();
    VEIC_RENAVAM = c("VEIC_RENAVAM").asString();
    CPLXOBX = c("CPLXOBX").asString();
    XDESCRSERV = c("XDESCRSERV").asString();
    NROREGESTADUAL = c("NROREGESTADUAL").asString();
}

// Fills the fields with the defaults, lets the newest row complete the vehicle and texts, then
// reserves a number and inserts. Values the caller set before the call are overwritten, except the
// vehicle, observations and description.
int TCTEOS::Novo()
{
    try {
        // Asked for inside the try, so missing settings are reported under this operation's own
        // text like a database failure.
        TConfig &cfg = config();
        CRT = cfg.CRT_Emissor();
        SERIE = cfg.SerieCTEOS();
        CFOP = 5353;
        TPCTEOS = 0;
        TPSERV = 6;
        VTPREST = Currency();
        VREC = Currency();
        NATOP = QStringLiteral("Serviço de Transporte");
        CST = 40;
        // The service starts in the issuer's state: in Paraná at the usual town,
        // elsewhere at the issuer's own municipality.
        UFINI = CTeComum::UFEmissor(cfg);
        // An issuer without a state in the settings counts as Paraná too. With "SP" the other
        // branch runs, and code and name both come from the settings.
        if (UFINI.isEmpty() || UFINI == QLatin1String("PR")) {
            UFINI = QStringLiteral("PR");
            CMUNINI = kCodMunInicioPR;
            XMUNINI = QStringLiteral("CARLÓPOLIS");
        } else {
            CMUNINI = cfg.CodMunEmissor();
            XMUNINI = cfg.MunicipioEmissor();
        }
        // Only the code of the end municipality has a default: its name and state stay empty, and
        // Confere treats an empty end state as outside the issuer's state when the issuer has one.
        CMUNFIM = kCodMunFim;
        XMUNFIM.clear();
        UFFIM.clear();
        TAF.clear();
        NROREGESTADUAL.clear();
        ID_TOMADOR = 0;
        // A null date is stored as the moment of the insert by parametrosLinha, but the field
        // itself stays null until Carregar reads the row.
        DHVIAGEM = QDateTime();

        // The vehicle, observations and description of the newest row, for those
        // the caller left empty.
        TFbQuery &ultimo = dm().Consulta(QStringLiteral("SELECT FIRST 1 VEIC_PLACA, VEIC_UF, VEIC_RENAVAM, CPLXOBX, "
                                                        "XDESCRSERV FROM CTEOS ORDER BY ID DESC"));
        // Each field is judged alone, blanks counting as empty: a caller who set only the plate
        // keeps it and gets the other four from the newest row. These reads must end before the
        // number is reserved and the INSERT runs, as they use the shared query.
        const auto herda = [&ultimo](QString &campo, const char *coluna) {
            if (campo.trimmed().isEmpty())
                campo = ultimo.campo(QString::fromLatin1(coluna)).asString();
        };
        herda(VEIC_PLACA, "VEIC_PLACA");
        herda(VEIC_UF, "VEIC_UF");
        herda(VEIC_RENAVAM, "VEIC_RENAVAM");
        herda(CPLXOBX, "CPLXOBX");
        herda(XDESCRSERV, "XDESCRSERV");

        // Leaving the block by an exception before commit() undoes both the reservation and the
        // insert.
        TGuardaTransacao guarda(dm().Transacao());
        // The number is taken in this transaction: another terminal waits for it and
        // takes the next one, and a failed insert gives it back.
        NCT = cfg.ReservaNumeroCTEOS();
        // Values are matched to kColunas by position, so a new column needs its place in that
        // list, here, in parametrosLinha and in the SELECT of Clonar. The 0 at the end is CSTAT,
        // which kColunas does not hold.
        TFbQuery &q = dm().Comando(
            QStringLiteral("INSERT INTO CTEOS (%1, CSTAT) VALUES (:CRT, :ID_TOMADOR, :SERIE, :NCT, :CFOP, :TPCTE, "
                           ":TPSERV, :VTPREST, :VREC, :DHEMI, :DHVIAGEM, :NATOP, :CST, :CMUNINI, :CMUNFIM, :UFINI, "
                           ":UFFIM, :XMUNINI, :XMUNFIM, :TAF, :VEIC_PLACA, :VEIC_UF, :VEIC_RENAVAM, :CPLXOBX, "
                           ":XDESCRSERV, :NROREGESTADUAL, 0) RETURNING(ID)")
                .arg(kColunas),
            parametrosLinha());
        // The id is read from the statement's result before the commit, and reaches ID_CTEOS only
        // after it: a failed insert leaves ID_CTEOS as it was.
        const int novo = q.campo(QStringLiteral("ID")).asInteger();
        guarda.commit();
        ID_CTEOS = novo;
        return novo;
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao criar CTEOS!"), e);
    }
}

// Confere runs first, as an argument, and may change fields. The write is passed as a function, so
// that it can be held back when Confere gives a reason.
bool TCTEOS::Salvar()
{
    return CTeComum::Salva(Confere(), [this] { Grava(); });
}

// Returns the first reason found, in the order of the checks. It also corrects fields on the way,
// and those changes remain when the save is refused. With an issuer in PR, an end state of " pr "
// matches after trimming and upper-casing, so TAF is emptied; "SP" empties NROREGESTADUAL instead.
QString TCTEOS::Confere()
{
    // A trip that ends in the issuer's state carries the state registration; any
    // other one the chartering term.
    if (UFFIM.trimmed().toUpper() == CTeComum::UFEmissor(config()))
        TAF.clear();
    else
        NROREGESTADUAL.clear();
    // Equal values pass: 100.00 to receive of a total of 100.00 is accepted, 100.01 is refused.
    if (VREC > VTPREST)
        return QStringLiteral("O Valor a Receber não pode ser maior que o valor total da prestação do serviço!");
    if (ID_TOMADOR == 0)
        return QStringLiteral("Escolha um tomador para o serviço!");
    // Saved at 10:00, a trip set for 08:00 today becomes 10:00 and one for tomorrow stays. A
    // refusal for value or taker returns before this and leaves the date alone.
    const QDateTime agora = Agora();
    if (!DHVIAGEM.isValid() || DHVIAGEM < agora)
        DHVIAGEM = agora;
    if (XDESCRSERV.trimmed().isEmpty())
        return QStringLiteral("O campo DESCRIÇÃO DO SERVIÇO é obrigatório!");
    // A number another CT-e OS has is told before the database refuses it.
    return DocumentoTransporte::NumeroUsado(dm(), DocumentoTransporte::TTabela::CTEOS, ID_CTEOS, SERIE, NCT);
}

// Writes the fields as they stand, without checking them, so Confere must have passed first. The
// status, key, protocol and XML are not in the statement and keep their stored values.
void TCTEOS::Grava()
{
    try {
        TParametros p = parametrosLinha();
        // The one parameter the INSERT does not share; it selects the row to update.
        p.append({QStringLiteral("ID"), ID_CTEOS});
        TGuardaTransacao guarda(dm().Transacao());
        dm().Comando(QStringLiteral("UPDATE CTEOS SET CRT = :CRT, ID_TOMADOR = :ID_TOMADOR, SERIE = :SERIE, NCT = :NCT, "
                                    "CFOP = :CFOP, TPCTE = :TPCTE, TPSERV = :TPSERV, VTPREST = :VTPREST, VREC = :VREC, "
                                    "DHEMI = :DHEMI, DHVIAGEM = :DHVIAGEM, NATOP = :NATOP, CST = :CST, CMUNINI = "
                                    ":CMUNINI, CMUNFIM = :CMUNFIM, UFINI = :UFINI, UFFIM = :UFFIM, XMUNINI = :XMUNINI, "
                                    "XMUNFIM = :XMUNFIM, TAF = :TAF, VEIC_PLACA = :VEIC_PLACA, VEIC_UF = :VEIC_UF, "
                                    "VEIC_RENAVAM = :VEIC_RENAVAM, CPLXOBX = :CPLXOBX, XDESCRSERV = :XDESCRSERV, "
                                    "NROREGESTADUAL = :NROREGESTADUAL WHERE ID = :ID"),
                     p);
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao salvar CTEOS!"), e);
    }
}

// Copies the row as stored, inside the database: edits held only in the fields do not reach the
// copy. Series and number are passed as functions, so no number is taken before ClonaLinha asks
// for one. The :DHEMI bound twice gives emission and trip the same moment.
bool TCTEOS::Clonar()
{
    TConfig &cfg = config();
    // The trip of the copy leaves when it is issued, until the operator says otherwise.
    const CTeComum::Copia c = CTeComum::ClonaLinha(
        dm(), DocumentoTransporte::TTabela::CTEOS, ID_CTEOS, [&cfg] { return cfg.SerieCTEOS(); },
        [&cfg] { return cfg.ReservaNumeroCTEOS(); },
        QStringLiteral("INSERT INTO CTEOS (%1) SELECT CRT, ID_TOMADOR, :SERIE, :NCT, CFOP, TPCTE, TPSERV, VTPREST, "
                       "VREC, :DHEMI, :DHEMI, NATOP, CST, CMUNINI, CMUNFIM, UFINI, UFFIM, XMUNINI, XMUNFIM, TAF, "
                       "VEIC_PLACA, VEIC_UF, VEIC_RENAVAM, CPLXOBX, XDESCRSERV, NROREGESTADUAL FROM CTEOS WHERE ID = "
                       ":ID_CLONE RETURNING(ID)")
            .arg(kColunas),
        Agora());
    // Reached only when the copy succeeded, as a failure raises. Just these three fields follow
    // the copy; Carregar must run to bring in the rest.
    ID_CTEOS = c.id;
    SERIE = c.serie;
    NCT = c.numero;
    return true;
}

QString TCTEOS::UltimoTAF_NroRegEstadual(bool registroEstadual)
{
    // A column name cannot be a bound parameter, hence two whole statements. Both skip the current
    // row and those whose value is NULL or blank, so the highest remaining id supplies the
    // proposal.
    const QString sql = registroEstadual
                            ? QStringLiteral("SELECT FIRST 1 NROREGESTADUAL FROM CTEOS WHERE ID <> :ID AND "
                                             "TRIM(COALESCE(NROREGESTADUAL, '')) <> '' ORDER BY ID DESC")
                            : QStringLiteral("SELECT FIRST 1 TAF FROM CTEOS WHERE ID <> :ID AND "
                                             "TRIM(COALESCE(TAF, '')) <> '' ORDER BY ID DESC");
    TFbQuery &q = dm().Consulta(sql, {{QStringLiteral("ID"), ID_CTEOS}}, QStringLiteral("Erro ao carregar CTEOS!\r"));
    return q.campo(registroEstadual ? QStringLiteral("NROREGESTADUAL") : QStringLiteral("TAF")).asString().trimmed();
}

// ID_TOMADOR is the filter here: an object that Carregar has filled would list only the CT-e OS of
// that row's taker, unless the field is set to 0 first.
void TCTEOS::Listar(TMemDataset &dados)
{
    Total = CTeComum::ListaMes(dm(), DocumentoTransporte::TTabela::CTEOS, dados, Periodo, ID_TOMADOR, ID);
    // Counted from the dataset, so it must follow the call that fills it.
    QTD_REG = dados.quantidade();
}

// The answer is left in DATA_EMISSAO, replacing what an earlier call put there.
void TCTEOS::PrimeiroPendente() { DATA_EMISSAO = CTeComum::PrimeiroPendente(dm(), DocumentoTransporte::TTabela::CTEOS); }
