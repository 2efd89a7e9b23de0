#pragma once

// Tests that start the test program again as another process (a second instance, a
// register that falls): what that other process runs is registered only there, when
// the variable the starting test sets is present, so a normal run neither runs it nor
// reports it skipped.
#include <QtGlobal>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace OutroProcesso {

class Corpo : public ::testing::Test
{
public:
    explicit Corpo(std::function<void()> f) : m_f(std::move(f)) {}
    void TestBody() override { m_f(); }

private:
    std::function<void()> m_f;
};

// Registers `suite.nome` running `corpo` when `variavel` is set; true when it did.
inline bool Registra(const char *variavel, const char *suite, const char *nome, const char *arquivo, int linha,
                     std::function<void()> corpo)
{
    if (qEnvironmentVariableIsEmpty(variavel))
        return false;
    ::testing::RegisterTest(suite, nome, nullptr, nullptr, arquivo, linha,
                            [corpo]() -> ::testing::Test * { return new Corpo(corpo); });
    return true;
}

} // namespace OutroProcesso
