/*
 * Builds a JSON object by appending to one byte buffer: the typed methods turn a value into JSON
 * text, membro adds it after its name, and toJson puts the braces around the result.
 */
#include "platform/net/JsonOrdenado.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace net {

namespace {

// Qt's own writer escapes the string; the array brackets around it are cut off.
QByteArray textoJson(const QString &s)
{
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    // For a"b Qt writes ["a\"b"], 8 bytes; the 6 kept are the string with its own quotes.
    return a.mid(1, a.size() - 2);
}

} // namespace

// `valor` goes in unescaped, so it must already be JSON text; a name added twice appears twice.
void JsonOrdenado::membro(const QString &nome, const QByteArray &valor)
{
    if (!m_membros.isEmpty())
        m_membros += ',';
    m_membros += textoJson(nome) + ':' + valor;
}

JsonOrdenado &JsonOrdenado::texto(const QString &nome, const QString &valor)
{
    membro(nome, textoJson(valor));
    return *this;
}

JsonOrdenado &JsonOrdenado::inteiro(const QString &nome, qint64 valor)
{
    membro(nome, QByteArray::number(valor));
    return *this;
}

JsonOrdenado &JsonOrdenado::logico(const QString &nome, bool valor)
{
    membro(nome, valor ? "true" : "false");
    return *this;
}

} // namespace net
