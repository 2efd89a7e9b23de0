#pragma once

// The road manifest the MDF-e tests and benchmarks start from.

#include "mdfe/model/MDFeClasses.h"

// A road manifest of layout 3.00 with what every valid one needs (issuer of the test
// PKI's CNPJ in Paraná, one loading and one unloading municipality with `notas` NF-e, a
// tractor with one driver, totals), issued on 2 May 2024 at 10:15.
void PreencherMinimo(mdfe::TMDFe &m, int notas = 1);
