#pragma once

#include <QByteArray>

class QIODevice;

// Reading a file or stream of outside data no further than a cap. QIODevice::read(n)
// reserves its n bytes before it reads: with a cap of tens of megabytes, every small
// file read took a buffer of the cap's size. Here the buffer grows with what is read.
namespace LeituraLimitada {

// Up to `limite` bytes from the current position of `origem` (fewer at its end, or
// when a sequential device has nothing more now); a caller that refuses data over
// a size asks for one byte more and compares. Empty when nothing could be read.
QByteArray LerAte(QIODevice &origem, qint64 limite);

} // namespace LeituraLimitada
