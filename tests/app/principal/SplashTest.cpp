// The start-up splash on its own.
#include "app/QVBase.h"
#include "app/Splash.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        anterior = QDir::currentPath();
        QDir::setCurrent(pasta.path());
        TFormSplash::setRelogio([this] { return agora; });
        Base = new TQVBase(false);
    }
    void TearDown() override
    {
        delete Base;
        Base = nullptr;
        TFormSplash::setRelogio(nullptr);
        QDir::setCurrent(anterior);
    }
    QTemporaryDir pasta;
    QString anterior;
    qint64 agora = 1000; // the fade's clock, moved by hand
};

TEST_F(SplashTest, ProgressGoesToTheSplashWhileItExistsAndNowhereAfter)
{
    auto *splash = new TFormSplash;
    auto *visor = splash->findChild<QLabel *>("LabelVisor");
    // Without settings or database only the fade and the clean-up run.
    QDir().mkpath("temp_MDF/x");
    splash->Executa();
    EXPECT_FALSE(QFileInfo::exists("temp_MDF"));
    ASSERT_TRUE(bool(Base->OnProgressoBanco));

    Base->OnProgressoBanco(10, 4, "Criando tabela", "UFS");
    EXPECT_EQ(splash->findChild<QLabel *>("LabelTitulo")->text(), "Criando tabela");
    EXPECT_EQ(visor->text(), "UFS");
    EXPECT_EQ(splash->findChild<QProgressBar *>("Barra")->value(), 4);
    EXPECT_EQ(splash->findChild<QProgressBar *>("Barra")->maximum(), 10);

    delete splash;
    EXPECT_FALSE(bool(Base->OnProgressoBanco));
    EXPECT_EQ(FormSplash, nullptr);
}

// A table load reports each of its rows. The window shows the first and the last
// row and a new title at once, and is not painted again for every row between them.
TEST_F(SplashTest, ARowByRowLoadIsPaintedAtItsEndsNotAtEveryRow)
{
    struct Pinturas : QObject
    {
        QStringList textos;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                textos << static_cast<QLabel *>(o)->text();
            return false;
        }
    } pinturas;
    TFormSplash splash;
    splash.Executa();
    auto *visor = splash.findChild<QLabel *>("LabelVisor");
    visor->installEventFilter(&pinturas);

    constexpr int linhas = 3000;
    for (int i = 0; i <= linhas; ++i)
        splash.AtualizaProgresso(linhas, i, "Atualizando NCMs...", QString::number(i));
    ASSERT_FALSE(pinturas.textos.isEmpty());
    EXPECT_EQ(pinturas.textos.front(), "0");
    EXPECT_EQ(pinturas.textos.back(), QString::number(linhas));
    EXPECT_LT(pinturas.textos.size(), linhas / 10);

    // The next table's first row shows at once.
    pinturas.textos.clear();
    splash.AtualizaProgresso(10, 1, "Atualizando CEST...", "primeira");
    EXPECT_EQ(pinturas.textos, QStringList{"primeira"});
}

TEST(SplashFade, CountsToOneHundredPercentAtTheLastStep)
{
    EXPECT_EQ(TFormSplash::PassoFade(-5), 0);
    EXPECT_EQ(TFormSplash::PassoFade(0), 0);
    EXPECT_EQ(TFormSplash::TextoFade(0), "0%");
    EXPECT_EQ(TFormSplash::PassoFade(TFormSplash::DuracaoFadeMs / 2), 127);
    EXPECT_EQ(TFormSplash::PassoFade(TFormSplash::DuracaoFadeMs - 8), 253);
    EXPECT_EQ(TFormSplash::PassoFade(TFormSplash::DuracaoFadeMs), 255);
    EXPECT_EQ(TFormSplash::PassoFade(60000), 255);
    // 100% only at the last step; the step before still shows 99%.
    EXPECT_EQ(TFormSplash::TextoFade(254), "99%");
    EXPECT_EQ(TFormSplash::TextoFade(255), "100%");
}

// The fade follows the clock while the start-up work goes on: the work never waits
// for it, so with a clock that stands still the work is done and the fade is not.
TEST_F(SplashTest, StartUpWorkDoesNotWaitForTheFade)
{
    QDir().mkpath("temp_NF");
    TFormSplash splash;
    splash.Executa();
    EXPECT_FALSE(QFileInfo::exists("temp_NF")); // the last step of the work ran
    EXPECT_DOUBLE_EQ(splash.windowOpacity(), 0.0);

    // Half way, then past the end: opacity follows; the work's own progress (the
    // clean-up step) stays on the labels.
    agora += TFormSplash::DuracaoFadeMs / 2;
    splash.AvancaFade();
    EXPECT_NEAR(splash.windowOpacity(), 127 / 255.0, 1e-9);
    agora += TFormSplash::DuracaoFadeMs;
    splash.AvancaFade();
    EXPECT_DOUBLE_EQ(splash.windowOpacity(), 1.0);
    EXPECT_EQ(splash.findChild<QLabel *>("LabelTitulo")->text(), "Apagando Arquivos Temporários...");
}

// Before the work reports anything the fade shows its own progress.
TEST_F(SplashTest, FadeShowsItsPercentageUntilTheWorkReports)
{
    agora = 0; // the fade's start
    TFormSplash splash;
    auto *visor = splash.findChild<QLabel *>("LabelVisor");
    auto *barra = splash.findChild<QProgressBar *>("Barra");
    splash.AvancaFade();
    EXPECT_EQ(visor->text(), "0%");
    agora += TFormSplash::DuracaoFadeMs;
    splash.AvancaFade();
    EXPECT_EQ(splash.findChild<QLabel *>("LabelTitulo")->text(), "Desenvolvimento de Rididevi");
    EXPECT_EQ(visor->text(), "100%");
    EXPECT_EQ(barra->value(), 255);
    EXPECT_EQ(barra->maximum(), 255);
}

} // namespace
