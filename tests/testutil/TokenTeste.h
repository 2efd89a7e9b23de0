#pragma once

#include <QString>

// A throw-away A3 token for the tests: SoftHSM2 with its token folder in a temporary place
// (set through SOFTHSM2_CONF before the module is first loaded), one token holding the test
// PKI's e-CNPJ certificate and key (see PkiTeste). Made once per test program.
namespace TokenTeste {

// Empty when the token could not be made (erro() then says why).
QString modulo();       // the SoftHSM2 PKCS#11 library
QString erro();
QString rotulo();       // the token's label
QString pin();          // its user PIN
QString numeroSerie();  // serial number of the certificate on it (that of ecnpj.pem)

} // namespace TokenTeste
