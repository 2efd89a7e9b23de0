#pragma once

#include <cstdint>

// Value types of typed XML fields. The ordinals are fixed: the writer base, the
// reader base and the older text generator and reader share them.
enum class TTipoValorXml : uint8_t {
    tvTexto = 0,
    tvInteiro = 1,
    tvInteiro64 = 2,
    tvData = 3,
    tvDataHora = 4,
    tvDigitos = 5,
    tvDecimal1 = 6,
    tvDecimal2 = 7,
    tvDecimal3 = 8,
    tvDecimal4 = 9,
    tvDecimal5 = 10,
    tvDecimal6 = 11,
    tvDecimal7 = 12,
    tvDecimal8 = 13,
    tvDecimal10 = 14,
    tvHora = 15,
    tvDataCompacta = 16,
    tvHoraCompacta = 17,
    tvDataDMA = 18,
    tvDataHoraCompacta = 19,
    tvLogico = 20,
    tvTextoOriginal = 21,
    tvTextoNumerico = 22,
    tvDataMDA = 23,
    tvLogicoLegado = 24,
    tvDataDMACompacta = 25,
};
