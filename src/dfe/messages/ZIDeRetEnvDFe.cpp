#include "dfe/messages/ZIDeRetEnvDFe.h"

#include "dfe/messages/ZIDeLeituraResposta.h"

TretEnvDFe::TretEnvDFe() : m_infRec(std::make_unique<TInfRec>()) {}

TretEnvDFe::~TretEnvDFe() = default;

bool TretEnvDFe::LerXml()
{
    return LeituraResposta::LerRaiz(XmlRetorno, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        ExigirRaiz(raiz, {QStringLiteral("retEnviNFe"), QStringLiteral("retEnviCTe"), QStringLiteral("retEnviMDFe")},
                   NamespacesFiscais(), true);
        versao = Atributo(raiz, "versao");
        tpAmb = TextoParaTipoAmbiente(Texto(raiz, "tpAmb"));
        cUF = Inteiro(raiz, "cUF");
        verAplic = Texto(raiz, "verAplic");
        cStat = InteiroObrigatorio(raiz, "cStat");
        xMotivo = Texto(raiz, "xMotivo");
        if (const TZIDeXmlNode *rec = Filho(raiz, "infRec")) {
            m_infRec->nRec = Texto(rec, "nRec");
            m_infRec->dhRecbto = DataHora(rec, "dhRecbto");
            m_infRec->tMed = Inteiro(rec, "tMed");
        }
        return true;
    });
}
