#pragma once

// A one-line picture of a written group, so that a test states in one string
// the tags, their order, their values and what is absent:
//   "ICMS(ICMS00(orig=0 CST=00 modBC=3 vBC=100.00))"
// An element with element children is written name(children ...), a leaf as
// name=text, and attributes come first as @name=value. Elements are shown
// without their namespace prefix.

#include "nfe/xml/NFeXmlWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The picture of the first node the XPath finds (prefix "n" for the NF-e
// namespace); an empty text when none is found.
QString ResumoGrupo(const QByteArray &xml, const QString &xpath);

// The note written with the options the function sets, and its alerts.
struct NotaEscrita {
    QByteArray xml;
    QStringList alertas;
    QString Resumo(const QString &xpath) const { return ResumoGrupo(xml, xpath); }
};
NotaEscrita Escrever(TNFe &nfe, const std::function<void(TNFeXmlWriterOptions &)> &opcoes = {});
