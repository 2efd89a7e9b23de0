/*
 * Builds one constant table of address fields for each address type, tying an XML tag to a member
 * of the model together with its description and sizes. The eight shared rows come from one
 * template, and a specialisation that needs more appends its own after them, so the order of the
 * rows is the order of the fields. Each table is built on the first call and then handed out by
 * reference.
 */
#include "cte/xml/CTeEnderecoCampos.h"

namespace cte {
namespace EnderecoCTe {

namespace {

constexpr auto TX = TTipoValorXml::tvTexto;
constexpr auto IN = TTipoValorXml::tvInteiro;

// A row sets one of its two member pointers and leaves the other null: the first for text, the
// second for integers. E must have these eight members under the same names, or the instantiation
// does not compile.
template <class E>
CamposEndereco::Tabela<E> Comuns()
{
    return {
        {"xLgr", TX, &E::xLgr, nullptr, "Logradouro", {2, 2, 2}, 60, {1, 1, 1}},
        {"nro", TX, &E::nro, nullptr, "Número do Logradouro", {1, 1, 1}, 60, {1, 1, 1}},
        {"xCpl", TX, &E::xCpl, nullptr, "Complemento", {1, 1, 1}, 60, {0, 0, 0}},
        {"xBairro", TX, &E::xBairro, nullptr, "Bairro", {2, 2, 2}, 60, {1, 1, 1}},
        {"cMun", IN, nullptr, &E::cMun, "Código IBGE do município", {7, 7, 7}, 7, {1, 1, 1}},
        {"xMun", TX, &E::xMun, nullptr, "Nome do município", {2, 2, 2}, 60, {1, 1, 1}},
        {"CEP", IN, nullptr, &E::CEP, "CEP", {8, 8, 8}, 8, {1, 1, 1}},
        {"UF", TX, &E::UF, nullptr, "Sigla da UF", {2, 2, 2}, 2, {1, 1, 1}},
    };
}

} // namespace

template <>
const CamposEndereco::Tabela<TEnderEmit> &Campos<TEnderEmit>()
{
    static const CamposEndereco::Tabela<TEnderEmit> t = [] {
        CamposEndereco::Tabela<TEnderEmit> c = Comuns<TEnderEmit>();
        c.push_back({"fone", TX, &TEnderEmit::fone, nullptr, "Telefone", {7, 7, 7}, 12, {0, 0, 0}});
        return c;
    }();
    return t;
}

template <>
const CamposEndereco::Tabela<TEndereco> &Campos<TEndereco>()
{
    static const CamposEndereco::Tabela<TEndereco> t = [] {
        CamposEndereco::Tabela<TEndereco> c = Comuns<TEndereco>();
        c.push_back({"cPais", IN, nullptr, &TEndereco::cPais, "Código do País", {4, 4, 4}, 4, {0, 0, 0}});
        c.push_back({"xPais", TX, &TEndereco::xPais, nullptr, "Nome do País", {2, 2, 2}, 60, {0, 0, 0}});
        return c;
    }();
    return t;
}

template <>
const CamposEndereco::Tabela<TEnderFerro> &Campos<TEnderFerro>()
{
    static const CamposEndereco::Tabela<TEnderFerro> t = Comuns<TEnderFerro>();
    return t;
}

} // namespace EnderecoCTe
} // namespace cte
