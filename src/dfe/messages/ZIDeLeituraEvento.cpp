#include "dfe/messages/ZIDeLeituraEvento.h"

#include "dfe/xml/ZIDeXmlDocument.h"

namespace LeituraEvento {

QString LerArquivo(const QString &caminho)
{
    // Read as every received XML is: in the encoding its declaration names, bytes
    // invalid in it refused, and no larger than the cap.
    return LerArquivoXml(caminho);
}

} // namespace LeituraEvento
