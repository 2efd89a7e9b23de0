// A start on a new database: how much work the schema builder asks of the engine.
#include "BancoEsquema.h"

#include "database/ContextoTeste.h"

#include <QTemporaryDir>

namespace {

class Partida : public BancoEsquema
{
protected:
    // Transactions the engine has started on a database file so far.
    static int64_t transacoes(const QString &arquivo)
    {
        return valorDeFora(arquivo, QStringLiteral("SELECT MON$NEXT_TRANSACTION FROM MON$DATABASE")).asInt64();
    }
};

// Each commit is a synchronous write of the database's pages: a first start
// that committed every statement on its own wrote thousands of them. The whole
// schema with its seed rows, the states and the municipalities now come in a
// handful of transactions.
TEST_F(Partida, ANewDatabaseIsBuiltInAFewTransactions)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString novo = pasta.filePath(QStringLiteral("novo.fdb"));
    criaArquivo(novo);
    const int64_t antes = transacoes(novo);
    const QStringList avisos = criaTabelas(novo);
    ASSERT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(transacoes(novo) - antes, 40);

    // And everything is there: tables, seeds, states and municipalities.
    executaEm(novo, QStringLiteral("UPDATE USUARIOS SET NOME = NOME WHERE ID = 1"));
    const int64_t depois = transacoes(novo);
    EXPECT_TRUE(criaTabelas(novo).isEmpty());
    EXPECT_LT(transacoes(novo) - depois, 40) << "a later start changes nothing and commits little";
}

TEST_F(Partida, StatesAndMunicipalitiesComeWithTheSchemaInEveryMode)
{
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM UFS")), 27);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MUNICIPIOS")), 5570);
    // A server installation (no blank server address) that lost them gets them
    // back at its next start.
    executa(QStringLiteral("DELETE FROM MUNICIPIOS WHERE UF = 'SP'"));
    executa(QStringLiteral("DROP TABLE UFS"));
    for (TTipoConexao modo : {tcWindowsLocalInstalado, tcRedeLocal, tcLinuxOnline}) {
        EXPECT_TRUE(novaPartida(modo).isEmpty());
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM UFS")), 27) << modo;
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MUNICIPIOS WHERE UF = 'SP'")), 645) << modo;
        executa(QStringLiteral("DELETE FROM UFS"));
        executa(QStringLiteral("DELETE FROM MUNICIPIOS"));
    }
}

} // namespace
