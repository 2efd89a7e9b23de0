#include "platform/os/SinaisEncerramento.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Runs the event loop until `n` signals were handled (or a generous deadline).
void esperaSinais(const QList<int> &recebidos, int n)
{
    QDeadlineTimer prazo(5000);
    while (recebidos.size() < n && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

extern "C" void handlerDoMotor(int) {}

// A signal becomes a call on the event loop instead of ending the process; a
// handler installed later by someone else (the database engine does so) is
// replaced again by rearma().
TEST(SinaisEncerramento, SinalViraChamadaNoLacoDeEventos)
{
    ASSERT_TRUE(os::SinaisEncerramento::instala());
    EXPECT_TRUE(os::SinaisEncerramento::instalado());
    QList<int> recebidos;
    os::SinaisEncerramento sinais([&recebidos](int s) { recebidos.append(s); });

    ASSERT_EQ(::raise(SIGTERM), 0);
    esperaSinais(recebidos, 1);
    EXPECT_EQ(recebidos, QList<int>({SIGTERM}));

    std::signal(SIGINT, handlerDoMotor);
    EXPECT_FALSE(os::SinaisEncerramento::instalado());
    os::SinaisEncerramento::rearma();
    EXPECT_TRUE(os::SinaisEncerramento::instalado());
    ASSERT_EQ(::raise(SIGINT), 0);
    esperaSinais(recebidos, 2);
    EXPECT_EQ(recebidos, QList<int>({SIGTERM, SIGINT}));
}

// A signal that arrives before anyone listens waits for the listener.
TEST(SinaisEncerramento, SinalAntesDoOuvinteNaoSePerde)
{
    ASSERT_TRUE(os::SinaisEncerramento::instala());
    ASSERT_EQ(::raise(SIGTERM), 0);
    QList<int> recebidos;
    os::SinaisEncerramento sinais([&recebidos](int s) { recebidos.append(s); });
    esperaSinais(recebidos, 1);
    EXPECT_EQ(recebidos, QList<int>({SIGTERM}));
}

} // namespace
