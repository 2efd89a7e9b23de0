// Correcting the items of a stored sale: returns to stock, surcharges and
// discounts.
#include "app/QVBase.h"
#include "database/QVDB.h"
#include "platform/gui/Dialogos.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/GuardaTransacao.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "masterdata/LimitesTexto.h"
#include "pos/FormatoRecibo.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <algorithm>

using namespace Vendas;

namespace {

using ::Literais::S;

} // namespace

// Fills dados with the lines of one sale and, as a side effect, sets m_TotalVenda and m_Pago for
// that sale. The cursor ends on idItem so a screen keeps its selection after a refresh. An idItem
// that is not among the rows puts it at position 0. The result is the number of lines.
int TVenda::ListarItens(TMemDataset &dados, int idVenda, int idItem)
{
    TDataModulo &dm = db();
    // The LEFT JOIN keeps a line whose product row does not exist; its CPROD is then null.
    try {
        dados.copiaDe(dm.Consulta(S("SELECT VI.ID, P.CPROD, VI.DESCR, VI.VALOR, VI.QTD, VI.DESCONTO, VI.TOTAL, "
                                    "VI.ID_PRODUTO FROM VENDA_ITENS VI LEFT JOIN PRODUTOS P ON VI.ID_PRODUTO = P.ID "
                                    "WHERE VI.ID_VENDA = :ID_VENDA ORDER BY VI.ID"),
                                  {{S("ID_VENDA"), idVenda}}));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao buscar itens da venda!"), e);
    }
    m_TotalVenda = SomarItensVenda(idVenda);
    try {
        m_Pago = SomaConsulta(dm.Consulta(S("SELECT SUM(P.VALOR) T FROM PAGAMENTOS P WHERE P.ATIVO = TRUE AND "
                                    "P.ID_VENDA = :ID_VENDA"),
                                  {{S("ID_VENDA"), idVenda}}));
        dm.Query().fecha();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro somar pagamentos da venda!"), e);
    }
    if (!dados.localiza(S("ID"), idItem))
        dados.setPosicao(0);
    return dados.quantidade();
}

// Takes qtd units off a line and puts them back in stock. Refusals the user can correct show a
// warning and return false before anything is written; database errors go through FalhaOperacao.
// The line, its discount, the stock and the audit rows share one transaction, and the commit comes
// after the stock update, so neither half is stored alone.
bool TVenda::DevolverItem(int idVenda, int idItem, int idProduto, const QString &descr, Currency qtd)
{
    if (qtd <= Currency()) {
        Dialogos::aviso(S("QTD inválido!"));
        return false;
    }
    TDataModulo &dm = db();
    TGuardaTransacao guarda(dm.Transacao());
    Currency atual, unitario, desconto;
    int itens = 0;
    try {
        // the row is locked until the commit: a second return of the same item
        // from another terminal waits and then sees what is left
        TFbQuery &q = dm.Consulta(S("SELECT QTD, VALOR, DESCONTO FROM VENDA_ITENS WHERE ID = :ID AND "
                                    "ID_VENDA = :ID_VENDA WITH LOCK"),
                                  {{S("ID"), idItem}, {S("ID_VENDA"), idVenda}});
        const bool existe = !q.eof();
        atual = q.campo(S("QTD")).asCurrency();
        unitario = q.campo(S("VALOR")).asCurrency();
        desconto = q.campo(S("DESCONTO")).asCurrency();
        q.fecha();
        // A line that is not found in this sale gets the same refusal as a quantity above what is
        // left. The comparison uses the value read under the lock, not the one on the screen.
        if (!existe || qtd > atual) {
            Dialogos::aviso(S("Não se pode devolver mais doque a quantidade atual do item da venda!"));
            return false;
        }
        TFbQuery &c = dm.Consulta(S("SELECT COUNT(ID) T FROM VENDA_ITENS WHERE ID_VENDA = :ID_VENDA"),
                                  {{S("ID_VENDA"), idVenda}});
        itens = c.campo(S("T")).asInteger();
        c.fecha();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao pegar qtd atual do item!"), e);
    }
    const bool tudo = qtd == atual;
    // A full return deletes the line, which is refused when it is the only one. With a single line
    // of 3 units, returning 2 goes through and returning 3 does not.
    if (tudo && itens <= 1) {
        Dialogos::aviso(S("Não se pode deixar a venda sem itens!"));
        return false;
    }
    const Currency fica = atual - qtd;
    const Currency novoDesconto = DescontoQueFica(desconto, unitario, atual, fica);
    const QString identificacao = S("Devolução do Item ") + descr + S(" da venda ") + QString::number(idVenda);
    try {
        if (tudo) {
            dm.Comando(S("DELETE FROM VENDA_ITENS WHERE ID = :ID"), {{S("ID"), idItem}});
        } else {
            // the discount goes with the quantity that stays: the line never turns negative
            dm.Comando(S("UPDATE VENDA_ITENS SET QTD = (QTD - :QTD), DESCONTO = :DESCONTO WHERE ID = :ID"),
                       {{S("QTD"), qtd}, {S("DESCONTO"), novoDesconto}, {S("ID"), idItem}});
            // The audit row for the discount is written just when the amount really changes, so a
            // line without discount adds none. The returned quantity shows up in the audit through
            // the stock row below.
            if (novoDesconto != desconto)
                dm.RegistraAlteracao(identificacao, S("VENDA_ITENS"), S("DESCONTO"), desconto.toPlain(2),
                                     novoDesconto.toPlain(2));
        }
    } catch (const std::exception &e) {
        FalhaOperacao(tudo ? S("Erro ao excluir item da venda!") : S("Erro ao subtrair item da venda!"), e);
    }
    try {
        // relative to the stored stock: a sale of another terminal in between is kept
        TFbQuery &q = dm.Comando(S("UPDATE PRODUTOS SET ESTOQUE = COALESCE(ESTOQUE, 0) + :QTD WHERE ID = :ID "
                                   "RETURNING OLD.ESTOQUE AS ANTIGO, NEW.ESTOQUE AS NOVO"),
                                 {{S("QTD"), qtd}, {S("ID"), idProduto}});
        // Old and new stock come from the UPDATE itself, so the audit row shows the values this
        // statement replaced and stored, with four decimals for fractional quantities.
        const Currency antigo = q.campo(S("ANTIGO")).asCurrency();
        const Currency novo = q.campo(S("NOVO")).asCurrency();
        q.fecha();
        dm.RegistraAlteracao(identificacao, S("PRODUTOS"), S("ESTOQUE"), antigo.toPlain(4), novo.toPlain(4));
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao devolver item ao estoque!"), e);
    }
    return true;
}

// Keeps the part of the discount that belongs to the units that stay. With 4 units at 10.00, a
// discount of 6.00 and 3 units staying, 6.00 * 3 / 4 leaves 4.50. The result is capped at the
// gross value of those units: 2 units at 2.00 with a discount of 5.00 and 1 staying give 2.50, cut
// to 2.00.
Currency TVenda::DescontoQueFica(Currency desconto, Currency unitario, Currency qtd, Currency fica)
{
    // Nothing left on the line means no discount, and past this test the divisor qtd is above
    // zero.
    if (desconto <= Currency() || fica <= Currency() || qtd <= Currency())
        return Currency();
    const Currency bruto = TQVBase::Arredonda(2, unitario * fica);
    const Currency proporcional = TQVBase::Arredonda(2, TQVBase::Divide(desconto * fica, qtd, 4));
    return std::clamp(proporcional, Currency(), std::max(bruto, Currency()));
}

namespace {

// Shared by the price and discount changes. campo goes into the SQL text because a column name
// cannot be a bound parameter, so callers must pass fixed literals. The row is found by idItem
// alone; idVenda is used just for the audit text, and antigo is recorded as the caller gave it.
void alteraItem(TDataModulo &dm, const char *campo, const char *operacao, const char *erro, int idItem, int idVenda,
                Currency antigo, Currency novo)
{
    TGuardaTransacao guarda(dm.Transacao());
    try {
        TFbQuery &q = dm.Comando(S("UPDATE VENDA_ITENS SET %1 = :VALOR WHERE ID = :ID RETURNING DESCR").arg(S(campo)),
                                 {{S("VALOR"), novo}, {S("ID"), idItem}});
        const QString descr = q.campo(S("DESCR")).asString();
        q.fecha();
        dm.RegistraAlteracao(S(operacao) + descr + S(" da venda ") + QString::number(idVenda), S("VENDA_ITENS"),
                             S(campo), antigo.toPlain(2), novo.toPlain(2));
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S(erro), e);
    }
}

} // namespace

// novo is the finished unit price that replaces VALOR, as ValorComAcrescimo returns it, not the
// surcharge itself.
void TVenda::AlterarValorItem(int idItem, int idVenda, Currency antigo, Currency novo)
{
    alteraItem(db(), "VALOR", "Operação de Acrescimo, Item ", "Erro ao adicionar acrescimo ao item!", idItem, idVenda,
               antigo, novo);
}

// novo is the money discount of the whole line, as NovoDesconto returns it, and replaces the
// stored one instead of adding to it.
void TVenda::AlterarDescontoItem(int idItem, int idVenda, Currency antigo, Currency novo)
{
    alteraItem(db(), "DESCONTO", "Operação de Desconto, Item ", "Erro ao adicionar desconto ao item!", idItem, idVenda,
               antigo, novo);
}

// Returns the new unit price. With preco 10.00, qtd 4 and valor 6, AjusteTotal gives 11.50,
// AjusteUnitario 16.00 and AjustePorcentagem 10.60. AjusteLimpar or a zero valor returns preco as
// it came, unrounded.
Currency TVenda::ValorComAcrescimo(FormaAjuste forma, Currency valor, Currency preco, Currency qtd)
{
    if (forma == AjusteLimpar || valor == Currency())
        return preco;
    switch (forma) {
    // The surcharge is spread over the units in whole cents, so the line may rise by slightly less
    // or more than asked: 10.00 over 3 units adds 3.33 to each, 9.99 in all.
    case AjusteTotal:
        return TQVBase::Arredonda(2, preco + TQVBase::Divide(valor, qtd, 2));
    case AjusteUnitario:
        return TQVBase::Arredonda(2, preco + valor);
    case AjustePorcentagem:
        return TQVBase::Arredonda(2, preco + preco * valor / Currency(100));
    case AjusteLimpar:
        break;
    }
    return TQVBase::Arredonda(2, preco);
}

// Returns the discount for the whole line. With unitario 10.00, qtd 4 and valor 6, the total form
// gives 6.00, the unit form 24.00 and the percentage form 2.40. A unit discount of 15 would be
// 60.00 and is cut to 40.00; a negative result becomes zero.
Currency TVenda::NovoDesconto(FormaAjuste forma, Currency valor, Currency unitario, Currency qtd)
{
    if (forma == AjusteLimpar || valor == Currency())
        return Currency();
    Currency d;
    switch (forma) {
    case AjusteTotal:
        d = TQVBase::Arredonda(2, valor);
        break;
    case AjusteUnitario:
        d = TQVBase::Arredonda(2, qtd * valor);
        break;
    case AjustePorcentagem:
        // of the line before any discount: a second 10% replaces the first, it
        // does not shrink to 10% of what the first left
        d = TQVBase::Arredonda(2, unitario * qtd * valor / Currency(100));
        break;
    case AjusteLimpar:
        break;
    }
    // never more than the line: a line total never goes below zero
    return std::clamp(d, Currency(), std::max(TQVBase::Arredonda(2, unitario * qtd), Currency()));
}
