/*
 * Checks an in-memory dataset filled from a database query, either by copying the rows or by
 * taking them over, and the table model that presents it. The fixture stores four products,
 * commits them and copies the result into dados while the query stays open on its second row. The
 * tests then search, filter, sort and edit in memory; the cursor, filter and order persist between
 * calls, so later steps in a test depend on earlier ones. The model works on the same dataset
 * through a pointer, so an edit made through it lands there.
 */
#include "BancoTeste.h"

#include "platform/sql/ErroBanco.h"
#include "platform/sql/MemDataset.h"

class MemDatasetTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        executa(QStringLiteral("CREATE TABLE P (ID INTEGER, NOME VARCHAR(20), PRECO NUMERIC(15,4), ATIVO BOOLEAN)"));
        // The names mix upper case, lower case and accents, and the prices have up to four
        // decimals, so text comparison and exact money sums are both exercised.
        const struct { int id; const char *nome; const char *preco; bool ativo; } linhas[] = {
            {1, "Banana", "2.5", true}, {2, "abacaxi", "7.99", false}, {3, "Café", "15.1234", true}, {4, "Água", "1", true},
        };
        for (const auto &l : linhas) {
            query->setSQL(QStringLiteral("INSERT INTO P VALUES (:ID, :NOME, :PRECO, :ATIVO)"));
            query->setParam(QStringLiteral("ID"), l.id);
            query->setParam(QStringLiteral("NOME"), QString::fromUtf8(l.nome));
            // The price goes from text straight to Currency, so 15.1234 never passes through a
            // binary floating-point value.
            query->setParam(QStringLiteral("PRECO"), Currency::parseC(QString::fromLatin1(l.preco)));
            query->setParam(QStringLiteral("ATIVO"), l.ativo);
            query->executa();
        }
        transacao->commit();
        query->setSQL(QStringLiteral("SELECT ID, NOME, PRECO, ATIVO FROM P ORDER BY ID"));
        query->abre();
        // Moves off the first row on purpose: the copy must still take all four rows and then
        // leave the query at position 1.
        query->proximo();
        dados.copiaDe(*query);
    }

    TMemDataset dados;
};

TEST_F(MemDatasetTest, CopiaTodasAsLinhasComTiposENaoDependeDaQuery)
{
    EXPECT_EQ(query->posicao(), 1); // the query's cursor is left where it was
    // Empties the table and reuses the query for another statement, so the values read below can
    // come only from the copy.
    query->setSQL(QStringLiteral("DELETE FROM P"));
    query->executa();
    transacao->commit();
    ASSERT_EQ(dados.quantidade(), 4);
    EXPECT_EQ(dados.colunas(), (QStringList{"ID", "NOME", "PRECO", "ATIVO"}));
    EXPECT_EQ(dados.definicao()[2].tipo, Valor::Tipo::Moeda);
    EXPECT_EQ(dados.definicao()[3].tipo, Valor::Tipo::Logico);
    dados.ultimo();
    EXPECT_EQ(dados.campo(QStringLiteral("NOME")).asString(), QStringLiteral("Água"));
    // 2.5 + 7.99 + 15.1234 + 1 = 26.6134.
    EXPECT_EQ(dados.soma(QStringLiteral("PRECO")), Currency::parseC(QStringLiteral("26.6134")));
}

TEST_F(MemDatasetTest, RecebeAsLinhasDaQueryComTiposEDeixaAQueryFechada)
{
    query->setSQL(QStringLiteral("SELECT ID, NOME, PRECO, ATIVO FROM P ORDER BY ID DESC"));
    query->abre();
    TMemDataset recebidos;
    // Unlike copiaDe(), this leaves the query closed and without rows. Its SQL text remains, which
    // is why abre() alone can run it again further down.
    recebidos.recebeDe(*query);
    EXPECT_FALSE(query->ativa());
    EXPECT_EQ(query->quantidade(), 0);
    ASSERT_EQ(recebidos.quantidade(), 4);
    EXPECT_EQ(recebidos.colunas(), (QStringList{"ID", "NOME", "PRECO", "ATIVO"}));
    EXPECT_EQ(recebidos.definicao()[2].tipo, Valor::Tipo::Moeda);
    EXPECT_EQ(recebidos.definicao()[2].escala, 4);
    EXPECT_EQ(recebidos.definicao()[3].tipo, Valor::Tipo::Logico);
    EXPECT_EQ(recebidos.posicao(), 0);
    // The order is descending by ID, so position 0 holds ID 4, and the proximo() at the end of the
    // test reaches ID 3.
    EXPECT_EQ(recebidos.campo(QStringLiteral("NOME")).asString(), QStringLiteral("Água"));
    EXPECT_EQ(recebidos.soma(QStringLiteral("PRECO")), Currency::parseC(QStringLiteral("26.6134")));
    // the rows are the dataset's own: the query runs again without touching them
    recebidos.setCampo(QStringLiteral("NOME"), QStringLiteral("Uva"));
    query->abre();
    EXPECT_EQ(query->quantidade(), 4);
    EXPECT_EQ(recebidos.campo(QStringLiteral("NOME")).asString(), QStringLiteral("Uva"));
    recebidos.proximo();
    EXPECT_EQ(recebidos.campo(QStringLiteral("NOME")).asString(), QStringLiteral("Café"));
}

TEST_F(MemDatasetTest, LocalizaFiltraEOrdena)
{
    // The last argument makes the search ignore case, accented letters included. A match moves the
    // cursor to the row found.
    EXPECT_TRUE(dados.localiza(QStringLiteral("NOME"), QStringLiteral("CAFÉ"), true));
    EXPECT_EQ(dados.campo(QStringLiteral("ID")).asInteger(), 3);
    EXPECT_FALSE(dados.localiza(QStringLiteral("NOME"), QStringLiteral("Uva")));
    EXPECT_EQ(dados.campo(QStringLiteral("ID")).asInteger(), 3); // unchanged
    EXPECT_TRUE(dados.localiza(QStringLiteral("PRECO"), Currency(1)));
    EXPECT_EQ(dados.campo(QStringLiteral("ID")).asInteger(), 4);

    dados.setFiltro([](const TMemDataset::Registro &r) { return r.campo(QStringLiteral("ATIVO")).asBoolean(); });
    EXPECT_EQ(dados.quantidade(), 3);
    EXPECT_FALSE(dados.localiza(QStringLiteral("ID"), 2)); // filtered out
    // The sum covers only rows that pass the filter: 2.5 + 15.1234 + 1 = 18.6234, without the 7.99
    // of the inactive row.
    EXPECT_EQ(dados.soma(QStringLiteral("PRECO")), Currency::parseC(QStringLiteral("18.6234")));

    // False means descending: 15.1234, 2.5 and 1 give IDs 3, 1, 4. The filter stays in force while
    // sorting.
    dados.ordena(QStringLiteral("PRECO"), false);
    QList<int> ids;
    for (dados.primeiro(); !dados.eof(); dados.proximo())
        ids << dados.campo(QStringLiteral("ID")).asInteger();
    EXPECT_EQ(ids, (QList<int>{3, 1, 4}));

    // An empty function removes the filter, and the hidden row comes back because filtering never
    // deleted it.
    dados.setFiltro({});
    EXPECT_EQ(dados.quantidade(), 4);
    // An unknown column is an error, whereas a value that is not found just returns false.
    EXPECT_THROW(dados.localiza(QStringLiteral("X"), 1), ErroBanco);
}

TEST_F(MemDatasetTest, EdicaoAdicaoEExclusao)
{
    // The new row becomes the current one with null fields, so setCampo() fills it directly.
    dados.adiciona();
    EXPECT_EQ(dados.quantidade(), 5);
    EXPECT_TRUE(dados.campo(QStringLiteral("ID")).ehNulo());
    dados.setCampo(QStringLiteral("ID"), 9);
    dados.primeiro();
    // Deleting the first row leaves the cursor on the one that followed it, ID 2.
    dados.exclui();
    EXPECT_EQ(dados.quantidade(), 4);
    EXPECT_EQ(dados.campo(QStringLiteral("ID")).asInteger(), 2);
    dados.ultimo();
    EXPECT_EQ(dados.campo(QStringLiteral("ID")).asInteger(), 9);
    dados.proximo();
    EXPECT_TRUE(dados.eof());
    // Past the last row there is no current row to write to, so the edit throws.
    EXPECT_THROW(dados.setCampo(QStringLiteral("ID"), 1), ErroBanco);
}

TEST_F(MemDatasetTest, ModeloParaGrades)
{
    TMemDatasetModelo modelo(&dados);
    EXPECT_EQ(modelo.rowCount(), 4);
    EXPECT_EQ(modelo.columnCount(), 4);
    EXPECT_EQ(modelo.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    // Display text uses a decimal comma, while EditRole returns the Currency value itself.
    EXPECT_EQ(modelo.data(modelo.index(2, 2)).toString(), QStringLiteral("15,1234"));
    EXPECT_EQ(modelo.data(modelo.index(0, 3)).toString(), QStringLiteral("Sim"));
    EXPECT_EQ(modelo.data(modelo.index(2, 2), Qt::EditRole).value<Currency>(), Currency::parseC(QStringLiteral("15.1234")));
    EXPECT_FALSE(modelo.setData(modelo.index(0, 1), QStringLiteral("x"))); // read-only by default

    modelo.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(modelo.rowCount(), 4);
    modelo.setEditavel(true);
    EXPECT_TRUE(modelo.setData(modelo.index(0, 0), 42));
    // Sorting by name may have put another product in row 0, so the check reads the same cell back
    // instead of looking for a particular product.
    EXPECT_EQ(dados.valor(0, 0).asInteger(), 42);

    // The highest ID is now 42, so no row passes. The filter is set on the dataset directly, not
    // through the model, hence atualiza() before the model's rows are counted.
    dados.setFiltro([](const TMemDataset::Registro &r) { return r.campo(QStringLiteral("ID")).asInteger() > 100; });
    modelo.atualiza();
    EXPECT_EQ(modelo.rowCount(), 0);
}
