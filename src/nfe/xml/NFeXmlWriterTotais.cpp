// The note's totals: total with ICMSTot, ISSQNtot, retTrib, the reform totals
// and vNFTot.
#include "nfe/xml/NFeXmlWriter.h"

using TV = TTipoValorXml;
#define S QStringLiteral

namespace {

bool AlgumPositivo(std::initializer_list<Currency> valores)
{
    for (const Currency &v : valores)
        if (v > Currency(0))
            return true;
    return false;
}

} // namespace

TNFeXmlWriter::Elemento TNFeXmlWriter::GerarTotal()
{
    const TTotal &total = m_nfe->total;
    Elemento elem = CriarElemento(S("total"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, GerarICMSTot());
    Anexar(no, GerarISSQNTot());
    Anexar(no, GerarRetTrib());
    Anexar(no, GerarISTot(total.ISTot));
    Anexar(no, GerarIBSCBSTot(total.IBSCBSTot));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("W60"), S("vNFTot"), 1, 15, 0, V(total.vNFTot),
                           S("Valor Total da NF considerando os impostos por fora IBS, CBS e IS")));
    return elem;
}

TNFeXmlWriter::Elemento TNFeXmlWriter::GerarICMSTot()
{
    const TICMSTot &t = m_nfe->total.ICMSTot;
    const bool v310 = Versao() >= 3.10;
    const bool v400 = Versao() >= 4.00;
    Elemento elem = CriarElemento(S("ICMSTot"));
    TZIDeXmlNode *no = elem.get();
    // Fields of the later layouts pass occurrence -1 (nothing written) below their version.
    const auto campo = [&](const char *id, const char *tag, int ocorrencia, Currency valor, const QString &dsc,
                           bool presente = true) {
        Anexar(no, AdicionarNo(TV::tvDecimal2, QLatin1String(id), QLatin1String(tag), 1, 15, presente ? ocorrencia : -1,
                               V(valor), dsc));
    };
    const QString dscICMS = S("Valor do ICMS");
    const QString dscFCPST = S("Valor do FCP retido por Substituição Tributária");
    campo("W03", "vBC", 1, t.vBC, S("Valor da BC do ICMS"));
    campo("W04", "vICMS", 1, t.vICMS, dscICMS);
    campo("W04a", "vICMSDeson", 1, t.vICMSDeson, S("Valor do ICMS Desoneração"), v310);
    campo("W04c", "vFCPUFDest", 0, t.vFCPUFDest, dscICMS, v310);
    campo("W04e", "vICMSUFDest", 0, t.vICMSUFDest, dscICMS, v310);
    campo("W04g", "vICMSUFRemet", 0, t.vICMSUFRemet, dscICMS, v310);
    campo("W04h", "vFCP", 1, t.vFCP, S("Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"), v400);
    campo("W05", "vBCST", 1, t.vBCST, S("Valor da BC do ICMS ST"));
    campo("W06", "vST", 1, t.vST, S("Valor TOTAL Icms substituição Tributária"));
    campo("W06a", "vFCPST", 1, t.vFCPST, dscFCPST, v400);
    campo("W06b", "vFCPSTRet", 1, t.vFCPSTRet, dscFCPST, v400);
    campo("W06b1", "qBCMono", 0, t.qBCMono, S("Quantidade tributada"), v400);
    campo("W06c", "vICMSMono", 0, t.vICMSMono, S("Valor do ICMS próprio"), v400);
    campo("W06c1", "qBCMonoReten", 0, t.qBCMonoReten, S("Quantidade tributada sujeita a retenção"), v400);
    campo("W06d", "vICMSMonoReten", 0, t.vICMSMonoReten, S("Valor do ICMS com retenção"), v400);
    campo("W06d1", "qBCMonoRet", 0, t.qBCMonoRet, S("Quantidade tributada retida anteriormente"), v400);
    campo("W06e", "vICMSMonoRet", 0, t.vICMSMonoRet, S("Valor do ICMS retido anteriormente"), v400);
    campo("W07", "vProd", 1, t.vProd, S("Valor Total Bruto dos Produtos ou Serviços"));
    campo("W08", "vFrete", 1, t.vFrete, S("Valor Total do Frete"));
    campo("W09", "vSeg", 1, t.vSeg, S("Valor Total do Seguro"));
    campo("W10", "vDesc", 1, t.vDesc, S("Valor do desconto"));
    campo("W11", "vII", 1, t.vII, S("Valor do Imposto de Importação"));
    campo("W12", "vIPI", 1, t.vIPI, S("Valor do Imposto sobre Produtos Industrializados"));
    campo("W12a", "vIPIDevol", 1, t.vIPIDevol, S("Valor do IPI Devolvido"), v400);
    campo("W13", "vPIS", 1, t.vPIS, S("Valor do PIS"));
    campo("W14", "vCOFINS", 1, t.vCOFINS, S("Valor do COFINS"));
    campo("W15", "vOutro", 1, t.vOutro, S("Outras Despesas Acessórias"));
    campo("W16", "vNF", 1, t.vNF, S("Valor Total do DF-e"));
    campo("W16a", "vTotTrib", 0, t.vTotTrib, S("Valor Aproximado Total de Tributos"));
    return elem;
}

TNFeXmlWriter::Elemento TNFeXmlWriter::GerarISSQNTot()
{
    const TISSQNtot &t = m_nfe->total.ISSQNtot;
    if (!AlgumPositivo({t.vServ, t.vBC, t.vISS, t.vPIS, t.vCOFINS}))
        return nullptr;
    const bool v310 = Versao() >= 3.10;
    Elemento elem = CriarElemento(S("ISSQNtot"));
    TZIDeXmlNode *no = elem.get();
    const auto campo = [&](const char *id, const char *tag, Currency valor, const QString &dsc, bool presente = true) {
        Anexar(no, AdicionarNo(TV::tvDecimal2, QLatin1String(id), QLatin1String(tag), 1, 15, presente ? 0 : -1, V(valor),
                               dsc));
    };
    campo("W18", "vServ", t.vServ,
          S("Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"));
    campo("W19", "vBC", t.vBC, S("Valor da BC do ICMS"));
    campo("W20", "vISS", t.vISS, S("Valor do Imposto sobre Serviço"));
    campo("W21", "vPIS", t.vPIS, S("Valor do PIS"));
    campo("W22", "vCOFINS", t.vCOFINS, S("Valor do COFINS"));
    if (!v310)
        return elem;
    Anexar(no, AdicionarNo(TV::tvData, S("W22a"), S("dCompet"), 10, 10, 1, V(t.dCompet),
                           S("Data da Prestação do Serviço")));
    campo("W22b", "vDeducao", t.vDeducao, S("Valor da Dedução"));
    campo("W22c", "vOutro", t.vOutro, S("Valor Outras Deduções"));
    campo("W22d", "vDescIncond", t.vDescIncond, S("Valor Desconto Incondicionado"));
    campo("W22e", "vDescCond", t.vDescCond, S("Valor Desconto Condicionado"));
    campo("W22f", "vISSRet", t.vISSRet, S("Valor Retenção ISS"));
    if (t.cRegTrib != TRegTribISSQN::RTISSNenhum)
        Anexar(no, AdicionarNo(TV::tvTexto, S("W22g"), S("cRegTrib"), 1, 1, 0, RegTribISSQNParaTexto(t.cRegTrib),
                               S("Código do Regime Especial de Tributação")));
    return elem;
}

TNFeXmlWriter::Elemento TNFeXmlWriter::GerarRetTrib()
{
    const TretTrib &t = m_nfe->total.retTrib;
    if (!AlgumPositivo({t.vRetPIS, t.vRetCOFINS, t.vRetCSLL, t.vBCIRRF, t.vIRRF, t.vBCRetPrev, t.vRetPrev}))
        return nullptr;
    Elemento elem = CriarElemento(S("retTrib"));
    TZIDeXmlNode *no = elem.get();
    const auto campo = [&](const char *id, const char *tag, Currency valor, const QString &dsc) {
        Anexar(no, AdicionarNo(TV::tvDecimal2, QLatin1String(id), QLatin1String(tag), 1, 15, 0, V(valor), dsc));
    };
    campo("W24", "vRetPIS", t.vRetPIS, S("Valor Retido do PIS"));
    campo("W25", "vRetCOFINS", t.vRetCOFINS, S("Valor Retido do COFINS"));
    campo("W26", "vRetCSLL", t.vRetCSLL, S("Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO"));
    campo("W27", "vBCIRRF", t.vBCIRRF, S("Base de Cálculo do IRRF"));
    campo("W28", "vIRRF", t.vIRRF, S("Valor do Imposto de Renda Retido na Fonte"));
    campo("W29", "vBCRetPrev", t.vBCRetPrev, S("Base de Cálculo da Retenção da Previdência Social"));
    campo("W30", "vRetPrev", t.vRetPrev, S("Valor da Retenção da Previdência Social"));
    return elem;
}
