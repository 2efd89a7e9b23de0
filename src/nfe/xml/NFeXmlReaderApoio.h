#pragma once

// Small readers shared by the group readers of TNFeXmlReader. Children are
// found by their qualified name (first match) unless the name ends in "Local".
// An absent element reads as empty text, 0 or a null date-time.

#include "dfe/xml/ZIDeXmlReader.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace NFeLeitura {

using TV = TTipoValorXml;

inline const TZIDeXmlNode *No(const TZIDeXmlNode *pai, const char *nome)
{
    return pai ? pai->Filhos().LocalizarUtf8(nome) : nullptr;
}
inline const TZIDeXmlNode *NoLocal(const TZIDeXmlNode *pai, const char *nome)
{
    return pai ? pai->Filhos().LocalizarPorNomeLocalUtf8(nome) : nullptr;
}
inline std::vector<TZIDeXmlNode *> Todos(const TZIDeXmlNode *pai, const char *nome)
{
    return pai ? pai->Filhos().LocalizarTodosUtf8(nome) : std::vector<TZIDeXmlNode *>{};
}
inline QString Texto(const TZIDeXmlNode *no) { return ObterConteudoNo(no, TV::tvTexto).toString(); }
inline QString Texto(const TZIDeXmlNode *pai, const char *nome) { return Texto(No(pai, nome)); }
inline int Inteiro(const TZIDeXmlNode *pai, const char *nome)
{
    return ObterConteudoNo(No(pai, nome), TV::tvInteiro).toInt();
}
inline double Real(const TZIDeXmlNode *no, TV tipo = TV::tvDecimal2) { return ObterConteudoNo(no, tipo).toDouble(); }
inline double Real(const TZIDeXmlNode *pai, const char *nome, TV tipo = TV::tvDecimal2) { return Real(No(pai, nome), tipo); }
// Money and quantities, read exactly from the text.
inline Currency Dinheiro(const TZIDeXmlNode *pai, const char *nome, TV = TV::tvDecimal2)
{
    return ObterValorNo(No(pai, nome));
}
inline QDateTime Data(const TZIDeXmlNode *pai, const char *nome, TV tipo = TV::tvData)
{
    return ObterConteudoNo(No(pai, nome), tipo).toDateTime();
}
inline QString CNPJCPF(const TZIDeXmlNode *no) { return ObterCNPJCPFNo(no); }
// The attribute's text, and whether the element has it.
inline bool Atributo(const TZIDeXmlNode *no, const char *nome, QString &valor)
{
    const TZIDeXmlAttribute *a = no ? no->Atributos().Localizar(QLatin1String(nome)) : nullptr;
    if (a)
        valor = ObterConteudoAtributo(a);
    return a != nullptr;
}
// A lenient code conversion: (bool &ok, const QString &) -> E.
template <typename F>
auto Codigo(const TZIDeXmlNode *pai, const char *nome, F conversao)
{
    bool ok = true;
    return conversao(ok, Texto(pai, nome));
}

} // namespace NFeLeitura
