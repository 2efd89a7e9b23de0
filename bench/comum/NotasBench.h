#pragma once

#include "nfe/model/NFeClasses.h"

#include <memory>

// An authorised note to print: an NFC-e (65) of a counter sale with discounts, change
// and its QR code, or an NF-e (55) to a company with NCM, CFOP, installments and
// additional text; `itens` items of 2 x 12,50.
std::unique_ptr<TNFe> NotaParaImprimir(int modelo, int itens);
