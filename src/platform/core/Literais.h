#pragma once

#include <QString>

// The literals of the program's sources, which are UTF-8. A file takes S with
// `using ::Literais::S;`.
namespace Literais {

inline QString S(const char *texto) { return QString::fromUtf8(texto); }

} // namespace Literais
