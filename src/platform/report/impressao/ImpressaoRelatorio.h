#pragma once

#include "platform/report/Documento.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace relatorio {

// Prints every page on the printer as it is set up (its page size follows each
// page; margins are the report's own). False, with `erro`, when printing fails.
bool Imprime(const Documento &doc, QPrinter &impressora, QString *erro = nullptr);
// Prints on the named printer (empty: the system's default) with that many
// copies, duplex off. False, with `erro`, when there is no such printer.
bool Imprime(const Documento &doc, const QString &impressora, int copias = 1, QString *erro = nullptr);

// The modal print preview (print and PDF export from it); returns when it closes.
void Visualiza(const Documento &doc, QWidget *dono, const QString &titulo);

// What Visualiza shows the document with. The default is the preview window;
// a program run without a screen (or a test) may put its own in place.
using Visualizador = std::function<void(const Documento &doc, QWidget *dono, const QString &titulo)>;
void setVisualizador(Visualizador v);
Visualizador visualizadorPadrao();

} // namespace relatorio
