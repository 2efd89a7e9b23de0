#pragma once

#include "dfe/ZIDeColecao.h"

// Owning list of the NF-e model (the framework's owning list).
template <typename T>
using TNFeColecao = TZIDeColecao<T>;
