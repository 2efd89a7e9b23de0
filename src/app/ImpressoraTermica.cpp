/*
 * Keeps the installed maker in a function-local static, built on first use, so setFabrica works
 * however early it is called.
 */
#include "app/ImpressoraTermica.h"

namespace {
TImpressoraTermica::Fabrica &fabrica()
{
    static TImpressoraTermica::Fabrica f;
    return f;
}
} // namespace

void TImpressoraTermica::setFabrica(Fabrica f) { fabrica() = std::move(f); }

std::unique_ptr<TImpressoraTermica> TImpressoraTermica::Cria()
{
    return fabrica() ? fabrica()() : nullptr;
}
