/*
 * Runs tls_local.sh once, on the first call, and gives every caller the same paths into its
 * temporary folder.
 */
#include "peers/TlsLocal.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

const TlsLocal &TlsLocal::compartilhado()
{
    // Static, so the files outlive this call and last until the program exits.
    static QTemporaryDir dir;
    static const TlsLocal tls = [] {
        TlsLocal t;
        t.pasta = dir.path();
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral(TROVEX_PEERS_DIR "/tls_local.sh"), t.pasta});
        // waitForFinished is also false when bash cannot start, so exitCode is read only after a
        // finished run.
        if (!dir.isValid() || !p.waitForFinished(60000) || p.exitCode() != 0) {
            std::fprintf(stderr, "tls_local.sh falhou: %s\n", p.readAllStandardError().constData());
            std::abort();
        }
        t.ca = t.pasta + QStringLiteral("/ca.pem");
        t.outraCa = t.pasta + QStringLiteral("/outra-ca.pem");
        t.certificado = t.pasta + QStringLiteral("/servidor.pem");
        t.chave = t.pasta + QStringLiteral("/servidor.key");
        return t;
    }();
    return tls;
}
