#pragma once

// What the number-voiding request of every family holds alike: the environment, the
// state, the year, the series, the justification, the layout's version and the
// signature. The family adds its author, model, range and identifier, named after
// its own tags.

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeSignature.h"

#include <QString>

struct TZIDePedidoInutilizacao {
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    int cUF = 0;
    int ano = 0;
    int serie = 0;
    QString xJust;
    QString versao;
    TSignature Signature;
};
