#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TDataModulo;

// Brings the business schema of the database up to what the program expects, at
// every start and in every connection mode: the tables with their keys, indexes
// and seed rows, the four views, the triggers that keep stored sums and the
// column upgrades of older databases.
//
// There is no schema version: every object is created when the catalogue lacks
// it. Each index, each seed row and each upgraded column is checked on its own,
// so a start that stopped half-way is completed by the next one.
class TTabelas
{
public:
    // Runs on the global DataModulo.
    static void CriaTabelas();
    // Runs every step in order; the first failing statement is rolled back, its
    // error text is shown as a warning and the remaining steps wait for the next
    // start. No exception leaves it.
    static void CriaTabelas(TDataModulo &db);
};

// The schema as data: one step per table, in creation order.
namespace Tabelas {

struct Indice {
    const char *nome;
    const char *sql;
};

// A seed row and the key that tells whether it is already there.
struct Semente {
    const char *chave;
    const char *sql;
};

struct PassoTabela {
    PassoTabela(const char *tabela_, const char *criacao_, std::vector<Indice> indices_ = {},
                const char *chaves_ = nullptr, const char *condicao_ = nullptr, std::vector<Semente> sementes_ = {})
        : tabela(tabela_), criacao(criacao_), indices(std::move(indices_)), chaves(chaves_), condicao(condicao_),
          sementes(std::move(sementes_))
    {
    }

    const char *tabela;
    const char *criacao;
    std::vector<Indice> indices;
    // Query of one column listing the keys of the seed rows already present.
    // Without it the seed rows go only into an empty table (single-row seeds of
    // tables whose rows the operator edits freely).
    const char *chaves;
    // When set, the seeds are tried only while this query returns a row.
    const char *condicao;
    std::vector<Semente> sementes;
};

struct Visao {
    Visao(const char *nome_, const char *sql_, const char *defeituosa_ = nullptr, const char *preparo_ = nullptr)
        : nome(nome_), sql(sql_), defeituosa(defeituosa_), preparo(preparo_)
    {
    }

    const char *nome;
    const char *sql;
    // A text found only in an older definition of the view (faulty, or reading
    // what is now stored); such a definition is replaced. Null: an existing
    // view is kept as it is.
    const char *defeituosa;
    // Run in the same transaction right before the view is created or
    // replaced: fills what the new definition reads. Null: nothing.
    const char *preparo;
};

// A trigger, created when the database lacks one of that name.
struct Gatilho {
    const char *nome;
    const char *sql;
};

// A column added to tables made before it.
struct ColunaNova {
    const char *tabela;
    const char *coluna;
    const char *sql;
};

// Tables of each subject, in their own relative order.
const std::vector<PassoTabela> &tabelasPessoas();
const std::vector<PassoTabela> &tabelasVendas();
const std::vector<PassoTabela> &tabelasNF();
const std::vector<PassoTabela> &tabelasTransporte();

// Every table step, in creation order (82 minus the base tables: 71 steps).
std::vector<const PassoTabela *> passos();
const std::vector<Visao> &visoes();
// Created after the column upgrades and before the views.
const std::vector<Gatilho> &gatilhos();
// Indexes over columns that older tables gain through the upgrades: created,
// when missing, once those columns exist (with the triggers).
const std::vector<Indice> &indicesUpgrades();
const std::vector<ColunaNova> &colunasNovas();

// The fiscal documents the authority has not settled yet: every status but
// authorised (100), cancelled (101), number voided (102), denied (302) and
// cancelled after the deadline (526); a null status (never sent) is left to the
// caller. Written as ranges, not as NOT IN, so the status index serves it: the
// pending rows are a handful among a store's years of authorised notes.
inline constexpr const char *kCondicaoPendente =
    "(CSTAT < 100 OR CSTAT BETWEEN 103 AND 301 OR CSTAT BETWEEN 303 AND 525 OR CSTAT > 526)";

// The statement counting the pending documents of one model (55, 65, 57, 67 or
// 58) in its column T; every counter of the program runs these. A transport
// document counts once built (its key stored): a new one left without saving is
// a draft, nothing waiting for the authority. A manifest closed (132, 135) is
// settled too.
QString SqlContaPendentes(int modelo);

} // namespace Tabelas
