/*
 * Builds a SoftHSM2 token on first use and hands tests what they need to open it. The accessors
 * for the module, the error and the serial number go through one shared state, which the first
 * such call fills by running command-line tools in turn: create the token, import the key, convert
 * the certificate, write it to the token, read its serial number. The label and PIN are constants,
 * used by that setup as well as by the tests.
 */
#include "testutil/TokenTeste.h"

#include "testutil/PkiTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

namespace TokenTeste {
namespace {

const char *const MODULO = "/usr/lib/softhsm/libsofthsm2.so";

struct Estado
{
    // Owns the folder with the token and its configuration, so it must live as long as the token
    // is in use. modulo() also reads it as the sign that there is a token to offer.
    std::unique_ptr<QTemporaryDir> pasta;
    QString erro;
    QString serie;
};

// Runs a tool to its end, waiting at most 60 seconds. A tool that cannot start, times out, crashes
// or returns a non-zero code gives false, with its output added to the message; the merged
// channels bring its stderr into that text.
bool rodar(const QString &programa, const QStringList &args, QString &erro, QByteArray *saida = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        erro = programa + QStringLiteral(" falhou: ") + QString::fromUtf8(p.readAll());
        return false;
    }
    if (saida)
        *saida = p.readAll();
    return true;
}

Estado &estado()
{
    static Estado e;
    static std::once_flag umaVez;
    // A setup that fails still returns normally, so call_once counts it as done: later calls get
    // the same error and do not try again.
    std::call_once(umaVez, [] {
        if (PkiTeste::pasta().isEmpty()) {
            e.erro = PkiTeste::erro();
            return;
        }
        if (!QFile::exists(QString::fromLatin1(MODULO))) {
            e.erro = QStringLiteral("SoftHSM2 não instalado (%1)").arg(QString::fromLatin1(MODULO));
            return;
        }
        e.pasta = std::make_unique<QTemporaryDir>();
        const QString tokens = e.pasta->filePath(QStringLiteral("tokens"));
        QDir().mkpath(tokens);
        const QString conf = e.pasta->filePath(QStringLiteral("softhsm2.conf"));
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly)) {
            e.erro = QStringLiteral("softhsm2.conf não gravado");
            return;
        }
        f.write("directories.tokendir = " + QFile::encodeName(tokens) + "\nobjectstore.backend = file\nlog.level = ERROR\n");
        f.close();
        // Must come before the tools below run, since the child processes inherit this variable
        // and find the token folder through it.
        qputenv("SOFTHSM2_CONF", QFile::encodeName(conf));

        const QString der = e.pasta->filePath(QStringLiteral("ecnpj.der"));
        QByteArray serie;
        // The chain stops at the first failure, leaving that tool's message in the state. Later
        // commands find the token by its label, and key and certificate share the id 01, by which
        // PKCS#11 users pair them.
        if (!rodar(QStringLiteral("softhsm2-util"),
                   {QStringLiteral("--init-token"), QStringLiteral("--free"), QStringLiteral("--label"), rotulo(),
                    QStringLiteral("--so-pin"), QStringLiteral("87654321"), QStringLiteral("--pin"), pin()},
                   e.erro)
            || !rodar(QStringLiteral("softhsm2-util"),
                      {QStringLiteral("--import"), PkiTeste::arquivo(QStringLiteral("ecnpj.key")), QStringLiteral("--token"),
                       rotulo(), QStringLiteral("--label"), QStringLiteral("ecnpj"), QStringLiteral("--id"),
                       QStringLiteral("01"), QStringLiteral("--pin"), pin()},
                      e.erro)
            || !rodar(QStringLiteral("openssl"),
                      {QStringLiteral("x509"), QStringLiteral("-in"), PkiTeste::arquivo(QStringLiteral("ecnpj.pem")),
                       QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"), der},
                      e.erro)
            || !rodar(QStringLiteral("pkcs11-tool"),
                      {QStringLiteral("--module"), QString::fromLatin1(MODULO), QStringLiteral("--token-label"), rotulo(),
                       QStringLiteral("--login"), QStringLiteral("--pin"), pin(), QStringLiteral("--write-object"), der,
                       QStringLiteral("--type"), QStringLiteral("cert"), QStringLiteral("--id"), QStringLiteral("01"),
                       QStringLiteral("--label"), QStringLiteral("ecnpj")},
                      e.erro)
            || !rodar(QStringLiteral("openssl"),
                      {QStringLiteral("x509"), QStringLiteral("-in"), PkiTeste::arquivo(QStringLiteral("ecnpj.pem")),
                       QStringLiteral("-noout"), QStringLiteral("-serial")},
                      e.erro, &serie)) {
            e.pasta.reset();
            return;
        }
        // "serial=7ABC1001"
        e.serie = QString::fromLatin1(serie.trimmed().mid(serie.indexOf('=') + 1)).toUpper();
    });
    return e;
}

} // namespace

QString modulo() { return estado().pasta ? QString::fromLatin1(MODULO) : QString(); }
QString erro() { return estado().erro; }
QString rotulo() { return QStringLiteral("TROVEX A3"); }
QString pin() { return QStringLiteral("4321"); }
// The text after the equals sign, in upper case: "serial=7ABC1001" gives "7ABC1001".
QString numeroSerie() { return estado().serie; }

} // namespace TokenTeste
