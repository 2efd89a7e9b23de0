// Program entry: names the application, settles the program folder and runs the
// main window until it closes.
#include "app/UnitPrincipal.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Trovex"));

    // Settings, database and small files live in the program folder, which every
    // part of the program reaches as the current folder.
    const QString home = qEnvironmentVariable("TROVEX_HOME");
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        QDir::setCurrent(home);
    }

    TFormPrincipal janela;
    janela.show();
    return app.exec();
}
