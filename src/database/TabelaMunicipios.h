#pragma once

#include <QList>
#include <QString>

// The IBGE municipality table shipped with the program, read once from its
// resource; raises ErroBanco when the resource is missing.
struct MunicipioIBGE {
    int codigo;
    QString nome;
    QString uf;
};
const QList<MunicipioIBGE> &MunicipiosIBGE();
