/*
 * Gives each screen test its own Firebird database with the program's tables in place. The tables
 * are created once, in a model file that SetUp copies into the test's folder before it builds the
 * configuration and data module and publishes them as globals. The query helpers return the first
 * column of the first row.
 */
#include "BancoTelas.h"

#include "database/Tabelas.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"
#include "testutil/BancoModelo.h"
#include "testutil/RoteiroDialogos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {

QString modelo()
{
    static const QString arquivo = BancoModelo::arquivo(QStringLiteral("telas"), [](const QString &novo) {
        const QString pasta = QFileInfo(novo).absolutePath();
        QVCrypt::setPastaChave(pasta);
        TQVConfig::setSenhaInicialGerente(QString::fromLatin1(BancoTelasTest::SenhaGerente));
        TConfig cfg(pasta);
        RoteiroDialogos roteiro;
        roteiro.aceitaAvisos();
        TDataModulo dm(cfg);
        cfg.setDataModulo(&dm);
        TTabelas::CriaTabelas(dm);
        // Disconnects before the file is handed over as a model, as it is copied afterwards like
        // an ordinary file.
        dm.Desconecta();
        return QFile::exists(novo);
    });
    return arquivo;
}

} // namespace

void BancoTelasTest::SetUp()
{
    FirebirdTeste::isolaTravas();
    ASSERT_TRUE(pasta.isValid());
    const QString origem = modelo();
    ASSERT_FALSE(origem.isEmpty());
    ASSERT_TRUE(QFile::exists(origem));
    ASSERT_TRUE(QFile::copy(origem, pasta.filePath(QStringLiteral("db.fdb"))));
    // The copy takes over the model's permissions, and the test needs to write to it.
    QFile::setPermissions(pasta.filePath(QStringLiteral("db.fdb")), QFile::ReadOwner | QFile::WriteOwner);
    QVCrypt::setPastaChave(pasta.path());
    config = std::make_unique<TConfig>(pasta.path());
    dm = std::make_unique<TDataModulo>(*config);
    config->setDataModulo(dm.get());
    Config = config.get();
    DataModulo = dm.get();
}

void BancoTelasTest::TearDown()
{
    Config = nullptr;
    DataModulo = nullptr;
    // The data module was built on *config, so it goes first, after the globals stop pointing at
    // either.
    dm.reset();
    config.reset();
}

int BancoTelasTest::conta(const QString &sql, const TParametros &params)
{
    TFbQuery &q = dm->QueryAux();
    q.fecha();
    q.setSQL(sql);
    for (const auto &[n, v] : params)
        q.setParam(n, v);
    q.abre();
    const int r = q.campo(q.colunas().value(0)).asInteger();
    q.fecha();
    // Ends the read's transaction, so it does not stay open between calls.
    dm->Transacao().commit();
    return r;
}

QString BancoTelasTest::texto(const QString &sql, const TParametros &params)
{
    TFbQuery &q = dm->QueryAux();
    q.fecha();
    q.setSQL(sql);
    for (const auto &[n, v] : params)
        q.setParam(n, v);
    q.abre();
    const QString r = q.campo(q.colunas().value(0)).asString();
    q.fecha();
    dm->Transacao().commit();
    return r;
}
