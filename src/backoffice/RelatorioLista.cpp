/*
 * Builds the common page of a list printout from a table of columns. Monta sets up the page, then
 * writes the title band, the detail band and the footer, placing both titles and fields with
 * Posicao so that they line up.
 */
#include "backoffice/RelatorioLista.h"

#include "platform/report/ListaA4.h"

using namespace relatorio;

namespace RelatorioLista {

// Adds up the widths of the columns before `i`: with widths 20, 60 and 30, column 2 starts at 80.
// An `i` past the end gives the total width.
double Posicao(const QList<Coluna> &colunas, int i)
{
    double x = 0;
    for (int k = 0; k < i && k < colunas.size(); ++k)
        x += colunas[k].largura;
    return x;
}

Banda &Monta(Relatorio &r, FonteDados *fonte, const QString &titulo, const QList<Coluna> &colunas, bool paisagem,
             const QString &subtitulo)
{
    ListaA4::Pagina(r, fonte, titulo);
    // The paper has to be changed after Pagina and before larguraUtil is read, or the title and
    // line would be sized for the wrong page.
    if (paisagem)
        r.papel = Papel::A4Paisagem();
    const double largura = r.larguraUtil();
    const Qt::Alignment direita = ListaA4::Direita;

    Banda &t = r.titulo();
    // The subtitle takes 6 mm starting at 10, so the column titles move from 12 to 18 and the band
    // grows from 19 to 25 mm.
    const double yColunas = subtitulo.isEmpty() ? 12 : 18;
    t.altura = yColunas + 7;
    t.rotulo({0, 0, largura, 9}, titulo)
        .negrito()
        .tamanho(14)
        .alinha(Qt::AlignHCenter | Qt::AlignVCenter)
        .chamado(QStringLiteral("RLLabelTitulo"));
    if (!subtitulo.isEmpty())
        t.rotulo({0, 10, largura, 6}, subtitulo)
            .tamanho(9)
            .alinha(Qt::AlignHCenter | Qt::AlignVCenter)
            .chamado(QStringLiteral("RLLabelSubtitulo"));
    for (int i = 0; i < colunas.size(); ++i) {
        Texto &c = t.rotulo({Posicao(colunas, i), yColunas, colunas[i].largura, 5}, colunas[i].titulo)
                       .negrito()
                       .tamanho(8);
        if (colunas[i].direita)
            c.alinha(direita);
    }
    t.linha({0, yColunas + 6, largura, 0});

    Banda &d = r.detalhe();
    d.altura = 5;
    ListaA4::LinhasAlternadas(d);
    for (int i = 0; i < colunas.size(); ++i) {
        // Such a column still has its title and takes up its width; the caller draws its content
        // in the returned band.
        if (colunas[i].campo.isEmpty())
            continue;
        Texto &c = d.campo({Posicao(colunas, i), 0.5, colunas[i].largura, 4}, colunas[i].campo, colunas[i].mascara)
                       .tamanho(8);
        if (colunas[i].direita)
            c.alinha(direita);
    }

    ListaA4::RodapePagina(r);
    return d;
}

} // namespace RelatorioLista
