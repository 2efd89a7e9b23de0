/*
 * Creates a throw-away database with the program's schema and fills it with products by
 * server-side loops. The constructor goes from folder to connection to tables to rows, and
 * publishes the connection as the global DataModulo on the way. Settings are left out until
 * carregaConfig is called. The filling is a static method, so other fixtures can use it on a
 * database of their own.
 */
#include "CatalogoBench.h"
#include "ProgramaBench.h"

#include "app/libConfig.h"
#include "database/Tabelas.h"
#include "platform/sql/FbQuery.h"

#include <QFile>

#include <cstdio>

void ContextoBench::aviso(const QString &texto) const
{
    std::fprintf(stderr, "aviso: %s\n", qPrintable(texto));
}

CatalogoBench::CatalogoBench(int produtos, int balanca)
{
    // Set before the connection is made, so that the embedded engine keeps its lock files in this
    // folder.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta.filePath(QStringLiteral("lock"))));
    ctx.arquivo = pasta.filePath(QStringLiteral("bench.fdb"));
    ctx.pasta = pasta.path();
    dm = std::make_unique<TDataModulo>(ctx);
    DataModulo = dm.get();
    TTabelas::CriaTabelas(*dm);
    insereCatalogo(*dm, produtos, balanca);
}

void CatalogoBench::insereCatalogo(TDataModulo &dm, int produtos, int balanca)
{
    TFbQuery q(&dm.Conexao());
    // The colons in the block below mark its own variables, not parameters to be bound.
    q.setParamCheck(false);
    q.setSQL(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('', '')"));
    q.executa();
    q.setSQL(QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('', '')"));
    q.executa();
    // One statement makes all the rows on the server. Product 1 gets code 100001, barcode
    // 7890000000001 and price 1.1; prices repeat every 97 products. Scale codes have 4 digits, and
    // LPAD cuts longer numbers, so balanca must stay at 9999 or less for the codes to be distinct.
    q.setSQL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, XPROD, NCM, CEST, UCOM, VENDA, ESTOQUE, "
        "BALANCA, ATIVO) VALUES (1, 1, CAST(100000 + :I AS VARCHAR(20)), '789' || LPAD(:I, 10, '0'), "
        "'PRODUTO ' || :I, '', '', 'UN', 1 + MOD(:I, 97) / 10.0, 100, FALSE, TRUE); I = I + 1; END "
        "I = 1; WHILE (I <= %2) DO BEGIN "
        "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, NCM, CEST, UCOM, VENDA, ESTOQUE, BALANCA, "
        "ATIVO) VALUES (1, 1, LPAD(:I, 4, '0'), 'PESADO ' || :I, '', '', 'KG', 25.90, 0, TRUE, TRUE); "
        "I = I + 1; END END")
                 .arg(produtos)
                 .arg(balanca));
    q.executa();
    // The rows are committed first, so that the statistics are computed over the finished
    // catalogue.
    dm.Transacao().commit();
    // fresh statistics for the new indexes
    for (const char *idx : {"IDX_PRODUTOS_CPROD", "IDX_PRODUTOS_CBARRA", "UNQ_PRODUTOS_CPROD"}) {
        q.setSQL(QStringLiteral("SET STATISTICS INDEX ") + QString::fromLatin1(idx));
        q.executa();
    }
    dm.Transacao().commit();
}

CatalogoBench::~CatalogoBench()
{
    // Clears the global only if it still points to these settings, leaving alone one set by
    // somebody else.
    if (Config == config.get())
        Config = nullptr;
}

void CatalogoBench::carregaConfig()
{
    config = ProgramaBench::configuracao(pasta, ctx.arquivo);
    // The connection must be handed over before Carrega, which reads the settings through it.
    config->setDataModulo(dm.get());
    config->Carrega();
    Config = config.get();
}
