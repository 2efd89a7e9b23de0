#pragma once

// A scale at the far end of a socat pseudo-terminal pair. The program opens
// porta() as its serial port; the fake reads the other end on a thread of its
// own and answers every ENQ with the frame it was given (nothing while the frame
// is empty), in one write or split in two with a pause, as a slow line does.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

class BalancaFalsa
{
public:
    explicit BalancaFalsa(const QString &pasta)
    {
        static std::atomic<int> serie{0};
        const QString nome = QStringLiteral("bal-%1-%2").arg(::getpid()).arg(++serie);
        m_porta = QDir(pasta).filePath(nome);
        m_outra = QDir(pasta).filePath(nome + QStringLiteral("-fim"));
        m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_socat.start(QStringLiteral("socat"),
                      {QStringLiteral("pty,raw,echo=0,link=") + m_porta, QStringLiteral("pty,raw,echo=0,link=") + m_outra});
        if (!m_socat.waitForStarted(5000))
            return;
        if (!QTest::qWaitFor([this] { return QFileInfo::exists(m_porta) && QFileInfo::exists(m_outra); }, 5000))
            return;
        m_fd = ::open(QFile::encodeName(m_outra).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return;
        m_thread = std::thread([this] { atende(); });
    }
    ~BalancaFalsa()
    {
        m_fim = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        m_socat.terminate();
        if (!m_socat.waitForFinished(3000))
            m_socat.kill();
        m_socat.waitForFinished(3000);
    }

    bool pronta() const { return m_fd >= 0; }
    QString porta() const { return m_porta; }
    // The answer to the following requests; with `dividida` the frame goes in two
    // writes 40 ms apart.
    void responde(const QByteArray &quadro, bool dividida = false)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_resposta = quadro;
        m_dividida = dividida;
    }
    // Bytes written to the line before any request: stale input.
    void escreveAgora(const QByteArray &bytes) { (void)!::write(m_fd, bytes.constData(), size_t(bytes.size())); }
    int pedidos() const { return m_pedidos; }

private:
    void atende()
    {
        while (!m_fim) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
                continue;
            char buf[64];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] != 0x05)
                    continue;
                ++m_pedidos;
                QByteArray r;
                bool dividida;
                {
                    std::lock_guard<std::mutex> l(m_mutex);
                    r = m_resposta;
                    dividida = m_dividida;
                }
                if (r.isEmpty())
                    continue;
                if (dividida) {
                    const int meio = int(r.size()) / 2;
                    (void)!::write(m_fd, r.constData(), size_t(meio));
                    std::this_thread::sleep_for(std::chrono::milliseconds(40));
                    (void)!::write(m_fd, r.constData() + meio, size_t(r.size() - meio));
                } else {
                    (void)!::write(m_fd, r.constData(), size_t(r.size()));
                }
            }
        }
    }

    QProcess m_socat;
    QString m_porta, m_outra;
    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_fim{false};
    std::atomic<int> m_pedidos{0};
    std::mutex m_mutex;
    QByteArray m_resposta;
    bool m_dividida = false;
};
