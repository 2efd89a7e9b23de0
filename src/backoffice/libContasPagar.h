#pragma once

#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QDate>
#include <QString>

class TDataModulo;

// Bills the shop has to pay. Paying one records it as an expense of this
// terminal's running cash opening and removes the bill, so the table only holds
// unpaid bills. Every statement runs with bound parameters; a failing routine
// rolls back and raises ErroBanco with its own text, "\r" and the cause.
class TContasPagar
{
public:
    explicit TContasPagar(TDataModulo *dm = nullptr);

    int ID = 0;            // after Insere: the last bill written
    QDate Inicio, Fim;     // period of Lista (inclusive)
    QString Busca;         // filter on the description
    QString Descr;
    Currency Valor;
    QDate Vencimento;      // advanced a month per bill by Insere
    QDate Operacao;
    int NVezes = 0;        // further monthly bills after the first (0 to 59)
    Currency Total;        // set by Lista

    // ID, SELECIONADO, DESCR, VALOR, VENCIMENTO, OPERACAO of the period's bills
    // whose description holds Busca, by due date; returns the count, sets Total.
    int Lista(TMemDataset &dados);
    // NVezes + 1 bills of the full amount, due a month apart (a day that a month
    // lacks is clipped and carried on); a series gets " - kk/nn" at the end.
    void Insere();
    // Changes the bill ID, with an audit row per changed field.
    void Altera();
    // After the confirmation: deletes the bill ID (with its audit row).
    bool Exclui();
    // After the confirmation: records the bill as an expense (group 1) of this
    // terminal's running opening and deletes it, both or neither.
    bool Paga();
    QDate MenorVencimento();
    QDate MaiorVencimentoAteHoje();
    // Asks a folder and writes ContasPagar.csv there; false when cancelled.
    bool ExportaCSV(TDataSet &dados);
    // Writes the listed bills to `arquivo`: header "Vencimento;Descrição;Valor;
    // Operação", one line per row; a field holding ';', '"' or a line break is
    // quoted with '"' (inner quotes doubled).
    static void GravaCSV(TDataSet &dados, const QString &arquivo);
    static QString CampoCSV(const QString &campo);

private:
    TDataModulo &db() const;
    TDataModulo *m_dm;
};
