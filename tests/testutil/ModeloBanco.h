#pragma once

#include <QString>

#include <functional>

// Template databases of the tests. Building a schema takes seconds and CTest runs
// every test in a process of its own, so a test program builds each template once
// per build of the program (the file lives beside it, keyed by the program's
// modification time) and every test copies it.
namespace ModeloBanco {

// The template `nome` of this build of the test program: built by `constroi`
// (which writes a database file at the path it receives and returns false on
// failure) when it does not exist yet; processes of the same program running side
// by side wait for each other. Empty when it cannot be built.
QString arquivo(const QString &nome, const std::function<bool(const QString &destino)> &constroi);

// A copy of `modelo` at `destino` that the owner may write. False when it fails.
bool copia(const QString &modelo, const QString &destino);

} // namespace ModeloBanco
