/*
 * Carries SIGTERM and SIGINT from a signal handler to a callback through a pipe shared by the
 * whole process. instala() creates the pipe once and may be repeated to take the handlers back; a
 * SinaisEncerramento object then watches the read end and drains it on its event loop.
 */
#include "platform/os/SinaisEncerramento.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace os {

namespace {

int g_pipe[2] = {-1, -1};
bool g_pedido = false;

extern "C" void aoSinal(int sinal)
{
    // Only write() runs here because it is async-signal-safe, and errno is restored for the code
    // the signal interrupted.
    const int errnoAntes = errno;
    const unsigned char n = static_cast<unsigned char>(sinal);
    if (g_pipe[1] >= 0)
        [[maybe_unused]] const auto r = ::write(g_pipe[1], &n, 1);
    errno = errnoAntes;
}

bool nossoHandler(int sinal)
{
    struct sigaction atual {};
    return ::sigaction(sinal, nullptr, &atual) == 0 && atual.sa_handler == aoSinal;
}

} // namespace

bool SinaisEncerramento::instala()
{
    // Set even if what follows fails, so that rearma() tries again.
    g_pedido = true;
    if (g_pipe[0] < 0) {
        // Non-blocking: a full pipe cannot stall the handler, and the read loop in le() ends once
        // it is empty.
        if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            g_pipe[0] = g_pipe[1] = -1;
            return false;
        }
    }
    struct sigaction acao {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    bool ok = true;
    for (int sinal : {SIGTERM, SIGINT}) {
        ok = ::sigaction(sinal, &acao, nullptr) == 0 && ok;
        // A signal blocked by whoever started us would never arrive.
        sigset_t conjunto;
        sigemptyset(&conjunto);
        sigaddset(&conjunto, sinal);
        ::pthread_sigmask(SIG_UNBLOCK, &conjunto, nullptr);
    }
    return ok;
}

void SinaisEncerramento::rearma()
{
    if (g_pedido)
        instala();
}

bool SinaisEncerramento::instalado()
{
    return g_pipe[0] >= 0 && nossoHandler(SIGTERM) && nossoHandler(SIGINT);
}

SinaisEncerramento::SinaisEncerramento(std::function<void(int)> acao, QObject *parent)
    : QObject(parent), m_acao(std::move(acao))
{
    if (g_pipe[0] < 0)
        instala();
    if (g_pipe[0] < 0)
        return;
    m_notificador = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notificador, &QSocketNotifier::activated, this, [this] { le(); });
}

SinaisEncerramento::~SinaisEncerramento() = default;

void SinaisEncerramento::le()
{
    unsigned char n = 0;
    while (::read(g_pipe[0], &n, 1) == 1) {
        if (m_acao)
            m_acao(int(n));
    }
}

} // namespace os
