/*
 * Lists closed cash openings and the payments of a period for the calling screens or reports. Both
 * methods fill a buffer owned by the caller and leave it placed on a row, but one returns the row
 * count and the other the summed amount. The payment list and its sum are built from the same SQL
 * pieces, so they have to be changed together.
 */
#include "pos/libVendas.h"

#include "database/QVDB.h"
#include "platform/sql/ErroBanco.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "masterdata/LimitesTexto.h"
#include "pos/FormatoRecibo.h"
#include "platform/core/Literais.h"

using namespace Vendas;

namespace {
using ::Literais::S;
} // namespace

// Takes closed openings of this terminal that were opened or closed on or after inicio, so one
// opened the day before and closed on that day is included.
int TVenda::ListarAberturasCaixa(TMemDataset &dados, int idLocalizar, const QDate &inicio)
{
    try {
        dados.copiaDe(db().Consulta(
            S("SELECT A.ID, A.DATA_ABERTURA, A.HORA_ABERTURA, A.DATA_FECHAMENTO, A.HORA_FECHAMENTO, A.RECEITAS, "
              "A.DESPESAS, A.SALDO, A.SALDO_CALCULADO, A.USUARIO FROM VABERTURAS A WHERE A.NCAIXA = :NCAIXA AND "
              "(A.DATA_ABERTURA >= :INICIO OR A.DATA_FECHAMENTO >= :INICIO) AND A.ABERTO = FALSE ORDER BY A.ID DESC"),
            {{S("NCAIXA"), nCaixa()}, {S("INICIO"), inicio}}));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao lista aberturas de caixa!"), e);
    }
    // Keeps the wanted opening selected after a reload and falls back to the first row, the
    // highest id, when it is not in the list.
    if (!dados.localiza(S("ID"), idLocalizar))
        dados.primeiro();
    return dados.quantidade();
}

Currency TVenda::ListarRecebimentosPeriodo(TMemDataset &dados, int caixa, int idForma, const QDate &inicio,
                                           const QDate &fim, bool estornos)
{
    const QString sinal = estornos ? S("<") : S(">");
    QString filtros;
    TParametros p{{S("INICIO"), inicio}, {S("FIM"), fim}};
    // Each optional filter adds its SQL and its parameter together, so the placeholders and p stay
    // in step; a value below 1 means no filter.
    if (caixa >= 1) {
        filtros += S(" AND P.NCAIXA = :NCAIXA");
        p.append({S("NCAIXA"), caixa});
    }
    // With 5, the first condition demands an installment and the second accepts any form. With 2,
    // the first is met at once and the second keeps only form 2.
    if (idForma >= 1) {
        // form 5 (store credit) stands for every payment of an installment
        filtros += S(" AND (:ID_FORMA_PAGAMENTO <> 5 OR PC.ID IS NOT NULL) AND (FP.ID = :ID_FORMA_PAGAMENTO OR "
                     ":ID_FORMA_PAGAMENTO = 5)");
        p.append({S("ID_FORMA_PAGAMENTO"), idForma});
    }
    // PARCELAS is joined for the sum as well because the filter may test PC.ID. CLIENTES supplies
    // only the name, so the list alone joins it.
    const QString juncoes = S(" FROM PAGAMENTOS P LEFT JOIN PARCELAS PC ON P.ID_PARCELA = PC.ID LEFT JOIN "
                              "FORMAS_PAGAMENTO FP ON P.ID_FORMA_PAGAMENTO = FP.ID LEFT JOIN VENDAS V ON P.ID_VENDA = "
                              "V.ID ");
    const QString onde = S("WHERE P.VALOR ") + sinal
                         + S(" 0 AND P.ATIVO = TRUE AND V.ATIVO = TRUE AND (P.DATA BETWEEN :INICIO AND :FIM)") + filtros;
    try {
        dados.copiaDe(db().Consulta(
            S("SELECT P.ID, P.DATA, P.HORA, CASE WHEN TRIM(C.RAZAO) <> '' THEN C.RAZAO ELSE C.FANTASIA END AS "
              "CLIENTE, CASE WHEN (CHAR_LENGTH(P.DESCR) > 0) THEN FP.DESCR || ' - ' || P.DESCR ELSE FP.DESCR END AS "
              "DESCR, CASE WHEN PC.ID IS NOT NULL THEN TRUE ELSE FALSE END AS PARCELA, (P.VALOR + P.JUROS) TOTAL")
                + juncoes + S("LEFT JOIN CLIENTES C ON V.ID_CLIENTE = C.ID ") + onde + S(" ORDER BY P.ID DESC"),
            p));
        dados.primeiro();
        return SomaConsulta(db().Consulta(S("SELECT SUM(P.VALOR + P.JUROS) T") + juncoes + onde, p));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro listar receitas!"), e);
    }
}
