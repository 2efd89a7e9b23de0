// The item tax rows: one row per item and group, saved as an upsert on ID_ITEM;
// five groups delete their row instead when a sentinel value says the item has
// no such group.
#include "fiscal/libFiscal.h"

#include "database/QVDB.h"

#include <variant>

namespace {

using Ref = std::variant<int *, Currency *, QString *>;
struct Coluna { const char *nome; Ref campo; };

void carrega(TFbQuery &q, const QList<Coluna> &colunas)
{
    for (const Coluna &c : colunas) {
        const Valor v = q.campo(QLatin1String(c.nome));
        if (auto *i = std::get_if<int *>(&c.campo))
            **i = v.asInteger();
        else if (auto *m = std::get_if<Currency *>(&c.campo))
            **m = v.asCurrency();
        else
            *std::get<QString *>(c.campo) = v.asString();
    }
}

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

QString nomes(const QList<Coluna> &colunas, const QString &prefixo)
{
    QStringList l;
    for (const Coluna &c : colunas)
        l << prefixo + QLatin1String(c.nome);
    return l.join(QStringLiteral(", "));
}

void upsert(TDataModulo &dm, const QString &tabela, int idItem, const QList<Coluna> &colunas, const QString &erro)
{
    dm.Comando(QStringLiteral("UPDATE OR INSERT INTO %1 (ID_ITEM, %2) VALUES (:ID_ITEM, %3) MATCHING(ID_ITEM)")
                .arg(tabela, nomes(colunas, QString()), nomes(colunas, QStringLiteral(":"))),
            parametros(idItem, colunas), erro);
}

void leGrupo(TDataModulo &dm, const QString &tabela, int idItem, const QList<Coluna> &colunas, const QString &erro)
{
    TFbQuery &q = dm.Consulta(QStringLiteral("SELECT %1 FROM %2 WHERE ID_ITEM = :ID_ITEM").arg(nomes(colunas, QString()), tabela),
                           {{"ID_ITEM", idItem}}, erro);
    carrega(q, colunas);
}

// Loads the item's row of the group; without one every field of the group
// becomes 0 (the caller then sets its default code) and the answer is false.
bool carregaOuPadrao(TDataModulo &dm, const QString &tabela, int idItem, const QList<Coluna> &colunas,
                     const QString &erroConta, const QString &erroCarga)
{
    TFbQuery &q = dm.Consulta(QStringLiteral("SELECT COUNT(ID) T FROM %1 WHERE ID_ITEM = :ID_ITEM").arg(tabela),
                           {{"ID_ITEM", idItem}}, erroConta);
    if (q.campo(QStringLiteral("T")).asInteger() == 0) {
        for (const Coluna &c : colunas) {
            if (auto *i = std::get_if<int *>(&c.campo))
                **i = 0;
            else if (auto *m = std::get_if<Currency *>(&c.campo))
                **m = Currency();
            else
                std::get<QString *>(c.campo)->clear();
        }
        return false;
    }
    leGrupo(dm, tabela, idItem, colunas, erroCarga);
    return true;
}

void exclui(TDataModulo &dm, const QString &tabela, int idItem)
{
    dm.Comando(QStringLiteral("DELETE FROM %1 WHERE ID_ITEM = :ID_ITEM").arg(tabela), {{"ID_ITEM", idItem}});
}

} // namespace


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

static QList<Coluna> colunasPIS(TFiscal &f)
{
    return {Coluna{"CST", &f.PIS}, Coluna{"VBC", &f.VBC}, Coluna{"PPIS", &f.PPIS}, Coluna{"VPIS", &f.VPIS},
            Coluna{"QBCPROD", &f.QBCPROD}, Coluna{"VALIQPROD", &f.VALIQPROD}, Coluna{"INDSOMAPISST", &f.INDSOMAPISST}};
}

static QList<Coluna> colunasCOFINS(TFiscal &f)
{
    return {Coluna{"CST", &f.COFINS}, Coluna{"VBC", &f.VBC}, Coluna{"PCOFINS", &f.PCOFINS},
            Coluna{"VCOFINS", &f.VCOFINS}, Coluna{"QBCPROD", &f.QBCPROD}, Coluna{"VALIQPROD", &f.VALIQPROD},
            Coluna{"INDSOMACOFINSST", &f.INDSOMACOFINSST}};
}

static QList<Coluna> colunasComb(TFiscal &f)
{
    return {Coluna{"CPRODANP", &f.CPRODANP}, Coluna{"DESCANP", &f.DESCANP}, Coluna{"PGLP", &f.PGLP},
            Coluna{"PGNN", &f.PGNN}, Coluna{"PGNI", &f.PGNI}, Coluna{"VPART", &f.VPART}, Coluna{"CODIF", &f.CODIF},
            Coluna{"QTEMP", &f.QTEMP}, Coluna{"QBCPROD", &f.QBCPROD}, Coluna{"VALIQPROD", &f.VALIQPROD},
            Coluna{"VCIDE", &f.VCIDE}, Coluna{"UFCONS", &f.UFCONS}};
}

static QList<Coluna> colunasInter(TFiscal &f)
{
    return {Coluna{"VBCUFDEST", &f.VBCUFDEST}, Coluna{"PICMSINTER", &f.PICMSINTER},
            Coluna{"PICMSUFDEST", &f.PICMSUFDEST}, Coluna{"VICMSUFDEST", &f.VICMSUFDEST},
            Coluna{"VBCFCPUFDEST", &f.VBCFCPUFDEST}, Coluna{"PFCPUFDEST", &f.PFCPUFDEST},
            Coluna{"VFCPUFDEST", &f.VFCPUFDEST}};
}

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

void TFiscal::CarregarICMS()
{
    leGrupo(dm(), QStringLiteral("NF_ITEM_ICMS"), ID_Item, colunasICMS(*this), QStringLiteral("Erro ao buscar ICMS do Item!\r"));
}

void TFiscal::SalvarICMS()
{
    upsert(dm(), QStringLiteral("NF_ITEM_ICMS"), ID_Item, colunasICMS(*this), QStringLiteral("Erro ao salvar ICMS do Item!\r"));
}

void TFiscal::CarregarPIS()
{
    if (!carregaOuPadrao(dm(), QStringLiteral("NF_ITEM_PIS"), ID_Item, colunasPIS(*this),
                         QStringLiteral("Erro ao contar PIS!\r"), QStringLiteral("Erro ao carregar PIS!\r")))
        PIS = 49;
}

void TFiscal::SalvarPIS()
{
    if (PIS < 0)
        return exclui(dm(), QStringLiteral("NF_ITEM_PIS"), ID_Item);
    upsert(dm(), QStringLiteral("NF_ITEM_PIS"), ID_Item, colunasPIS(*this), QStringLiteral("Erro ao atualizar PIS!\r"));
}

void TFiscal::CarregarCOFINS()
{
    if (!carregaOuPadrao(dm(), QStringLiteral("NF_ITEM_COFINS"), ID_Item, colunasCOFINS(*this),
                         QStringLiteral("Erro ao contar COFINS!\r"), QStringLiteral("Erro ao carregar COFINS!\r")))
        COFINS = 49;
}

void TFiscal::SalvarCOFINS()
{
    if (COFINS < 0)
        return exclui(dm(), QStringLiteral("NF_ITEM_COFINS"), ID_Item);
    upsert(dm(), QStringLiteral("NF_ITEM_COFINS"), ID_Item, colunasCOFINS(*this), QStringLiteral("Erro ao atualizar COFINS!\r"));
}

void TFiscal::CarregarIPI()
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT IPI_CST, IPI_PORCENT, IPI_BASE, IPI_VALOR FROM NF_ITENS WHERE ID = :ID"),
                           {{"ID", ID_Item}}, QStringLiteral("Erro ao carregar IPI!\r"));
    IPI_CST = q.campo(QStringLiteral("IPI_CST")).asInteger();
    IPI_PORCENT = q.campo(QStringLiteral("IPI_PORCENT")).asCurrency();
    IPI_Base = q.campo(QStringLiteral("IPI_BASE")).asCurrency();
    IPI_Valor = q.campo(QStringLiteral("IPI_VALOR")).asCurrency();
}

void TFiscal::SalvarIPI()
{
    dm().Comando(QStringLiteral("UPDATE NF_ITENS SET IPI_CST = :IPI_CST, IPI_PORCENT = :IPI_PORCENT, IPI_BASE = :IPI_BASE, "
                           "IPI_VALOR = :IPI_VALOR WHERE ID = :ID"),
            {{"IPI_CST", IPI_CST}, {"IPI_PORCENT", IPI_PORCENT}, {"IPI_BASE", IPI_Base}, {"IPI_VALOR", IPI_Valor},
             {"ID", ID_Item}},
            QStringLiteral("Erro ao atualizar IPI!\r"));
}

void TFiscal::CarregarCombustivel()
{
    leGrupo(dm(), QStringLiteral("NF_ITEM_COMB"), ID_Item, colunasComb(*this), QStringLiteral("Erro ao carregar Combustível!\r"));
}

void TFiscal::SalvarCombustivel()
{
    if (CPRODANP == 0)
        return exclui(dm(), QStringLiteral("NF_ITEM_COMB"), ID_Item);
    upsert(dm(), QStringLiteral("NF_ITEM_COMB"), ID_Item, colunasComb(*this), QStringLiteral("Erro ao atualizar combustivel!\r"));
}

void TFiscal::CarregarICMSInterestadual()
{
    leGrupo(dm(), QStringLiteral("NF_ITEM_ICMS_INTER"), ID_Item, colunasInter(*this),
            QStringLiteral("Erro ao carregar ICMS interestadual!\r"));
}

void TFiscal::SalvarICMSInterestadual()
{
    if (VBCUFDEST.isZero())
        return exclui(dm(), QStringLiteral("NF_ITEM_ICMS_INTER"), ID_Item);
    upsert(dm(), QStringLiteral("NF_ITEM_ICMS_INTER"), ID_Item, colunasInter(*this),
           QStringLiteral("Erro ao atualizar ICMS interestadual!\r"));
}

void TFiscal::CarregarVeiculoNovo()
{
    leGrupo(dm(), QStringLiteral("NF_ITEM_VEIC_NOVO"), ID_Item, colunasVeiculo(*this),
            QStringLiteral("Erro ao carregar veiculo novo!\r"));
}

void TFiscal::SalvarVeiculoNovo()
{
    // Characters, not bytes: an accented chassis of 7 letters is a chassis.
    if (CHASSI.toUcs4().size() < 7)
        return exclui(dm(), QStringLiteral("NF_ITEM_VEIC_NOVO"), ID_Item);
    upsert(dm(), QStringLiteral("NF_ITEM_VEIC_NOVO"), ID_Item, colunasVeiculo(*this),
           QStringLiteral("Erro ao atualizar carro novo!\r"));
}
