#pragma once

// The two-way link between a family's component and its print component: each holds
// a pointer to the other, and setting one side keeps the other in step.
#include <QString>

#include <functional>
#include <type_traits>

// Points `meu` (this side's pointer, held by `eu`) at `novo`. The partner left behind
// forgets `eu` when it still points at it, and the new one is pointed at `eu`.
// `ParceiroDe` reads a partner's pointer back and `Ligar` sets it (the partner's own
// setter, which comes back here and stops at once, the pointer already matching).
// A null `novo` unlinks, as a destructor does.
template <class Parceiro, class Eu, class ParceiroDe, class Ligar>
void Revincular(Parceiro *&meu, std::type_identity_t<Parceiro> *novo, Eu *eu, ParceiroDe parceiroDe, Ligar ligar)
{
    if (novo == meu)
        return;
    Parceiro *anterior = meu;
    meu = nullptr;
    if (anterior && std::invoke(parceiroDe, *anterior) == eu)
        std::invoke(ligar, *anterior, nullptr);
    meu = novo;
    if (novo && std::invoke(parceiroDe, *novo) != eu)
        std::invoke(ligar, *novo, eu);
}

// The partner a link holds; with none, raises `Erro` saying "Componente <nome> não
// associado.".
template <class Erro, class Parceiro>
Parceiro &Associado(Parceiro *parceiro, const QString &nome)
{
    if (!parceiro)
        throw Erro(QStringLiteral("Componente ") + nome + QStringLiteral(" não associado."));
    return *parceiro;
}

// The partner given, as the kind this side links to (null for none); a partner of
// another kind raises `Erro` with `recusa`.
template <class Proprio, class Erro, class Base>
Proprio *DoTipo(Base *parceiro, const QString &recusa)
{
    auto *proprio = dynamic_cast<Proprio *>(parceiro);
    if (parceiro && !proprio)
        throw Erro(recusa);
    return proprio;
}
