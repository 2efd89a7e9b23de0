#pragma once

#include "masterdata/libProdutos.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class TDataModulo;
class TDataSet;
class TFormReportAberturaCaixaDetalhada;

// The sale data class: cash openings, sales with their items, payments and
// installments, their classification, the credit checks of a client and the
// sale receipt. A caller creates one, sets the identifiers, calls one or two
// routines and frees it.
//
// Every statement runs with bound parameters on the shared query of the
// database object given at creation (the program's one by default). User and
// terminal come from that database object's context (the logged user and the
// setting NCaixa); the seller and the switches from the global Config.
// A failing routine rolls its work back and raises ErroBanco with its own text,
// "\r" and the cause. A write of several rows is one transaction under a
// TGuardaTransacao: leaving it by an error rolls everything back at once.
class TVenda
{
public:
    // Sale types.
    enum { TipoAVista = 1, TipoParcelada = 2, TipoConsignada = 3, TipoAlterada = 4 };
    // The payment forms the point of sale relies on.
    enum { FormaCreditoLoja = 5, FormaSemPagamento = 90 };

    explicit TVenda(TDataModulo *dm = nullptr);

    int ID_Cliente() const { return m_ID_Cliente; }
    void setID_Cliente(int v) { m_ID_Cliente = v; }
    int ID_Venda() const { return m_ID_Venda; }
    void setID_Venda(int v) { m_ID_Venda = v; }
    bool Imprime() const { return m_Imprime; }
    void setImprime(bool v) { m_Imprime = v; }
    Currency MultaJurosSelecionado() const { return m_MultaJurosSelecionado; }
    void setMultaJurosSelecionado(Currency v) { m_MultaJurosSelecionado = v; }
    Currency Pago() const { return m_Pago; }
    void setPago(Currency v) { m_Pago = v; }
    Currency ParcelasPendentes() const { return m_ParcelasPendentes; }
    void setParcelasPendentes(Currency v) { m_ParcelasPendentes = v; }
    int QTDParcelasSelecionadas() const { return m_QTDParcelasSelecionadas; }
    void setQTDParcelasSelecionadas(int v) { m_QTDParcelasSelecionadas = v; }
    Currency TotalAcrescimos() const { return m_TotalAcrescimos; }
    void setTotalAcrescimos(Currency v) { m_TotalAcrescimos = v; }
    Currency TotalPago() const { return m_TotalPago; }
    void setTotalPago(Currency v) { m_TotalPago = v; }
    Currency TotalParcelas() const { return m_TotalParcelas; }
    void setTotalParcelas(Currency v) { m_TotalParcelas = v; }
    Currency TotalParcelasSelecionadas() const { return m_TotalParcelasSelecionadas; }
    void setTotalParcelasSelecionadas(Currency v) { m_TotalParcelasSelecionadas = v; }
    Currency TotalVenda() const { return m_TotalVenda; }
    void setTotalVenda(Currency v) { m_TotalVenda = v; }

    // --- cash openings ---
    // The open opening of this terminal; 0 when none is open.
    int IDAberturaCaixaAtual();
    // The same, raising "Nenhum caixa aberto!" when none is open.
    int IDAberturaCaixaAtualObrigatoria();
    // A payment belongs to this terminal's open opening: its ID; with none open,
    // raises "Nenhum caixa aberto neste terminal!\rAbra o caixa antes de " +
    // `acao` + ".", so the caller can stop before anything is written.
    int ExigeCaixaAberto(const QString &acao);
    // Whether the newest opening of terminal `nCaixa` is open (false: never opened).
    bool CaixaAberto(int nCaixa);
    // Opens this terminal with the float `troco` and prints the opening receipt;
    // false (after the warning "Houve uma falha pois houve uma tentativa de abrir
    // o caixa sendo que ele já esta aberto!") when it is open already.
    bool AbrirCaixa(Currency troco);
    // The opening receipt's lines for the float (date and time of `agora`).
    static QStringList LinhasAberturaCaixa(int nCaixa, const QString &usuario, Currency troco,
                                           const QDateTime &agora);
    // Adds to the float of the current opening.
    void AdicionarTroco(Currency valor);
    // The opening's receipts (payments above 0 of active sales; form 0 = every
    // form), newest first, copied into `dados`; returns their sum.
    Currency ListarRecebimentosCaixa(TMemDataset &dados, int idAbertura, int idForma);
    Currency SomaRecebimentosCaixa(int idAbertura, int idForma);

    // --- cash movement and closing ---
    // The movement of one opening. Receipts and refunds count only payments of
    // active sales, in the lists, the totals, the balance and what is stored.
    struct MovimentoCaixa {
        Currency Receitas;      // receipts of the selected payment form (0 = every form)
        Currency ReceitasTodas; // receipts of every form
        Currency Estornos;      // refunds, negative or zero
        Currency Despesas, Sangrias, Troco;
        Currency Saldo() const { return Receitas - Despesas + Estornos; }
        Currency EmCaixaMostrado() const { return Saldo() - Sangrias + Troco; }
        // always over every payment form
        Currency EmCaixa() const { return ReceitasTodas - Despesas + Estornos - Sangrias + Troco; }
    };
    // The opening's refunds of active sales, newest first, copied into `dados`;
    // returns their (negative) sum.
    Currency ListarEstornosCaixa(TMemDataset &dados, int idAbertura);
    Currency SomaEstornosCaixa(int idAbertura);
    Currency TrocoCaixa(int idAbertura);
    // Active expenses and withdrawals of the opening on this terminal.
    Currency SomaDespesasCaixa(int idAbertura);
    Currency SomaSangriasCaixa(int idAbertura);
    // Their rows (ID, DATA, HORA, DESCR, VALOR), oldest first; returns the sum.
    Currency ListarDespesasCaixa(TMemDataset &dados, int idAbertura);
    Currency ListarSangriasCaixa(TMemDataset &dados, int idAbertura);
    MovimentoCaixa CalcularMovimentoCaixa(int idAbertura, int idForma);
    // Closes the current opening with the given figures (receipts net of
    // refunds), prints the closing receipt and offers the extract. A failed
    // update raises "Erro ao fechar caixa!" and leaves the opening open.
    bool FecharCaixa(Currency receitas, Currency despesas, Currency emCaixa);
    static QStringList LinhasFechamentoCaixa(int nCaixa, const QString &usuario, Currency receitas,
                                             Currency despesas, Currency emCaixa, const QDateTime &agora);
    // The summary (resumo) or extract receipt of an opening.
    QStringList LinhasExtratoCaixa(int idAbertura, bool resumo, const QDateTime &agora);
    void ImprimirExtratoCaixa(int idAbertura, bool resumo);
    // The detailed A4 report of an opening: fills the report form's lists and
    // totals; the second one previews it.
    void PreencherAberturaCaixaDetalhada(TFormReportAberturaCaixaDetalhada &form, int idAbertura);
    void ImprimirAberturaCaixaDetalhada(int idAbertura);
    // Sales of the current opening, deleted ones too.
    int QTDVendasCaixaAtual();

    // --- storing a sale ---
    // The buffers of a finished sale:
    //   items:        ID_PRODUTO, XPROD, VALOR, QTD, DESCONTO
    //   payments:     ID_FORMA_PAGAMENTO, ID_BANDEIRA (-1: none), VALOR, TROCO, IDENTIFICACAO
    //   installments: PARCELA (label, 5 characters), VALOR, VENCIMENTO
    // Stores the sale of ID_Cliente in one transaction: header, items with their
    // stock taken off, payments and installments, one commit; then classifies it.
    // ID_Venda is the new sale. Any failure leaves nothing of the sale and no
    // stock change, and raises "Erro ao inserir venda!", "Erro ao inserir item
    // da venda!", "Erro ao inserir pagamento da venda!" or "Erro ao inserir
    // parcela da venda!" + "\r" + the cause. With `carne` the installment booklet
    // is handed to the booklet printer (see setImpressaoCarne).
    bool InserirVenda(TDataSet &itens, TDataSet &pagamentos, bool carne, TDataSet &parcelas);
    // A sale without payments or installments (a quote turned into a sale).
    bool InserirVendaSemPagamentos(TDataSet &itens);
    // The row inserts. Each returns the new row's id and runs under a
    // TGuardaTransacao: inside a caller's guard it joins the caller's work (and
    // a failure undoes that whole work); outside one it is its own piece of work
    // and commits, whatever `commit` says. Callers that write several rows
    // together open a guard around them.
    // One item; its stock is taken off (a stock row held by another terminal's
    // sale is waited for, not failed). With `commit` the stock audit row is
    // written ("Inserido Item <descr> na venda <id>", PRODUTOS.ESTOQUE).
    int InserirItem(int idVenda, int idProduto, const QString &descr, Currency valor, Currency qtd,
                    Currency desconto, bool commit);
    // One payment (the system's one payment writer); needs an open opening of
    // this terminal (the database refuses the row otherwise).
    int InserirPagamento(int idVenda, int idParcela, bool commit, int idBandeira, int idFormaPagamento,
                         const QString &identificacao, Currency troco, Currency juros, Currency valor);
    int InserirParcela(int idVenda, int idCliente, const QString &descr, Currency valor, const QDate &vencimento,
                       bool commit);
    // Absorbs a difference below 0.02 between items and that day's payments into
    // the last payment, then sets the type: 1 paid that day, 2 with active
    // installments, 4 with an active payment of a form other than 90, else 3.
    void ClassificarVenda(int idVenda);
    // The audit row of a change, passed to the database object unchanged.
    void RegistraAlteracao(const QString &identificacao, const QString &tabela, const QString &campo,
                           const QString &valorAntigo, const QString &valorNovo);

    // --- the back-office sales list
    // The sales of the period with the filters (0 = any client, type, situation
    // or payment form; situation 1 paid, 2 pending), newest first, copied into
    // `dados`, cursor on `idSelecionar` or the first row; sets TotalVenda (items)
    // and Pago (active payments) of the same filter. Returns the row count.
    int ListarVendas(TMemDataset &dados, int idSelecionar, int idCliente, int tipo, int situacao, int idForma,
                     const QDate &inicio, const QDate &fim, bool ativo);
    // The active sales with no fiscal document, newest first; totals as above.
    int ListarVendasSemNF(TMemDataset &dados);
    // Deletes (ativo false) or restores a sale, with its audit row and the items'
    // stock given back or taken again, in one piece of work. A sale already in
    // that state (a stale list, another terminal) is left alone: false, and the
    // stock is not touched. True when the state was written.
    bool ExcluirRestaurarVenda(int idVenda, const QString &motivo, bool ativo);
    // The sale's date; a null date when there is no such sale.
    QDate DataVenda(int idVenda);

    // --- correcting the items of a stored sale
    // The sale's items (ID, CPROD, DESCR, VALOR, QTD, DESCONTO, TOTAL, ID_PRODUTO)
    // copied into `dados`, cursor on `idItem` or the first row; sets TotalVenda
    // and Pago (active payments). Returns the item count.
    int ListarItens(TMemDataset &dados, int idVenda, int idItem);
    // Gives `qtd` of an item back to stock in one piece of work: the item row
    // shrinks (or goes when all of it returns), the stock grows by `qtd`
    // relative to what the database holds, one audit row. Refuses, with a
    // warning and false, a quantity of 0 or less, more than the item holds, or
    // the last item of the sale.
    bool DevolverItem(int idVenda, int idItem, int idProduto, const QString &descr, Currency qtd);
    // The line discount of an item of `qtd` at `unitario` once only `fica` of it
    // stays: the discount follows the quantity, never above the gross left.
    static Currency DescontoQueFica(Currency desconto, Currency unitario, Currency qtd, Currency fica);
    // One item's unit price or line discount, with its audit row.
    void AlterarValorItem(int idItem, int idVenda, Currency antigo, Currency novo);
    void AlterarDescontoItem(int idItem, int idVenda, Currency antigo, Currency novo);
    // How a surcharge or discount is given.
    enum FormaAjuste { AjusteTotal, AjusteUnitario, AjustePorcentagem, AjusteLimpar };
    // The new unit price of a surcharge on an item of quantity `qtd` sold at
    // `preco` (the item's own price, never the catalogue's: a price agreed at
    // the sale stays the base). Clearing, or a value of 0, leaves `preco`.
    static Currency ValorComAcrescimo(FormaAjuste forma, Currency valor, Currency preco, Currency qtd);
    // The new line discount of an item of unit price `unitario` and quantity
    // `qtd`; a percentage is taken of the line before any discount. Never more
    // than the line, never below zero.
    static Currency NovoDesconto(FormaAjuste forma, Currency valor, Currency unitario, Currency qtd);

    // --- combo lists (text and id; the first item is the one to select, except
    // for the card brands, of which none is selected) ---
    // Types except "ALTERADA"; only "A VISTA" unless the client is registered.
    TItensCombo PreencherTiposVenda(bool clienteCadastrado);
    // Forms by id, without those of `exclusao` ("(5,90)": ids separated by commas,
    // with or without parentheses; anything else is refused), "TODOS" (id 0)
    // first when asked.
    TItensCombo PreencherFormasPagamento(const QString &exclusao, bool todos);
    TItensCombo PreencherBandeirasCartao();

    // --- sums and checks ---
    Currency SomarItensVenda(int idVenda);
    Currency SomarPagamentosVenda(int idVenda);
    // The oldest not fully paid sale of the client; a null date when none.
    QDate DataVendaPendenteMaisAntiga(int idCliente);
    // The due date of the oldest open installment of an active sale; null when none.
    QDate VencimentoMaisAntigo();
    // What the client still owes: active installments of active sales with
    // something left to pay.
    Currency SomarDebitoCliente(int idCliente);
    // True (after the warning) when the sale must be refused: forms 5 and 90 for a
    // client more than 30 days late while BloquearVendas30DiasAtrazo is on, or any
    // form when `valor` plus the debt passes the client's non-zero limit.
    bool VerificarLimiteCliente(int idCliente, int idFormaPagamento, Currency valor);
    bool VerificarLimiteClienteParcelas(int idCliente, TDataSet &parcelas);

    // --- installments and receiving ---
    // The sale's installments with the given ATIVO, by due date, into `dados`
    // (ID, ID_VENDA, SELECIONADO, DATA, DESCR, VENCIMENTO, VALOR, PAGO, RESTANTE,
    // ATRAZO, MULTA, JUROS, TOTAL, ATIVO), with fine and interest as of
    // `dataCalculo`: `multa` is one fixed amount per installment charged in
    // proportion to the open part, `juros` the monthly rate as a fraction
    // (simple interest of rate / 30 per day late). Before the due date neither is
    // charged; on it the fine is. Sets TotalVenda, TotalPago, TotalParcelas (open
    // part of every active installment) and the selection sums, and leaves the
    // cursor on `idManter` (first row when absent). Returns the row count.
    int ListarParcelas(TMemDataset &dados, int idVenda, const QDate &dataCalculo, Currency juros, Currency multa,
                       bool ativo, int idManter);
    // TotalParcelasSelecionadas (sum of TOTAL), QTDParcelasSelecionadas and
    // MultaJurosSelecionado of the ticked rows; then positions on `idManter`.
    void SomarParcelasSelecionadas(TMemDataset &dados, int idManter);
    // Spreads `recebido` over the ticked rows in list order, fine and interest
    // first in proportion, one payment per installment, all in one transaction.
    // The change is recorded once, on the first payment written. Returns the
    // receipt lines (printed when ImprimeRecebimento is on). A failure writes
    // nothing and raises "Erro ao inserir pagamento!" + "\r" + the cause.
    // With no cash opening open on this terminal it raises the ExigeCaixaAberto
    // text before anything is written or printed.
    // Each ticked installment is locked and read again first: one paid or
    // changed since it was listed (another terminal) stops the receive with a
    // warning, nothing written, and an empty list.
    QStringList ReceberParcelas(TMemDataset &dados, int idFormaPagamento, const QString &identificacao,
                                int idBandeira, Currency troco, Currency recebido);
    // The split of a received amount over one installment: what pays the
    // installment itself (valor) and what pays fine and interest (juros).
    struct PartesRecebimento {
        Currency valor, juros;
    };
    static PartesRecebimento DivideRecebimento(Currency restante, Currency acrescimo, Currency recebido);

    // The receipt of one payment (the layout of a receive's receipt): amounts,
    // change when above 0, the installment's lines when idParcela > 0 and the
    // sale's line. Printed whatever ImprimeRecebimento says (callers check it).
    QStringList LinhasReciboPagamento(int idParcela, int idVenda, Currency valor, Currency juros, Currency troco,
                                      const QDateTime &agora);
    void ImprimirReciboPagamento(int idParcela, int idVenda, Currency valor, Currency juros, Currency troco);
    // The installment booklet of ID_Venda: its active installments with no
    // payment at all (ID_VENDA, ID_CLIENTE, NOME_CLIENTE, DATA, DESCR,
    // VENCIMENTO, VALOR), by id; ImprimirCarne previews them.
    void ListarCarne(TMemDataset &dados);
    void ImprimirCarne();

    // Sets ATIVO of every ticked row to the opposite of `ativo`, with an audit row each.
    void ExcluirRestaurarParcelas(TMemDataset &dados, bool ativo);
    // Changes of one installment, each with its audit row. A value of 0 is refused
    // ("O valor da parcela deve ser maior que zero!") and nothing is written.
    void AlterarDataParcela(int idParcela, int idVenda, const QDate &data);
    void AlterarVencimentoParcela(int idParcela, int idVenda, const QDate &vencimento);
    void AlterarValorParcela(int idParcela, int idVenda, Currency valor);
    // Splits `valor` into `n` installments labelled 01/n .. n/n, the last one
    // taking the remainder, due a month apart from `primeiroVencimento` (a day
    // that a month lacks is clipped and carried on). Refuses (EQVBase, nothing
    // written) client 1, n outside 1..60, and a count that leaves a part of 0.
    // All installments are written together; returns their ids.
    QList<int> CriarParcelas(int idVenda, int idCliente, Currency valor, int n, const QDate &primeiroVencimento);

    // Open installments (RESTANTE > 0) of active sales due in the period, of
    // one client (0: all), by due date and sale, with ID_CLIENTE and
    // NOME_CLIENTE and fine and interest as ListarParcelas. TotalParcelas gets
    // the sum of TOTAL of the list. Returns the row count.
    int ListarParcelasVencidas(TMemDataset &dados, int idManter, const QDate &inicio, const QDate &fim,
                               const QDate &dataCalculo, Currency juros, Currency multa, int idCliente);
    int IDVendaDaParcela(int idParcela);

    // --- payments of a sale ---
    // The sale's payments with the given ATIVO (ID, ID_PARCELA, DATA, HORA,
    // DESCR as "form - identification", VALOR, JUROS, TROCO); sets TotalVenda,
    // TotalPago, ParcelasPendentes and TotalAcrescimos (active ones only).
    int ListarPagamentos(TMemDataset &dados, int idVenda, bool ativo, int idManter);
    // Sets ATIVO of the payment to the opposite of `ativo`, with audit rows.
    void ExcluirRestaurarPagamento(int idPagamento, int idVenda, bool ativo);
    // The sale of a payment; 0 when there is none.
    int IDVendaDoPagamento(int idPagamento);

    // --- finance lists ---
    // This terminal's closed openings opened or closed on or after `inicio`,
    // newest first, with the stored and the recomputed balance; positions on
    // `idLocalizar` (else the first row). Returns the row count.
    int ListarAberturasCaixa(TMemDataset &dados, int idLocalizar, const QDate &inicio);
    // Receipts (VALOR > 0) or refunds (VALOR < 0) of active payments of active
    // sales in the period, newest first: ID, DATA, HORA, CLIENTE, DESCR, PARCELA,
    // TOTAL (VALOR + JUROS). `nCaixa` 0 is every register; form 0 every form, and
    // form 5 every payment of an installment whatever its form. Returns the total.
    Currency ListarRecebimentosPeriodo(TMemDataset &dados, int nCaixa, int idFormaPagamento, const QDate &inicio,
                                       const QDate &fim, bool estornos);

    // --- the sale receipt ---
    // The receipt of ID_Venda as tagged lines (printed at `agora`).
    QStringList LinhasCupomVenda(const QDateTime &agora);
    // Prints it on the receipt printer.
    void ImprimirCupomVenda();

    // What prints the installment booklet of a sale just stored (set by the
    // program once its report forms exist; none: nothing is printed).
    static void setImpressaoCarne(std::function<void(int idVenda)> f);
    // Hands the booklet of a stored sale to that printer (nothing when none is set),
    // for callers that store with `carne` off and print once their own steps ran.
    static void ImprimirCarne(int idVenda);

private:
    TDataModulo &db() const;
    int usuario() const;
    int nCaixa() const;
    int gravaVenda(TDataSet &itens, TDataSet &pagamentos, TDataSet &parcelas);
    // Takes the quantity off the product's stock inside the open transaction, at
    // a savepoint: a lock conflict with another terminal's sale is waited out and
    // tried again, never failing or rolling back the rest of the sale. Returns
    // the stock before and after.
    std::pair<Currency, Currency> baixaEstoque(int idProduto, Currency qtd);
    void ajustaTipo(int idVenda, int tipo);

    TDataModulo *m_dm;
    int m_ID_Cliente = 0;
    int m_ID_Venda = 0;
    bool m_Imprime = false;
    Currency m_MultaJurosSelecionado, m_Pago, m_ParcelasPendentes;
    int m_QTDParcelasSelecionadas = 0;
    Currency m_TotalAcrescimos, m_TotalPago, m_TotalParcelas, m_TotalParcelasSelecionadas, m_TotalVenda;
};
