// The overdue list, the sales list and the detailed sales report give the same
// rows and totals once the paid amount of each instalment is stored: on a
// store's rows written by an older version (partial payments, a payment
// reversed, one removed and restored, a cancelled sale) before and after the
// upgrade, and against the payments themselves after more writes.
#include "BancoParcelas.h"
#include "backoffice/UnitReportRelat.h"
#include "database/Tabelas.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The instalments view as older versions define it: the paid amount summed
// from the active payments on every read.
const char *const kVisaoAntiga =
    "SELECT P.ID, P.ID_VENDA, P.ID_CLIENTE, FALSE AS SELECIONADO, CASE WHEN CHAR_LENGTH(TRIM(C.FANTASIA)) > 0 "
    "THEN C.FANTASIA ELSE C.RAZAO END AS NOME_CLIENTE, P.DATA, P.DESCR, P.VENCIMENTO, P.VALOR, "
    "COALESCE((SELECT SUM(PG.VALOR) FROM PAGAMENTOS PG WHERE PG.ID_PARCELA = P.ID AND PG.ATIVO = TRUE),0) PAGO, "
    "P.VALOR - COALESCE((SELECT SUM(PG.VALOR) FROM PAGAMENTOS PG WHERE PG.ID_PARCELA = P.ID AND PG.ATIVO = "
    "TRUE),0) RESTANTE, P.ATIVO FROM PARCELAS P LEFT JOIN CLIENTES C ON P.ID_CLIENTE = C.ID";

// Every row of a buffer, its columns joined (but the one named `fora`).
std::vector<std::string> linhas(const TMemDataset &d, const QString &fora = QString())
{
    const int pular = fora.isEmpty() ? -1 : d.indiceColuna(fora);
    std::vector<std::string> l;
    for (int i = 0; i < d.quantidade(); ++i) {
        QStringList c;
        for (int j = 0; j < d.definicao().size(); ++j)
            if (j != pular)
                c << d.valor(i, j).asString();
        l.push_back(c.join(QLatin1Char(';')).toStdString());
    }
    return l;
}

// What the lists show, as one comparable value.
struct Retrato {
    std::vector<std::string> vencidas, vencidasDoCliente, vendas, relatorio;
    std::string totais;
    bool operator==(const Retrato &) const = default;
};

void PrintTo(const Retrato &r, std::ostream *os)
{
    *os << r.totais << "\n";
    for (const auto *l : {&r.vencidas, &r.vencidasDoCliente, &r.vendas, &r.relatorio})
        for (const std::string &s : *l)
            *os << "  " << s << "\n";
}

class ParcelasVencidasListaTest : public BancoParcelasTest
{
protected:
    // Back to what an older version left: no stored amount, no trigger, no
    // index over what is owed, the view summing the payments. Done before any
    // statement of this connection reads the view.
    void tornaAntigo()
    {
        for (const char *sql : {"DROP VIEW VPARCELAS", "DROP TRIGGER PAGAMENTOS_PAGO_PARCELA",
                                "DROP INDEX IDX_PARCELAS_RESTANTE", "ALTER TABLE PARCELAS DROP PAGO"})
            dm->ExecutaSQL(S(sql));
        dm->ExecutaSQL(S("CREATE VIEW VPARCELAS AS ") + S(kVisaoAntiga));
    }
    // A start of the new version: the schema builder on this database.
    void atualiza()
    {
        dm->Desconecta();
        TTabelas::CriaTabelas(*dm);
    }
    // Writes of the back office and the register: partial payments, a payment
    // reversed, one removed and restored, a received instalment with fine and
    // interest, a cancelled sale with a payment of its own.
    void movimenta()
    {
        abreCaixa();
        a = venda("300", {"100", "100", "100"}, hoje.addMonths(-3));
        b = venda("90", {"45", "45"}, hoje.addMonths(-2));
        c = venda("60", {"30", "30"}, hoje.addMonths(-2).addDays(5));
        TVenda v;
        v.InserirPagamento(a, parcela(a, 1), true, -1, 1, QString(), Currency(), Currency(), M("40"));
        v.InserirPagamento(b, parcela(b, 1), true, -1, 1, QString(), Currency(), Currency(), M("45"));
        const int estornado =
            v.InserirPagamento(a, parcela(a, 2), true, -1, 1, QString(), Currency(), Currency(), M("100"));
        // the flag is the state the payment is listed in: true removes it
        v.ExcluirRestaurarPagamento(estornado, a, true);
        const int restaurado =
            v.InserirPagamento(b, parcela(b, 2), true, -1, 1, QString(), Currency(), Currency(), M("20.55"));
        v.ExcluirRestaurarPagamento(restaurado, b, true);
        v.ExcluirRestaurarPagamento(restaurado, b, false);
        v.InserirPagamento(c, parcela(c, 1), true, -1, 1, QString(), Currency(), Currency(), M("10"));
        TVenda().ExcluirRestaurarVenda(c, S("TESTE"), false);
        // a third of A's last instalment received at the screen, fine and interest first
        TMemDataset d;
        lista(v, d, a, hoje, {3});
        EXPECT_FALSE(v.ReceberParcelas(d, 1, QString(), -1, Currency(), M("33.33")).isEmpty());
    }
    Retrato retrato()
    {
        Retrato r;
        TVenda v;
        const QDate inicio = v.VencimentoMaisAntigo();
        TMemDataset d;
        const int n = v.ListarParcelasVencidas(d, 0, inicio, hoje, hoje, M("0.02"), M("2"), 0);
        r.vencidas = linhas(d);
        r.totais = QStringLiteral("desde %1, %2 parcelas, total %3, debito %4")
                       .arg(inicio.toString(Qt::ISODate))
                       .arg(n)
                       .arg(v.TotalParcelas().toPlain(4), v.SomarDebitoCliente(cliente).toPlain(4))
                       .toStdString();
        v.ListarParcelasVencidas(d, 0, inicio, hoje, hoje, Currency(), Currency(), cliente);
        r.vencidasDoCliente = linhas(d);
        r.totais += " / " + v.TotalParcelas().toPlain(4).toStdString();
        v.ListarVendas(d, 0, 0, 0, 2, 0, hoje.addYears(-1), hoje, true);
        r.vendas = linhas(d);
        r.totais += QStringLiteral(" / vendas pendentes %1 pago %2").arg(v.TotalVenda().toPlain(4), v.Pago().toPlain(4))
                        .toStdString();
        TFormReportRelat01 rel;
        rel.Inicio = hoje.addYears(-1);
        rel.Fim = hoje;
        r.totais += " / " + std::to_string(rel.Prepara().quantidade()) + " paginas";
        r.relatorio = linhas(rel.Buf);
        return r;
    }
    // The overdue rows (id, paid, remaining) as the older view computes them
    // from the payments, for the same period.
    std::vector<std::string> vencidasPelosPagamentos(const QDate &inicio)
    {
        TMemDataset d;
        d.copiaDe(dm->Consulta(S("SELECT P.ID, P.PAGO, P.RESTANTE FROM (") + S(kVisaoAntiga)
                                   + S(") P LEFT JOIN VENDAS V ON P.ID_VENDA = V.ID WHERE P.ATIVO = TRUE AND "
                                       "V.ATIVO = TRUE AND (P.VENCIMENTO BETWEEN :INICIO AND :FIM) AND "
                                       "P.RESTANTE > 0 ORDER BY P.VENCIMENTO, P.ID_VENDA"),
                               {{S("INICIO"), inicio}, {S("FIM"), hoje}}));
        dm->Query().fecha();
        return linhas(d);
    }
    std::vector<std::string> vencidasListadas(const QDate &inicio)
    {
        TVenda v;
        TMemDataset d;
        v.ListarParcelasVencidas(d, 0, inicio, hoje, hoje, Currency(), Currency(), 0);
        std::vector<std::string> l;
        for (d.primeiro(); !d.eof(); d.proximo())
            l.push_back(QStringLiteral("%1;%2;%3")
                            .arg(d.campo(S("ID")).asString(), d.campo(S("PAGO")).asString(),
                                 d.campo(S("RESTANTE")).asString())
                            .toStdString());
        return l;
    }

    const QDate hoje = QDate::currentDate();
    int a = 0, b = 0, c = 0;
};

} // namespace

TEST_F(ParcelasVencidasListaTest, AsListasDeUmBancoAntigoSaoAsMesmasDepoisDaAtualizacao)
{
    tornaAntigo();
    movimenta();
    const Retrato antes = retrato();
    // A's three instalments (the first and the last partly paid, the second
    // owed again) and B's second, partly paid; B's first is paid, C cancelled.
    ASSERT_EQ(antes.vencidas.size(), 4u);
    EXPECT_EQ(restante(parcela(a, 1)), M("60"));
    EXPECT_EQ(restante(parcela(a, 2)), M("100"));
    EXPECT_EQ(restante(parcela(b, 2)), M("24.45"));

    atualiza();
    EXPECT_EQ(retrato(), antes);
}

TEST_F(ParcelasVencidasListaTest, DepoisDeMaisPagamentosAListaSegueOsPagamentos)
{
    movimenta();
    const QDate inicio = hoje.addYears(-1);
    EXPECT_EQ(vencidasListadas(inicio), vencidasPelosPagamentos(inicio));

    // more writes on the stored amounts: A's first instalment paid in full,
    // B's first payment reversed, the cancelled sale restored
    TVenda v;
    v.InserirPagamento(a, parcela(a, 1), true, -1, 1, QString(), Currency(), Currency(), M("60"));
    TMemDataset pagamentos;
    v.ListarPagamentos(pagamentos, b, true, 0);
    ASSERT_TRUE(pagamentos.localiza(S("ID_PARCELA"), parcela(b, 1)));
    v.ExcluirRestaurarPagamento(pagamentos.campo(S("ID")).asInteger(), b, true);
    v.ExcluirRestaurarVenda(c, S("TESTE"), true);

    const std::vector<std::string> listadas = vencidasListadas(inicio);
    EXPECT_EQ(listadas, vencidasPelosPagamentos(inicio));
    // A's first instalment left the list; B's first is owed in full again, and
    // C's instalments are back (the first one partly paid)
    const auto listada = [&listadas](int id) {
        const std::string prefixo = std::to_string(id) + ";";
        return std::count_if(listadas.begin(), listadas.end(),
                             [&prefixo](const std::string &l) { return l.rfind(prefixo, 0) == 0; });
    };
    EXPECT_EQ(listada(parcela(a, 1)), 0);
    EXPECT_EQ(listada(parcela(b, 1)), 1);
    EXPECT_EQ(restante(parcela(b, 1)), M("45"));
    EXPECT_EQ(listada(parcela(c, 1)), 1);
    EXPECT_EQ(restante(parcela(c, 1)), M("20"));
    EXPECT_EQ(listadas.size(), 6u);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PARCELAS P WHERE P.PAGO IS DISTINCT FROM COALESCE((SELECT "
                      "SUM(PG.VALOR) FROM PAGAMENTOS PG WHERE PG.ID_PARCELA = P.ID AND PG.ATIVO = TRUE), 0)")),
              0);
}

// The detailed sales reports sort their rows themselves: the rows are those of
// the report's query sorted by the database by sale and item, also when a
// sale's items were stored among another sale's, and a cancelled sale is left out.
TEST_F(ParcelasVencidasListaTest, OsRelatoriosDetalhadosTrazemAsLinhasPorVendaEItem)
{
    movimenta();
    const int itemB = conta(S("SELECT MAX(ID) FROM VENDA_ITENS WHERE ID_VENDA = :V"), {{S("V"), b}});
    const auto item = [this](int venda, const char *descr, const char *valor) {
        dm->Comando(S("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) "
                      "VALUES (:V, :P, 1, :D, :VALOR, 2, 0.5)"),
                    {{S("V"), venda}, {S("P"), produto}, {S("D"), S(descr)}, {S("VALOR"), M(valor)}});
    };
    item(a, "FEIJAO", "7.5");
    item(b, "SAL", "2");
    item(a, "OLEO", "9.9");
    dm->Comando(S("UPDATE VENDA_ITENS SET ID_VENDA = :A WHERE ID = :I"), {{S("A"), a}, {S("I"), itemB}});

    const auto referencia = [this](const char *colunas) {
        TMemDataset d;
        d.copiaDe(dm->Consulta(
            S("SELECT V.ID ID_VENDA, V.DATA, V.HORA, C.RAZAO, U.NOME USUARIO, VR.NOME VENDEDOR, V.NCAIXA, P.CPROD, "
              "I.DESCR, ") + S(colunas)
                + S(" FROM VVENDAS V LEFT JOIN CLIENTES C ON V.ID_CLIENTE = C.ID LEFT JOIN USUARIOS U ON "
                    "V.ID_USUARIO = U.ID LEFT JOIN VENDEDORES VR ON V.ID_VENDEDOR = VR.ID LEFT JOIN VENDA_ITENS I "
                    "ON V.ID = I.ID_VENDA LEFT JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID WHERE (V.DATA BETWEEN "
                    ":INICIO AND :FIM) AND V.ATIVO = TRUE ORDER BY V.ID, I.ID"),
            {{S("INICIO"), hoje.addYears(-1)}, {S("FIM"), hoje}}));
        dm->Query().fecha();
        return linhas(d);
    };
    TFormReportRelat01 r1;
    TFormReportRelat04 r4;
    for (TFormReportConsulta *f : {static_cast<TFormReportConsulta *>(&r1), static_cast<TFormReportConsulta *>(&r4)}) {
        f->Inicio = hoje.addYears(-1);
        f->Fim = hoje;
        f->Prepara();
    }
    const std::vector<std::string> esperado1 =
        referencia("I.VALOR, I.QTD, I.DESCONTO, CAST(I.TOTAL AS NUMERIC(15,4)) TOTAL");
    ASSERT_EQ(esperado1.size(), 5u); // A: its own, two more and B's moved in; B: SAL; C cancelled
    EXPECT_EQ(linhas(r1.Buf, S("ID_ITEM")), esperado1);
    EXPECT_EQ(linhas(r4.Buf, S("ID_ITEM")),
              referencia("P.CUSTO, CAST(COALESCE(I.VALOR - P.CUSTO,0) AS NUMERIC(15,4)) LUCRO, I.VALOR, I.QTD, "
                         "I.DESCONTO, CAST(I.TOTAL AS NUMERIC(15,4)) TOTAL"));
}
