#pragma once

// A terminal of the program for the benchmarks: a temporary program folder
// with its Config.ini, an embedded database with the whole schema, and the
// settings and database objects over it, installed as the global Config and
// DataModulo.

#include "app/libConfig.h"
#include "database/QVDB.h"
#include "database/Tabelas.h"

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
        QFile ini(pasta.filePath(QStringLiteral("Config.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[CONFIGS]\nTIPO CONEXAO=" + QByteArray::number(int(tcWindowsLocalEmbarcado)) + "\nLOCAL BANCO="
                  + pasta.filePath(QStringLiteral("bench.fdb")).toUtf8() + "\nCAIXA=1\n");
        ini.close();
        config = std::make_unique<TConfig>(pasta.path());
        dm = std::make_unique<TDataModulo>(*config);
        config->setDataModulo(dm.get());
        DataModulo = dm.get();
        Config = config.get();
        TTabelas::CriaTabelas(*dm);
        config->Carrega();
    }
};
