#include "dfe/messages/ZIDeRetInutNFe.h"

#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"

#include <stdexcept>

bool TRetInutNFe::LerXml()
{
    return LeituraResposta::LerRaiz(XmlRetorno, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        using namespace LeituraXml;
        ExigirRaiz(raiz, {QStringLiteral("retInutNFe"), QStringLiteral("procInutNFe")}, {kNamespaceNFe});
        versao = Atributo(raiz, "versao");
        const TZIDeXmlNode *resposta = raiz;
        if (raiz->ObterNomeLocal() == QLatin1String("procInutNFe")) {
            resposta = No(raiz, "retInutNFe");
            ExigirRaiz(resposta, {QStringLiteral("retInutNFe")}, {kNamespaceNFe});
        }
        const TZIDeXmlNode *inf = No(resposta, "infInut");
        if (!inf)
            throw std::runtime_error("resposta sem infInut");
        Id = Atributo(inf, "Id");
        tpAmb = AmbienteLeniente(Texto(inf, "tpAmb"));
        verAplic = Texto(inf, "verAplic");
        cStat = InteiroObrigatorio(inf, "cStat");
        xMotivo = Texto(inf, "xMotivo");
        cUF = Inteiro(inf, "cUF");
        ano = Inteiro(inf, "ano");
        CNPJCPF = LeituraXml::CNPJCPF(inf);
        mod = Inteiro(inf, "mod");
        serie = Inteiro(inf, "serie");
        nNFIni = Inteiro(inf, "nNFIni");
        nNFFin = Inteiro(inf, "nNFFin");
        dhRecbto = DataHora(inf, "dhRecbto");
        nProt = Texto(inf, "nProt");
        xJust = Texto(inf, "xJust");
        return true;
    });
}
