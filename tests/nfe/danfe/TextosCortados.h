#pragma once

// The layout check every printout test can make: each text on a page fits its
// box (along the line it is written on, a turned text along its height) and its
// box lies on the page. A text wider than its box is cut or runs into the next box.
#include "platform/report/Documento.h"
#include "platform/report/Medida.h"

#include <QStringList>

#include <cmath>

namespace TextosCortados {

// "page n: «text» 31.2 mm in a 28.0 mm box" for each offending text; empty when all fit.
inline QStringList Procura(const relatorio::Documento &d, double folga = 0.2)
{
    QStringList r;
    for (int pg = 0; pg < d.quantidade(); ++pg) {
        const relatorio::Pagina &pagina = d.pagina(pg);
        const QRectF folha(QPointF(0, 0), pagina.tamanho);
        for (const relatorio::Primitiva &p : pagina.itens) {
            if (p.tipo != relatorio::Primitiva::Tipo::Texto || p.texto.trimmed().isEmpty())
                continue;
            const bool deitado = std::abs(std::fmod(std::abs(p.rotacao()), 180.0) - 90.0) < 45.0;
            const double caixa = deitado ? p.ret.height() : p.ret.width();
            QString texto = p.texto;
            if (p.numeracao)
                texto.replace(QLatin1String("%1"), QString::number(pagina.numero))
                    .replace(QLatin1String("%2"), QString::number(pagina.total));
            double largura = 0;
            for (const QString &linha : texto.split(QLatin1Char('\n')))
                largura = std::max(largura, relatorio::LarguraTexto(p.fonte(), linha));
            if (largura > caixa + folga)
                r << QStringLiteral("página %1: «%2» %3 mm numa caixa de %4 mm")
                         .arg(pg + 1)
                         .arg(texto)
                         .arg(largura, 0, 'f', 1)
                         .arg(caixa, 0, 'f', 1);
            if (!folha.adjusted(-folga, -folga, folga, folga).contains(p.ret))
                r << QStringLiteral("página %1: «%2» fora da folha (%3, %4, %5 x %6)")
                         .arg(pg + 1)
                         .arg(texto)
                         .arg(p.ret.left(), 0, 'f', 1)
                         .arg(p.ret.top(), 0, 'f', 1)
                         .arg(p.ret.width(), 0, 'f', 1)
                         .arg(p.ret.height(), 0, 'f', 1);
        }
    }
    return r;
}

} // namespace TextosCortados
