#pragma once

// The register's catalogue for the benchmarks: an embedded database in a
// temporary program folder with the whole schema and `produtos` ordinary
// products (code 100000 + n, barcode "789" + n in 10 digits, "PRODUTO n") and
// `balanca` scale products (code n in 4 digits, "PESADO n", 25,90 a kilo), with
// fresh index statistics. It becomes the global DataModulo.

#include "database/ContextoBanco.h"
#include "database/QVDB.h"

#include <QTemporaryDir>

#include <memory>

class TConfig;

class ContextoBench : public ContextoBanco
{
public:
    QString arquivo, pasta;
    TTipoConexao tipoConexao() const override { return tcWindowsLocalEmbarcado; }
    QString localBanco() const override { return arquivo; }
    QString ipServidorBanco() const override { return QString(); }
    int portaBanco() const override { return 3050; }
    QString usuarioBanco() const override { return QStringLiteral("SYSDBA"); }
    QString senhaBanco() const override { return QString(); }
    QString senhaBancoArmazenada() const override { return QString(); }
    int idUsuario() const override { return 1; }
    int nCaixa() const override { return 1; }
    QString senhaInicialGerente() const override { return QStringLiteral("bench"); }
    QString pastaPrograma() const override { return pasta; }
    void aviso(const QString &texto) const override;
};

struct CatalogoBench {
    QTemporaryDir pasta;
    ContextoBench ctx;
    std::unique_ptr<TDataModulo> dm;

    // The program's settings over this folder (embedded, terminal 1), for the
    // code that reads them; set up by carregaConfig.
    std::unique_ptr<TConfig> config;

    CatalogoBench(int produtos, int balanca);
    // Adds the catalogue described above to the schema of `dm`, committed,
    // with fresh statistics of the product indexes.
    static void insereCatalogo(TDataModulo &dm, int produtos, int balanca);
    ~CatalogoBench();
    // Writes the folder's Config.ini, loads the settings from the database and
    // makes them the global Config.
    void carregaConfig();
};
