/*
 * Tests the expense rules straight against the database, with no screen: where an expense is
 * stored, how it is listed and summed, what a change writes to the audit table and which lines the
 * receipts carry. Expenses need an open cash opening, so the tests that store them call abreCaixa
 * first. ListarDespesas fills the caller's dataset and leaves the total in SomaDespesas, which
 * reflects the latest call, and LinhasDespesasCupom builds its receipt from such a dataset.
 */
#include "backoffice/libDespesas.h"

#include "BancoBackoffice.h"

#include <QDateTime>
#include "platform/sql/ErroBanco.h"
#include "platform/core/Literais.h"

using Dialogos::Tipo;

namespace {

using ::Literais::S;
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

using DespesasTest = BancoBackofficeTest;

TEST_F(DespesasTest, WithoutAnOpenOpeningNothingIsStored)
{
    TDespesa d;
    try {
        d.InserirDespesa(1, S("LUZ"), M("10"));
        // Reached only if InserirDespesa did not throw, which would mean a row was accepted
        // without an opening.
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
    // Á takes two bytes in UTF-8, so forty of them are 80 bytes and the 60-byte limit keeps
    // thirty. The spaces have to go first, or they would use up part of the limit.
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
    // With an opening given the period is ignored: the dates of 2000 match nothing, yet the
    // expense is listed.
    EXPECT_EQ(d.ListarDespesas(dados, 0, QDate(2000, 1, 1), QDate(2000, 1, 1), 0, abertura, QString(), false, true), 1);
    // Only the 12.5 of terminal 1; the 7 moved to terminal 2 would make it 19.5.
    EXPECT_EQ(d.SomaDespesas, M("12.5"));
    // by period
    const QDate hoje = primeiro(S("SELECT CURRENT_DATE FROM RDB$DATABASE")).asDate();
    // Opening 0 means no filter by opening, so the period applies; the lowercase á finds the
    // uppercase text.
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
    // Three fields differ, group, description and value, and each gets its own audit row.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES")), antes + 3);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'DESPESAS' AND CAMPO = 'VALOR' AND "
                      "VAL_ANTIGO = '12,50' AND VAL_NOVO = '15,00'")),
              1);
    // only the changed field is audited
    d.AlterarDespesa(id, grupo, S("LUZ MARCO"), M("16"));
    // Only the value differs, 15 to 16, so one row is added to the three.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES")), antes + 4);
}

TEST_F(DespesasTest, GroupNamesAreUnique)
{
    TDespesa d;
    const int g = d.InserirGrupo(S("ALUGUEL"));
    ASSERT_GT(g, 0);
    roteiro.espera(Tipo::Aviso, S("Já existe um grupo com esse nome!"));
    // A repeated name returns 0 instead of an id, after the warning.
    EXPECT_EQ(d.InserirGrupo(S("ALUGUEL")), 0);
    d.AlterarGrupo(S("ALUGUEL"), g); // its own name is allowed
    roteiro.espera(Tipo::Aviso, S("Já existe um grupo com esse nome!"));
    d.AlterarGrupo(S("DIVERSOS"), g);
    EXPECT_EQ(texto(S("SELECT DESCR FROM DESPESA_GRUPOS WHERE ID = :ID"), {{S("ID"), g}}), S("ALUGUEL"));
    TMemDataset dados;
    // The id does not filter: both groups come back, and the dataset is left standing on g.
    EXPECT_EQ(d.ListarGrupos(dados, g), 2);
    EXPECT_EQ(dados.campo(S("ID")).asInteger(), g);
}

} // namespace

namespace {

TEST_F(DespesasTest, ReceiptsOfTheListAndOfOneExpense)
{
    const int abertura = abreCaixa();
    TDespesa d;
    const int luz = d.InserirDespesa(1, S("LUZ"), M("1234.5"));
    d.InserirDespesa(1, S("AGUA"), M("10"));
    TMemDataset dados;
    d.ListarDespesas(dados, 0, QDate(), QDate(), 0, abertura, QString(), false, true);
    const QDate inicio(2026, 3, 1), fim(2026, 3, 31);
    const QStringList l = d.LinhasDespesasCupom(dados, inicio, fim, QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)));
    // Eight heading lines, three per expense with one separator between the two, and seven closing
    // lines: 22.
    ASSERT_EQ(l.size(), 8 + 3 + 1 + 3 + 7);
    EXPECT_EQ(l.mid(0, 8), (QStringList{S("<e></ce><n>"), S("DESPESAS"), S("</n></e></ae>"),
                                       S("Data: 04/03/2026 - Hora: 09:05:07"), S("</linha_dupla>"), S("Caixa nº 1"),
                                       S("Período de 01/03/2026 à 31/03/2026"), S("</linha_dupla>")}));
    // Index 11 follows the heading (0 to 7) and the first expense (8 to 10); the closing lines
    // start at 8 + 3 + 1 + 3 = 15.
    EXPECT_EQ(l[11], S("--"));
    EXPECT_TRUE(l.contains(S("Valor: R$ 1.234,50")));
    EXPECT_EQ(l.mid(15), (QStringList{S("</linha_simples>"), S("<n>"), S("TOTAL: R$ 1.244,50"), S("</n>"),
                                     S("</pular_linhas>"), S("</pular_linhas>"), S("</linha_simples>")}));

    // nothing to print: a warning and no receipt
    TMemDataset vazio;
    d.ListarDespesas(vazio, 0, QDate(2000, 1, 1), QDate(2000, 1, 1), 0, 0, QString(), false, true);
    roteiro.espera(Tipo::Aviso, S("Não há despesas para imprimir!"));
    d.ImprimirDespesasCupom(vazio, inicio, fim);

    const QStringList um = d.LinhasDespesaCupom(luz);
    ASSERT_EQ(um.size(), 12);
    EXPECT_EQ(um[1], S("DESPESA"));
    EXPECT_EQ(um[6], S("Pagamos a quantia de<n> R$ 1.234,50</n>"));
    EXPECT_EQ(um[7], S("referente à LUZ"));
}

} // namespace
