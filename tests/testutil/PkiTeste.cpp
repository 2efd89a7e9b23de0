/*
 * Runs the PKI script at the first request in the process and keeps either the resulting folder or
 * an error text, never both. The accessors all go through that one shared state, so whichever is
 * called first pays for the run.
 */
#include "testutil/PkiTeste.h"

#include "testutil/Ambiente.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <mutex>

#include <unistd.h>

namespace PkiTeste {
namespace {

struct Estado
{
    QString pasta;
    QString erro;
};

// One PKI per user and version of the script, shared by every test program of the run
// (and of later runs): the script makes it once, under a lock.
Estado &estado()
{
    static Estado e;
    static std::once_flag umaVez;
    // A failure is final for this process too: the lambda returns normally, so the script is not
    // started again.
    std::call_once(umaVez, [] {
        const QString script = Ambiente::pastaFonte() + QStringLiteral("/tests/peers/pki.sh");
        QFile f(script);
        if (!f.open(QIODevice::ReadOnly)) {
            e.erro = QStringLiteral("script não encontrado: ") + script;
            return;
        }
        // The script's own hash names the folder, so an edited script gets a new one.
        const QString versao = QString::fromLatin1(
            QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex().left(12));
        const QString pasta = QDir::tempPath() + QStringLiteral("/trovex-pki-%1-%2").arg(getuid()).arg(versao);
        QProcess p;
        p.start(QStringLiteral("/bin/sh"), {script, pasta});
        // After two minutes without an end, or on a crash or nonzero exit, pasta stays empty.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            e.erro = QStringLiteral("pki.sh falhou: ") + QString::fromUtf8(p.readAllStandardError());
            return;
        }
        e.pasta = pasta;
    });
    return e;
}

} // namespace

QString pasta() { return estado().pasta; }
QString erro() { return estado().erro; }
QString arquivo(const QString &nome) { return pasta() + QLatin1Char('/') + nome; }

QByteArray ler(const QString &nome)
{
    QFile f(arquivo(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString senha() { return QStringLiteral("1234"); }

} // namespace PkiTeste
