// One running copy per user: a second start finds the first one and may end it.
#include "app/UnitPrincipal.h"
#include "platform/gui/Traducao.h"
#include "platform/os/InstanciaUnica.h"
#include "testutil/RoteiroDialogos.h"
#include "testutil/OutroProcesso.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Tipo = Dialogos::Tipo;

const char *const Pergunta = "Outro sistema já está aberto, deseja fechá-lo e iniciar uma nova instância?";

// Run as a separate process by the tests below: holds the name, says so and
// waits to be ended.
void SeguraONome()
{
    const QString pasta = qEnvironmentVariable("TROVEX_TESTE_TRAVA");
    // The program's own title, whatever this executable is called.
    QCoreApplication::setApplicationName("Trovex");
    os::InstanciaUnica instancia("Trovex", pasta);
    ASSERT_TRUE(instancia.trava());
    std::printf("pronto\n");
    std::fflush(stdout);
    for (int i = 0; i < 600; ++i)
        QThread::msleep(50);
}

[[maybe_unused]] const bool g_filho = OutroProcesso::Registra("TROVEX_TESTE_TRAVA", "InstanciaFilho", "HoldsTheName",
                                                            __FILE__, __LINE__, SeguraONome);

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
    // The user's runtime folder of this test, so no real copy of the program counts.
    QTemporaryDir runtime, pastaA, pastaB;
    const QByteArray runtimeAntes = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString atual = QDir::currentPath();

    // Two starts from different folders, in the default place of the name.
    QDir::setCurrent(pastaA.path());
    os::InstanciaUnica primeira("Trovex");
    ASSERT_TRUE(primeira.trava());
    QDir::setCurrent(pastaB.path());
    os::InstanciaUnica segunda("Trovex");
    EXPECT_FALSE(segunda.trava());
    EXPECT_EQ(segunda.pidDono(), QCoreApplication::applicationPid());
    EXPECT_TRUE(segunda.caminho().startsWith(runtime.path())) << segunda.caminho().toStdString();
    // Another title is another name.
    os::InstanciaUnica outroNome("OutroPrograma");
    EXPECT_TRUE(outroNome.trava());
    primeira.libera();
    EXPECT_TRUE(segunda.trava());

    QDir::setCurrent(atual);
    qputenv("XDG_RUNTIME_DIR", runtimeAntes);
}

// The real question box (no scripted answers): its buttons read in Portuguese, No
// is the default, and No keeps the other copy.
TEST(InstanciaUnica, TheQuestionReadsInPortuguese)
{
    QTemporaryDir pasta;
    os::InstanciaUnica primeira("Trovex", pasta.path());
    ASSERT_TRUE(primeira.trava());
    os::InstanciaUnica segunda("Trovex", pasta.path());

    QString sim, nao, texto;
    bool naoPadrao = false;
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->button(QMessageBox::No))
            return;
        vigia.stop();
        texto = box->informativeText();
        sim = box->button(QMessageBox::Yes)->text();
        nao = box->button(QMessageBox::No)->text();
        naoPadrao = static_cast<QAbstractButton *>(box->defaultButton()) == box->button(QMessageBox::No);
        box->button(QMessageBox::No)->click();
    });
    vigia.start();
    EXPECT_FALSE(TFormPrincipal::VerificaInstancia(segunda));
    EXPECT_EQ(texto, QString::fromUtf8(Pergunta));
    EXPECT_EQ(sim, "&Sim");
    EXPECT_EQ(nao, "&Não");
    EXPECT_TRUE(naoPadrao);
}

// The toolkit's own buttons and dialogs, as the program installs them at start.
TEST(Traducao, ToolkitTextsInPortuguese)
{
    QDialogButtonBox antes(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(antes.button(QDialogButtonBox::Cancel)->text(), "Cancel");
    ASSERT_TRUE(gui::instalaTraducaoPortugues());
    EXPECT_TRUE(gui::instalaTraducaoPortugues()); // once is enough; again changes nothing
    QDialogButtonBox depois(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(depois.button(QDialogButtonBox::Cancel)->text(), "Cancelar");
    EXPECT_EQ(depois.button(QDialogButtonBox::Save)->text(), "Salvar");
}

// Dates and numbers the toolkit writes by itself (date boxes, calendars) are
// Brazilian once the program has set up its language, whatever the machine's
// language.
TEST(Traducao, DatesAndNumbersTheBrazilianWay)
{
    gui::instalaTraducaoPortugues();
    const QLocale local;
    EXPECT_EQ(local.name(), "pt_BR");
    EXPECT_EQ(local.toString(1234567.5, 'f', 2), "1.234.567,50");
    EXPECT_EQ(local.toString(QDate(2026, 12, 14), QLocale::ShortFormat), "14/12/2026");
    EXPECT_EQ(local.monthName(12), "dezembro");
    EXPECT_EQ(local.dayName(1), QString::fromUtf8("segunda-feira"));
    QDateEdit data(QDate(2026, 12, 14));
    EXPECT_EQ(data.text(), "14/12/2026");
    QCalendarWidget calendario;
    EXPECT_EQ(calendario.locale().monthName(12), "dezembro");

    // the file chooser's list speaks Portuguese
    QFileSystemModel modelo;
    EXPECT_EQ(modelo.headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("Data de modificação"));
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
