/*
 * Gives each database test a fresh Firebird file and the settings to open it. Free functions
 * configure a connection and its transaction, for a local file or through a test server; the
 * fixture uses the local form. Its query and transaction both hang on one connection, so they are
 * built after it and released before it.
 */
#pragma once

#include "peers/firebird/ServidorFirebird.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/FbQuery.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace BancoTesteConfig {

// The connection and transaction settings of the program.
inline void configura(TFbConexao &c, TFbTransacao &t, const QString &arquivo)
{
    c.setUsuario(QStringLiteral("SYSDBA"));
    c.setBanco(arquivo);
    c.setCharset(QStringLiteral("WIN1252"));
    c.setDialeto(3);
    // Reads see the latest committed row version; a conflicting write waits up to 7 seconds for
    // the other transaction, then fails.
    t.parametros() = QStringList{QStringLiteral("isc_tpb_read_committed"), QStringLiteral("isc_tpb_rec_version"),
                                 QStringLiteral("isc_tpb_wait"), QStringLiteral("isc_tpb_lock_timeout=7")};
}

// The same, for the database file `arquivo` of the test server, reached on 127.0.0.1.
inline void configuraNoServidor(TFbConexao &c, TFbTransacao &t, const ServidorFirebird &servidor,
                                const QString &arquivo)
{
    configura(c, t, arquivo);
    c.setHost(QStringLiteral("127.0.0.1"));
    c.setPorta(servidor.porta());
    c.setSenha(servidor.senha());
}

} // namespace BancoTesteConfig

// A new embedded database in a temporary folder, with the transaction
// parameters the program uses.
class BancoTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FirebirdTeste::isolaTravas();
        ASSERT_TRUE(pasta.isValid());
        conexao = std::make_unique<TFbConexao>();
        transacao = std::make_unique<TFbTransacao>(conexao.get());
        configura(*conexao, *transacao, pasta.filePath(QStringLiteral("teste.fdb")));
        // Creates the file at the path set just above, so the settings must come first.
        conexao->criaBanco();
        query = std::make_unique<TFbQuery>(conexao.get());
    }

    void TearDown() override
    {
        query.reset();
        transacao.reset();
        conexao.reset();
    }

    static void configura(TFbConexao &c, TFbTransacao &t, const QString &arquivo)
    {
        // The qualifier is needed: a bare call would find this member again and recurse forever.
        BancoTesteConfig::configura(c, t, arquivo);
    }

    // Commits whatever else is pending on the shared transaction too; if the statement throws, the
    // commit is skipped.
    void executa(const QString &sql)
    {
        query->setSQL(sql);
        query->executa();
        transacao->commit();
    }

    // Declared first, so destroyed last: the folder is removed after the connection is gone.
    QTemporaryDir pasta;
    std::unique_ptr<TFbConexao> conexao;
    std::unique_ptr<TFbTransacao> transacao;
    std::unique_ptr<TFbQuery> query;
};
