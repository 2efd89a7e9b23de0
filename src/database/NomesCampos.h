#pragma once

#include <QString>

// The captions the operator knows the stored columns by, for the messages about a
// value already in use or a text too long: "CPF", "Código", "Inscrição Estadual".
// Empty for a column without one.
namespace NomesCampos {

QString Nome(const QString &tabela, const QString &coluna);

// Makes the database errors name fields by these captions (ErroBanco::setNomesCampos).
void Instala();

} // namespace NomesCampos
