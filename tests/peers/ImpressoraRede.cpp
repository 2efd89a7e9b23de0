/*
 * A background thread takes one connection at a time, reads it until the peer closes and appends
 * the bytes to a list. Callers copy that list or wait for it to grow, under the mutex the thread
 * also takes. A byte written to a pipe by the destructor wakes the thread from either of its
 * polls, so the join ends even if no client ever came.
 */
#include "peers/ImpressoraRede.h"

#include "peers/PortaFechada.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

ImpressoraRede::ImpressoraRede()
{
    m_escuta = socketLocal(m_porta);
    if (::listen(m_escuta, 8) != 0 || ::pipe2(m_parar, O_CLOEXEC) != 0)
        throw std::runtime_error("listen");
    // Started last, since the loop uses the socket and the pipe at once.
    m_thread = std::thread([this] { laco(); });
}

ImpressoraRede::~ImpressoraRede()
{
    const char c = 'x';
    (void)!::write(m_parar[1], &c, 1);
    m_thread.join();
    ::close(m_escuta);
    ::close(m_parar[0]);
    ::close(m_parar[1]);
}

QString ImpressoraRede::endereco() const
{
    return QStringLiteral("socket://127.0.0.1:%1").arg(m_porta);
}

void ImpressoraRede::laco()
{
    for (;;) {
        pollfd p[2] = {{m_escuta, POLLIN, 0}, {m_parar[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0)
            continue;
        if (p[1].revents)
            return;
        if (!(p[0].revents & POLLIN))
            continue;
        const int c = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            continue;
        {
            std::lock_guard<std::mutex> l(m_mutex);
            // Counted on accept: a client still sending is already a connection but not yet a job.
            ++m_conexoes;
        }
        QByteArray job;
        char buf[4096];
        for (;;) {
            pollfd q[2] = {{c, POLLIN, 0}, {m_parar[0], POLLIN, 0}};
            ::poll(q, 2, -1);
            if (q[1].revents) {
                ::close(c);
                // A job cut off by the stop is not stored.
                return;
            }
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0)
                break;
            job.append(buf, n);
        }
        ::close(c);
        std::lock_guard<std::mutex> l(m_mutex);
        // A connection that sent nothing still adds an empty job.
        m_trabalhos << job;
        m_cond.notify_all();
    }
}

bool ImpressoraRede::espera(int n, int ms)
{
    std::unique_lock<std::mutex> l(m_mutex);
    return m_cond.wait_for(l, std::chrono::milliseconds(ms), [&] { return m_trabalhos.size() >= n; });
}

QList<QByteArray> ImpressoraRede::trabalhos()
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_trabalhos;
}

int ImpressoraRede::conexoes()
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_conexoes;
}
