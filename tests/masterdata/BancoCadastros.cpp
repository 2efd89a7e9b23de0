/*
 * Gives each test its own database file and opens a TDataModulo on it, which is also published
 * through the DataModulo pointer. The helpers work on that same dm and commit, so the rows they
 * write outlast a later rollback in the test. auditoria and produto both use dm's QueryAux, so
 * neither may be called while a caller is still reading from it.
 */
#include "BancoCadastros.h"

#include "database/Tabelas.h"
#include "peers/firebird/ServidorFirebird.h"
#include "testutil/ModeloBanco.h"

#include <QFile>

void BancoCadastros::SetUp()
{
    FirebirdTeste::isolaTravas();
    ASSERT_TRUE(pasta.isValid());
    const QString origem = BancoTeste::modeloEsquema(QStringLiteral("cadastros"));
    ASSERT_FALSE(origem.isEmpty());
    ctx.arquivo = pasta.filePath(QStringLiteral("db.fdb"));
    ASSERT_TRUE(QFile::copy(origem, ctx.arquivo));
    // QFile::copy carries the model's permissions over, so a read-only model would give a copy
    // that the database could not write.
    QFile::setPermissions(ctx.arquivo, QFile::ReadOwner | QFile::WriteOwner);
    dm = std::make_unique<TDataModulo>(ctx);
    DataModulo = dm.get();
    roteiro = std::make_unique<RoteiroDialogos>();
}

// The script is checked before it is dropped, and DataModulo is cleared before dm goes, so it
// never points to a destroyed object.
void BancoCadastros::TearDown()
{
    EXPECT_TRUE(roteiro->cumprido()) << "dialogs not shown";
    roteiro.reset();
    DataModulo = nullptr;
    dm.reset();
}

void BancoCadastros::executa(const QString &sql, const TParametros &params)
{
    BancoTeste::executa(*dm, sql, params);
}

Valor BancoCadastros::valor(const QString &sql, const TParametros &params)
{
    return BancoTeste::valor(*dm, sql, params);
}

QStringList BancoCadastros::auditoria(const QString &tabela)
{
    TFbQuery &q = dm->QueryAux();
    q.fecha();
    // An empty text in T makes the second condition true, which returns the rows of all tables.
    q.setSQL(QStringLiteral("SELECT TABELA, CAMPO, VAL_ANTIGO, VAL_NOVO FROM RELATORIO_ALTERACOES "
                            "WHERE TABELA = :T OR :T = '' ORDER BY ID"));
    q.setParam(QStringLiteral("T"), tabela);
    q.abre();
    QStringList r;
    for (q.primeiro(); !q.eof(); q.proximo())
        r << q.campo(QStringLiteral("TABELA")).asString() + QLatin1Char('.') + q.campo(QStringLiteral("CAMPO")).asString()
                 + QStringLiteral(": ") + q.campo(QStringLiteral("VAL_ANTIGO")).asString() + QStringLiteral(" -> ")
                 + q.campo(QStringLiteral("VAL_NOVO")).asString();
    q.fecha();
    dm->Transacao().commit();
    return r;
}

int BancoCadastros::produto(const QString &cprod, const QString &xprod, const QString &venda, bool balanca,
                            const QString &cbarra, const QString &estoque)
{
    // The product below has a blank NCM and CEST. These two rows supply that pair, and MATCHING
    // keeps a second call from adding it again.
    executa(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('', '') MATCHING (NCM, CEST)"));
    executa(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('', '') MATCHING (NCM, CEST)"));
    TFbQuery &q = dm->QueryAux();
    q.fecha();
    q.setSQL(QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, XPROD, NCM, CEST, UCOM, "
                            "VENDA, ESTOQUE, MINIMO, BALANCA, ATIVO) VALUES (1, 1, :CPROD, :CBARRA, :XPROD, '', '', 'UN', "
                            "CAST(:VENDA AS NUMERIC(15,4)), CAST(:ESTOQUE AS NUMERIC(15,4)), 0, :BALANCA, TRUE) RETURNING ID"));
    q.setParam(QStringLiteral("CPROD"), cprod);
    q.setParam(QStringLiteral("CBARRA"), cbarra);
    q.setParam(QStringLiteral("XPROD"), xprod);
    q.setParam(QStringLiteral("VENDA"), venda);
    q.setParam(QStringLiteral("ESTOQUE"), estoque);
    q.setParam(QStringLiteral("BALANCA"), balanca);
    q.executa();
    // RETURNING hands the id back through the open query, so it is read before fecha.
    const int id = q.campo(QStringLiteral("ID")).asInteger();
    q.fecha();
    dm->Transacao().commit();
    return id;
}
