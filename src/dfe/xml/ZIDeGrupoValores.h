#pragma once

// Flat groups of money fields (totals and the like) declared once for both
// directions: per tag the writer's id, occurrence, the layout version it
// appears from and its alert description, and the field of the model it is
// bound to. The writer walks the table to add the elements in order; the reader
// walks the same table to read each tag, exactly, into the same field.

#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlWriter.h"
#include "platform/core/Currency.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace GrupoValores {

template <class T>
struct Campo {
    const char *id;
    const char *tag;
    int ocorrencia;     // 1 required, 0 optional
    double desdeVersao; // not written below this layout version (0: every version)
    Currency T::*membro;
    const char *descricao;
    TTipoValorXml tipo = TTipoValorXml::tvDecimal2;
    int min = 1;
    int max = 15;
};

template <class T>
using Tabela = std::vector<Campo<T>>;

// Adds every field of the table, in order, to `no` through the writer's
// AdicionarNo; a field of a later layout than `versao` is left out.
template <class T>
void Escrever(TZIDeXmlWriter &escritor, TZIDeXmlNode *no, const Tabela<T> &tabela, const T &origem, double versao)
{
    for (const Campo<T> &c : tabela)
        EscritaXml::Anexar(no, escritor.AdicionarNo(c.tipo, QLatin1String(c.id), QLatin1String(c.tag), c.min, c.max,
                                                    versao >= c.desdeVersao ? c.ocorrencia : -1,
                                                    QVariant::fromValue(origem.*c.membro),
                                                    QString::fromUtf8(c.descricao)));
}

// Reads every field of the table from `no` into `destino`: an absent one reads
// as zero, a garbled one raises naming the element.
template <class T>
void Ler(const TZIDeXmlNode *no, const Tabela<T> &tabela, T &destino)
{
    for (const Campo<T> &c : tabela)
        destino.*c.membro = LeituraXml::Dinheiro(no, c.tag);
}

} // namespace GrupoValores
