#include "database/Tabelas.h"

#include <QByteArray>

// The four views over sales, instalments, cash openings and issued documents,
// and the trigger that keeps the paid amount of each instalment.

namespace Tabelas {

namespace {

// What the active payments naming each instalment add up to, as the view
// summed it before (a payment whose ATIVO is not true counts nothing). Only
// rows whose stored amount differs are written.
constexpr const char *kSomaPagaParcela =
    "(SELECT COALESCE(SUM(CASE WHEN PG.ATIVO = TRUE THEN PG.VALOR END), 0) FROM PAGAMENTOS PG "
    "WHERE PG.ID_PARCELA = P.ID)";

const QByteArray &preencheParcelasPago()
{
    static const QByteArray sql = QByteArray("UPDATE PARCELAS P SET P.PAGO = ") + kSomaPagaParcela
                                  + " WHERE P.PAGO IS DISTINCT FROM " + kSomaPagaParcela;
    return sql;
}

} // namespace

const std::vector<Gatilho> &gatilhos()
{
    // Every insert, change or removal of a payment that names an instalment
    // (or named one before the change; the sale's own payments carry 0) sums that instalment's active payments
    // again into its PAGO, inside the writer's own transaction: whoever writes
    // the payment (this program, another terminal, the SQL console), the stored
    // amount is what the payments say. Two terminals paying one instalment at
    // once both write its row, so the second waits for the first and fails
    // instead of losing a sum.
    static const std::vector<Gatilho> g = {
        {"PAGAMENTOS_PAGO_PARCELA",
         "CREATE TRIGGER PAGAMENTOS_PAGO_PARCELA FOR PAGAMENTOS ACTIVE AFTER INSERT OR UPDATE OR DELETE "
         "POSITION 0 AS "
         "BEGIN "
         "IF (UPDATING) THEN "
         "IF (NEW.ID_PARCELA IS NOT DISTINCT FROM OLD.ID_PARCELA AND NEW.VALOR IS NOT DISTINCT FROM OLD.VALOR "
         "AND NEW.ATIVO IS NOT DISTINCT FROM OLD.ATIVO) THEN EXIT; "
         "IF (NOT INSERTING AND OLD.ID_PARCELA > 0) THEN "
         "UPDATE PARCELAS SET PAGO = (SELECT COALESCE(SUM(CASE WHEN PG.ATIVO = TRUE THEN PG.VALOR END), 0) "
         "FROM PAGAMENTOS PG WHERE PG.ID_PARCELA = OLD.ID_PARCELA) WHERE ID = OLD.ID_PARCELA; "
         "IF (NOT DELETING AND NEW.ID_PARCELA > 0 AND (INSERTING OR NEW.ID_PARCELA IS DISTINCT FROM "
         "OLD.ID_PARCELA)) THEN "
         "UPDATE PARCELAS SET PAGO = (SELECT COALESCE(SUM(CASE WHEN PG.ATIVO = TRUE THEN PG.VALOR END), 0) "
         "FROM PAGAMENTOS PG WHERE PG.ID_PARCELA = NEW.ID_PARCELA) WHERE ID = NEW.ID_PARCELA; "
         "END"},
    };
    return g;
}

const std::vector<Visao> &visoes()
{
    static const std::vector<Visao> v = {
        // Instalments with the client's display name, what active payments paid
        // of them and what remains; SELECIONADO is a selection mark, always false.
        // The amount paid is the instalment's stored PAGO, kept by the trigger
        // on PAGAMENTOS: summing each instalment's payments on every read made
        // the receivables lists of a store's later years take seconds. An
        // older definition that summed them is replaced once the stored
        // amounts are filled, in the same transaction.
        {"VPARCELAS",
         "CREATE VIEW VPARCELAS AS SELECT P.ID, P.ID_VENDA, P.ID_CLIENTE, FALSE AS SELECIONADO, "
         "CASE WHEN CHAR_LENGTH(TRIM(C.FANTASIA)) > 0 THEN C.FANTASIA ELSE C.RAZAO END AS NOME_CLIENTE, "
         "P.DATA, P.DESCR, P.VENCIMENTO, P.VALOR, P.PAGO, P.VALOR - P.PAGO RESTANTE, "
         "P.ATIVO FROM PARCELAS P LEFT JOIN CLIENTES C ON P.ID_CLIENTE = C.ID",
         "PG.ID_PARCELA=P.ID", preencheParcelasPago().constData()},

        // Sales with their item total, the change given, whether the items are
        // paid in full and the reason text of the sale's fiscal document.
        {"VVENDAS",
         "CREATE VIEW VVENDAS AS SELECT V.ID, V.ID_CLIENTE, V.ID_USUARIO, V.ID_TIPO_VENDA, V.ID_VENDEDOR, "
         "V.ID_ABERTURA_CAIXA, V.NCAIXA, V.DATA, V.HORA, "
         "COALESCE((SELECT SUM(VI.TOTAL) FROM VENDA_ITENS VI WHERE VI.ID_VENDA = V.ID),0) VALOR, "
         "COALESCE((SELECT SUM(P.TROCO) FROM PAGAMENTOS P WHERE P.ATIVO = TRUE AND P.ID_VENDA = V.ID),0) TROCO, "
         "CAST(COALESCE((SELECT SUM(VIT.TOTAL) FROM VENDA_ITENS VIT WHERE VIT.ID_VENDA = V.ID),0) = "
         "COALESCE((SELECT SUM(PAG.VALOR) FROM PAGAMENTOS PAG WHERE PAG.ATIVO = TRUE AND PAG.ID_VENDA = V.ID),0) AS BOOLEAN) PAGO, "
         "FALSE AS SELECIONADO, V.ATIVO, NF.XMOTIVO FROM VENDAS V LEFT JOIN NF ON V.ID = NF.ID_VENDA"},

        // Cash openings with the user's name and the balance recomputed from the
        // opening's active payments of active sales less its active expenses.
        // The opening already scopes the rows to its own register: an older
        // definition that also demanded register 1 gave 0 on every other
        // terminal and is replaced.
        {"VABERTURAS",
         "CREATE VIEW VABERTURAS AS SELECT A.ID, A.ID_USUARIO, A.NCAIXA, A.DATA_ABERTURA, A.HORA_ABERTURA, "
         "A.DATA_FECHAMENTO, A.HORA_FECHAMENTO, A.TROCO, A.RECEITAS, A.DESPESAS, A.SALDO, "
         "(SELECT COALESCE(SUM(P.VALOR + P.JUROS),0) FROM PAGAMENTOS P LEFT JOIN VENDAS V ON P.ID_VENDA = V.ID "
         "WHERE P.ATIVO = TRUE AND V.ATIVO = TRUE AND P.ID_ABERTURA_CAIXA = A.ID) - "
         "(SELECT COALESCE(SUM(D.VALOR),0) FROM DESPESAS D WHERE D.ATIVO = TRUE AND D.ID_ABERTURA_CAIXA = A.ID) "
         "SALDO_CALCULADO, A.EM_CAIXA, U.NOME USUARIO, A.ABERTO "
         "FROM ABERTURAS_CAIXAS A LEFT JOIN USUARIOS U ON A.ID_USUARIO = U.ID",
         "NCAIXA=1"},

        // Issued documents with the client's name and documents, the document's
        // stored total and the sum of its payments. An older definition summed
        // part of the totals itself (leaving IPI out) and is replaced.
        {"VWNF",
         "CREATE VIEW VWNF AS SELECT NF.ID, NF.ID_VENDA, NF.DATA_EMISSAO, NF.MOD, NF.SERIE, NF.NNF, NF.CHAVE, "
         "NF.CSTAT, NF.NPROT, NF.XMOTIVO, NF.ID_CLIENTE, C.RAZAO, C.CNPJ, C.CPF, NF.VNF, "
         "(SELECT COALESCE(SUM(P.VPAG),0) FROM NF_PAG P WHERE P.ID_NF = NF.ID) VPAG, "
         "NF.HORA_EMISSAO, NF.TPNF, NF.FINNFE FROM NF LEFT JOIN CLIENTES C ON NF.ID_CLIENTE = C.ID",
         "NF.VPROD+NF.VSEG"},
    };
    return v;
}

} // namespace Tabelas
