#pragma once

// The request by which an issuer voids a range of NF-e or NFC-e numbers that
// will never be used ("inutNFe"). The voiding service fills it, takes the text
// of GerarXml and its Id, signs the text on "infInut" and sends it.

#include "dfe/ZIDePedidoInutilizacao.h"
#include "dfe/messages/ZIDeRetInutNFe.h"

#include <QString>

class TinutNFe : public TZIDePedidoInutilizacao
{
public:
    // Builds Id and the request text (one line, no XML declaration) into `xml`.
    // A four-digit year is reduced to two digits in `ano` afterwards, so a second
    // call builds the same text. Operator texts are escaped for XML.
    void GerarXml(QString &xml);

    QString CNPJCPF;
    int mod = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString Id;
    // The authority's answer, read by the voiding service.
    TRetInutNFe retInutNFe;
};
