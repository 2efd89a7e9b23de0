/*
 * Lists, creates, edits and receives the installments of sales, and builds the payment receipts
 * and the booklet. The installment listings let the database work out delay, fine and interest for
 * a given date, and leave their totals in members of TVenda for the caller to read. Receiving
 * works on the rows of such a listing, so one must be loaded and its rows selected first; it then
 * checks each selected row against the database under a lock before it writes a payment. Edits and
 * changes of the active mark store an audit row in the same transaction as the change.
 */
#include "pos/libVendas.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/GuardaTransacao.h"
#include "pos/UnitReportCarne.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "masterdata/LimitesTexto.h"
#include "pos/FormatoRecibo.h"
#include "platform/core/Literais.h"

using namespace Vendas;

namespace {

using ::Literais::S;
QString R(Currency c) { return c.format(2, true); }

// Rounds n / d to an integer, halves away from zero (d > 0).
__int128 divideArredonda(__int128 n, __int128 d)
{
    // Works on the absolute value, doubles it and halves the result after adding one. For 5 / 2
    // that is 10 / 2 = 5, then 6 / 2 = 3; for 7 / 3 it is 14 / 3 = 4, then 5 / 2 = 2. The sign
    // comes back at the end, so -5 / 2 gives -3.
    const __int128 q = (n < 0 ? -n : n) * 2 / d;
    const __int128 r = (q + 1) / 2;
    return n < 0 ? -r : r;
}

// Days late, fine, interest and total as of :DATA_CALCULO with :MULTA (one
// fixed amount per installment, charged in proportion to the open part) and
// :JUROS (monthly rate, simple interest of rate / 30 per day). Nothing is
// charged before the due date; on it the fine is. A zero-value installment has
// no open share to charge.
QString acrescimos()
{
    // The result is a piece of a SELECT list giving ATRAZO, MULTA, JUROS and TOTAL. The query
    // around it must name its source P, with VENCIMENTO, VALOR and RESTANTE, and bind all three
    // parameters. The difference of the two dates is a number of days, negative before the due
    // date.
    const QString dias = QStringLiteral("(CAST(:DATA_CALCULO AS DATE) - P.VENCIMENTO)");
    // With a fine of 2.00, a value of 100.00 and 50.00 still open, 2.00 / 100.00 * 50.00 charges
    // 1.00. The test for a zero value also avoids the division by zero.
    const QString multa = QStringLiteral("CASE WHEN P.VALOR = 0 THEN 0 ELSE ROUND(CAST(CAST(CAST(:MULTA AS "
                                         "NUMERIC(15,4)) / P.VALOR AS NUMERIC(15,4)) * P.RESTANTE AS NUMERIC(15,4)), 2) END");
    // The rate is a fraction, not a percentage, since nothing divides it by 100. With 50.00 open,
    // 0.03 a month and 10 days late, 50.00 * 0.03 / 30 * 10 gives 0.50.
    const QString juros = QStringLiteral("ROUND(((P.RESTANTE * CAST(:JUROS AS NUMERIC(15,4))) / 30) * %1, 2)").arg(dias);
    // TOTAL adds the already rounded fine and interest, so it agrees with the columns shown beside
    // it: 50.00 + 1.00 + 0.50 is 51.50.
    const QString total =
        QStringLiteral("CAST(CASE WHEN %1 < 0 THEN P.RESTANTE ELSE P.RESTANTE + %2 + %3 END AS NUMERIC(15,4))")
            .arg(dias, multa, juros);
    return QStringLiteral("CASE WHEN %1 < 0 THEN 0 ELSE %1 END ATRAZO, CASE WHEN %1 < 0 THEN 0 ELSE %2 END MULTA, "
                          "CASE WHEN %1 < 0 THEN 0 ELSE %3 END JUROS, %4 TOTAL")
        .arg(dias, multa, juros, total);
}

// Locks an installment's row for the rest of the transaction and reads what is
// still open of it.
Currency restanteTravado(TDataModulo &dm, int idParcela)
{
    // The lock has to come before the amount is read. In the other order another terminal could
    // store a payment between the read and the lock, and the caller would work with an old
    // remainder. The lock is taken on the PARCELAS row, while the open amount comes from
    // VPARCELAS. An unknown id raises an error instead of passing for an amount of zero.
    TFbQuery &t = dm.Consulta(S("SELECT ID FROM PARCELAS WHERE ID = :ID WITH LOCK"), {{S("ID"), idParcela}});
    const bool existe = !t.eof();
    t.fecha();
    if (!existe)
        throw ErroBanco(S("Parcela %1 não encontrada.").arg(idParcela));
    TFbQuery &q = dm.Consulta(S("SELECT RESTANTE FROM VPARCELAS WHERE ID = :ID"), {{S("ID"), idParcela}});
    const Currency r = q.campo(S("RESTANTE")).asCurrency();
    q.fecha();
    return r;
}

// The receipt lines naming what a payment paid: the installment (when there
// is one) and the sale.
QStringList linhasReferencia(TDataModulo &dm, int idParcela, int idVenda)
{
    QStringList l;
    // An id of zero or less means a payment without installment, so just the sale is named. Rows
    // that are not found add no lines and raise no error.
    if (idParcela > 0) {
        TFbQuery &q = dm.Consulta(S("SELECT DESCR, VENCIMENTO, VALOR FROM PARCELAS WHERE ID = :ID"),
                                  {{S("ID"), idParcela}});
        if (!q.eof())
            l << S("Referente ao pagamento da parcela ") + q.campo(S("DESCR")).asString()
              << S("Com vencimento em ") + Datas::formata(q.campo(S("VENCIMENTO")).asDate())
              << S("No valor de R$ ") + R(q.campo(S("VALOR")).asCurrency());
    }
    TFbQuery &v = dm.Consulta(S("SELECT DATA, HORA FROM VENDAS WHERE ID = :ID"), {{S("ID"), idVenda}});
    if (!v.eof())
        l << S("Venda nº ") + QString::number(idVenda) + S(", realizada em ")
                 + Datas::formata(v.campo(S("DATA")).asDate()) + S(" às ") + hora(v.campo(S("HORA")).asTime());
    return l;
}

} // namespace

// Builds the receipt text without printing it, and takes the time as a parameter, so the same
// arguments and stored data give the same lines. valor does not include the interest: 100.00 and
// 3.50 print a total of 103.50. Without a Config the opening and closing messages become empty
// lines.
QStringList TVenda::LinhasReciboPagamento(int idParcela, int idVenda, Currency valor, Currency juros, Currency troco,
                                          const QDateTime &agora)
{
    QStringList l;
    l << S("Data: ") + Datas::formata(agora.date()) + S(" - Hora: ") + hora(agora.time()) << S("</linha_simples>")
      << (Config ? Config->MsgInicioTermicaPadrao() : QString()) << S("</linha_dupla>");
    l << S("Valor Recebido: R$ ") + R(valor) << S("Juros Recebido: R$ ") + R(juros)
      << S("Total Recebido: R$ ") + R(valor + juros);
    if (troco > Currency())
        l << S("Troco: R$ ") + R(troco);
    l << linhasReferencia(db(), idParcela, idVenda);
    l << QString() << QString() << QString() << S("</linha_simples>") << QString() << QString()
      << (Config ? Config->MsgFimTermicaPadrao() : QString());
    return l;
}

// Stamps the receipt with the time of printing, not the time stored with the payment.
void TVenda::ImprimirReciboPagamento(int idParcela, int idVenda, Currency valor, Currency juros, Currency troco)
{
    imprime(LinhasReciboPagamento(idParcela, idVenda, valor, juros, troco, QDateTime::currentDateTime()));
}

// Reads the sale from m_ID_Venda, which must be set beforehand. An installment whose PAGO is not
// zero is left out, so one that is partly paid does not appear in the booklet.
void TVenda::ListarCarne(TMemDataset &dados)
{
    try {
        dados.copiaDe(db().Consulta(S("SELECT ID_VENDA, ID_CLIENTE, NOME_CLIENTE, DATA, DESCR, VENCIMENTO, VALOR FROM "
                                      "VPARCELAS WHERE ATIVO = TRUE AND PAGO = 0 AND ID_VENDA = :ID_VENDA ORDER BY ID"),
                                    {{S("ID_VENDA"), m_ID_Venda}}));
        db().Query().fecha();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao Executar comando SQL!"), e);
    }
}

void TVenda::ImprimirCarne()
{
    // The rows go straight into the report's own buffer, which has to be filled before Visualiza
    // is called.
    TFormReportCarne f;
    ListarCarne(f.Buf);
    f.Visualiza();
}

// Lists one sale's installments with the charges due on dataCalculo, then refreshes the totals for
// the selection, the items, the payments and what is open. ativo chooses which installments are
// listed; it does not change the totals of the sale.
int TVenda::ListarParcelas(TMemDataset &dados, int idVenda, const QDate &dataCalculo, Currency juros, Currency multa,
                           bool ativo, int idManter)
{
    try {
        TFbQuery &q = db().Consulta(
            S("SELECT P.ID, P.ID_VENDA, P.SELECIONADO, P.DATA, P.DESCR, P.VENCIMENTO, P.VALOR, P.PAGO, P.RESTANTE, ")
                + acrescimos()
                + S(", P.ATIVO FROM VPARCELAS P WHERE P.ATIVO = :ATIVO AND P.ID_VENDA = :ID_VENDA ORDER BY P.VENCIMENTO"),
            {{S("DATA_CALCULO"), dataCalculo},
             {S("MULTA"), multa},
             {S("JUROS"), juros},
             {S("ATIVO"), ativo},
             {S("ID_VENDA"), idVenda}});
        dados.copiaDe(q);
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao listar parcelas!"), e);
    }
    // Works on the rows in memory and also sets the cursor, so dados must already be filled.
    SomarParcelasSelecionadas(dados, idManter);
    m_TotalVenda = SomarItensVenda(idVenda);
    m_TotalPago = SomarPagamentosVenda(idVenda);
    try {
        // This sum is of active installments and of RESTANTE, without fine or interest, even when
        // the list shows the deleted ones. ListarParcelasVencidas fills the same member with the
        // charges included.
        m_TotalParcelas = SomaConsulta(db().Consulta(
            S("SELECT SUM(P.RESTANTE) T FROM VPARCELAS P WHERE P.ATIVO = TRUE AND P.ID_VENDA = :ID_VENDA"),
            {{S("ID_VENDA"), idVenda}}));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao listar parcelas!"), e);
    }
    return dados.quantidade();
}

// Starts again from zero on each call, so it can be repeated whenever the selection changes. TOTAL
// already contains the charges, which are also added up on their own: selected rows of 51.50 and
// 103.00 with charges of 1.50 and 3.00 give 154.50, 2 and 4.50. The cursor ends on idManter, or on
// the first row when that id is not listed.
void TVenda::SomarParcelasSelecionadas(TMemDataset &dados, int idManter)
{
    m_TotalParcelasSelecionadas = Currency();
    m_QTDParcelasSelecionadas = 0;
    m_MultaJurosSelecionado = Currency();
    for (dados.primeiro(); !dados.eof(); dados.proximo()) {
        if (!dados.campo(S("SELECIONADO")).asBoolean())
            continue;
        m_TotalParcelasSelecionadas += dados.campo(S("TOTAL")).asCurrency();
        ++m_QTDParcelasSelecionadas;
        m_MultaJurosSelecionado += dados.campo(S("MULTA")).asCurrency() + dados.campo(S("JUROS")).asCurrency();
    }
    if (!dados.localiza(S("ID"), idManter))
        dados.primeiro();
}

TVenda::PartesRecebimento TVenda::DivideRecebimento(Currency restante, Currency acrescimo, Currency recebido)
{
    const Currency devido = acrescimo + restante;
    // Enough money settles both parts exactly. Any excess is not in the result: the caller sees it
    // as the difference from what it passed.
    if (recebido >= devido)
        return {restante, acrescimo};
    // the share of fine and interest, to 8 decimals, applied to what was received
    __int128 razao = 0;
    // The ratio is kept as an integer scaled by 10^8. The products need 128 bits, because a raw
    // amount above about 9.2 * 10^10 times that factor no longer fits in 64. The zero tests keep
    // the divisor from being zero.
    if (!acrescimo.isZero() && !devido.isZero())
        razao = divideArredonda(__int128(acrescimo.raw()) * 100000000, devido.raw());
    const __int128 juros4 = divideArredonda(razao * recebido.raw(), 100000000);
    const Currency juros = TQVBase::Arredonda(2, Currency::fromRaw(int64_t(juros4)));
    // The principal is what remains after the rounded charges, not a second rounding, so the two
    // parts add up to the amount received to the last digit.
    return {recebido - juros, juros};
}

// Spends recebido on the selected rows in the order of dados, storing one payment for each. With
// 150.00 for two installments of 100.00 without charges, the first is settled and the second gets
// 50.00. All payments share one transaction. Returns the receipt lines, or an empty list when a
// row turned out to be out of date. troco comes from the caller and is not worked out from what is
// left of recebido.
QStringList TVenda::ReceberParcelas(TMemDataset &dados, int idFormaPagamento, const QString &identificacao,
                                    int idBandeira, Currency troco, Currency recebido)
{
    m_Imprime = false;
    // A payment row needs this terminal's open opening: told before any write.
    ExigeCaixaAberto(S("receber parcelas"));
    const QDateTime agora = QDateTime::currentDateTime();
    QStringList l;
    l << S("Data: ") + Datas::formata(agora.date()) + S(" - Hora: ") + hora(agora.time());
    l << S("</linha_simples>");
    l << (Config ? Config->MsgInicioTermicaPadrao() : QString());
    Currency totalPago;
    Currency trocoPendente = troco;
    try {
        TGuardaTransacao guarda(db().Transacao());
        for (dados.primeiro(); !dados.eof(); dados.proximo()) {
            const Currency restante = dados.campo(S("RESTANTE")).asCurrency();
            const Currency acrescimo = dados.campo(S("MULTA")).asCurrency() + dados.campo(S("JUROS")).asCurrency();
            const int id = dados.campo(S("ID")).asInteger();
            const int idVenda = dados.campo(S("ID_VENDA")).asInteger();
            if (dados.campo(S("SELECIONADO")).asBoolean()) {
                // what is open now, with the row held until the commit: another
                // terminal receiving the same installment waits, then sees it paid
                const Currency aberto = restanteTravado(db(), id);
                // The fine and interest in the row were worked out from the listed remainder, so a
                // different amount now makes them invalid. The whole receipt is abandoned,
                // including payments already inserted for earlier rows in this loop.
                if (aberto != restante) {
                    // Rolling back before the notice releases the locks, so other terminals do not
                    // wait while the message is on the screen.
                    guarda.rollback();
                    const QString parcela = S("A parcela ") + dados.campo(S("DESCR")).asString().trimmed()
                                            + S(" da venda ") + QString::number(idVenda);
                    TQVBase::Aviso(aberto <= Currency()
                                       ? parcela + S(" já foi recebida!")
                                       : parcela + S(" foi alterada em outro terminal! Consulte as parcelas novamente."));
                    return {};
                }
                const PartesRecebimento p = DivideRecebimento(restante, acrescimo, recebido);
                // Takes off what was really allotted, so just the unspent money reaches the next
                // selected row.
                recebido -= p.valor + p.juros;
                l << S("</linha_dupla>") << S("Valor Recebido: R$ ") + R(p.valor)
                  << S("Juros Recebido: R$ ") + R(p.juros) << S("Total Recebido: R$ ") + R(p.valor + p.juros);
                totalPago += p.valor + p.juros;
                if (trocoPendente > Currency())
                    l << S("Troco: R$ ") + R(trocoPendente);
                l << linhasReferencia(db(), id, idVenda);
                // the change goes with the first payment only, so it is recorded once
                InserirPagamento(idVenda, id, false, idBandeira, idFormaPagamento, identificacao.trimmed(),
                                 trocoPendente, p.juros, p.valor);
                trocoPendente = Currency();
            }
            // Once the money is used up, the selected rows further down are neither locked nor
            // given a payment.
            if (recebido <= Currency())
                break;
        }
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir pagamento!"), e);
    }
    l << S("</linha_dupla>") << S("<n>Total Pago: R$ ") + R(totalPago) + S("</n>") << QString() << QString()
      << QString() << S("</linha_simples>") << QString() << QString()
      << (Config ? Config->MsgFimTermicaPadrao() : QString());
    // Printing follows the commit, so the paper shows payments that are stored and no row stays
    // locked while the printer works.
    if (Config && Config->ImprimeRecebimento())
        imprime(l);
    return l;
}

// ativo is the state the listed rows have now and the opposite is written: true deletes the
// selected installments, false restores them. ExcluirRestaurarVenda takes the state to reach
// instead, so the two flags must not be mixed up.
void TVenda::ExcluirRestaurarParcelas(TMemDataset &dados, bool ativo)
{
    auto logico = [](bool b) { return b ? S("TRUE") : S("FALSE"); };
    for (dados.primeiro(); !dados.eof(); dados.proximo()) {
        if (!dados.campo(S("SELECIONADO")).asBoolean())
            continue;
        // Each row has its own transaction. When the third of five fails, the first two stay
        // changed, the error is raised and the rest are not tried.
        try {
            TGuardaTransacao guarda(db().Transacao());
            db().Comando(S("UPDATE PARCELAS SET ATIVO = :ATIVO WHERE ID = :ID"),
                         {{S("ATIVO"), !ativo}, {S("ID"), dados.campo(S("ID")).asInteger()}});
            RegistraAlteracao(S("VENDA Nº ") + QString::number(dados.campo(S("ID_VENDA")).asInteger())
                                  + S(", PARC. ") + dados.campo(S("DESCR")).asString() + S(", DATA: ")
                                  + dados.campo(S("DATA")).asDate().toString(S("dd/MM/yyyy")) + S(", VENC: ")
                                  + dados.campo(S("VENCIMENTO")).asDate().toString(S("dd/MM/yyyy")) + S(", R$ ")
                                  + dados.campo(S("VALOR")).asCurrency().format(2, false),
                              S("PARCELAS"), S("ATIVO"), logico(ativo), logico(!ativo));
            guarda.commit();
        } catch (const std::exception &e) {
            FalhaOperacao(S("Erro ao salvar!"), e);
        }
    }
}

namespace {

// One field of an installment changed, with its audit row.
template <typename Texto>
void alteraParcela(TDataModulo &dm, TVenda &v, int idParcela, int idVenda, const char *campo, const Valor &novo,
                   const char *falhaTexto, Texto texto)
{
    // campo becomes both the column and the parameter name, so it must be a fixed literal. texto
    // formats the old and the new value, which keeps the two sides of the audit row comparable.
    // idVenda appears just in the audit text and is not checked against the installment.
    try {
        TGuardaTransacao guarda(dm.Transacao());
        const QString c = S(campo);
        // Each %1 is filled with the column name, as in SET DATA = :DATA and OLD.DATA. The
        // previous value comes from the UPDATE itself, so the audit does not depend on what a
        // screen was showing.
        TFbQuery &q = dm.Comando(S("UPDATE PARCELAS SET %1 = :%1 WHERE ID = :ID RETURNING (OLD.%1)").arg(c),
                                 {{c, novo}, {S("ID"), idParcela}});
        // No returned row means the installment does not exist. The error is raised inside the
        // try, so it reaches the user under falhaTexto like a database failure.
        if (q.eof())
            throw ErroBanco(S("Parcela %1 não encontrada.").arg(idParcela));
        const QString antigo = texto(q.campo(c));
        v.RegistraAlteracao(S("VENDA Nº ") + QString::number(idVenda) + S(", PARCELA ID: ") + QString::number(idParcela),
                            S("PARCELAS"), c, antigo, texto(novo));
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S(falhaTexto), e);
    }
}

QString data(const Valor &v) { return v.asDate().toString(QStringLiteral("dd/MM/yyyy")); }
QString dinheiroDoValor(const Valor &v) { return v.asCurrency().format(2, false); }

} // namespace

void TVenda::AlterarDataParcela(int idParcela, int idVenda, const QDate &novaData)
{
    alteraParcela(db(), *this, idParcela, idVenda, "DATA", novaData, "Erro ao alterar a data da parcela!", data);
}

void TVenda::AlterarVencimentoParcela(int idParcela, int idVenda, const QDate &vencimento)
{
    alteraParcela(db(), *this, idParcela, idVenda, "VENCIMENTO", vencimento, "Erro ao alterar o vencimento da parcela!",
                  data);
}

// Zero and negative amounts are refused before a transaction is opened. The sale's other
// installments are not adjusted to make up for the difference.
void TVenda::AlterarValorParcela(int idParcela, int idVenda, Currency valor)
{
    if (valor <= Currency())
        throw EQVBase(S("O valor da parcela deve ser maior que zero!"));
    alteraParcela(db(), *this, idParcela, idVenda, "VALOR", valor, "Erro ao alterar o valor da parcela!", dinheiroDoValor);
}

// Splits valor into n monthly installments, the first due on primeiroVencimento, and returns their
// ids in due order. The last one takes the remainder so the parts add up to valor: with parts of
// 33.33 and a remainder of 0.01, three installments are 33.33, 33.33 and 33.34. The single commit
// after the loop stores the set as a whole.
QList<int> TVenda::CriarParcelas(int idVenda, int idCliente, Currency valor, int n, const QDate &primeiroVencimento)
{
    // Id 1 stands for the customer without registration, who cannot owe installments.
    if (idCliente == 1)
        throw EQVBase(S("Não se pode criar parcelas para clietne sem cadastro!"));
    if (n > 60)
        throw EQVBase(S("O número de parcelas não pode ser maior que 60!"));
    if (n < 1)
        throw EQVBase(S("Número de parcelas inválido!"));
    Currency resto;
    const Currency parte = TQVBase::DivideParcelas(valor, Currency(n), 2, resto);
    // The last installment is tested apart because it carries the remainder and so may differ from
    // the others. An amount too small for n positive parts is refused here, before anything is
    // written.
    if (parte <= Currency() || parte + resto <= Currency())
        throw EQVBase(S("O valor não permite %1 parcelas!").arg(n));
    QList<int> ids;
    QDate vencimento = primeiroVencimento;
    TGuardaTransacao guarda(db().Transacao());
    for (int i = 1; i <= n; ++i) {
        // Number and count are padded to two digits, as in 03/12; the limit of 60 keeps them at
        // that width.
        const QString rotulo =
            S("%1/%2").arg(i, 2, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0'));
        ids << InserirParcela(idVenda, idCliente, rotulo, i == n ? parte + resto : parte, vencimento, true);
        vencimento = vencimento.addMonths(1);
    }
    guarda.commit();
    return ids;
}

// Lists open installments of all sales, or of one customer when idCliente is 1 or more, by due
// date within the period, both ends included. Nothing compares the due date with today, so a
// period reaching into the future also brings installments that are not late yet; their charges
// are zero while dataCalculo is before the due date. m_TotalVenda and m_TotalPago are not touched.
int TVenda::ListarParcelasVencidas(TMemDataset &dados, int idManter, const QDate &inicio, const QDate &fim,
                                   const QDate &dataCalculo, Currency juros, Currency multa, int idCliente)
{
    TParametros p{{S("DATA_CALCULO"), dataCalculo}, {S("MULTA"), multa}, {S("JUROS"), juros},
                  {S("INICIO"), inicio},            {S("FIM"), fim}};
    // The condition on V.ATIVO drops installments whose sale is deleted and also those without a
    // sale row, in spite of the LEFT JOIN.
    QString onde = S(" FROM VPARCELAS P LEFT JOIN VENDAS V ON P.ID_VENDA = V.ID WHERE P.ATIVO = TRUE AND V.ATIVO = TRUE "
                     "AND (P.VENCIMENTO BETWEEN :INICIO AND :FIM) AND P.RESTANTE > 0");
    if (idCliente >= 1) {
        onde += S(" AND P.ID_CLIENTE = :ID_CLIENTE");
        p.append({S("ID_CLIENTE"), idCliente});
    }
    try {
        dados.copiaDe(db().Consulta(S("SELECT P.ID, P.ID_VENDA, P.ID_CLIENTE, P.NOME_CLIENTE, P.SELECIONADO, P.DATA, "
                                      "P.DESCR, P.VENCIMENTO, P.VALOR, P.PAGO, P.RESTANTE, ")
                                        + acrescimos() + S(", P.ATIVO") + onde
                                        + S(" ORDER BY P.VENCIMENTO, P.ID_VENDA"),
                                    p));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao listar parcelas!"), e);
    }
    // The total is the sum of the rows just read: each row's TOTAL is the same
    // four-decimal amount a second SUM query would add up, and that query would
    // work out every instalment's remainder over the whole period once more.
    m_TotalParcelas = Currency();
    for (dados.primeiro(); !dados.eof(); dados.proximo())
        m_TotalParcelas += dados.campo(S("TOTAL")).asCurrency();
    // Has to come after the loop above, which leaves the cursor past the last row; this call puts
    // it back on idManter or on the first row.
    SomarParcelasSelecionadas(dados, idManter);
    return dados.quantidade();
}

// Returns 0 when the installment does not exist, so a caller must test for it before using the
// result as a sale id.
int TVenda::IDVendaDaParcela(int idParcela)
{
    TFbQuery &q = db().Consulta(S("SELECT ID_VENDA FROM PARCELAS WHERE ID = :ID"), {{S("ID"), idParcela}});
    return q.eof() ? 0 : q.campo(S("ID_VENDA")).asInteger();
}

// Same convention as IDVendaDaParcela: 0 means that the payment was not found.
int TVenda::IDVendaDoPagamento(int idPagamento)
{
    TFbQuery &q = db().Consulta(S("SELECT ID_VENDA FROM PAGAMENTOS WHERE ID = :ID"), {{S("ID"), idPagamento}});
    return q.eof() ? 0 : q.campo(S("ID_VENDA")).asInteger();
}

// Lists the active or the deleted payments of a sale, as ativo says, and refreshes the sale's
// totals. The pending and surcharge sums below count active rows whichever list was asked for.
int TVenda::ListarPagamentos(TMemDataset &dados, int idVenda, bool ativo, int idManter)
{
    try {
        // The description joins the payment form with the payment's own text when there is one, as
        // in "PIX - loja". An empty or null text leaves the form's name alone, without a loose
        // dash.
        dados.copiaDe(db().Consulta(
            S("SELECT P.ID, P.ID_PARCELA, P.DATA, P.HORA, CASE WHEN (CHAR_LENGTH(P.DESCR) > 0) THEN FP.DESCR || ' - ' "
              "|| P.DESCR ELSE FP.DESCR END AS DESCR, P.VALOR, P.JUROS, P.TROCO FROM PAGAMENTOS P LEFT JOIN "
              "FORMAS_PAGAMENTO FP ON P.ID_FORMA_PAGAMENTO = FP.ID WHERE P.ID_VENDA = :ID_VENDA AND P.ATIVO = :ATIVO "
              "ORDER BY P.ID"),
            {{S("ID_VENDA"), idVenda}, {S("ATIVO"), ativo}}));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao salvar!"), e);
    }
    if (!dados.localiza(S("ID"), idManter))
        dados.primeiro();
    m_TotalVenda = SomarItensVenda(idVenda);
    m_TotalPago = SomarPagamentosVenda(idVenda);
    try {
        // Just positive remainders are added, so an overpaid installment does not hide what
        // another still owes: 50.00 and -10.00 give 50.00.
        m_ParcelasPendentes = SomaConsulta(db().Consulta(S("SELECT SUM(P.RESTANTE) T FROM VPARCELAS P WHERE P.ATIVO = TRUE "
                                                   "AND P.ID_VENDA = :ID_VENDA AND P.RESTANTE > 0"),
                                                 {{S("ID_VENDA"), idVenda}}));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao somar parcelas pendentes!"), e);
    }
    try {
        // Adds up the JUROS actually received with the payments, not the charges that open
        // installments would have today.
        m_TotalAcrescimos = SomaConsulta(db().Consulta(
            S("SELECT SUM(P.JUROS) T FROM PAGAMENTOS P WHERE P.ATIVO = TRUE AND P.ID_VENDA = :ID_VENDA"),
            {{S("ID_VENDA"), idVenda}}));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao somar acrescimos!"), e);
    }
    return dados.quantidade();
}

// As in ExcluirRestaurarParcelas, ativo is the present state and the opposite is stored. The
// payment is read first because its date, text and amounts identify it in the audit row.
void TVenda::ExcluirRestaurarPagamento(int idPagamento, int idVenda, bool ativo)
{
    QString ident;
    try {
        TFbQuery &q = db().Consulta(S("SELECT P.DESCR, P.DATA, P.VALOR, P.JUROS FROM PAGAMENTOS P WHERE P.ID = :ID AND "
                                      "P.ID_VENDA = :ID_VENDA"),
                                    {{S("ID"), idPagamento}, {S("ID_VENDA"), idVenda}});
        // The query asks for both ids, so a payment belonging to another sale counts as not found
        // and nothing is changed.
        if (q.eof())
            throw ErroBanco(S("Pagamento %1 não encontrado.").arg(idPagamento));
        ident = S("VENDA: ") + QString::number(idVenda) + S(", PAG. DATA: ")
                + q.campo(S("DATA")).asDate().toString(S("dd/MM/yyyy")) + S(", DESCR. ") + q.campo(S("DESCR")).asString()
                + S(", VALOR R$ ") + q.campo(S("VALOR")).asCurrency().format(2, false) + S(", ACRESC. R$ ")
                + q.campo(S("JUROS")).asCurrency().format(2, false);
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao pegar dados do pagamento!"), e);
    }
    // The transaction is opened after the read and holds the new mark and its audit row, which are
    // committed together.
    TGuardaTransacao guarda(db().Transacao());
    db().AtivaDesativaRegistro(S("PAGAMENTOS"), idPagamento, !ativo);
    RegistraAlteracao(ident, S("PAGAMENTOS"), S("ATIVO"), ativo ? S("TRUE") : S("FALSE"), ativo ? S("FALSE") : S("TRUE"));
    guarda.commit();
}
