/*
 * Keeps priced quotes in ORCA and ORCA_ITENS, prints them and turns one into a stored sale.
 * Callers work through the public fields: Insere puts the new key in ID, where the item inserts,
 * the listings and the printouts read it, while ID_ITEM selects the item to change or delete.
 * Ativos is both the filter of Lista and the state that AtivaDesativa turns around. Query rows are
 * copied into in-memory datasets before further statements run. Fatura hands such a copy to TVenda
 * and links the new sale to the quote under one transaction guard.
 */
#include "pos/libOrcamentos.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "masterdata/libClientes.h"
#include "pos/libVendas.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "masterdata/LimitesTexto.h"
#include "pos/FormatoRecibo.h"
#include "platform/sql/GuardaTransacao.h"
#include "platform/sql/MemDataset.h"
#include "platform/core/Literais.h"

using namespace Vendas;
using Cadastros::corta;

namespace {

using ::Literais::S;

} // namespace

TOrcamento::TOrcamento(TDataModulo *dm) : m_dm(dm) {}

TDataModulo &TOrcamento::db() const { return BancoAtual(m_dm); }

// Both ends of the period are included. The subquery turns a missing sum into 0, so a quote
// without items still shows a TOTAL, and the left join keeps quotes whose client row is absent.
void TOrcamento::Lista(TMemDataset &dados)
{
    QString sql = S("SELECT O.ID, O.DATA, O.HORA, C.RAZAO, (SELECT COALESCE(ROUND(SUM(I.TOTAL),2),0) FROM ORCA_ITENS I "
                    "WHERE I.ID_ORCA = O.ID) TOTAL, O.ID_CLIENTE, O.ID_VENDA, O.DATA_FATURA, O.HORA_FATURA FROM ORCA O "
                    "LEFT JOIN CLIENTES C ON O.ID_CLIENTE = C.ID WHERE (O.DATA BETWEEN :INICIO AND :FIM) AND O.ATIVO = :ATIVO");
    TParametros p{{S("INICIO"), Inicio}, {S("FIM"), Fim}, {S("ATIVO"), Ativos}};
    // The condition and its parameter are added together, because the SQL text and the bound names
    // must match.
    if (ID_Cliente >= 1) {
        sql += S(" AND O.ID_CLIENTE = :ID_CLIENTE");
        p.append({S("ID_CLIENTE"), ID_Cliente});
    }
    sql += S(" ORDER BY O.DATA DESC, O.HORA DESC");
    try {
        dados.copiaDe(db().Consulta(sql, p));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao listar orçamentos!"), e);
    }
}

// The column names matter beyond the screen: Fatura passes these rows to TVenda, which reads
// ID_PRODUTO, XPROD, VALOR, QTD and DESCONTO by name. Renaming the alias XPROD would break
// billing.
void TOrcamento::ListaItens(TMemDataset &dados)
{
    const TParametros p{{S("ID_ORCA"), ID}};
    try {
        dados.copiaDe(db().Consulta(S("SELECT I.ID, P.CPROD, I.DESCR XPROD, I.VALOR, I.QTD, I.DESCONTO, I.TOTAL, "
                                      "I.ID_PRODUTO FROM ORCA_ITENS I LEFT JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID "
                                      "WHERE I.ID_ORCA = :ID_ORCA ORDER BY I.ID"),
                                    p));
        Total = SomaConsulta(db().Consulta(S("SELECT SUM(I.TOTAL) T FROM ORCA_ITENS I WHERE I.ID_ORCA = :ID_ORCA"), p));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao Listar Itens do Orçamento!"), e);
    }
}

void TOrcamento::Insere()
{
    try {
        // RETURNING delivers the key in the same statement, and ID changes only when the insert
        // succeeds. Date and time come from the database, not from this terminal's clock.
        ID = db().Comando(S("INSERT INTO ORCA (ID_CLIENTE, ID_USUARIO, NCAIXA, DATA, HORA, ATIVO) VALUES (:ID_CLIENTE, "
                            ":ID_USUARIO, :NCAIXA, CURRENT_DATE, CURRENT_TIME, TRUE) RETURNING(ID)"),
                          {{S("ID_CLIENTE"), ID_Cliente},
                           {S("ID_USUARIO"), db().Contexto().idUsuario()},
                           {S("NCAIXA"), db().Contexto().nCaixa()}})
                 .campo(S("ID"))
                 .asInteger();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir orçamtento!"), e);
    }
}

// ID must already hold the key of the quote. TOTAL is not among the inserted columns although the
// listings read it, so its value is left to the database.
void TOrcamento::InsereItem()
{
    try {
        ID_ITEM = db().Comando(S("INSERT INTO ORCA_ITENS (ID_ORCA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) "
                                 "VALUES (:ID_ORCA, :ID_PRODUTO, :NCAIXA, :DESCR, :VALOR, :QTD, :DESCONTO) RETURNING (ID)"),
                               {{S("ID_ORCA"), ID},
                                {S("ID_PRODUTO"), ID_Produto},
                                {S("NCAIXA"), db().Contexto().nCaixa()},
                                {S("DESCR"), corta(DESCR, 120)},
                                {S("VALOR"), VALOR},
                                {S("QTD"), QTD},
                                {S("DESCONTO"), DESCONTO}})
                      .campo(S("ID"))
                      .asInteger();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir item do orçamento!"), e);
    }
}

// Overwrites all six columns from the fields, so the caller must fill every one of them, including
// those that stay the same. The previous values come back from the update itself, which spares a
// separate read that another terminal's change could slip behind.
void TOrcamento::AlteraItem()
{
    const int caixa = db().Contexto().nCaixa();
    // The text is cut once, so that the stored row and the audit entry carry the same description.
    const QString descr = corta(DESCR, 120);
    int antProduto = 0, antCaixa = 0;
    QString antDescr;
    Currency antValor, antQtd, antDesconto;
    try {
        TGuardaTransacao guarda(db().Transacao());
        TFbQuery &q = db().Comando(S("UPDATE ORCA_ITENS SET ID_PRODUTO = :ID_PRODUTO, NCAIXA = :NCAIXA, DESCR = :DESCR, "
                                     "VALOR = :VALOR, QTD = :QTD, DESCONTO = :DESCONTO WHERE ID = :ID RETURNING "
                                     "OLD.ID_PRODUTO, OLD.NCAIXA, OLD.DESCR, OLD.VALOR, OLD.QTD, OLD.DESCONTO"),
                                   {{S("ID_PRODUTO"), ID_Produto},
                                    {S("NCAIXA"), caixa},
                                    {S("DESCR"), descr},
                                    {S("VALOR"), VALOR},
                                    {S("QTD"), QTD},
                                    {S("DESCONTO"), DESCONTO},
                                    {S("ID"), ID_ITEM}});
        antProduto = q.campo(S("ID_PRODUTO")).asInteger();
        antCaixa = q.campo(S("NCAIXA")).asInteger();
        antDescr = q.campo(S("DESCR")).asString();
        antValor = q.campo(S("VALOR")).asCurrency();
        antQtd = q.campo(S("QTD")).asCurrency();
        antDesconto = q.campo(S("DESCONTO")).asCurrency();
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao alterar item do orçamento!"), e);
    }
    // FalhaOperacao raises, so the audit entries below are reached only after the commit. One
    // entry is requested per column, whether or not its value changed.
    const QString id = S("ALTERAÇÃO DE ITEM DE ORÇAMENTO"), t = S("ORCA_ITENS");
    // The number of decimals follows the column: a quantity going from 1.2501 to 1.2502 would look
    // unchanged with two places, so QTD is logged with four.
    auto n = [](Currency v, int casas) { return TQVBase::FormataValor(v, casas, false); };
    db().RegistraAlteracao(id, t, S("ID_PRODUTO"), QString::number(antProduto), QString::number(ID_Produto));
    db().RegistraAlteracao(id, t, S("NCAIXA"), QString::number(antCaixa), QString::number(caixa));
    db().RegistraAlteracao(id, t, S("DESCR"), antDescr, descr);
    db().RegistraAlteracao(id, t, S("VALOR"), n(antValor, 2), n(VALOR, 2));
    db().RegistraAlteracao(id, t, S("QTD"), n(antQtd, 4), n(QTD, 4));
    db().RegistraAlteracao(id, t, S("DESCONTO"), n(antDesconto, 2), n(DESCONTO, 2));
}

// The audit text takes CPROD and DESCR from the fields, not from the row, which is already gone by
// then. The caller must therefore load them from the same item as ID_ITEM.
void TOrcamento::ExcluiItem()
{
    db().ExecutaSQL(S("DELETE FROM ORCA_ITENS WHERE ID = :ID"), {{S("ID"), ID_ITEM}});
    db().RegistraAlteracao(S("EXCLUSÃO DE ITEM DE ORÇAMENTO: Cod: ") + CPROD + S(", Descr: ") + DESCR, S("ORCA_ITENS"),
                           S("REGITRO"), QString::number(ID_ITEM), S("0"));
}

// Ativos must describe the state the quote has now, as it does when the quote was picked from
// Lista: with Ativos true, false is passed as the new state.
void TOrcamento::AtivaDesativa() { db().AtivaDesativaRegistro(S("ORCA"), ID, !Ativos); }

// One query brings header and items together, so the header columns repeat on each row and are
// taken from the first. The tags are put in as plain text and left for the printing step to
// interpret.
QStringList TOrcamento::LinhasCupom(const QDateTime &agora)
{
    TMemDataset d;
    try {
        d.copiaDe(db().Consulta(
            S("SELECT O.ID_CLIENTE, O.DATA, O.HORA, C.RAZAO, U.NOME USUARIO, O.NCAIXA, P.CPROD, I.DESCR, I.VALOR, I.QTD, "
              "I.DESCONTO, CAST(I.TOTAL AS NUMERIC(15,4)) TOTAL FROM ORCA O LEFT JOIN CLIENTES C ON O.ID_CLIENTE = C.ID "
              "LEFT JOIN USUARIOS U ON O.ID_USUARIO = U.ID LEFT JOIN ORCA_ITENS I ON O.ID = I.ID_ORCA LEFT JOIN "
              "PRODUTOS P ON I.ID_PRODUTO = P.ID WHERE O.ID = :ID ORDER BY I.ID"),
            {{S("ID"), ID}}));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao Executar comando SQL!"), e);
    }
    // The left joins give a quote without items one row with null item columns, so an empty result
    // means that the quote itself does not exist.
    if (d.vazio())
        throw ErroBanco(S("Orçamento %1 não encontrado!").arg(ID));
    // Both helpers read whichever row is current, so they serve the header first and the items
    // inside the loop.
    auto tx = [&](const char *c) { return d.campo(S(c)).asString(); };
    auto m = [&](const char *c) { return d.campo(S(c)).asCurrency(); };
    d.primeiro();
    QStringList l;
    l << (Config ? Config->MsgInicioTermicaPadrao() : QString());
    l << S("Data: ") + Datas::formata(agora.date()) + S(" - Hora: ") + hora(agora.time());
    l << S("</linha_dupla>");
    l << S("Número do Cliente: ") + tx("ID_CLIENTE");
    l << S("Cliente: ") + tx("RAZAO");
    l << S("Orçamento nº ") + QString::number(ID);
    l << S("Data do Orçamento: ") + Datas::formata(d.campo(S("DATA")).asDate());
    l << S("Hora do Orçamento: ") + hora(d.campo(S("HORA")).asTime());
    l << S("Caixa nº ") + tx("NCAIXA");
    l << S("Usuário: ") + tx("USUARIO");
    l << S("</linha_simples>") << S("<e><n>Itens</n></e>") << S("</pular_linhas>");
    Currency itens, descontos, total;
    bool primeiro = true;
    for (d.primeiro(); !d.eof(); d.proximo()) {
        if (!primeiro)
            l << S("--");
        primeiro = false;
        l << S("Código: ") + tx("CPROD");
        l << tx("DESCR");
        l << dinheiro(m("VALOR")) + S(" Vun x ") + quantidade(m("QTD")) + S(" Qtd - ") + dinheiro(m("DESCONTO"))
                 + S(" Desc");
        l << S("Total Item: R$ ") + dinheiro(m("TOTAL"));
        // Gross value and discount are summed separately: 2 units at 10.00 with a discount of 1.00
        // add 20.00 to the items and 1.00 to the discounts. The grand total adds the stored TOTAL
        // column and is not derived from these two sums.
        itens += m("VALOR") * m("QTD");
        descontos += m("DESCONTO");
        total += m("TOTAL");
    }
    l << S("</linha_simples>") << S("<e><n>Totais</n></e>") << S("</pular_linhas>");
    l << S("Total dos Itens: R$ ") + dinheiro(itens);
    l << S("Total dos Descontos: R$ ") + dinheiro(descontos);
    l << S("</pular_linhas>");
    l << S("Total Geral: <e><n>R$ ") + dinheiro(total) + S("</n></e>");
    l << S("</pular_linhas>") << S("</pular_linhas>") << S("</pular_linhas>") << S("</linha_simples>");
    l << (Config ? Config->MsgFimTermicaPadrao() : QString());
    return l;
}

void TOrcamento::ImprimeCupom() { imprime(LinhasCupom(QDateTime::currentDateTime())); }

QStringList TOrcamento::MemoClienteA4()
{
    const QString cnpj = Config ? Config->CNPJEmissor() : QString();
    // The label depends on the length alone: 14 characters make a CNPJ, anything else a CPF,
    // including the empty text used when there is no Config. The number must therefore come
    // without punctuation.
    const QString documento = (cnpj.size() == 14 ? S("CNPJ: ") : S("CPF: ")) + TQVBase::FormataCNPJCPF(cnpj);
    // The client is taken from the field ID_Cliente, not from the quote's row, so both must belong
    // together before printing.
    const QString cliente = TCliente().Resumo(ID_Cliente, true);
    return {S("Emitente: ") + (Config ? Config->RazaoEmissor() : QString()) + S(" - ") + documento,
            S("Cliente: ") + cliente};
}

void TOrcamento::ImprimeA4()
{
    const QStringList memo = MemoClienteA4();
    // The form is opened by its registered name, which keeps this class free of a dependency on
    // it. A false result is reported as a warning, not raised.
    if (!TRegistroFormularios::abre(S("TFormReportOrcamento"), nullptr,
                                    {{S("ID_Orca"), ID}, {S("Titulo"), S("Orçamento")}, {S("MemoCliente"), memo}}))
        TQVBase::Aviso(S("Impressão A4 de orçamento indisponível!"));
}

// The checks run before the guard is opened, so a refusal leaves nothing to undo. ID and
// ID_Cliente must both be set, since the client of the sale comes from the field.
bool TOrcamento::Fatura()
{
    Faturado = false;
    TVenda venda(m_dm);
    if (!venda.CaixaAberto(db().Contexto().nCaixa())) {
        TQVBase::Aviso(S("Abra o caixa primeiro!"));
        return false;
    }
    bool ativo = false;
    int vendaAtiva = 0;
    try {
        // The test for an active sale sits in the join condition, not in WHERE, so the quote's row
        // survives without one. If ID_VENDA is 120 and sale 120 was deleted, V.ID is null,
        // vendaAtiva stays 0 and the quote can be billed again.
        TFbQuery &q = db().Consulta(S("SELECT O.ATIVO, V.ID FROM ORCA O LEFT JOIN VENDAS V ON V.ID = O.ID_VENDA AND "
                                      "V.ATIVO = TRUE WHERE O.ID = :ID"),
                                    {{S("ID"), ID}});
        if (!q.eof()) {
            ativo = q.campo(S("ATIVO")).asBoolean();
            vendaAtiva = q.campo(S("ID")).ehNulo() ? 0 : q.campo(S("ID")).asInteger();
        }
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao Listar Itens do Orçamento!"), e);
    }
    // A quote that was not found leaves ativo at false as well and gets this same warning.
    if (!ativo) {
        TQVBase::Aviso(S("Orçamento excluído não pode ser faturado!"));
        return false;
    }
    if (vendaAtiva > 0) {
        TQVBase::Aviso(S("Orçamento já faturado na venda nº %1!").arg(vendaAtiva));
        return false;
    }
    TMemDataset itens;
    ListaItens(itens);
    venda.setID_Cliente(ID_Cliente);
    // The guard must be open before the sale is stored: it makes the inner guards of TVenda join
    // this work, and it keeps InserirVenda from dropping the connection in the network modes.
    TGuardaTransacao guarda(db().Transacao());
    if (!venda.InserirVendaSemPagamentos(itens))
        return false; // the guard rolls back
    try {
        db().Comando(S("UPDATE ORCA SET ID_VENDA = :ID_VENDA, DATA_FATURA = CURRENT_DATE, HORA_FATURA = CURRENT_TIME "
                       "WHERE ID = :ID"),
                     {{S("ID_VENDA"), venda.ID_Venda()}, {S("ID"), ID}});
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao atualizar id da venda faturada!"), e);
    }
    Faturado = true;
    return true;
}
