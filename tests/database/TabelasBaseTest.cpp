/*
 * Checks how the database object prepares its base tables: what a new database holds, and what
 * later runs repair or leave alone. The fixture supplies dm, and the tests damage the tables
 * through its SQL calls. They then run the creation again, either by constructing a new
 * TDataModulo or by calling CriaTabelasBase() on the live one, and count rows to see which were
 * put back.
 */
#include "ContextoTeste.h"

TEST_F(BaseTeste, BancoNovoRecebeTabelasIndicesGerenteEUnidades)
{
    for (const char *idx : {"IDX_CONFIG_CAMPO", "IDX_RELAT_ALTER_DATA", "IDX_NCM_DESCR"})
        EXPECT_TRUE(dm->ExisteIndice(QString::fromLatin1(idx))) << idx;
    dm->AbreSQL(QStringLiteral("SELECT ID, NOME, SENHA, ATIVO FROM USUARIOS"));
    EXPECT_EQ(dm->Query().campo(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_EQ(dm->Query().campo(QStringLiteral("NOME")).asString(), QStringLiteral("GERENTE"));
    EXPECT_EQ(dm->Query().campo(QStringLiteral("SENHA")).asString(), QStringLiteral("semente-gerente"));
    EXPECT_TRUE(dm->Query().campo(QStringLiteral("ATIVO")).asBoolean());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM UND_MEDIDA")), 62);
    for (const char *t : {"NCM", "IBPT", "CEST_ST", "ANP", "CBENEF", "CFOP", "CONTABILIDADES", "CONFIG", "RELATORIO_ALTERACOES"})
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t)), 0) << t;

    // The accented descriptions show that text comes back from the database intact; both sides are
    // compared as QString, not as bytes.
    const struct { const char *cod, *descr; } unidades[] = {
        {"GALAO", "GALÃO"}, {"M3", "METRO CÚBICO"}, {"PC", "PEÇA"}, {"BANDEJ", "BANDEJA"}, {"VASIL", "VASILHAME"}};
    for (const auto &u : unidades) {
        dm->Query().setSQL(QStringLiteral("SELECT DESCR FROM UND_MEDIDA WHERE COD = :COD"));
        dm->Query().setParam(QStringLiteral("COD"), QString::fromUtf8(u.cod));
        dm->Query().abre();
        EXPECT_EQ(dm->Query().campo(QStringLiteral("DESCR")).asString(), QString::fromUtf8(u.descr));
    }
    // No primary key: equal IDs are accepted.
    dm->ExecutaSQL(QStringLiteral("INSERT INTO RELATORIO_ALTERACOES (ID) VALUES (9)"));
    dm->ExecutaSQL(QStringLiteral("INSERT INTO RELATORIO_ALTERACOES (ID) VALUES (9)"));
}

TEST_F(BaseTeste, PartidaInterrompidaEhCompletadaNaSeguinte)
{
    // No user is left at all, which is the case where GERENTE is created again.
    // GerenteExcluidoComOutrosUsuariosNaoVolta covers the opposite case.
    dm->ExecutaSQL(QStringLiteral("DELETE FROM USUARIOS"));
    // Three of the 62 units go, leaving 59. Finding exactly 62 afterwards means the gaps were
    // filled without duplicating the rest.
    dm->ExecutaSQL(QStringLiteral("DELETE FROM UND_MEDIDA WHERE COD IN ('KG', 'VIDRO', 'AMPOLA')"));
    dm->ExecutaSQL(QStringLiteral("DROP INDEX IDX_CONFIG_CAMPO"));
    dm->ExecutaSQL(QStringLiteral("DROP TABLE CFOP"));
    // Destroys the old object first; a plain assignment would construct the new one while the old
    // one was still alive.
    dm.reset();

    RoteiroDialogos roteiro;
    dm = std::make_unique<TDataModulo>(ctx);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM UND_MEDIDA")), 62);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE NOME = 'GERENTE'")), 1);
    EXPECT_TRUE(dm->ExisteIndice(QStringLiteral("IDX_CONFIG_CAMPO")));
    EXPECT_TRUE(dm->ExisteTabela(QStringLiteral("CFOP")));
}

TEST_F(BaseTeste, GerenteExcluidoComOutrosUsuariosNaoVolta)
{
    dm->ExecutaSQL(QStringLiteral("INSERT INTO USUARIOS (NOME, ATIVO) VALUES ('MARIA', TRUE)"));
    dm->ExecutaSQL(QStringLiteral("DELETE FROM USUARIOS WHERE NOME = 'GERENTE'"));
    dm->ExecutaSQL(QStringLiteral("UPDATE UND_MEDIDA SET DESCR = 'GALAO GRANDE' WHERE COD = 'GALAO'"));
    dm->CriaTabelasBase();
    // MARIA is the one row left, so a count of 1 means GERENTE was not inserted again.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM USUARIOS")), 1);
    dm->AbreSQL(QStringLiteral("SELECT DESCR FROM UND_MEDIDA WHERE COD = 'GALAO'"));
    EXPECT_EQ(dm->Query().campo(QStringLiteral("DESCR")).asString(), QStringLiteral("GALAO GRANDE")); // never overwritten
}

TEST_F(BaseTeste, UnidadesApagadasSaoRecriadas)
{
    dm->ExecutaSQL(QStringLiteral("DROP TABLE UND_MEDIDA"));
    dm->CriaTabelasBase();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM UND_MEDIDA")), 62);
    // Refilling the units must not add a second GERENTE to the untouched users.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM USUARIOS")), 1);
}
