#pragma once

#include "database/TipoConexao.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QString>

class TDataModulo;
class TDataSet;

// Expenses paid from the cash drawer and their groups. Every statement runs
// with bound parameters on the shared query; every write commits at once. A
// failing routine rolls back and raises ErroBanco with its own text, "\r" and
// the cause.
class TDespesa
{
public:
    explicit TDespesa(TDataModulo *dm = nullptr);

    Currency SomaDespesas;  // total of the last ListarDespesas
    QString Periodo, Saldo; // texts of the period balance printout

    // Records an expense in the current opening of this terminal; the new ID.
    int InserirDespesa(int idGrupo, const QString &descr, Currency valor);
    // Changes group, description and amount, one audit row per changed field.
    void AlterarDespesa(int id, int idGrupo, const QString &descr, Currency valor);
    void AtivaDesativaDespesa(int id, bool ativo);
    // This terminal's expenses: of one opening (dates ignored) when idAbertura
    // > 0, else of the period; moves to `idLocalizar` or the first row. Returns
    // the row count and fills SomaDespesas.
    int ListarDespesas(TMemDataset &dados, int idLocalizar, const QDate &inicio, const QDate &fim, int idGrupo,
                       int idAbertura, const QString &busca, bool porGrupo, bool ativo);
    // Active expenses of the period (every terminal when `nCaixa` is 0), newest
    // first: ID, DATA, HORA, DESCR, VALOR; returns their sum.
    Currency ListarDespesasPeriodo(TMemDataset &dados, int nCaixa, const QDate &inicio, const QDate &fim);
    int ListarGrupos(TMemDataset &dados, int idLocalizar);
    // The groups as (name, id), "TODOS" (id 0) first when asked.
    QList<std::pair<QString, int>> PreencherGrupos(bool todos);
    // 0 (after the warning "Já existe um grupo com esse nome!") when the name is taken.
    int InserirGrupo(const QString &nome);
    void AlterarGrupo(const QString &nome, int idGrupo);

    // Previews the listed expenses (DATA, HORA, GRUPO, DESCR, VALOR) on A4
    // through the report form TFormReportDespesas; the list keeps its row.
    void ImprimirDespesasA4(const TDataSet &dados);
    // Receipt of the listed expenses (DATA, HORA, DESCR, VALOR); empty when
    // they sum to zero.
    QStringList LinhasDespesasCupom(TDataSet &dados, const QDate &inicio, const QDate &fim, const QDateTime &agora);
    // "Não há despesas para imprimir!" when the list sums to zero.
    void ImprimirDespesasCupom(TDataSet &dados, const QDate &inicio, const QDate &fim);
    // Payment receipt of one expense.
    QStringList LinhasDespesaCupom(int id);
    void ImprimirDespesaCupom(int id);

private:
    TDataModulo &db() const;
    TDataModulo *m_dm;
};
