#pragma once

// Each service of a family's holder answers ClassName() with its family's own name,
// which the error messages carry ("URL não definida para: <name>").

#include "dfe/ZIDeDFeWebService.h"

#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

inline void ConferirNomesDosServicos(std::initializer_list<std::pair<const TDFeWebService *, const char *>> casos)
{
    for (const auto &[servico, nome] : casos)
        EXPECT_EQ(servico->ClassName(), QLatin1String(nome));
}
