#pragma once

// The CT-e's addresses declared once for the writer and the reader: the street
// to state fields every address of the layout shares, in document order, then
// the issuer's phone or the party's country; the walking is the framework's
// (CamposEndereco). One variant: the CT-e's sizes do not change by group.

#include "cte/model/CTeClasses.h"
#include "dfe/xml/ZIDeCamposEndereco.h"

namespace cte {
namespace EnderecoCTe {

template <class E>
using Campo = CamposEndereco::Campo<E>;

// For TEnderEmit (issuer, GTV-e origin and destination: with the phone),
// TEndereco (the parties: with the country) and TEnderFerro (railways met on
// the way: the shared fields only).
template <class E>
const CamposEndereco::Tabela<E> &Campos();
template <>
const CamposEndereco::Tabela<TEnderEmit> &Campos<TEnderEmit>();
template <>
const CamposEndereco::Tabela<TEndereco> &Campos<TEndereco>();
template <>
const CamposEndereco::Tabela<TEnderFerro> &Campos<TEnderFerro>();

} // namespace EnderecoCTe
} // namespace cte
