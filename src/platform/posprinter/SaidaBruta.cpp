/*
 * Delivers a finished receipt as raw bytes by one of three routes: a TCP connection, a file or
 * device node, or the lp command. criaSaida reads the destination text and picks the route, but
 * opens nothing. The caller then runs abre() and passes the whole job to a single envia(), which
 * also closes the connection, file or input pipe, so a further job needs another abre(). The two
 * listing functions at the end supply names that criaSaida can take as destinations.
 */
#include "platform/posprinter/SaidaBruta.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QUrl>

namespace posprinter {

namespace {

class SaidaTcp : public SaidaBruta
{
public:
    SaidaTcp(QString host, quint16 porta, int tempo)
        : m_host(std::move(host)), m_porta(porta), m_tempo(tempo)
    {
    }

    void abre() override
    {
        // connectToHost only starts the connection; the wait makes abre() block until the printer
        // answers, so an unreachable one is reported before any data is sent.
        m_sock.connectToHost(m_host, m_porta);
        if (!m_sock.waitForConnected(m_tempo))
            throw ErroSaida(QStringLiteral("Não foi possível conectar à impressora %1:%2 (%3)")
                                .arg(m_host)
                                .arg(m_porta)
                                .arg(m_sock.errorString()));
    }

    void envia(const QByteArray &dados) override
    {
        qint64 escrito = 0;
        // write() may accept fewer bytes than offered, so the loop resumes at the first byte not
        // yet taken.
        while (escrito < dados.size()) {
            const qint64 n = m_sock.write(dados.constData() + escrito, dados.size() - escrito);
            if (n < 0)
                falha();
            escrito += n;
        }
        // Accepted bytes may still sit in Qt's buffer. Each pass waits for some of them to leave,
        // so the time-out limits a stall and not the whole job: a slow printer that keeps reading
        // is not cut off.
        while (m_sock.bytesToWrite() > 0)
            if (!m_sock.waitForBytesWritten(m_tempo))
                falha();
        m_sock.disconnectFromHost();
        // The disconnect may already be complete here, and waiting on an unconnected socket is an
        // error in Qt, hence the state test. The result of the wait is not checked, as the data
        // has already been handed to the system.
        if (m_sock.state() != QAbstractSocket::UnconnectedState)
            m_sock.waitForDisconnected(m_tempo);
    }

private:
    [[noreturn]] void falha()
    {
        throw ErroSaida(QStringLiteral("Falha ao enviar para a impressora %1:%2 (%3)")
                            .arg(m_host)
                            .arg(m_porta)
                            .arg(m_sock.errorString()));
    }

    QString m_host;
    quint16 m_porta;
    // Milliseconds allowed for each single wait, not for the job as a whole.
    int m_tempo;
    QTcpSocket m_sock;
};

// Writes the job to a path, which is either a device node or an ordinary file. No time-out applies
// on this route.
class SaidaArquivo : public SaidaBruta
{
public:
    SaidaArquivo(QString caminho, bool dispositivo)
        : m_arq(caminho), m_dispositivo(dispositivo)
    {
    }

    void abre() override
    {
        // ExistingOnly keeps a missing device node from being created as a regular file that would
        // swallow the receipt, and Unbuffered passes the bytes straight to the device. An ordinary
        // file is created when absent and otherwise grows by one job after another.
        const QIODevice::OpenMode modo = m_dispositivo
                                             ? QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered
                                             : QIODevice::WriteOnly | QIODevice::Append;
        if (!m_arq.open(modo))
            throw ErroSaida(QStringLiteral("Não foi possível abrir \"%1\" (%2)").arg(m_arq.fileName(), m_arq.errorString()));
    }

    void envia(const QByteArray &dados) override
    {
        // A short write counts as a failure too, and flush() brings out errors that buffering
        // would hold back until close().
        if (m_arq.write(dados) != dados.size() || !m_arq.flush())
            throw ErroSaida(QStringLiteral("Falha ao gravar em \"%1\" (%2)").arg(m_arq.fileName(), m_arq.errorString()));
        m_arq.close();
    }

private:
    QFile m_arq;
    bool m_dispositivo;
};

// A raw job on a print queue through the spooler's lp, the data on its input.
class SaidaFila : public SaidaBruta
{
public:
    SaidaFila(QString fila, int tempo)
        : m_fila(std::move(fila)), m_tempo(tempo)
    {
    }

    void abre() override
    {
        m_proc.setProgram(QStringLiteral("lp"));
        // The final "-" makes lp read the job from its standard input, and -s silences its request
        // id message.
        m_proc.setArguments({QStringLiteral("-s"), QStringLiteral("-d"), m_fila, QStringLiteral("-o"),
                             QStringLiteral("raw"), QStringLiteral("-")});
        // lp's error text joins its normal output, so the readAll() in envia() can quote it in the
        // exception.
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.start(QIODevice::ReadWrite);
        if (!m_proc.waitForStarted(m_tempo))
            throw ErroSaida(QStringLiteral("Não foi possível enviar para a impressora \"%1\" (%2)")
                                .arg(m_fila, m_proc.errorString()));
    }

    void envia(const QByteArray &dados) override
    {
        m_proc.write(dados);
        // lp reads until end of input, so without closing the channel it would keep waiting and
        // the job would end in the time-out below.
        m_proc.closeWriteChannel();
        if (!m_proc.waitForFinished(m_tempo)) {
            m_proc.kill();
            // Gives the killed process up to a second to be reaped before the exception leaves.
            m_proc.waitForFinished(1000);
            throw ErroSaida(QStringLiteral("A impressora \"%1\" não respondeu").arg(m_fila));
        }
        if (m_proc.exitStatus() != QProcess::NormalExit || m_proc.exitCode() != 0) {
            // lp's own words explain a refusal best; the exit code stands in when it printed
            // nothing.
            const QString saida = QString::fromLocal8Bit(m_proc.readAll()).trimmed();
            throw ErroSaida(QStringLiteral("A impressora \"%1\" recusou a impressão (%2)")
                                .arg(m_fila, saida.isEmpty() ? QString::number(m_proc.exitCode()) : saida));
        }
    }

private:
    QString m_fila;
    int m_tempo;
    QProcess m_proc;
};

} // namespace

std::unique_ptr<SaidaBruta> criaSaida(const QString &destino, int tempoLimiteMs)
{
    const QString d = destino.trimmed();
    if (d.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive)
        || d.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        const QUrl url(d);
        if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty())
            throw ErroSaida(QStringLiteral("Endereço de impressora inválido: \"%1\"").arg(d));
        // An absent port becomes 9100, but an explicit 0 reaches the check below and is refused.
        const int porta = url.port(9100);
        if (porta <= 0 || porta > 65535)
            throw ErroSaida(QStringLiteral("Endereço de impressora inválido: \"%1\"").arg(d));
        return std::make_unique<SaidaTcp>(url.host(), static_cast<quint16>(porta), tempoLimiteMs);
    }
    if (d.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return std::make_unique<SaidaArquivo>(d.mid(7), false);
    if (d.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return std::make_unique<SaidaArquivo>(d.mid(5), false);
    if (d.startsWith(QLatin1String("/dev/")))
        return std::make_unique<SaidaArquivo>(d, true);
    // Only blank text gets this far empty; it must stop here or lp would be given an empty queue
    // name.
    if (d.isEmpty())
        throw ErroSaida(QStringLiteral("Nenhuma impressora informada"));
    return std::make_unique<SaidaFila>(d, tempoLimiteMs);
}

QStringList impressorasInstaladas()
{
    return QPrinterInfo::availablePrinterNames();
}

QStringList saidasDiretas(const QString &pastaDev)
{
    QStringList r;
    const QDir dev(pastaDev);
    // QDir::System is needed because device nodes are not regular files and QDir::Files alone
    // leaves them out. A missing usb folder just yields no entries.
    for (const QString &n : QDir(dev.filePath(QStringLiteral("usb"))).entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files, QDir::Name))
        r << dev.filePath(QStringLiteral("usb/") + n);
    // The pattern asks for a digit after "lp", so "lp0" is listed and a name such as "lpadmin" is
    // not.
    for (const QString &n : dev.entryList({QStringLiteral("lp[0-9]*")}, QDir::System | QDir::Files, QDir::Name))
        r << dev.filePath(n);
    r << QStringLiteral("socket://192.168.0.100:9100") << QStringLiteral("file:cupom.prn");
    return r;
}

} // namespace posprinter
