/*
 * Keeps what was ordered at each table as rows of MESAS_ITENS, where an item is open while ATIVO
 * is true and FATURADO is false. Billing and deleting only switch these flags, so the row stays
 * for the history and can be reopened. Most methods run one statement and, when it fails, pass the
 * cause on with a message of their own. The last inserted id and the last listed total are
 * remembered in members.
 */
#include "pos/libMesas.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "masterdata/LimitesTexto.h"
#include "pos/FormatoRecibo.h"
#include "masterdata/libProdutos.h"
#include "platform/sql/GuardaTransacao.h"
#include "platform/sql/MemDataset.h"
#include "platform/core/Literais.h"

using namespace Vendas;
using Cadastros::corta;

namespace {
using ::Literais::S;
} // namespace

TMesas::TMesas(TDataModulo *dm) : m_dm(dm) {}

TDataModulo &TMesas::db() const { return BancoAtual(m_dm); }

// Deleted and billed items do not count, so a table becomes free as soon as its last open item is
// billed or removed.
int TMesas::MesaOcupada(int idMesa)
{
    TFbQuery &q = db().Consulta(S("SELECT COUNT(ID) T FROM MESAS_ITENS WHERE ID_MESA = :ID_MESA AND FATURADO = FALSE AND "
                                  "ATIVO = TRUE"),
                                {{S("ID_MESA"), idMesa}});
    return !q.eof() && q.campo(S("T")).asInteger() != 0 ? 1 : 0;
}

int TMesas::ListaItens(TMemDataset &dados, int idMesa)
{
    // The list and the sum share this parameter and the same conditions, so m_TotalMesa belongs to
    // the rows just listed. A change to one filter has to be made in both.
    const TParametros p{{S("ID_MESA"), idMesa}};
    try {
        // The constant SELECIONADO gives each row an unmarked selection column. The LEFT JOIN
        // keeps items without a product, which then have a null CPROD; InserePizza can store such
        // items.
        dados.copiaDe(db().Consulta(S("SELECT I.ID, FALSE AS SELECIONADO, I.ID_PRODUTO, P.CPROD, I.DESCR, I.QTD, I.VALOR, "
                                      "I.TOTAL FROM MESAS_ITENS I LEFT JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID WHERE "
                                      "I.ID_MESA = :ID_MESA AND I.ATIVO = TRUE AND I.FATURADO = FALSE ORDER BY I.ID DESC"),
                                    p));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao listar itens da mesa!"), e);
    }
    try {
        m_TotalMesa = SomaConsulta(db().Consulta(S("SELECT SUM(TOTAL) T FROM MESAS_ITENS WHERE ID_MESA = :ID_MESA AND ATIVO = TRUE "
                                           "AND FATURADO = FALSE"),
                                         p));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao somar itens da mesa!"), e);
    }
    return dados.quantidade();
}

// An unknown code is an ordinary outcome and returns false; only a failed insert is reported as an
// error.
bool TMesas::InsereItem(int idMesa, const QString &cprod, Currency qtd)
{
    // A code longer than a product code can be matches nothing, so it is refused before the
    // database is asked.
    if (cprod.size() > TProduto::TamanhoCPROD)
        return false;
    TFbQuery &q = db().Consulta(S("SELECT ID, XPROD, VENDA FROM PRODUTOS WHERE CPROD = :CPROD"), {{S("CPROD"), cprod}});
    if (q.eof() || q.campo(S("ID")).ehNulo())
        return false;
    const int idProduto = q.campo(S("ID")).asInteger();
    const QString xprod = q.campo(S("XPROD")).asString();
    const Currency venda = q.campo(S("VENDA")).asCurrency();
    try {
        // The name and price are copied into the item, so later changes to the product leave it
        // alone. TOTAL is not given here although the sums read it, so the table itself has to
        // supply it.
        m_ID_Item = db().Comando(S("INSERT INTO MESAS_ITENS (ID_MESA, ID_PRODUTO, DESCR, QTD, VALOR, ATIVO, FATURADO, DATA, "
                                   "HORA, NCAIXA, ID_USUARIO) VALUES (:ID_MESA, :ID_PRODUTO, :DESCR, :QTD, :VALOR, TRUE, "
                                   "FALSE, CURRENT_DATE, CURRENT_TIME, :NCAIXA, :ID_USUARIO) RETURNING ID"),
                                 {{S("ID_MESA"), idMesa},
                                  {S("ID_PRODUTO"), idProduto},
                                  {S("DESCR"), corta(xprod, 120)},
                                  {S("QTD"), qtd},
                                  {S("VALOR"), venda},
                                  {S("NCAIXA"), db().Contexto().nCaixa()},
                                  {S("ID_USUARIO"), db().Contexto().idUsuario()}})
                        .campo(S("ID"))
                        .asInteger();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir item na mesa!"), e);
    }
    return m_ID_Item > 0;
}

void TMesas::InserePizza(int idMesa, const QString &descr, Currency valor)
{
    const QString cprod = Config ? Config->CProdPizza() : QString();
    // Without a configured code the user is warned and nothing is inserted. The method returns
    // nothing, so the caller cannot tell this from success by its result.
    if (cprod.trimmed().isEmpty()) {
        TQVBase::Aviso(S("Código da pizza padrão não configurado!"));
        return;
    }
    try {
        TFbQuery &q = db().Consulta(S("SELECT ID FROM PRODUTOS WHERE CPROD = :CPROD"), {{S("CPROD"), cprod}});
        // If the configured code matches no product, the item is stored with a null product
        // instead of being refused; its text and price come from the arguments anyway.
        const Valor idProduto = q.eof() ? Valor() : Valor(q.campo(S("ID")).asInteger());
        m_ID_Item = db().Comando(S("INSERT INTO MESAS_ITENS (ID_MESA, ID_PRODUTO, DESCR, QTD, VALOR, ATIVO, FATURADO, "
                                   "NCAIXA, ID_USUARIO) VALUES (:ID_MESA, :ID_PRODUTO, :DESCR, :QTD, :VALOR, TRUE, FALSE, "
                                   ":NCAIXA, :ID_USUARIO) RETURNING ID"),
                                 {{S("ID_MESA"), idMesa},
                                  {S("ID_PRODUTO"), idProduto},
                                  {S("DESCR"), corta(descr, 120)},
                                  {S("QTD"), Currency(1)},
                                  {S("VALOR"), valor},
                                  {S("NCAIXA"), db().Contexto().nCaixa()},
                                  {S("ID_USUARIO"), db().Contexto().idUsuario()}})
                        .campo(S("ID"))
                        .asInteger();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir pizza na mesa!"), e);
    }
}

void TMesas::AlteraQTD(int idItem, Currency qtd)
{
    try {
        // As in the other updates by ID, an id that does not exist changes no row and raises no
        // error.
        db().Comando(S("UPDATE MESAS_ITENS SET QTD = :QTD WHERE ID = :ID"), {{S("QTD"), qtd}, {S("ID"), idItem}});
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao alterar qtd do item!"), e);
    }
}

void TMesas::AlteraValor(int idItem, Currency valor)
{
    try {
        // This is the price of this one item; the product keeps its own.
        db().Comando(S("UPDATE MESAS_ITENS SET VALOR = :VALOR WHERE ID = :ID"), {{S("VALOR"), valor}, {S("ID"), idItem}});
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao alterar valor do item!"), e);
    }
}

void TMesas::AlteraDescricao(int idItem, const QString &descr)
{
    try {
        db().Comando(S("UPDATE MESAS_ITENS SET DESCR = :DESCR WHERE ID = :ID"),
                     {{S("DESCR"), corta(descr, 120)}, {S("ID"), idItem}});
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao alterar descrição do item!"), e);
    }
}

// The row is kept and only marked. Its date and time become those of the deletion, so
// ListaHistorico finds it under that day and no longer under the day of the order.
void TMesas::ExcluiItem(int idItem, int idMesa, const QString &cprod)
{
    try {
        db().Comando(S("UPDATE MESAS_ITENS SET ATIVO = FALSE, DATA = CURRENT_DATE, HORA = CURRENT_TIME WHERE ID = :ID"),
                     {{S("ID"), idItem}});
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao excluir item!"), e);
    }
    // Logged after the update, so a deletion that failed leaves no entry.
    db().RegistraAlteracao(S("EXCLUSÃO DE ITEM CÓDIGO ") + cprod + S(" DA MESA ") + QString::number(idMesa),
                           S("MESAS_ITENS"), S("REGISTRO"), S("ID: ") + QString::number(idItem), QString());
}

void TMesas::FaturaItem(int idItem) { FaturaItens({idItem}); }

void TMesas::FaturaItens(const QList<int> &idsItens)
{
    try {
        // One transaction covers the whole list: with ids 4, 5 and 6, a failure at 6 never reaches
        // the commit, so 4 and 5 are not left billed on their own.
        TGuardaTransacao guarda(db().Transacao());
        for (int id : idsItens)
            db().Comando(S("UPDATE MESAS_ITENS SET FATURADO = TRUE, DATA = CURRENT_DATE, HORA = CURRENT_TIME WHERE ID = :ID"),
                         {{S("ID"), id}});
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao faturar item item!"), e);
    }
}

Currency TMesas::ListaHistorico(TMemDataset &dados, int idMesa, int situacao, const QDate &inicio, const QDate &fim)
{
    // Indexed by `situacao`: 0 everything, 1 billed, 2 deleted, 3 still open. Any other value is
    // treated as 0.
    static const char *const filtros[] = {"", " AND FATURADO = TRUE", " AND ATIVO = FALSE",
                                          " AND FATURADO = FALSE AND ATIVO = TRUE"};
    const QString filtro = S(situacao >= 0 && situacao <= 3 ? filtros[situacao] : "");
    TParametros p{{S("INICIO"), inicio}, {S("FIM"), fim}};
    QString mesa;
    // A table number below 1 means all tables. The parameter is added together with its condition,
    // so the query and its parameters always match.
    if (idMesa >= 1) {
        mesa = S(" AND ID_MESA = :ID_MESA");
        p.append({S("ID_MESA"), idMesa});
    }
    QString alias = filtro + mesa;
    // The joined query needs the M. prefix, the sum does not. " AND FATURADO = FALSE AND ATIVO =
    // TRUE" becomes " AND M.FATURADO = FALSE AND M.ATIVO = TRUE", so each condition must begin
    // with " AND ", spaces included.
    alias.replace(S(" AND "), S(" AND M."));
    try {
        // Both dates are included. DATA is that of the last billing, deletion or reopening: an
        // item ordered on the 1st and billed on the 2nd appears under the 2nd.
        dados.copiaDe(db().Consulta(S("SELECT M.ID, M.ID_MESA, M.DATA, M.HORA, M.ID_PRODUTO, P.CPROD, M.DESCR, M.QTD, "
                                      "M.VALOR, M.TOTAL, M.ATIVO, M.FATURADO, M.NCAIXA, M.ID_USUARIO FROM MESAS_ITENS M "
                                      "LEFT JOIN PRODUTOS P ON M.ID_PRODUTO = P.ID WHERE (M.DATA BETWEEN :INICIO AND :FIM)")
                                        + alias + S(" ORDER BY M.ID DESC"),
                                    p));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao carregar itens das mesas!"), e);
    }
    try {
        // Uses the same period, state and table as the list, so the returned total belongs to the
        // rows in `dados`.
        return SomaConsulta(db().Consulta(S("SELECT SUM(TOTAL) T FROM MESAS_ITENS WHERE (DATA BETWEEN :INICIO AND :FIM)") + filtro + mesa,
                                  p));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao somar itens das mesas!"), e);
    }
}

// ATIVO is left alone, so an item that was also deleted does not return to the table's list by
// this alone.
void TMesas::EstornaFaturamento(int idItem)
{
    db().ExecutaSQL(S("UPDATE MESAS_ITENS SET FATURADO = FALSE, DATA = CURRENT_DATE, HORA = CURRENT_TIME WHERE ID = :ID"),
                    {{S("ID"), idItem}});
}

// The counterpart for deletion: FATURADO is left alone, so an item already billed comes back as
// billed, not as open.
void TMesas::RestauraItem(int idItem)
{
    db().ExecutaSQL(S("UPDATE MESAS_ITENS SET ATIVO = TRUE, DATA = CURRENT_DATE, HORA = CURRENT_TIME WHERE ID = :ID"),
                    {{S("ID"), idItem}});
}
