#pragma once

#include "dfe/codes/ZAZOdAzududiza.h"
#include "platform/core/ErroLocalizado.h"

#include <QString>

// The exception of the fiscal-document framework. Every text inside the program is
// already UTF-8 (fixed messages included), so both constructors keep the text as given:
// no second conversion of decoded text.
class EZIDeDFeException : public ZAZOdAzududiza
{
public:
    explicit EZIDeDFeException(const QString &mensagem, std::source_location local = std::source_location::current())
        : ZAZOdAzududiza(mensagem, local)
    {
    }
    // The text kept exactly as given (messages of caught exceptions, texts from data).
    static EZIDeDFeException CriarComTextoBruto(const QString &mensagem,
                                                std::source_location local = std::source_location::current())
    {
        return EZIDeDFeException(mensagem, local);
    }

    QString Message() const { return Mensagem(); }
};

// Raised when a certificate's private key cannot be exported.
class EZIDeDFeExceptionNoPrivateKey : public EZIDeDFeException
{
public:
    using EZIDeDFeException::EZIDeDFeException;
};

// A failure whose text is technical (for the log) and that carries the sentence the
// operator is shown (TextoOperador).
class EZIDeDFeExceptionOperador : public EZIDeDFeException, public ComTextoOperador
{
public:
    EZIDeDFeExceptionOperador(const QString &tecnico, const QString &sentenca,
                              std::source_location local = std::source_location::current())
        : EZIDeDFeException(tecnico, local), m_sentenca(sentenca)
    {
    }
    QString TextoOperador() const override { return m_sentenca; }

private:
    QString m_sentenca;
};

// A send that failed: connection, TLS, time-out, an HTTP error status, or a request that
// never left. Its text keeps the transport's account ("Erro Interno: ... / Erro HTTP: ... /
// URL: ...") for the log.
class EZIDeDFeExceptionTransmissao : public EZIDeDFeExceptionOperador
{
public:
    using EZIDeDFeExceptionOperador::EZIDeDFeExceptionOperador;
};

// A send that ended with the connection time-out code.
class DADUvERiRuzuvarevIvirAru : public EZIDeDFeExceptionTransmissao
{
public:
    using EZIDeDFeExceptionTransmissao::EZIDeDFeExceptionTransmissao;
};
