#pragma once

#include "platform/core/ErroLocalizado.h"
#include <QString>

#include <stdexcept>

// The one database error of the program: raised by the Firebird layer with the
// engine's own text (all lines of its status vector, as the client library
// formats them), and by the database object and the data classes with their own
// text around it. The statement helpers of the database object also fill in the
// routine that ran the statement and the statement's text.
class ErroBanco : public ErroLocalizado
{
public:
    explicit ErroBanco(const QString &mensagem, long codigo = 0,
                       std::source_location local = std::source_location::current())
        : ErroLocalizado(mensagem, local), m_mensagem(mensagem), m_codigo(codigo) {}
    ErroBanco(const QString &mensagem, long codigo, const QString &rotina, const QString &comando,
              std::source_location local = std::source_location::current())
        : ErroLocalizado(mensagem, local), m_mensagem(mensagem), m_codigo(codigo), m_rotina(rotina),
          m_comando(comando) {}

    const QString &mensagem() const { return m_mensagem; }
    // The engine's first error code (isc_lock_conflict, isc_deadlock, ...); 0 when
    // the error did not come from the engine.
    long codigo() const { return m_codigo; }
    // The routine that ran the failing statement (empty when not known).
    const QString &rotina() const { return m_rotina; }
    // The failing statement's text (empty when not known).
    const QString &comando() const { return m_comando; }

    // The same error with `prefixo` in front of its message; code, routine,
    // statement and place kept.
    ErroBanco comPrefixo(const QString &prefixo) const
    {
        return ErroBanco(prefixo + m_mensagem, m_codigo, m_rotina, m_comando, local());
    }

    // A lock or update conflict with another transaction (the statement may be
    // tried again once the other transaction has ended).
    bool conflito() const
    {
        constexpr long isc_deadlock = 335544336L;
        constexpr long isc_update_conflict = 335544451L;
        constexpr long isc_lock_conflict = 335544345L;
        constexpr long isc_lock_timeout = 335544510L;
        return m_codigo == isc_deadlock || m_codigo == isc_update_conflict || m_codigo == isc_lock_conflict
               || m_codigo == isc_lock_timeout;
    }

private:
    QString m_mensagem;
    long m_codigo;
    QString m_rotina;
    QString m_comando;
};

// Raises the failure of an operation of a data class: `operacao` + "\r" + the
// cause. An ErroBanco cause keeps its engine code, the routine that ran the
// statement, the statement and its place; any other cause gives its text.
// Rolls nothing back: the TGuardaTransacao around the work does that.
[[noreturn]] inline void FalhaOperacao(const QString &operacao, const std::exception &e)
{
    if (const auto *b = dynamic_cast<const ErroBanco *>(&e))
        throw b->comPrefixo(operacao + QLatin1Char('\r'));
    if (const auto *l = dynamic_cast<const LocalDoErro *>(&e))
        throw ErroBanco(operacao + QLatin1Char('\r') + QString::fromUtf8(e.what()), 0, l->local());
    throw ErroBanco(operacao + QLatin1Char('\r') + QString::fromUtf8(e.what()));
}
