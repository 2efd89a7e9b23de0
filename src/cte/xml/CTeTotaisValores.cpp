/*
 * Holds two constant tables that tie the tags of the money groups to fields of the model by member
 * pointer, each built on the first call and returned by reference.
 */
#include "cte/xml/CTeTotaisValores.h"

namespace cte {
namespace TotaisCTe {

const GrupoValores::Tabela<TVPrest> &VPrest()
{
    using T = TVPrest;
    static const GrupoValores::Tabela<T> t{
        {"#209", "vTPrest", 1, 0, &T::vTPrest, "Valor total da prestação do serviço"},
        {"#210", "vRec", 1, 0, &T::vRec, "Valor a Receber"},
    };
    return t;
}

const GrupoValores::Tabela<TICMSUFFim> &ICMSUFFim()
{
    using T = TICMSUFFim;
    // The three rates are the rows that name a type and sizes; the amounts stop at the description
    // and take the defaults of the row type.
    constexpr auto D2 = TTipoValorXml::tvDecimal2;
    // Rates with two places, up to 5 characters.
    static const GrupoValores::Tabela<T> t{
        {"#244", "vBCUFFim", 1, 0, &T::vBCUFFim, "Valor da BC do ICMS"},
        {"#245", "pFCPUFFim", 1, 0, &T::pFCPUFFim, "Alíquota do imposto", D2, 1, 5},
        {"#246", "pICMSUFFim", 1, 0, &T::pICMSUFFim, "Alíquota do imposto", D2, 1, 5},
        {"#247", "pICMSInter", 1, 0, &T::pICMSInter, "Alíquota do imposto", D2, 1, 5},
        {"#247", "vFCPUFFim", 1, 0, &T::vFCPUFFim, "Valor do ICMS"},
        {"#247", "vICMSUFFim", 1, 0, &T::vICMSUFFim, "Valor do ICMS"},
        {"#247", "vICMSUFIni", 1, 0, &T::vICMSUFIni, "Valor do ICMS"},
    };
    return t;
}

} // namespace TotaisCTe
} // namespace cte
