/*
 * Checks how a TQVBtn picks its colours and reacts to input. Setting the face colour derives the
 * pressed, hover and focus shades, except for the standard button face, which puts the defaults
 * back. CoresFace tells which pair of colours applies in the present state, and some tests also
 * grab the painted button and compare pixels. The mouse and keyboard tests need the button in an
 * activated window, since they depend on focus.
 */
#include "app/QVBtn.h"

#include "Telas.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// One face colour with the three shades expected from it; nome becomes the suffix of the test's
// name, so it may hold only letters, digits and underscores.
struct CasoCor {
    const char *nome;
    QColor fundo, click, entra, foco;
};

class QVBtnCores : public ::testing::TestWithParam<CasoCor> {};

TEST_P(QVBtnCores, FaceColourDerivesPressedHoverAndFocusShades)
{
    const CasoCor c = GetParam();
    TQVBtn b;
    // Read before the face changes, to prove that an ordinary colour leaves the border alone.
    const QColor borda = b.CorBorda();
    b.setCorFundo(c.fundo);
    EXPECT_EQ(b.CorFundoClick(), c.click);
    EXPECT_EQ(b.CorFundoEntra(), c.entra);
    EXPECT_EQ(b.CorFoco(), c.foco);
    EXPECT_EQ(b.CorBorda(), borda) << "only the button face resets the border";
}

// Pressed is each channel less 20, hover each channel plus 50, both held within 0 to 255, and
// focus is 255 minus the channel. For (20, 21, 210) that gives (0, 1, 190), then (70, 71, 255)
// because 260 is cut to 255, and (235, 234, 45).
INSTANTIATE_TEST_SUITE_P(
    Casos, QVBtnCores,
    ::testing::Values(CasoCor{"Cinza", QColor(64, 64, 64), QColor(44, 44, 44), QColor(114, 114, 114),
                              QColor(191, 191, 191)},
                      CasoCor{"Vermelho", QColor(255, 0, 0), QColor(235, 0, 0), QColor(255, 50, 50),
                              QColor(0, 255, 255)},
                      CasoCor{"CanaisNoLimite", QColor(20, 21, 210), QColor(0, 1, 190), QColor(70, 71, 255),
                              QColor(235, 234, 45)}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(QVBtn, ButtonFaceRestoresTheDefaults)
{
    TQVBtn b;
    EXPECT_EQ(b.CorFundo(), TQVBtn::CorBotao());
    // The standard face has no pressed shade of its own, which is told by an invalid colour.
    EXPECT_FALSE(b.CorFundoClick().isValid());
    EXPECT_EQ(b.CorFundoEntra(), QColor(239, 251, 251));
    EXPECT_EQ(b.size(), QSize(75, 30));

    // Face and border are both moved off their defaults first, so the checks below show that
    // setting the standard face resets the border and focus colours too, not just the shades.
    b.setCorFundo(QColor(10, 10, 10));
    b.setCorBorda(Qt::green);
    b.setCorFundo(TQVBtn::CorBotao());
    EXPECT_FALSE(b.CorFundoClick().isValid());
    EXPECT_EQ(b.CorFundoEntra(), QColor(239, 251, 251));
    EXPECT_EQ(b.CorBorda(), TQVBtn::CorDestaque());
    EXPECT_EQ(b.CorFoco(), TQVBtn::CorDestaque());
}

TEST(QVBtn, GradientAppliesToHoverAndPressedAndCanBeSwitchedOff)
{
    TQVBtn b;
    b.resize(80, 30);
    b.setCorFundo(QColor(100, 0, 0));
    b.setCorFundoGradiente(QColor(0, 0, 100));
    // The second colour follows the same steps as the face: 100 less 20 is 80 when pressed, and
    // plus 50 gives (50, 50, 150) on hover.
    EXPECT_EQ(b.CorFundoGradienteClick(), QColor(0, 0, 80));
    EXPECT_EQ(b.CorFundoGradienteEntra(), QColor(50, 50, 150));
    EXPECT_EQ(b.CoresFace(), std::make_pair(QColor(100, 0, 0), QColor(0, 0, 100)));

    // Vertical: the top row shows the first colour, the bottom row the second.
    const QImage img = b.grab().toImage();
    EXPECT_GT(img.pixelColor(40, 2).red(), img.pixelColor(40, 27).red());
    EXPECT_LT(img.pixelColor(40, 2).blue(), img.pixelColor(40, 27).blue());

    // An invalid colour is the switch that turns the gradient off; its derived shades become
    // invalid with it, and rows 3 and 26 must then be painted alike.
    b.setCorFundoGradiente(QColor());
    EXPECT_FALSE(b.CorFundoGradienteClick().isValid());
    EXPECT_FALSE(b.CorFundoGradienteEntra().isValid());
    EXPECT_FALSE(b.CoresFace().second.isValid());
    const QImage solido = b.grab().toImage();
    EXPECT_EQ(solido.pixelColor(40, 3), solido.pixelColor(40, 26));
}

TEST(QVBtn, HoverAndPressedShadesFollowTheMouse)
{
    QWidget janela;
    janela.resize(200, 100);
    // The window is the parent and deletes the button.
    auto *b = new TQVBtn(&janela);
    b->move(10, 10);
    b->setCorFundo(QColor(64, 64, 64));
    ASSERT_TRUE(Telas::ativa(&janela));
    int cliques = 0;
    QObject::connect(b, &TQVBtn::OnClick, [&] { ++cliques; });

    // The enter event is sent by hand so that the hover state does not depend on where the real
    // pointer is. The button sits at (10, 10), so its point (5, 5) is (15, 15) in the window.
    QEnterEvent entra(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(b, &entra);
    EXPECT_TRUE(b->Sobre());
    EXPECT_EQ(b->CoresFace().first, QColor(114, 114, 114));
    QTest::mousePress(b, Qt::LeftButton);
    EXPECT_TRUE(b->Pressionado());
    // The pointer is still over the button, so pressed wins over hover: 44, not 114.
    EXPECT_EQ(b->CoresFace().first, QColor(44, 44, 44));
    QTest::mouseRelease(b, Qt::LeftButton);
    EXPECT_EQ(cliques, 1);
    EXPECT_TRUE(b->Focado()) << "an enabled button takes the focus after a click";
    // Without this event the button would still count as hovered. It keeps the focus here, yet the
    // face goes back to its plain colour.
    QEvent sai(QEvent::Leave);
    QApplication::sendEvent(b, &sai);
    EXPECT_EQ(b->CoresFace().first, QColor(64, 64, 64));

    b->setEnabled(false);
    // Disabled, the face is white whatever colour was set, and the click below must leave the
    // count at 1.
    EXPECT_EQ(b->CoresFace().first, QColor(Qt::white));
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(cliques, 1);
}

TEST(QVBtn, EnterOnTheFocusedButtonClicksOnce)
{
    QWidget janela;
    auto *b = new TQVBtn(&janela);
    ASSERT_TRUE(Telas::ativa(&janela));
    int cliques = 0;
    QObject::connect(b, &TQVBtn::OnClick, [&] { ++cliques; });
    b->setFocus();
    EXPECT_TRUE(b->Focado());
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(cliques, 1);
    // Space does not click this button, unlike an ordinary Qt push button.
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_EQ(cliques, 1);
}

TEST(QVBtn, RoundedBorderIsOnePixelIn)
{
    TQVBtn b;
    b.resize(75, 30);
    EXPECT_EQ(b.RetanguloBorda(), QRect(0, 0, 75, 30));
    b.setArredonda(8);
    // With rounded corners the rectangle is one pixel narrower and lower, 74 by 29, and the widget
    // gets a mask; a radius of 0 removes the mask again.
    EXPECT_EQ(b.RetanguloBorda(), QRect(0, 0, 74, 29));
    EXPECT_FALSE(b.mask().isEmpty());
    b.setArredonda(0);
    EXPECT_TRUE(b.mask().isEmpty());
}

TEST(QVBtn, DisabledButtonShowsTheGreyedPictureOverAWhiteFace)
{
    TQVBtn b;
    b.resize(40, 40);
    // A transparent border keeps its colour out of the sampled pixels.
    b.setCorBorda(QColor(Qt::transparent));
    QImage figura(20, 20, QImage::Format_ARGB32);
    figura.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // button receives it.
        QPainter p(&figura);
        // Only the upper half is red. A pixel near the top then samples the picture, and one near
        // the bottom shows the face through the transparent half.
        p.fillRect(0, 0, 20, 10, QColor(255, 0, 0));
    }
    b.setImagemFundo(figura);
    const QImage ativo = b.grab().toImage();
    const QColor corAtiva = ativo.pixelColor(20, 5);
    EXPECT_GT(corAtiva.red(), 200);
    EXPECT_LT(corAtiva.green(), 50);

    b.setEnabled(false);
    const QImage inativo = b.grab().toImage();
    const QColor cinza = inativo.pixelColor(20, 5);
    // Pure red has 255 between these two channels; less than 40 is taken as grey.
    EXPECT_LT(qAbs(cinza.red() - cinza.green()), 40) << "the picture is greyed";
    EXPECT_EQ(inativo.pixelColor(20, 35), QColor(Qt::white)) << "the face is white";
}

} // namespace
