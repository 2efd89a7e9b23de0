#pragma once

#include "app/RegistroEventos.h"

#include <functional>

namespace cte {
class TZIDeCTe;
class TZIDeCTeDACTeRL;
} // namespace cte

// The events viewer's hook of a family served by the CT-e component (the CT-e,
// model 57, and the CT-e OS, model 67): an event file is read by the CT-e event
// reader, which refuses any document that is not a CT-e event or processed event
// (with its key); a stored event is printed and exported through a component and a
// DACTE configured by the family's service class (`configura`, `configuraDACTE`).
// A stored text that is no CT-e event raises "O XML do evento não pôde ser lido!".
TRegistroEventos::Gancho GanchoEventosCTe(std::function<void(cte::TZIDeCTe &)> configura,
                                         std::function<void(cte::TZIDeCTeDACTeRL &)> configuraDACTE);

// The same for a service class with ConfigurarCTe and ConfigurarDACTE (TCTE, TCTEOS),
// a fresh instance for each use.
template <class S>
TRegistroEventos::Gancho GanchoEventosCTeDe()
{
    return GanchoEventosCTe([](cte::TZIDeCTe &c) { S().ConfigurarCTe(c); },
                            [](cte::TZIDeCTeDACTeRL &d) { S().ConfigurarDACTE(d); });
}
