#include "database/Tabelas.h"

// Columns that tables made by older versions lack. The tables created today
// already have them, so on a new database none of these statements runs.
// Each column is checked on its own: an upgrade that stopped half-way is
// completed at the next start.

namespace Tabelas {

const std::vector<ColunaNova> &colunasNovas()
{
    static const std::vector<ColunaNova> c = {
        {"CTEOS", "NROREGESTADUAL", "ALTER TABLE CTEOS ADD NROREGESTADUAL VARCHAR(25)"},
        {"PRODUTOS", "CATALOG", "ALTER TABLE PRODUTOS ADD CATALOG BOOLEAN"},
        {"PRODUTOS", "CATALOG_INI", "ALTER TABLE PRODUTOS ADD CATALOG_INI DATE"},
        {"PRODUTOS", "CATALOG_FIM", "ALTER TABLE PRODUTOS ADD CATALOG_FIM DATE"},
        {"CTE", "ID_EXPEDIDOR", "ALTER TABLE CTE ADD ID_EXPEDIDOR INTEGER"},
        {"CTE", "ID_RECEBEDOR", "ALTER TABLE CTE ADD ID_RECEBEDOR INTEGER"},
        {"CTE", "XOBS", "ALTER TABLE CTE ADD XOBS VARCHAR(2000) CHARACTER SET WIN1252 COLLATE WIN_PTBR"},
        {"NF_ITENS", "IPI_CST", "ALTER TABLE NF_ITENS ADD IPI_CST INTEGER"},
        {"NF_ITENS", "IPI_PORCENT", "ALTER TABLE NF_ITENS ADD IPI_PORCENT NUMERIC(15,4)"},
        {"NF_ITENS", "IPI_BASE", "ALTER TABLE NF_ITENS ADD IPI_BASE NUMERIC(15,4)"},
        {"NF_ITENS", "IPI_VALOR", "ALTER TABLE NF_ITENS ADD IPI_VALOR NUMERIC(15,4)"},
        {"NF", "CNF", "ALTER TABLE NF ADD CNF INTEGER"},
        // (the rows already loaded get theirs when the table is loaded again)
        {"CEST_ST", "NCMS", "ALTER TABLE CEST_ST ADD NCMS VARCHAR(200)"},
        // Filled from the payments when the instalments view is brought to read it.
        {"PARCELAS", "PAGO", "ALTER TABLE PARCELAS ADD PAGO NUMERIC(15,4) DEFAULT 0 NOT NULL"},
    };
    return c;
}

const std::vector<Indice> &indicesUpgrades()
{
    // What is still owed of an instalment (VPARCELAS.RESTANTE is VALOR - PAGO):
    // the receivables lists ask for "RESTANTE > 0" among ten years of paid
    // instalments, and the oldest open due date walks the due dates in order;
    // with this index both read only the open ones.
    static const std::vector<Indice> i = {
        {"IDX_PARCELAS_RESTANTE", "CREATE INDEX IDX_PARCELAS_RESTANTE ON PARCELAS COMPUTED BY (VALOR - PAGO)"},
    };
    return i;
}

} // namespace Tabelas
