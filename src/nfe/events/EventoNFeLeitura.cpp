// Reading stored NF-e events back into the event list, through the event answer reader
// and the read-back every family shares.
#include "nfe/events/EventoNFe.h"

#include "dfe/messages/ZIDeRetEventoNFe.h"
#include "dfe/messages/ZIDeLeituraEvento.h"

#include <QFile>
#include <stdexcept>

using namespace NFeEvento;

bool TEventoNFe::LerXML(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
    arquivo.close();
    // Read in its declared encoding; a file above the size cap is refused unread.
    return LerXMLFromString(LeituraEvento::LerArquivo(caminho));
}

bool TEventoNFe::LerXMLFromString(const QString &xml)
{
    // An event that does not read adds nothing: a half-read item would pass for a
    // stored event. The reader reads each type's own groups only: all it holds is
    // taken.
    return LeituraEvento::LerNaLista<TRetEventoNFe>(
        xml, evento, LeituraEvento::TIlegivel::Descartar, [](TRetEventoNFe &leitor, TInfEventoCollectionItem &item) {
            TInfEvento &e = item.infEvento;
            e = std::move(leitor.infEvento);
            e.cOrgao = e.ObterCOrgao();
            item.Signature = leitor.Signature;
            LeituraEvento::TomarResposta(leitor.retEvento, item.RetInfEvento);
        });
}
