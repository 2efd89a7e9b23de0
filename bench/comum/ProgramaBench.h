#pragma once

// A terminal of the program for the benchmarks: a temporary program folder
// with its Config.ini, an embedded database with the whole schema, and the
// settings and database objects over it, installed as the global Config and
// DataModulo.

#include "app/libConfig.h"
#include "database/QVDB.h"
#include "database/Tabelas.h"
#include "platform/crypt/QVCrypt.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

struct ProgramaBench {
    QTemporaryDir pasta;
    std::unique_ptr<TConfig> config;
    std::unique_ptr<TDataModulo> dm;

    ProgramaBench()
    {
        qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta.filePath(QStringLiteral("lock"))));
        // The cipher's key file belongs to this throw-away folder, not to the
        // folder the benchmark was started from.
        QVCrypt::setPastaChave(pasta.path());
        config = configuracao(pasta, pasta.filePath(QStringLiteral("bench.fdb")));
        dm = std::make_unique<TDataModulo>(*config);
        config->setDataModulo(dm.get());
        DataModulo = dm.get();
        Config = config.get();
        TTabelas::CriaTabelas(*dm);
        config->Carrega();
    }

    // Writes the folder's Config.ini (the embedded database `banco`, terminal 1)
    // and gives the settings over the folder, not yet loaded.
    static std::unique_ptr<TConfig> configuracao(const QTemporaryDir &pasta, const QString &banco)
    {
        QFile ini(pasta.filePath(QStringLiteral("Config.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[CONFIGS]\nTIPO CONEXAO=" + QByteArray::number(int(tcWindowsLocalEmbarcado)) + "\nLOCAL BANCO="
                  + banco.toUtf8() + "\nCAIXA=1\n");
        ini.close();
        return std::make_unique<TConfig>(pasta.path());
    }
};
