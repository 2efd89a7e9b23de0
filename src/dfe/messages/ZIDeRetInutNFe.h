#pragma once

#include "dfe/messages/ZIDeRetInutilizacao.h"

#include <QString>

// Reads the answer to a number-voiding request ("retInutNFe") or its stored
// processed form ("procInutNFe", request and answer side by side): every field
// is the answer's, the version the root's.
class TRetInutNFe : public TRetInutilizacaoDFe
{
public:
    // False when XmlRetorno is empty or could not be read.
    bool LerXml();

    QString CNPJCPF;
    int nNFIni = 0;
    int nNFFin = 0;
    QString XmlRetorno;
};
