// The item tax rows: one row per item and group, saved as an upsert on ID_ITEM;
// five groups delete their row instead when a sentinel value says the item has
// no such group.
#include "fiscal/libFiscal.h"

#include "FiscalGrupos.h"

#include "database/QVDB.h"

#include <variant>

namespace {

using Ref = std::variant<int *, Currency *, QString *>;
// Ties a column name to the address of the TFiscal field that holds it. One list of these drives
// the reading, the clearing and the saving of a group. The pointers aim into a living TFiscal, so
// a list must not outlast the object it was built from.
struct Coluna { const char *nome; Ref campo; };

// The type of the field, not that of the column, decides the conversion. The last branch needs no
// test because QString is the one alternative left.
void atribui(const Coluna &c, const Valor &v)
{
    if (auto *i = std::get_if<int *>(&c.campo))
        **i = v.asInteger();
    else if (auto *m = std::get_if<Currency *>(&c.campo))
        **m = v.asCurrency();
    else
        *std::get<QString *>(c.campo) = v.asString();
}

// Takes the columns by name from the row the query stands on, so their order in the SELECT does
// not matter here.
void carrega(const TDataSet &q, const QList<Coluna> &colunas)
{
    for (const Coluna &c : colunas)
        atribui(c, q.campo(QLatin1String(c.nome)));
}

// Builds the values for upsert in the list's order, with the key first. Text is trimmed in the
// parameter alone; the field in TFiscal keeps its blanks.
TParametros parametros(int idItem, const QList<Coluna> &colunas)
{
    TParametros p{{QStringLiteral("ID_ITEM"), idItem}};
    for (const Coluna &c : colunas) {
        if (auto *i = std::get_if<int *>(&c.campo))
            p.append({QLatin1String(c.nome), **i});
        else if (auto *m = std::get_if<Currency *>(&c.campo))
            p.append({QLatin1String(c.nome), **m});
        else
            p.append({QLatin1String(c.nome), (*std::get<QString *>(c.campo)).trimmed()});
    }
    return p;
}

// The prefix goes before each name: for VBC and PPIS, an empty prefix gives "VBC, PPIS", ":" gives
// ":VBC, :PPIS" and "G." gives "G.VBC, G.PPIS".
QString nomes(const QList<Coluna> &colunas, const QString &prefixo)
{
    QStringList l;
    for (const Coluna &c : colunas)
        l << prefixo + QLatin1String(c.nome);
    return l.join(QStringLiteral(", "));
}

// The item's row of the group written whole: inserted when missing, updated when
// a column differs. A row that already holds these values is left alone: an
// update makes a new version of the row even when nothing changes, and with
// forced writes each version costs its data page and the page's pointer page,
// written at once and written again when the old version is collected.
void upsert(TDataModulo &dm, const QString &tabela, int idItem, const QList<Coluna> &colunas, const QString &erro)
{
    // Two pieces of the statement built from the same list: the test for a change and the
    // assignments. Inside this method `atribui` is the list of texts and hides the function of
    // that name.
    QStringList difere, atribui;
    for (const Coluna &c : colunas) {
        const QLatin1String n(c.nome);
        // IS DISTINCT FROM also compares nulls: a null column against 0 counts as a difference,
        // and null against null does not. With <> a null would make the comparison unknown, and
        // the row might not be updated.
        difere << QStringLiteral("T.%1 IS DISTINCT FROM :%1").arg(n);
        atribui << QStringLiteral("%1 = :%1").arg(n);
    }
    // RDB$DATABASE has a single row, so the source is exactly one ID_ITEM, and a missing target
    // row falls into the insert. The CAST gives the parameter a type, which it has no column to
    // take from. The texts go through one arg call, so they are put in together and none is
    // searched for the markers of another.
    dm.Comando(QStringLiteral("MERGE INTO %1 T USING (SELECT CAST(:ID_ITEM AS INTEGER) ID_ITEM FROM RDB$DATABASE) S "
                              "ON T.ID_ITEM = S.ID_ITEM WHEN MATCHED AND (%2) THEN UPDATE SET %3 "
                              "WHEN NOT MATCHED THEN INSERT (ID_ITEM, %4) VALUES (S.ID_ITEM, %5)")
                   .arg(tabela, difere.join(QStringLiteral(" OR ")), atribui.join(QStringLiteral(", ")),
                        nomes(colunas, QString()), nomes(colunas, QStringLiteral(":"))),
               parametros(idItem, colunas), erro);
}

// Reads one group of one item with its own query. It does not test whether a row came;
// carregaOuPadrao counts first for the groups that need a default.
void leGrupo(TDataModulo &dm, const QString &tabela, int idItem, const QList<Coluna> &colunas, const QString &erro)
{
    TFbQuery &q = dm.Consulta(QStringLiteral("SELECT %1 FROM %2 WHERE ID_ITEM = :ID_ITEM").arg(nomes(colunas, QString()), tabela),
                           {{"ID_ITEM", idItem}}, erro);
    carrega(q, colunas);
}

// Every field of the group 0 or empty, as for an item without the group's row.
void zera(const QList<Coluna> &colunas)
{
    // An empty Valor goes through the same conversions as a database value, so each field gets the
    // zero or empty text of its own type.
    for (const Coluna &c : colunas)
        atribui(c, Valor());
}

// The item's row of the group into the fields; the group's rows of every item of
// the note are read the first time. The columns follow ID_ITEM in the list's
// order, so they are taken by position. Without a row every field is 0 or empty
// and the answer is false.
bool carregaDaNota(TDataModulo &dm, int idNF, ItensDaNota::Linhas &l, const QString &tabela, int idItem,
                   const QList<Coluna> &colunas, const QString &erro)
{
    // The join limits the read to the items of this note. After the first item of a group the rows
    // come from memory, so a row saved later is not seen through the same object.
    if (!l.lidas)
        l.le(dm,
             QStringLiteral("SELECT G.ID_ITEM, %1 FROM %2 G JOIN NF_ITENS I ON I.ID = G.ID_ITEM WHERE I.ID_NF = :ID_NF")
                 .arg(nomes(colunas, QStringLiteral("G.")), tabela),
             idNF, erro);
    const auto it = l.porItem.constFind(idItem);
    // The fields are cleared even though nothing was found; otherwise the values of the item
    // loaded before would pass to this one.
    if (it == l.porItem.cend()) {
        zera(colunas);
        return false;
    }
    // Position 0 is ID_ITEM, hence i + 1: for PIS, CST (i = 0) is at 1 and VPIS (i = 3) at 4. The
    // SELECT was built by the first call, so the list must have the same order in later ones. If
    // an item has several rows, the first one read is used.
    for (int i = 0; i < colunas.size(); ++i)
        atribui(colunas[i], l.dados.valor(it->first(), i + 1));
    return true;
}

// Loads the item's row of the group; without one every field of the group
// becomes 0 (the caller then sets its default code) and the answer is false.
bool carregaOuPadrao(TDataModulo &dm, const QString &tabela, int idItem, const QList<Coluna> &colunas,
                     const QString &erroConta, const QString &erroCarga)
{
    // A COUNT without grouping returns one row even when nothing matches, so T can be read without
    // testing for the end.
    TFbQuery &q = dm.Consulta(QStringLiteral("SELECT COUNT(ID) T FROM %1 WHERE ID_ITEM = :ID_ITEM").arg(tabela),
                           {{"ID_ITEM", idItem}}, erroConta);
    // The count is read before leGrupo runs its own query, and `q` is not used after that.
    if (q.campo(QStringLiteral("T")).asInteger() == 0) {
        zera(colunas);
        return false;
    }
    leGrupo(dm, tabela, idItem, colunas, erroCarga);
    return true;
}

// Deleting a row that does not exist changes nothing, so callers need not look for it first.
void exclui(TDataModulo &dm, const QString &tabela, int idItem)
{
    dm.Comando(QStringLiteral("DELETE FROM %1 WHERE ID_ITEM = :ID_ITEM").arg(tabela), {{"ID_ITEM", idItem}});
}

} // namespace


// The one list of the ICMS columns, used by both ways of loading and by SalvarICMS. A column added
// here enters the SELECT and the MERGE at once, so it must exist in NF_ITEM_ICMS under that name.
static QList<Coluna> colunasICMS(TFiscal &f)
{
    return {Coluna{"MODBC", &f.MODBC}, Coluna{"VBC", &f.VBC}, Coluna{"PICMS", &f.PICMS}, Coluna{"VICMS", &f.VICMS},
            Coluna{"PFCP", &f.PFCP}, Coluna{"VFCP", &f.VFCP}, Coluna{"VBCFCP", &f.VBCFCP},
            Coluna{"MODBCST", &f.MODBCST}, Coluna{"PMVAST", &f.PMVAST}, Coluna{"PREDBCST", &f.PREDBCST},
            Coluna{"VBCST", &f.VBCST}, Coluna{"PICMSST", &f.PICMSST}, Coluna{"VICMSST", &f.VICMSST},
            Coluna{"VBCFCPST", &f.VBCFCPST}, Coluna{"PFCPST", &f.PFCPST}, Coluna{"VFCPST", &f.VFCPST},
            Coluna{"VICMSSTDESON", &f.VICMSSTDESON}, Coluna{"MOTDESICMSST", &f.MOTDESICMSST},
            Coluna{"PREDBC", &f.PREDBC}, Coluna{"VICMSDESON", &f.VICMSDESON}, Coluna{"MOTDESICMS", &f.MOTDESICMS},
            Coluna{"VICMSOP", &f.VICMSOP}, Coluna{"PDIF", &f.PDIF}, Coluna{"VICMSDIF", &f.VICMSDIF},
            Coluna{"PFCPDIF", &f.PFCPDIF}, Coluna{"VFCPDIF", &f.VFCPDIF}, Coluna{"VFCPEFET", &f.VFCPEFET},
            Coluna{"VBCSTRET", &f.VBCSTRET}, Coluna{"PST", &f.PST}, Coluna{"VICMSSUBSTITUTO", &f.VICMSSUBSTITUTO},
            Coluna{"VICMSSTRET", &f.VICMSSTRET}, Coluna{"VBCFCPSTRET", &f.VBCFCPSTRET},
            Coluna{"PFCPSTRET", &f.PFCPSTRET}, Coluna{"VFCPSTRET", &f.VFCPSTRET}, Coluna{"VBCEFET", &f.VBCEFET},
            Coluna{"PREDBCEFET", &f.PREDBCEFET}, Coluna{"PICMSEFET", &f.PICMSEFET},
            Coluna{"VICMSEFET", &f.VICMSEFET}, Coluna{"QBCMONORET", &f.QBCMONORET},
            Coluna{"ADREMICMSRET", &f.ADREMICMSRET}, Coluna{"VICMSMONORET", &f.VICMSMONORET},
            Coluna{"PCREDSN", &f.PCREDSN}, Coluna{"VCREDICMSSN", &f.VCREDICMSSN}};
}

// The column CST goes to the field PIS. VBC, QBCPROD and VALIQPROD are fields other groups use
// too, so loading PIS overwrites what ICMS or fuel had left in them; a caller must use or save one
// group before loading the next.
static QList<Coluna> colunasPIS(TFiscal &f)
{
    return {Coluna{"CST", &f.PIS}, Coluna{"VBC", &f.VBC}, Coluna{"PPIS", &f.PPIS}, Coluna{"VPIS", &f.VPIS},
            Coluna{"QBCPROD", &f.QBCPROD}, Coluna{"VALIQPROD", &f.VALIQPROD}, Coluna{"INDSOMAPISST", &f.INDSOMAPISST}};
}

// Here CST goes to the field COFINS. VBC is shared with ICMS and PIS, and QBCPROD and VALIQPROD
// with PIS and fuel, so the last group loaded owns them.
static QList<Coluna> colunasCOFINS(TFiscal &f)
{
    return {Coluna{"CST", &f.COFINS}, Coluna{"VBC", &f.VBC}, Coluna{"PCOFINS", &f.PCOFINS},
            Coluna{"VCOFINS", &f.VCOFINS}, Coluna{"QBCPROD", &f.QBCPROD}, Coluna{"VALIQPROD", &f.VALIQPROD},
            Coluna{"INDSOMACOFINSST", &f.INDSOMACOFINSST}};
}

// QBCPROD and VALIQPROD are the same fields PIS and COFINS use; in this group they are the pair
// that CombustivelEVeiculo copies into CIDE.
static QList<Coluna> colunasComb(TFiscal &f)
{
    return {Coluna{"CPRODANP", &f.CPRODANP}, Coluna{"DESCANP", &f.DESCANP}, Coluna{"PGLP", &f.PGLP},
            Coluna{"PGNN", &f.PGNN}, Coluna{"PGNI", &f.PGNI}, Coluna{"VPART", &f.VPART}, Coluna{"CODIF", &f.CODIF},
            Coluna{"QTEMP", &f.QTEMP}, Coluna{"QBCPROD", &f.QBCPROD}, Coluna{"VALIQPROD", &f.VALIQPROD},
            Coluna{"VCIDE", &f.VCIDE}, Coluna{"UFCONS", &f.UFCONS}};
}

// VBCUFDEST does double duty: besides being a column, its being zero makes SalvarICMSInterestadual
// delete the row.
static QList<Coluna> colunasInter(TFiscal &f)
{
    return {Coluna{"VBCUFDEST", &f.VBCUFDEST}, Coluna{"PICMSINTER", &f.PICMSINTER},
            Coluna{"PICMSUFDEST", &f.PICMSUFDEST}, Coluna{"VICMSUFDEST", &f.VICMSUFDEST},
            Coluna{"VBCFCPUFDEST", &f.VBCFCPUFDEST}, Coluna{"PFCPUFDEST", &f.PFCPUFDEST},
            Coluna{"VFCPUFDEST", &f.VFCPUFDEST}};
}

// The names match the fields except PESOL and PESOB, which go to VN_PESOL and VN_PESOB.
static QList<Coluna> colunasVeiculo(TFiscal &f)
{
    return {Coluna{"TPOP", &f.TPOP}, Coluna{"CCOR", &f.CCOR}, Coluna{"CILIN", &f.CILIN}, Coluna{"TPCOMB", &f.TPCOMB},
            Coluna{"CHASSI", &f.CHASSI}, Coluna{"XCOR", &f.XCOR}, Coluna{"NSERIE", &f.NSERIE},
            Coluna{"NMOTOR", &f.NMOTOR}, Coluna{"CMT", &f.CMT}, Coluna{"DIST", &f.DIST}, Coluna{"ANOMOD", &f.ANOMOD},
            Coluna{"ANOFAB", &f.ANOFAB}, Coluna{"TPPINT", &f.TPPINT}, Coluna{"TPVEIC", &f.TPVEIC},
            Coluna{"ESPVEIC", &f.ESPVEIC}, Coluna{"VIN", &f.VIN}, Coluna{"CONDVEIC", &f.CONDVEIC},
            Coluna{"CMOD", &f.CMOD}, Coluna{"CCORDENATRAN", &f.CCORDENATRAN}, Coluna{"LOTA", &f.LOTA},
            Coluna{"TPREST", &f.TPREST}, Coluna{"POT", &f.POT}, Coluna{"PESOL", &f.VN_PESOL},
            Coluna{"PESOB", &f.VN_PESOB}};
}

// Where each group is read from, and the message of a failed read.
struct Leitura {
    QString tabela, erro;
};
// These pairs serve both the loading of a single item and that of the whole note. The saving
// methods write the table name themselves, so a renamed table has to be changed there too.
static const Leitura LeituraICMS{QStringLiteral("NF_ITEM_ICMS"), QStringLiteral("Erro ao buscar ICMS do Item!\r")};
static const Leitura LeituraPIS{QStringLiteral("NF_ITEM_PIS"), QStringLiteral("Erro ao carregar PIS!\r")};
static const Leitura LeituraCOFINS{QStringLiteral("NF_ITEM_COFINS"), QStringLiteral("Erro ao carregar COFINS!\r")};
static const Leitura LeituraComb{QStringLiteral("NF_ITEM_COMB"), QStringLiteral("Erro ao carregar Combustível!\r")};
static const Leitura LeituraInter{QStringLiteral("NF_ITEM_ICMS_INTER"),
                                  QStringLiteral("Erro ao carregar ICMS interestadual!\r")};
static const Leitura LeituraVeiculo{QStringLiteral("NF_ITEM_VEIC_NOVO"),
                                    QStringLiteral("Erro ao carregar veiculo novo!\r")};
// IPI has a message but no table entry, because its values are columns of NF_ITENS and not a row
// of their own.
static const QString ErroIPI = QStringLiteral("Erro ao carregar IPI!\r");

// Reads by name, so it fits both SELECTs of the IPI, the one by item and the one for the whole
// note, which has ID in front.
static void leIPI(TFiscal &f, const TDataSet &q)
{
    f.IPI_CST = q.campo(QStringLiteral("IPI_CST")).asInteger();
    f.IPI_PORCENT = q.campo(QStringLiteral("IPI_PORCENT")).asCurrency();
    f.IPI_Base = q.campo(QStringLiteral("IPI_BASE")).asCurrency();
    f.IPI_Valor = q.campo(QStringLiteral("IPI_VALOR")).asCurrency();
}

void TFiscal::CarregarICMS()
{
    leGrupo(dm(), LeituraICMS.tabela, ID_Item, colunasICMS(*this), LeituraICMS.erro);
}

void TFiscal::SalvarICMS()
{
    upsert(dm(), QStringLiteral("NF_ITEM_ICMS"), ID_Item, colunasICMS(*this), QStringLiteral("Erro ao salvar ICMS do Item!\r"));
}

void TFiscal::CarregarPIS()
{
    // The missing row has already cleared the whole group, so the default code has to be set after
    // the call.
    if (!carregaOuPadrao(dm(), LeituraPIS.tabela, ID_Item, colunasPIS(*this), QStringLiteral("Erro ao contar PIS!\r"),
                         LeituraPIS.erro))
        PIS = 49;
}

void TFiscal::SalvarPIS()
{
    // The sentinel is a negative code. Zero is not one: PIS = -1 deletes the row, while 0 or 49
    // writes it.
    if (PIS < 0)
        return exclui(dm(), QStringLiteral("NF_ITEM_PIS"), ID_Item);
    upsert(dm(), QStringLiteral("NF_ITEM_PIS"), ID_Item, colunasPIS(*this), QStringLiteral("Erro ao atualizar PIS!\r"));
}

void TFiscal::CarregarCOFINS()
{
    // The same default as in PIS: without a row the amounts are 0 and the code becomes 49.
    if (!carregaOuPadrao(dm(), LeituraCOFINS.tabela, ID_Item, colunasCOFINS(*this),
                         QStringLiteral("Erro ao contar COFINS!\r"), LeituraCOFINS.erro))
        COFINS = 49;
}

void TFiscal::SalvarCOFINS()
{
    // As in SalvarPIS, a negative code removes the row and zero is saved as a value.
    if (COFINS < 0)
        return exclui(dm(), QStringLiteral("NF_ITEM_COFINS"), ID_Item);
    upsert(dm(), QStringLiteral("NF_ITEM_COFINS"), ID_Item, colunasCOFINS(*this), QStringLiteral("Erro ao atualizar COFINS!\r"));
}

void TFiscal::CarregarIPI()
{
    leIPI(*this, dm().Consulta(QStringLiteral("SELECT IPI_CST, IPI_PORCENT, IPI_BASE, IPI_VALOR FROM NF_ITENS WHERE ID = :ID"),
                               {{"ID", ID_Item}}, ErroIPI));
}

void TFiscal::SalvarIPI()
{
    // A plain UPDATE by the item's own ID: the item must already be in NF_ITENS, since nothing is
    // inserted when it is missing. There is no sentinel either, so an item without IPI is saved
    // with the values the fields hold.
    dm().Comando(QStringLiteral("UPDATE NF_ITENS SET IPI_CST = :IPI_CST, IPI_PORCENT = :IPI_PORCENT, IPI_BASE = :IPI_BASE, "
                           "IPI_VALOR = :IPI_VALOR WHERE ID = :ID"),
            {{"IPI_CST", IPI_CST}, {"IPI_PORCENT", IPI_PORCENT}, {"IPI_BASE", IPI_Base}, {"IPI_VALOR", IPI_Valor},
             {"ID", ID_Item}},
            QStringLiteral("Erro ao atualizar IPI!\r"));
}

void TFiscal::CarregarCombustivel()
{
    leGrupo(dm(), LeituraComb.tabela, ID_Item, colunasComb(*this), LeituraComb.erro);
}

void TFiscal::SalvarCombustivel()
{
    // Code 0 means no fuel group, and it is also what a load without a row leaves in the field.
    // Loading such an item and saving it again therefore creates no row.
    if (CPRODANP == 0)
        return exclui(dm(), QStringLiteral("NF_ITEM_COMB"), ID_Item);
    upsert(dm(), QStringLiteral("NF_ITEM_COMB"), ID_Item, colunasComb(*this), QStringLiteral("Erro ao atualizar combustivel!\r"));
}

void TFiscal::CarregarICMSInterestadual()
{
    leGrupo(dm(), LeituraInter.tabela, ID_Item, colunasInter(*this), LeituraInter.erro);
}

void TFiscal::SalvarICMSInterestadual()
{
    // The base alone decides: with VBCUFDEST at zero the row is deleted even if the rates or the
    // other amounts are filled in.
    if (VBCUFDEST.isZero())
        return exclui(dm(), QStringLiteral("NF_ITEM_ICMS_INTER"), ID_Item);
    upsert(dm(), QStringLiteral("NF_ITEM_ICMS_INTER"), ID_Item, colunasInter(*this),
           QStringLiteral("Erro ao atualizar ICMS interestadual!\r"));
}

void TFiscal::CarregarVeiculoNovo()
{
    leGrupo(dm(), LeituraVeiculo.tabela, ID_Item, colunasVeiculo(*this), LeituraVeiculo.erro);
}

void TFiscal::SalvarVeiculoNovo()
{
    // Characters, not bytes: an accented chassis of 7 letters is a chassis.
    if (CHASSI.toUcs4().size() < 7)
        return exclui(dm(), QStringLiteral("NF_ITEM_VEIC_NOVO"), ID_Item);
    upsert(dm(), QStringLiteral("NF_ITEM_VEIC_NOVO"), ID_Item, colunasVeiculo(*this),
           QStringLiteral("Erro ao atualizar carro novo!\r"));
}

// ---- the groups of every item of one note ----

void ItensDaNota::Linhas::le(TDataModulo &dm, const QString &sql, int idNF, const QString &erro)
{
    // One read per group and object. Calling again, for this or another item, costs nothing and
    // keeps the rows already in memory.
    if (lidas)
        return;
    // The rows are copied out of the query's result, so they stay available when the module runs
    // its next query.
    dados.copiaDe(dm.Consulta(sql, {{"ID_NF", idNF}}, erro));
    // Indexes the rows by the first column, so each SELECT given to this method must begin with
    // the item's ID. Rows for items 7, 9 and 7 give 7 the positions 0 and 2, and 9 the position 1.
    for (int r = 0; r < dados.quantidade(); ++r)
        porItem[dados.valor(r, 0).asInteger()].append(r);
    // Set last, so if the query throws, the group does not pass for read and the next call tries
    // again.
    lidas = true;
}

// Places the shared set on the item's first row, or past the last one when the item has none. The
// next call moves that same set, so its values must be taken before then. The index is filled by
// le, which has to run first.
const TDataSet &ItensDaNota::Linhas::de(int idItem)
{
    const auto it = porItem.constFind(idItem);
    dados.setPosicao(it == porItem.cend() ? dados.quantidade() : it->first());
    return dados;
}

void ItensDaNota::CarregarICMS(TFiscal &f, int idItem)
{
    const QList<Coluna> c = colunasICMS(f);
    // The answer can be ignored: ICMS has no default code, and without a row the fields are
    // already 0 or empty.
    carregaDaNota(m_dm, m_idNF, m_icms, LeituraICMS.tabela, idItem, c, LeituraICMS.erro);
}

void ItensDaNota::CarregarICMSInterestadual(TFiscal &f, int idItem)
{
    const QList<Coluna> c = colunasInter(f);
    carregaDaNota(m_dm, m_idNF, m_inter, LeituraInter.tabela, idItem, c, LeituraInter.erro);
}

void ItensDaNota::CarregarPIS(TFiscal &f, int idItem)
{
    const QList<Coluna> c = colunasPIS(f);
    // Gives the same result as TFiscal::CarregarPIS, code 49 when the row is missing, but without
    // the two queries per item.
    if (!carregaDaNota(m_dm, m_idNF, m_pis, LeituraPIS.tabela, idItem, c, LeituraPIS.erro))
        f.PIS = 49;
}

void ItensDaNota::CarregarCOFINS(TFiscal &f, int idItem)
{
    const QList<Coluna> c = colunasCOFINS(f);
    if (!carregaDaNota(m_dm, m_idNF, m_cofins, LeituraCOFINS.tabela, idItem, c, LeituraCOFINS.erro))
        f.COFINS = 49;
}

void ItensDaNota::CarregarIPI(TFiscal &f, int idItem)
{
    // The ID comes first because le indexes by position 0; in this table the item's key is ID
    // itself and no join is needed.
    m_ipi.le(m_dm, QStringLiteral("SELECT ID, IPI_CST, IPI_PORCENT, IPI_BASE, IPI_VALOR FROM NF_ITENS WHERE ID_NF = :ID_NF"),
             m_idNF, ErroIPI);
    leIPI(f, m_ipi.de(idItem));
}

void ItensDaNota::CarregarCombustivel(TFiscal &f, int idItem)
{
    const QList<Coluna> c = colunasComb(f);
    carregaDaNota(m_dm, m_idNF, m_comb, LeituraComb.tabela, idItem, c, LeituraComb.erro);
}

void ItensDaNota::CarregarVeiculoNovo(TFiscal &f, int idItem)
{
    const QList<Coluna> c = colunasVeiculo(f);
    carregaDaNota(m_dm, m_idNF, m_veiculo, LeituraVeiculo.tabela, idItem, c, LeituraVeiculo.erro);
}

// An item may have several origins, so this returns a set to walk instead of filling fields. Every
// call returns the same object, and a call for another item changes what an earlier caller sees.
TDataSet &ItensDaNota::OrigensCombustivel(int idItem)
{
    m_origens.le(m_dm,
                 QStringLiteral("SELECT O.ID_ITEM, O.INDIMPORT, O.CUFORIG, O.PORIG FROM NF_ITEM_COMB_ORIG O JOIN NF_ITENS I "
                                "ON I.ID = O.ID_ITEM WHERE I.ID_NF = :ID_NF ORDER BY O.ID"),
                 m_idNF, QStringLiteral("Erro ao carregar dados da origem do combustível!\r"));
    // The filter stays in the set after this method returns, so idItem is captured by value; a
    // reference to the parameter would be left dangling.
    m_origens.dados.setFiltro([idItem](const TMemDataset::Registro &r) {
        return r.campo(QStringLiteral("ID_ITEM")).asInteger() == idItem;
    });
    // The position may come from an earlier walk, so it goes back to the first row under the new
    // filter.
    m_origens.dados.primeiro();
    return m_origens.dados;
}
