#pragma once

#include <QByteArray>

// Answers of the national DF-e distribution as the fake tax authority gives them.

// gzip of the bytes (the form of every distributed document before Base64).
QByteArray gzip(const QByteArray &dados);
// A note summary of a supplier (CNPJ 11444777000161) for `chave`.
QByteArray resNFe(const QByteArray &chave);
// A summary of that supplier's cancellation event (110111) for `chave`.
QByteArray resEvento(const QByteArray &chave);
// One distributed document: Base64 of the gzip of `xml`, with its NSU and schema.
QByteArray docZip(int nsu, const char *schema, const QByteArray &xml);
// The distribution answer: status, reason, last and highest NSU, and the documents.
QByteArray retDist(int cStat, const QByteArray &motivo, int ult, int max, const QByteArray &docs);
