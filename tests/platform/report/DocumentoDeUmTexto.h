#pragma once

#include "platform/report/Documento.h"

#include <QFont>
#include <QString>

// A document of one 80 x 20 mm page holding one line of text in `fonte`.
inline relatorio::Documento DocumentoDeUmTexto(const QString &texto, const QFont &fonte)
{
    relatorio::Pagina pg;
    pg.tamanho = QSizeF(80, 20);
    relatorio::Primitiva t;
    t.ret = QRectF(2, 2, 76, 8);
    t.texto = texto;
    t.setFonte(fonte);
    t.alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    pg.itens.append(t);
    relatorio::Documento d;
    d.adiciona(pg);
    return d;
}
