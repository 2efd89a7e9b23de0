#pragma once

#include "database/TipoConexao.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/FbQuery.h"
#include "platform/sql/Valor.h"

#include <QStringList>
#include <QTemporaryDir>

#include "testutil/ImpressaoQt.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable values in the failure messages of the tests.
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "\n" << l.join(QLatin1Char('\n')).toStdString() << "\n";
}

// Each test gets its own copy of one database on which the schema builder ran
// once (a new database: base tables made by the database object, then the
// business schema). The test works on it through a connection of its own and
// runs further starts of the builder with novaPartida().
class BancoEsquema : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    // One more start of the schema builder on this test's database, through a
    // database object of its own. Returns the warnings it showed.
    QStringList novaPartida(TTipoConexao modo = tcWindowsLocalEmbarcado);

    void executa(const QString &sql);
    // The first column of the first row (NULL when there is no row).
    Valor valor(const QString &sql);
    int conta(const QString &sql) { return valor(sql).asInteger(); }
    // Runs a statement that must fail; returns the engine's text ("" when it ran).
    QString falha(const QString &sql);

    QString arquivo() const;
    TFbConexao &conexao() { return *m_conexao; }

    // Runs the builder on a database file, as a start in the given connection
    // mode does (the database object first, then the schema builder); the
    // warnings shown are returned.
    static QStringList criaTabelas(const QString &arquivo, TTipoConexao modo = tcWindowsLocalEmbarcado);
    // A new, empty database file (default character set WIN1252).
    static void criaArquivo(const QString &arquivo);
    // Runs one statement on a database file through a connection of its own.
    static void executaEm(const QString &arquivo, const QString &sql);

private:
    void abre();
    void fecha();

    QTemporaryDir m_pasta;
    std::unique_ptr<TFbConexao> m_conexao;
    std::unique_ptr<TFbTransacao> m_transacao;
};
