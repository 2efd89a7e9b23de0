#pragma once

#include "platform/core/ErroLocalizado.h"
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>

// The one database error of the program: raised by the Firebird layer with the
// engine's own text (all lines of its status vector, as the client library
// formats them), and by the database object and the data classes with their own
// text around it. The statement helpers of the database object also fill in the
// routine that ran the statement and the statement's text.
//
// A unique-key violation and a text too long for its column are recognised
// (chaveDuplicada, textoLongo); FalhaOperacao then gives them a sentence for the
// operator in Portuguese naming the field (TextoOperador), while the message
// keeps the engine's text and the statement for the log.
class ErroBanco : public ErroLocalizado, public ComTextoOperador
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
        ErroBanco r(prefixo + m_mensagem, m_codigo, m_rotina, m_comando, local());
        if (!m_textoOperador.isEmpty())
            r.m_textoOperador = prefixo + m_textoOperador;
        return r;
    }

    // The sentence for the operator (empty: the message is shown).
    QString TextoOperador() const override { return m_textoOperador; }
    void setTextoOperador(const QString &texto) { m_textoOperador = texto; }

    // A row whose unique or primary key another row already holds.
    bool chaveDuplicada() const
    {
        constexpr long isc_unique_key_violation = 335544665L;
        constexpr long isc_no_dup = 335544349L;
        return m_codigo == isc_unique_key_violation || m_codigo == isc_no_dup;
    }
    // A text longer than its column stores.
    bool textoLongo() const;
    // Of a unique-key violation: the table and the key's columns with the values
    // that clashed, as the engine reported them (empty when it did not).
    QString tabelaDaChave() const;
    QList<std::pair<QString, QString>> valoresDaChave() const;
    // Of a too-long text: the length the column stores (0 when not reported).
    int tamanhoMaximo() const;

    // The operator's sentence for a unique-key violation or a too-long text
    // (empty for any other error): the key's fields that hold a value are named
    // through the caption table installed with setNomesCampos (the column's own
    // name when it has none).
    QString textoConflito() const;
    // "O valor informado em CPF (123) já está em uso em outro registro.": the
    // sentence for fields (caption, value; an empty value is not shown) whose
    // values another record holds.
    static QString textoEmUso(const QList<std::pair<QString, QString>> &campos);
    // Captions of columns for the operator: (table, column) -> caption; an empty
    // answer leaves the column's name. Installed once by the database object.
    using NomesCampos = std::function<QString(const QString &tabela, const QString &coluna)>;
    static void setNomesCampos(NomesCampos nomes);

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
    QString m_textoOperador;
};

// Raises the failure of an operation of a data class: `operacao` + "\r" + the
// cause. An ErroBanco cause keeps its engine code, the routine that ran the
// statement, the statement and its place; any other cause gives its text.
// Rolls nothing back: the TGuardaTransacao around the work does that.
[[noreturn]] inline void FalhaOperacao(const QString &operacao, const std::exception &e)
{
    if (const auto *b = dynamic_cast<const ErroBanco *>(&e)) {
        ErroBanco r = b->comPrefixo(operacao + QLatin1Char('\r'));
        if (const QString conflito = b->textoConflito(); !conflito.isEmpty())
            r.setTextoOperador(operacao + QLatin1Char('\r') + conflito);
        throw r;
    }
    if (const auto *l = dynamic_cast<const LocalDoErro *>(&e))
        throw ErroBanco(operacao + QLatin1Char('\r') + QString::fromUtf8(e.what()), 0, l->local());
    throw ErroBanco(operacao + QLatin1Char('\r') + QString::fromUtf8(e.what()));
}
