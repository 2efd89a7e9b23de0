#pragma once

// The request by which an issuer voids a range of NF-e or NFC-e numbers that
// will never be used ("inutNFe"). The voiding service fills it, takes the text
// of GerarXml and its Id, signs the text on "infInut" and sends it.

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/messages/ZIDeRetInutNFe.h"
#include "dfe/xml/ZIDeSignature.h"

#include <QString>

class TinutNFe
{
public:
    // Builds Id and the request text (one line, no XML declaration) into `xml`.
    // A four-digit year is reduced to two digits in `ano` afterwards, so a second
    // call builds the same text. Operator texts are escaped for XML.
    void GerarXml(QString &xml);

    TZIDeTipoAmbiente tpAmb{};
    int cUF = 0;
    int ano = 0;
    QString CNPJCPF;
    int mod = 0;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString xJust;
    QString Id;
    QString versao;
    TSignature Signature;
    // The authority's answer, read by the voiding service.
    TRetInutNFe retInutNFe;
};
