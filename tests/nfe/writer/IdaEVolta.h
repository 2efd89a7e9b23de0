#pragma once

// Model -> XML -> model for the round-trip tests of the writer's field tables.

#include "AjudaEscritor.h"

#include <memory>

// The note written with default options and read back.
struct NotaIdaEVolta {
    QByteArray xml;
    QStringList alertas;
    std::unique_ptr<TNFe> lida;
};

// Writes the note, expects it free of alerts and valid against the schema (a
// missing schema folder fails), and reads the written text into `lida`.
NotaIdaEVolta EscreverValidarELer(TNFe &nfe);
