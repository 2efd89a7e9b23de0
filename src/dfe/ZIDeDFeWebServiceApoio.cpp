#include "dfe/ZIDeDFeWebServiceApoio.h"

#include <QRegularExpression>

namespace DFeWSApoio {

const QString &CRLF()
{
    static const QString v = QStringLiteral("\r\n");
    return v;
}

QString DataHoraBR(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

QString Formatar(QString modelo, const QStringList &valores)
{
    for (const QString &v : valores) {
        const qsizetype i = modelo.indexOf(QLatin1String("%s"));
        if (i < 0)
            break;
        modelo.replace(i, 2, v);
    }
    return modelo;
}

QString SemDeclaracao(QString xml)
{
    static const QRegularExpression declaracao(QStringLiteral("^\\s*<\\?xml[^>]*\\?>\\s*"));
    return xml.remove(declaracao);
}

} // namespace DFeWSApoio
