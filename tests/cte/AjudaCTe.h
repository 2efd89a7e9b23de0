#pragma once

#include "cte/model/CTeClasses.h"

#include <QByteArray>
#include <QString>

// A fixture of tests/cte/dados, byte for byte (empty when missing).
QByteArray LerDado(const char *nome);
// Validates against a schema of the project's CT-e package; empty text when valid,
// else libxml2's messages.
QString ValidarSchemaCTe(const QByteArray &xml, const QString &arquivoXsd);
// Reads the text into the target through TCTeXmlReader.
void LerCTe(const QByteArray &xml, TCTe &cte);
