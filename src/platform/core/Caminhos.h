#pragma once

#include <QString>

// Paths as settings store them. Older settings were written on Windows: a
// leading ".\" means the program folder and "\" separates folders. Every place
// that opens a stored path reads it through here.
namespace Caminhos {

// The stored path as a path of this machine: blanks around it dropped, "\" made
// "/", a leading ".\" or "./" and any other relative path taken from
// `pastaPrograma` (the program folder, which is the current folder when empty),
// "." and ".." folded. An empty text stays empty.
QString CaminhoArmazenado(const QString &armazenado, const QString &pastaPrograma = QString());

} // namespace Caminhos
