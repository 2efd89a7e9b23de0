#pragma once

// A throw-away certificate made by the tests' PKI script, once per run: the
// folder holding ecnpj.pfx (password "1234"). Benchmarks that sign use it.

#include <QDir>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <cstdlib>

inline QString PastaPki()
{
    static const QString pasta = [] {
        const QString p = QDir::tempPath() + QStringLiteral("/trovex-bench-pki");
        QProcess proc;
        proc.start(QStringLiteral("/bin/sh"), {QStringLiteral(TROVEX_SOURCE_DIR "/tests/peers/pki.sh"), p});
        if (!proc.waitForFinished(120000) || proc.exitCode() != 0) {
            std::fprintf(stderr, "pki.sh falhou: %s\n", proc.readAllStandardError().constData());
            std::exit(1);
        }
        return p;
    }();
    return pasta;
}
