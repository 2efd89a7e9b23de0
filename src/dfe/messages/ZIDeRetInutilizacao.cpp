/*
 * Reads a number-voiding answer for the families that describe themselves through
 * NomesInutilizacao. The root may be the answer itself or a process document around request and
 * answer; both end at the answer's infInut. The header is read first, because its cStat may decide
 * whether the range is read at all.
 */
#include "dfe/messages/ZIDeRetInutilizacao.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"

namespace {

// The environment of an answer: "1" or "2", anything else is refused.
TZIDeTipoAmbiente AmbienteEstrito(const QString &texto)
{
    if (texto == QLatin1String("1"))
        return TZIDeTipoAmbiente::taProducao;
    if (texto == QLatin1String("2"))
        return TZIDeTipoAmbiente::taHomologacao;
    throw ZAZOdAzududiza(QStringLiteral("tpAmb inválido: ") + texto.left(20));
}

} // namespace

bool TRetInutilizacaoDFe::LerInutilizacao(const QString &xml, const NomesInutilizacao &nomes, Faixa faixa)
{
    return LeituraResposta::LerRaiz(xml, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        using namespace LeituraXml;
        ExigirRaiz(raiz, QStringList{nomes.resposta} + nomes.processos, {nomes.ns});
        // The version stands even when the answer turns out to have no infInut.
        versao = Atributo(raiz, "versao");
        const TZIDeXmlNode *resposta = raiz;
        const TZIDeXmlNode *pedido = nullptr;
        // A process root wraps the answer, so the nested element goes through the same name and
        // namespace check as a bare root. pedido stays null for a bare answer.
        if (raiz->ObterNomeLocal() != nomes.resposta) {
            resposta = No(raiz, nomes.resposta);
            ExigirRaiz(resposta, {nomes.resposta}, {nomes.ns});
            pedido = No(raiz, nomes.pedido);
        }
        const TZIDeXmlNode *inf = No(resposta, "infInut");
        if (!inf)
            throw ZAZOdAzududiza(QStringLiteral("resposta sem infInut"));
        // Null unless the family asks for the request's identification and the request is present;
        // Id here and xJust below then fall back to the answer.
        const TZIDeXmlNode *infPedido = nomes.identificacaoDoPedido && pedido ? No(pedido, "infInut") : nullptr;
        Id = Atributo(infPedido ? infPedido : inf, "Id");
        // The environment is "1" or "2", anything else refused with what was found.
        const TRegrasCabecalho regras{[](const TZIDeXmlNode *no) { return AmbienteEstrito(Texto(no, "tpAmb")); },
                                      TRegrasCabecalho::Convertidas().status};
        LerCabecalho(raiz, regras, inf);
        // With faixaSoSeInutilizada set, a cStat other than 102 leaves the range, document,
        // receipt time and protocol at their earlier values.
        if (!nomes.faixaSoSeInutilizada || cStat == 102) {
            ano = Inteiro(inf, "ano");
            *faixa.documento = CNPJCPF(inf);
            mod = Inteiro(inf, "mod");
            serie = Inteiro(inf, "serie");
            *faixa.inicial = Inteiro(inf, nomes.numeroInicial);
            *faixa.final = Inteiro(inf, nomes.numeroFinal);
            dhRecbto = MomentoUTCSe(FusoExigidoPelaVersao(resposta), inf, "dhRecbto");
            nProt = Texto(inf, "nProt");
        }
        xJust = Texto(infPedido ? infPedido : inf, "xJust");
        return true;
    });
}
