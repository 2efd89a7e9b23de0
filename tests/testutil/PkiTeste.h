#pragma once

#include <QByteArray>
#include <QString>

// The throw-away test PKI of tests/peers/pki.sh (see the script for its contents), made
// once in the temporary folder and shared by every test program.
namespace PkiTeste {

// Folder of the PKI; empty when the script failed (erro() then says why).
QString pasta();
QString erro();
// Full path of one of its files ("ecnpj.pfx", "ca.pem", ...).
QString arquivo(const QString &nome);
QByteArray ler(const QString &nome);
// Password of every PKCS#12 file of the PKI.
QString senha();

} // namespace PkiTeste
