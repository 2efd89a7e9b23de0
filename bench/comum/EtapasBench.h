#pragma once

// The share of each step of a document's road in a benchmark's time: the steps are
// marked as they end, and each becomes a counter "%<step>".

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

class EtapasBench
{
public:
    explicit EtapasBench(std::vector<std::string> nomes)
        : m_nomes(std::move(nomes)),
          m_tempos(m_nomes.size(), 0.0)
    {
    }

    // Starts a round: the first step counts from here.
    void Inicio() { m_marca = Relogio::now(); }
    // Ends step `i`: the time since the last mark is its.
    void Fim(size_t i)
    {
        const auto agora = Relogio::now();
        m_tempos.at(i) += std::chrono::duration<double>(agora - m_marca).count();
        m_marca = agora;
    }
    // Each step's share of the whole, in per cent.
    void Publicar(benchmark::State &s) const
    {
        double soma = 0;
        for (const double t : m_tempos)
            soma += t;
        if (soma <= 0)
            return;
        for (size_t i = 0; i < m_nomes.size(); ++i)
            s.counters["%" + m_nomes[i]] = 100 * m_tempos[i] / soma;
    }

private:
    using Relogio = std::chrono::steady_clock;
    std::vector<std::string> m_nomes;
    std::vector<double> m_tempos;
    Relogio::time_point m_marca = Relogio::now();
};
