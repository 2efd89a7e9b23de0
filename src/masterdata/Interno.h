#pragma once

#include "database/QVDB.h"
#include "platform/sql/ErroBanco.h"

#include <QString>

#include <exception>

// Shared helpers of the data classes of this folder.
namespace Cadastros {

inline QString textoDe(const std::exception &e)
{
    if (const auto *b = dynamic_cast<const ErroBanco *>(&e))
        return b->mensagem();
    return QString::fromUtf8(e.what());
}

// Rolls the shared transaction back and raises `mensagem` + "\r" + the cause.
[[noreturn]] inline void falha(const QString &mensagem, const std::exception &e)
{
    if (DataModulo && DataModulo->Transacao().ativa()) {
        try {
            DataModulo->Transacao().rollback();
        } catch (...) {
        }
    }
    if (const auto *b = dynamic_cast<const ErroBanco *>(&e))
        throw ErroBanco(mensagem + QLatin1Char('\r') + b->mensagem(), b->codigo(), b->rotina(), b->comando());
    throw ErroBanco(mensagem + QLatin1Char('\r') + textoDe(e));
}

inline TDataModulo &db()
{
    if (!DataModulo)
        throw ErroBanco(QStringLiteral("Banco de dados não conectado!"));
    return *DataModulo;
}

// The first `n` characters (the database columns hold one byte per character).
inline QString corta(const QString &texto, int n)
{
    if (texto.size() <= n)
        return texto;
    QString r = texto.left(n);
    // never leave half of a surrogate pair
    if (!r.isEmpty() && r.back().isHighSurrogate())
        r.chop(1);
    return r;
}

// Digits of a value; "" for no digits and for exactly "0"; first `n` characters.
inline QString digitos(const QString &texto, int n)
{
    QString d;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    if (d == QLatin1String("0"))
        d.clear();
    return d.left(n);
}

} // namespace Cadastros

namespace Cadastros {

// Copies the whole result of a query into the caller's dataset (cursor on the first row).
inline int copia(TMemDataset &dados, const QString &sql, const QString &erro, const TParametros &p = {})
{
    try {
        dados.copiaDe(db().Consulta(sql, p));
        dados.primeiro();
        return dados.quantidade();
    } catch (const std::exception &e) {
        falha(erro, e);
    }
}

} // namespace Cadastros
