#pragma once

#include "cte/model/CTeClasses.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

// A fixture of tests/cte/dados, byte for byte (empty when missing).
QByteArray LerDado(const char *nome);
// Validates against a schema of the project's CT-e package; empty text when valid,
// else libxml2's messages.
QString ValidarSchemaCTe(const QByteArray &xml, const QString &arquivoXsd);
// xmlsec1 --verify --id-attr:Id infCte against the test authority: the tool's exit
// code and output (-1 when xmlsec1 is missing).
int VerificarComXmlsec(const QByteArray &xml, QString &saida);
// Reads the text into the target through TCTeXmlReader.
void LerCTe(const QByteArray &xml, cte::TCTe &cte);

// One run of TCTeXmlWriter over the document: the text, the alerts and the key.
struct Escrita {
    QByteArray xml;
    QStringList alertas;
    QString chave;
};
Escrita Escrever(cte::TCTe &cte, int idCSRT = 0, const QString &csrt = {});
// A fixture read into the document, without its protocol (its signature stays,
// so the written text still has one for the schema).
void Carregar(cte::TCTe &cte, const char *fixture = "cte-normal.xml");
// XPath over the text, "c" bound to the CT-e namespace: the texts of the nodes found.
QStringList XPath(const QByteArray &xml, const char *expr);
// The text of the single node found, or "<n nós>" when there is not exactly one.
QString Um(const QByteArray &xml, const char *expr);
bool TemAlerta(const QStringList &alertas, const QString &trecho);
// The modal element cut out of a written document and given the CT-e namespace,
// for its own schema; empty when the document has none.
QByteArray TrechoModal(const QByteArray &xml, const char *elemento);
// What a document says, one line per attribute and per leaf element, in document
// order: "/cteProc/CTe/infCte/ide/nCT=4512". Layout (indentation, line breaks,
// prefixes, the order of attributes) does not count; a moment (an element whose name starts with "dh")
// is given as its UTC instant, so a moment moved to another offset is the same.
QStringList Folhas(const QByteArray &xml);
// Folhas without Brazil's country code, which the writer gives a party's address
// that has none: what a document written back must still say.
QStringList FolhasSemPaisDoBrasil(const QByteArray &xml);
// A fixture's file name as a test name ("cte-rodo-noronha.xml" -> "cte_rodo_noronha").
std::string NomeDeTeste(const char *arquivo);
