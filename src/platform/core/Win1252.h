#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the database file, of the receipt printers and of
// a few files the system reads and writes. Used only at those boundaries.
namespace Win1252 {

// Characters with no Windows-1252 form become '?'.
QByteArray encode(const QString &texto);
QString decode(const QByteArray &bytes);
// True when every character of the text has a Windows-1252 form.
bool representavel(const QString &texto);
bool representavel(QChar c);

} // namespace Win1252
