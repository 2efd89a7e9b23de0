#pragma once

// What the sale-in-progress tests compare: a dataset's rows as values, and a
// file's bytes.

#include "platform/sql/MemDataset.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

inline QList<QList<Valor>> linhas(const TMemDataset &d)
{
    QList<QList<Valor>> r;
    for (int l = 0; l < d.quantidade(); ++l) {
        QList<Valor> x;
        for (int c = 0; c < d.definicao().size(); ++c)
            x << d.valor(l, c);
        r << x;
    }
    return r;
}

inline QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
