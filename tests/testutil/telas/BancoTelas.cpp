/*
 * Prepares Firebird databases for the screen tests and gives each test its own copy, with the
 * global Config and DataModulo pointing at it. Templates are built in a temporary folder by
 * running the program's own table creation, and ModeloInicio builds on the one from Modelo(true).
 * The query helpers all go through primeiro, which uses the data module's shared auxiliary query.
 */
#include "BancoTelas.h"

#include "database/ReferenciasPrograma.h"
#include "database/Tabelas.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"
#include "testutil/ModeloBanco.h"
#include "testutil/RoteiroDialogos.h"

#include <QFile>

QString BancoTelasTest::Modelo(bool estados)
{
    // Each variant has its own name, so the one with states never stands in for the plain one.
    const QString nome = estados ? QStringLiteral("telas-estados") : QStringLiteral("telas");
    return ModeloBanco::arquivo(nome, [estados](const QString &destino) {
        QTemporaryDir dir;
        QVCrypt::setPastaChave(dir.path());
        TQVConfig::setSenhaInicialGerente(QString::fromLatin1(SenhaGerente));
        TConfig cfg(dir.path());
        {
            // Declared before the data module, so notices are already being accepted while the
            // tables are created, and the script outlives the module.
            RoteiroDialogos roteiro;
            roteiro.aceitaAvisos();
            TDataModulo dm(cfg);
            cfg.setDataModulo(&dm);
            TTabelas::CriaTabelas(dm);
            if (estados) {
                dm.CriaUFs();
                dm.CriaMunicipios();
            }
            // The module disconnects and goes out of scope before the copy, so db.fdb is not
            // copied while this connection is using it.
            dm.Desconecta();
        }
        return QFile::copy(dir.filePath(QStringLiteral("db.fdb")), destino);
    });
}

QString BancoTelasTest::ModeloInicio()
{
    return ModeloBanco::arquivo(QStringLiteral("telas-inicio"), [](const QString &destino) {
        const QString estados = Modelo(true);
        QTemporaryDir dir;
        if (estados.isEmpty() || !ModeloBanco::copia(estados, dir.filePath(QStringLiteral("db.fdb"))))
            return false;
        QVCrypt::setPastaChave(dir.path());
        TConfig cfg(dir.path());
        {
            RoteiroDialogos roteiro;
            roteiro.aceitaAvisos();
            TDataModulo dm(cfg);
            cfg.setDataModulo(&dm);
            struct Pasta : ContextoServicos {
                QString dados;
                QString localData() const override { return dados; }
            } servicos;
            servicos.dados = dir.filePath(QStringLiteral("data"));
            dm.setServicos(&servicos);
            const int carregadas = CarregaReferenciasPrograma(dm);
            // servicos is declared after dm and so is destroyed before it; the module must drop
            // the pointer first.
            dm.setServicos(nullptr);
            dm.Desconecta();
            // Loading nothing counts as a failure, so a template without the code tables is not
            // copied to its destination.
            if (carregadas == 0)
                return false;
        }
        return QFile::copy(dir.filePath(QStringLiteral("db.fdb")), destino);
    });
}

void BancoTelasTest::SetUp()
{
    FirebirdTeste::isolaTravas();
    ASSERT_TRUE(pasta.isValid());
    // The database must be in the folder before the data module is built on it. The globals are
    // set last, once both objects exist.
    ASSERT_TRUE(ModeloBanco::copia(Modelo(), pasta.filePath(QStringLiteral("db.fdb"))));
    QVCrypt::setPastaChave(pasta.path());
    config = std::make_unique<TConfig>(pasta.path());
    dm = std::make_unique<TDataModulo>(*config);
    config->setDataModulo(dm.get());
    Config = config.get();
    DataModulo = dm.get();
}

void BancoTelasTest::TearDown()
{
    // The globals are cleared first so that they do not point at destroyed objects. The module
    // then goes before the configuration it was built on.
    Config = nullptr;
    DataModulo = nullptr;
    dm.reset();
    config.reset();
}

int BancoTelasTest::conta(const QString &sql, const TParametros &params)
{
    return primeiro(sql, params).asInteger();
}

int BancoTelasTest::tamanhoColuna(const char *tabela, const char *coluna)
{
    // The names are compared with Firebird's system tables, which store unquoted identifiers in
    // upper case, so they must be passed that way.
    return conta(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T "
                                "AND RF.RDB$FIELD_NAME = :C"),
                 {{QStringLiteral("T"), QString::fromLatin1(tabela)}, {QStringLiteral("C"), QString::fromLatin1(coluna)}});
}

QString BancoTelasTest::texto(const QString &sql, const TParametros &params)
{
    return primeiro(sql, params).asString();
}

Valor BancoTelasTest::primeiro(const QString &sql, const TParametros &params)
{
    TFbQuery &q = dm->QueryAux();
    // The query is shared, so whatever an earlier user left open is closed before the new SQL is
    // set.
    q.fecha();
    q.setSQL(sql);
    for (const auto &[n, v] : params)
        q.setParam(n, v);
    q.abre();
    // The column is looked up by the first name in the result, so callers need no alias. The value
    // is taken before the query closes.
    const Valor r = q.campo(q.colunas().value(0));
    q.fecha();
    // This commits the module's whole transaction, including changes a test had pending in it.
    dm->Transacao().commit();
    return r;
}
