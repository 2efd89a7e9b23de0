#include "dfe/messages/ZIDeRetInutNFe.h"

#include "dfe/messages/ZIDeLeituraResposta.h"

bool TRetInutNFe::LerXml()
{
    return LeituraResposta::LerRaiz(XmlRetorno, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        if (!raiz)
            return true;
        versao = Atributo(raiz, "versao");
        const TZIDeXmlNode *resposta = Filho(raiz, "retInutNFe");
        if (!resposta)
            resposta = raiz;
        const TZIDeXmlNode *inf = Filho(resposta, "infInut");
        if (!inf)
            return true;
        Id = Atributo(inf, "Id");
        tpAmb = AmbienteLeniente(Texto(inf, "tpAmb"));
        verAplic = Texto(inf, "verAplic");
        cStat = Inteiro(inf, "cStat");
        xMotivo = Texto(inf, "xMotivo");
        cUF = Inteiro(inf, "cUF");
        ano = Inteiro(inf, "ano");
        CNPJCPF = CNPJouCPF(inf);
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
