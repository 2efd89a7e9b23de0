#pragma once

#include "platform/core/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

class TDataModulo;
class TMemDataset;

// The open bills of the restaurant tables (1 to 54): items stored in
// MESAS_ITENS until billed into the register's sale in progress.
//
// Every statement binds its values; a failing write rolls back and raises
// ErroBanco with its own text, "\r" and the cause.
class TMesas
{
public:
    enum { PrimeiraMesa = 1, UltimaMesa = 54 };
    // History situations.
    enum Situacao { Todas = 0, Faturadas = 1, Excluidas = 2, Pendentes = 3 };

    explicit TMesas(TDataModulo *dm = nullptr);

    int ID_Item() const { return m_ID_Item; }
    Currency TotalMesa() const { return m_TotalMesa; }

    // 1 when the table has a pending item, else 0 (the picture of its button).
    int MesaOcupada(int idMesa);
    // Pending items of the table, newest first (ID, SELECIONADO, ID_PRODUTO,
    // CPROD, DESCR, QTD, VALOR, TOTAL); sets TotalMesa; returns the row count.
    int ListaItens(TMemDataset &dados, int idMesa);
    // Adds the product whose code is exactly `cprod`; false when none has it.
    bool InsereItem(int idMesa, const QString &cprod, Currency qtd);
    // Adds a pizza under the product of the setting CProdPizza (quantity 1).
    void InserePizza(int idMesa, const QString &descr, Currency valor);
    void AlteraQTD(int idItem, Currency qtd);
    void AlteraValor(int idItem, Currency valor);
    void AlteraDescricao(int idItem, const QString &descr);
    void ExcluiItem(int idItem, int idMesa, const QString &cprod);
    void FaturaItem(int idItem);
    // Marks every item billed in one piece of work: all or none.
    void FaturaItens(const QList<int> &idsItens);

    // The history: items whose last change falls in the period, by situation and
    // table (0 = all), newest first; returns the sum of their totals.
    Currency ListaHistorico(TMemDataset &dados, int idMesa, int situacao, const QDate &inicio, const QDate &fim);
    void EstornaFaturamento(int idItem);
    void RestauraItem(int idItem);

private:
    TDataModulo &db() const;
    TDataModulo *m_dm;
    int m_ID_Item = 0;
    Currency m_TotalMesa;
};
