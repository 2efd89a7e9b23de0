#pragma once

// A store's database for the benchmarks, at two ages: the young store (one
// year, 10,000 sales) and its tenth year (1,000,000 sales with 5,000,000
// items, payments and instalments, 100,000 NF rows with their XML, 20,000
// clients, 5 years of cash openings), both over the 100,000 products of the
// register's catalogue.
//
// The database is made once, in the engine itself (loops of inserts, a few
// commits), and kept under the build folder: a later run finds it ready and
// only brings its schema up to date. A half-made database (no "pronto" mark
// of the current generator) is made again.
//
// The days run up to the day before the one it was made (`hoje`), so that
// the last whole month before it (`mes`) is a full month of sales.

#include "comum/CatalogoBench.h"

#include <QDate>
#include <QString>

#include <memory>

class TConfig;

struct LojaBench {
    struct Tamanho {
        const char *nome; // file name, without extension
        int vendas;       // 5 items each; a tenth in 3 instalments, the rest paid at once
        int dias;         // days the sales are spread over
        int clientes;
        int diasAberturas;// days with a cash opening, the latest ones
        int notas;        // NF rows, one for each n-th sale (vendas / notas)
    };
    static const Tamanho Jovem;
    static const Tamanho DecimoAno;

    // The store of that size, made or found once per process; it becomes the
    // program's database (DataModulo) and settings (Config).
    static LojaBench &abre(const Tamanho &t);

    QString pasta;
    ContextoBench ctx;
    std::unique_ptr<TDataModulo> dm;
    std::unique_ptr<TConfig> config;
    QDate hoje;     // the day after the last sale
    QDate mes;      // first day of the last whole month before `hoje`
    QDate fimMes;   // its last day
    qint64 bytes = 0;     // size of the database file
    double segundosCriacao = 0; // 0 when it was found ready

    // Closes this process's connection and lets go of the file, so that another
    // process (a start of the program) can open it; the next statement here
    // connects again.
    void solta();

    ~LojaBench();

private:
    LojaBench(const Tamanho &t);
    void cria(const Tamanho &t);
};

// The machine's load average over the last minute, to print beside a figure
// taken on a shared machine.
double CargaMaquina();
