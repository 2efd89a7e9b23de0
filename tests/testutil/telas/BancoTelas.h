#pragma once

#include "app/libConfig.h"
#include "database/QVDB.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A program folder with settings and a database holding the whole schema, whose
// seed manager GERENTE (id 1) has the password SenhaGerente. The schema is built
// once per test program and copied for each test.
class BancoTelasTest : public ::testing::Test
{
public:
    static constexpr const char *SenhaGerente = "MESTRE";

    // The template database: the whole schema (and the states and municipalities
    // when `estados`), built once per build of the test program (see ModeloBanco).
    static QString Modelo(bool estados = false);
    // The template a whole program start finds: Modelo(true) with the fiscal code
    // tables the program carries already loaded, as on every start after the first
    // (without the terminal's marks, so they count as rows from elsewhere and stay).
    static QString ModeloInicio();

protected:
    void SetUp() override;
    void TearDown() override;

    int conta(const QString &sql, const TParametros &params = {});
    QString texto(const QString &sql, const TParametros &params = {});
    // The first column of the first row of a query (committed right away).
    Valor primeiro(const QString &sql, const TParametros &params = {});
    // The characters the text column `coluna` of `tabela` holds, as the database
    // declares it (0: no such text column).
    int tamanhoColuna(const char *tabela, const char *coluna);

    QTemporaryDir pasta;
    std::unique_ptr<TConfig> config;
    std::unique_ptr<TDataModulo> dm;
};
