#pragma once

#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

// Owning list of the fiscal document models: every item belongs to the list and is freed
// with it (or by Clear). Items keep their address while they stay in the list.
template <typename T>
class TZIDeColecao
{
public:
    TZIDeColecao() = default;
    TZIDeColecao(const TZIDeColecao &) = delete;
    TZIDeColecao &operator=(const TZIDeColecao &) = delete;
    // Moved whole: every item keeps its address.
    TZIDeColecao(TZIDeColecao &&) noexcept = default;
    TZIDeColecao &operator=(TZIDeColecao &&) noexcept = default;

    // Creates an item, appends it and returns it (the list keeps ownership).
    T *New()
    {
        m_itens.push_back(std::make_unique<T>());
        return m_itens.back().get();
    }
    // The item at a 0-based index; an index outside 0..Count()-1 throws std::out_of_range.
    T *GetItem(int indice) const
    {
        if (indice < 0 || indice >= Count())
            throw std::out_of_range(QStringLiteral("Índice da lista fora dos limites (%1)")
                                        .arg(indice).toStdString());
        return m_itens[size_t(indice)].get();
    }
    T *operator[](int indice) const { return GetItem(indice); }
    int Count() const { return int(m_itens.size()); }
    void Clear() { m_itens.clear(); }
    // Exchanges the items of the two lists; every item keeps its address.
    void Trocar(TZIDeColecao &outra) noexcept { m_itens.swap(outra.m_itens); }

    // for (auto *item : lista) ...
    class Iterador
    {
    public:
        explicit Iterador(typename std::vector<std::unique_ptr<T>>::const_iterator i) : m_i(i) {}
        T *operator*() const { return m_i->get(); }
        Iterador &operator++() { ++m_i; return *this; }
        bool operator!=(const Iterador &o) const { return m_i != o.m_i; }

    private:
        typename std::vector<std::unique_ptr<T>>::const_iterator m_i;
    };
    Iterador begin() const { return Iterador(m_itens.begin()); }
    Iterador end() const { return Iterador(m_itens.end()); }

private:
    std::vector<std::unique_ptr<T>> m_itens;
};
