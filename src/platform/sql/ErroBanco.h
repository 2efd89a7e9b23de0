#pragma once

#include "platform/core/ErroLocalizado.h"
#include <QString>

#include <stdexcept>

// A database error: the engine's own text (all lines of its status vector, as the
// client library formats them) or the text of the layer above that wraps it.
class ErroBanco : public ErroLocalizado
{
public:
    explicit ErroBanco(const QString &mensagem, long codigo = 0,
                       std::source_location local = std::source_location::current())
        : ErroLocalizado(mensagem, local), m_mensagem(mensagem), m_codigo(codigo) {}

    const QString &mensagem() const { return m_mensagem; }
    // The engine's first error code (isc_lock_conflict, isc_deadlock, ...); 0 when
    // the error did not come from the engine.
    long codigo() const { return m_codigo; }

private:
    QString m_mensagem;
    long m_codigo;
};
