// The start-up splash on its own.
#include "app/QVBase.h"
#include "app/Splash.h"

#include <QDir>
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
        TFormSplash::setPausaFadeMs(0);
        Base = new TQVBase(false);
    }
    void TearDown() override
    {
        delete Base;
        Base = nullptr;
        QDir::setCurrent(anterior);
    }
    QTemporaryDir pasta;
    QString anterior;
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

TEST_F(SplashTest, FadeCountsToOneHundredPercentAtTheLastStep)
{
    TFormSplash splash;
    auto *visor = splash.findChild<QLabel *>("LabelVisor");
    auto *barra = splash.findChild<QProgressBar *>("Barra");
    QList<QPair<int, QString>> passos;
    QObject::connect(barra, &QProgressBar::valueChanged, [&](int v) {
        if (barra->maximum() == 255)
            passos.append({v, visor->text()});
    });
    splash.Executa();
    ASSERT_FALSE(passos.isEmpty());
    EXPECT_EQ(passos.last().first, 255);
    EXPECT_EQ(passos.last().second, "100%");
    // The step before the last still shows 99%.
    EXPECT_EQ(passos.at(passos.size() - 2).second, "99%");
    EXPECT_DOUBLE_EQ(splash.windowOpacity(), 1.0);
}

} // namespace
