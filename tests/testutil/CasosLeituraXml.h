#pragma once

// Cases of the strict reading that every family's reader shares (money and
// quantities, layout versions), put by each family's tests into one of its
// documents: the same text must read the same way, or be refused naming the
// element, whichever family reads it.

#include <cstdint>
#include <ostream>

namespace CasosLeituraXml {

struct CasoValor {
    const char *nome;
    const char *texto;
    bool aceito;
    std::int64_t bruto; // Currency::raw() when accepted (four places)
};

inline const CasoValor kValores[] = {
    {"QuatorzeDigitosEDoisDecimais", "12345678901234.56", true, 123456789012345600LL},
    {"DezCentavos", "0.10", true, 1000},
    {"Inteiro", "1500", true, 15000000},
    {"Aparado", " 7.50 ", true, 75000},
    // Beyond four places, half to even on the text (a double would give 0.1235).
    {"QuintaCasaMeioParaPar", "0.12345", true, 1234},
    {"QuintaCasaMeioParaParAcima", "0.12355", true, 1236},
    {"Expoente", "1e3", false, 0},
    {"Virgula", "12,34", false, 0},
    {"DoisPontos", "1.234.56", false, 0},
    {"Negativo", "-1.00", false, 0},
    {"Letras", "abc", false, 0},
    {"NaN", "NaN", false, 0},
    {"Infinito", "Infinity", false, 0},
    {"Vazio", "", false, 0},
};

struct CasoVersao {
    const char *nome;
    const char *texto;
    bool aceito;
    double valor;
};

inline const CasoVersao kVersoes[] = {
    {"QuatroPontoZeroZero", "4.00", true, 4.0},
    {"TresPontoDez", "3.10", true, 3.1},
    {"Aparada", " 4.00 ", true, 4.0},
    {"Virgula", "4,00", false, 0},
    {"TresPartes", "4.0.0", false, 0},
    {"Expoente", "1e3", false, 0},
    {"NaN", "NaN", false, 0},
    {"Negativa", "-4.00", false, 0},
    {"Vazia", "", false, 0},
};

inline void PrintTo(const CasoValor &c, std::ostream *os) { *os << c.nome; }
inline void PrintTo(const CasoVersao &c, std::ostream *os) { *os << c.nome; }

} // namespace CasosLeituraXml
