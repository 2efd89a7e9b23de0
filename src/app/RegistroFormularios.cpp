#include "app/RegistroFormularios.h"

#include <QHash>

namespace {

QHash<QString, TRegistroFormularios::Abridor> &tabela()
{
    static QHash<QString, TRegistroFormularios::Abridor> abridores;
    return abridores;
}

} // namespace

void TRegistroFormularios::registra(const QString &formulario, Abridor abridor)
{
    if (abridor)
        tabela().insert(formulario, std::move(abridor));
    else
        tabela().remove(formulario);
}

bool TRegistroFormularios::registrado(const QString &formulario)
{
    return tabela().contains(formulario);
}

bool TRegistroFormularios::abre(const QString &formulario, QWidget *dono,
                                const QVariantMap &parametros)
{
    const auto it = tabela().constFind(formulario);
    if (it == tabela().cend())
        return false;
    // A copy: the opener may register or replace screens while it runs.
    const Abridor abridor = it.value();
    abridor(dono, parametros);
    return true;
}

void TRegistroFormularios::limpa()
{
    tabela().clear();
}
