#pragma once

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "masterdata/Interno.h"
#include "platform/core/Datas.h"
#include "platform/sql/ErroBanco.h"
#include "pos/QVImpTerm.h"

#include <QString>
#include <QStringList>

#include <exception>

// Shared helpers of the sale routines.
namespace Vendas {

// The database object given at creation, or the program's one.
inline TDataModulo &banco(TDataModulo *dm)
{
    TDataModulo *d = dm ? dm : DataModulo;
    if (!d)
        throw ErroBanco(QStringLiteral("Banco de dados não conectado!"));
    return *d;
}

// Rolls the transaction back and raises `mensagem` + "\r" + the cause.
[[noreturn]] inline void falha(TDataModulo &dm, const QString &mensagem, const std::exception &e)
{
    if (dm.Transacao().ativa()) {
        try {
            dm.Transacao().rollback();
        } catch (...) {
        }
    }
    if (const auto *b = dynamic_cast<const ErroBanco *>(&e))
        throw ErroBanco(mensagem + QLatin1Char('\r') + b->mensagem(), b->codigo(), b->rotina(), b->comando());
    throw ErroBanco(mensagem + QLatin1Char('\r') + QString::fromUtf8(e.what()));
}

// The money column T of a one-row sum; 0 for a sum over no rows.
inline Currency soma(TFbQuery &q)
{
    return q.eof() ? Currency() : q.campo(QStringLiteral("T")).asCurrency();
}

using Cadastros::corta;

// Receipt amounts: money with 2 decimals, quantities with 4, both with
// thousands separators; times as HH:mm:ss.
inline QString dinheiro(Currency v) { return TQVBase::FormataValor(v, 2, true); }
inline QString quantidade(Currency v) { return TQVBase::FormataValor(v, 4, true); }
inline QString hora(const QTime &t) { return t.toString(QStringLiteral("HH:mm:ss")); }

// Prints a receipt on the receipt printer.
inline void imprime(const QStringList &linhas)
{
    if (!Config)
        return; // no settings, no printer
    TQVImpTerm impressora;
    impressora.Imprimir(linhas);
}

} // namespace Vendas
