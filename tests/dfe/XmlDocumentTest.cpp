#include "dfe/xml/ZIDeXmlDocument.h"
#include <gtest/gtest.h>
TEST(XmlDocument, Vazio) { TZIDeXmlDocument d; EXPECT_EQ(d.Raiz(), nullptr); }
