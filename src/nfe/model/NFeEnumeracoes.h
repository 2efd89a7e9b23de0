#pragma once

// The enumerations the NF-e model holds in its coded fields.
#include "nfe/model/EnumeracoesProvisorias.h"
