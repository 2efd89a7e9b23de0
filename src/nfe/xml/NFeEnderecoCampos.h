#pragma once

// The NF-e's address fields declared once for the writer and the reader: per tag
// its type, sizes and occurrence in each address group (issuer, recipient,
// pick-up/delivery place) and the field of the model it is bound to. The writer
// walks the table over the address as it writes it (number formatted,
// municipality resolved, phone in digits); the reader walks it to read each tag
// into the same field.

#include "dfe/xml/ZIDeXmlWriter.h"
#include "nfe/model/NFeClasses.h"

#include <functional>
#include <vector>

namespace NFeEndereco {

enum class Grupo : uint8_t { Emitente, Destinatario, Local };

template <class E>
struct Campo {
    const char *tag;
    TTipoValorXml tipo;
    QString E::*texto; // the bound field: a text ...
    int E::*inteiro;   // ... or a whole number
    const char *descricao;
    int min[3]; // by Grupo
    int max;
    int ocorrencia[3]; // by Grupo: 1 required, 0 optional
};

// The address fields in document order; for TenderEmit (issuer and recipient)
// and TLocal (pick-up and delivery place).
template <class E>
const std::vector<Campo<E>> &Campos();

// Adds each field of the table to `no` with the id of the same position in
// `ids`; `depois(campo, id)` runs after each field, for the checks the writer
// alerts on.
template <class E>
void Escrever(TZIDeXmlWriter &escritor, TZIDeXmlNode *no, Grupo grupo, const E &endereco, const char *const *ids,
              const std::function<void(const Campo<E> &, const QString &)> &depois);

// Reads every field of the table from `no` into `endereco`; an absent one reads
// as empty or 0, a garbled number raises naming the element.
template <class E>
void Ler(const TZIDeXmlNode *no, E &endereco);

} // namespace NFeEndereco
