/*
 * Writes the situation request of one manifest and reads two answers. The situation reader only
 * fills in the steps its NF-e base leaves open, the infrastructure protocol and the events, while
 * the not-closed reader checks the root, then the header, and last gathers its list.
 */
#include "mdfe/webservices/ZIDeMDFeRetConsSit.h"

#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/messages/ZIDeLeituraEstrita.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"

namespace mdfe {

QString TConsSitMDFe::GerarXML() const
{
    return DFeWSApoio::PedidoSituacao(QStringLiteral("MDFe"), LeituraResposta::kNamespaceMDFe, Versao, tpAmb, chMDFe);
}

TRetConsSitMDFe::TRetConsSitMDFe(const QString &versao)
    : TRetConsSitNFeBase(versao, TNomesSituacao::NomesMDFe())
{
}

void TRetConsSitMDFe::LerProtocolo(const TZIDeXmlNode *prot)
{
    // Directly under protMDFe; one written inside infProt is not this group.
    const TZIDeXmlNode *infra = LeituraXml::No(prot, "procInfraSA");
    if (!infra)
        return;
    m_procInfraSA.nProtDTe = LeituraXml::Texto(infra, "nProtDTe");
    m_procInfraSA.dhProt = LeituraXml::MomentoUTC(infra, "dhProt");
}

void TRetConsSitMDFe::LerEventos(const QStringList &eventos)
{
    // A new list for each reading: pointers taken earlier from procEventoMDFe() end here, and an
    // answer without events leaves an empty list, not null.
    m_eventos = std::make_unique<TRetEventoMDFeCollection>();
    for (const QString &xml : eventos) {
        TRetEventoMDFe &leitor = m_eventos->New()->RetEventoMDFe;
        leitor.XmlRetorno = xml;
        leitor.XML = xml;
        // An event that does not read stays as far as it was read; the answer goes on.
        (void)leitor.LerXml();
    }
}

bool TRetConsMDFeNaoEnc::LerXml()
{
    return LeituraResposta::LerRaiz(XmlRetorno, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        using namespace LeituraXml;
        ExigirRaiz(raiz, {QStringLiteral("retConsMDFeNaoEnc")}, {kNamespaceMDFe});
        LerCabecalho(raiz, TRegrasCabecalho::Estritas());
        // Replaced only after the root and header steps have returned, so an answer stopped there
        // keeps the previous list. With no infMDFe child the new list is empty, not null.
        m_infMDFe = std::make_unique<TRetInfMDFeCollection>();
        for (const TZIDeXmlNode *inf : TodosExato(raiz, "infMDFe")) {
            ExigirUnicos(inf, {"chMDFe", "nProt"});
            TRetInfMDFeCollectionItem *item = m_infMDFe->New();
            item->chMDFe = Chave(inf, "chMDFe");
            item->nProt = Texto(inf, "nProt");
        }
        return true;
    });
}

} // namespace mdfe
