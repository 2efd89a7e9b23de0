#pragma once

#include "platform/core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class TDataModulo;
class TDataSet;
class TMemDataset;

// Quotes: a priced list of products for a registered client, printed as a
// receipt and later billed into a stored sale without payments.
//
// Every statement binds its values; a failing routine rolls back and raises
// ErroBanco with its own text, "\r" and the cause.
class TOrcamento
{
public:
    explicit TOrcamento(TDataModulo *dm = nullptr);

    bool Ativos = false;
    QString CPROD;
    Currency DESCONTO;
    QString DESCR;
    // Set by Fatura only when a sale was stored.
    bool Faturado = false;
    QDate Fim;
    int ID = 0;
    int ID_Cliente = 0;
    int ID_ITEM = 0;
    int ID_Produto = 0;
    QDate Inicio;
    Currency QTD;
    Currency Total;
    Currency VALOR;

    // Quotes of the period (active or deleted, of one client when ID_Cliente >= 1).
    void Lista(TMemDataset &dados);
    // Items of quote ID (ID, CPROD, XPROD, VALOR, QTD, DESCONTO, TOTAL, ID_PRODUTO); sets Total.
    void ListaItens(TMemDataset &dados);
    void Insere();
    void InsereItem();
    void AlteraItem();
    void ExcluiItem();
    void AtivaDesativa();
    // The receipt of quote ID as tagged lines, printed at `agora`.
    QStringList LinhasCupom(const QDateTime &agora);
    void ImprimeCupom();
    // The client memo of the A4 printout: "Emitente: ..." and "Cliente: ...".
    QStringList MemoClienteA4();
    // Previews the A4 printout through the report form "TFormReportOrcamento"
    // (parameters ID_Orca, Titulo and MemoCliente).
    void ImprimeA4();
    // Stores quote ID as a sale of ID_Cliente without payments and records it on
    // the quote, all in one piece of work. Refused (with a warning, nothing
    // written) when the register is closed, the quote is deleted or its last
    // billing's sale is still active.
    bool Fatura();

private:
    TDataModulo &db() const;
    TDataModulo *m_dm;
};
