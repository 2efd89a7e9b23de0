/*
 * Runs the cash openings of a register, stores finished sales with their items, payments and
 * installments, and answers sums and credit checks about them. InserirVenda is the main path:
 * gravaVenda writes the sale and its child rows under one transaction guard, ClassificarVenda then
 * derives the sale type from what was paid, and a print callback runs if requested. The insert
 * routines open guards that join an outer one, so they work alone as well as inside gravaVenda.
 * The opening of the register ties its sales and payments together.
 */
#include "pos/libVendas.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "masterdata/libClientes.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/GuardaTransacao.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "masterdata/LimitesTexto.h"
#include "pos/FormatoRecibo.h"
#include "platform/core/Literais.h"

#include <optional>

using namespace Vendas;
using Cadastros::corta;

namespace {

// Holds the one callback shared by all TVenda objects. Being a local static, it is constructed on
// first use, so it can be set during start-up whatever the initialization order.
std::function<void(int)> &impressaoCarne()
{
    static std::function<void(int)> f;
    return f;
}

using ::Literais::S;

} // namespace

void TVenda::setImpressaoCarne(std::function<void(int idVenda)> f) { impressaoCarne() = std::move(f); }

// Does nothing while no callback is set, because calling an empty std::function would throw.
void TVenda::ImprimirCarne(int idVenda)
{
    if (impressaoCarne())
        impressaoCarne()(idVenda);
}

TVenda::TVenda(TDataModulo *dm) : m_dm(dm) {}

TDataModulo &TVenda::db() const { return BancoAtual(m_dm); }

int TVenda::usuario() const { return db().Contexto().idUsuario(); }
int TVenda::nCaixa() const { return db().Contexto().nCaixa(); }

// ---------------------------------------------------------------------------
// Cash openings

int TVenda::IDAberturaCaixaAtual()
{
    // Looks for the newest opening that is still open, whereas CaixaAberto takes the newest one
    // and asks whether it is open. With opening 7 open and 9 closed, this yields 7 and CaixaAberto
    // yields false. MAX returns a row even without a match, its ID then being null.
    TFbQuery &q = db().Consulta(
        S("SELECT MAX(AC.ID) ID FROM ABERTURAS_CAIXAS AC WHERE NCAIXA = :NCAIXA AND ABERTO = TRUE"),
        {{S("NCAIXA"), nCaixa()}});
    return q.eof() ? 0 : q.campo(S("ID")).asInteger();
}

// The highest ID decides, so older openings have no influence. A register that was never opened
// gives no row and counts as closed.
bool TVenda::CaixaAberto(int caixa)
{
    try {
        TFbQuery &q = db().Consulta(S("SELECT A.ABERTO FROM ABERTURAS_CAIXAS A WHERE A.ID = "
                                      "(SELECT MAX(AC.ID) FROM ABERTURAS_CAIXAS AC WHERE AC.NCAIXA = :NCAIXA)"),
                                    {{S("NCAIXA"), caixa}});
        return !q.eof() && q.campo(S("ABERTO")).asBoolean();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao verificar se caixa está aberto!"), e);
    }
}

QStringList TVenda::LinhasAberturaCaixa(int caixa, const QString &nomeUsuario, Currency troco, const QDateTime &agora)
{
    QStringList l;
    l << S("<e></ce><n>") << S("ABERTURA DE CAIXA") << S("</n></e></ae>")
      << S("Data: ") + Datas::formata(agora.date()) + S(" - Hora: ") + agora.time().toString(S("HH:mm:ss"))
      << S("</linha_dupla>") << S("Caixa Nº ") + QString::number(caixa) << S("Usuário: ") + nomeUsuario
      << S("Troco: R$ ") + TQVBase::FormataValor(troco, 2, true) << S("</pular_linhas>") << S("</pular_linhas>")
      << S("</pular_linhas>") << S("</linha_simples>");
    return l;
}

// Returns false after a warning when the register is already open, and raises when the database
// fails.
bool TVenda::AbrirCaixa(Currency troco)
{
    const int caixa = nCaixa();
    {
        TGuardaTransacao guarda(db().Transacao());
        // the newest opening is read inside the same piece of work as the insert
        if (CaixaAberto(caixa)) {
            // Nothing was written, so this only ends the work before the warning is shown.
            guarda.commit();
            TQVBase::Aviso(S("Houve uma falha pois houve uma tentativa de abrir o caixa sendo que ele já esta aberto!"));
            return false;
        }
        try {
            db().Comando(S("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA, DATA_ABERTURA, HORA_ABERTURA, TROCO, ABERTO) "
                           "VALUES (:ID_USUARIO, :NCAIXA, CURRENT_DATE, CURRENT_TIME, :TROCO, TRUE)"),
                         {{S("ID_USUARIO"), usuario()}, {S("NCAIXA"), caixa}, {S("TROCO"), troco}});
            guarda.commit();
        } catch (const std::exception &e) {
            FalhaOperacao(S("Erro ao abrir o caixa!"), e);
        }
    }
    // Printing waits until the guard's block has ended: the opening is already stored, and a
    // printer problem can neither undo it nor keep the transaction open.
    const QString nome = Config ? Config->Nome_Usuario() : QString();
    imprime(LinhasAberturaCaixa(caixa, nome, troco, QDateTime::currentDateTime()));
    return true;
}

void TVenda::AdicionarTroco(Currency valor)
{
    try {
        TGuardaTransacao guarda(db().Transacao());
        const int id = IDAberturaCaixaAtual();
        // The addition happens in the database, on the stored value: 50.00 in the drawer plus
        // 20.00 gives 70.00, even if another change was stored since the screen was loaded.
        db().Comando(S("UPDATE ABERTURAS_CAIXAS SET TROCO = (TROCO + :TROCO) WHERE ID = :ID"),
                     {{S("TROCO"), valor}, {S("ID"), id}});
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao adicionar o troco!"), e);
    }
}

namespace {

// Shared by the list and its sum, so that both cover the same payments. The test on V.ATIVO also
// drops payments without a sale, despite the left join, because a null never equals TRUE.
const char *kRecebimentos = "FROM PAGAMENTOS P LEFT JOIN FORMAS_PAGAMENTO FP ON P.ID_FORMA_PAGAMENTO = FP.ID "
                            "LEFT JOIN VENDAS V ON P.ID_VENDA = V.ID LEFT JOIN CLIENTES C ON V.ID_CLIENTE = C.ID "
                            "WHERE P.VALOR > 0 AND P.ATIVO = TRUE AND V.ATIVO = TRUE "
                            "AND P.ID_ABERTURA_CAIXA = :ID_ABERTURA_CAIXA";

// Must mirror the callers, which add the condition on FP.ID under the same test. Zero or a
// negative idForma means every payment form.
TParametros parametrosRecebimentos(int idAbertura, int idForma)
{
    TParametros p{{S("ID_ABERTURA_CAIXA"), idAbertura}};
    if (idForma > 0)
        p.append({S("ID_FORMA_PAGAMENTO"), idForma});
    return p;
}

} // namespace

Currency TVenda::ListarRecebimentosCaixa(TMemDataset &dados, int idAbertura, int idForma)
{
    try {
        // A null or empty P.DESCR falls to the ELSE branch, which shows the form's name alone.
        // Joining a null text with || would make the whole description null.
        QString sql = S("SELECT P.ID, P.DATA, P.HORA, CASE WHEN (CHAR_LENGTH(P.DESCR) > 0) THEN FP.DESCR || ' - ' || "
                        "P.DESCR ELSE FP.DESCR END AS DESCR, (P.VALOR + P.JUROS) TOTAL, C.ID ID_CLIENTE ")
                      + S(kRecebimentos);
        if (idForma > 0)
            sql += S(" AND FP.ID = :ID_FORMA_PAGAMENTO");
        sql += S(" ORDER BY P.ID DESC");
        dados.copiaDe(db().Consulta(sql, parametrosRecebimentos(idAbertura, idForma)));
        dados.primeiro();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro listar receitas!"), e);
    }
    // The sum comes from its own query with the same filter, so the rows in dados are not walked
    // and its cursor stays on the first one.
    return SomaRecebimentosCaixa(idAbertura, idForma);
}

Currency TVenda::SomaRecebimentosCaixa(int idAbertura, int idForma)
{
    try {
        QString sql = S("SELECT SUM((P.VALOR + P.JUROS)) T ") + S(kRecebimentos);
        if (idForma > 0)
            sql += S(" AND FP.ID = :ID_FORMA_PAGAMENTO");
        return SomaConsulta(db().Consulta(sql, parametrosRecebimentos(idAbertura, idForma)));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro somar receitas!"), e);
    }
}

int TVenda::QTDVendasCaixaAtual()
{
    try {
        const int id = IDAberturaCaixaAtual();
        TFbQuery &q = db().Consulta(S("SELECT COUNT(V.ID) T FROM VENDAS V WHERE V.ID_ABERTURA_CAIXA = :ID_ABERTURA_CAIXA"),
                                    {{S("ID_ABERTURA_CAIXA"), id}});
        // COUNT gives one row even when nothing matches, so no check for an empty result is
        // needed. Sales are counted whatever their ATIVO state.
        return q.campo(S("T")).asInteger();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao contar vendas!"), e);
    }
}

// ---------------------------------------------------------------------------
// Row inserts

std::pair<Currency, Currency> TVenda::baixaEstoque(int idProduto, Currency qtd)
{
    // Takes the quantity off the stock and returns the stock before and after. It opens no guard,
    // so the caller must hold one. The savepoint lets a failed update be undone alone, keeping the
    // rows of the sale written before it.
    TFbTransacao &t = db().Transacao();
    static const QString ponto = S("BAIXA_ESTOQUE");
    // Only a lock conflict leads to another round. Tries 1 to 19 may repeat and the 20th passes
    // its error on, so the loop ends after 20 updates at the latest.
    for (int tentativa = 1;; ++tentativa) {
        t.criaPontoSalvamento(ponto);
        try {
            // relative to the stored stock: another terminal's sale in between is
            // never overwritten
            TFbQuery &q = db().Query();
            q.fecha();
            q.setSQL(S("UPDATE PRODUTOS SET ESTOQUE = (COALESCE(ESTOQUE, 0) - :QTD) WHERE ID = :ID "
                       "RETURNING OLD.ESTOQUE AS ANTIGO, NEW.ESTOQUE AS NOVO"));
            q.setParam(S("QTD"), qtd);
            q.setParam(S("ID"), idProduto);
            q.executa();
            // A missing stock counts as 0 and may go negative: null less 3 stores -3. The new
            // value is therefore null only when the update did not reach a product with a usable
            // quantity.
            if (q.vazio() || q.campo(S("NOVO")).ehNulo())
                throw ErroBanco(S("Produto %1 não encontrado!").arg(idProduto));
            // Both values are copied before the query is closed and the savepoint released.
            const std::pair<Currency, Currency> r{q.campo(S("ANTIGO")).asCurrency(), q.campo(S("NOVO")).asCurrency()};
            q.fecha();
            t.liberaPontoSalvamento(ponto);
            return r;
        } catch (const ErroBanco &e) {
            try {
                t.voltaAoPontoSalvamento(ponto);
                t.liberaPontoSalvamento(ponto);
            } catch (const ErroBanco &) {
                // A plain rethrow here would pass on the inner error of the savepoint, not the one
                // that started the recovery.
                throw e; // the connection is gone; the first error says why
            }
            // The other terminal's transaction held the row and has ended: the
            // next try sees its stock (each try waits for the lock by itself).
            if (e.conflito() && tentativa < 20)
                continue;
            throw;
        }
    }
}

// Stores the item and lowers the stock as one unit. The parameter commit decides whether the stock
// change is also written to the audit log, which is skipped when a whole sale is being stored.
int TVenda::InserirItem(int idVenda, int idProduto, const QString &descr, Currency valor, Currency qtd,
                        Currency desconto, bool commit)
{
    TGuardaTransacao guarda(db().Transacao());
    int id = 0;
    try {
        TFbQuery &q = db().Comando(
            S("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) VALUES "
              "(:ID_VENDA, :ID_PRODUTO, :NCAIXA, :DESCR, :VALOR, :QTD, :DESCONTO) RETURNING(ID)"),
            {{S("ID_VENDA"), idVenda},
             {S("ID_PRODUTO"), idProduto},
             {S("NCAIXA"), nCaixa()},
             {S("DESCR"), corta(descr, 120)},
             {S("VALOR"), valor},
             {S("QTD"), qtd},
             {S("DESCONTO"), desconto}});
        id = q.campo(S("ID")).asInteger();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir itens na venda!"), e);
    }
    std::pair<Currency, Currency> estoque;
    try {
        estoque = baixaEstoque(idProduto, qtd);
    } catch (const std::exception &e) {
        // The item row is already inserted at this point and must not remain without its stock
        // movement.
        guarda.rollback();
        FalhaOperacao(S("Erro ao pegar estoque antigo!"), e);
    }
    // This only warns, and the sale goes on. With 2 in stock and 5 sold, the second value is -3
    // and the user is told if the setting asks for it.
    if (estoque.second < Currency() && Config && Config->AvisarEstoqueNegativo())
        TQVBase::Aviso(S("Não há quantidade suficiente do produto ") + descr + S(" em estoque!"));
    if (!commit) {
        guarda.commit(); // joins the caller's work: nothing is committed here
        return id;
    }
    try {
        db().RegistraAlteracao(S("Inserido Item ") + descr + S(" na venda ") + QString::number(idVenda),
                               S("PRODUTOS"), S("ESTOQUE"), estoque.first.toPlain(4), estoque.second.toPlain(4));
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir itens na venda!"), e);
    }
    return id;
}

// Interest and change are stored in columns of their own, so valor must not include them.
// idParcela links the payment to an installment, and gravaVenda passes 0 for payments made with
// the sale itself.
int TVenda::InserirPagamento(int idVenda, int idParcela, bool commit, int idBandeira, int idFormaPagamento,
                             const QString &identificacao, Currency troco, Currency juros, Currency valor)
{
    int id = 0;
    try {
        TGuardaTransacao guarda(db().Transacao());
        // The check runs inside the same work as the insert, and its result is stored as the
        // opening that the payment belongs to.
        const int abertura = ExigeCaixaAberto(S("registrar pagamentos"));
        TFbQuery &q = db().Comando(
            S("INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, NCAIXA, "
              "ID_BANDEIRA, ID_PARCELA, VALOR, JUROS, TROCO, DESCR, DATA, HORA, ATIVO) VALUES (:ID_VENDA, "
              ":ID_ABERTURA_CAIXA, :ID_FORMA_PAGAMENTO, :ID_USUARIO, :NCAIXA, :ID_BANDEIRA, :ID_PARCELA, :VALOR, "
              ":JUROS, :TROCO, :DESCR, CURRENT_DATE, CURRENT_TIME, TRUE) RETURNING(ID)"),
            {{S("ID_VENDA"), idVenda},
             {S("ID_ABERTURA_CAIXA"), abertura},
             {S("ID_FORMA_PAGAMENTO"), idFormaPagamento},
             {S("ID_USUARIO"), usuario()},
             {S("NCAIXA"), nCaixa()},
             {S("ID_BANDEIRA"), idBandeira},
             {S("ID_PARCELA"), idParcela},
             {S("VALOR"), valor},
             {S("JUROS"), juros},
             {S("TROCO"), troco},
             {S("DESCR"), corta(identificacao, 255)}});
        id = q.campo(S("ID")).asInteger();
        guarda.commit(); // inside the caller's work this only joins it
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir pagamento!"), e);
    }
    (void)commit; // without a caller's guard the insert is its own piece of work
    return id;
}

// Writes one installment and returns its key. The description is limited to 5 characters, so a
// text such as 10/12 just fits.
int TVenda::InserirParcela(int idVenda, int idCliente, const QString &descr, Currency valor, const QDate &vencimento,
                           bool commit)
{
    (void)commit;
    try {
        TGuardaTransacao guarda(db().Transacao());
        TFbQuery &q = db().Comando(
            S("INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, VENCIMENTO, "
              "ATIVO) VALUES (:ID_VENDA, :ID_CLIENTE, :ID_USUARIO, :NCAIXA, :DESCR, :VALOR, CURRENT_DATE, "
              "CURRENT_TIME, :VENCIMENTO, TRUE) RETURNING(ID)"),
            {{S("ID_VENDA"), idVenda},
             {S("ID_CLIENTE"), idCliente},
             {S("ID_USUARIO"), usuario()},
             {S("NCAIXA"), nCaixa()},
             {S("DESCR"), corta(descr, 5)},
             {S("VALOR"), valor},
             {S("VENCIMENTO"), vencimento}});
        const int id = q.campo(S("ID")).asInteger();
        guarda.commit();
        return id;
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir parcelas da venda!"), e);
    }
}

void TVenda::RegistraAlteracao(const QString &identificacao, const QString &tabela, const QString &campo,
                               const QString &valorAntigo, const QString &valorNovo)
{
    db().RegistraAlteracao(identificacao, tabela, campo, valorAntigo, valorNovo);
}

// ---------------------------------------------------------------------------
// Storing a finished sale

int TVenda::gravaVenda(TDataSet &itens, TDataSet &pagamentos, TDataSet &parcelas)
{
    // This outer guard spans all the inserts below. Those of the insert routines join it, so their
    // commits store nothing by themselves, and an error at any row takes the sale back as a whole.
    TGuardaTransacao guarda(db().Transacao());
    int idVenda = 0;
    try {
        const int abertura = IDAberturaCaixaAtual();
        // The sale goes first because its child rows need its key. Type 1 is provisional:
        // InserirVenda calls ClassificarVenda afterwards, which replaces it.
        TFbQuery &q = db().Comando(
            S("INSERT INTO VENDAS (ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, ID_ABERTURA_CAIXA, NCAIXA, "
              "DATA, HORA, ATIVO) VALUES (:ID_CLIENTE, :ID_USUARIO, 1, :ID_VENDEDOR, :ID_ABERTURA_CAIXA, :NCAIXA, "
              "CURRENT_DATE, CURRENT_TIME, TRUE) RETURNING(ID)"),
            {{S("ID_CLIENTE"), m_ID_Cliente},
             {S("ID_USUARIO"), usuario()},
             {S("ID_VENDEDOR"), Config ? Config->ID_Vendedor() : 0},
             {S("ID_ABERTURA_CAIXA"), abertura},
             {S("NCAIXA"), nCaixa()}});
        idVenda = q.campo(S("ID")).asInteger();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir venda!"), e);
    }

    // Each dataset is walked from its first row and left at its end, so a caller that shows it on
    // screen must reposition it. An empty one just skips its loop.
    for (itens.primeiro(); !itens.eof(); itens.proximo()) {
        int id = 0;
        try {
            id = InserirItem(idVenda, itens.campo(S("ID_PRODUTO")).asInteger(), itens.campo(S("XPROD")).asString(),
                             itens.campo(S("VALOR")).asCurrency(), itens.campo(S("QTD")).asCurrency(),
                             itens.campo(S("DESCONTO")).asCurrency(), false);
        } catch (const std::exception &e) {
            FalhaOperacao(S("Erro ao inserir item da venda!"), e);
        }
        // The check stands outside the try block, so its error is wrapped once and not a second
        // time by the handler above.
        if (id < 1)
            FalhaOperacao(S("Erro ao inserir item da venda!"), ErroBanco(S("Item sem identificação.")));
    }
    for (pagamentos.primeiro(); !pagamentos.eof(); pagamentos.proximo()) {
        try {
            const int id = InserirPagamento(
                idVenda, 0, false, pagamentos.campo(S("ID_BANDEIRA")).asInteger(),
                pagamentos.campo(S("ID_FORMA_PAGAMENTO")).asInteger(), pagamentos.campo(S("IDENTIFICACAO")).asString(),
                pagamentos.campo(S("TROCO")).asCurrency(), Currency(), pagamentos.campo(S("VALOR")).asCurrency());
            if (id < 1)
                throw ErroBanco(S("Pagamento sem identificação."));
        } catch (const std::exception &e) {
            FalhaOperacao(S("Erro ao inserir pagamento da venda!"), e);
        }
    }
    for (parcelas.primeiro(); !parcelas.eof(); parcelas.proximo()) {
        try {
            const int id = InserirParcela(idVenda, m_ID_Cliente, parcelas.campo(S("PARCELA")).asString(),
                                          parcelas.campo(S("VALOR")).asCurrency(),
                                          parcelas.campo(S("VENCIMENTO")).asDate(), false);
            if (id < 1)
                throw ErroBanco(S("Parcela sem identificação."));
        } catch (const std::exception &e) {
            FalhaOperacao(S("Erro ao inserir parcela da venda!"), e);
        }
    }
    try {
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir venda!"), e);
    }
    return idVenda;
}

// Returns true whenever it returns, since failures are raised. The datasets must hold their rows
// in memory, because the connection may be dropped before they are read.
bool TVenda::InserirVenda(TDataSet &itens, TDataSet &pagamentos, bool carne, TDataSet &parcelas)
{
    // In the network modes a sale starts on a fresh connection, unless a caller
    // holds work of its own open on it.
    if (ehModoRede(db().Contexto().tipoConexao()) && db().Transacao().guardas() == 0) {
        // Without a guard an open transaction belongs to nobody's unfinished work here, so it is
        // ended before disconnecting.
        if (db().Transacao().ativa())
            db().Transacao().rollback();
        db().Desconecta();
    }
    // Without an outer guard the sale is already committed when it gets classified, so an error in
    // ClassificarVenda leaves it stored with its provisional type. The key is kept for ID_Venda().
    m_ID_Venda = gravaVenda(itens, pagamentos, parcelas);
    ClassificarVenda(m_ID_Venda);
    if (carne && impressaoCarne())
        impressaoCarne()(m_ID_Venda);
    return true;
}

// Passes two datasets without rows, so only the sale and its items are written. With items worth
// 50.00 and nothing paid, ClassificarVenda finds no installments and no payments and ends at
// TipoConsignada.
bool TVenda::InserirVendaSemPagamentos(TDataSet &itens)
{
    TMemDataset pagamentos, parcelas;
    pagamentos.adicionaColuna(S("ID"), Valor::Tipo::Inteiro);
    parcelas.adicionaColuna(S("ID"), Valor::Tipo::Inteiro);
    return InserirVenda(itens, pagamentos, false, parcelas);
}

// ---------------------------------------------------------------------------
// Classification

void TVenda::ajustaTipo(int idVenda, int tipo)
{
    db().Comando(S("UPDATE VENDAS SET ID_TIPO_VENDA = :TIPO WHERE ID = :ID"), {{S("TIPO"), tipo}, {S("ID"), idVenda}});
}

// Tries the types in a fixed order: paid in full on the day of the sale, then active installments,
// then other payments, and lastly none. The order matters, as a sale with installments may also
// have a partial payment.
void TVenda::ClassificarVenda(int idVenda)
{
    const TParametros pid{{S("ID_VENDA"), idVenda}};
    QDate data;
    Currency pagoDia, itens;
    // Needs data to be set first. It counts active payments dated on the day of the sale, without
    // interest, so later payments do not turn the sale into TipoAVista.
    auto somaPagoDia = [&] {
        try {
            pagoDia = SomaConsulta(db().Consulta(S("SELECT SUM(P.VALOR) T FROM PAGAMENTOS P WHERE P.DATA = :DATA AND "
                                           "P.ID_VENDA = :ID_VENDA AND P.ATIVO = TRUE"),
                                         {{S("DATA"), data}, {S("ID_VENDA"), idVenda}}));
        } catch (const std::exception &e) {
            FalhaOperacao(S("Erro ao somar pagamentos da venda na data da venda!"), e);
        }
    };
    try {
        data = db().Consulta(S("SELECT V.DATA FROM VENDAS V WHERE ID = :ID_VENDA"), pid).campo(S("DATA")).asDate();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao somar pagamentos da venda na data da venda!"), e);
    }
    somaPagoDia();
    try {
        itens = SomaConsulta(db().Consulta(S("SELECT SUM(VI.TOTAL) T FROM VENDA_ITENS VI WHERE VI.ID_VENDA = :ID_VENDA"), pid));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao somar itens da venda!"), e);
    }
    const Currency diferenca = itens - pagoDia;
    // Splitting a total leaves small gaps: three payments of 33.33 against items of 100.00 miss
    // 0.01. Such a gap, in either direction, is put on the newest payment so that the exact
    // comparison below can succeed. Raw 199 is still corrected, raw 200 is not.
    if (!diferenca.isZero() && diferenca.abs() < Currency::fromRaw(200)) {
        try {
            TGuardaTransacao guarda(db().Transacao());
            const int ultimo = db().Consulta(S("SELECT MAX(ID) M FROM PAGAMENTOS WHERE ID_VENDA = :ID_VENDA"), pid)
                                   .campo(S("M"))
                                   .asInteger();
            // The cast gives the parameter a definite type with four decimals inside the addition.
            // A negative difference lowers the payment.
            db().Comando(S("UPDATE PAGAMENTOS SET VALOR = VALOR + CAST(:DIFERENCA AS NUMERIC(15,4)) WHERE ID = :ID"),
                         {{S("DIFERENCA"), diferenca}, {S("ID"), ultimo}});
            guarda.commit();
        } catch (const std::exception &e) {
            FalhaOperacao(S("Erro ao arrendodar pagamento!"), e);
        }
        // The sum is read again because the payment has changed. With the old value the sale would
        // miss the equality test below.
        somaPagoDia();
    }
    try {
        if (pagoDia == itens) {
            ajustaTipo(idVenda, TipoAVista);
            return;
        }
        if (db().Consulta(S("SELECT COUNT(P.ID) T FROM PARCELAS P WHERE P.ATIVO = TRUE AND P.ID_VENDA = :ID_VENDA"), pid)
                .campo(S("T"))
                .asInteger()
            > 0) {
            ajustaTipo(idVenda, TipoParcelada);
            return;
        }
        // Payments of form 90 are left out, so a sale that has no others ends as TipoConsignada.
        const int pagamentos = db().Consulta(S("SELECT COUNT(P.ID) T FROM PAGAMENTOS P WHERE P.ATIVO = TRUE AND "
                                               "P.ID_FORMA_PAGAMENTO <> 90 AND P.ID_VENDA = :ID_VENDA"),
                                             pid)
                                   .campo(S("T"))
                                   .asInteger();
        ajustaTipo(idVenda, pagamentos != 0 ? TipoAlterada : TipoConsignada);
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao classificar venda!"), e);
    }
}

// ---------------------------------------------------------------------------
// Combo lists

namespace {

// Reads from the current row to the end without rewinding, so it expects a fresh result with the
// columns DESCR and ID.
TItensCombo itens(TFbQuery &q)
{
    TItensCombo r;
    for (; !q.eof(); q.proximo())
        r.append({q.campo(S("DESCR")).asString(), q.campo(S("ID")).asInteger()});
    return r;
}

} // namespace

TItensCombo TVenda::PreencherTiposVenda(bool clienteCadastrado)
{
    try {
        // Type 4 is not offered to anyone, and a client who is not registered is limited to type
        // 1.
        QString sql = S("SELECT TV.ID, TV.DESCR FROM TIPOS_VENDA TV WHERE TV.ID <> 4");
        if (!clienteCadastrado)
            sql += S(" AND TV.ID = 1");
        sql += S(" ORDER BY TV.ID");
        return itens(db().Consulta(sql));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao carregar combobox tipos venda!"), e);
    }
}

// Turns a text such as (1, 3) into bound parameters: the brackets go, the parts become F0 = 1 and
// F1 = 3, and the condition reads NOT IN (:F0, :F1). An empty text or empty brackets exclude
// nothing.
TItensCombo TVenda::PreencherFormasPagamento(const QString &exclusao, bool todos)
{
    try {
        QString lista = exclusao.trimmed();
        if (lista.startsWith(QLatin1Char('(')) && lista.endsWith(QLatin1Char(')')))
            lista = lista.mid(1, lista.size() - 2);
        TParametros params;
        QStringList marcas;
        if (!lista.trimmed().isEmpty()) {
            for (const QString &parte : lista.split(QLatin1Char(','))) {
                bool ok = false;
                const int id = parte.trimmed().toInt(&ok);
                // An empty part fails here too, so 1,,3 is refused as a whole instead of being
                // read as two forms.
                if (!ok)
                    throw ErroBanco(S("Lista de formas de pagamento inválida: ") + exclusao);
                const QString nome = S("F") + QString::number(params.size());
                params.append({nome, id});
                marcas << S(":") + nome;
            }
        }
        QString sql = S("SELECT FP.ID, FP.DESCR FROM FORMAS_PAGAMENTO FP");
        // The condition is left out when there is nothing to exclude, because NOT IN with an empty
        // list is not valid SQL.
        if (!marcas.isEmpty())
            sql += S(" WHERE FP.ID NOT IN (") + marcas.join(S(", ")) + S(")");
        sql += S(" ORDER BY FP.ID");
        TItensCombo r;
        // The value 0 fits the receipt queries above, which filter by payment form only when
        // idForma is greater than zero.
        if (todos)
            r.append({S("TODOS"), 0});
        r += itens(db().Consulta(sql, params));
        return r;
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao carregar combobox formas de pagamento!"), e);
    }
}

TItensCombo TVenda::PreencherBandeirasCartao()
{
    try {
        return itens(db().Consulta(S("SELECT BC.ID, BC.DESCR FROM BANDEIRAS_CARTAO BC ORDER BY BC.DESCR")));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao carregar combobox bandeiras cartões!"), e);
    }
}

// ---------------------------------------------------------------------------
// Sums and checks

Currency TVenda::SomarItensVenda(int idVenda)
{
    try {
        return SomaConsulta(db().Consulta(S("SELECT SUM(VI.TOTAL) T FROM VENDA_ITENS VI WHERE VI.ID_VENDA = :ID_VENDA"),
                                  {{S("ID_VENDA"), idVenda}}));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro somar itens da venda!"), e);
    }
}

// Counts active payments of any date, unlike the sum in ClassificarVenda, and leaves interest out.
Currency TVenda::SomarPagamentosVenda(int idVenda)
{
    try {
        return SomaConsulta(db().Consulta(
            S("SELECT SUM(P.VALOR) T FROM PAGAMENTOS P WHERE P.ID_VENDA = :ID_VENDA AND P.ATIVO = TRUE"),
            {{S("ID_VENDA"), idVenda}}));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro somar pagamentos da venda!"), e);
    }
}

QDate TVenda::DataVendaPendenteMaisAntiga(int idCliente)
{
    try {
        TFbQuery &q = db().Consulta(S("SELECT FIRST 1 V.DATA FROM VVENDAS V WHERE V.ID_CLIENTE = :ID_CLIENTE AND "
                                      "V.PAGO = FALSE ORDER BY V.DATA"),
                                    {{S("ID_CLIENTE"), idCliente}});
        // A null date tells the caller that the client has no unpaid sale.
        return q.eof() ? QDate() : q.campo(S("DATA")).asDate();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao buscar venda pendente mais antiga!"), e);
    }
}

// Looks across all clients for the earliest due date with something left to pay, and returns a
// null date when there is none. Database errors pass through without a text of their own.
QDate TVenda::VencimentoMaisAntigo()
{
    TFbQuery &q = db().Consulta(S("SELECT FIRST 1 P.VENCIMENTO FROM VPARCELAS P LEFT JOIN VENDAS V ON V.ID = P.ID_VENDA "
                                  "WHERE P.ATIVO = TRUE AND V.ATIVO = TRUE AND P.RESTANTE > 0 ORDER BY P.VENCIMENTO ASC"));
    return q.eof() ? QDate() : q.campo(S("VENCIMENTO")).asDate();
}

Currency TVenda::SomarDebitoCliente(int idCliente)
{
    try {
        // deleted installments, installments of deleted sales and paid ones owe nothing
        return SomaConsulta(db().Consulta(S("SELECT SUM(P.RESTANTE) T FROM VPARCELAS P JOIN VENDAS V ON V.ID = P.ID_VENDA "
                                    "WHERE P.ID_CLIENTE = :ID_CLIENTE AND P.ATIVO = TRUE AND V.ATIVO = TRUE "
                                    "AND P.RESTANTE > 0"),
                                  {{S("ID_CLIENTE"), idCliente}}));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao somar parcelas restantes!"), e);
    }
}

// True means that the sale should be stopped and the user has already been warned, false that it
// may go on. The overdue check comes first, so the user sees one warning at most.
bool TVenda::VerificarLimiteCliente(int idCliente, int idFormaPagamento, Currency valor)
{
    TCliente cliente;
    cliente.setID(idCliente);
    cliente.Carrega();
    const Currency limite = cliente.Limite();
    // Overdue debts matter only for these two forms, and only when the setting is on. The limit
    // check further down applies to every form.
    if ((idFormaPagamento == FormaCreditoLoja || idFormaPagamento == FormaSemPagamento) && Config
        && Config->BloquearVendas30DiasAtrazo()) {
        int atrasadas = 0;
        try {
            // The inner select exists so that the outer one can filter by the computed ATRAZO. An
            // installment 30 days late is still tolerated, one 31 days late counts.
            atrasadas = db().Consulta(S("SELECT COUNT(ID) T FROM (SELECT V.ID, V.ID_CLIENTE, V.RESTANTE, "
                                        "DATEDIFF(DAY, V.VENCIMENTO, CURRENT_DATE) AS ATRAZO, V.ATIVO, VD.ATIVO AS "
                                        "VENDA_ATIVA FROM VPARCELAS V LEFT JOIN VENDAS VD ON V.ID_VENDA = VD.ID) WHERE "
                                        "ATRAZO > 30 AND ATIVO = TRUE AND RESTANTE > 0 AND ID_CLIENTE = :ID_CLIENTE AND "
                                        "VENDA_ATIVA = TRUE"),
                                      {{S("ID_CLIENTE"), idCliente}})
                            .campo(S("T"))
                            .asInteger();
        } catch (const std::exception &e) {
            FalhaOperacao(S("Erro ao contar parcelas em atraso!"), e);
        }
        if (atrasadas > 0) {
            TQVBase::Aviso(S("Existem débitos para esse cliente com mais de 30 dias de atraso!"));
            return true;
        }
    }
    // A limit of zero means that none is set. With a limit of 500.00 and a debt of 450.00, a
    // purchase of 80.00 exceeds it by 30.00 and is stopped, while 50.00 reaches it exactly and
    // passes.
    if (!limite.isZero()) {
        const Currency excesso = valor + SomarDebitoCliente(idCliente) - limite;
        if (excesso > Currency()) {
            TQVBase::Aviso(S("O limite do cliente foi ultrapassado em R$ ") + TQVBase::FormataValor(excesso, 2, true));
            return true;
        }
    }
    return false;
}

// Checks the installments as one purchase on store credit: three of 40.00 are tested as 120.00,
// which also brings in the overdue check. Without installments there is no new debt, and the
// client is not even loaded.
bool TVenda::VerificarLimiteClienteParcelas(int idCliente, TDataSet &parcelas)
{
    if (parcelas.vazio())
        return false;
    return VerificarLimiteCliente(idCliente, FormaCreditoLoja, TDataModulo::SomaCampo(parcelas, S("VALOR")));
}
