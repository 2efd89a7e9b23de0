#include "backoffice/libDespesas.h"

#include "BancoBackoffice.h"
#include "platform/sql/ErroBanco.h"

using Dialogos::Tipo;

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

using DespesasTest = BancoBackofficeTest;

TEST_F(DespesasTest, WithoutAnOpenOpeningNothingIsStored)
{
    TDespesa d;
    try {
        d.InserirDespesa(1, S("LUZ"), M("10"));
        ADD_FAILURE() << "stored";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().startsWith(S("Erro ao inserir despesa!\r"))) << e.mensagem().toStdString();
    }
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM DESPESAS")), 0);
}

TEST_F(DespesasTest, AnExpenseGoesIntoTheCurrentOpeningOfThisTerminal)
{
    const int abertura = abreCaixa();
    TDespesa d;
    const QString longa = S("  ") + QString(S("Á")).repeated(40) + S("  ");
    const int id = d.InserirDespesa(1, longa, M("12.5"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(conta(S("SELECT ID_ABERTURA_CAIXA FROM DESPESAS WHERE ID = :ID"), {{S("ID"), id}}), abertura);
    EXPECT_EQ(conta(S("SELECT NCAIXA FROM DESPESAS WHERE ID = :ID"), {{S("ID"), id}}), 1);
    // trimmed and cut to 60 bytes without splitting a character
    EXPECT_EQ(texto(S("SELECT DESCR FROM DESPESAS WHERE ID = :ID"), {{S("ID"), id}}), QString(S("Á")).repeated(30));

    // another terminal's expense of the same opening is not listed here
    const int outro = d.InserirDespesa(1, S("AGUA"), M("7"));
    primeiro(S("UPDATE DESPESAS SET NCAIXA = 2 WHERE ID = :ID RETURNING ID"), {{S("ID"), outro}});
    TMemDataset dados;
    EXPECT_EQ(d.ListarDespesas(dados, 0, QDate(2000, 1, 1), QDate(2000, 1, 1), 0, abertura, QString(), false, true), 1);
    EXPECT_EQ(d.SomaDespesas, M("12.5"));
    // by period
    const QDate hoje = primeiro(S("SELECT CURRENT_DATE FROM RDB$DATABASE")).asDate();
    EXPECT_EQ(d.ListarDespesas(dados, 0, hoje, hoje, 0, 0, S("á"), false, true), 1);
    EXPECT_EQ(d.ListarDespesas(dados, 0, hoje.addDays(1), hoje.addDays(1), 0, 0, QString(), false, true), 0);
    EXPECT_EQ(d.SomaDespesas, Currency());

    // a deleted expense leaves the active list and is in the deleted one
    d.AtivaDesativaDespesa(id, false);
    EXPECT_EQ(d.ListarDespesas(dados, 0, hoje, hoje, 0, 0, QString(), false, true), 0);
    EXPECT_EQ(d.ListarDespesas(dados, id, hoje, hoje, 0, 0, QString(), false, false), 1);
    EXPECT_EQ(d.SomaDespesas, M("12.5"));
}

TEST_F(DespesasTest, AChangeIsAuditedFieldByField)
{
    abreCaixa();
    TDespesa d;
    const int grupo = d.InserirGrupo(S("ENERGIA"));
    const int id = d.InserirDespesa(1, S("LUZ"), M("12.5"));
    const int antes = conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES"));
    d.AlterarDespesa(id, grupo, S(" LUZ MARCO "), M("15"));
    EXPECT_EQ(texto(S("SELECT DESCR FROM DESPESAS WHERE ID = :ID"), {{S("ID"), id}}), S("LUZ MARCO"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES")), antes + 3);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'DESPESAS' AND CAMPO = 'VALOR' AND "
                      "VAL_ANTIGO = '12,50' AND VAL_NOVO = '15,00'")),
              1);
    // only the changed field is audited
    d.AlterarDespesa(id, grupo, S("LUZ MARCO"), M("16"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES")), antes + 4);
}

TEST_F(DespesasTest, GroupNamesAreUnique)
{
    TDespesa d;
    const int g = d.InserirGrupo(S("ALUGUEL"));
    ASSERT_GT(g, 0);
    roteiro.espera(Tipo::Aviso, S("Já existe um grupo com esse nome!"));
    EXPECT_EQ(d.InserirGrupo(S("ALUGUEL")), 0);
    d.AlterarGrupo(S("ALUGUEL"), g); // its own name is allowed
    roteiro.espera(Tipo::Aviso, S("Já existe um grupo com esse nome!"));
    d.AlterarGrupo(S("DIVERSOS"), g);
    EXPECT_EQ(texto(S("SELECT DESCR FROM DESPESA_GRUPOS WHERE ID = :ID"), {{S("ID"), g}}), S("ALUGUEL"));
    TMemDataset dados;
    EXPECT_EQ(d.ListarGrupos(dados, g), 2);
    EXPECT_EQ(dados.campo(S("ID")).asInteger(), g);
}

} // namespace
