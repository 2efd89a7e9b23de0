// Header, payment and item rows of an NF, and the item tax rows.
#include "fiscal/libFiscal.h"

#include "FiscalGrupos.h"

#include "database/QVDB.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/xml/ZIDeProcDFe.h"

#include <QHash>

#include "app/QVBase.h"
#include "masterdata/libProdutos.h"

namespace {
const QString L = QStringLiteral("");
}

// Lists the notes of the month of Periodo for Modelo into dados, then adds up the month's totals
// in memory. It works in four steps: read the notes, sort them, fill in the client columns from
// CLIENTES, and sum. ID_Cliente narrows the list to one client when it is above zero; at zero or
// below every client's notes are listed.
void TFiscal::ListarNotas(TMemDataset &dados)
{
    // Both ends of the period are bound as dates of the same month, and BETWEEN includes them
    // both, so notes of the first and last day are listed.
    TParametros p{{"INICIO", TQVBase::PrimeiroDiaMes(Periodo)},
                  {"FIM", TQVBase::UltimoDiaMes(Periodo)},
                  {"MOD", Modelo}};
    QString filtro;
    // The condition and its parameter are added together, so the SQL never names :ID_CLIENTE
    // without a value bound for it.
    if (ID_Cliente > 0) {
        filtro = QStringLiteral("\nAND NF.ID_CLIENTE = :ID_CLIENTE");
        p.append({QStringLiteral("ID_CLIENTE"), ID_Cliente});
    }
    // The rows of VWNF for the month and model. The client's name and documents
    // are read once per client below instead of once per note, and the rows are
    // put in order here, which spares the engine a sort of the month's whole rows.
    TFbQuery &q = dm().Consulta(
        QStringLiteral("SELECT NF.ID, NF.ID_VENDA, NF.DATA_EMISSAO, NF.MOD, NF.SERIE, NF.NNF, NF.CHAVE, NF.CSTAT, "
                       "NF.NPROT, NF.XMOTIVO, NF.ID_CLIENTE, CAST(NULL AS VARCHAR(60)) RAZAO, "
                       "CAST(NULL AS VARCHAR(14)) CNPJ, CAST(NULL AS VARCHAR(11)) CPF, NF.VNF, "
                       "(SELECT COALESCE(SUM(P.VPAG),0) FROM NF_PAG P WHERE P.ID_NF = NF.ID) VPAG, NF.TPNF, NF.FINNFE "
                       "FROM NF WHERE (NF.DATA_EMISSAO BETWEEN :INICIO AND :FIM) AND NF.MOD = :MOD")
            + filtro,
        p, QStringLiteral("Erro ao listar notas fiscais!\r"));
    // The rows are copied out before the query is closed, because everything below works on dados
    // alone.
    dados.copiaDe(q);
    q.fecha();
    // Newest first: ID is the key, so it alone fixes the order.
    dados.ordena(QStringLiteral("ID"), false);
    dados.primeiro();

    // The NULL casts in the SELECT exist so that these three columns are present in dados with
    // room for the client's values. A note without a matching client keeps them null.
    const int idCliente = dados.indiceColuna(QStringLiteral("ID_CLIENTE")),
              razao = dados.indiceColuna(QStringLiteral("RAZAO")), cnpj = dados.indiceColuna(QStringLiteral("CNPJ")),
              cpf = dados.indiceColuna(QStringLiteral("CPF"));
    // Maps each client to the row numbers of its notes, so one CLIENTES row can fill several
    // notes. It holds positions, not IDs, so it must be built after the sort; sorting again before
    // the fill below would put names on the wrong notes.
    QHash<qint64, QList<int>> linhasDoCliente;
    for (int r = 0; r < dados.quantidade(); ++r) {
        const Valor id = dados.valor(r, idCliente);
        // A note with no client is left out here, so no lookup is made for it.
        if (!id.ehNulo())
            linhasDoCliente[id.asInt64()].append(r);
    }
    const QList<qint64> clientes = linhasDoCliente.keys();
    // Clients are looked up in groups of at most this many, which bounds the length of the IN
    // list. With 120 clients there are three queries, for 50, 50 and 20 IDs.
    constexpr int PorConsulta = 50;
    for (int i = 0; i < clientes.size(); i += PorConsulta) {
        TParametros pc;
        QStringList marcas;
        for (int k = i; k < qMin(i + PorConsulta, int(clientes.size())); ++k) {
            // The names restart at C0 in each group because they count from i: for i = 50 and k =
            // 53 the parameter is C3. The marker in the SQL and the bound name come from the same
            // string and so always match.
            const QString nome = QStringLiteral("C%1").arg(k - i);
            marcas << QLatin1Char(':') + nome;
            pc.append({nome, clientes[k]});
        }
        TFbQuery &c = dm().Consulta(QStringLiteral("SELECT ID, RAZAO, CNPJ, CPF FROM CLIENTES WHERE ID IN (%1)")
                                        .arg(marcas.join(QLatin1Char(','))),
                                    pc, QStringLiteral("Erro ao listar notas fiscais!\r"));
        // The database may return the clients in any order, since each one finds its rows through
        // the map. A client ID with no row in CLIENTES simply fills nothing.
        for (c.primeiro(); !c.eof(); c.proximo())
            for (int r : linhasDoCliente.value(c.campo(QStringLiteral("ID")).asInt64())) {
                dados.setValor(r, razao, c.campo(QStringLiteral("RAZAO")));
                dados.setValor(r, cnpj, c.campo(QStringLiteral("CNPJ")));
                dados.setValor(r, cpf, c.campo(QStringLiteral("CPF")));
            }
        c.fecha();
    }
    // The totals come from the rows just read (the authorised notes only), not
    // from five more passes over the month.
    TotalNFs = TotalNFsEntradas = TotalNFsSaidas = TotalNFsDevolvidas = TotalPagamentos = Currency();
    const int cStat = dados.indiceColuna(QStringLiteral("CSTAT")), vNF = dados.indiceColuna(QStringLiteral("VNF")),
              vPag = dados.indiceColuna(QStringLiteral("VPAG")), tpNF = dados.indiceColuna(QStringLiteral("TPNF")),
              finNFe = dados.indiceColuna(QStringLiteral("FINNFE"));
    for (int r = 0; r < dados.quantidade(); ++r) {
        // Only rows with CSTAT 100 enter the totals; the others stay in the list but add nothing.
        if (dados.valor(r, cStat).asInteger() != 100)
            continue;
        const Currency valor = dados.valor(r, vNF).asCurrency();
        const int tipo = dados.valor(r, tpNF).asInteger(), finalidade = dados.valor(r, finNFe).asInteger();
        // The general total takes every purpose, while the ones below split it only in part. A
        // sale of 100.00 with FINNFE 1 and TPNF 1, plus a return of 40.00 with FINNFE 4, gives
        // TotalNFs 140.00, TotalNFsSaidas 100.00 and TotalNFsDevolvidas 40.00. A note with FINNFE
        // 2 or 3 appears in the general total alone.
        TotalNFs += valor;
        if (finalidade == 1 && tipo == 0)
            TotalNFsEntradas += valor;
        // Payments are summed for these outgoing notes only, so TotalPagamentos can be compared
        // with TotalNFsSaidas but not with TotalNFs.
        if (finalidade == 1 && tipo == 1) {
            TotalNFsSaidas += valor;
            TotalPagamentos += dados.valor(r, vPag).asCurrency();
        }
        // Returns are counted whatever their TPNF, incoming or outgoing.
        if (finalidade == 4)
            TotalNFsDevolvidas += valor;
    }
}

// Reads the totals stored on the note's own row, whereas ListarItens computes them from the items.
// Both write TotalVPROD, TotalVDESC, TotalVSEG and TotalVFRETE, so the last one called decides
// what those fields hold.
void TFiscal::CarregarTotais()
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT VPROD, VDESC, VSEG, VFRETE, VOUTRO, VST, VIPI FROM NF WHERE ID = :ID"),
                           {{"ID", ID_NF}}, QStringLiteral("Erro ao carregar totais!\r"));
    TotalVPROD = q.campo(QStringLiteral("VPROD")).asCurrency();
    TotalVDESC = q.campo(QStringLiteral("VDESC")).asCurrency();
    TotalVSEG = q.campo(QStringLiteral("VSEG")).asCurrency();
    TotalVFRETE = q.campo(QStringLiteral("VFRETE")).asCurrency();
    TotalOutros = q.campo(QStringLiteral("VOUTRO")).asCurrency();
    TotalVST = q.campo(QStringLiteral("VST")).asCurrency();
    TotalVIPI = q.campo(QStringLiteral("VIPI")).asCurrency();
    // The note's value is worked out here instead of being read from VNF. Products 100.00, freight
    // 10.00, IPI 5.00 and discount 15.00, with the rest zero, give 100.00.
    TotalNF = TotalOutros + TotalVPROD + TotalVFRETE + TotalVSEG + TotalVIPI + TotalVST - TotalVDESC;
}

// Fills the header fields from the row of ID_NF, which must be set first. It also replaces Modelo
// and ID_Cliente, the same fields ListarNotas uses as filters, so a listing made afterwards on
// this object would follow the loaded note.
void TFiscal::CarregarCabecalho()
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT CRT, ID_CLIENTE, NF.MOD, NF.SERIE, NF.NNF, NF.TPNF, NF.FINNFE, NF.INDFINAL, NF.IDDEST, "
                       "NF.INDPRESS, NF.NATOP, NF.DATA_SAI_ENT, NF.INFADFISCO, NF.INFCPL, LEI_TRANSP_FISCAL, INDINTERMED, "
                       "CNPJ_INTERMED, IDCADINTTRAN, CSTAT FROM NF WHERE NF.ID = :ID"),
        {{"ID", ID_NF}}, QStringLiteral("Erro ao carregar cabeçalho da NF!\r"));
    Modelo = q.campo(QStringLiteral("MOD")).asInteger();
    SERIE = q.campo(QStringLiteral("SERIE")).asInteger();
    NNF = q.campo(QStringLiteral("NNF")).asInteger();
    TPNF = q.campo(QStringLiteral("TPNF")).asInteger();
    FINNFE = q.campo(QStringLiteral("FINNFE")).asInteger();
    INDFINAL = q.campo(QStringLiteral("INDFINAL")).asInteger();
    IDDEST = q.campo(QStringLiteral("IDDEST")).asInteger();
    INDPRESS = q.campo(QStringLiteral("INDPRESS")).asInteger();
    NATOP = q.campo(QStringLiteral("NATOP")).asString();
    DATA_SAI_ENT = q.campo(QStringLiteral("DATA_SAI_ENT")).asDate();
    ID_Cliente = q.campo(QStringLiteral("ID_CLIENTE")).asInteger();
    INFADFISCO = q.campo(QStringLiteral("INFADFISCO")).asString();
    INFCPL = q.campo(QStringLiteral("INFCPL")).asString();
    CRT = q.campo(QStringLiteral("CRT")).asInteger();
    // The column holds 0 or 1 and only 1 counts as true; SalvarCabecalho writes it back in the
    // same form.
    LEI_TRANSP_FISCAL = q.campo(QStringLiteral("LEI_TRANSP_FISCAL")).asInteger() == 1;
    INDINTERMED = q.campo(QStringLiteral("INDINTERMED")).asInteger();
    setCNPJ_INTERMED(q.campo(QStringLiteral("CNPJ_INTERMED")).asString());
    IDCADINTTRAN = q.campo(QStringLiteral("IDCADINTTRAN")).asString();
    CSTAT = q.campo(QStringLiteral("CSTAT")).asInteger();
}

// Gives the reason a note already in the customer's hands may not be changed. An empty text means
// that this rule raises no objection, so callers test for emptiness and need no separate flag.
QString TFiscal::MotivoNotaEntregue(int cstat)
{
    switch (cstat) {
    case 99:
        return QStringLiteral("Esta NFC-e foi emitida em contingência: já foi impressa e entregue ao cliente e ainda "
                              "precisa ser transmitida como está.\rEla não pode ser alterada.");
    case 98:
        return QStringLiteral("A chave desta nota foi gerada pelo sistema e já foi entregue: a nota não pode ser "
                              "alterada.\rConsulte-a pela chave para trazer o XML autorizado.");
    default:
        return {};
    }
}

// Gives a text for the three plain closing codes and an empty one for any other. Variants such as
// 150 or 155 get no text here; MotivoNotaDecidida translates them first.
QString TFiscal::MotivoNotaFechada(int cstat)
{
    switch (cstat) {
    case 100: return QStringLiteral("NF já Transmitida!");
    case 101: return QStringLiteral("NF já Cancelada!");
    case 102: return QStringLiteral("Numeração Inutilizada!");
    default: return {};
    }
}

// True when the status is final for the note. AguardaConsulta relies on it to leave such notes
// alone, and each code listed here has its text in MotivoNotaDecidida, so a code added in one
// place needs adding in the other.
bool TFiscal::NotaDecidida(int cstat)
{
    switch (cstat) {
    case 100: case 150:                               // authorised
    case 101: case 151: case 155:                     // cancelled
    case 110: case 205: case 301: case 302: case 303: // denied
    case 102:                                         // number voided
        return true;
    default:
        return false;
    }
}

// Reduces the variant codes to the basic ones and reuses their texts: 150 reads as 100, and 151
// and 155 read as 101. Codes 100, 101 and 102 pass through the default branch. A status that
// NotaDecidida does not accept gives an empty text.
QString TFiscal::MotivoNotaDecidida(int cstat)
{
    switch (cstat) {
    case 150: return MotivoNotaFechada(100);
    case 151: case 155: return MotivoNotaFechada(101);
    case 110: case 205: case 301: case 302: case 303: return QStringLiteral("NF com uso denegado!");
    default: return MotivoNotaFechada(cstat);
    }
}

// Tells whether the note must be consulted by its key before anything else is done with it. The
// tests run from left to right: a note that does not exist or is already decided answers false
// before the stored status and message are examined.
bool TFiscal::AguardaConsulta(const TEstadoNF &estado)
{
    return estado.existe && !NotaDecidida(estado.CSTAT)
           && ProtocoloDFe::AguardaConsulta(estado.CSTAT, estado.XMOTIVO);
}

QString TFiscal::MotivoAguardaConsulta()
{
    return QStringLiteral("Esta NF foi enviada à SEFAZ e a resposta não chegou: ela pode já estar autorizada e não pode "
                          "ser alterada nem gerada de novo antes de a chave ser consultada.\rUse \"Transmitir\" ou "
                          "\"Consultar\" na lista de notas fiscais para trazer a decisão da SEFAZ sobre ela.");
}

// Writes the header fields to the row of ID_NF. The client and the intermediary are not part of
// this update; DefinirCliente and SalvarIntermediador save them. Each save also moves the issue
// date and time to the present moment.
bool TFiscal::SalvarCabecalho()
{
    // The clock is read once so that the date and the time belong to the same instant. Two
    // readings around midnight could join one day's date to the next day's time.
    const QDateTime agora = Agora();
    dm().Comando(QStringLiteral("UPDATE NF SET CRT = :CRT, NATOP = :NATOP, MOD = :MOD, SERIE = :SERIE, NNF = :NNF, "
                           "DATA_EMISSAO = :DATA_EMISSAO, HORA_EMISSAO = :HORA_EMISSAO, DATA_SAI_ENT = :DATA_SAI_ENT, "
                           "HORA_SAI_ENT = :HORA_SAI_ENT, TPNF = :TPNF, IDDEST = :IDDEST, FINNFE = :FINNFE, "
                           "INDFINAL = :INDFINAL, INDPRESS = :INDPRESS, INFADFISCO = :INFADFISCO, INFCPL = :INFCPL, "
                           "LEI_TRANSP_FISCAL = :LEI_TRANSP_FISCAL WHERE ID = :ID"),
            {{"CRT", CRT}, {"NATOP", NATOP.trimmed()}, {"MOD", Modelo}, {"SERIE", QString::number(SERIE)},
             {"NNF", QString::number(NNF)}, {"DATA_EMISSAO", agora.date()}, {"HORA_EMISSAO", agora.time()},
             {"DATA_SAI_ENT", DATA_SAI_ENT}, {"HORA_SAI_ENT", HORA_SAI_ENT}, {"TPNF", TPNF}, {"IDDEST", IDDEST},
             {"FINNFE", FINNFE}, {"INDFINAL", INDFINAL}, {"INDPRESS", INDPRESS}, {"INFADFISCO", INFADFISCO.trimmed()},
             {"INFCPL", INFCPL.trimmed()}, {"LEI_TRANSP_FISCAL", LEI_TRANSP_FISCAL ? 1 : 0}, {"ID", ID_NF}},
            QStringLiteral("Erro ao atualizar NF!\r"));
    return true;
}

void TFiscal::DefinirCliente()
{
    dm().Comando(QStringLiteral("UPDATE NF SET ID_CLIENTE = :ID_CLIENTE WHERE ID = :ID"),
            {{"ID_CLIENTE", ID_Cliente}, {"ID", ID_NF}}, QStringLiteral("Erro ao atualizar cliente!\r"));
}

// Tells whether another note already uses this model, series and number. The note itself is
// excluded by its ID, so saving it again under its own number raises no conflict.
bool TFiscal::NumeroOcupado()
{
    return dm()
               .Consulta(QStringLiteral("SELECT COUNT(ID) T FROM NF WHERE MOD = :MOD AND SERIE = :SERIE AND NNF = :NNF "
                                        "AND ID <> :ID"),
                         {{"MOD", Modelo}, {"SERIE", QString::number(SERIE)}, {"NNF", QString::number(NNF)},
                          {"ID", ID_NF}},
                         QStringLiteral("Erro ao verificar o número da NF!\r"))
               .campo(QStringLiteral("T"))
               .asInteger()
           > 0;
}

// Returns the ID of the note with this model, series and number, or 0 when there is none. Unlike
// NumeroOcupado it does not leave out the current note, so the answer may be ID_NF itself.
int TFiscal::IDNFPorNumero()
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT ID FROM NF WHERE MOD = :MOD AND SERIE = :SERIE AND NNF = :NNF"),
                                {{"MOD", Modelo}, {"SERIE", QString::number(SERIE)}, {"NNF", QString::number(NNF)}},
                                QStringLiteral("Erro ao verificar o número da NF!\r"));
    // The ID is taken before the query is closed, since the row is no longer there to read
    // afterwards.
    const int id = q.eof() ? 0 : q.campo(QStringLiteral("ID")).asInteger();
    dm().Query().fecha();
    return id;
}

// Refreshes only the three intermediary fields, leaving other header values being edited as they
// are; CarregarCabecalho would overwrite them.
void TFiscal::CarregarIntermediador()
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT INDINTERMED, CNPJ_INTERMED, IDCADINTTRAN FROM NF WHERE ID = :ID"),
                           {{"ID", ID_NF}}, QStringLiteral("Erro ao carregar intermediador!\r"));
    INDINTERMED = q.campo(QStringLiteral("INDINTERMED")).asInteger();
    setCNPJ_INTERMED(q.campo(QStringLiteral("CNPJ_INTERMED")).asString());
    IDCADINTTRAN = q.campo(QStringLiteral("IDCADINTTRAN")).asString();
}

void TFiscal::SalvarIntermediador()
{
    dm().Comando(QStringLiteral("UPDATE NF SET INDINTERMED = :INDINTERMED, CNPJ_INTERMED = :CNPJ_INTERMED, "
                           "IDCADINTTRAN = :IDCADINTTRAN WHERE ID = :ID"),
            {{"INDINTERMED", INDINTERMED}, {"CNPJ_INTERMED", CNPJ_INTERMED()}, {"IDCADINTTRAN", IDCADINTTRAN.trimmed()},
             {"ID", ID_NF}},
            QStringLiteral("Erro ao atualizadar dados do intermediador!\r"));
}

int TFiscal::IDNFPorChave(const QString &chave)
{
    // The key as stored: its digits, with the capitals of an alphanumeric CNPJ.
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT ID FROM NF WHERE CHAVE = :CHAVE"),
                                {{"CHAVE", ZIDeDFeUtil::CaracteresChave(chave)}},
                                QStringLiteral("Erro ao buscar id da chave!\r"));
    return q.campo(QStringLiteral("ID")).asInteger();
}

// Finds the note made from a sale and returns its ID. Modelo and DATA_EMISSAO are set on the way,
// but ID_NF is not: a caller that wants to go on with this note must assign the returned value
// itself.
int TFiscal::CarregarNFDaVenda(int idVenda)
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT ID, MOD, DATA_EMISSAO FROM NF WHERE ID_VENDA = :ID_VENDA"),
                           {{"ID_VENDA", idVenda}}, QStringLiteral("Erro buscar dados da NF!\r"));
    Modelo = q.campo(QStringLiteral("MOD")).asInteger();
    DATA_EMISSAO = q.campo(QStringLiteral("DATA_EMISSAO")).asDate();
    return q.campo(QStringLiteral("ID")).asInteger();
}

// Works on the two IDs it is given and neither reads nor changes ID_NF, so the note linked need
// not be the one loaded.
void TFiscal::VincularVenda(int idNF, int idVenda)
{
    dm().Comando(QStringLiteral("UPDATE NF SET ID_VENDA = :ID_VENDA WHERE ID = :ID"),
            {{"ID_VENDA", idVenda}, {"ID", idNF}}, QStringLiteral("Erro ao salvar dados!\r"));
}

// ---- payments ----

void TFiscal::ListarPagamentos(TMemDataset &dados)
{
    // The joins are LEFT so that a payment without a card brand, or with a type missing from
    // FORMAS_PAGAMENTO, is still listed. An inner join would hide it while the sum below still
    // counted it.
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT P.ID, P.TPAG, F.DESCR XPAG, P.VPAG, P.TBAND, B.DESCR XBAND, P.CAUT "
                                          "FROM NF_PAG P LEFT JOIN FORMAS_PAGAMENTO F ON P.TPAG = F.ID "
                                          "LEFT JOIN BANDEIRAS_CARTAO B ON P.TBAND = B.ID WHERE P.ID_NF = :ID_NF "
                                          "ORDER BY P.ID"),
                           {{"ID_NF", ID_NF}}, QStringLiteral("Erro carregar pagamentos!\r"));
    dados.copiaDe(q);
    TFbQuery &s = dm().Consulta(QStringLiteral("SELECT SUM(VPAG) T FROM NF_PAG WHERE ID_NF = :ID_NF"),
                           {{"ID_NF", ID_NF}}, QStringLiteral("Erro somar pagamentos!\r"));
    TotalPagamentos = s.campo(QStringLiteral("T")).asCurrency();
}

// Adds a payment to the note from the payment fields. Type 90 cannot stand beside earlier
// payments: the note's rows are removed first, so it ends up as the only one. Any other type is
// added to what is there.
void TFiscal::InserirPagamento()
{
    if (TPag == 90)
        dm().Comando(QStringLiteral("DELETE FROM NF_PAG WHERE ID_NF = :ID_NF"), {{"ID_NF", ID_NF}},
                QStringLiteral("Erro ao limpar pagamentos!\r"));
    dm().Comando(QStringLiteral("INSERT INTO NF_PAG (ID_NF, TPAG, VPAG, TBAND, CAUT, VTROCO) "
                           "VALUES (:ID_NF, :TPAG, :VPAG, :TBAND, :CAUT, :VTROCO)"),
            {{"ID_NF", ID_NF}, {"TPAG", TPag}, {"VPAG", VPag}, {"TBAND", TBand}, {"CAUT", CAut.trimmed()}, {"VTROCO", VTroco}},
            QStringLiteral("Erro ao inserir pagamento!\r"));
}

// Removes one payment by ID_Pagamento. TotalPagamentos is not touched and keeps the earlier sum
// until ListarPagamentos runs again.
void TFiscal::ExcluirPagamento()
{
    dm().Comando(QStringLiteral("DELETE FROM NF_PAG WHERE ID = :ID"), {{"ID", ID_Pagamento}},
            QStringLiteral("Erro ao excluir pagamento!\r"));
}

// ---- items ----

void TFiscal::ListarItens(TMemDataset &dados)
{
    // NITEM numbers the note's items in ID order: the count of its items whose ID
    // is not greater, taken in one pass.
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT ID, ROW_NUMBER() OVER (ORDER BY ID) AS NITEM, CPROD, CSOSN_CST, "
                       "CEAN, CBARRA, XPROD, NCM, CEST, CFOP, UCOM, QCOM, VUNCOM, VDESC, ROUND(((QCOM * VUNCOM) - VDESC),2) "
                       "TOTAL, ROUND((QCOM * VUNCOM) + VFRETE + VSEG + VOUTRO - VDESC, 2) BASE, QTRIB FROM NF_ITENS "
                       "WHERE ID_NF = :ID_NF ORDER BY ID"),
        {{"ID_NF", ID_NF}}, QStringLiteral("Erro ao listar itens da NF!\r"));
    dados.copiaDe(q);
    // Keeps the selection across a reload: the cursor goes back to the item in ID, or to the first
    // row when that item is gone.
    if (!dados.localiza(QStringLiteral("ID"), ID))
        dados.primeiro();
    // The note's totals, each item's value rounded to 2 places before the sum.
    TFbQuery &s = dm().Consulta(QStringLiteral("SELECT COALESCE(SUM(ROUND(QCOM * VUNCOM,2)),0) VPROD, "
                                               "COALESCE(SUM(ROUND(VDESC,2)),0) VDESC, COALESCE(SUM(ROUND(VFRETE,2)),0) "
                                               "VFRETE, COALESCE(SUM(ROUND(VSEG,2)),0) VSEG, "
                                               "COALESCE(SUM(ROUND(VOUTRO,2)),0) VOUTRO FROM NF_ITENS WHERE ID_NF = :ID_NF"),
                                {{"ID_NF", ID_NF}}, QStringLiteral("Erro ao somar itens da NF!\r"));
    TotalVPROD = s.campo(QStringLiteral("VPROD")).asCurrency();
    TotalVDESC = s.campo(QStringLiteral("VDESC")).asCurrency();
    TotalVFRETE = s.campo(QStringLiteral("VFRETE")).asCurrency();
    TotalVSEG = s.campo(QStringLiteral("VSEG")).asCurrency();
    TotalVOUTRO = s.campo(QStringLiteral("VOUTRO")).asCurrency();
}

// Inserts the item fields as a new row of ID_NF and returns its ID. The ID is also kept in
// ID_Item, so that a following CarregarItem, SalvarItem or ExcluirItem acts on the new item.
int TFiscal::InserirItem()
{
    TFbQuery &q = dm().Comando(QStringLiteral("INSERT INTO NF_ITENS (ID_NF, CPROD, CSOSN_CST, CEAN, CBARRA, XPROD, NCM, CEST, CBENEF, CFOP, UCOM, "
                       "QCOM, VUNCOM, CEANTRIB, CBARRATRIB, UTRIB, QTRIB, VFRETE, VSEG, VDESC, VOUTRO, INDTOT, ORIG, "
                       "INFADPROD, IPI_CST, IPI_PORCENT, IPI_BASE, IPI_VALOR) VALUES (:ID_NF, :CPROD, :CSOSN_CST, :CEAN, "
                       ":CBARRA, :XPROD, :NCM, :CEST, :CBENEF, :CFOP, :UCOM, :QCOM, :VUNCOM, :CEANTRIB, :CBARRATRIB, "
                       ":UTRIB, :QTRIB, :VFRETE, :VSEG, :VDESC, :VOUTRO, :INDTOT, :ORIG, :INFADPROD, :IPI_CST, "
                       ":IPI_PORCENT, :IPI_BASE, :IPI_VALOR) RETURNING(ID)"),
        {{"ID_NF", ID_NF}, {"CPROD", CPROD.trimmed()}, {"CSOSN_CST", CSOSN_CST}, {"CEAN", CEAN.trimmed()}, {"CBARRA", CBARRA.trimmed()},
         {"XPROD", XPROD.trimmed()}, {"NCM", NCM.trimmed()}, {"CEST", CEST.trimmed()}, {"CBENEF", CBENEF.trimmed()}, {"CFOP", CFOP.trimmed()},
         {"UCOM", UCOM.trimmed()}, {"QCOM", QCOM}, {"VUNCOM", VUNCOM}, {"CEANTRIB", CEANTRIB.trimmed()},
         {"CBARRATRIB", CBARRATRIB.trimmed()}, {"UTRIB", UTRIB.trimmed()}, {"QTRIB", QTRIB}, {"VFRETE", VFRETE}, {"VSEG", VSEG},
         {"VDESC", VDESC}, {"VOUTRO", VOUTRO}, {"INDTOT", INDTOT}, {"ORIG", ORIG}, {"INFADPROD", INFADPROD.trimmed()},
         {"IPI_CST", IPI_CST}, {"IPI_PORCENT", IPI_PORCENT}, {"IPI_BASE", IPI_Base}, {"IPI_VALOR", IPI_Valor}},
        QStringLiteral("Erro ao inserir item!\r"));
    ID_Item = q.campo(QStringLiteral("ID")).asInteger();
    return ID_Item;
}

namespace {

// The item's columns with the approximate-tax rates of its NCM; `filtro` picks the rows.
QString selectItem(const QString &filtro)
{
    return QStringLiteral("SELECT N.ID, N.ID_NF, N.CPROD, N.CSOSN_CST, N.CEAN, N.CBARRA, N.XPROD, N.NCM, N.CEST, "
                          "N.CBENEF, N.CFOP, N.UCOM, N.QCOM, N.VUNCOM, N.CEANTRIB, N.CBARRATRIB, N.UTRIB, N.QTRIB, "
                          "N.VFRETE, N.VSEG, N.VDESC, N.VOUTRO, N.INDTOT, N.INDESCALA, N.ORIG, N.INFADPROD, "
                          "COALESCE(N.IPI_CST, 49) IPI_CST, COALESCE(N.IPI_PORCENT, 0) IPI_PORCENT, I.FED IBPT_FED, "
                          "I.EST IBPT_EST FROM NF_ITENS N LEFT JOIN IBPT I ON N.NCM = I.NCM WHERE ")
           + filtro;
}

const QString ErroCarregarItem = QStringLiteral("Erro ao carregar item!\r");

// Copies the current row of q into the fields of f, for both ways of loading an item, so q must
// have the columns of selectItem. ID_NF is set to the item's note, but ID_Item is left alone: a
// caller that will save the item must have set it.
void leItem(TFiscal &f, const TDataSet &q)
{
    auto s = [&](const char *c) { return q.campo(QLatin1String(c)).asString(); };
    auto i = [&](const char *c) { return q.campo(QLatin1String(c)).asInteger(); };
    auto m = [&](const char *c) { return q.campo(QLatin1String(c)).asCurrency(); };
    f.ID_NF = i("ID_NF");
    f.CPROD = s("CPROD"); f.CSOSN_CST = i("CSOSN_CST"); f.CEAN = s("CEAN"); f.CBARRA = s("CBARRA");
    f.XPROD = s("XPROD"); f.NCM = s("NCM"); f.CEST = s("CEST"); f.CBENEF = s("CBENEF"); f.CFOP = s("CFOP");
    f.UCOM = s("UCOM"); f.QCOM = m("QCOM"); f.VUNCOM = m("VUNCOM"); f.CEANTRIB = s("CEANTRIB");
    f.CBARRATRIB = s("CBARRATRIB"); f.UTRIB = s("UTRIB"); f.QTRIB = m("QTRIB"); f.VFRETE = m("VFRETE");
    f.VSEG = m("VSEG"); f.VDESC = m("VDESC"); f.VOUTRO = m("VOUTRO"); f.INDTOT = i("INDTOT");
    f.INDESCALA = i("INDESCALA"); f.ORIG = i("ORIG"); f.INFADPROD = s("INFADPROD"); f.IPI_CST = i("IPI_CST");
    f.IPI_PORCENT = m("IPI_PORCENT"); f.IBPT_FED = m("IBPT_FED"); f.IBPT_EST = m("IBPT_EST");
}

} // namespace

// Loads the item in ID_Item with a query of its own. To go through a whole note, ItensDaNota reads
// all the items at once and fills the same fields.
void TFiscal::CarregarItem()
{
    leItem(*this, dm().Consulta(selectItem(QStringLiteral("N.ID = :ID")), {{"ID", ID_Item}}, ErroCarregarItem));
}

// Reads all items of the note in one query and builds m_itens, their IDs without repeats. The
// ORDER BY gives that list the same order as the numbering in ListarItens.
ItensDaNota::ItensDaNota(TDataModulo &dm, int idNF) : m_dm(dm), m_idNF(idNF)
{
    m_item.le(dm, selectItem(QStringLiteral("N.ID_NF = :ID_NF ORDER BY N.ID")), idNF, ErroCarregarItem);
    // An NCM with more than one rate row repeats the item: it counts once, with its first row.
    for (int r = 0; r < m_item.dados.quantidade(); ++r) {
        // Column 0 is N.ID, the first one in selectItem; moving another column to the front there
        // would break this reading.
        const int id = m_item.dados.valor(r, 0).asInteger();
        // A row counts only if it is the first one recorded for its item. If item 7 has rows 0 and
        // 1 and item 9 has row 2, row 1 is skipped and m_itens becomes 7, 9.
        if (m_item.porItem.value(id).first() == r)
            m_itens.append(id);
    }
}

// Fills f from the rows read by the constructor, without going back to the database. Changes saved
// after the construction are therefore not seen.
void ItensDaNota::CarregarItem(TFiscal &f, int idItem)
{
    leItem(f, m_item.de(idItem));
}

// Saves the item's complementary data exactly as the fields hold it, apart from trimming. QTRIB
// and UTRIB are taken as typed here, while SalvarItem works them out again from the product, so a
// later SalvarItem replaces them.
void TFiscal::SalvarItemOutros()
{
    dm().Comando(QStringLiteral("UPDATE NF_ITENS SET CEAN = :CEAN, CBARRA = :CBARRA, CBENEF = :CBENEF, CEANTRIB = :CEANTRIB, "
                           "CBARRATRIB = :CBARRATRIB, UTRIB = :UTRIB, QTRIB = :QTRIB, VFRETE = :VFRETE, VSEG = :VSEG, "
                           "VOUTRO = :VOUTRO, INDTOT = :INDTOT, INDESCALA = :INDESCALA, ORIG = :ORIG, "
                           "INFADPROD = :INFADPROD WHERE ID = :ID"),
            {{"CEAN", CEAN.trimmed()}, {"CBARRA", CBARRA.trimmed()}, {"CBENEF", CBENEF.trimmed()}, {"CEANTRIB", CEANTRIB.trimmed()},
             {"CBARRATRIB", CBARRATRIB.trimmed()}, {"UTRIB", UTRIB.trimmed()}, {"QTRIB", QTRIB}, {"VFRETE", VFRETE},
             {"VSEG", VSEG}, {"VOUTRO", VOUTRO}, {"INDTOT", INDTOT}, {"INDESCALA", INDESCALA}, {"ORIG", ORIG},
             {"INFADPROD", INFADPROD.trimmed()}, {"ID", ID_Item}},
            QStringLiteral("Erro ao atualizar item outros!\r"));
}

// Extracts from a loaded product what SalvarItem needs. utrib is filled only when the factor is
// above 1; left empty, it makes the item use its own commercial unit. The ad rem rate is read only
// when comRegra says that the tax rule was loaded.
TFiscal::ProdutoDoItem TFiscal::DoProduto(const TProduto &produto, bool comRegra)
{
    ProdutoDoItem r;
    r.fator = produto.QTRIB();
    if (produto.QTRIB() > Currency(1))
        r.utrib = produto.UTRIB();
    if (comRegra)
        r.adrem = produto.ADREMICMSRET();
    return r;
}

TFiscal::ProdutoDoItem TFiscal::ProdutoPorCodigo(const QString &cprod)
{
    TProduto produto;
    // An unknown code must be stopped by the ID test before Carrega is called. In that case the
    // default ProdutoDoItem is returned, with no taxable unit.
    produto.setID(produto.IDPorCodigo(cprod.trimmed()));
    if (produto.ID() > 0 && produto.Carrega())
        return DoProduto(produto, produto.CarregaTributacao());
    return {};
}

// Looks the product up by CPROD and hands over to the other overload. A caller that already holds
// the product's data can call that one directly and spare the lookup.
void TFiscal::SalvarItem(bool outros)
{
    SalvarItem(outros, ProdutoPorCodigo(CPROD));
}

// Updates the row of ID_Item, deriving the taxable unit and quantity from the product. `outros`
// adds the barcode, benefit, origin and additional text columns; without it they stay as stored.
// Freight, insurance and other costs are never written here but by SalvarItemOutros.
void TFiscal::SalvarItem(bool outros, const ProdutoDoItem &produto)
{
    const QString cean = TQVBase::ValidaEAN13(CEAN.trimmed()) ? CEAN.trimmed() : QStringLiteral("SEM GTIN");
    // The taxable code falls back on the commercial one. With a valid CEAN and an empty CEANTRIB
    // both columns get the CEAN; when neither is valid both get SEM GTIN.
    const QString ceantrib = TQVBase::ValidaEAN13(CEANTRIB.trimmed()) ? CEANTRIB.trimmed() : cean;
    const QString utrib = produto.utrib.value_or(UCOM.trimmed());
    const Currency fator = produto.fator;
    const Currency adrem = produto.adrem;
    // The quantity in taxable units: 3 boxes with a factor of 12 give 36. QTRIB in the update
    // below is the same product with the same rounding, so the two agree.
    const Currency qbc = TQVBase::Arredonda(4, fator * QCOM);
    // Starts from the rounded quantity, so the stored value can be checked against the stored
    // base: 36 units at 0.50 give 18.00.
    const Currency vmono = TQVBase::Arredonda(2, adrem * qbc);
    QString sql = QStringLiteral("UPDATE NF_ITENS SET CPROD = :CPROD, CSOSN_CST = :CSOSN_CST, XPROD = :XPROD, NCM = :NCM, "
                                 "CEST = :CEST,  CFOP = :CFOP, UCOM = :UCOM, QCOM = :QCOM, VUNCOM = :VUNCOM, "
                                 "VDESC = :VDESC, UTRIB = :UTRIB, QTRIB = :QTRIB");
    TParametros p{{"CPROD", CPROD.trimmed()}, {"CSOSN_CST", CSOSN_CST}, {"XPROD", XPROD.trimmed()}, {"NCM", NCM.trimmed()},
                  {"CEST", CEST.trimmed()}, {"CFOP", CFOP.trimmed()}, {"UCOM", UCOM.trimmed()}, {"QCOM", QCOM}, {"VUNCOM", VUNCOM},
                  {"VDESC", VDESC}, {"UTRIB", utrib}, {"QTRIB", TQVBase::Arredonda(4, QCOM * fator)}, {"ID", ID_Item}};
    // The columns and their parameters are extended in the same branch, and the WHERE is added
    // after it, so the statement is complete with or without them.
    if (outros) {
        sql += QStringLiteral("\n, CEAN = :CEAN, CBARRA = :CBARRA, CBENEF = :CBENEF, CEANTRIB = :CEANTRIB, "
                              "CBARRATRIB = :CBARRATRIB, ORIG = :ORIG, INFADPROD = :INFADPROD");
        p.append({{"CEAN", cean}, {"CBARRA", CBARRA.trimmed()}, {"CBENEF", CBENEF.trimmed()}, {"CEANTRIB", ceantrib},
                  {"CBARRATRIB", CBARRATRIB.trimmed()}, {"ORIG", ORIG}, {"INFADPROD", INFADPROD}});
    }
    sql += QStringLiteral("\nWHERE ID = :ID");
    dm().Comando(sql, p, QStringLiteral("Erro ao alterar item!\r"));
    // For CST 61 the tax row depends on the quantity just saved, so the base, rate and value are
    // set and stored with it; otherwise a change of quantity would leave the old tax behind. Other
    // codes leave these fields and the tax row untouched.
    if (CSOSN_CST == 61) {
        ADREMICMSRET = adrem;
        QBCMONORET = qbc;
        VICMSMONORET = vmono;
        SalvarICMS();
    }
}

// ID_Item still holds the removed ID afterwards, so set it before the next item operation. The
// items left are renumbered without a gap the next time ListarItens runs.
void TFiscal::ExcluirItem()
{
    dm().Comando(QStringLiteral("DELETE FROM NF_ITENS WHERE ID = :ID"), {{"ID", ID_Item}});
}

// Reads the first row of the list, the item with the highest ID among all notes and not just the
// current one. The result goes into the caller's variable and no item field changes.
void TFiscal::UltimoNCM(QString &ncm)
{
    dm().AbreSQL(QStringLiteral("SELECT NCM FROM NF_ITENS ORDER BY ID DESC"));
    ncm = dm().Query().campo(QStringLiteral("NCM")).asString();
}

void TFiscal::UltimoCEST(QString &cest)
{
    dm().AbreSQL(QStringLiteral("SELECT CEST FROM NF_ITENS ORDER BY ID DESC"));
    cest = dm().Query().campo(QStringLiteral("CEST")).asString();
}
