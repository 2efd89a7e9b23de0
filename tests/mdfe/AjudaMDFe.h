#pragma once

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

// A road manifest of layout 3.00 with what every valid one needs (issuer of the test
// PKI's CNPJ in Paraná, one loading and one unloading municipality with one NF-e, a
// tractor with one driver, totals), issued on 2 May 2024 at 10:15.
void PreencherMinimo(mdfe::TMDFe &m);
// PreencherMinimo plus two trailers with owners, a second driver, toll vouchers,
// infANTT with CIOT, a contracting party and a term payment, seals.
void PreencherCompleto(mdfe::TMDFe &m);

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
// A file of tests/mdfe/dados, byte for byte (empty when missing).
QByteArray LerDadoMDFe(const char *nome);
