#pragma once

#include "platform/sql/Valor.h"

#include <QString>
#include <QStringList>

// What a caller sees of any set of rows: a cursor over the rows and the values of
// the current row by column name. Both the query and the in-memory dataset are one.
class TDataSet
{
public:
    virtual ~TDataSet() = default;

    virtual QStringList colunas() const = 0;
    virtual int quantidade() const = 0;       // rows visible to the cursor
    virtual int posicao() const = 0;          // 0-based; == quantidade() after the last row
    virtual void setPosicao(int linha) = 0;   // clamped to 0..quantidade()
    // The current row's value; raises ErroBanco when the column does not exist.
    // At the end (eof) every value is NULL.
    virtual Valor campo(const QString &nome) const = 0;

    bool vazio() const { return quantidade() == 0; }
    bool eof() const { return posicao() >= quantidade(); }
    bool bof() const { return posicao() == 0; }
    void primeiro() { setPosicao(0); }
    void proximo() { setPosicao(posicao() + 1); }
    void anterior() { setPosicao(posicao() - 1); }
    void ultimo() { setPosicao(quantidade() > 0 ? quantidade() - 1 : 0); }
    bool temCampo(const QString &nome) const { return colunas().contains(nome, Qt::CaseInsensitive); }
};
