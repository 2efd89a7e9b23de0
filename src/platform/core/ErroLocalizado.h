#pragma once

#include <QString>

#include <source_location>
#include <stdexcept>
#include <string>
#include <typeinfo>

// Where an exception was raised: the exception log writes it as an entry's second
// line. Every exception the program raises carries one (ErroLocalizado for the
// program's own classes, Localizado<...> where callers catch a standard type).
class LocalDoErro
{
public:
    explicit LocalDoErro(std::source_location local) : m_local(local) {}
    virtual ~LocalDoErro() = default;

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

    // The class the log names; empty: the exception's own class.
    virtual const std::type_info *classeNoLog() const { return nullptr; }

private:
    std::source_location m_local;
};

// The base of every exception class of the program: the message, and the place in
// the source that raised it. The place is taken at the throw by default; a class
// that derives from this one gets it by inheriting the constructors or by passing
// its own `local` on.
class ErroLocalizado : public std::runtime_error, public LocalDoErro
{
public:
    explicit ErroLocalizado(const std::string &mensagem, std::source_location local = std::source_location::current())
        : std::runtime_error(mensagem), LocalDoErro(local) {}
    explicit ErroLocalizado(const char *mensagem, std::source_location local = std::source_location::current())
        : std::runtime_error(mensagem), LocalDoErro(local) {}
    explicit ErroLocalizado(const QString &mensagem, std::source_location local = std::source_location::current())
        : std::runtime_error(mensagem.toStdString()), LocalDoErro(local) {}
};

// A standard exception (std::overflow_error, std::invalid_argument, ...) that also
// knows where it was raised; callers catch it as the standard type, and the log
// names the standard type.
template <class Padrao>
class Localizado : public Padrao, public LocalDoErro
{
public:
    explicit Localizado(const std::string &mensagem, std::source_location local = std::source_location::current())
        : Padrao(mensagem), LocalDoErro(local) {}
    explicit Localizado(const char *mensagem, std::source_location local = std::source_location::current())
        : Padrao(mensagem), LocalDoErro(local) {}

    const std::type_info *classeNoLog() const override { return &typeid(Padrao); }
};

// An error whose own text (what(): codes, addresses, a library's words) is for whoever
// reads the log, and that carries beside it a sentence the operator can act on.
class ComTextoOperador
{
public:
    virtual ~ComTextoOperador() = default;
    virtual QString TextoOperador() const = 0;
};

// What the operator is shown for an error: its sentence when it carries one, otherwise
// its own text.
inline QString TextoParaOperador(const std::exception &e)
{
    if (const auto *t = dynamic_cast<const ComTextoOperador *>(&e); t && !t->TextoOperador().isEmpty())
        return t->TextoOperador();
    return QString::fromUtf8(e.what());
}
