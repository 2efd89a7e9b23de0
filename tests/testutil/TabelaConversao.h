#pragma once

#include "testutil/Excecao.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

// Table checks for the text-to-code conversions of the fiscal libraries.

// One row of a text-to-value table: (text, expected ordinal, expected ok).
struct LinhaConversao {
    const char *texto;
    int valor;
    bool ok;
};

template <class E>
void ConfereStrPara(const char *nome, const std::function<E(bool &, const QString &)> &f,
                    std::initializer_list<LinhaConversao> linhas)
{
    for (const auto &l : linhas) {
        bool ok = !l.ok; // the routine must set it
        const E v = f(ok, QString::fromUtf8(l.texto));
        EXPECT_EQ(int(v), l.valor) << nome << "(\"" << l.texto << "\")";
        EXPECT_EQ(ok, l.ok) << nome << "(\"" << l.texto << "\")";
    }
}
