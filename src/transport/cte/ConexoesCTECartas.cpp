// The CT-e screens in the screen registry (the main window opens the list and the
// rejection screen) and the CT-e family's hook of the events viewer (model 57).
#include "transport/ConexoesTransporte.h"

#include "app/RegistroFormularios.h"
#include "transport/cte/GanchoEventosCTe.h"
#include "transport/cte/UnitCTE.h"
#include "transport/cte/UnitRejeicaoCTE.h"
#include "transport/cte/libCTE.h"

void RegistraTelasCartasCTE()
{
    TRegistroFormularios::registraModal<TFormRejeicaoCTE>(QStringLiteral("TFormRejeicaoCTE"));
}

void RegistraTelasCTE()
{
    TRegistroEventos::registra(57, GanchoEventosCTeDe<TCTE>());
    RegistraListaConhecimento<TFormCTE>(QStringLiteral("TFormCTE"));
}
