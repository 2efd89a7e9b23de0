/*
 * Keeps a fixed table of document families, searched by model, beside a set of hooks installed at
 * run time. The table decides which models may have a hook, so registration looks the model up
 * first.
 */
#include "app/RegistroEventos.h"

#include <QHash>

namespace {

QHash<int, TRegistroEventos::Gancho> &ganchos()
{
    // Created on first use, so hooks can be installed at any point of the start-up.
    static QHash<int, TRegistroEventos::Gancho> g;
    return g;
}

} // namespace

const QList<TFamiliaEventos> &TRegistroEventos::Familias()
{
    static const QList<TFamiliaEventos> familias{
        {55, QStringLiteral("NF_EVENTOS"), QStringLiteral("ID_NF"), QStringLiteral("NF"),
         QStringLiteral("Esse evento não pertence à NF selecionada!"), QStringLiteral("Evento NF|*.xml")},
        {57, QStringLiteral("CTE_EVENTOS"), QStringLiteral("ID_CTE"), QStringLiteral("CTE"),
         QStringLiteral("Esse evento não pertence ao CTE selecionado!"), QStringLiteral("Evento CTE|*.xml")},
        {58, QStringLiteral("MDF_EVENTOS"), QStringLiteral("ID_MDF"), QStringLiteral("MDF"),
         QStringLiteral("Esse evento não pertence ao MDF selecionado!"), QStringLiteral("Evento MDF|*.xml")},
        {67, QStringLiteral("CTEOS_EVENTOS"), QStringLiteral("ID_CTEOS"), QStringLiteral("CTEOS"),
         QStringLiteral("Esse evento não pertence ao CTE OS selecionado!"), QStringLiteral("Evento CTE OS|*.xml")},
    };
    return familias;
}

const TFamiliaEventos *TRegistroEventos::Familia(int modelo)
{
    for (const TFamiliaEventos &f : Familias())
        if (f.modelo == modelo)
            return &f;
    return nullptr;
}

void TRegistroEventos::registra(int modelo, Gancho gancho)
{
    // Model 57 finds its family and is stored; 65 finds none and its hook is dropped.
    if (Familia(modelo))
        ganchos().insert(modelo, std::move(gancho));
}

const TRegistroEventos::Gancho *TRegistroEventos::gancho(int modelo)
{
    // The pointer returned aims into the hash, so a later registra or limpa can invalidate it.
    const auto it = ganchos().constFind(modelo);
    return it == ganchos().constEnd() ? nullptr : &it.value();
}

void TRegistroEventos::limpa() { ganchos().clear(); }
