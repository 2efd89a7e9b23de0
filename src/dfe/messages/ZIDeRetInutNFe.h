#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"

#include <QDateTime>
#include <QString>

// Reads the answer to a number-voiding request ("retInutNFe") or its stored
// processed form ("procInutNFe", request and answer side by side).
class TRetInutNFe
{
public:
    // False when XmlRetorno is empty or could not be read.
    bool LerXml();

    QString versao;
    QString Id;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString xJust;
    int cUF = 0;
    int ano = 0;
    QString CNPJCPF;
    int mod = 0;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QDateTime dhRecbto;
    QString nProt;
    QString XmlRetorno;
};
