#pragma once

#include "nfe/model/NFeClasses.h"

// The minimal note of the NF-e writer and reader tests: layout 4.00 (model 55
// unless told otherwise) with one item (CSOSN 102, PIS/COFINS CST 49), its
// totals, no freight and one cash payment: valid for the schema once signed.
void PreencherNotaMinima(TNFe &nfe, int modelo = 55);
