#pragma once

#include "platform/sql/MemDataset.h"

#include <QString>

// The sale in progress on disk ("ItensCaixa.db" in the program folder): the
// register's buffer, its columns and rows, as JSON. The table billing writes the
// same file to hand items over to the register.
//
// Saving is atomic: the rows go to a temporary file beside the old one, which is
// renamed over it only once everything was written. A power cut or a kill in the
// middle leaves the former file whole; a failed save leaves it untouched too.
namespace ItensCaixa {

QString Arquivo(const QString &pasta);

// False, with the reason in `erro`, when the file could not be written.
bool Grava(const TMemDataset &dados, const QString &arquivo, QString *erro = nullptr);

// Replaces the columns and rows of `dados` with the file's. False, with the
// reason, when the file is missing or unreadable (a garbled value is an error,
// never a zero); `dados` is then left as it was.
bool Le(TMemDataset &dados, const QString &arquivo, QString *erro = nullptr);

} // namespace ItensCaixa
