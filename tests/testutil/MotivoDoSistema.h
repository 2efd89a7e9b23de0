#pragma once

// The system's own words for an error, as the program passes them on to the operator
// (they follow the machine's language): "File exists" for std::errc::file_exists here.

#include <QString>

#include <system_error>

inline QString MotivoDoSistema(std::errc erro)
{
    return QString::fromLocal8Bit(std::make_error_code(erro).message().c_str());
}

// What the fiscal component says of a folder it could not make for `erro`: a plain file
// standing where the folder goes gives std::errc::file_exists; one standing where a
// folder above it goes, std::errc::not_a_directory.
inline QString PastaNaoCriada(std::errc erro)
{
    return QStringLiteral("a pasta não pôde ser criada (%1)").arg(MotivoDoSistema(erro));
}
