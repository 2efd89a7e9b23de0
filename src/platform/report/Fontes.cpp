/*
 * Resolves a requested font family to one installed with the program and builds the QFont that
 * reports measure and draw with. Fonte and FontePadrao set a family and a size; Prepara then asks
 * FamiliaInstalada for the name, which tries the table of equivalents, then the program's own
 * families, then the fallback. Since it lists families through QFontDatabase, a QGuiApplication
 * must exist before the first call.
 */
#include "platform/report/Fontes.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QtDebug>

namespace relatorio {

namespace {

QString Substituta(const QString &familia)
{
    static const QHash<QString, QString> equivalentes = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("verdana"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("consolas"), QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("lucida console"), QStringLiteral("DejaVu Sans Mono")},
    };
    // Keys are lower case, and an unlisted family gives an empty string, which instalada rejects.
    return equivalentes.value(familia.trimmed().toLower());
}

// The families installed with the program: the only ones a printout may use.
bool DoPrograma(const QString &familia)
{
    static const QStringList proprias = {
        QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Mono"),
        QStringLiteral("DejaVu Sans"),     QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Serif"),
    };
    return proprias.contains(familia.trimmed(), Qt::CaseInsensitive);
}

} // namespace

QString FamiliaInstalada(const QString &familia)
{
    static QMutex trava;
    // Answers are kept for the life of the process, so the program's fonts must be registered
    // before a family is first asked for; a fallback chosen too early would stay.
    static QHash<QString, QString> cache;
    QMutexLocker l(&trava);
    const auto achou = cache.constFind(familia);
    if (achou != cache.constEnd())
        return *achou;
    const QStringList instaladas = QFontDatabase::families();
    auto instalada = [&](const QString &f) { return !f.isEmpty() && instaladas.contains(f, Qt::CaseInsensitive); };
    QString r;
    const QString sub = Substituta(familia);
    // The equivalent comes first: Arial becomes Liberation Sans even where Arial itself is
    // installed.
    if (instalada(sub))
        r = sub;
    else if (DoPrograma(familia) && instalada(familia))
        r = familia.trimmed();
    else {
        r = QStringLiteral("DejaVu Sans");
        qWarning("Fonte \"%s\" não instalada com o programa; usando %s", qUtf8Printable(familia), qUtf8Printable(r));
    }
    cache.insert(familia, r);
    return r;
}

QFont Prepara(const QFont &f)
{
    QFont r(f);
    // Replaces the whole family list, so a fallback family set on the font is dropped too.
    r.setFamilies({FamiliaInstalada(f.family())});
    r.setHintingPreference(QFont::PreferNoHinting);
    r.setStyleStrategy(QFont::PreferOutline);
    return r;
}

QFont Fonte(const QString &familia, double pontos)
{
    QFont f(familia);
    f.setPointSizeF(pontos);
    return Prepara(f);
}

QFont FontePadrao()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(9);
    return Prepara(f);
}

} // namespace relatorio
