/*
 * Maps screen names to the functions that open them. Both kinds of opener are stored as the
 * returning kind, so opening has a single path, and the shorter abre just discards what comes
 * back.
 */
#include "app/RegistroFormularios.h"

#include <QHash>

namespace {

QHash<QString, TRegistroFormularios::AbridorComRetorno> &tabela()
{
    static QHash<QString, TRegistroFormularios::AbridorComRetorno> abridores;
    return abridores;
}

} // namespace

void TRegistroFormularios::registra(const QString &formulario, Abridor abridor)
{
    // A plain opener is wrapped to return an empty map; an empty function removes the name instead
    // of storing something that cannot be called.
    if (abridor)
        tabela().insert(formulario, [a = std::move(abridor)](QWidget *dono, const QVariantMap &parametros) {
            a(dono, parametros);
            return QVariantMap();
        });
    else
        tabela().remove(formulario);
}

void TRegistroFormularios::registraComRetorno(const QString &formulario, AbridorComRetorno abridor)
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

QStringList TRegistroFormularios::registrados()
{
    QStringList nomes = tabela().keys();
    // A QHash gives its keys in no fixed order.
    nomes.sort();
    return nomes;
}

bool TRegistroFormularios::abre(const QString &formulario, QWidget *dono,
                                const QVariantMap &parametros)
{
    QVariantMap retorno;
    return abre(formulario, dono, parametros, retorno);
}

bool TRegistroFormularios::abre(const QString &formulario, QWidget *dono, const QVariantMap &parametros,
                                QVariantMap &retorno)
{
    // Cleared first, so an unknown name or an opener that throws leaves no values of an earlier
    // call.
    retorno.clear();
    const auto it = tabela().constFind(formulario);
    if (it == tabela().cend())
        return false;
    // A copy: the opener may register or replace screens while it runs.
    const AbridorComRetorno abridor = it.value();
    retorno = abridor(dono, parametros);
    return true;
}

void TRegistroFormularios::limpa()
{
    tabela().clear();
}
