#pragma once

// Routines the document writers of every family use between the node-adding
// routine and their group tables: attaching what AdicionarNo gave, the
// occurrence alert of a list, and the municipality an address is written with.

#include "dfe/xml/ZIDeXmlWriter.h"

#include <QString>
#include <memory>

namespace EscritaXml {

// Appends the element to the parent; an element left out (null) is ignored.
void Anexar(TZIDeXmlNode *pai, std::unique_ptr<TZIDeXmlNode> filho);

// "Número de ocorrências maior que o máximo permitido - Máximo <maximo>" when the
// list holds more than `maximo` items.
void AlertarOcorrencias(TZIDeXmlWriter &escritor, int quantidade, int maximo, const QString &ID, const QString &TAG,
                        const QString &Descricao = {});

// The municipality code, name and state an address is written with: abroad (any
// country but 1058) 9999999, "EXTERIOR", "EX"; with `normatizar` on, a missing code
// is looked up by name and state, a missing name (and the state) by code, in the
// IBGE table of `pasta`.
struct TMunicipioEscrito {
    int cMun = 0;
    QString xMun;
    QString UF;
};
TMunicipioEscrito ResolverMunicipio(int cPais, const QString &UF, const QString &xMun, int cMun, bool normatizar,
                                    const QString &pasta);

} // namespace EscritaXml
