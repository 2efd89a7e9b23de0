#pragma once

// The NF-e's address fields declared once for the writer and the reader, in
// document order, with their sizes and occurrence in each address group; the
// walking is the framework's (CamposEndereco).

#include "dfe/xml/ZIDeCamposEndereco.h"
#include "nfe/model/NFeClasses.h"

namespace NFeEndereco {

// The variants of the table: index into the sizes and occurrences.
enum class Grupo : uint8_t { Emitente, Destinatario, Local };

inline int Variante(Grupo g) { return static_cast<int>(g); }

template <class E>
using Campo = CamposEndereco::Campo<E>;

// For TenderEmit (issuer and recipient) and TLocal (pick-up and delivery place).
template <class E>
const CamposEndereco::Tabela<E> &Campos();

} // namespace NFeEndereco
