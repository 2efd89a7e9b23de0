#pragma once

#include "database/ContextoBanco.h"
#include "database/QVDB.h"
#include "platform/sql/ErroBanco.h"
#include "testutil/RoteiroDialogos.h"
#include "testutil/banco/BancoTeste.h"

#include <QTemporaryDir>

#include "testutil/ImpressaoQt.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>


// A workstation in the embedded mode, terminal 3, user 1.
using ContextoCadastros = ContextoEmbarcado;

// Each test works on its own copy of a database on which the schema builder ran
// once (the copy is built once per build of this program, beside it). Every dialog
// must be scripted on `roteiro`.
class BancoCadastros : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement through a connection query of its own and commits.
    void executa(const QString &sql, const TParametros &params = {});
    // The first column of the first row (NULL when there is none); commits.
    Valor valor(const QString &sql, const TParametros &params = {});
    int conta(const QString &sql, const TParametros &params = {}) { return valor(sql, params).asInteger(); }
    // Audit rows written so far, as "TABELA.CAMPO: antigo -> novo".
    QStringList auditoria(const QString &tabela = QString());
    // A product row written straight into the table; its id.
    int produto(const QString &cprod, const QString &xprod, const QString &venda, bool balanca = false,
                const QString &cbarra = QString(), const QString &estoque = QStringLiteral("0"));

    QTemporaryDir pasta;
    ContextoCadastros ctx;
    std::unique_ptr<TDataModulo> dm;
    std::unique_ptr<RoteiroDialogos> roteiro;
};
