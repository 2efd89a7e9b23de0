// The back-office sales list: listing with filters and totals, deleting and
// restoring a sale with its stock.
#include "database/QVDB.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/GuardaTransacao.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "masterdata/LimitesTexto.h"
#include "pos/FormatoRecibo.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

using namespace Vendas;

namespace {

using ::Literais::S;

// Both listings append their WHERE text straight after this, so the trailing space is needed, and
// their filters rely on the alias V. The LEFT JOINs keep sales that have no type or no customer.
const char *const JuncaoVendas = "FROM VVENDAS V LEFT JOIN TIPOS_VENDA T ON V.ID_TIPO_VENDA = T.ID "
                                 "LEFT JOIN CLIENTES C ON V.ID_CLIENTE = C.ID ";

// Runs a read; a failure rolls back and raises `mensagem` + "\r" + the cause.
TFbQuery &consulta(TDataModulo &dm, const QString &mensagem, const QString &sql, const TParametros &p)
{
    try {
        // The result is a reference to a query reached through dm, so callers copy or sum it
        // before they start the next read.
        return dm.Consulta(sql, p);
    } catch (const std::exception &e) {
        FalhaOperacao(mensagem, e);
    }
}

// The items' total of the listed sales: each row's VALOR is already the sum of
// its sale's items, so adding the rows gives what summing every item of the
// filtered sales again (a second pass over the month's items) gave.
Currency somaValores(TMemDataset &dados)
{
    Currency total;
    // The loop leaves the cursor past the last row; both listings set the position again before
    // they return.
    for (dados.primeiro(); !dados.eof(); dados.proximo())
        total += dados.campo(S("VALOR")).asCurrency();
    return total;
}

} // namespace

// Lists the sales of a period and sets m_TotalVenda and m_Pago for the same set. Each numeric
// filter applies from 1 up; zero or a negative value means no restriction. Both dates are included
// in the period. The filter text and its parameters grow together and serve the list and the
// payment sum alike, so a new condition must add its parameter in the same branch.
int TVenda::ListarVendas(TMemDataset &dados, int idSelecionar, int idCliente, int tipo, int situacao, int idForma,
                         const QDate &inicio, const QDate &fim, bool ativo)
{
    QString filtro = S("WHERE (V.DATA BETWEEN :INICIO AND :FIM) AND V.ATIVO = :ATIVO");
    TParametros p{{S("INICIO"), inicio}, {S("FIM"), fim}, {S("ATIVO"), ativo}};
    if (idCliente >= 1) {
        filtro += S(" AND V.ID_CLIENTE = :ID_CLIENTE");
        p.append({S("ID_CLIENTE"), idCliente});
    }
    if (tipo >= 1) {
        filtro += S(" AND V.ID_TIPO_VENDA = :ID_TIPO_VENDA");
        p.append({S("ID_TIPO_VENDA"), tipo});
    }
    // 1 asks for paid sales and a higher value for unpaid ones; 0 leaves the state open.
    if (situacao >= 1) {
        filtro += S(" AND V.PAGO = :PAGO");
        p.append({S("PAGO"), situacao == 1});
    }
    // A subquery instead of a join keeps a sale with two payments of this form on one row, so its
    // value enters the total once.
    if (idForma >= 1) {
        filtro += S(" AND V.ID IN (SELECT P.ID_VENDA FROM PAGAMENTOS P WHERE P.ATIVO = TRUE AND "
                    "P.ID_FORMA_PAGAMENTO = :ID_FORMA_PAGAMENTO)");
        p.append({S("ID_FORMA_PAGAMENTO"), idForma});
    }
    TDataModulo &dm = db();
    dados.copiaDe(consulta(dm, S("Erro listar vendas!"),
                           S("SELECT V.ID, V.DATA, V.HORA, T.DESCR TIPO, C.RAZAO, V.VALOR, V.TROCO, V.ID_TIPO_VENDA, "
                             "V.ID_CLIENTE, V.XMOTIVO ") +
                               S(JuncaoVendas) + filtro + S(" ORDER BY V.ID DESC"),
                           p));
    m_TotalVenda = somaValores(dados);
    // Sums the active payments of the filtered sales, not just those of the form asked for. A sale
    // paid with 30.00 in the chosen form and 20.00 in another adds 50.00.
    m_Pago = SomaConsulta(consulta(dm, S("Erro somar pagamentos!"),
                           S("SELECT SUM(P.VALOR) T FROM PAGAMENTOS P JOIN VVENDAS V ON P.ID_VENDA = V.ID "
                             "LEFT JOIN TIPOS_VENDA T ON V.ID_TIPO_VENDA = T.ID LEFT JOIN CLIENTES C ON "
                             "V.ID_CLIENTE = C.ID ") +
                               filtro + S(" AND P.ATIVO = TRUE"),
                           p));
    dm.Query().fecha();
    if (!dados.localiza(S("ID"), idSelecionar))
        dados.setPosicao(0);
    return dados.quantidade();
}

// Lists the active sales that no NF row refers to, with no date limit, and sets the same two
// totals as ListarVendas.
int TVenda::ListarVendasSemNF(TMemDataset &dados)
{
    // The COALESCE matters: NOT IN against a list holding a NULL is never true, so a single NF row
    // without a sale would empty the whole listing.
    const QString filtro = S("WHERE V.ATIVO = TRUE AND V.ID NOT IN (SELECT COALESCE(ID_VENDA,0) FROM NF)");
    TDataModulo &dm = db();
    dados.copiaDe(consulta(dm, S("Erro listar vendas!"),
                           S("SELECT V.ID, V.DATA, V.HORA, T.DESCR TIPO, C.RAZAO, V.VALOR, V.TROCO, V.ID_TIPO_VENDA, "
                             "V.ID_CLIENTE, V.XMOTIVO ") +
                               S(JuncaoVendas) + filtro + S(" ORDER BY V.ID DESC"),
                           {}));
    m_TotalVenda = somaValores(dados);
    m_Pago = SomaConsulta(consulta(dm, S("Erro somar pagamentos!"),
                           S("SELECT SUM(P.VALOR) T FROM PAGAMENTOS P JOIN VVENDAS V ON P.ID_VENDA = V.ID "
                             "LEFT JOIN TIPOS_VENDA T ON V.ID_TIPO_VENDA = T.ID LEFT JOIN CLIENTES C ON "
                             "V.ID_CLIENTE = C.ID ") +
                               filtro + S(" AND P.ATIVO = TRUE"),
                           {}));
    dm.Query().fecha();
    dados.setPosicao(0);
    return dados.quantidade();
}

// ativo is the state to reach: false deletes the sale by marking it, true restores it. Returns
// false when the sale does not exist or is already in that state, which keeps the stock from being
// moved twice. The mark, the audit row and the stock of the sale's items are committed together.
bool TVenda::ExcluirRestaurarVenda(int idVenda, const QString &motivo, bool ativo)
{
    TDataModulo &dm = db();
    TGuardaTransacao guarda(dm.Transacao());
    // Only a change of state is written: a second click from a stale list or
    // another terminal finds the sale already in that state and changes nothing.
    try {
        // IS DISTINCT FROM also matches a NULL in ATIVO, which a plain <> would skip.
        TFbQuery &q = dm.Comando(S("UPDATE VENDAS SET ATIVO = :ATIVO WHERE ID = :ID AND ATIVO IS DISTINCT FROM :ATIVO "
                                   "RETURNING ID"),
                                 {{S("ATIVO"), ativo}, {S("ID"), idVenda}});
        const bool mudou = !q.vazio() && !q.campo(S("ID")).ehNulo();
        q.fecha();
        if (!mudou)
            return false;
        // The UPDATE matched a row in another state, so the old value is written as the opposite
        // of the new one.
        dm.RegistraAlteracao(motivo, S("VENDAS"), S("ATIVO"), ativo ? S("FALSE") : S("TRUE"),
                             ativo ? S("TRUE") : S("FALSE"));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao excluir a venda!"), e);
    }
    try {
        TMemDataset itens;
        // The items are copied to memory and the query is closed before the loop runs its own
        // commands.
        itens.copiaDe(dm.Consulta(S("SELECT ID_PRODUTO, QTD FROM VENDA_ITENS I WHERE I.ID_VENDA = :ID"),
                                  {{S("ID"), idVenda}}));
        dm.Query().fecha();
        for (itens.primeiro(); !itens.eof(); itens.proximo()) {
            const Currency qtd = itens.campo(S("QTD")).asCurrency();
            // Deleting gives the quantity back and restoring takes it out again: a line of 3 units
            // moves the stock by +3, then by -3. Nothing here stops the stock from going below
            // zero.
            dm.Comando(S("UPDATE PRODUTOS SET ESTOQUE = COALESCE(ESTOQUE, 0) + :ESTOQUE WHERE ID = :ID"),
                       {{S("ESTOQUE"), ativo ? -qtd : qtd}, {S("ID"), itens.campo(S("ID_PRODUTO")).asInteger()}});
        }
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao atualizar estoque!"), e);
    }
    return true;
}

// Returns a null QDate when the sale does not exist. The date is read out before the query is
// closed.
QDate TVenda::DataVenda(int idVenda)
{
    TDataModulo &dm = db();
    TFbQuery &q = dm.Consulta(S("SELECT DATA FROM VENDAS WHERE ID = :ID"), {{S("ID"), idVenda}});
    const QDate d = q.eof() ? QDate() : q.campo(S("DATA")).asDate();
    q.fecha();
    return d;
}
