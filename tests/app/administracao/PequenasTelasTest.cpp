/*
 * Checks the command lists, the scale settings, the about box and the registry that opens screens
 * by class name. The first two forms store what they show when they close, so their tests fill in
 * the widgets, close the form and compare the files and the config object. The other tests work on
 * static state (the contact, the URL handler, the registry), which they restore or empty before
 * they end.
 */
#include "app/RegistroAdministracao.h"
#include "app/RegistroFormularios.h"
#include "app/UnitConfigBalanca.h"
#include "app/UnitExecutar.h"
#include "app/UnitSobre.h"

#include "Administracao.h"
#include "app/QVBase.h"
#include "platform/core/IniFile.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

class PequenasTelasTest : public AdministracaoTest
{
protected:
    QDateTime horaDoArquivo(const QString &nome)
    {
        return QFileInfo(pasta.filePath(nome)).lastModified();
    }
    // Dates the file back, so a rewrite shows in its time.
    void envelhece(const QString &nome)
    {
        // The file must be open for setFileTime to work. ReadWrite keeps the content, whereas
        // WriteOnly alone would empty it.
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
    }
};

// Closing the form must not write a list that nobody changed. Writing the same text again would
// leave equal content, so the file time is the evidence: both files are dated back to 2020 and
// must still carry that time afterwards.
TEST_F(PequenasTelasTest, CommandListsUntouchedLeaveTheirFilesAlone)
{
    config->setComandosIni(QStringLiteral("echo um\necho dois"));
    config->setComandosFim(QStringLiteral("echo fim"));
    config->Carrega(); // held as read back from the files, with their line ends
    envelhece(QStringLiteral("ComandosIni.qv"));
    envelhece(QStringLiteral("ComandosFim.qv"));
    // One time serves for both files, since both were dated back to the same moment.
    const QDateTime antes = horaDoArquivo(QStringLiteral("ComandosIni.qv"));
    {
        TFormExecutar f;
        ASSERT_TRUE(Telas::ativa(&f));
        EXPECT_EQ(ache<QPlainTextEdit>(&f, "MemoIni")->toPlainText().trimmed(), QStringLiteral("echo um\necho dois"));
        EXPECT_EQ(ache<QPlainTextEdit>(&f, "MemoFim")->toPlainText().trimmed(), QStringLiteral("echo fim"));
        f.close();
    }
    EXPECT_EQ(horaDoArquivo(QStringLiteral("ComandosIni.qv")), antes);
    EXPECT_EQ(horaDoArquivo(QStringLiteral("ComandosFim.qv")), antes);
}

// Blank lines and spaces around a list are cut and each command left is written with a CR LF end,
// so the padded text of MemoIni becomes two clean lines. The temporary list differs: it is held by
// config and no file is created for it.
TEST_F(PequenasTelasTest, CommandListsAreStoredTrimmedWhenClosed)
{
    {
        TFormExecutar f;
        ASSERT_TRUE(Telas::ativa(&f));
        ache<QPlainTextEdit>(&f, "MemoIni")->setPlainText(QStringLiteral("\n\n   net start servico\nrota.bat  \n\n"));
        ache<QPlainTextEdit>(&f, "MemoFim")->setPlainText(QStringLiteral("  copia.bat\n"));
        ache<QPlainTextEdit>(&f, "MemoFimTemp")->setPlainText(QStringLiteral("\n  atualiza.bat \n"));
        QTest::keyClick(&f, Qt::Key_Escape); // Esc closes and saves too
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_EQ(arquivo(QStringLiteral("ComandosIni.qv")), QByteArray("net start servico\r\nrota.bat\r\n"));
    EXPECT_EQ(arquivo(QStringLiteral("ComandosFim.qv")), QByteArray("copia.bat\r\n"));
    EXPECT_EQ(config->ComandosFimTemp(), QStringLiteral("atualiza.bat"));
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("ComandosFimTemp.qv"))));
}

// The combo has 37 entries, so the model numbers run from 0 to 36. A stored 99 selects nothing
// (index -1), and closing without a choice then stores -1. The port is trimmed when stored, so "
// COM1 " is kept as COM1.
TEST_F(PequenasTelasTest, ScaleModelAndPortAreStoredAtClose)
{
    const struct {
        const char *nome;
        int guardado;
        int escolhido; // -2: leave as shown
        const char *porta;
        int esperado;
    } casos[] = {
        {"escolhe", 0, 5, "/dev/ttyUSB0", 5},
        {"mantem", 7, -2, "com3", 7},
        {"foraDaLista", 99, -2, " COM1 ", -1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        config->setModeloBalanca(c.guardado);
        TFormConfigBalanca f;
        ASSERT_TRUE(Telas::ativa(&f));
        auto *modelo = ache<QComboBox>(&f, "ComboBoxModelo");
        EXPECT_EQ(modelo->count(), 37);
        EXPECT_EQ(modelo->currentIndex(), c.guardado <= 36 ? c.guardado : -1);
        if (c.escolhido != -2)
            modelo->setCurrentIndex(c.escolhido);
        digita(&f, "EditPorta", QString::fromLatin1(c.porta));
        // Serial device names keep their letter case.
        EXPECT_EQ(ache<QLineEdit>(&f, "EditPorta")->text(), QString::fromLatin1(c.porta));
        f.close();
        EXPECT_EQ(config->ModeloBalanca(), c.esperado);
        EXPECT_EQ(config->PortaBalanca(), QString::fromLatin1(c.porta).trimmed());
        // Read from the file as well, so that a port held just in memory would not pass.
        const IniFile ini(pasta.filePath(QStringLiteral("Config.ini")));
        EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGS"), QStringLiteral("PORTA BALANCA"), QString()),
                  QString::fromLatin1(c.porta).trimmed());
    }
    // Shown again as stored.
    TFormConfigBalanca f;
    ASSERT_TRUE(Telas::ativa(&f));
    // COM1 comes from the last case of the loop, so this check depends on the order of casos.
    EXPECT_EQ(ache<QLineEdit>(&f, "EditPorta")->text(), QStringLiteral("COM1"));
    f.close();
}

// Stands in for the browser: while an instance lives, QDesktopServices hands https addresses to
// abre, which records them. The slot is found by its name at run time, hence Q_OBJECT and the moc
// include at the end. The handler applies to the whole process, so the destructor takes it away.
class Navegador : public QObject
{
    Q_OBJECT
public:
    Navegador() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "abre"); }
    ~Navegador() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> abertas;
public slots:
    void abre(const QUrl &url) { abertas << url; }
};

TEST(TelaSobre, TheLinkTurnsBlueUnderTheMouseAndOpensTheSite)
{
    const TFormSobre::Contato antes = TFormSobre::contato();
    TFormSobre::Contato c;
    c.Telefone = QStringLiteral("(41) 3000-0000");
    c.Site = QStringLiteral("https://sistema.exemplo");
    // Set before the form is built, because the labels are expected to show it as soon as the form
    // is up.
    TFormSobre::setContato(c);
    Navegador navegador;
    {
        TFormSobre f;
        ASSERT_TRUE(Telas::ativa(&f));
        auto *link = f.findChild<QLabel *>(QStringLiteral("Label2"));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), c.Site);
        EXPECT_EQ(f.findChild<QLabel *>(QStringLiteral("Label1"))->text(), c.Telefone);
        // Goes through all labels of the form, so the system version may not turn up in any of
        // them.
        for (QLabel *l : f.findChildren<QLabel *>())
            EXPECT_FALSE(l->text().contains(TQVBase::VersaoSistema())) << l->objectName().toStdString();
        // The events are sent straight to the label, so the colour change does not depend on where
        // the real pointer is.
        QEvent entra(QEvent::Enter);
        QApplication::sendEvent(link, &entra);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QEvent sai(QEvent::Leave);
        QApplication::sendEvent(link, &sai);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::black));
        QTest::mouseClick(link, Qt::LeftButton);
        ASSERT_EQ(navegador.abertas.size(), 1);
        EXPECT_EQ(navegador.abertas[0], QUrl(c.Site));
    }
    // The contact is static, so the earlier one is put back for the tests that follow.
    TFormSobre::setContato(antes);
}

// Starts from an empty registry, so the names found can come only from the registration call made
// here.
TEST(RegistroAdministracao, EveryScreenIsRegisteredUnderItsClassName)
{
    TRegistroFormularios::limpa();
    RegistraFormulariosAdministracao();
    for (const char *nome : {"TFormConfig", "TFormConfigGeral", "TFormSQL", "TFormExecutar", "TFormConfigBalanca",
                             "TFormSobre"})
        EXPECT_TRUE(TRegistroFormularios::registrado(QString::fromLatin1(nome))) << nome;

    // An opener shows its screen modally over the caller and frees it after.
    QWidget dono;
    bool viu = false;
    // Must be set up before abre, which does not return while the modal screen is open. The first
    // function finds the screen, the second checks its owner and closes it, and that lets abre
    // return.
    Telas::quandoAbrir([] { return qobject_cast<TFormSobre *>(QApplication::activeModalWidget()); },
                       [&](QWidget *w) {
                           viu = static_cast<TQVPadrao *>(w)->Dono() == &dono;
                           w->close();
                       });
    EXPECT_TRUE(TRegistroFormularios::abre(QStringLiteral("TFormSobre"), &dono));
    EXPECT_TRUE(viu);
    EXPECT_TRUE(dono.findChildren<TFormSobre *>().isEmpty());
    TRegistroFormularios::limpa();
}

} // namespace

#include "PequenasTelasTest.moc"
