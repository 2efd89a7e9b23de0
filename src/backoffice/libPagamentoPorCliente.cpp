/*
 * Lists the payments received on sales, for one client or all and optionally within a period, and
 * adds up their value with interest. Listar builds the optional conditions once and uses them in
 * both of its queries, so Total and the rows in the caller's dataset cover the same payments.
 */
#include "backoffice/libPagamentoPorCliente.h"

#include "database/QVDB.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "pos/FormatoRecibo.h"
#include "platform/core/Literais.h"

namespace {
using ::Literais::S;
} // namespace

TPagamentoPorCliente::TPagamentoPorCliente(TDataModulo *dm) : m_dm(dm) {}

void TPagamentoPorCliente::Listar(TMemDataset &dados, int idCliente, const QDate &inicio, const QDate &fim,
                                  bool porPeriodo)
{
    TDataModulo &db = BancoAtual(m_dm);
    TParametros p;
    QString filtros;
    // The text and the parameters grow together, so p never holds a name that the statement lacks.
    // With porPeriodo false the dates are ignored, and an idCliente below 1 means every client.
    if (porPeriodo) {
        filtros += S(" AND P.DATA BETWEEN :INICIO AND :FIM");
        p.append({S("INICIO"), inicio});
        p.append({S("FIM"), fim});
    }
    if (idCliente >= 1) {
        filtros += S(" AND V.ID_CLIENTE = :ID_CLIENTE");
        p.append({S("ID_CLIENTE"), idCliente});
    }
    try {
        // A payment of 50,00 with 1,50 of JUROS adds 51,50; TROCO is listed but not summed. The
        // test on V.ATIVO also drops payments without a sale, because the LEFT JOIN leaves that
        // column null for them.
        Total = SomaConsulta(db.Consulta(S("SELECT SUM(P.VALOR + P.JUROS) T FROM PAGAMENTOS P LEFT JOIN VENDAS V ON "
                                           "P.ID_VENDA = V.ID WHERE V.ATIVO = TRUE AND P.ATIVO = TRUE")
                                             + filtros,
                                         p));
        // The ID settles the order of payments that share date and time.
        dados.copiaDe(db.Consulta(S("SELECT P.ID, P.DATA, P.HORA, P.VALOR, P.JUROS, P.TROCO, P.DESCR || ' ' || PAR.DESCR "
                                    "AS DESCR, P.ID_VENDA, V.DATA AS DATA_VENDA, V.HORA AS HORA_VENDA FROM PAGAMENTOS P "
                                    "LEFT JOIN PARCELAS PAR ON P.ID_PARCELA = PAR.ID LEFT JOIN VENDAS V ON P.ID_VENDA = "
                                    "V.ID WHERE V.ATIVO = TRUE AND P.ATIVO = TRUE")
                                      + filtros + S(" ORDER BY P.DATA DESC, P.HORA DESC, P.ID DESC"),
                                  p));
        dados.primeiro();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao listar pagamentos!"), e);
    }
}
