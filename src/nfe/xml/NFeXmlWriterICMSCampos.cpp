/*
 * Turns a tag name into a child node of an ICMS group. The value methods look the amount up in the
 * item's TICMS and hand it to the Add methods, which take type, size and description from the
 * catalogue unless the caller overrides them. Both paths end in the writer's AdicionarNo and then
 * Anexar.
 */
#include "nfe/xml/NFeXmlWriterICMSCampos.h"

#include "nfe/xml/NFeICMSValores.h"

namespace NFeICMS {

void Grupo::Anexar(std::unique_ptr<TZIDeXmlNode> no)
{
    // A null node adds nothing, so callers pass on AdicionarNo's result untested.
    if (no)
        m_no->AnexarFilho(std::move(no));
}

void Grupo::Valor(const QString &id, const QString &tag, int occ)
{
    Add(id, tag, occ, QVariant::fromValue(NFeICMS::Valor(m_c, tag)));
}

void Grupo::ValorDsc(const QString &id, const QString &tag, int occ, const QString &descricao)
{
    AddDsc(id, tag, occ, QVariant::fromValue(NFeICMS::Valor(m_c, tag)), descricao);
}

void Grupo::ValorFmt(const QString &id, const QString &tag, int occ, TTipoValorXml tipo, int min, int max)
{
    AddFmt(id, tag, occ, QVariant::fromValue(NFeICMS::Valor(m_c, tag)), tipo, min, max);
}

void Grupo::Add(const QString &id, const QString &tag, int occ, const QVariant &valor)
{
    AddDsc(id, tag, occ, valor, CampoICMS(tag).descricao);
}

void Grupo::AddDsc(const QString &id, const QString &tag, int occ, const QVariant &valor, const QString &descricao)
{
    const CamposICMS::Escrita e = CamposICMS::FormaDeEscrita(CampoICMS(tag), m_w.UsarDecimais4());
    Anexar(m_w.AdicionarNo(e.tipo, id, tag, e.min, e.max, occ, valor, descricao));
}

void Grupo::AddFmt(const QString &id, const QString &tag, int occ, const QVariant &valor, TTipoValorXml tipo, int min,
                   int max)
{
    Anexar(m_w.AdicionarNo(tipo, id, tag, min, max, occ, valor, CampoICMS(tag).descricao));
}

} // namespace NFeICMS
