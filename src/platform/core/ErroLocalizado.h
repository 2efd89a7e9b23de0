#pragma once

#include <QString>

#include <source_location>
#include <stdexcept>
#include <string>

// The base of every exception class of the program: the message, and the place in
// the source that raised it, which the exception log writes as an entry's second
// line. The place is taken at the throw by default; a class that derives from this
// one gets it by inheriting the constructors or by passing its own `local` on.
class ErroLocalizado : public std::runtime_error
{
public:
    explicit ErroLocalizado(const std::string &mensagem, std::source_location local = std::source_location::current())
        : std::runtime_error(mensagem), m_local(local) {}
    explicit ErroLocalizado(const char *mensagem, std::source_location local = std::source_location::current())
        : std::runtime_error(mensagem), m_local(local) {}
    explicit ErroLocalizado(const QString &mensagem, std::source_location local = std::source_location::current())
        : std::runtime_error(mensagem.toStdString()), m_local(local) {}

    const std::source_location &local() const noexcept { return m_local; }

    // "function (file:line)"; empty when the place is unknown.
    QString textoLocal() const
    {
        if (!m_local.file_name() || !*m_local.file_name())
            return QString();
        return QStringLiteral("%1 (%2:%3)")
            .arg(QString::fromUtf8(m_local.function_name()), QString::fromUtf8(m_local.file_name()))
            .arg(m_local.line());
    }

private:
    std::source_location m_local;
};
