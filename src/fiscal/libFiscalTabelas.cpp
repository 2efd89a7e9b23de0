// The side rows of an NF: references, places, transport, fuel origins,
// duplicates and the earlier additional texts.
#include "app/QVBase.h"
#include "fiscal/libFiscal.h"

#include "database/QVDB.h"

// Reads and writes the rows that hang from a fiscal note, with one SQL command or two per method,
// run through dm(). The object's fields are the parameters: ID_NF names the note, ID_Item the item
// for fuel origins and ID the single row to delete, so the caller sets them first; the duplicates'
// insert, edit and delete take arguments instead. Listings fill the caller's dataset, while loads
// and saves go through the fields. Addresses and transport share CNPJCPF, IE, XNOME, XMUN and UF,
// so loading one replaces what the other left there.
void TFiscal::ListarNFRef(TMemDataset &dados)
{
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT ID, CHAVE FROM NF_REF WHERE ID_NF = :ID_NF"), {{"ID_NF", ID_NF}},
                           QStringLiteral("Erro ao carregar Notas fiscais referenciadas!\r")));
}

// The key of the new row replaces ID, so an ExcluirNFRef called right after it removes the row
// just added.
void TFiscal::InserirNFRef()
{
    ID = dm().Comando(QStringLiteral("INSERT INTO NF_REF(ID_NF, CHAVE) VALUES(:ID_NF, :CHAVE) RETURNING(ID)"),
                 {{"ID_NF", ID_NF}, {"CHAVE", CHAVE.trimmed()}}, QStringLiteral("Erro ao adicionar NF REF!\r"))
             .campo(QStringLiteral("ID"))
             .asInteger();
}

// Deletes by the row's own key alone; ID_NF takes no part, so ID must hold a key of NF_REF and not
// that of the note or of another side table.
void TFiscal::ExcluirNFRef()
{
    dm().Comando(QStringLiteral("DELETE FROM NF_REF WHERE ID = :ID"), {{"ID", ID}},
            QStringLiteral("Erro ao apagar chave da nota fiscal referenciada!\r"));
}

void TFiscal::ListarNFRefProd(TMemDataset &dados)
{
    // AAMM is stored as year then month and turned round for display: "2403" gives '03' || '/' ||
    // '24', shown as 03/24. The LEFT JOIN keeps a reference whose CUF has no match in UFS; its UF
    // then comes back null.
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT N.ID, N.CUF, N.AAMM, U.UF, SUBSTRING(N.AAMM FROM 3 FOR 2) || '/' || "
                                          "SUBSTRING(N.AAMM FROM 1 FOR 2) DATA, N.CNPJCPF, N.IE, N.SERIE, N.NNF FROM "
                                          "NF_REF_PROD N LEFT JOIN UFS U ON N.CUF = U.CODIGO WHERE N.ID_NF = :ID_NF"),
                           {{"ID_NF", ID_NF}}, QStringLiteral("Erro ao carregar Notas fiscais referenciadas do produtor!\r")));
}

void TFiscal::InserirNFRefProd()
{
    // The "yyMM" format must stay in step with the SUBSTRING positions in ListarNFRefProd: a date
    // in March 2024 is stored as "2403" and its day is lost. SERIE and NNF are bound as text made
    // from numbers, so they carry no leading zeros.
    ID = dm().Comando(QStringLiteral("INSERT INTO NF_REF_PROD (ID_NF, CUF, AAMM, CNPJCPF, IE, SERIE, NNF) VALUES (:ID_NF, :CUF, "
                                ":AAMM, :CNPJCPF, :IE, :SERIE, :NNF) RETURNING(ID)"),
                 {{"ID_NF", ID_NF}, {"CUF", CUF}, {"AAMM", AAMM.toString(QStringLiteral("yyMM"))},
                  {"CNPJCPF", CNPJCPF()}, {"IE", IE()}, {"SERIE", QString::number(SERIE)}, {"NNF", QString::number(NNF)}},
                 QStringLiteral("Erro ao adicionar NF REF produtor!\r"))
             .campo(QStringLiteral("ID"))
             .asInteger();
}

void TFiscal::ExcluirNFRefProd()
{
    dm().Comando(QStringLiteral("DELETE FROM NF_REF_PROD WHERE ID = :ID"), {{"ID", ID}},
            QStringLiteral("Erro ao apagar chave da nota fiscal referenciada do produtor!\r"));
}

// Loads the address of kind Tipo into the fields and returns how many such rows the note has. The
// fields are assigned whatever the count, so it is the returned 0 that tells a missing address
// from one stored with blanks.
int TFiscal::CarregarEndereco()
{
    const TParametros p{{"ID_NF", ID_NF}, {"TIPO", int(Tipo)}};
    // q is a reference and not a copy, and the count below goes through the same dm().Consulta;
    // the fields are therefore read out before that second query runs.
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT CNPJCPF, IE, XNOME, XLGR, NRO, XCPL, XBAIRRO, CMUN, XMUN, UF, CEP, FONE "
                                          "FROM NF_ENDERECOS WHERE ID_NF = :ID_NF AND TIPO = :TIPO"),
                           p, QStringLiteral("Erro ao carregar endereço!\r"));
    auto s = [&](const char *c) { return q.campo(QLatin1String(c)).asString(); };
    setCNPJCPF(s("CNPJCPF"));
    setIE(s("IE"));
    XNOME = s("XNOME"); XLGR = s("XLGR"); NRO = s("NRO"); XCPL = s("XCPL"); XBAIRRO = s("XBAIRRO");
    CMUN = q.campo(QStringLiteral("CMUN")).asInteger();
    XMUN = s("XMUN"); UF = s("UF");
    CEP = s("CEP");
    FONE = s("FONE");
    return dm().Consulta(QStringLiteral("SELECT COUNT(ID) T FROM NF_ENDERECOS WHERE ID_NF = :ID_NF AND TIPO = :TIPO"), p,
                    QStringLiteral("Erro ao contar endereço!\r"))
        .campo(QStringLiteral("T"))
        .asInteger();
}

// MATCHING(ID_NF, TIPO) makes a repeated save update the address of that kind instead of adding a
// second one; the note's addresses of other kinds are untouched. CEP is bound as a number, and
// text that toInt cannot read goes as 0.
void TFiscal::SalvarEndereco()
{
    dm().Comando(QStringLiteral("UPDATE OR INSERT INTO NF_ENDERECOS (ID_NF, TIPO, CNPJCPF, IE, XNOME, XLGR, NRO, XCPL, XBAIRRO, "
                           "CMUN, XMUN, UF, CEP, FONE) VALUES (:ID_NF, :TIPO, :CNPJCPF, :IE, :XNOME, :XLGR, :NRO, :XCPL, "
                           ":XBAIRRO, :CMUN, :XMUN, :UF, :CEP, :FONE) MATCHING(ID_NF, TIPO)"),
            {{"ID_NF", ID_NF}, {"TIPO", int(Tipo)}, {"CNPJCPF", CNPJCPF()}, {"IE", IE()}, {"XNOME", XNOME.trimmed()},
             {"XLGR", XLGR.trimmed()}, {"NRO", NRO.trimmed()}, {"XCPL", XCPL.trimmed()}, {"XBAIRRO", XBAIRRO.trimmed()}, {"CMUN", CMUN},
             {"XMUN", XMUN.trimmed()}, {"UF", UF.trimmed()}, {"CEP", TQVBase::SoNumeros(CEP, true).toInt()}, {"FONE", FONE.trimmed()}},
            QStringLiteral("Erro ao atualizar endereço!\r"));
}

// Uses the same pair of keys as the save, so no row ID is needed, but Tipo must be set to the kind
// to remove.
void TFiscal::ExcluirEndereco()
{
    dm().Comando(QStringLiteral("DELETE FROM NF_ENDERECOS WHERE ID_NF = :ID_NF AND TIPO = :TIPO"),
            {{"ID_NF", ID_NF}, {"TIPO", int(Tipo)}}, QStringLiteral("Erro ao limpar endereço!\r"));
}

int TFiscal::CarregarTransporte()
{
    const int n = dm().Consulta(QStringLiteral("SELECT COUNT(ID) T FROM NF_FRETE WHERE ID_NF = :ID_NF"), {{"ID_NF", ID_NF}},
                           QStringLiteral("Erro ao contar transportadora!\r"))
                      .campo(QStringLiteral("T"))
                      .asInteger();
    // Without a stored carrier the fields take the state that SalvarTransporte saves as no row,
    // MODFRETE 9, so loading and saving again changes nothing. The clearing matters because an
    // address loaded earlier leaves its name, document and town in the same fields, and they would
    // pass for the carrier's.
    if (n == 0) {
        MODFRETE = 9;
        setCNPJCPF(QString());
        setIE(QString());
        XNOME.clear(); XENDER.clear(); XMUN.clear(); UF.clear(); VEIC_PLACA.clear(); VEIC_UF.clear(); VEIC_RNTC.clear();
        return n;
    }
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT MODFRETE, CNPJCPF, XNOME, IE, XENDER, XMUN, UF, VEIC_PLACA, VEIC_UF, "
                                          "VEIC_RNTC FROM NF_FRETE WHERE ID_NF = :ID_NF"),
                           {{"ID_NF", ID_NF}}, QStringLiteral("Erro ao carregar transportadora!\r"));
    auto s = [&](const char *c) { return q.campo(QLatin1String(c)).asString(); };
    MODFRETE = q.campo(QStringLiteral("MODFRETE")).asInteger();
    setCNPJCPF(s("CNPJCPF"));
    setIE(s("IE"));
    XNOME = s("XNOME"); XENDER = s("XENDER"); XMUN = s("XMUN"); UF = s("UF");
    VEIC_PLACA = s("VEIC_PLACA"); VEIC_UF = s("VEIC_UF"); VEIC_RNTC = s("VEIC_RNTC");
    return n;
}

// MODFRETE is kept in both NF and NF_FRETE, so the note is updated first, whichever way the
// carrier row goes.
void TFiscal::SalvarTransporte()
{
    dm().Comando(QStringLiteral("UPDATE NF SET MODFRETE = :MODFRETE WHERE ID = :ID"), {{"MODFRETE", MODFRETE}, {"ID", ID_NF}});
    // With 9 the carrier row is deleted and the other fields are ignored. Trailers and volumes
    // live in their own tables and stay as they are.
    if (MODFRETE == 9) {
        dm().Comando(QStringLiteral("DELETE FROM NF_FRETE WHERE ID_NF = :ID_NF"), {{"ID_NF", ID_NF}});
        return;
    }
    // Matching on ID_NF alone keeps one carrier per note: saving another carrier overwrites the
    // first.
    dm().Comando(QStringLiteral("UPDATE OR INSERT INTO NF_FRETE (ID_NF, MODFRETE, CNPJCPF, XNOME, IE, XENDER, XMUN, UF, "
                           "VEIC_PLACA, VEIC_UF, VEIC_RNTC) VALUES (:ID_NF, :MODFRETE, :CNPJCPF, :XNOME, :IE, :XENDER, "
                           ":XMUN, :UF, :VEIC_PLACA, :VEIC_UF, :VEIC_RNTC) MATCHING(ID_NF)"),
            {{"ID_NF", ID_NF}, {"MODFRETE", MODFRETE}, {"CNPJCPF", CNPJCPF()}, {"XNOME", XNOME.trimmed()}, {"IE", IE()},
             {"XENDER", XENDER.trimmed()}, {"XMUN", XMUN.trimmed()}, {"UF", UF.trimmed()}, {"VEIC_PLACA", VEIC_PLACA.trimmed()},
             {"VEIC_UF", VEIC_UF.trimmed()}, {"VEIC_RNTC", VEIC_RNTC.trimmed()}},
            QStringLiteral("Erro ao atualizar transportadora!\r"));
}

// Draws on the carriers of all notes, not just ID_NF. Grouping by the whole set of columns merges
// only identical rows, so a carrier used with two plates is listed twice.
void TFiscal::ListarTransportadoras(TMemDataset &dados)
{
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT CNPJCPF, XNOME, IE, XENDER, XMUN, UF, VEIC_PLACA, VEIC_UF, VEIC_RNTC FROM "
                                          "NF_FRETE GROUP BY CNPJCPF, XNOME, IE, XENDER, XMUN, UF, VEIC_PLACA, VEIC_UF, "
                                          "VEIC_RNTC"),
                           {}, QStringLiteral("Erro ao carregar transportadoras!\r")));
}

void TFiscal::ListarReboques(TMemDataset &dados)
{
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT ID, UF, PLACA, RNTC FROM NF_REBOQUE WHERE ID_NF = :ID_NF ORDER BY ID"),
                           {{"ID_NF", ID_NF}}, QStringLiteral("Erro ao carregar reboques!\r")));
}

// The trailer's plate, state and RNTC come from the same VEIC_ fields that hold the carrier's
// vehicle, so filling them for a trailer replaces the vehicle's values in memory. ID is not
// updated here; the new row's key comes from listing again.
void TFiscal::InserirReboque()
{
    dm().Comando(QStringLiteral("INSERT INTO NF_REBOQUE (ID_NF, UF, PLACA, RNTC) VALUES (:ID_NF, :UF, :PLACA, :RNTC)"),
            {{"ID_NF", ID_NF}, {"UF", VEIC_UF.trimmed()}, {"PLACA", VEIC_PLACA.trimmed()}, {"RNTC", VEIC_RNTC.trimmed()}},
            QStringLiteral("Erro ao inserir reboque!\r"));
}

void TFiscal::ExcluirReboque()
{
    dm().Comando(QStringLiteral("DELETE FROM NF_REBOQUE WHERE ID = :ID"), {{"ID", ID}});
}

void TFiscal::ListarVolumes(TMemDataset &dados)
{
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT ID, QVOL, ESP, MARCA, NVOL, PESOL, PESOB FROM NF_VOLUMES WHERE ID_NF = :ID_NF"),
                           {{"ID_NF", ID_NF}}, QStringLiteral("Erro ao carregar volumes!\r")));
}

// Leaves ID as it was, so ListarVolumes must run again to get the key that ExcluirVolume needs.
void TFiscal::InserirVolume()
{
    dm().Comando(QStringLiteral("INSERT INTO NF_VOLUMES (ID_NF, QVOL, ESP, MARCA, NVOL, PESOL, PESOB) VALUES (:ID_NF, :QVOL, "
                           ":ESP, :MARCA, :NVOL, :PESOL, :PESOB)"),
            {{"ID_NF", ID_NF}, {"QVOL", QVOL}, {"ESP", ESP.trimmed()}, {"MARCA", MARCA.trimmed()}, {"NVOL", NVOL.trimmed()},
             {"PESOL", PESOL}, {"PESOB", PESOB}},
            QStringLiteral("Erro ao adicionar volume!\r"));
}

void TFiscal::ExcluirVolume()
{
    dm().Comando(QStringLiteral("DELETE FROM NF_VOLUMES WHERE ID = :ID"), {{"ID", ID}});
}

// Works by item, not by note, and has a second result besides the dataset: TotalPORIG. An
// INDIMPORT of 0 is described as NACIONAL, and anything else, null included, falls to IMPORTADO.
void TFiscal::ListarOrigensCombustivel(TMemDataset &dados)
{
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT ID, INDIMPORT, CASE WHEN INDIMPORT = 0 THEN 'NACIONAL' ELSE 'IMPORTADO' "
                                          "END AS DESCR_IND_IMPORT, CUFORIG, PORIG FROM NF_ITEM_COMB_ORIG WHERE ID_ITEM = "
                                          ":ID_ITEM"),
                           {{"ID_ITEM", ID_Item}}, QStringLiteral("Erro ao carregar dados da origem do combustível!\r")));
    // Origins of 60 and 40 give a total of 100. Inserting or deleting an origin does not touch
    // TotalPORIG, so the list has to be loaded again before the total is relied on. Over no rows
    // SUM yields null, not zero.
    TotalPORIG = dm().Consulta(QStringLiteral("SELECT SUM(PORIG) T FROM NF_ITEM_COMB_ORIG WHERE ID_ITEM = :ID_ITEM"),
                          {{"ID_ITEM", ID_Item}}, QStringLiteral("Erro ao somar porcentagem da origem do combustível!\r"))
                     .campo(QStringLiteral("T"))
                     .asCurrency();
}

void TFiscal::InserirOrigemCombustivel()
{
    ID = dm().Comando(QStringLiteral("INSERT INTO NF_ITEM_COMB_ORIG (ID_ITEM, INDIMPORT, CUFORIG, PORIG) VALUES (:ID_ITEM, "
                                ":INDIMPORT, :CUFORIG, :PORIG) RETURNING(ID)"),
                 {{"ID_ITEM", ID_Item}, {"INDIMPORT", INDIMPORT}, {"CUFORIG", CUFORIG}, {"PORIG", PORIG}},
                 QStringLiteral("Erro ao salvar dados!\r"))
             .campo(QStringLiteral("ID"))
             .asInteger();
}

void TFiscal::ExcluirOrigemCombustivel()
{
    dm().Comando(QStringLiteral("DELETE FROM NF_ITEM_COMB_ORIG WHERE ID = :ID"), {{"ID", ID}});
}

void TFiscal::ListarDuplicatas(TMemDataset &dados)
{
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT ID, NDUP, DVENC, VDUP FROM NF_DUPLICATAS WHERE ID_NF = :ID_NF"),
                           {{"ID_NF", ID_NF}}, QStringLiteral("Erro ao carregar duplicatas!\r")));
}

// Takes the note and the values as arguments and returns the new key, leaving ID_NF and ID alone,
// so it can be called without disturbing the note loaded in the object.
int TFiscal::InserirDuplicata(int idNF, const QString &numero, Currency valor, const QDate &vencimento)
{
    return dm().Comando(QStringLiteral("INSERT INTO NF_DUPLICATAS (ID_NF, NDUP, DVENC, VDUP) VALUES (:ID_NF, :NDUP, :DVENC, "
                                  ":VDUP) RETURNING ID"),
                   {{"ID_NF", idNF}, {"NDUP", numero}, {"DVENC", vencimento}, {"VDUP", valor}},
                   QStringLiteral("Erro ao inserir duplicata!\r"))
        .campo(QStringLiteral("ID"))
        .asInteger();
}

// The note's link is not among the columns set, so an edited duplicate stays with its note.
void TFiscal::EditarDuplicata(int id, const QString &numero, Currency valor, const QDate &vencimento)
{
    dm().Comando(QStringLiteral("UPDATE NF_DUPLICATAS SET NDUP = :NDUP, DVENC = :DVENC, VDUP = :VDUP WHERE ID = :ID"),
            {{"NDUP", numero}, {"DVENC", vencimento}, {"VDUP", valor}, {"ID", id}},
            QStringLiteral("Erro ao alterar duplicata!\r"));
}

// The id is the duplicate's own key, as InserirDuplicata returns it, not the note's.
void TFiscal::ExcluirDuplicata(int id)
{
    dm().ExcluiRegistro(QStringLiteral("NF_DUPLICATAS"), id, QString());
}

// Offers each different text once, taken from all notes. CONTAINING ignores case, and a text with
// the producer reference sentence anywhere in it is left out whole. Null texts drop out too, since
// a comparison with null is not true.
void TFiscal::ListarInfAdFisco(TMemDataset &dados)
{
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT INFADFISCO FROM NF WHERE INFADFISCO NOT CONTAINING 'NOTA FISCAL DE "
                                          "PRODUTOR REFERENCIADA NUMERO' AND TRIM(INFADFISCO) <> '' GROUP BY INFADFISCO"),
                           {}, QStringLiteral("Erro ao carregar info fisco!\r")));
}

void TFiscal::ListarInfCpl(TMemDataset &dados)
{
    // Leaves out the approximate-tax sentence the items' texts end with.
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT INFCPL FROM NF WHERE INFCPL NOT CONTAINING 'Trib aprox R$' AND INFCPL NOT "
                                          "CONTAINING 'fonte IBPT/' AND TRIM(INFCPL) <> '' GROUP BY INFCPL"),
                           {}, QStringLiteral("Erro ao carregar info CPL!\r")));
}
