/*
 * Tests TSangria directly against the database: how amounts are written in the change log, the
 * refusal to store a withdrawal without an open cash opening, and listing, changing and
 * deactivating. Listing also leaves the sum of the listed rows in SomaSangrias, which the tests
 * read right after each call.
 */
#include "backoffice/libSangrias.h"

#include "BancoBackoffice.h"
#include "platform/sql/ErroBanco.h"
#include "platform/core/Literais.h"

namespace {

using ::Literais::S;
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

using SangriasTest = BancoBackofficeTest;

TEST_F(SangriasTest, AmountsInTheChangeLogHaveNoTrailingZeros)
{
    // The text uses a decimal comma and no thousands separator, and keeps up to four decimals.
    struct Caso {
        const char *valor, *texto;
    } casos[] = {{"12.5", "12,5"}, {"15", "15"}, {"0.0001", "0,0001"}, {"1234.56", "1234,56"}, {"0", "0"}};
    for (const Caso &c : casos)
        EXPECT_EQ(TSangria::TextoGeral(M(c.valor)), S(c.texto)) << c.valor;
}

TEST_F(SangriasTest, AWithdrawalNeedsAnOpenOpening)
{
    TSangria s;
    // No opening was made with abreCaixa, so the insert must throw; the line after it is reached
    // only if it did not.
    try {
        s.InserirSangria(S("BANCO"), M("100"));
        ADD_FAILURE() << "stored";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().startsWith(S("Erro ao inserir sangria!\r"))) << e.mensagem().toStdString();
    }
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM SANGRIAS")), 0);
}

TEST_F(SangriasTest, ListingByOpeningAndChangingWithAudit)
{
    const int abertura = abreCaixa();
    TSangria s;
    const int a = s.InserirSangria(S("BANCO"), M("12.5"));
    const int b = s.InserirSangria(S("COFRE"), M("30"));
    // Moves the second withdrawal to terminal 2 within the same opening.
    primeiro(S("UPDATE SANGRIAS SET NCAIXA = 2 WHERE ID = :ID RETURNING ID"), {{S("ID"), b}});
    TMemDataset d;
    // by opening the dates are ignored; another terminal's rows are not listed
    EXPECT_EQ(s.ListarSangrias(d, true, QDate(2000, 1, 1), QDate(2000, 1, 1), abertura, a), 1);
    // Only the first row counts: 12.5, not 42.5.
    EXPECT_EQ(s.SomaSangrias, M("12.5"));
    // With 0 as the opening the dates do apply, and none of the rows fall in 2000. The sum must
    // drop back to zero rather than keep the previous 12.5.
    EXPECT_EQ(s.ListarSangrias(d, true, QDate(2000, 1, 1), QDate(2000, 1, 1), 0, 0), 0);
    EXPECT_EQ(s.SomaSangrias, Currency());

    const int antes = conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES"));
    s.AlterarSangria(a, S("BANCO"), M("15"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES")), antes + 1); // the description did not change
    // One audit row per changed field, with old and new values in the log format: 12,5 and 15.
    EXPECT_EQ(texto(S("SELECT VAL_ANTIGO || '|' || VAL_NOVO || '|' || IDENTIFICACAO FROM RELATORIO_ALTERACOES "
                      "WHERE TABELA = 'SANGRIAS' AND CAMPO = 'VALOR'")),
              S("12,5|15|ID abertura caixa: ") + QString::number(abertura));

    s.AtivaDesativaSangria(a, false);
    EXPECT_EQ(s.ListarSangrias(d, true, QDate(), QDate(), abertura, 0), 0);
    EXPECT_EQ(s.ListarSangrias(d, false, QDate(), QDate(), abertura, 0), 1);
    // The inactive row is summed with its altered value, 15.
    EXPECT_EQ(s.SomaSangrias, M("15"));
}

} // namespace
