#pragma once

#include "platform/report/Relatorio.h"

#include <QString>

// The common frame of the back office's list reports: an A4 page with 10 mm
// margins, the column titles under the title, detail lines whose background
// alternates and the page number at the foot of every page.
namespace RelatorioPadrao {

inline constexpr Qt::Alignment Direita = Qt::AlignRight | Qt::AlignVCenter;

inline void paginaA4(relatorio::Relatorio &r, relatorio::FonteDados *fonte, const QString &titulo)
{
    r.papel = relatorio::Papel::A4();
    r.margens = {10, 10, 10, 10};
    r.tituloDocumento = titulo;
    r.setFonte(fonte);
}

// Bold 8-point titles at height `y`; the columns from `primeiraDireita` on are
// numbers, aligned right.
inline void titulosColunas(relatorio::Banda &b, double y, const double *x, const double *w, const char *const *titulos,
                           int quantidade, int primeiraDireita)
{
    for (int i = 0; i < quantidade; ++i) {
        relatorio::Texto &c = b.rotulo({x[i], y, w[i], 5}, QString::fromUtf8(titulos[i])).negrito().tamanho(8);
        if (i >= primeiraDireita)
            c.alinha(Direita);
    }
}

// White becomes the light 3-D colour and back, line after line.
inline void linhasAlternadas(relatorio::Banda &d)
{
    d.cor = Qt::white;
    d.antesImprimir = [](relatorio::Banda &b) {
        relatorio::Banda::alternaCor(b);
        return true;
    };
}

// A line across the page and the page number at its right end.
inline void rodapePagina(relatorio::Relatorio &r)
{
    const double largura = r.larguraUtil();
    relatorio::Banda &rodape = r.rodapePagina();
    rodape.altura = 6;
    rodape.linha({0, 0.5, largura, 0});
    rodape.numeroPagina({largura - 80, 1, 80, 5}).tamanho(8).alinha(Direita);
}

} // namespace RelatorioPadrao
