#pragma once

// Small text helpers shared by the web services of every family (not part of their
// interface).

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace DFeWSApoio {

inline const QString &CRLF()
{
    static const QString v = QStringLiteral("\r\n");
    return v;
}

// Brazilian date-time, empty for none.
inline QString DataHoraBR(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

// Each "%s" of the pattern takes the next value.
inline QString Formatar(QString modelo, const QStringList &valores)
{
    for (const QString &v : valores) {
        const qsizetype i = modelo.indexOf(QLatin1String("%s"));
        if (i < 0)
            break;
        modelo.replace(i, 2, v);
    }
    return modelo;
}

inline QString SemDeclaracao(QString xml)
{
    static const QRegularExpression declaracao(QStringLiteral("^\\s*<\\?xml[^>]*\\?>\\s*"));
    return xml.remove(declaracao);
}

} // namespace DFeWSApoio
