// The scoped transaction guard: explicit commit, rollback when the scope is left
// without it, nested guards joining the outer one, savepoints.
#include "BancoTeste.h"

#include "platform/sql/ErroBanco.h"
#include "platform/sql/GuardaTransacao.h"

#include <stdexcept>

namespace {

// Each test gets a table T of its own making and judges the result mostly by counting rows from a
// second connection, because the fixture's own transaction would also see rows it has not
// committed.
class GuardaTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        executa(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N VARCHAR(10))"));
    }

    // Runs on the fixture's shared query and commits nothing, so the caller's guard decides the
    // row's fate. ID is the primary key, so a test must not reuse a number that is still in the
    // table.
    void insere(int id)
    {
        query->setSQL(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
        query->setParam(QStringLiteral("ID"), id);
        query->executa();
    }

    // Rows as another connection sees them: only committed work.
    int linhasVistasDeFora()
    {
        TFbConexao c;
        TFbTransacao t(&c);
        configura(c, t, conexao->banco());
        TFbQuery q(&c);
        q.setSQL(QStringLiteral("SELECT COUNT(*) N FROM T"));
        q.abre();
        return int(q.campo(QStringLiteral("N")).asInteger());
    }
};

TEST_F(GuardaTest, CommitKeepsEverythingAndLeavingWithoutItKeepsNothing)
{
    {
        TGuardaTransacao g(*transacao);
        insere(1);
        insere(2);
        g.commit();
    }
    EXPECT_EQ(linhasVistasDeFora(), 2);
    EXPECT_FALSE(transacao->ativa());

    // The lambda gives the exception a scope to leave: g is destroyed during unwinding with no
    // commit, so row 3 is undone and the outside count stays at 2.
    auto falha = [&] {
        TGuardaTransacao g(*transacao);
        insere(3);
        throw std::runtime_error("falha no meio");
    };
    EXPECT_THROW(falha(), std::runtime_error);
    EXPECT_FALSE(transacao->ativa());
    EXPECT_EQ(linhasVistasDeFora(), 2);
}

TEST_F(GuardaTest, CommitsOfRoutinesCalledInsideJoinTheGuard)
{
    TGuardaTransacao g(*transacao);
    insere(1);
    // While g is open this call does not end the transaction, so row 1 stays invisible outside and
    // g.rollback() can still undo it.
    transacao->commit(); // a routine that commits its own statement
    EXPECT_TRUE(transacao->ativa());
    EXPECT_EQ(linhasVistasDeFora(), 0);
    g.rollback();
    EXPECT_EQ(linhasVistasDeFora(), 0);
}

TEST_F(GuardaTest, NestedGuardsJoinTheOuterOne)
{
    TGuardaTransacao externo(*transacao);
    EXPECT_TRUE(externo.externa());
    insere(1);
    {
        TGuardaTransacao interno(*transacao);
        EXPECT_FALSE(interno.externa());
        insere(2);
        interno.commit();
    }
    EXPECT_EQ(linhasVistasDeFora(), 0) << "the inner commit only joins";
    externo.commit();
    EXPECT_EQ(linhasVistasDeFora(), 2);
    // The count is back to zero although externo is still in scope: its commit() releases it,
    // without waiting for the destructor.
    EXPECT_EQ(transacao->guardas(), 0);
}

TEST_F(GuardaTest, AFailedInnerPartFailsTheWholeWork)
{
    TGuardaTransacao externo(*transacao);
    insere(1);
    try {
        TGuardaTransacao interno(*transacao);
        insere(2);
        throw std::runtime_error("etapa interna");
    } catch (const std::runtime_error &) {
        // A caller that swallows the inner failure must not keep half the work.
    }
    insere(3);
    // The inner guard was left without a commit, so the outer one refuses to save rows 1 and 3 on
    // their own. The failed commit still rolls back and releases the guard, which lets depois
    // start as a new outermost one.
    EXPECT_THROW(externo.commit(), ErroBanco);
    EXPECT_EQ(linhasVistasDeFora(), 0);
    EXPECT_EQ(transacao->guardas(), 0);

    // The next piece of work starts clean.
    TGuardaTransacao depois(*transacao);
    insere(4);
    depois.commit();
    EXPECT_EQ(linhasVistasDeFora(), 1);
}

TEST_F(GuardaTest, ARollbackInsideTheGuardFailsItsCommit)
{
    TGuardaTransacao g(*transacao);
    insere(1);
    transacao->rollback(); // e.g. a routine undoing its failed statement
    // Statements still run after the rollback, but a commit here would keep row 2 without row 1,
    // so it is refused.
    insere(2);
    EXPECT_THROW(g.commit(), ErroBanco);
    EXPECT_EQ(linhasVistasDeFora(), 0);
}

TEST_F(GuardaTest, ACommitTwiceIsRefused)
{
    TGuardaTransacao g(*transacao);
    insere(1);
    g.commit();
    // The first commit already ended the guard's work; the refusal leaves the committed row 1 in
    // place.
    EXPECT_THROW(g.commit(), ErroBanco);
    EXPECT_EQ(linhasVistasDeFora(), 1);
}

TEST_F(GuardaTest, ASavepointUndoesOnlyItsPart)
{
    TGuardaTransacao g(*transacao);
    insere(1);
    transacao->criaPontoSalvamento(QStringLiteral("PARTE"));
    insere(2);
    // Row 2 came after the savepoint and is undone, while row 1 came before it and stays. Going
    // back does not remove the savepoint, so it can still be released next; with row 3 added, the
    // list reads "1,3".
    transacao->voltaAoPontoSalvamento(QStringLiteral("PARTE"));
    transacao->liberaPontoSalvamento(QStringLiteral("PARTE"));
    insere(3);
    g.commit();
    query->setSQL(QStringLiteral("SELECT LIST(ID) L FROM (SELECT ID FROM T ORDER BY ID)"));
    query->abre();
    EXPECT_EQ(query->campo(QStringLiteral("L")).asString(), QStringLiteral("1,3"));
    // A savepoint name becomes part of the statement text, so one that is not a plain identifier
    // is refused.
    EXPECT_THROW(transacao->criaPontoSalvamento(QStringLiteral("X; DROP TABLE T")), ErroBanco);
}

} // namespace
