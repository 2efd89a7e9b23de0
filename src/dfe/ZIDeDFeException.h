#pragma once

#include <QString>

#include <stdexcept>

// The exception of the fiscal-document framework. Messages are kept as UTF-8.
class EZIDeDFeException : public std::runtime_error
{
public:
    explicit EZIDeDFeException(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString())
    {
    }
    // The text kept exactly as given.
    static EZIDeDFeException CriarComTextoBruto(const QString &mensagem) { return EZIDeDFeException(mensagem); }

    QString Message() const { return QString::fromUtf8(what()); }
};

// Raised when a certificate's private key cannot be exported.
class EZIDeDFeExceptionNoPrivateKey : public EZIDeDFeException
{
public:
    using EZIDeDFeException::EZIDeDFeException;
};
