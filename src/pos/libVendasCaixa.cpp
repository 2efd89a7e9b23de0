// Cash movement of an opening, its closing and the opening's receipts.
#include "pos/libVendas.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/GuardaTransacao.h"
#include "pos/UnitReportAberturaCaixaDetalhada.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "masterdata/LimitesTexto.h"
#include "pos/FormatoRecibo.h"
#include "platform/core/Literais.h"

#include <QDateTime>

using namespace Vendas;

namespace {

using ::Literais::S;
QString V(Currency v) { return TQVBase::FormataValor(v, 2, true); }
QString hora(const Valor &v) { return v.asTime().toString(S("HH:mm:ss")); }

// Refunds: payments below 0 of active sales (the same filter as the receipts).
const char *kEstornos = "FROM PAGAMENTOS P LEFT JOIN FORMAS_PAGAMENTO FP ON P.ID_FORMA_PAGAMENTO = FP.ID "
                        "LEFT JOIN VENDAS V ON P.ID_VENDA = V.ID "
                        "WHERE P.VALOR < 0 AND P.ATIVO = TRUE AND V.ATIVO = TRUE "
                        "AND P.ID_ABERTURA_CAIXA = :ID_ABERTURA_CAIXA";

} // namespace

// Gives callers an opening id they can use as a key without testing it: an id of 0 or less throws
// ErroBanco. FecharCaixa relies on this to stop before its UPDATE.
int TVenda::IDAberturaCaixaAtualObrigatoria()
{
    const int id = IDAberturaCaixaAtual();
    if (id <= 0)
        throw ErroBanco(S("Nenhum caixa aberto!"));
    return id;
}

// The same test as IDAberturaCaixaAtualObrigatoria, but it throws EQVBase with a message built for
// the user. The text in acao completes the sentence after "antes de", so pass a phrase that reads
// well there.
int TVenda::ExigeCaixaAberto(const QString &acao)
{
    const int id = IDAberturaCaixaAtual();
    if (id <= 0)
        throw EQVBase(S("Nenhum caixa aberto neste terminal!\rAbra o caixa antes de %1.").arg(acao));
    return id;
}

// Fills dados with the refunds, highest payment id first, and returns their sum from a second
// query. Both queries share kEstornos, so a change to that filter keeps list and total on the same
// rows. A null or empty P.DESCR fails the length test and leaves just the payment form's name as
// the description.
Currency TVenda::ListarEstornosCaixa(TMemDataset &dados, int idAbertura)
{
    try {
        dados.copiaDe(db().Consulta(S("SELECT P.ID, P.DATA, P.HORA, CASE WHEN (CHAR_LENGTH(P.DESCR) > 0) THEN "
                                      "FP.DESCR || ' - ' || P.DESCR ELSE FP.DESCR END AS DESCR, "
                                      "(P.VALOR + P.JUROS) TOTAL, V.ID_CLIENTE ")
                                        + S(kEstornos) + S(" ORDER BY P.ID DESC"),
                                    {{S("ID_ABERTURA_CAIXA"), idAbertura}}));
        dados.primeiro();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro listar estornos!"), e);
    }
    return SomaEstornosCaixa(idAbertura);
}

// The result is zero or negative in the usual case, since the filter takes payments with VALOR
// below 0 and adds their JUROS: -10.00 with 2.00 of JUROS counts as -8.00. Code that works out the
// cash balance must therefore add this sum, not subtract it.
Currency TVenda::SomaEstornosCaixa(int idAbertura)
{
    try {
        return SomaConsulta(db().Consulta(S("SELECT SUM((P.VALOR + P.JUROS)) T ") + S(kEstornos),
                                  {{S("ID_ABERTURA_CAIXA"), idAbertura}}));
    } catch (const std::exception &e) {
        // FalhaOperacao has to leave by an exception. No return follows the catch here or in the
        // other sums, so a version that came back would run off the end of a function that returns
        // a value.
        FalhaOperacao(S("Erro listar estornos!"), e);
    }
}

// Reads a single stored column instead of a sum, aliased T like the sums so that it can go through
// the same SomaConsulta.
Currency TVenda::TrocoCaixa(int idAbertura)
{
    try {
        TFbQuery &q = db().Consulta(S("SELECT AC.TROCO T FROM ABERTURAS_CAIXAS AC WHERE ID = :ID"),
                                    {{S("ID"), idAbertura}});
        return SomaConsulta(q);
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao ler o troco!"), e);
    }
}

// Counts the expenses of this terminal alone, because NCAIXA is bound to nCaixa() besides the
// opening. PreencherAberturaCaixaDetalhada leaves that condition out, so the two totals can differ
// for the same opening.
Currency TVenda::SomaDespesasCaixa(int idAbertura)
{
    try {
        return SomaConsulta(db().Consulta(S("SELECT SUM(VALOR) T FROM DESPESAS WHERE ATIVO = TRUE AND "
                                    "ID_ABERTURA_CAIXA = :ID_ABERTURA_CAIXA AND NCAIXA = :NCAIXA"),
                                  {{S("ID_ABERTURA_CAIXA"), idAbertura}, {S("NCAIXA"), nCaixa()}}));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao somar despesas!"), e);
    }
}

// Follows the rule of SomaDespesasCaixa: active rows of the opening, limited to the current
// terminal.
Currency TVenda::SomaSangriasCaixa(int idAbertura)
{
    try {
        return SomaConsulta(db().Consulta(S("SELECT SUM(VALOR) T FROM SANGRIAS WHERE ATIVO = TRUE AND "
                                    "ID_ABERTURA_CAIXA = :ID_ABERTURA_CAIXA AND NCAIXA = :NCAIXA"),
                                  {{S("ID_ABERTURA_CAIXA"), idAbertura}, {S("NCAIXA"), nCaixa()}}));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao somar sangrias!"), e);
    }
}

namespace {

// Shared by the expense and withdrawal lists, which need the same columns from both tables. The
// table name is joined into the SQL text, since a parameter cannot stand for a table, so it must
// stay a literal from the code; the values are bound.
Currency listaDoCaixa(TDataModulo &dm, int nCaixa, TMemDataset &dados, const char *tabela, int idAbertura,
                      const QString &erro)
{
    try {
        dados.copiaDe(dm.Consulta(S("SELECT ID, DATA, HORA, DESCR, VALOR FROM ") + S(tabela)
                                      + S(" WHERE ATIVO = TRUE AND ID_ABERTURA_CAIXA = :ID AND NCAIXA = :NCAIXA "
                                          "ORDER BY ID"),
                                  {{S("ID"), idAbertura}, {S("NCAIXA"), nCaixa}}));
        dados.primeiro();
    } catch (const std::exception &e) {
        FalhaOperacao(erro, e);
    }
    // The total is added up from the copied rows, so it agrees with what the caller shows and
    // needs no second query.
    return dados.soma(S("VALOR"));
}

} // namespace

Currency TVenda::ListarDespesasCaixa(TMemDataset &dados, int idAbertura)
{
    return listaDoCaixa(db(), nCaixa(), dados, "DESPESAS", idAbertura, S("Erro carregar despesas!"));
}

Currency TVenda::ListarSangriasCaixa(TMemDataset &dados, int idAbertura)
{
    return listaDoCaixa(db(), nCaixa(), dados, "SANGRIAS", idAbertura, S("Erro ao carregar sangrias!"));
}

// Collects the figures of one opening. Only Receitas follows idForma; refunds, expenses,
// withdrawals and TROCO cover all payment forms, so a balance has to start from ReceitasTodas.
TVenda::MovimentoCaixa TVenda::CalcularMovimentoCaixa(int idAbertura, int idForma)
{
    MovimentoCaixa m;
    m.Receitas = SomaRecebimentosCaixa(idAbertura, idForma);
    // The second sum runs only when a form was chosen: with idForma 3 there are two queries, with
    // 0 the first result already covers all forms and is reused.
    m.ReceitasTodas = idForma > 0 ? SomaRecebimentosCaixa(idAbertura, 0) : m.Receitas;
    m.Estornos = SomaEstornosCaixa(idAbertura);
    m.Despesas = SomaDespesasCaixa(idAbertura);
    m.Sangrias = SomaSangriasCaixa(idAbertura);
    m.Troco = TrocoCaixa(idAbertura);
    return m;
}

// Builds the lines from its arguments without touching the database. The time is passed in too, so
// the same input gives the same lines.
QStringList TVenda::LinhasFechamentoCaixa(int caixa, const QString &usuario, Currency receitas, Currency despesas,
                                          Currency emCaixa, const QDateTime &agora)
{
    QStringList l;
    l << S("<e></ce><n>") << S("FECHAMENTO DE CAIXA") << S("</n></e></ae>")
      << S("Data: ") + Datas::formata(agora.date()) + S(" - Hora: ") + agora.time().toString(S("HH:mm:ss"))
      << S("</linha_dupla>") << S("Caixa Nº ") + QString::number(caixa) << S("Usuário: ") + usuario
      << S("Receitas: R$ ") + V(receitas) << S("Despesas: R$ ") + V(despesas) << S("Em Caixa: R$ ") + V(emCaixa)
      << S("</pular_linhas>") << S("</pular_linhas>") << S("</pular_linhas>") << S("</linha_simples>");
    return l;
}

// Stores the three amounts as the caller passes them, without recalculating or comparing them with
// the movement. A failed close leaves by exception, so the return value is true whenever the
// method returns.
bool TVenda::FecharCaixa(Currency receitas, Currency despesas, Currency emCaixa)
{
    int id = 0;
    try {
        TGuardaTransacao guarda(db().Transacao());
        // Looked up after the guard starts, so finding the opening and updating it belong to the
        // same transaction. The variable lives outside the try because the extract needs the id
        // after the close.
        id = IDAberturaCaixaAtualObrigatoria();
        db().Comando(S("UPDATE ABERTURAS_CAIXAS SET DATA_FECHAMENTO = CURRENT_DATE, HORA_FECHAMENTO = CURRENT_TIME, "
                       "RECEITAS = :RECEITAS, DESPESAS = :DESPESAS, EM_CAIXA = :EM_CAIXA, ABERTO = FALSE "
                       "WHERE ID = :ID"),
                     {{S("RECEITAS"), receitas}, {S("DESPESAS"), despesas}, {S("EM_CAIXA"), emCaixa}, {S("ID"), id}});
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao fechar caixa!"), e);
    }
    // Printing starts after the commit and outside the try, so an error from here on no longer
    // undoes the close. Without Config the user name is printed empty.
    const QString nome = Config ? Config->Nome_Usuario() : QString();
    imprime(LinhasFechamentoCaixa(nCaixa(), nome, receitas, despesas, emCaixa, QDateTime::currentDateTime()));
    // The second answer is negated because the parameter asks for a summary: "yes" to the detailed
    // extract passes resumo as false.
    if (TQVBase::Confirma(S("Deseja imprimir o extrato do fechamento?")))
        ImprimirExtratoCaixa(id, !TQVBase::Confirma(S("Deseja o extrato detalhado?")));
    return true;
}

// Writes the heading, then a block for each payment form with receipts, the refunds, the expenses,
// the withdrawals and last the totals. With resumo the blocks are left out, but the list methods
// still run because their return values feed the totals.
QStringList TVenda::LinhasExtratoCaixa(int idAbertura, bool resumo, const QDateTime &agora)
{
    QStringList l;
    l << S("<e></ce><n>") << (resumo ? S("Resumo de Caixa") : S("Extrato de Caixa")) << S("</n></e></ae>")
      << S("Data: ") + Datas::formata(agora.date()) + S(" - Hora: ") + agora.time().toString(S("HH:mm:ss"))
      << S("</linha_dupla>");
    QList<std::pair<int, QString>> formas;
    try {
        TFbQuery &q = db().Consulta(S("SELECT NCAIXA, DATA_ABERTURA, HORA_ABERTURA, DATA_FECHAMENTO, HORA_FECHAMENTO "
                                      "FROM ABERTURAS_CAIXAS WHERE ID = :ID"),
                                    {{S("ID"), idAbertura}});
        if (q.eof())
            throw ErroBanco(S("Abertura de caixa não encontrada!"));
        const QDate abertura = q.campo(S("DATA_ABERTURA")).asDate();
        const Valor fechamento = q.campo(S("DATA_FECHAMENTO"));
        l << S("Caixa nº ") + QString::number(q.campo(S("NCAIXA")).asInteger())
          << S("Aberto em ") + Datas::formata(abertura) + S(" às ") + hora(q.campo(S("HORA_ABERTURA")));
        // every closed opening gets its closing line
        if (!fechamento.ehNulo())
            l << S("Fechado em ") + Datas::formata(fechamento.asDate()) + S(" às ")
                     + hora(q.campo(S("HORA_FECHAMENTO")));
        l << S("</linha_dupla>");
        // The forms are copied into a list first, so the loop further down can run its own queries
        // for each form without still reading from this one.
        TFbQuery &f = db().Consulta(S("SELECT ID, DESCR FROM FORMAS_PAGAMENTO ORDER BY ID"));
        for (; !f.eof(); f.proximo())
            formas.append({f.campo(S("ID")).asInteger(), f.campo(S("DESCR")).asString()});
    } catch (const ErroBanco &) {
        // Lets the "not found" error above, and other ErroBanco errors, reach the caller unchanged
        // instead of passing through FalhaOperacao.
        throw;
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao imprimir o extrato do caixa!"), e);
    }
    // the rows of a list, with "--" between two rows
    auto linhas = [&](TMemDataset &d, const QString &campo, bool tresLinhas) {
        for (int i = 0; i < d.quantidade(); ++i) {
            d.setPosicao(i);
            if (i > 0)
                l << S("--");
            l << S("Data: ") + Datas::formata(d.campo(S("DATA")).asDate()) + S(" - Hora: ") + hora(d.campo(S("HORA")));
            // Refunds, expenses and withdrawals put description and value on separate lines;
            // receipts join them, which makes two lines for each row instead of three.
            if (tresLinhas)
                l << d.campo(S("DESCR")).asString() << S("Valor: R$ ") + V(d.campo(campo).asCurrency());
            else
                l << d.campo(S("DESCR")).asString() + S(" - Valor: R$ ") + V(d.campo(campo).asCurrency());
        }
    };
    for (const auto &[idForma, descr] : formas) {
        TMemDataset d;
        const Currency total = ListarRecebimentosCaixa(d, idAbertura, idForma);
        // A form without a positive total gets no block, not even a heading.
        if (resumo || total <= Currency())
            continue;
        l << S("</ce><n>") << S("RECEITAS") << S("</n></ae>");
        linhas(d, S("TOTAL"), false);
        l << S("<n>") << S("TOTAL ") + descr + S(": R$ ") + V(total) + S("</n>") << S("</linha_simples>");
    }
    // Asks for all forms with 0 instead of adding up the totals of the loop, so the figure does
    // not depend on which blocks were printed.
    const Currency r = SomaRecebimentosCaixa(idAbertura, 0);
    TMemDataset est;
    const Currency e = ListarEstornosCaixa(est, idAbertura);
    // The test is turned round compared with the other lists because refunds add up to a negative
    // amount.
    if (!resumo && e < Currency()) {
        l << S("</ce><n>") << S("ESTORNOS") << S("</n></ae>");
        linhas(est, S("TOTAL"), true);
        l << S("</linha_simples>");
    }
    // Returns t unchanged, so one call both prints the block when needed and hands the total on to
    // the closing figures.
    auto lista = [&](TMemDataset &d, Currency t, const char *titulo) {
        if (!resumo && t > Currency()) {
            l << S("</ce><n>") << S(titulo) << S("</n></ae>");
            linhas(d, S("VALOR"), true);
            l << S("</linha_simples>");
        }
        return t;
    };
    TMemDataset bufDespesas, bufSangrias;
    // The list call is an argument, so it has filled the buffer before the body of lista reads it
    // through the reference.
    const Currency desp = lista(bufDespesas, ListarDespesasCaixa(bufDespesas, idAbertura), "DESPESAS");
    const Currency sang = lista(bufSangrias, ListarSangriasCaixa(bufSangrias, idAbertura), "SANGRIAS");
    const Currency troco = TrocoCaixa(idAbertura);
    // Refunds are added because they already carry their minus sign. With receipts 500, expenses
    // 30, refunds -20, withdrawals 100 and TROCO 50, the cash is 500 - 30 - 20 - 100 + 50 = 400.
    l << S("<n>") << S("RECEITAS: R$ ") + V(r) << S("ESTORNOS: R$ ") + V(e) << S("DESPESAS: R$ ") + V(desp)
      << S("SANGRIAS: R$ ") + V(sang) << S("TROCO: R$ ") + V(troco)
      << S("EM CAIXA: R$ ") + V(r - desp + e - sang + troco) << S("</n>") << S("</pular_linhas>")
      << S("</pular_linhas>") << S("</linha_simples>");
    return l;
}

void TVenda::ImprimirExtratoCaixa(int idAbertura, bool resumo)
{
    imprime(LinhasExtratoCaixa(idAbertura, resumo, QDateTime::currentDateTime()));
}

// Fills the four buffers of the report and then its totals; the form must be filled before it is
// shown.
void TVenda::PreencherAberturaCaixaDetalhada(TFormReportAberturaCaixaDetalhada &form, int idAbertura)
{
    // receipts and refunds of active sales only, as everywhere else
    const QString pagamentos =
        S("SELECT P.ID_FORMA_PAGAMENTO, P.DATA, P.HORA, CASE WHEN (CHAR_LENGTH(P.DESCR) > 0) THEN FP.DESCR || ' - ' || "
          "P.DESCR ELSE FP.DESCR END AS DESCR, COALESCE(P.VALOR + P.JUROS, 0) TOTAL FROM PAGAMENTOS P "
          "LEFT JOIN FORMAS_PAGAMENTO FP ON P.ID_FORMA_PAGAMENTO = FP.ID LEFT JOIN VENDAS V ON P.ID_VENDA = V.ID "
          "WHERE P.ID_ABERTURA_CAIXA = :ID AND P.ATIVO = TRUE AND V.ATIVO = TRUE AND COALESCE(P.VALOR + P.JUROS, 0) ");
    // Sorting by payment form first keeps the rows of one form together, in time order within it.
    const QString ordem = S(" ORDER BY P.ID_FORMA_PAGAMENTO, P.DATA, P.HORA, P.ID");
    const TParametros id{{S("ID"), idAbertura}};
    try {
        // The SQL text ends in an open expression, and the comparison added here splits receipts
        // from refunds. The sign is taken from VALOR + JUROS with null read as 0, so a payment
        // that comes to exactly 0 appears in neither list.
        form.BufReceitas.copiaDe(db().Consulta(pagamentos + S("> 0") + ordem, id));
        form.BufEstornos.copiaDe(db().Consulta(pagamentos + S("< 0") + ordem, id));
        // every terminal's expenses and withdrawals of the opening
        for (auto [tabela, buf] : {std::pair{"DESPESAS", &form.BufDespesas}, {"SANGRIAS", &form.BufSangrias}})
            buf->copiaDe(db().Consulta(S("SELECT DATA, HORA, DESCR, VALOR FROM ") + S(tabela)
                                           + S(" WHERE ATIVO = TRUE AND ID_ABERTURA_CAIXA = :ID ORDER BY ID"),
                                       id));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao listar a abertura de caixa!"), e);
    }
    // Expenses and withdrawals are summed from the buffers so that the totals match the listed
    // rows of all terminals; SomaDespesasCaixa and SomaSangriasCaixa would count the current one
    // alone.
    form.DefineTotais(SomaRecebimentosCaixa(idAbertura, 0), SomaEstornosCaixa(idAbertura),
                      form.BufDespesas.soma(S("VALOR")), form.BufSangrias.soma(S("VALOR")), TrocoCaixa(idAbertura));
}

void TVenda::ImprimirAberturaCaixaDetalhada(int idAbertura)
{
    TFormReportAberturaCaixaDetalhada form;
    PreencherAberturaCaixaDetalhada(form, idAbertura);
    form.Visualiza();
}
