/*
 * Gives the message tests the path of a schema file, the errors of a validation against it, and
 * gzip + Base64 text made by a shell pipeline. A schema that cannot be found, or a shell that does
 * not start, comes back as an empty string, which the tests look for before going on.
 */
#include "Apoio.h"

#include "testutil/Ambiente.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace ApoioMensagens {

QString Schema(const char *pacote, const char *arquivo)
{
    const QString recursos = Ambiente::pastaRecursos();
    if (recursos.isEmpty())
        return {};
    const QString caminho = QDir(recursos).filePath(QStringLiteral("schemas/") + QLatin1String(pacote) + QLatin1Char('/')
                                                  + QLatin1String(arquivo));
    return QFileInfo(caminho).isFile() ? caminho : QString();
}

QString ErrosSchema(const QByteArray &xml, const QString &xsd)
{
    return ValidarContraArquivoSchema(xml, xsd);
}

QString GzipBase64(const QByteArray &conteudo)
{
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("gzip -c | base64 -w0")});
    if (!p.waitForStarted())
        return {};
    p.write(conteudo);
    // gzip learns that its input has ended when the channel closes; without this the pipeline
    // would keep waiting for more.
    p.closeWriteChannel();
    p.waitForFinished();
    return QString::fromLatin1(p.readAllStandardOutput());
}

} // namespace ApoioMensagens
