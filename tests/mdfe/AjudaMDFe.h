#pragma once

#include "ManifestoMinimo.h"
#include "mdfe/model/MDFeClasses.h"
#include "mdfe/xml/MDFeXmlWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// One run of TMDFeXmlWriter over the manifest: the text, the alerts and the key.
struct EscritaMDFe {
    QByteArray xml;
    QStringList alertas;
    QString chave;
};
EscritaMDFe EscreverMDFe(mdfe::TMDFe &m, const std::function<void(mdfe::TMDFeXmlWriterOptions &)> &opcoes = {});
// The same with the technical responsible's code identifier and code given to the writer.
EscritaMDFe EscreverMDFe(mdfe::TMDFe &m, int idCSRT, const QString &csrt);
// Reads the text into the manifest with TMDFeXmlReader (what it raises goes on).
void LerMDFe(const QByteArray &xml, mdfe::TMDFe &m);

// PreencherMinimo plus two trailers with owners, a second driver, toll vouchers,
// infANTT with CIOT, a contracting party and a term payment, seals.
void PreencherCompleto(mdfe::TMDFe &m);

// The closing groups filled for a carrier: insurance with endorsements, main product
// with its places, seals, an authorised reader, additional data, technical responsible.
void PreencherFechamento(mdfe::TMDFe &m);
// Complete 3.00 manifests of the other modes on PreencherMinimo plus PreencherFechamento:
// an air carrier (CT-e with units, dangerous goods and partial delivery), a water carrier
// (terminals, convoy, empty units, carried MDF-e) and an own-cargo rail manifest (train,
// wagons, NF-e with wagon units and seals).
void PreencherAereo(mdfe::TMDFe &m);
void PreencherAquaviario(mdfe::TMDFe &m);
void PreencherFerroviario(mdfe::TMDFe &m);
// Signature values that are not a real signature but fill the block the schema requires.
void AssinaturaFicticia(mdfe::TMDFe &m);
// An access key of the model given, issued in Paraná in April 2024 by the test CNPJ.
QString ChaveDocumento(int modelo, int numero);
// The technical responsible's code of the tests (not a real one).
extern const QString kCSRTTeste;

// XPath over the text, "m" bound to the MDF-e namespace: the texts of the nodes found.
QStringList XPathMDFe(const QByteArray &xml, const char *expr);
// The text of the single node found, or "<n nós>" when there is not exactly one.
QString UmMDFe(const QByteArray &xml, const char *expr);
// How many nodes the expression finds.
int ContarMDFe(const QByteArray &xml, const char *expr);
bool TemAlertaMDFe(const QStringList &alertas, const QString &trecho);
// Validates against a schema of the project's MDF-e package; empty when valid.
QString ValidarSchemaMDFe(const QByteArray &xml, const QString &arquivoXsd);
// The rodo element cut out of a written manifest with the MDF-e namespace, for its own schema.
QByteArray TrechoRodo(const QByteArray &xml);
// The same for any modal group ("aereo", "aquav", "ferrov").
QByteArray TrechoModal(const QByteArray &xml, const char *tag);
// For checks by hand: when TROVEX_AMOSTRAS_MDFE names a folder, the text is written there.
void GuardarAmostra(const QString &nome, const QByteArray &xml);
// A file of tests/mdfe/dados, byte for byte (empty when missing).
QByteArray LerDadoMDFe(const char *nome);
