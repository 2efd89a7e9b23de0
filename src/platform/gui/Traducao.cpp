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
    // dates and numbers the toolkit writes by itself (date boxes, calendars,
    // file lists) the Brazilian way, whatever the machine's language
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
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
