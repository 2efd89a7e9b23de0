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

// Writes fields into one group element through the writer's AdicionarNo.
class Grupo
{
public:
    Grupo(TNFeXmlWriter &escritor, TZIDeXmlNode *no)
        : m_w(escritor), m_no(no)
    {
    }

    TZIDeXmlNode *No() const { return m_no; }

    // The field as the catalogue describes it; occ 1 required, 0 optional.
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
};

} // namespace NFeICMS
