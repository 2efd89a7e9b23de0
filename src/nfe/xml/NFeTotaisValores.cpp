/*
 * Declares the amounts of the NF-e totals as constant tables, one for ICMS, two for ISSQN and one
 * for retained taxes. A row joins a layout code, a tag, two numbers, a member and a description.
 * The tables hold no amounts: whoever walks them supplies the totals object, and the member
 * pointer picks the field from it. Each is built on its first call and then returned by reference.
 */
#include "nfe/xml/NFeTotaisValores.h"

namespace NFeTotais {

// Rows follow the element order of the NF-e layout, which its schema fixes, so a new one belongs
// at the place of its code: vFCP (W04h) stands between vICMSUFRemet (W04g) and vBCST (W05).
const GrupoValores::Tabela<TICMSTot> &ICMSTot()
{
    using T = TICMSTot;
    // A 1 in the third column marks elements the layout requires, such as vBC, and a 0 optional
    // ones, such as vTotTrib. The fourth column is 3.10 or 4.00 for fields that came with those
    // layouts, as vFCPUFDest and vFCP did, and 0 for the rest.
    static const GrupoValores::Tabela<T> t{
        {"W03", "vBC", 1, 0, &T::vBC, "Valor da BC do ICMS"},
        {"W04", "vICMS", 1, 0, &T::vICMS, "Valor do ICMS"},
        {"W04a", "vICMSDeson", 1, 3.10, &T::vICMSDeson, "Valor do ICMS Desoneração"},
        {"W04c", "vFCPUFDest", 0, 3.10, &T::vFCPUFDest, "Valor do ICMS"},
        {"W04e", "vICMSUFDest", 0, 3.10, &T::vICMSUFDest, "Valor do ICMS"},
        {"W04g", "vICMSUFRemet", 0, 3.10, &T::vICMSUFRemet, "Valor do ICMS"},
        {"W04h", "vFCP", 1, 4.00, &T::vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
        {"W05", "vBCST", 1, 0, &T::vBCST, "Valor da BC do ICMS ST"},
        {"W06", "vST", 1, 0, &T::vST, "Valor TOTAL Icms substituição Tributária"},
        {"W06a", "vFCPST", 1, 4.00, &T::vFCPST, "Valor do FCP retido por Substituição Tributária"},
        {"W06b", "vFCPSTRet", 1, 4.00, &T::vFCPSTRet, "Valor do FCP retido por Substituição Tributária"},
        {"W06b1", "qBCMono", 0, 4.00, &T::qBCMono, "Quantidade tributada"},
        {"W06c", "vICMSMono", 0, 4.00, &T::vICMSMono, "Valor do ICMS próprio"},
        {"W06c1", "qBCMonoReten", 0, 4.00, &T::qBCMonoReten, "Quantidade tributada sujeita a retenção"},
        {"W06d", "vICMSMonoReten", 0, 4.00, &T::vICMSMonoReten, "Valor do ICMS com retenção"},
        {"W06d1", "qBCMonoRet", 0, 4.00, &T::qBCMonoRet, "Quantidade tributada retida anteriormente"},
        {"W06e", "vICMSMonoRet", 0, 4.00, &T::vICMSMonoRet, "Valor do ICMS retido anteriormente"},
        {"W07", "vProd", 1, 0, &T::vProd, "Valor Total Bruto dos Produtos ou Serviços"},
        {"W08", "vFrete", 1, 0, &T::vFrete, "Valor Total do Frete"},
        {"W09", "vSeg", 1, 0, &T::vSeg, "Valor Total do Seguro"},
        {"W10", "vDesc", 1, 0, &T::vDesc, "Valor do desconto"},
        {"W11", "vII", 1, 0, &T::vII, "Valor do Imposto de Importação"},
        {"W12", "vIPI", 1, 0, &T::vIPI, "Valor do Imposto sobre Produtos Industrializados"},
        {"W12a", "vIPIDevol", 1, 4.00, &T::vIPIDevol, "Valor do IPI Devolvido"},
        {"W13", "vPIS", 1, 0, &T::vPIS, "Valor do PIS"},
        {"W14", "vCOFINS", 1, 0, &T::vCOFINS, "Valor do COFINS"},
        {"W15", "vOutro", 1, 0, &T::vOutro, "Outras Despesas Acessórias"},
        {"W16", "vNF", 1, 0, &T::vNF, "Valor Total do DF-e"},
        {"W16a", "vTotTrib", 0, 0, &T::vTotTrib, "Valor Aproximado Total de Tributos"},
    };
    return t;
}

// The vBC, vPIS and vCOFINS here share their tags with the ICMS totals but belong to another type,
// so the compiler refuses a member pointer taken from the wrong one.
const GrupoValores::Tabela<TISSQNtot> &ISSQNtot()
{
    using T = TISSQNtot;
    static const GrupoValores::Tabela<T> t{
        {"W18", "vServ", 0, 0, &T::vServ,
         "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"},
        {"W19", "vBC", 0, 0, &T::vBC, "Valor da BC do ICMS"},
        {"W20", "vISS", 0, 0, &T::vISS, "Valor do Imposto sobre Serviço"},
        {"W21", "vPIS", 0, 0, &T::vPIS, "Valor do PIS"},
        {"W22", "vCOFINS", 0, 0, &T::vCOFINS, "Valor do COFINS"},
    };
    return t;
}

// Works on the same TISSQNtot as the table before it, but stays apart: the codes jump from W22 to
// W22b, and two tables let a caller place something between them. All of its rows carry 3.10,
// while all of the earlier ones carry 0.
const GrupoValores::Tabela<TISSQNtot> &ISSQNtotDeducoes()
{
    using T = TISSQNtot;
    static const GrupoValores::Tabela<T> t{
        {"W22b", "vDeducao", 0, 3.10, &T::vDeducao, "Valor da Dedução"},
        {"W22c", "vOutro", 0, 3.10, &T::vOutro, "Valor Outras Deduções"},
        {"W22d", "vDescIncond", 0, 3.10, &T::vDescIncond, "Valor Desconto Incondicionado"},
        {"W22e", "vDescCond", 0, 3.10, &T::vDescCond, "Valor Desconto Condicionado"},
        {"W22f", "vISSRet", 0, 3.10, &T::vISSRet, "Valor Retenção ISS"},
    };
    return t;
}

// Every row has 0 in both number columns, so all seven are optional and none is tied to a later
// layout.
const GrupoValores::Tabela<TretTrib> &RetTrib()
{
    using T = TretTrib;
    static const GrupoValores::Tabela<T> t{
        {"W24", "vRetPIS", 0, 0, &T::vRetPIS, "Valor Retido do PIS"},
        {"W25", "vRetCOFINS", 0, 0, &T::vRetCOFINS, "Valor Retido do COFINS"},
        {"W26", "vRetCSLL", 0, 0, &T::vRetCSLL, "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO"},
        {"W27", "vBCIRRF", 0, 0, &T::vBCIRRF, "Base de Cálculo do IRRF"},
        {"W28", "vIRRF", 0, 0, &T::vIRRF, "Valor do Imposto de Renda Retido na Fonte"},
        {"W29", "vBCRetPrev", 0, 0, &T::vBCRetPrev, "Base de Cálculo da Retenção da Previdência Social"},
        {"W30", "vRetPrev", 0, 0, &T::vRetPrev, "Valor da Retenção da Previdência Social"},
    };
    return t;
}

} // namespace NFeTotais
