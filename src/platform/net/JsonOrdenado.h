#pragma once

#include <QByteArray>
#include <QString>

namespace net {

// A JSON object whose members come out in the order they were added (Qt's
// QJsonObject sorts them by name). Compact UTF-8, strings escaped as JSON wants.
class JsonOrdenado
{
public:
    JsonOrdenado &texto(const QString &nome, const QString &valor);
    JsonOrdenado &inteiro(const QString &nome, qint64 valor);
    JsonOrdenado &logico(const QString &nome, bool valor);

    QByteArray toJson() const { return "{" + m_membros + "}"; }

private:
    void membro(const QString &nome, const QByteArray &valor);
    QByteArray m_membros;
};

} // namespace net
