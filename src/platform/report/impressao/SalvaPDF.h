#pragma once

#include "platform/report/Documento.h"

#include <QString>

class QWidget;

namespace relatorio {

// Asks where to save the document as PDF (a save-file question of the dialog
// service, starting at "<titulo>.pdf" in the current folder), saves it there and
// says where it went. False when the operator gave up or saving failed (told).
// The print preview offers it as "Salvar PDF".
bool SalvaPDF(const Documento &doc, QWidget *dono, const QString &titulo);

} // namespace relatorio
