// The MDF table and its children: the rows, their copies and the code tables.
#include "transport/mdfe/libMDF.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "fiscal/libFiscal.h"
#include "platform/core/ErroLocalizado.h"
#include "platform/sql/ErroBanco.h"
#include "transport/DocumentoTransporte.h"

#include <QRandomGenerator>

namespace {

// The header columns that Novo, Salva and leCabecalho share. A new column has to be added here and
// also to parametrosCabecalho, leCabecalho, the VALUES list in Novo, the SET list in Salva and
// both column lists in clona. The VALUES list in Novo must keep this order, because SQL pairs
// columns and values by position. CHAVE is left out on purpose: leCabecalho adds it to its SELECT,
// and neither Novo nor Salva writes it.
const QString kCabecalho = QStringLiteral(
    "TPEMIT, SERIE, NMDF, DHEMI, DHINIVIAGEM, UFINI, UFFIM, RNTRC, CIOT, VEIC_CINT, VEIC_PLACA, VEIC_RENAVAM, "
    "VEIC_TARA, VEIC_CAP_KG, VEIC_CAP_M3, VEIC_TPROD, VEIC_TPCAR, VEIC_UF, CUNID, QCARGA, VCARGA, CSTAT, NPROT, "
    "XMOTIVO, INFCPL, INFADFISCO");

// Drivers' CPFs and insurers' documents all pass through here, so the same SoNumeros flag applies
// to each and equal documents are stored in equal form.
QString digitos(const QString &s) { return TQVBase::SoNumeros(s, true); }

} // namespace

// Both pointers may be null, since dm() and config() resolve them at each use. The hooks set in
// the body are defaults that can be replaced after construction, for instance to fix the clock or
// the random code.
TMDF::TMDF(TDataModulo *dm, TConfig *config) : m_dm(dm), m_config(config)
{
    // The upper bound of bounded is exclusive, so the result runs from 10000000 to 99999999:
    // always eight digits, with no leading zero to lose.
    SorteiaCodigoNumerico = [] { return int(QRandomGenerator::system()->bounded(10000000, 100000000)); };
    Agora = [] { return QDateTime::currentDateTime(); };
    Aguardar = &TFiscal::AguardarPadrao;
}

// Resolved on each call and not kept from the constructor, so an object built with a null module
// still goes through BancoAtual when it is used.
TDataModulo &TMDF::dm() const { return BancoAtual(m_dm); }

// The configuration given to the constructor wins over the global Config. The global is looked up
// at call time, so it may be loaded after this object is built; with neither present the call
// throws and no null reference is returned.
TConfig &TMDF::config() const
{
    TConfig *c = m_config ? m_config : Config;
    if (!c)
        throw ErroBanco(QStringLiteral("Configurações não carregadas!"));
    return *c;
}

// ---------------------------------------------------------------- code tables

const TListaCodigos &TMDF::TiposEmitente()
{
    // Each entry pairs the text shown with the integer stored in the row. Being a function static,
    // the table is built on the first call and the returned reference stays valid afterwards.
    // Changing a number here changes the meaning of rows already saved, while the texts can be
    // reworded freely.
    static const TListaCodigos t{{QStringLiteral("Prestador de Serviço"), 1},
                                 {QStringLiteral("Carga Própria"), 2},
                                 {QStringLiteral("Prestador CTE Globalizado"), 3}};
    return t;
}

const TListaCodigos &TMDF::TiposRodado()
{
    static const TListaCodigos t{{QStringLiteral("Truck"), 1},           {QStringLiteral("Toco"), 2},
                                 {QStringLiteral("Cavalo Mecânico"), 3}, {QStringLiteral("VAN"), 4},
                                 {QStringLiteral("Utilitário"), 5},      {QStringLiteral("Outros"), 6}};
    return t;
}

const TListaCodigos &TMDF::TiposCarroceria()
{
    // This table starts at 0, unlike the other fixed ones, so 0 is a real choice here and must not
    // be treated as "not filled in".
    static const TListaCodigos t{{QStringLiteral("Não Aplicável"), 0},   {QStringLiteral("Aberta"), 1},
                                 {QStringLiteral("Fechada / Baú"), 2},   {QStringLiteral("Graneleira"), 3},
                                 {QStringLiteral("Porta Container"), 4}, {QStringLiteral("Sider"), 5}};
    return t;
}

const TListaCodigos &TMDF::Unidades()
{
    static const TListaCodigos t{{QStringLiteral("KG"), 1}, {QStringLiteral("TON"), 2}};
    return t;
}

const TListaCodigos &TMDF::ResponsaveisSeguro()
{
    // ListaSeguros repeats these two codes in its SQL CASE, so a new responsible party has to be
    // added in both places.
    static const TListaCodigos t{{QStringLiteral("Emitente"), 1}, {QStringLiteral("Tomador"), 2}};
    return t;
}

using DocumentoTransporte::ComPadrao;
using DocumentoTransporte::TListaPadrao;

TListaPadrao TMDF::ListaTiposEmitente() { return ComPadrao(TiposEmitente(), 2); }
TListaPadrao TMDF::ListaTiposRodado() { return ComPadrao(TiposRodado(), 1); }
TListaPadrao TMDF::ListaTiposCarroceria() { return ComPadrao(TiposCarroceria(), 0); }
TListaPadrao TMDF::ListaUnidades() { return ComPadrao(Unidades(), 1); }
TListaPadrao TMDF::ListaResponsaveisSeguro() { return ComPadrao(ResponsaveisSeguro(), 1); }
// States and municipalities come from the data module, not from a fixed table here, so these two
// calls need a usable data module.
TListaCodigos TMDF::ListaUFs() { return dm().ListaUFs(); }
TListaCodigos TMDF::ListaMunicipios(const QString &uf) { return dm().ListaMunicipios(uf); }

// ---------------------------------------------------------------- the MDF row

void TMDF::ListaMDFs(TMemDataset &dados, int idSelecionar)
{
    // The newest manifest comes first because of the descending ID, and the fallback below relies
    // on that order.
    dm().Copia(dados,
               QStringLiteral("SELECT ID, SERIE, NMDF, DHEMI, UFFIM, CHAVE, CSTAT, XMOTIVO FROM MDF ORDER BY ID DESC"),
               {}, QStringLiteral("Erro ao buscar dados!\r"));
    // The cursor stays on the requested row when it is found. With an ID of zero or less, or one
    // no longer in the list, it goes to the first row, which is the manifest with the highest ID.
    if (idSelecionar <= 0 || !dados.localiza(QStringLiteral("ID"), idSelecionar))
        dados.primeiro();
}

// Binds the member fields under the same names as the columns, for both the INSERT in Novo and the
// UPDATE in Salva. Text is trimmed here, so blanks typed around a value never reach the row
// through either of them, though the members keep them. ID is absent because only the UPDATE needs
// it.
TParametros TMDF::parametrosCabecalho() const
{
    return {{QStringLiteral("TPEMIT"), TPEMIT},
            {QStringLiteral("SERIE"), SERIE},
            {QStringLiteral("NMDF"), NMDF},
            {QStringLiteral("DHEMI"), DHEMI},
            {QStringLiteral("DHINIVIAGEM"), DHINIVIAGEM},
            {QStringLiteral("UFINI"), UFINI.trimmed()},
            {QStringLiteral("UFFIM"), UFFIM.trimmed()},
            {QStringLiteral("RNTRC"), RNTRC.trimmed()},
            {QStringLiteral("CIOT"), CIOT.trimmed()},
            {QStringLiteral("VEIC_CINT"), VEIC_CINT.trimmed()},
            {QStringLiteral("VEIC_PLACA"), VEIC_PLACA.trimmed()},
            {QStringLiteral("VEIC_RENAVAM"), VEIC_RENAVAM.trimmed()},
            {QStringLiteral("VEIC_TARA"), VEIC_TARA},
            {QStringLiteral("VEIC_CAP_KG"), VEIC_CAP_KG},
            {QStringLiteral("VEIC_CAP_M3"), VEIC_CAP_M3},
            {QStringLiteral("VEIC_TPROD"), VEIC_TPROD},
            {QStringLiteral("VEIC_TPCAR"), VEIC_TPCAR},
            {QStringLiteral("VEIC_UF"), VEIC_UF.trimmed()},
            {QStringLiteral("CUNID"), CUNID},
            {QStringLiteral("QCARGA"), QCARGA},
            {QStringLiteral("VCARGA"), VCARGA},
            {QStringLiteral("CSTAT"), CSTAT},
            {QStringLiteral("NPROT"), NPROT.trimmed()},
            {QStringLiteral("XMOTIVO"), XMOTIVO.trimmed()},
            {QStringLiteral("INFCPL"), INFCPL.trimmed()},
            {QStringLiteral("INFADFISCO"), INFADFISCO.trimmed()}};
}

// Overwrites every header member with the row that ID_MDF names, so ID_MDF must be set first and
// unsaved edits are lost. Novo uses it to read the manifest it copies from, Carrega to read the
// current one.
void TMDF::leCabecalho()
{
    // CHAVE is asked for apart from the shared column list, since it is read with the header but
    // not written with it.
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT %1, CHAVE FROM MDF WHERE ID = :ID").arg(kCabecalho),
                                {{QStringLiteral("ID"), ID_MDF}}, QStringLiteral("Erro ao buscar dados do MDF!\r"));
    // Captures the query by reference, so all fields must be read before another command is run
    // through the data module.
    const auto c = [&q](const char *nome) { return q.campo(QString::fromLatin1(nome)); };
    TPEMIT = c("TPEMIT").asInteger();
    SERIE = c("SERIE").asInteger();
    NMDF = c("NMDF").asInteger();
    DHEMI = c("DHEMI").asDateTime();
    DHINIVIAGEM = c("DHINIVIAGEM").asDateTime();
    UFINI = c("UFINI").asString();
    UFFIM = c("UFFIM").asString();
    RNTRC = c("RNTRC").asString();
    CIOT = c("CIOT").asString();
    VEIC_CINT = c("VEIC_CINT").asString();
    VEIC_PLACA = c("VEIC_PLACA").asString();
    VEIC_RENAVAM = c("VEIC_RENAVAM").asString();
    VEIC_TARA = c("VEIC_TARA").asInteger();
    VEIC_CAP_KG = c("VEIC_CAP_KG").asInteger();
    VEIC_CAP_M3 = c("VEIC_CAP_M3").asInteger();
    VEIC_TPROD = c("VEIC_TPROD").asInteger();
    VEIC_TPCAR = c("VEIC_TPCAR").asInteger();
    VEIC_UF = c("VEIC_UF").asString();
    CUNID = c("CUNID").asInteger();
    QCARGA = c("QCARGA").asCurrency();
    VCARGA = c("VCARGA").asCurrency();
    CSTAT = c("CSTAT").asInteger();
    NPROT = c("NPROT").asString();
    XMOTIVO = c("XMOTIVO").asString();
    INFCPL = c("INFCPL").asString();
    INFADFISCO = c("INFADFISCO").asString();
    CHAVE = c("CHAVE").asString();
}

void TMDF::Carrega()
{
    // A row that is gone reads as NULLs: every field empty.
    leCabecalho();
}

// Creates a manifest from the header of the latest one: vehicle, cargo and texts are inherited,
// while number, status and dates are renewed. No child rows are copied; that is what Clona does.
// On success ID_MDF and the members describe the new row.
void TMDF::Novo()
{
    try {
        // Declared inside the try, so on an exception the guard has already been unwound when the
        // handler below runs.
        TGuardaTransacao guarda(dm().Transacao());
        // ID_MDF temporarily names the source row, because leCabecalho reads by it. In an empty
        // table MAX gives NULL, no row is found, and the header comes out empty; the defaults
        // further down cover that case.
        ID_MDF = dm().Consulta(QStringLiteral("SELECT MAX(ID) M FROM MDF")).campo(QStringLiteral("M")).asInteger();
        leCabecalho();
        // Replaces the series just read from the previous manifest with the configured one. This
        // must come after leCabecalho, which would otherwise overwrite it.
        SERIE = config().SerieMDF();
        // The number is taken in this transaction: another terminal waits for it and
        // takes the next one, and a failed insert gives it back.
        NMDF = config().ReservaNumeroMDF();
        // These four were loaded from the previous manifest. Left alone, the new one would be
        // inserted with another document's status, protocol and message, and would show its key in
        // memory.
        CSTAT = 0;
        NPROT.clear();
        XMOTIVO.clear();
        CHAVE.clear();
        DHEMI = Agora();
        // The first manifest (or one copied without them) starts and ends in the
        // issuer's state, and the trip never starts before today.
        const QString uf = config().UFEmissor().trimmed().toUpper();
        // Tested after trimming, so a state made only of blanks counts as empty. A state inherited
        // from the previous manifest is kept.
        if (UFINI.trimmed().isEmpty())
            UFINI = uf;
        if (UFFIM.trimmed().isEmpty())
            UFFIM = uf;
        // the vehicle is licensed where the carrier is, until told otherwise
        if (VEIC_UF.trimmed().isEmpty())
            VEIC_UF = uf;
        // The comparison includes the time. If the inherited start is yesterday 08:00, or today
        // 08:00 with the clock at 14:00, it becomes today 14:00; a start set for tomorrow is kept.
        // An invalid date, as on the first manifest, also becomes the issue date.
        if (!DHINIVIAGEM.isValid() || DHINIVIAGEM < DHEMI)
            DHINIVIAGEM = DHEMI;
        TFbQuery &q = dm().Comando(
            QStringLiteral("INSERT INTO MDF (%1) VALUES (:TPEMIT, :SERIE, :NMDF, :DHEMI, :DHINIVIAGEM, :UFINI, :UFFIM, "
                           ":RNTRC, :CIOT, :VEIC_CINT, :VEIC_PLACA, :VEIC_RENAVAM, :VEIC_TARA, :VEIC_CAP_KG, "
                           ":VEIC_CAP_M3, :VEIC_TPROD, :VEIC_TPCAR, :VEIC_UF, :CUNID, :QCARGA, :VCARGA, :CSTAT, "
                           ":NPROT, :XMOTIVO, :INFCPL, :INFADFISCO) RETURNING(ID)")
                .arg(kCabecalho),
            parametrosCabecalho());
        // From here ID_MDF names the new row and no longer the source. It is read before the
        // commit, from the result of the INSERT itself, so no second lookup by MAX is needed.
        ID_MDF = q.campo(QStringLiteral("ID")).asInteger();
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao inserir MDF!"), e);
    }
}

// Writes the whole header from the members, status and protocol included, so they must have been
// loaded for this ID_MDF first. It does not itself compare the row with the state last read;
// SalvaComListas runs it through MudaEstado for that.
void TMDF::Salva()
{
    // The same rule as in Novo, applied to edited dates: a trip at 10:00 with the issue at 11:00
    // is saved as 11:00. An invalid date on either side is left as it is. The member changes too,
    // so a form has to be refreshed to show the stored value.
    if (DHINIVIAGEM.isValid() && DHEMI.isValid() && DHINIVIAGEM < DHEMI)
        DHINIVIAGEM = DHEMI;
    // A number another manifest has is told before the database refuses it.
    if (const QString usado =
            DocumentoTransporte::NumeroUsado(dm(), DocumentoTransporte::TTabela::MDF, ID_MDF, SERIE, NMDF);
        !usado.isEmpty())
        throw ErroLocalizado(usado);
    // The header parameters lack the ID, which the WHERE clause needs.
    TParametros p = parametrosCabecalho();
    p.append({QStringLiteral("ID"), ID_MDF});
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("UPDATE MDF SET TPEMIT = :TPEMIT, SERIE = :SERIE, NMDF = :NMDF, DHEMI = :DHEMI, "
                                "DHINIVIAGEM = :DHINIVIAGEM, UFINI = :UFINI, UFFIM = :UFFIM, RNTRC = :RNTRC, CIOT = :CIOT, "
                                "VEIC_CINT = :VEIC_CINT, VEIC_PLACA = :VEIC_PLACA, VEIC_RENAVAM = :VEIC_RENAVAM, "
                                "VEIC_TARA = :VEIC_TARA, VEIC_CAP_KG = :VEIC_CAP_KG, VEIC_CAP_M3 = :VEIC_CAP_M3, "
                                "VEIC_TPROD = :VEIC_TPROD, VEIC_TPCAR = :VEIC_TPCAR, VEIC_UF = :VEIC_UF, CUNID = :CUNID, "
                                "QCARGA = :QCARGA, VCARGA = :VCARGA, CSTAT = :CSTAT, NPROT = :NPROT, XMOTIVO = :XMOTIVO, "
                                "INFCPL = :INFCPL, INFADFISCO = :INFADFISCO WHERE ID = :ID"),
                 p, QStringLiteral("Erro ao atualizar MDF!\r"));
    guarda.commit();
}

// Saves the header and both lists in a single callback, so they fall under one check of the row's
// state instead of three. False comes back from MudaEstado when that check gives no new state; a
// number already in use is thrown as an error by Salva.
bool TMDF::SalvaComListas(const TListaCodigos &carregamentos, const QStringList &percursos)
{
    return MudaEstado([&] {
        Salva();
        SalvaCarregamentos(carregamentos);
        SalvaPercursos(percursos);
    });
}

// False has two meanings, told apart by mantido. With mantido true the manifest was kept after
// asking the authority about its key; with mantido false MudaEstado did not accept the change. The
// pointer may be null if the caller does not need the difference.
bool TMDF::Exclui(bool *mantido)
{
    if (mantido)
        *mantido = false;
    // The cached state counts only for the ID it was read for. Novo and Clona change ID_MDF
    // without touching the cache, and this comparison is what makes the next operation read again.
    if (!m_estado || m_idEstado != ID_MDF) {
        m_estado = DocumentoTransporte::LerEstado(dm(), DocumentoTransporte::TTabela::MDF, ID_MDF);
        m_idEstado = ID_MDF;
        m_motivoGuardado = m_estado->xMotivo;
    }
    // The manifest sent may be at the authority: it goes only when the authority does
    // not know its key. Its authorisation or decision is kept, and told as for a row
    // the authority settled.
    if (DocumentoTransporte::AguardaConsulta(*m_estado)) {
        const DocumentoTransporte::TRespostaDaChave resposta = ConsultaChaveEnviada(QStringLiteral("Nada foi excluído"));
        // Only Desconhecido lets the deletion go on. SemDecisao skips the refusal below and keeps
        // the row, since an undecided manifest may still turn out to be authorised.
        if (resposta != DocumentoTransporte::TRespostaDaChave::Desconhecido) {
            if (resposta != DocumentoTransporte::TRespostaDaChave::SemDecisao)
                DocumentoTransporte::RecusaLiquidado(CSTAT);
            if (mantido)
                *mantido = true;
            return false;
        }
    }
    // The row is deleted through MudaEstado and not directly, so the state read above, or brought
    // up to date since, is what the deletion is checked against.
    return MudaEstado(
        [&] { dm().Comando(QStringLiteral("DELETE FROM MDF WHERE ID = :ID"), {{QStringLiteral("ID"), ID_MDF}}); });
}

// ---------------------------------------------------------------- the row between terminals

bool TMDF::MudaEstado(const std::function<void()> &grava, const QString &chaveAutorizada)
{
    using DocumentoTransporte::TTabela;
    // An operation that read nothing of the row writes over what it holds now.
    if (!m_estado || m_idEstado != ID_MDF) {
        // A state read only now covers just the moment between this read and the write; changes
        // made before it go unnoticed. To protect what a user has been looking at, the state must
        // be cached from when the row was loaded.
        m_estado = DocumentoTransporte::LerEstado(dm(), TTabela::MDF, ID_MDF);
        m_idEstado = ID_MDF;
    }
    // An empty key means an ordinary change. Passing a key selects the path for an authorised
    // manifest, with the same cached state and the same callback.
    const std::optional<DocumentoTransporte::TEstado> novo =
        chaveAutorizada.isEmpty()
            ? DocumentoTransporte::MudarEstado(dm(), TTabela::MDF, ID_MDF, *m_estado, grava)
            : DocumentoTransporte::MudarParaAutorizado(dm(), TTabela::MDF, ID_MDF, *m_estado, chaveAutorizada, grava);
    // The cached state is deliberately left as it was: a repeated attempt is compared with the
    // same old state until the row is read again.
    if (!novo)
        return false;
    m_estado = novo;
    // Kept in step with the state, so both always come from the same version of the row.
    m_motivoGuardado = novo->xMotivo;
    return true;
}

QString TMDF::TextoAlteradoEmOutroTerminal(const QString &oQueFazer, const QString &naoGravado)
{
    return DocumentoTransporte::TextoAlteradoEmOutroTerminal(DocumentoTransporte::TTabela::MDF, oQueFazer, naoGravado);
}

// Copies the current manifest and makes the copy current. It returns true or throws, never false.
// Of the members only ID_MDF, SERIE and NMDF are changed, so Carrega must follow before the fields
// are shown or saved; the others still hold what was loaded before, including status and key.
bool TMDF::Clona()
{
    // Saved before the call because clona moves ID_MDF to the new row halfway through.
    const int origem = ID_MDF;
    try {
        clona(origem);
    } catch (...) {
        // Nothing of the copy is left: the source stays the row in hand.
        ID_MDF = origem;
        throw;
    }
    return true;
}

// Does the copy in one transaction: insert the header, give it a number, copy the children,
// commit. It leaves ID_MDF on the new row even when a later step throws, and Clona puts it back.
void TMDF::clona(int origem)
{
    TGuardaTransacao guarda(dm().Transacao());
    // The database copies the row itself, so unsaved edits in the members are not part of the
    // copy. Key, protocol and message become empty and the status 0, since those belong to the
    // source alone. SERIE, NMDF and DHEMI are not in the list and are filled by the UPDATE below,
    // so nothing may be committed between the two statements.
    TFbQuery &q = dm().Comando(
        QStringLiteral("INSERT INTO MDF (CHAVE, TPEMIT, DHINIVIAGEM, UFINI, UFFIM, RNTRC, CIOT, VEIC_CINT, VEIC_PLACA, "
                       "VEIC_RENAVAM, VEIC_TARA, VEIC_CAP_KG, VEIC_CAP_M3, VEIC_TPROD, VEIC_TPCAR, VEIC_UF, CUNID, "
                       "QCARGA, VCARGA, CSTAT, NPROT, XMOTIVO, INFCPL, INFADFISCO) SELECT '', TPEMIT, DHINIVIAGEM, "
                       "UFINI, UFFIM, RNTRC, CIOT, VEIC_CINT, VEIC_PLACA, VEIC_RENAVAM, VEIC_TARA, VEIC_CAP_KG, "
                       "VEIC_CAP_M3, VEIC_TPROD, VEIC_TPCAR, VEIC_UF, CUNID, QCARGA, VCARGA, 0, '', '', INFCPL, "
                       "INFADFISCO FROM MDF WHERE ID = :ID_CLONE RETURNING(ID)"),
        {{QStringLiteral("ID_CLONE"), origem}}, QStringLiteral("Erro ao clonar MDF!\r"));
    const int novo = q.campo(QStringLiteral("ID")).asInteger();
    // A source that no longer exists makes the SELECT give no row, so nothing is inserted and
    // there is no ID to return. Without this test the next steps would run for a manifest that is
    // not there.
    if (novo <= 0)
        throw ErroBanco(QStringLiteral("Erro ao clonar MDF!\rMDF %1 não encontrado.").arg(origem));
    // Must happen before the UPDATE and before clonaFilhos, as both take the target row from
    // ID_MDF.
    ID_MDF = novo;
    try {
        SERIE = config().SerieMDF();
        // The number is reserved inside the copy's transaction, so it stands or falls with the
        // copied row.
        NMDF = config().ReservaNumeroMDF();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao atualizar série, numero e data da MDF!"), e);
    }
    // The issue date comes from the database clock here, while Novo takes it from Agora. The
    // member DHEMI is not updated.
    dm().Comando(QStringLiteral("UPDATE MDF SET SERIE = :SERIE, NMDF = :NMDF, DHEMI = CURRENT_TIMESTAMP WHERE ID = :ID"),
                 {{QStringLiteral("SERIE"), SERIE}, {QStringLiteral("NMDF"), NMDF}, {QStringLiteral("ID"), ID_MDF}},
                 QStringLiteral("Erro ao atualizar série, numero e data da MDF!\r"));
    // Done before the commit, so a failure in any child table stops the whole copy and not just
    // that table.
    clonaFilhos(origem);
    guarda.commit();
}

// Copies child rows from origem to the manifest in ID_MDF, which must already be the new one. It
// opens no transaction of its own and relies on the one held by clona.
void TMDF::clonaFilhos(int origem)
{
    const TParametros daOrigem{{QStringLiteral("ID_MDF"), origem}};
    const Valor novo = ID_MDF;
    // Each SELECT is copied into memory before its loop, because the loop body runs INSERTs
    // through the same data module. The one dataset is reused for every table, so a loop must
    // finish before the next Copia.
    TMemDataset d;

    dm().Copia(d, QStringLiteral("SELECT CMUNCARREGA, XMUNCARREGA FROM MDF_CARREGA WHERE ID_MDF = :ID_MDF"), daOrigem,
               QStringLiteral("Erro ao carregar MDF_CARREGA!\r"));
    for (d.primeiro(); !d.eof(); d.proximo())
        dm().Comando(QStringLiteral("INSERT INTO MDF_CARREGA (ID_MDF, CMUNCARREGA, XMUNCARREGA) VALUES (:ID_MDF, "
                                    ":CMUNCARREGA, :XMUNCARREGA)"),
                     {{QStringLiteral("ID_MDF"), novo},
                      {QStringLiteral("CMUNCARREGA"), d.campo(QStringLiteral("CMUNCARREGA"))},
                      {QStringLiteral("XMUNCARREGA"), d.campo(QStringLiteral("XMUNCARREGA"))}},
                     QStringLiteral("Erro ao inserir MDF_CARREGA!\r"));

    dm().Copia(d, QStringLiteral("SELECT XNOME, CPF, EMAIL FROM MDF_CONDUTORES WHERE ID_MDF = :ID_MDF"), daOrigem,
               QStringLiteral("Erro ao carregar MDF_CONDUTORES!\r"));
    for (d.primeiro(); !d.eof(); d.proximo())
        dm().Comando(QStringLiteral("INSERT INTO MDF_CONDUTORES (ID_MDF, XNOME, CPF, EMAIL) VALUES (:ID_MDF, :XNOME, "
                                    ":CPF, :EMAIL)"),
                     {{QStringLiteral("ID_MDF"), novo},
                      {QStringLiteral("XNOME"), d.campo(QStringLiteral("XNOME"))},
                      {QStringLiteral("CPF"), d.campo(QStringLiteral("CPF"))},
                      {QStringLiteral("EMAIL"), d.campo(QStringLiteral("EMAIL"))}},
                     QStringLiteral("Erro ao inserir MDF_CONDUTORES!\r"));

    // ID is selected here because the documents hang on the unloading place and not on the
    // manifest, so the old ID is needed to find them.
    dm().Copia(d, QStringLiteral("SELECT ID, CMUNDESCARGA, XMUNDESCARGA FROM MDF_DESCARGAS WHERE ID_MDF = :ID_MDF"),
               daOrigem, QStringLiteral("Erro ao carregar MDF_DESCARGAS!\r"));
    for (d.primeiro(); !d.eof(); d.proximo()) {
        TFbQuery &q = dm().Comando(QStringLiteral("INSERT INTO MDF_DESCARGAS (ID_MDF, CMUNDESCARGA, XMUNDESCARGA) "
                                                  "VALUES (:ID_MDF, :CMUNDESCARGA, :XMUNDESCARGA) RETURNING(ID)"),
                                   {{QStringLiteral("ID_MDF"), novo},
                                    {QStringLiteral("CMUNDESCARGA"), d.campo(QStringLiteral("CMUNDESCARGA"))},
                                    {QStringLiteral("XMUNDESCARGA"), d.campo(QStringLiteral("XMUNDESCARGA"))}},
                                   QStringLiteral("Erro ao inserir MDF_DESCARGAS!\r"));
        // Links old and new place: if place 7 is copied as place 12, the documents stored under 7
        // are inserted again under 12. Both IDs are evaluated before the call, so the commands run
        // inside it cannot disturb the result in q.
        clonaDocumentosDescarga(d.campo(QStringLiteral("ID")).asInteger(), q.campo(QStringLiteral("ID")).asInteger());
    }

    // Ordered by ID because the sequence of states is the route and ListaPercursos reads it back
    // by ID. A route SP, MG, BA has to be inserted again in that same sequence.
    dm().Copia(d, QStringLiteral("SELECT UFPER FROM MDF_PERCURSOS WHERE ID_MDF = :ID_MDF ORDER BY ID"), daOrigem,
               QStringLiteral("Erro ao carregar MDF_PERCURSOS!\r"));
    for (d.primeiro(); !d.eof(); d.proximo())
        dm().Comando(QStringLiteral("INSERT INTO MDF_PERCURSOS (ID_MDF, UFPER) VALUES (:ID_MDF, :UFPER)"),
                     {{QStringLiteral("ID_MDF"), novo}, {QStringLiteral("UFPER"), d.campo(QStringLiteral("UFPER"))}},
                     QStringLiteral("Erro ao inserir MDF_PERCURSOS!\r"));

    dm().Copia(d, QStringLiteral("SELECT CINT, PLACA, RENAVAM, TARA, CAP_KG, CAP_M3, TPCAR, UF FROM MDF_REBOQUES "
                                 "WHERE ID_MDF = :ID_MDF"),
               daOrigem, QStringLiteral("Erro ao carregar MDF_REBOQUES!\r"));
    for (d.primeiro(); !d.eof(); d.proximo()) {
        TParametros p{{QStringLiteral("ID_MDF"), novo}};
        // Column and parameter share one name, so this list must match the SELECT above and the
        // INSERT below. A column missing here would leave its placeholder without a value.
        for (const char *c : {"CINT", "PLACA", "RENAVAM", "TARA", "CAP_KG", "CAP_M3", "TPCAR", "UF"})
            p.append({QString::fromLatin1(c), d.campo(QString::fromLatin1(c))});
        dm().Comando(QStringLiteral("INSERT INTO MDF_REBOQUES (ID_MDF, CINT, PLACA, RENAVAM, TARA, CAP_KG, CAP_M3, "
                                    "TPCAR, UF) VALUES (:ID_MDF, :CINT, :PLACA, :RENAVAM, :TARA, :CAP_KG, :CAP_M3, "
                                    ":TPCAR, :UF)"),
                     p, QStringLiteral("Erro ao inserir MDF_REBOQUES!\r"));
    }
}

// Copies the documents of one unloading place to its copy, keeping their order. It also runs
// within the transaction of clona.
void TMDF::clonaDocumentosDescarga(int descargaAntiga, int descargaNova)
{
    // A dataset of its own is needed: the caller is still walking through its own dataset of
    // unloading places while this runs.
    TMemDataset d;
    dm().Copia(d, QStringLiteral("SELECT MODELO, CHAVE FROM MDF_DESC_DOCS WHERE ID_DESCARGA = :ID_DESCARGA ORDER BY ID"),
               {{QStringLiteral("ID_DESCARGA"), descargaAntiga}}, QStringLiteral("Erro ao carregar MDF_DESC_DOCS!\r"));
    for (d.primeiro(); !d.eof(); d.proximo())
        dm().Comando(QStringLiteral("INSERT INTO MDF_DESC_DOCS (ID_DESCARGA, MODELO, CHAVE) VALUES (:ID_DESCARGA, "
                                    ":MODELO, :CHAVE)"),
                     {{QStringLiteral("ID_DESCARGA"), descargaNova},
                      {QStringLiteral("MODELO"), d.campo(QStringLiteral("MODELO"))},
                      {QStringLiteral("CHAVE"), d.campo(QStringLiteral("CHAVE"))}},
                     QStringLiteral("Erro ao inserir MDF_DESC_DOCS!\r"));
}

// ---------------------------------------------------------------- children

void TMDF::ListaCarregamentos(TMemDataset &dados)
{
    dm().Copia(dados, QStringLiteral("SELECT CMUNCARREGA, XMUNCARREGA FROM MDF_CARREGA WHERE ID_MDF = :ID_MDF ORDER BY ID"),
               {{QStringLiteral("ID_MDF"), ID_MDF}}, QStringLiteral("Erro ao carregar dados dos carregamentos!\r"));
}

// Replaces the whole list: the old rows are deleted and the given ones inserted in one
// transaction, so a failing insert does not leave a half-written list committed. An empty list
// clears the manifest's loading places. Row IDs change with every save, so they must not be kept
// elsewhere.
void TMDF::SalvaCarregamentos(const TListaCodigos &lista)
{
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("DELETE FROM MDF_CARREGA WHERE ID_MDF = :ID_MDF"), {{QStringLiteral("ID_MDF"), ID_MDF}});
    // Each pair is name first, code second, the reverse of the column order in the INSERT. List
    // order becomes ID order, which ListaCarregamentos reads back. Repeated places are not
    // filtered here.
    for (const auto &[nome, codigo] : lista)
        dm().Comando(QStringLiteral("INSERT INTO MDF_CARREGA (ID_MDF, CMUNCARREGA, XMUNCARREGA) VALUES (:ID_MDF, "
                                    ":CMUNCARREGA, :XMUNCARREGA)"),
                     {{QStringLiteral("ID_MDF"), ID_MDF},
                      {QStringLiteral("CMUNCARREGA"), codigo},
                      {QStringLiteral("XMUNCARREGA"), nome}},
                     QStringLiteral("Erro ao salvar MDF_CARREGA!\r"));
    guarda.commit();
}

void TMDF::ListaPercursos(TMemDataset &dados)
{
    dm().Copia(dados, QStringLiteral("SELECT UFPER FROM MDF_PERCURSOS WHERE ID_MDF = :ID_MDF ORDER BY ID"),
               {{QStringLiteral("ID_MDF"), ID_MDF}}, QStringLiteral("Erro ao carregar dados dos percursos!\r"));
}

// Works like SalvaCarregamentos. Here the order carries meaning, since the list is the route: for
// MG, BA the row of MG is inserted first and ListaPercursos, sorting by ID, returns it first. The
// states are stored exactly as given, without trimming.
void TMDF::SalvaPercursos(const QStringList &lista)
{
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("DELETE FROM MDF_PERCURSOS WHERE ID_MDF = :ID_MDF"), {{QStringLiteral("ID_MDF"), ID_MDF}});
    for (const QString &uf : lista)
        dm().Comando(QStringLiteral("INSERT INTO MDF_PERCURSOS (ID_MDF, UFPER) VALUES (:ID_MDF, :UFPER)"),
                     {{QStringLiteral("ID_MDF"), ID_MDF}, {QStringLiteral("UFPER"), uf}},
                     QStringLiteral("Erro ao salvar MDF_PERCURSOS!\r"));
    guarda.commit();
}

void TMDF::ListaCondutores(TMemDataset &dados)
{
    dm().Copia(dados, QStringLiteral("SELECT ID, XNOME, CPF, EMAIL FROM MDF_CONDUTORES WHERE ID_MDF = :ID_MDF ORDER BY ID"),
               {{QStringLiteral("ID_MDF"), ID_MDF}}, QStringLiteral("Erro ao buscar condutores do MDF!\r"));
}

// The manifest is passed as an argument and ID_MDF is not used, so a driver can be added to a
// manifest other than the current one. Name and e-mail are trimmed and the CPF normalised as in
// EditaCondutor. Returns the ID of the new row.
int TMDF::InsereCondutor(int idMDF, const QString &nome, const QString &cpf, const QString &email)
{
    TGuardaTransacao guarda(dm().Transacao());
    // RETURNING hands back the generated key with the INSERT itself, and it is copied to a local
    // before the commit, so the result does not depend on the query afterwards. The other insert
    // methods below follow the same pattern.
    const int id = dm().Comando(QStringLiteral("INSERT INTO MDF_CONDUTORES(ID_MDF, XNOME, CPF, EMAIL) VALUES(:ID_MDF, "
                                               ":XNOME, :CPF, :EMAIL) RETURNING(ID)"),
                                {{QStringLiteral("ID_MDF"), idMDF},
                                 {QStringLiteral("XNOME"), nome.trimmed()},
                                 {QStringLiteral("CPF"), digitos(cpf)},
                                 {QStringLiteral("EMAIL"), email.trimmed()}},
                                QStringLiteral("Erro ao inserir condutor!\r"))
                       .campo(QStringLiteral("ID"))
                       .asInteger();
    guarda.commit();
    return id;
}

// Replaces all three fields, so the caller must pass the unchanged ones too. The driver stays with
// its manifest because ID_MDF is not in the UPDATE. The number of rows changed is not checked: an
// ID that is gone matches nothing in the WHERE.
void TMDF::EditaCondutor(int id, const QString &nome, const QString &cpf, const QString &email)
{
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("UPDATE MDF_CONDUTORES SET XNOME = :XNOME, CPF = :CPF, EMAIL = :EMAIL WHERE ID = :ID"),
                 {{QStringLiteral("XNOME"), nome.trimmed()},
                  {QStringLiteral("CPF"), digitos(cpf)},
                  {QStringLiteral("EMAIL"), email.trimmed()},
                  {QStringLiteral("ID"), id}},
                 QStringLiteral("Erro ao alterar condutor!\r"));
    guarda.commit();
}

// The ID is the driver's own, as returned by InsereCondutor or listed by ListaCondutores, not the
// manifest's.
void TMDF::ExcluiCondutor(int id)
{
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("DELETE FROM MDF_CONDUTORES WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
    guarda.commit();
}

void TMDF::ListaReboques(TMemDataset &dados)
{
    dm().Copia(dados, QStringLiteral("SELECT ID, CINT, PLACA, RENAVAM, TARA, CAP_KG, CAP_M3, TPCAR, UF FROM MDF_REBOQUES "
                                     "WHERE ID_MDF = :ID_MDF ORDER BY ID"),
               {{QStringLiteral("ID_MDF"), ID_MDF}}, QStringLiteral("Erro ao buscar reboques do MDF!\r"));
}

namespace {

// Shared by InsereReboque and EditaReboque so that both trim and name the trailer's columns alike.
// It holds no key: the insert adds ID_MDF and the edit adds ID.
TParametros parametrosReboque(const QString &cint, const QString &placa, const QString &renavam, int tara, int capKG,
                              int capM3, int tpCar, const QString &uf)
{
    return {{QStringLiteral("CINT"), cint.trimmed()},       {QStringLiteral("PLACA"), placa.trimmed()},
            {QStringLiteral("RENAVAM"), renavam.trimmed()}, {QStringLiteral("TARA"), tara},
            {QStringLiteral("CAP_KG"), capKG},              {QStringLiteral("CAP_M3"), capM3},
            {QStringLiteral("TPCAR"), tpCar},               {QStringLiteral("UF"), uf.trimmed()}};
}

} // namespace

// Unlike the driver and unloading inserts, this one takes the manifest from ID_MDF, so the right
// manifest must be current when it is called.
int TMDF::InsereReboque(const QString &cint, const QString &placa, const QString &renavam, int tara, int capKG,
                        int capM3, int tpCar, const QString &uf)
{
    TParametros p = parametrosReboque(cint, placa, renavam, tara, capKG, capM3, tpCar, uf);
    p.append({QStringLiteral("ID_MDF"), ID_MDF});
    TGuardaTransacao guarda(dm().Transacao());
    const int id = dm().Comando(QStringLiteral("INSERT INTO MDF_REBOQUES (ID_MDF, CINT, PLACA, RENAVAM, TARA, CAP_KG, "
                                               "CAP_M3, TPCAR, UF) VALUES (:ID_MDF, :CINT, :PLACA, :RENAVAM, :TARA, "
                                               ":CAP_KG, :CAP_M3, :TPCAR, :UF) RETURNING(ID)"),
                                p, QStringLiteral("Erro ao inserir reboque!\r"))
                       .campo(QStringLiteral("ID"))
                       .asInteger();
    guarda.commit();
    return id;
}

void TMDF::EditaReboque(int id, const QString &cint, const QString &placa, const QString &renavam, int tara, int capKG,
                        int capM3, int tpCar, const QString &uf)
{
    TParametros p = parametrosReboque(cint, placa, renavam, tara, capKG, capM3, tpCar, uf);
    // Here ID is the trailer's row. ID_MDF is not sent, so an edit cannot move a trailer to
    // another manifest.
    p.append({QStringLiteral("ID"), id});
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("UPDATE MDF_REBOQUES SET CINT = :CINT, PLACA = :PLACA, RENAVAM = :RENAVAM, TARA = :TARA, "
                                "CAP_KG = :CAP_KG, CAP_M3 = :CAP_M3, TPCAR = :TPCAR, UF = :UF WHERE ID = :ID"),
                 p, QStringLiteral("Erro ao alterar reboque!\r"));
    guarda.commit();
}

void TMDF::ExcluiReboque(int id)
{
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("DELETE FROM MDF_REBOQUES WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
    guarda.commit();
}

void TMDF::ListaDescargas(TMemDataset &dados)
{
    dm().Copia(dados, QStringLiteral("SELECT ID, CMUNDESCARGA, XMUNDESCARGA FROM MDF_DESCARGAS WHERE ID_MDF = :ID_MDF "
                                     "ORDER BY ID"),
               {{QStringLiteral("ID_MDF"), ID_MDF}}, QStringLiteral("Erro ao buscar descargas!\r"));
}

// The returned ID is what InsereDocumentoDescarga and ListaDocumentosDescarga expect as
// idDescarga. The municipality's name is stored beside its code, as given by the caller.
int TMDF::InsereDescarga(int idMDF, int cMun, const QString &xMun)
{
    TGuardaTransacao guarda(dm().Transacao());
    const int id = dm().Comando(QStringLiteral("INSERT INTO MDF_DESCARGAS(ID_MDF, CMUNDESCARGA, XMUNDESCARGA) "
                                               "VALUES(:ID_MDF, :CMUNDESCARGA, :XMUNDESCARGA) RETURNING(ID)"),
                                {{QStringLiteral("ID_MDF"), idMDF},
                                 {QStringLiteral("CMUNDESCARGA"), cMun},
                                 {QStringLiteral("XMUNDESCARGA"), xMun}},
                                QStringLiteral("Erro ao salvar município de descarga!\r"))
                       .campo(QStringLiteral("ID"))
                       .asInteger();
    guarda.commit();
    return id;
}

void TMDF::ExcluiDescarga(int id)
{
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("DELETE FROM MDF_DESCARGAS WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
    guarda.commit();
}

void TMDF::ListaDocumentosDescarga(int idDescarga, TMemDataset &dados)
{
    // DOC is a label worked out for display, with MODELO beside it as the stored value. The CASE
    // has no ELSE, so a model other than these four gives a NULL label.
    dm().Copia(dados, QStringLiteral("SELECT ID, MODELO, CASE WHEN MODELO = 55 THEN 'NFE' WHEN MODELO = 57 THEN 'CTE' "
                                     "WHEN MODELO = 58 THEN 'MDF' WHEN MODELO = 65 THEN 'NFC' END AS DOC, CHAVE FROM "
                                     "MDF_DESC_DOCS WHERE ID_DESCARGA = :ID_DESCARGA ORDER BY ID"),
               {{QStringLiteral("ID_DESCARGA"), idDescarga}},
               QStringLiteral("Erro ao buscar documentos das descargas!\r"));
}

// Looks for the key in the whole manifest and not just in the given unloading place: if places 7
// and 8 belong to one manifest and the key is under 7, asking with 8 still gives true. The same
// key in another manifest does not count. For an unknown idDescarga the subselect is NULL, the
// comparison matches nothing and the answer is false. The key is compared exactly as passed.
bool TMDF::DocumentoJaDescarregado(int idDescarga, const QString &chave)
{
    const bool achou = !dm().Consulta(QStringLiteral("SELECT FIRST 1 D.ID FROM MDF_DESC_DOCS D JOIN MDF_DESCARGAS M ON "
                                                     "M.ID = D.ID_DESCARGA WHERE D.CHAVE = :CHAVE AND M.ID_MDF = "
                                                     "(SELECT ID_MDF FROM MDF_DESCARGAS WHERE ID = :ID_DESCARGA)"),
                                      {{QStringLiteral("CHAVE"), chave}, {QStringLiteral("ID_DESCARGA"), idDescarga}},
                                      QStringLiteral("Erro ao buscar documentos de descarga!\r"))
                           .eof();
    // Only the existence of a row matters, so the query is closed without reading it. The answer
    // was already copied into achou, which is why closing must come after the eof test.
    dm().Query().fecha();
    return achou;
}

// Does not look for duplicates itself; a caller that wants to refuse a repeated key has to ask
// DocumentoJaDescarregado first. The key is stored exactly as given, so it should have the same
// form as in that check.
int TMDF::InsereDocumentoDescarga(int idDescarga, int modelo, const QString &chave)
{
    TGuardaTransacao guarda(dm().Transacao());
    const int id = dm().Comando(QStringLiteral("INSERT INTO MDF_DESC_DOCS(ID_DESCARGA, MODELO, CHAVE) "
                                               "VALUES(:ID_DESCARGA, :MODELO, :CHAVE) RETURNING(ID)"),
                                {{QStringLiteral("ID_DESCARGA"), idDescarga},
                                 {QStringLiteral("MODELO"), modelo},
                                 {QStringLiteral("CHAVE"), chave}},
                                QStringLiteral("Erro ao salvar documento de descarga!\r"))
                       .campo(QStringLiteral("ID"))
                       .asInteger();
    guarda.commit();
    return id;
}

void TMDF::ExcluiDocumentoDescarga(int id)
{
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("DELETE FROM MDF_DESC_DOCS WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
    guarda.commit();
}

void TMDF::ListaSeguros(TMemDataset &dados)
{
    // RESPONSAVEL is the text for the grid and TIPO_RESPONSAVEL the raw code behind it: 1 gives
    // EMITENTE, 2 gives TOMADOR, and any other value, NULL included, gives an empty text. The two
    // codes must agree with ResponsaveisSeguro.
    dm().Copia(dados, QStringLiteral("SELECT ID, RAZAO, CNPJ_SEGURADORA, N_APOLICE, CASE WHEN TIPO_RESPONSAVEL = 1 THEN "
                                     "'EMITENTE' WHEN TIPO_RESPONSAVEL = 2 THEN 'TOMADOR' ELSE '' END AS RESPONSAVEL, "
                                     "CNPJ_CPF_RESPONSAVEL, TIPO_RESPONSAVEL FROM MDF_SEGURO WHERE ID_MDF = :ID_MDF "
                                     "ORDER BY ID"),
               {{QStringLiteral("ID_MDF"), ID_MDF}}, QStringLiteral("Erro ao carregar seguradoras!\r"));
}

// Takes its values from the SEGURADORA and SEGURO members instead of arguments, so the caller must
// fill them all before each call; they are not cleared afterwards, and a forgotten one would
// repeat the previous insurer's value. Both documents go through digitos, while name and policy
// number are stored as they stand.
int TMDF::InsereSeguro()
{
    TGuardaTransacao guarda(dm().Transacao());
    const int id = dm().Comando(QStringLiteral("INSERT INTO MDF_SEGURO (ID_MDF, RAZAO, CNPJ_SEGURADORA, N_APOLICE, "
                                               "TIPO_RESPONSAVEL, CNPJ_CPF_RESPONSAVEL) VALUES (:ID_MDF, :RAZAO, "
                                               ":CNPJ_SEGURADORA, :N_APOLICE, :TIPO_RESPONSAVEL, "
                                               ":CNPJ_CPF_RESPONSAVEL) RETURNING(ID)"),
                                {{QStringLiteral("ID_MDF"), ID_MDF},
                                 {QStringLiteral("RAZAO"), SEGURADORA_RAZAO},
                                 {QStringLiteral("CNPJ_SEGURADORA"), digitos(SEGURADORA_CNPJ)},
                                 {QStringLiteral("N_APOLICE"), SEGURO_NAPOLICE},
                                 {QStringLiteral("TIPO_RESPONSAVEL"), SEGURADORA_RESPONSAVEL_TIPO},
                                 {QStringLiteral("CNPJ_CPF_RESPONSAVEL"), digitos(SEGURADORA_RESPONSAVEL_CNPJ_CPF)}},
                                QStringLiteral("Erro ao inserir seguradora!\r"))
                       .campo(QStringLiteral("ID"))
                       .asInteger();
    guarda.commit();
    return id;
}

// Uses the data module's delete by table and ID, as ExcluiAverbacao does, where the other children
// run their own DELETE under a guard.
void TMDF::ExcluiSeguro(int id) { dm().ExcluiRegistro(QStringLiteral("MDF_SEGURO"), id, QString()); }

// Endorsements belong to an insurer row, not directly to the manifest, so idSeguro is an ID from
// ListaSeguros or InsereSeguro.
void TMDF::ListaAverbacoes(int idSeguro, TMemDataset &dados)
{
    dm().Copia(dados, QStringLiteral("SELECT ID, NUMERO FROM MDF_SEGURO_AVERB WHERE ID_MDF_SEGURO = :ID_MDF_SEGURO "
                                     "ORDER BY ID"),
               {{QStringLiteral("ID_MDF_SEGURO"), idSeguro}}, QStringLiteral("Erro carregar averbações!\r"));
}

// The insurer must have been stored first, since its row ID is the link. The number is kept as
// text exactly as given, without trimming or a check for repeats.
int TMDF::InsereAverbacao(int idSeguro, const QString &numero)
{
    TGuardaTransacao guarda(dm().Transacao());
    const int id = dm().Comando(QStringLiteral("INSERT INTO MDF_SEGURO_AVERB (ID_MDF_SEGURO, NUMERO) VALUES "
                                               "(:ID_MDF_SEGURO, :NUMERO) RETURNING(ID)"),
                                {{QStringLiteral("ID_MDF_SEGURO"), idSeguro}, {QStringLiteral("NUMERO"), numero}},
                                QStringLiteral("Erro ao inserir averbação do seguro!\r"))
                       .campo(QStringLiteral("ID"))
                       .asInteger();
    guarda.commit();
    return id;
}

void TMDF::ExcluiAverbacao(int id) { dm().ExcluiRegistro(QStringLiteral("MDF_SEGURO_AVERB"), id, QString()); }
