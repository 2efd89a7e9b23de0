/*
 * Supplies a signing certificate and applies it to a bare TDFeSSL or to a whole component
 * configuration. Both setups go through PastaPki, so the first of them to run makes the
 * certificate and the rest reuse its folder.
 */
#include "ComponenteBench.h"

#include "dfe/ZIDeDFeConfiguracoes.h"
#include "dfe/ssl/ZIDeDFeSSL.h"

#include <QDir>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

QString PastaFonte() { return QStringLiteral(TROVEX_SOURCE_DIR); }

QString PastaPki()
{
    // The static is initialised by the first call only, so the script runs once in a process and
    // later calls return the stored path.
    static const QString pasta = [] {
        const QString p = QDir::tempPath() + QStringLiteral("/trovex-bench-pki");
        QProcess proc;
        proc.start(QStringLiteral("/bin/sh"), {PastaFonte() + QStringLiteral("/tests/peers/pki.sh"), p});
        // Gives the script two minutes. A timeout or a non-zero exit code ends the whole process,
        // since nothing that signs could be measured without the certificate.
        if (!proc.waitForFinished(120000) || proc.exitCode() != 0) {
            std::fprintf(stderr, "pki.sh falhou: %s\n", proc.readAllStandardError().constData());
            std::exit(1);
        }
        return p;
    }();
    return pasta;
}

void ConfiguraAssinadorBench(TDFeSSL &ssl)
{
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setSSLXmlSignLib(xsLibXml2);
    ssl.setArquivoPFX(PastaPki() + QStringLiteral("/ecnpj.pfx"));
    ssl.setSenha(QStringLiteral("1234"));
}

void ConfiguraComponenteBench(TConfiguracoes &conf, const QString &familia)
{
    conf.Geral().setSSLCryptLib(cryOpenSSL);
    conf.Geral().setSSLXmlSignLib(xsLibXml2);
    conf.Certificados().setArquivoPFX(PastaPki() + QStringLiteral("/ecnpj.pfx"));
    conf.Certificados().setSenha(QStringLiteral("1234"));
    conf.Arquivos().setPathSchemas(PastaFonte() + QStringLiteral("/resources/schemas/") + familia);
    conf.WebServices().SetUF(QStringLiteral("PR"));
}
