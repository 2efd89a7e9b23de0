#include "BancoEsquema.h"
#include "Catalogo.h"
#include "CatalogoEsperado.h"

// The amount paid of each instalment is stored (PARCELAS.PAGO) and kept by a
// trigger on PAGAMENTOS; the instalments view reads it. What the view shows
// must stay what summing the active payments of each instalment gave.

namespace {

// The instalments view as databases made before the stored amount define it.
const char *const kVisaoAntiga =
    "CREATE VIEW VPARCELAS AS SELECT P.ID, P.ID_VENDA, P.ID_CLIENTE, FALSE AS SELECIONADO, CASE WHEN "
    "CHAR_LENGTH(TRIM(C.FANTASIA)) > 0 THEN C.FANTASIA ELSE C.RAZAO END AS NOME_CLIENTE, P.DATA, P.DESCR, "
    "P.VENCIMENTO, P.VALOR, COALESCE((SELECT SUM(PG.VALOR) FROM PAGAMENTOS PG WHERE PG.ID_PARCELA = P.ID AND "
    "PG.ATIVO = TRUE),0) PAGO, P.VALOR - COALESCE((SELECT SUM(PG.VALOR) FROM PAGAMENTOS PG WHERE PG.ID_PARCELA = "
    "P.ID AND PG.ATIVO = TRUE),0) RESTANTE, P.ATIVO FROM PARCELAS P LEFT JOIN CLIENTES C ON P.ID_CLIENTE = C.ID";

class PagoParcelas : public BancoEsquema
{
protected:
    void SetUp() override
    {
        BancoEsquema::SetUp();
        executa(QStringLiteral("INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA, TROCO, ABERTO) "
                               "VALUES (1, 1, 1, 0, TRUE)"));
        executa(QStringLiteral("INSERT INTO CLIENTES (ID, RAZAO, FANTASIA) VALUES (20, 'JOAO', '')"));
        for (int v : {1, 2})
            executa(QStringLiteral("INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                                   "ID_ABERTURA_CAIXA, NCAIXA, ATIVO) VALUES (%1, 20, 1, 2, 1, 1, 1, TRUE)")
                        .arg(v));
        parcela(1, 1, "50");
        parcela(2, 1, "50");
        parcela(3, 2, "30");
    }

    void parcela(int id, int venda, const char *valor)
    {
        executa(QStringLiteral("INSERT INTO PARCELAS (ID, ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, DESCR, VALOR, "
                               "VENCIMENTO, ATIVO) VALUES (%1, %2, 20, 1, 1, '%1/3', %3, DATE '2026-01-10' + %1, "
                               "TRUE)")
                    .arg(id).arg(venda).arg(QLatin1String(valor)));
    }
    // `parcela` and `ativo` as SQL text ("NULL" allowed).
    void pagamento(int id, int venda, const char *parcela, const char *valor, const char *ativo = "TRUE")
    {
        executa(QStringLiteral("INSERT INTO PAGAMENTOS (ID, ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, "
                               "ID_USUARIO, NCAIXA, ID_PARCELA, VALOR, JUROS, TROCO, ATIVO) VALUES "
                               "(%1, %2, 1, 1, 1, 1, %3, %4, 0, 0, %5)")
                    .arg(id).arg(venda).arg(QLatin1String(parcela), QLatin1String(valor), QLatin1String(ativo)));
    }
    // Every instalment as "id=stored amount", by id.
    std::string pagos()
    {
        return valor(QStringLiteral("SELECT LIST(T, ' ') FROM (SELECT ID || '=' || PAGO T FROM PARCELAS ORDER BY ID)"))
            .asString()
            .toStdString();
    }
    // Instalments whose stored amount is not the sum of their active payments.
    int divergentes()
    {
        return conta(QStringLiteral(
            "SELECT COUNT(*) FROM PARCELAS P WHERE P.PAGO IS DISTINCT FROM COALESCE((SELECT SUM(PG.VALOR) FROM "
            "PAGAMENTOS PG WHERE PG.ID_PARCELA = P.ID AND PG.ATIVO = TRUE), 0)"));
    }
    // What the instalments view shows: "id;paid;remaining", by id.
    std::string visao()
    {
        return valor(QStringLiteral("SELECT LIST(T, ' ') FROM (SELECT ID || ';' || PAGO || ';' || RESTANTE T "
                                    "FROM VPARCELAS ORDER BY ID)"))
            .asString()
            .toStdString();
    }
    // Brings the database back to what an older version left: no stored amount,
    // no trigger, no index over what is owed, the view summing the payments.
    void tornaAntigo(bool semColuna)
    {
        executa(QStringLiteral("DROP VIEW VPARCELAS"));
        executa(QStringLiteral("DROP TRIGGER PAGAMENTOS_PAGO_PARCELA"));
        executa(QStringLiteral("DROP INDEX IDX_PARCELAS_RESTANTE"));
        if (semColuna)
            executa(QStringLiteral("ALTER TABLE PARCELAS DROP PAGO"));
        else
            executa(QStringLiteral("UPDATE PARCELAS SET PAGO = 0"));
        executa(QString::fromLatin1(kVisaoAntiga));
    }
};

struct Escrita {
    const char *nome;
    const char *sql;
    const char *pagos; // every instalment afterwards
};

} // namespace

// Each way a payment is written, changed or removed leaves the stored amounts
// as the payments say, step after step on the same rows.
TEST_F(PagoParcelas, CadaEscritaDePagamentoSomaAParcelaDeNovo)
{
    pagamento(10, 1, "1", "20");
    EXPECT_EQ(pagos(), "1=20.0000 2=0.0000 3=0.0000");
    pagamento(11, 1, "1", "5.5");
    pagamento(12, 1, "1", "7", "FALSE");    // a cancelled payment counts nothing
    pagamento(13, 1, "0", "99");            // the sale's own payment, as the register writes it
    pagamento(15, 1, "NULL", "8");          // and as older rows may hold it
    pagamento(14, 2, "3", "9");
    EXPECT_EQ(pagos(), "1=25.5000 2=0.0000 3=9.0000");

    const Escrita passos[] = {
        {"payment cancelled", "UPDATE PAGAMENTOS SET ATIVO = FALSE WHERE ID = 10", "1=5.5000 2=0.0000 3=9.0000"},
        {"payment restored", "UPDATE PAGAMENTOS SET ATIVO = TRUE WHERE ID = 12", "1=12.5000 2=0.0000 3=9.0000"},
        {"amount changed", "UPDATE PAGAMENTOS SET VALOR = VALOR - 2.5 WHERE ID = 11", "1=10.0000 2=0.0000 3=9.0000"},
        {"moved to another instalment", "UPDATE PAGAMENTOS SET ID_PARCELA = 2 WHERE ID = 12",
         "1=3.0000 2=7.0000 3=9.0000"},
        {"unknown state", "UPDATE PAGAMENTOS SET ATIVO = NULL WHERE ID = 11", "1=0.0000 2=7.0000 3=9.0000"},
        {"other columns only", "UPDATE PAGAMENTOS SET DESCR = 'X', JUROS = 1 WHERE ID = 12",
         "1=0.0000 2=7.0000 3=9.0000"},
        {"taken off its instalment", "UPDATE PAGAMENTOS SET ID_PARCELA = NULL WHERE ID = 14",
         "1=0.0000 2=7.0000 3=0.0000"},
        {"given an instalment", "UPDATE PAGAMENTOS SET ID_PARCELA = 3, VALOR = 30 WHERE ID = 13",
         "1=0.0000 2=7.0000 3=30.0000"},
        {"several at once", "UPDATE PAGAMENTOS SET ATIVO = TRUE, VALOR = VALOR + 1 WHERE ID IN (10, 11, 12)",
         "1=25.0000 2=8.0000 3=30.0000"},
        {"payment deleted", "DELETE FROM PAGAMENTOS WHERE ID = 12", "1=25.0000 2=0.0000 3=30.0000"},
        {"sale deleted with its rows", "DELETE FROM VENDAS WHERE ID = 2", "1=25.0000 2=0.0000"},
    };
    for (const Escrita &p : passos) {
        executa(QString::fromLatin1(p.sql));
        EXPECT_EQ(pagos(), p.pagos) << p.nome;
        EXPECT_EQ(divergentes(), 0) << p.nome;
    }
    EXPECT_EQ(visao(), "1;25.0000;25.0000 2;0.0000;50.0000");
}

// A database made before the stored amount: the start fills it from the
// payments and switches the view, which shows what it showed before; from then
// on the trigger keeps it. Also a start that stopped after adding the column.
class PagoParcelasAntigo : public PagoParcelas, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PagoParcelasAntigo, OInicioPreencheOPagoEAVisaoMostraOMesmo)
{
    pagamento(10, 1, "1", "20");
    pagamento(11, 1, "1", "30");
    tornaAntigo(GetParam());
    // what an older program wrote after that: no trigger summed these
    pagamento(12, 1, "2", "12.34");
    pagamento(13, 1, "2", "40", "FALSE");
    pagamento(14, 2, "3", "10");
    executa(QStringLiteral("UPDATE PAGAMENTOS SET ATIVO = FALSE WHERE ID = 11"));
    const std::string antes = visao();
    ASSERT_EQ(antes, "1;20.0000;30.0000 2;12.3400;37.6600 3;10.0000;20.0000");

    const QStringList avisos = novaPartida();
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(visao(), antes);
    EXPECT_EQ(pagos(), "1=20.0000 2=12.3400 3=10.0000");
    EXPECT_EQ(divergentes(), 0);
    // the column and the index over what is owed, as on a new database
    for (const TabelaEsperada &t : tabelasEsperadas())
        if (QLatin1String(t.nome) == QLatin1String("PARCELAS")) {
            EXPECT_EQ(Catalogo::descreveTabela(conexao(), QStringLiteral("PARCELAS")), t.lista());
        }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = "
                                   "'PAGAMENTOS_PAGO_PARCELA' AND RDB$TRIGGER_INACTIVE = 0")),
              1);

    // kept from now on, and a later start changes nothing
    executa(QStringLiteral("UPDATE PAGAMENTOS SET ATIVO = TRUE WHERE ID = 13"));
    EXPECT_EQ(visao(), "1;20.0000;30.0000 2;52.3400;-2.3400 3;10.0000;20.0000");
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_EQ(visao(), "1;20.0000;30.0000 2;52.3400;-2.3400 3;10.0000;20.0000");
    EXPECT_EQ(divergentes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Esquema, PagoParcelasAntigo, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return std::string(i.param ? "SemAColuna" : "ComAColunaAindaVazia");
                         });
