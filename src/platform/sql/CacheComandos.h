#pragma once

// Internal to the Firebird layer: the statements a connection keeps prepared.
// Not for use outside src/platform/sql.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <list>
#include <memory>
#include <vector>

namespace Firebird {
class IStatement;
class IMessageMetadata;
} // namespace Firebird

namespace FbInterno {

// Where a column of the output message lies, read once at the prepare.
struct ColunaSaida
{
    unsigned tipo, offset, offNulo, tamanho, cset;
    int escala, subtipo;
};

// One prepared statement of a connection, with what the engine told about its
// messages. Releases its handles when destroyed.
struct ComandoPreparado
{
    ComandoPreparado() = default;
    ~ComandoPreparado();
    ComandoPreparado(const ComandoPreparado &) = delete;
    ComandoPreparado &operator=(const ComandoPreparado &) = delete;

    Firebird::IStatement *stmt = nullptr;
    Firebird::IMessageMetadata *entrada = nullptr; // as the engine described the parameters
    Firebird::IMessageMetadata *saida = nullptr;
    unsigned tipo = 0;  // isc_info_sql_stmt_*
    unsigned flags = 0; // IStatement::FLAG_*
    unsigned nEntrada = 0;
    unsigned tamanhoSaida = 0;
    QStringList colunas;
    QList<int> escalas;
    std::vector<ColunaSaida> layoutSaida;
};

// The prepared statements of one connection, by the exact text sent to the
// engine, the least recently used dropped first when full. A statement is taken
// out while it runs and given back when it ran well: one that failed is simply
// not given back, so the next run prepares it anew.
class CacheComandos
{
public:
    explicit CacheComandos(int capacidade) : m_capacidade(capacidade) {}
    ~CacheComandos() { limpa(); }
    CacheComandos(const CacheComandos &) = delete;
    CacheComandos &operator=(const CacheComandos &) = delete;

    int capacidade() const { return m_capacidade; }
    void setCapacidade(int n);
    int quantidade() const { return int(m_indice.size()); }

    std::unique_ptr<ComandoPreparado> retira(const QByteArray &chave);
    void devolve(const QByteArray &chave, std::unique_ptr<ComandoPreparado> comando);
    void limpa();

private:
    using Entrada = std::pair<QByteArray, std::unique_ptr<ComandoPreparado>>;
    void aparaAte(int n);

    int m_capacidade;
    std::list<Entrada> m_lista; // most recently used first
    QHash<QByteArray, std::list<Entrada>::iterator> m_indice;
};

} // namespace FbInterno
