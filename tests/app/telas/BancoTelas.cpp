#include "BancoTelas.h"

#include "database/Tabelas.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"
#include "testutil/RoteiroDialogos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {

// Building the schema takes seconds and CTest runs every test in a process of its
// own: the database is built once per build of this program, beside it, and each
// test copies it.
QString modelo()
{
    static QString arquivo;
    if (!arquivo.isEmpty())
        return arquivo;
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    const QString chave = QString::number(programa.lastModified().toMSecsSinceEpoch(), 16);
    const QString destino = programa.absoluteDir().filePath(QStringLiteral("telas-%1.fdb").arg(chave));
    QLockFile trava(destino + QStringLiteral(".lock"));
    trava.setStaleLockTime(0);
    if (!trava.lock())
        return QString();
    if (!QFile::exists(destino)) {
        for (const QFileInfo &velho : programa.absoluteDir().entryInfoList({QStringLiteral("telas-*.fdb")}))
            QFile::remove(velho.absoluteFilePath());
        QTemporaryDir dir;
        QVCrypt::setPastaChave(dir.path());
        TQVConfig::setSenhaInicialGerente(QString::fromLatin1(BancoTelasTest::SenhaGerente));
        TConfig cfg(dir.path());
        {
            RoteiroDialogos roteiro;
            roteiro.aceitaAvisos();
            TDataModulo dm(cfg);
            cfg.setDataModulo(&dm);
            TTabelas::CriaTabelas(dm);
            dm.Desconecta();
        }
        if (!QFile::copy(dir.filePath(QStringLiteral("db.fdb")), destino + QStringLiteral(".tmp"))
            || !QFile::rename(destino + QStringLiteral(".tmp"), destino))
            return QString();
    }
    arquivo = destino;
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
