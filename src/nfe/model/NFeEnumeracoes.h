#pragma once

// The enumerations the NF-e model holds in its coded fields, with their
// code conversions.
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "nfe/model/ZIDeConversaoNFe.h"
