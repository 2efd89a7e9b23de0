/*
 * Holds one table of address fields per address type, built on first use and shared from then on.
 * Each row ties a tag to a member of the type, so the same rows serve for writing and for reading.
 */
#include "nfe/xml/NFeEnderecoCampos.h"

namespace NFeEndereco {

namespace {

constexpr auto TX = TTipoValorXml::tvTexto;
constexpr auto IN = TTipoValorXml::tvInteiro;

} // namespace

// Each row fills one of its two member slots, text or integer, and leaves the other null. The
// triples follow the order of Grupo: CEP, with {1, 0, 0}, is required for the issuer and optional
// for the recipient and the place.
template <class E>
const CamposEndereco::Tabela<E> &Campos()
{
    // min and occurrence by group: issuer, recipient, place.
    static const CamposEndereco::Tabela<E> c{
        {"xLgr", TX, &E::xLgr, nullptr, "Logradouro", {2, 2, 2}, 60, {1, 1, 1}},
        {"nro", TX, &E::nro, nullptr, "Número do Logradouro", {1, 1, 1}, 60, {1, 1, 1}},
        {"xCpl", TX, &E::xCpl, nullptr, "Complemento", {1, 1, 1}, 60, {0, 0, 0}},
        {"xBairro", TX, &E::xBairro, nullptr, "Bairro", {2, 1, 1}, 60, {1, 1, 1}},
        {"cMun", IN, nullptr, &E::cMun, "Código IBGE do município", {1, 1, 1}, 7, {1, 1, 1}},
        {"xMun", TX, &E::xMun, nullptr, "Nome do município", {2, 2, 2}, 60, {1, 1, 1}},
        {"UF", TX, &E::UF, nullptr, "Sigla da UF", {2, 2, 2}, 2, {1, 1, 1}},
        {"CEP", IN, nullptr, &E::CEP, "CEP", {8, 8, 8}, 8, {1, 0, 0}},
        {"cPais", IN, nullptr, &E::cPais, "Código do País", {4, 2, 2}, 4, {0, 0, 0}},
        {"xPais", TX, &E::xPais, nullptr, "Nome do País", {1, 2, 2}, 60, {0, 0, 0}},
        {"fone", TX, &E::fone, nullptr, "Telefone", {6, 6, 6}, 14, {0, 0, 0}},
    };
    return c;
}

// The template's body is visible only here, so another address type needs its own line or it will
// not link.
template const CamposEndereco::Tabela<TenderEmit> &Campos<TenderEmit>();
template const CamposEndereco::Tabela<TLocal> &Campos<TLocal>();

} // namespace NFeEndereco
