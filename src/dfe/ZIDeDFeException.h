#pragma once

#include "dfe/codes/ZAZOdAzududiza.h"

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

// A send that ended with the connection time-out code.
class DADUvERiRuzuvarevIvirAru : public EZIDeDFeException
{
public:
    using EZIDeDFeException::EZIDeDFeException;
};
