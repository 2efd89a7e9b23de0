#pragma once

// Complete CT-e of every modal that the writer turns into valid 4.00 documents:
// the road CT-e of the fixture cte-normal.xml with valid check digits everywhere,
// and the groups of each other modal put in its place.
#include "cte/model/CTeClasses.h"

#include <QString>

namespace DocumentosValidos {

// A valid NF-e key of a valid CNPJ.
extern const QString kChaveNFe;
// A valid NF-e key issued under an alphanumeric CNPJ: letters in positions 7-18.
extern const QString kChaveNFeAlfanumerica;

// Valid check digits everywhere, so a complete document raises no alert at all.
void DadosValidos(cte::TCTe &cte);
// The modal groups (and ide.modal) of each transport mode.
void Aereo(cte::TCTe &cte);
void Aquaviario(cte::TCTe &cte);
void Ferroviario(cte::TCTe &cte);
void Dutoviario(cte::TCTe &cte);
void Multimodal(cte::TCTe &cte);

} // namespace DocumentosValidos
