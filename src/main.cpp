// Program entry: names the application, makes sure one copy runs per user,
// settles the program folder and runs the main window until it closes.
#include "app/QVPadrao.h"
#include "app/RegistraFormulariosApp.h"
#include "app/UnitPrincipal.h"
#include "backoffice/RegistraFormulariosBackoffice.h"
#include "fiscal/ServicosFiscaisPrincipal.h"
#include "platform/gui/Traducao.h"
#include "platform/os/InstanciaUnica.h"
#include "masterdata/RegistraFormulariosCadastros.h"
#include "platform/os/SinaisEncerramento.h"
#include "pos/RegistraFormulariosPDV.h"
#include "transport/ConexoesTransporte.h"

#include <QApplication>
#include <QDir>

namespace {

// No exception may cross the event loop: what a handler lets escape goes to the
// program's exception handler.
class TAplicacao : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receptor, QEvent *evento) override
    {
        try {
            return QApplication::notify(receptor, evento);
        } catch (const std::exception &e) {
            TQVPadrao::TrataErro(e);
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // SIGTERM and SIGINT wait in a pipe until the main window can close in order.
    os::SinaisEncerramento::instala();
    // The file chooser's dates Brazilian too: settled before the application
    // object reads the environment.
    gui::preparaDatasBrasileiras();
    TAplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Trovex"));
    // Every box, the first question included, speaks Portuguese, and dates and
    // numbers the toolkit writes by itself (calendars, date boxes) are Brazilian.
    gui::instalaTraducaoPortugues();

    // One copy per user, whatever folder it was started from.
    os::InstanciaUnica instancia(QApplication::applicationName());
    if (!TFormPrincipal::VerificaInstancia(instancia))
        return 0;
    TFormPrincipal::setInstanciaUnica(&instancia);

    // Settings, database and small files live in the program folder, which every
    // part of the program reaches as the current folder.
    const QString home = qEnvironmentVariable("TROVEX_HOME");
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        QDir::setCurrent(home);
    }

    // Each library installs its screens and hooks, the lower ones first.
    ConectarApp();
    ConectarCadastros();
    ConectarPDV();
    ConectarBackoffice();
    ConectarFiscal();
    ConectarTransporte();

    auto *janela = new TFormPrincipal;
    if (janela->Encerrar()) {
        delete janela;
        return 1;
    }
    os::SinaisEncerramento sinais([janela](int) { janela->EncerraPorSinal(); });
    janela->show();
    const int rc = app.exec();
    delete janela;
    TFormPrincipal::setInstanciaUnica(nullptr);
    return rc;
}
