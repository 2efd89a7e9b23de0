// The CT-e OS list screen in the screen registry and the CT-e OS family's hook of
// the events viewer (model 67), read and printed through the CT-e component.
#include "transport/ConexoesTransporte.h"

#include "transport/cte/GanchoEventosCTe.h"
#include "transport/cteos/UnitCTEOS.h"
#include "transport/cteos/libCTEOS.h"

void RegistraTelasCTEOS()
{
    TRegistroEventos::registra(67, GanchoEventosCTeDe<TCTEOS>());
    RegistraListaConhecimento<TFormCTEOS>(QStringLiteral("TFormCTEOS"));
}
