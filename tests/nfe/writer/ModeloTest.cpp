#include "nfe/model/NFeClasses.h"

#include <gtest/gtest.h>

TEST(ModeloNFe, Placeholder) { TNFe n; EXPECT_EQ(n.det.Count(), 0); }
