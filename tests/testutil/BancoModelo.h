#pragma once

#include <QString>

#include <functional>

// Building a database takes seconds and CTest runs every test in a process of its
// own: a test program builds its database once per build of the program, beside
// it ("<prefixo>-<build time>.fdb", copies of older builds removed), and each test
// copies it. `cria` builds the new database at the path it is given and answers
// whether it succeeded. The path of the kept file; "" when building failed.
namespace BancoModelo {

QString arquivo(const QString &prefixo, const std::function<bool(const QString &novo)> &cria);

} // namespace BancoModelo
