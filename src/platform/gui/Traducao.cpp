#include "platform/gui/Traducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <utility>

namespace gui {

namespace {

// The time variable this process set for itself, still to be taken back.
bool g_tempoPosto = false;

// The toolkit's texts its Portuguese catalogue lacks: the file chooser's "Tipo"
// column of a folder, a drive or a file with no known type. Asked after the
// catalogue (installed later, it is asked first and answers only these).
class Complemento : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *contexto, const char *texto, const char *, int) const override
    {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0 && qstrcmp(contexto, "QFileIconProvider") != 0)
            return QString();
        static const std::pair<const char *, const char *> textos[] = {
            {"Folder", "Pasta"},   {"File Folder", "Pasta"}, {"Drive", "Unidade"},
            {"File", "Arquivo"},   {"%1 File", "Arquivo %1"}, {"Alias", "Atalho"},
            {"Shortcut", "Atalho"}, {"Unknown", "Desconhecido"},
        };
        for (const auto &[original, traduzido] : textos)
            if (qstrcmp(texto, original) == 0)
                return QString::fromUtf8(traduzido);
        return QString();
    }

    bool isEmpty() const override { return false; }
};

} // namespace

void preparaDatasBrasileiras()
{
    // LC_ALL is the user's word on everything and LC_TIME on dates: kept as they are.
    if (!qEnvironmentVariableIsEmpty("LC_ALL") || !qEnvironmentVariableIsEmpty("LC_TIME"))
        return;
    // The application object applies the environment to the C library with
    // setlocale(LC_ALL, ""), which fails as a whole, changing nothing, when one
    // category names a locale the machine does not have. Applied here first, from
    // the environment as the user left it: there the time category takes the
    // Brazilian locale if the machine has it, and every other category (numbers
    // among them) is what the user's environment says, in both cases.
    std::setlocale(LC_ALL, "");
    qputenv("LC_TIME", "pt_BR.UTF-8");
    g_tempoPosto = true;
}

bool instalaTraducaoPortugues()
{
    if (g_tempoPosto) {
        // The toolkit reads the environment once, at its first question about the
        // system's dates: asked now, it keeps the Brazilian way for the process.
        (void)QLocale::system().dateFormat(QLocale::ShortFormat);
        qunsetenv("LC_TIME");
        g_tempoPosto = false;
    }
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
    QCoreApplication::installTranslator(new Complemento(QCoreApplication::instance()));
    return true;
}

} // namespace gui
