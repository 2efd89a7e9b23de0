#include "platform/gui/Traducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace gui {

bool instalaTraducaoPortugues()
{
    // Lives as long as the process: the application keeps only a pointer.
    static QTranslator *tradutor = nullptr;
    if (tradutor)
        return true;
    if (!QCoreApplication::instance())
        return false;
    auto *novo = new QTranslator(QCoreApplication::instance());
    if (!novo->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(novo)) {
        delete novo;
        return false;
    }
    tradutor = novo;
    return true;
}

} // namespace gui
