/*
 * Registers the transport screens by calling each document family's function in turn.
 */
#include "transport/ConexoesTransporte.h"

void ConectarTransporte()
{
    RegistraTelasMDF();
    RegistraTelasCartasCTE();
    RegistraTelasCTE();
    RegistraTelasCTEOS();
}
