#pragma once

#include <QString>
#include <stdexcept>

// General exception of the utility routines (strict text-to-enumeration
// conversions, date and time conversions). Carries a UTF-8 message.
class ZAZOdAzududiza : public std::runtime_error
{
public:
    explicit ZAZOdAzududiza(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &Mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};
