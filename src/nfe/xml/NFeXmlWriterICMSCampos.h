#pragma once

// Field writing shared by the item ICMS groups: the framework's catalogue holds
// per tag format, size and alert description, so that each group only says
// order, alert id, occurrence and guards.

#include "dfe/xml/ZIDeCamposICMS.h"
#include "nfe/xml/NFeXmlWriter.h"

#include <QString>
#include <QVariant>

namespace NFeICMS {

using CamposICMS::Campo;
using CamposICMS::Formato;

// The catalogue entry of a tag; an empty entry for an unknown tag.
inline Campo CampoICMS(const QString &tag) { return CamposICMS::CampoDe(tag); }

// Writes fields into one group element through the writer's AdicionarNo. The
// money, rate and quantity fields take their value from the item's TICMS through
// the tag-to-field table the reader reads them with (NFeICMS::Valores), so the
// two directions cannot bind a tag to different fields.
class Grupo
{
public:
    Grupo(TNFeXmlWriter &escritor, TZIDeXmlNode *no, const TICMS &icms)
        : m_w(escritor), m_no(no), m_c(icms)
    {
    }

    TZIDeXmlNode *No() const { return m_no; }

    // The table's value field as the catalogue describes it; occ 1 required, 0 optional.
    void Valor(const QString &id, const QString &tag, int occ);
    // The same with another description than the catalogue's.
    void ValorDsc(const QString &id, const QString &tag, int occ, const QString &descricao);
    // The same with a fixed type and size in place of the catalogue's.
    void ValorFmt(const QString &id, const QString &tag, int occ, TTipoValorXml tipo, int min, int max);

    // A code or text field (no place in the value table) as the catalogue describes it.
    void Add(const QString &id, const QString &tag, int occ, const QVariant &valor);
    // The same with another description than the catalogue's.
    void AddDsc(const QString &id, const QString &tag, int occ, const QVariant &valor, const QString &descricao);
    // A fixed type and size in place of the catalogue's (description kept).
    void AddFmt(const QString &id, const QString &tag, int occ, const QVariant &valor, TTipoValorXml tipo, int min,
                int max);

private:
    void Anexar(std::unique_ptr<TZIDeXmlNode> no);

    TNFeXmlWriter &m_w;
    TZIDeXmlNode *m_no;
    const TICMS &m_c;
};

} // namespace NFeICMS
