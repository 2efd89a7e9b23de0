#pragma once

#include "platform/core/ErroLocalizado.h"
#include <QString>
#include <stdexcept>

// General exception of the utility routines (strict text-to-enumeration
// conversions, date and time conversions). Carries a UTF-8 message.
class ZAZOdAzududiza : public ErroLocalizado
{
public:
    explicit ZAZOdAzududiza(const QString &mensagem, std::source_location local = std::source_location::current())
        : ErroLocalizado(mensagem, local), m_mensagem(mensagem) {}
    const QString &Mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};
