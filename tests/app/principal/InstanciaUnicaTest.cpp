// One running copy per user: a second start finds the first one and may end it.
#include "app/UnitPrincipal.h"
#include "platform/os/InstanciaUnica.h"
#include "testutil/RoteiroDialogos.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Tipo = Dialogos::Tipo;

const char *const Pergunta = "Outro sistema já está aberto, deseja fechalo e iniciar uma nova instacia?";

// Run as a separate process by the tests below: holds the name, says so and
// waits to be ended. Skipped in a normal run.
TEST(InstanciaFilho, HoldsTheName)
{
    const QString pasta = qEnvironmentVariable("TROVEX_TESTE_TRAVA");
    if (pasta.isEmpty())
        GTEST_SKIP() << "only as the other process";
    // The program's own title, whatever this executable is called.
    QCoreApplication::setApplicationName("Trovex");
    os::InstanciaUnica instancia("Trovex", pasta);
    ASSERT_TRUE(instancia.trava());
    std::printf("pronto\n");
    std::fflush(stdout);
    for (int i = 0; i < 600; ++i)
        QThread::msleep(50);
}

// Another process of this program holding the name in `pasta`.
class OutraInstancia
{
public:
    explicit OutraInstancia(const QString &pasta)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TROVEX_TESTE_TRAVA", pasta);
        m_processo.setProcessEnvironment(env);
        m_processo.setProcessChannelMode(QProcess::SeparateChannels);
        m_processo.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=InstanciaFilho.HoldsTheName"});
        while (m_processo.waitForReadyRead(20000))
            if (m_processo.readAllStandardOutput().contains("pronto")) {
                m_pronto = true;
                break;
            }
    }
    ~OutraInstancia()
    {
        if (m_processo.state() != QProcess::NotRunning) {
            m_processo.kill();
            m_processo.waitForFinished(5000);
        }
    }
    bool pronto() const { return m_pronto; }
    qint64 pid() const { return m_processo.processId(); }
    bool viva() { return !m_processo.waitForFinished(0) && m_processo.state() != QProcess::NotRunning; }
    bool esperaFim(int ms) { return m_processo.waitForFinished(ms) || m_processo.state() == QProcess::NotRunning; }

private:
    QProcess m_processo;
    bool m_pronto = false;
};

TEST(InstanciaUnica, FirstStartTakesTheNameWithoutAsking)
{
    QTemporaryDir pasta;
    RoteiroDialogos roteiro;
    os::InstanciaUnica instancia("Trovex", pasta.path());
    EXPECT_TRUE(TFormPrincipal::VerificaInstancia(instancia));
    EXPECT_TRUE(instancia.travada());
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    // A second attempt in the same process keeps it.
    EXPECT_TRUE(instancia.trava());
}

TEST(InstanciaUnica, SecondStartAsksAndNoLeavesTheFirstRunning)
{
    QTemporaryDir pasta;
    OutraInstancia outra(pasta.path());
    ASSERT_TRUE(outra.pronto());

    os::InstanciaUnica instancia("Trovex", pasta.path());
    EXPECT_FALSE(instancia.trava());
    EXPECT_EQ(instancia.pidDono(), outra.pid());

    RoteiroDialogos roteiro;
    roteiro.espera(Tipo::Confirmacao, Pergunta, false);
    EXPECT_FALSE(TFormPrincipal::VerificaInstancia(instancia));
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_FALSE(instancia.travada());
    EXPECT_TRUE(outra.viva());
}

TEST(InstanciaUnica, YesEndsTheHolderAndTakesTheName)
{
    QTemporaryDir pasta;
    OutraInstancia outra(pasta.path());
    ASSERT_TRUE(outra.pronto());

    os::InstanciaUnica instancia("Trovex", pasta.path());
    RoteiroDialogos roteiro;
    roteiro.espera(Tipo::Confirmacao, Pergunta, true);
    EXPECT_TRUE(TFormPrincipal::VerificaInstancia(instancia));
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_TRUE(outra.esperaFim(5000));
    EXPECT_TRUE(instancia.travada());
}

TEST(InstanciaUnica, NameIsPerTitleNotPerFolder)
{
    QTemporaryDir travas;
    os::InstanciaUnica primeira("Trovex", travas.path());
    ASSERT_TRUE(primeira.trava());
    // Whatever folder the program runs from, the lock lies in the same place.
    os::InstanciaUnica segunda("Trovex", travas.path());
    EXPECT_EQ(segunda.caminho(), primeira.caminho());
    os::InstanciaUnica outroNome("OutroPrograma", travas.path());
    EXPECT_TRUE(outroNome.trava());
    primeira.libera();
    EXPECT_FALSE(primeira.travada());
}

TEST(InstanciaUnica, LockOfAProcessThatIsGoneIsTakenOver)
{
    QTemporaryDir pasta;
    {
        OutraInstancia outra(pasta.path());
        ASSERT_TRUE(outra.pronto());
    } // killed: its lock file stays behind
    os::InstanciaUnica instancia("Trovex", pasta.path());
    EXPECT_TRUE(instancia.trava());
}

} // namespace
