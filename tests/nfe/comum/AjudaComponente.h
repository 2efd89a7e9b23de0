#pragma once

#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A component ready to sign with the test PKI's e-CNPJ (CNPJ 11222333000181), schemas
// from the checkout, files into `pasta` (nothing saved unless a test asks), state PR,
// homologation. For model 65 the CSC and its id are set.
std::unique_ptr<TZIDeNFe> NovoComponente(int modelo, const QString &pasta);

// The writer tests' minimal note (one item of 25.00, issuer CNPJ 11222333000181 in
// Curitiba, UF 41), in homologation; with `itens` 0 it has no item at all.
void Preencher(TNFe &nfe, int modelo, int itens = 1);

// SHA-1 of the text by the openssl command line, upper-case hexadecimal.
QString Sha1PeloOpenssl(const QByteArray &texto);
// xmlsec1 --verify of a signed document against the test authority: the tool's exit
// code and output (-1 when xmlsec1 is missing).
int VerificarComXmlsec(const QByteArray &xml, const QString &elemento, QString &saida);
// The text of the first <tag>...</tag> of a request or answer at or after `de`
// (empty when there is none).
QByteArray entre(const QByteArray &texto, const QByteArray &tag, qsizetype de = 0);
