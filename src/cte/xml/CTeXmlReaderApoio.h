#pragma once

// Small readers shared by the group readers of TCTeXmlReader. Children are found
// among the direct children by their local name (first match), or by the name as
// written, prefix included, where the name ends in "Exato". An absent element
// reads as empty text, 0, a null date-time or the code table's fallback.

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/xml/ZIDeXmlReader.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <vector>

namespace CTeLeitura {

using TV = TTipoValorXml;

// The element's name as written, with its namespace prefix.
QString NomeQualificado(const TZIDeXmlNode *no);

inline const TZIDeXmlNode *No(const TZIDeXmlNode *pai, const char *nome)
{
    return pai ? pai->Filhos().LocalizarPorNomeLocal(QLatin1String(nome)) : nullptr;
}
const TZIDeXmlNode *NoExato(const TZIDeXmlNode *pai, const char *nome);
inline std::vector<TZIDeXmlNode *> Todos(const TZIDeXmlNode *pai, const char *nome)
{
    return pai ? pai->Filhos().LocalizarTodosPorNomeLocal(QLatin1String(nome)) : std::vector<TZIDeXmlNode *>{};
}
std::vector<TZIDeXmlNode *> TodosExato(const TZIDeXmlNode *pai, const char *nome);

inline QString Texto(const TZIDeXmlNode *no) { return ObterConteudoNo(no, TV::tvTexto).toString(); }
inline QString Texto(const TZIDeXmlNode *pai, const char *nome) { return Texto(No(pai, nome)); }
inline int Inteiro(const TZIDeXmlNode *pai, const char *nome) { return ObterConteudoNo(No(pai, nome), TV::tvInteiro).toInt(); }
inline double Real(const TZIDeXmlNode *no, TV tipo) { return ObterConteudoNo(no, tipo).toDouble(); }
inline double Real(const TZIDeXmlNode *pai, const char *nome, TV tipo = TV::tvDecimal2) { return Real(No(pai, nome), tipo); }
inline Currency Dinheiro(const TZIDeXmlNode *pai, const char *nome, TV tipo = TV::tvDecimal2)
{
    return Currency::fromDouble(Real(pai, nome, tipo));
}
inline QDateTime Data(const TZIDeXmlNode *pai, const char *nome)
{
    return ObterConteudoNo(No(pai, nome), TV::tvData).toDateTime();
}
// A moment keeps the offset it was written with, so writing it again gives the same text.
inline QDateTime DataHora(const TZIDeXmlNode *pai, const char *nome) { return ObterMomentoNo(No(pai, nome)); }
inline QTime Hora(const TZIDeXmlNode *pai, const char *nome) { return ObterConteudoNo(No(pai, nome), TV::tvHora).toTime(); }

// The element read as text and taken as a whole number; anything else, the empty
// text of an absent element included, raises ZAZOdAzududiza.
int TextoInteiro(const TZIDeXmlNode *pai, const char *nome);

// The text of the child named exactly "CNPJ", or of "CPF" when that is empty.
QString CNPJCPF(const TZIDeXmlNode *no);

// The attribute's text as written, and whether the element has it.
bool Atributo(const TZIDeXmlNode *no, const char *nome, QString &valor);

// A code conversion (bool &ok, const QString &) -> E whose flag is ignored.
template <typename F>
auto Codigo(const TZIDeXmlNode *pai, const char *nome, F conversao)
{
    bool ok = true;
    return conversao(ok, Texto(pai, nome));
}

// The same, keeping `valor` when the text read is empty.
template <typename E, typename F>
void CodigoSeInformado(const TZIDeXmlNode *pai, const char *nome, F conversao, E &valor)
{
    const QString t = Texto(pai, nome);
    if (t.isEmpty())
        return;
    bool ok = true;
    valor = conversao(ok, t);
}

// The street-to-state fields that every address of the layout shares.
template <class Endereco>
void LerEnderecoBase(const TZIDeXmlNode *no, Endereco &e)
{
    e.xLgr = Texto(no, "xLgr");
    e.nro = Texto(no, "nro");
    e.xCpl = Texto(no, "xCpl");
    e.xBairro = Texto(no, "xBairro");
    e.cMun = Inteiro(no, "cMun");
    e.xMun = Texto(no, "xMun");
    e.CEP = Inteiro(no, "CEP");
    e.UF = Texto(no, "UF");
}

} // namespace CTeLeitura
