/*
 * Turns the items of incoming invoices, held in XML_ENTRADA and XML_ENT_ITENS, into stock, cost
 * and sale price changes on PRODUTOS. An invoice is listed, its items are loaded into a dataset,
 * and each item is linked to a product code or marked as ignored, with packs split into units
 * where needed. Booking, reversal and repricing then walk that dataset, not the table, so it has
 * to hold the current links, quantities and costs. The IMPORTADO flag is switched in the same
 * transaction as the stock, which stops a second booking from adding the goods again.
 */
#include "masterdata/libProdutos.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "masterdata/LimitesTexto.h"

using namespace Cadastros;

namespace {

// Stored in CPROD_INT in place of a product code. IgnoraItemXML writes the same word as a literal
// inside its SQL, so the two must change together.
const QString kIgnorado = QStringLiteral("IGNORADO");

// Both the old and the new value of an audit row go through here, so the two texts are in one
// format and can be compared.
QString quatroCasas(Currency v)
{
    return TQVBase::FormataValor(v, 4, false);
}

// Runs one UPDATE and turns a failure into the caller's own message. It opens no transaction
// itself: a caller with more than one step holds the guard.
void atualizaItem(const QString &sql, const TParametros &p, const QString &erro)
{
    try {
        BancoAtual().Comando(sql, p);
    } catch (const std::exception &e) {
        FalhaOperacao(erro, e);
    }
}

} // namespace

// `estado` 0 keeps the invoices not yet booked, 1 the booked ones, and another value adds no
// condition and lists both. The search text matches anywhere in the issuer's name, ignoring case,
// but only at the start of the CNPJ.
void TProduto::ListaXMLEntrada(TMemDataset &dados, int estado, const QDate &inicio, const QDate &fim,
                               const QString &busca)
{
    QString sql = QStringLiteral(
        "SELECT X.ID, X.ID_FORNECEDOR, X.DATA, X.SERIE, X.NNF, X.CHAVE, "
        "(SELECT COUNT(I.ID) FROM XML_ENT_ITENS I WHERE I.ID_XML_ENTRADA = X.ID) QTD_ITENS, X.CNPJ_EMIT, "
        "X.RAZAO_EMIT, X.IMPORTADO FROM XML_ENTRADA X WHERE (X.DATA BETWEEN :INICIO AND :FIM) AND "
        "(X.RAZAO_EMIT CONTAINING :BUSCA OR X.CNPJ_EMIT STARTING :BUSCA)");
    if (estado == 0)
        sql += QStringLiteral(" AND X.IMPORTADO = FALSE");
    else if (estado == 1)
        sql += QStringLiteral(" AND X.IMPORTADO = TRUE");
    sql += QStringLiteral(" ORDER BY X.DATA");
    BancoAtual().Copia(dados, sql, {{QStringLiteral("INICIO"), inicio}, {QStringLiteral("FIM"), fim}, {QStringLiteral("BUSCA"), busca.trimmed()}}, QStringLiteral("Erro ao buscar XMLs de entrada!\r"));
}

// The LEFT JOIN keeps items that have no product yet; their VENDA, DESCR and UN come back null.
// CPROD_INT, XPROD, QTD and CUSTO are the columns that booking and repricing later read from this
// dataset, so they must stay in the SELECT under these names.
int TProduto::ListaItensXMLEntrada(TMemDataset &dados, int idXml)
{
    return BancoAtual().Copia(dados, QStringLiteral(
            "SELECT I.ID, I.CPROD_EXT, I.CPROD_INT, I.CBARRA, I.CBARRATRIB, I.CEAN, I.CEANTRIB, I.XPROD, I.NCM, "
            "I.INFADPROD, I.CEST, I.UCOM, I.UTRIB, I.CBENEF, I.CFOP, I.ICMS_CST, I.ICMS_PORCENT, I.IPI_CST, "
            "I.IPI_PORCENT, I.PIS_CST, I.PIS_PORCENT, I.COFINS_CST, I.COFINS_PORCENT, I.ADREMICMSRET, I.ICMS_PRED, "
            "I.CPRODANP, I.DESCANP, I.PGLP, I.PGNN, I.PGNI, I.VPART, I.CODIF, I.QTEMP, I.QBCPROD, I.VALIQPROD, "
            "I.VCIDE, I.UFCONS, I.QTD, I.CUSTO, I.QTD_ORIG, I.CUSTO_ORIG, P.VENDA, I.FRACIONADO, P.XPROD DESCR, "
            "P.UCOM UN FROM XML_ENT_ITENS I LEFT JOIN PRODUTOS P ON I.CPROD_INT = P.CPROD "
            "WHERE I.ID_XML_ENTRADA = :ID_XML_ENTRADA ORDER BY I.ID"), {{QStringLiteral("ID_XML_ENTRADA"), idXml}}, QStringLiteral("Erro ao buscar itens do xml e entrada!\r"));
}

// Converts an item invoiced in packs to units: the quantity is multiplied by `fator` and the cost
// divided by it. With 2 packs at 60.00 and a factor of 12 the item becomes 24 units at 5.00, and
// the total stays 120.00.
void TProduto::FracionaItemXML(int idItem, Currency fator)
{
    // a pack holds a positive number of units: 0 or less would book no or negative stock
    if (fator <= Currency())
        throw ErroLocalizado(QStringLiteral("A quantidade da embalagem deve ser maior que zero!"));
    // The originals are read and the new values written in one transaction, so the result rests on
    // the row as this transaction saw it.
    TGuardaTransacao guarda(BancoAtual().Transacao());
    Currency qtd, custo;
    try {
        TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT QTD_ORIG, CUSTO_ORIG FROM XML_ENT_ITENS WHERE ID = :ID"),
                                    {{QStringLiteral("ID"), idItem}});
        if (q.eof())
            throw ErroBanco(QStringLiteral("Item ") + QString::number(idItem) + QStringLiteral(" não encontrado."));
        qtd = q.campo(QStringLiteral("QTD_ORIG")).asCurrency();
        custo = q.campo(QStringLiteral("CUSTO_ORIG")).asCurrency();
    } catch (const std::exception &e) {
        // The update below relies on FalhaOperacao not returning: qtd and custo would still be
        // zero here and would overwrite the item.
        FalhaOperacao(QStringLiteral("Erro ao buscar valores originais!"), e);
    }
    // always from the invoiced values, so splitting twice does not compound
    atualizaItem(QStringLiteral("UPDATE XML_ENT_ITENS SET QTD = :QTD, CUSTO = :CUSTO, FRACIONADO = TRUE WHERE ID = :ID"),
                 {{QStringLiteral("QTD"), TQVBase::Arredonda(4, qtd * fator)},
                  {QStringLiteral("CUSTO"), TQVBase::Divide(custo, fator, 2)},
                  {QStringLiteral("ID"), idItem}},
                 QStringLiteral("Erro ao atualizar valores!"));
    guarda.commit();
}

// The undo needs no factor, because FracionaItemXML leaves QTD_ORIG and CUSTO_ORIG untouched and
// they can simply be copied back.
void TProduto::DesfazFracionamentoXML(int idItem)
{
    atualizaItem(QStringLiteral("UPDATE XML_ENT_ITENS SET QTD = QTD_ORIG, CUSTO = CUSTO_ORIG, FRACIONADO = FALSE "
                                "WHERE ID = :ID"),
                 {{QStringLiteral("ID"), idItem}}, QStringLiteral("Erro ao restaurar valores!"));
}

// Stores only the code; whether a product has it is not checked here. A code without a product
// comes to light in moveEstoque or AtualizaCustoVenda, which raise.
void TProduto::VinculaItemXML(int idItem, const QString &cprod)
{
    atualizaItem(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = :CPROD_INT WHERE ID = :ID"),
                 {{QStringLiteral("CPROD_INT"), cprod}, {QStringLiteral("ID"), idItem}},
                 QStringLiteral("Erro ao vincular item!"));
}

// Puts the item back among those still to be decided, whether it was linked or ignored. Until it
// is decided again, LancaEstoqueXML raises on it and AtualizaCustoVendaXML refuses the whole
// dataset.
void TProduto::DesvinculaItemXML(int idItem)
{
    atualizaItem(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = '' WHERE ID = :ID"),
                 {{QStringLiteral("ID"), idItem}}, QStringLiteral("Erro ao desvincular item!"));
}

// Takes the place of a link: an item has either a product code or this mark, so ignoring a linked
// item loses its code.
void TProduto::IgnoraItemXML(int idItem)
{
    atualizaItem(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = 'IGNORADO' WHERE ID = :ID"),
                 {{QStringLiteral("ID"), idItem}}, QStringLiteral("Erro ao ignorar item!"));
}

namespace {

// Marks the invoice booked (or not); false when it already was. The update comes
// first so that a second terminal booking the same invoice waits and then sees it.
bool marcaImportado(int idXml, bool importado)
{
    // IS DISTINCT FROM also compares nulls, so an invoice whose IMPORTADO is NULL can still be
    // marked as booked; with <> the row would never match.
    TFbQuery &q = BancoAtual().Comando(
        QStringLiteral("UPDATE XML_ENTRADA SET IMPORTADO = :NOVO WHERE ID = :ID AND IMPORTADO IS DISTINCT FROM :NOVO"),
        {{QStringLiteral("NOVO"), importado}, {QStringLiteral("ID"), idXml}});
    if (q.linhasAfetadas() > 0)
        return true;
    // No row changed has two possible causes: the invoice already has this state, or the id does
    // not exist. The count tells them apart, and only the second is an error.
    if (BancoAtual().Consulta(QStringLiteral("SELECT COUNT(*) N FROM XML_ENTRADA WHERE ID = :ID"), {{QStringLiteral("ID"), idXml}})
            .campo(QStringLiteral("N"))
            .asInteger()
        == 0)
        throw ErroBanco(QStringLiteral("Nota de entrada ") + QString::number(idXml) + QStringLiteral(" não encontrada!"));
    return false;
}

// Adds `quantidade` to the stock of `cprod` (relative update) and, when `custo` is
// given, replaces its cost; writes the audit rows. Raises when no product has the code.
void moveEstoque(const QString &cprod, const QString &item, Currency quantidade, const Currency *custo,
                 const QString &identificacao, const QString &erroLeitura, const QString &erroEscrita)
{
    // Raising here, inside the caller's transaction, also undoes the items already moved and the
    // mark on the invoice.
    if (cprod.trimmed().isEmpty())
        throw ErroBanco(QStringLiteral("Todos os produtos devem estar vinculados ou marcados como ignorados!"));
    const QString semProduto = QStringLiteral("Produto ") + cprod + QStringLiteral(" do item \"") + item
                               + QStringLiteral("\" não encontrado.");
    Currency estoqueAntigo, estoqueNovo, custoAntigo;
    try {
        // The old cost is read before the update because the audit row needs it and the RETURNING
        // clause below brings back only the stock.
        TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT ESTOQUE, CUSTO FROM PRODUTOS WHERE CPROD = :CPROD"),
                                    {{QStringLiteral("CPROD"), cprod}});
        if (q.eof())
            throw ErroBanco(semProduto);
        custoAntigo = q.campo(QStringLiteral("CUSTO")).asCurrency();
    } catch (const std::exception &e) {
        FalhaOperacao(erroLeitura, e);
    }
    try {
        TParametros p{{QStringLiteral("QTD"), quantidade}, {QStringLiteral("CPROD"), cprod}};
        // Adding inside the UPDATE keeps a sale made meanwhile at another terminal, which writing
        // back a stock read earlier would lose. A null stock counts as 0, so null plus 24 gives
        // 24.
        QString sql = QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = COALESCE(ESTOQUE, 0) + :QTD");
        if (custo) {
            sql += QStringLiteral(", CUSTO = :CUSTO");
            p.append({QStringLiteral("CUSTO"), *custo});
        }
        // OLD and NEW come from the very row version being changed, so the audit shows the true
        // step, for example 10 to 34 for a quantity of 24.
        sql += QStringLiteral(" WHERE CPROD = :CPROD RETURNING OLD.ESTOQUE ANTIGO, NEW.ESTOQUE NOVO");
        TFbQuery &q = BancoAtual().Comando(sql, p);
        // The new stock is a COALESCE plus a quantity, so a null here means that the UPDATE
        // matched no row, not that the product has no stock.
        if (q.campo(QStringLiteral("NOVO")).ehNulo())
            throw ErroBanco(semProduto);
        estoqueAntigo = q.campo(QStringLiteral("ANTIGO")).asCurrency();
        estoqueNovo = q.campo(QStringLiteral("NOVO")).asCurrency();
    } catch (const std::exception &e) {
        FalhaOperacao(erroEscrita, e);
    }
    BancoAtual().RegistraAlteracao(identificacao, QStringLiteral("PRODUTOS"), QStringLiteral("ESTOQUE"),
                           quatroCasas(estoqueAntigo), quatroCasas(estoqueNovo));
    // A reversal passes no cost, so it leaves an audit row for the stock alone.
    if (custo)
        BancoAtual().RegistraAlteracao(identificacao, QStringLiteral("PRODUTOS"), QStringLiteral("CUSTO"),
                               quatroCasas(custoAntigo), quatroCasas(*custo));
}

} // namespace

// Returns true both when it books the invoice and when it was booked already; other problems are
// raised. Items with the same product add up in stock, but the last one walked sets the cost: 5
// units at 2.00 and then 3 at 2.50 add 8 units and leave a cost of 2.50.
bool TProduto::LancaEstoqueXML(TMemDataset &itens, int idXml)
{
    // The whole booking is one unit of work: every item and the invoice's mark, or nothing.
    TGuardaTransacao guarda(BancoAtual().Transacao());
    if (!marcaImportado(idXml, true)) {
        // booked before (here or at another terminal): nothing to do, and the
        // invoice is booked, which is what the caller asks
        guarda.rollback();
        TQVBase::Aviso(QStringLiteral("Já importado!"));
        return true;
    }
    for (itens.primeiro(); !itens.eof(); itens.proximo()) {
        // Trimmed so that spaces around the code do not defeat the comparison with kIgnorado.
        const QString cprod = itens.campo(QStringLiteral("CPROD_INT")).asString().trimmed();
        if (cprod == kIgnorado)
            continue;
        // Kept in a variable because moveEstoque takes the cost by address, where null means that
        // the cost is left alone.
        const Currency custo = itens.campo(QStringLiteral("CUSTO")).asCurrency();
        moveEstoque(cprod, itens.campo(QStringLiteral("XPROD")).asString(), itens.campo(QStringLiteral("QTD")).asCurrency(), &custo, QStringLiteral("IMPORTACAO DE XML"),
                    QStringLiteral("Erro ao pegar estoque e custo antigo!"), QStringLiteral("Erro ao adicionar estoque!"));
    }
    guarda.commit();
    return true;
}

// Unlike LancaEstoqueXML, it returns false when there is nothing to do, since an invoice that was
// not booked cannot be reversed. Only the stock is taken back: the cost set by the booking stays
// on the product.
bool TProduto::EstornaEstoqueXML(TMemDataset &itens, int idXml)
{
    TGuardaTransacao guarda(BancoAtual().Transacao());
    if (!marcaImportado(idXml, false)) {
        guarda.rollback();
        TQVBase::Aviso(QStringLiteral("Esta nota não foi lançada no estoque!"));
        return false;
    }
    for (itens.primeiro(); !itens.eof(); itens.proximo()) {
        const QString cprod = itens.campo(QStringLiteral("CPROD_INT")).asString().trimmed();
        if (cprod == kIgnorado)
            continue;
        // The negated quantity goes through the same relative update, so a booking of 24 that took
        // the stock from 10 to 34 is brought back to 10. The dataset must still hold the
        // quantities that were booked.
        moveEstoque(cprod, itens.campo(QStringLiteral("XPROD")).asString(), -itens.campo(QStringLiteral("QTD")).asCurrency(), nullptr, QStringLiteral("ESTORNO DE XML"),
                    QStringLiteral("Erro ao pegar estoque antigo!"), QStringLiteral("Erro ao estornar estoque!"));
    }
    guarda.commit();
    return true;
}

// Sets the cost and sale price of the linked products without touching stock or the IMPORTADO
// flag. `margem` is a percentage applied to each item's cost.
bool TProduto::AtualizaCustoVendaXML(TMemDataset &itens, Currency margem)
{
    // A full pass comes first, so an undecided item is reported before any price is written.
    for (itens.primeiro(); !itens.eof(); itens.proximo())
        if (itens.campo(QStringLiteral("CPROD_INT")).asString().trimmed().isEmpty()) {
            TQVBase::Aviso(QStringLiteral("Todos os produtos devem estar vinculados ou marcados como ignorados!"));
            itens.primeiro();
            return false;
        }
    // every product or none: the repricings join this one piece of work
    TGuardaTransacao guarda(BancoAtual().Transacao());
    for (itens.primeiro(); !itens.eof(); itens.proximo()) {
        const QString cprod = itens.campo(QStringLiteral("CPROD_INT")).asString().trimmed();
        if (cprod != kIgnorado)
            AtualizaCustoVenda(cprod, itens.campo(QStringLiteral("CUSTO")).asCurrency(), margem);
    }
    guarda.commit();
    // Leaves the cursor on the first row, as the refusal above does.
    itens.primeiro();
    return true;
}

// The cost is replaced together with the price, and each gets its own audit row, even when the
// value did not change.
void TProduto::AtualizaCustoVenda(const QString &cprod, Currency custo, Currency margem)
{
    // The margin is a markup on the cost, not a share of the sale price: cost 10.00 with margin 30
    // gives 10 + 10 * 30 / 100 = 13.00. A margin of 0 sells at cost.
    const Currency venda = TQVBase::Arredonda(4, custo + custo * margem / Currency(100));
    // Holds the price change and its two audit rows together, also when a single product is
    // repriced outside AtualizaCustoVendaXML.
    TGuardaTransacao guarda(BancoAtual().Transacao());
    Currency custoAntigo, vendaAntiga;
    try {
        // The old values have to be read before the UPDATE overwrites them, as the audit rows need
        // them.
        TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT CUSTO, VENDA FROM PRODUTOS WHERE CPROD = :CPROD"),
                                    {{QStringLiteral("CPROD"), cprod}});
        if (q.eof())
            throw ErroBanco(QStringLiteral("Produto ") + cprod + QStringLiteral(" não encontrado."));
        custoAntigo = q.campo(QStringLiteral("CUSTO")).asCurrency();
        vendaAntiga = q.campo(QStringLiteral("VENDA")).asCurrency();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao pegar custo e venda antigos!"), e);
    }
    atualizaItem(QStringLiteral("UPDATE PRODUTOS SET CUSTO = :CUSTO, VENDA = :VENDA WHERE CPROD = :CPROD"),
                 {{QStringLiteral("CUSTO"), custo}, {QStringLiteral("VENDA"), venda}, {QStringLiteral("CPROD"), cprod}},
                 QStringLiteral("Erro ao ajustar valor de venda!"));
    BancoAtual().RegistraAlteracao(QStringLiteral("IMPORTACAO DE XML"), QStringLiteral("PRODUTOS"), QStringLiteral("CUSTO"),
                           quatroCasas(custoAntigo), quatroCasas(custo));
    BancoAtual().RegistraAlteracao(QStringLiteral("IMPORTACAO DE XML"), QStringLiteral("PRODUTOS"), QStringLiteral("VENDA"),
                           quatroCasas(vendaAntiga), quatroCasas(venda));
    guarda.commit();
}
