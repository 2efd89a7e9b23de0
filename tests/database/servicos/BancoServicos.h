/*
 * Gives each test a fresh embedded Firebird database in its own temporary folder, plus the paths
 * and services the data module asks for. SetUp fills ctx and servicos before abre builds the
 * module from them, and TearDown closes it. Tests may call fecha and abre in between, for instance
 * after changing ctx.local.
 */
#pragma once

#include "database/QVDB.h"
#include "peers/firebird/ServidorFirebird.h"
#include "database/servicos/ServicosTeste.h"
#include "testutil/RoteiroDialogos.h"

#include "database/ContextoTeste.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A new embedded database with the base tables, and the services context.
class BancoServicos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FirebirdTeste::isolaTravas();
        ASSERT_TRUE(pasta.isValid());
        ctx.local = pasta.filePath(QStringLiteral("db.fdb"));
        ctx.pasta = pasta.path();
        servicos.data = pasta.filePath(QStringLiteral("data"));
        servicos.backup = pasta.filePath(QStringLiteral("bkp"));
        servicos.programa = pasta.path();
        QDir().mkpath(servicos.data);
        abre();
    }

    void TearDown() override { fecha(); }

    // A new database file is created without any warning.
    void abre()
    {
        RoteiroDialogos roteiro;
        dm = std::make_unique<TDataModulo>(ctx);
        dm->setServicos(&servicos);
        DataModulo = dm.get();
    }

    void fecha()
    {
        // The global pointer is cleared first so that nothing reaches a module being destroyed. A
        // second call, as from TearDown after a test's own, changes nothing.
        DataModulo = nullptr;
        dm.reset();
    }

    int conta(const QString &sql, const TParametros &p = {})
    {
        dm->AbreSQL(sql, p);
        return dm->Query().campo(dm->Query().colunas().value(0)).asInteger();
    }

    QString dado(const QString &sql, const TParametros &p = {})
    {
        dm->AbreSQL(sql, p);
        return dm->Query().campo(dm->Query().colunas().value(0)).asString();
    }

    QString arquivo(const QString &nome, const QByteArray &conteudo)
    {
        const QString c = QDir(servicos.data).filePath(nome);
        QFile f(c);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(conteudo);
        return c;
    }

    QTemporaryDir pasta;
    ContextoTeste ctx;
    ServicosTeste servicos;
    // Declared last, so it is destroyed before the context, services and folder it uses.
    std::unique_ptr<TDataModulo> dm;
};
