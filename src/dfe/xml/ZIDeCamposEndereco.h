#pragma once

// Address groups declared once for both directions of a family: per tag its
// type, sizes and occurrence (by the family's address variant: issuer,
// recipient, place, ...) and the text or whole-number field of the model it is
// bound to. The writer walks the table over the address as it writes it
// (number formatted, municipality resolved, phone in digits); the reader walks
// it to read each tag into the same field.

#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlWriter.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace CamposEndereco {

// The address variants a table can tell apart.
constexpr int kVariantes = 3;

template <class E>
struct Campo {
    const char *tag;
    TTipoValorXml tipo;
    QString E::*texto; // the bound field: a text ...
    int E::*inteiro;   // ... or a whole number
    const char *descricao;
    int min[kVariantes];
    int max;
    int ocorrencia[kVariantes]; // 1 required, 0 optional
};

template <class E>
using Tabela = std::vector<Campo<E>>;

// Called after each field is added, with the id it was written under: the
// family's checks that alert (municipality code, state, country).
template <class E>
using Conferencia = std::function<void(const Campo<E> &, const QString &id)>;

// Adds each field of the table to `no`, with the id of the same position in
// `ids`, the sizes and occurrence of `variante`.
template <class E>
void Escrever(TZIDeXmlWriter &escritor, TZIDeXmlNode *no, const Tabela<E> &tabela, int variante, const E &endereco,
              const char *const *ids, const Conferencia<E> &depois = {})
{
    int i = 0;
    for (const Campo<E> &c : tabela) {
        const QString id = QLatin1String(ids[i++]);
        const QVariant valor = c.texto ? QVariant(endereco.*c.texto) : QVariant(endereco.*c.inteiro);
        EscritaXml::Anexar(no, escritor.AdicionarNo(c.tipo, id, QLatin1String(c.tag), c.min[variante], c.max,
                                                    c.ocorrencia[variante], valor, QString::fromUtf8(c.descricao)));
        if (depois)
            depois(c, id);
    }
}

// Reads every field of the table from `no` into `endereco`: an absent one reads
// as empty or 0, a garbled number raises naming the element.
template <class E>
void Ler(const TZIDeXmlNode *no, const Tabela<E> &tabela, E &endereco)
{
    for (const Campo<E> &c : tabela) {
        if (c.texto)
            endereco.*c.texto = LeituraXml::Texto(no, c.tag);
        else
            endereco.*c.inteiro = LeituraXml::Inteiro(no, c.tag);
    }
}

} // namespace CamposEndereco
