#pragma once

#include <QByteArray>

// Gzip data (RFC 1952) of the bytes, as the national distribution compresses documents.
QByteArray CompactarGzip(const QByteArray &dados);

// One "docZip" element of a distribution answer: the NSU with 15 digits, the schema
// name and the document compressed with gzip and written in Base64.
QByteArray DocZip(int nsu, const char *schema, const QByteArray &xml);
