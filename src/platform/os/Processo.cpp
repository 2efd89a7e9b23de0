/*
 * Turns a request into one child process: localizaPrograma first resolves the program, then
 * executa either launches it detached and returns at once, or starts it, waits, and collects its
 * output and exit status. Failing to start raises ErroProcesso, whereas a time-out, a crash or a
 * non-zero exit code comes back in the result. executaLinhaComando feeds the same path with the
 * shell as the program.
 */
#include "platform/os/Processo.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace os {

ResultadoProcesso executa(const PedidoProcesso &pedido)
{
    ResultadoProcesso r;
    const QString programa = localizaPrograma(pedido.programa);
    if (programa.isEmpty())
        throw ErroProcesso(QStringLiteral("Programa não encontrado: %1").arg(pedido.programa).toStdString());

    if (!pedido.esperar) {
        QProcess p;
        p.setProgram(programa);
        p.setArguments(pedido.argumentos);
        p.setProcessEnvironment(pedido.ambiente);
        if (!pedido.pasta.isEmpty())
            p.setWorkingDirectory(pedido.pasta);
        if (!pedido.saidaEmArquivo.isEmpty())
            p.setStandardOutputFile(pedido.saidaEmArquivo, QIODevice::Append);
        qint64 pid = 0;
        if (!p.startDetached(&pid))
            throw ErroProcesso(QStringLiteral("Não foi possível executar %1").arg(programa).toStdString());
        r.iniciado = true;
        return r;
    }

    QProcess p;
    p.setProgram(programa);
    p.setArguments(pedido.argumentos);
    p.setProcessEnvironment(pedido.ambiente);
    if (!pedido.pasta.isEmpty())
        p.setWorkingDirectory(pedido.pasta);
    if (!pedido.saidaEmArquivo.isEmpty()) {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setStandardOutputFile(pedido.saidaEmArquivo, QIODevice::Append);
    } else if (!pedido.capturar) {
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
    }
    p.start();
    if (!p.waitForStarted(-1))
        throw ErroProcesso(QStringLiteral("Não foi possível executar %1: %2").arg(programa, p.errorString()).toStdString());
    r.iniciado = true;
    // Ends the child's standard input, so a program that reads it sees end of file instead of
    // waiting for data.
    p.closeWriteChannel();
    const bool le = pedido.capturar && pedido.saidaEmArquivo.isEmpty();
    const bool terminou = p.waitForFinished(pedido.limiteMs);
    if (!terminou) {
        p.kill();
        p.waitForFinished(-1);
    }
    // Read before the time-out return, so a killed program still delivers what it had written;
    // codigo stays -1 then, as it does after a crash.
    if (le) {
        r.saida = p.readAllStandardOutput();
        r.erros = p.readAllStandardError();
    }
    if (!terminou)
        return r;
    r.terminou = p.exitStatus() == QProcess::NormalExit;
    r.codigo = r.terminou ? p.exitCode() : -1;
    return r;
}

ResultadoProcesso executaLinhaComando(const QString &linha, bool esperar)
{
    PedidoProcesso p;
    p.programa = QStringLiteral("/bin/sh");
    p.argumentos = {QStringLiteral("-c"), linha};
    p.esperar = esperar;
    return executa(p);
}

QString localizaPrograma(const QString &nome)
{
    // A relative path is checked against this process's current folder and made absolute, so
    // pedido.pasta does not change which program runs.
    if (nome.contains(QLatin1Char('/'))) {
        const QFileInfo fi(nome);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(nome);
}

} // namespace os
