#pragma once

// Field writing shared by the item ICMS groups: one catalogue entry per tag
// (format, size, alert description), so that each group only says order, alert
// id, occurrence and guards.

#include "nfe/xml/NFeXmlWriter.h"

#include <QString>
#include <QVariant>

namespace NFeICMS {

// How a catalogue field is written.
enum class Formato : uint8_t {
    Texto,   // codes and texts
    Dec2,    // 2 decimal places
    Dec4,    // 4 decimal places
    Percent, // the writer's percentage format (4 places, size 1-7 from layout 3.10; else 2, 1-5)
};

struct Campo {
    Formato formato = Formato::Texto;
    int min = 0;
    int max = 0;
    QString descricao;
};

// The catalogue entry of a tag; an empty entry for an unknown tag.
Campo CampoICMS(const QString &tag);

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
