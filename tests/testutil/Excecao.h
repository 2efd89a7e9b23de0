#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <concepts>
#include <exception>
#include <functional>
#include <optional>

// The one way the tests expect an exception with a given message.

namespace ExcecaoTeste {

template <class X>
QString texto(const X &e)
{
    if constexpr (requires { { e.Mensagem() } -> std::convertible_to<QString>; })
        return e.Mensagem();
    else if constexpr (requires { { e.Message() } -> std::convertible_to<QString>; })
        return e.Message();
    else if constexpr (requires { { e.mensagem() } -> std::convertible_to<QString>; })
        return e.mensagem();
    else
        return QString::fromUtf8(e.what());
}

} // namespace ExcecaoTeste

// The message of the exception of type X that f raises; "<não levantou>" when f
// returns normally. An exception of another type goes on to the test (and fails it).
template <class X = std::exception>
QString MensagemDaExcecao(const std::function<void()> &f)
{
    try {
        f();
    } catch (const X &e) {
        return ExcecaoTeste::texto(e);
    }
    return QStringLiteral("<não levantou>");
}

// The exception of type X that f raises, kept for a test that looks at more than
// its message (the routine, the statement, the engine's code); empty when f
// returns normally. An exception of another type goes on to the test.
template <class X>
std::optional<X> ExcecaoLevantada(const std::function<void()> &f)
{
    try {
        f();
    } catch (const X &e) {
        return e;
    }
    return std::nullopt;
}

// Expects `comando` to raise an X whose message is exactly `mensagem`.
#define EXPECT_EXCECAO(X, comando, mensagem) \
    EXPECT_EQ(MensagemDaExcecao<X>([&] { comando; }), QString(mensagem))

// Expects `comando` to raise an X whose message begins with `prefixo` (the
// operation's own text; the cause that follows it varies with the engine).
#define EXPECT_EXCECAO_INICIA(X, comando, prefixo)                                                    \
    do {                                                                                              \
        const QString mensagem_ = MensagemDaExcecao<X>([&] { comando; });                             \
        EXPECT_TRUE(mensagem_.startsWith(QString(prefixo))) << "mensagem: " << mensagem_.toStdString(); \
    } while (0)

// Expects `comando` to raise an X whose message holds `trecho`.
#define EXPECT_EXCECAO_CONTEM(X, comando, trecho)                                                     \
    do {                                                                                              \
        const QString mensagem_ = MensagemDaExcecao<X>([&] { comando; });                             \
        EXPECT_TRUE(mensagem_.contains(QString(trecho))) << "mensagem: " << mensagem_.toStdString();  \
    } while (0)
