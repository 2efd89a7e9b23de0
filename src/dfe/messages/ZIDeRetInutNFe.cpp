/*
 * Supplies the NF-e element names and the targets for the number range to the shared reader.
 */
#include "dfe/messages/ZIDeRetInutNFe.h"

#include "dfe/messages/ZIDeLeituraResposta.h"

bool TRetInutNFe::LerXml()
{
    // The two trailing flags are omitted and so false: Id and xJust come from the answer, and the
    // range is read whatever cStat says.
    static const NomesInutilizacao nomes{LeituraResposta::kNamespaceNFe,
                                         QStringLiteral("retInutNFe"),
                                         {QStringLiteral("procInutNFe")},
                                         QStringLiteral("inutNFe"),
                                         "nNFIni",
                                         "nNFFin"};
    return LerInutilizacao(XmlRetorno, nomes, {&CNPJCPF, &nNFIni, &nNFFin});
}
