/*
 * Formats a numeric service version as fixed-point text.
 */
#include "dfe/ZIDeCamposResposta.h"

// QString::number ignores the locale, so 4 gives "4.00", never "4,00".
QString DFeWSApoio::VersaoDuasCasas(double versao) { return QString::number(versao, 'f', 2); }
