/*
 * Lays out A4 listings on a report the caller owns. Lista settles the paper and row source first,
 * then fills the title, detail and page footer bands through smaller helpers that can also be
 * called separately. One column list gives both headings and fields, so the two share left edge
 * and width.
 */
#include "platform/report/ListaA4.h"

namespace relatorio::ListaA4 {

namespace {

// The list's title centred across `largura`, in bold 14 points.
Texto &rotuloTitulo(Banda &t, const QString &titulo, double largura)
{
    return t.rotulo({0, 0, largura, 9}, titulo)
        .negrito()
        .tamanho(14)
        .alinha(Qt::AlignHCenter | Qt::AlignVCenter)
        .chamado(QStringLiteral("RLLabelTitulo"));
}

} // namespace

void Pagina(Relatorio &r, FonteDados *fonte, const QString &titulo)
{
    r.papel = Papel::A4();
    r.margens = {10, 10, 10, 10};
    r.tituloDocumento = titulo;
    r.setFonte(fonte);
}

Texto &Titulo(Relatorio &r, const QString &titulo, double altura)
{
    // Fixed portrait width: 210 mm less two 10 mm margins, whatever paper the report has.
    const double largura = LarguraUtil;
    Banda &t = r.titulo();
    t.altura = altura;
    Texto &rotulo = rotuloTitulo(t, titulo, largura);
    t.linha({0, altura - 1, largura, 0});
    return rotulo;
}

void Titulos(Banda &b, double y, std::initializer_list<Coluna> colunas, double tamanho)
{
    for (const Coluna &c : colunas) {
        Texto &t = b.rotulo({c.x, y, c.largura, 5}, QString::fromUtf8(c.titulo)).negrito().tamanho(tamanho);
        if (c.direita)
            t.alinha(Direita);
    }
}

void Campos(Banda &b, double y, std::initializer_list<Coluna> colunas, double tamanho)
{
    for (const Coluna &c : colunas) {
        Texto &t = b.campo({c.x, y, c.largura, 4}, QString::fromUtf8(c.campo), QString::fromUtf8(c.mascara))
                       .tamanho(tamanho);
        if (c.direita)
            t.alinha(Direita);
    }
}

void LinhasAlternadas(Banda &d)
{
    d.cor = Qt::white;
    // Runs before the band is drawn, so row one already turns light and row two is white.
    // Returning false would skip the row; assigning another hook to this band ends the
    // alternation.
    d.antesImprimir = [](Banda &b) {
        Banda::alternaCor(b);
        return true;
    };
}

void RodapePagina(Relatorio &r)
{
    const double largura = r.larguraUtil();
    Banda &rodape = r.rodapePagina();
    // This height is what the layout reserves at the page's foot; the number ends exactly there (1
    // + 5).
    rodape.altura = 6;
    rodape.linha({0, 0.5, largura, 0});
    rodape.numeroPagina({largura - 80, 1, 80, 5}).tamanho(8).alinha(Direita);
}

Banda &Lista(Relatorio &r, FonteDados *fonte, const QString &titulo, std::initializer_list<Coluna> colunas,
             bool paisagem, const QString &subtitulo)
{
    Pagina(r, fonte, titulo);
    // Must precede reading the usable width, which places the centred texts and rules.
    if (paisagem)
        r.papel = Papel::A4Paisagem();
    const double largura = r.larguraUtil();

    Banda &t = r.titulo();
    // Without a subtitle: headings at 12, rule at 18, band 19 mm; with one, 18, 24 and 25.
    const double yColunas = subtitulo.isEmpty() ? 12 : 18;
    t.altura = yColunas + 7;
    rotuloTitulo(t, titulo, largura);
    if (!subtitulo.isEmpty())
        t.rotulo({0, 10, largura, 6}, subtitulo)
            .tamanho(9)
            .alinha(Qt::AlignHCenter | Qt::AlignVCenter)
            .chamado(QStringLiteral("RLLabelSubtitulo"));
    // Being in the title band, the headings print on the first page only.
    Titulos(t, yColunas, colunas);
    t.linha({0, yColunas + 6, largura, 0});

    Banda &d = r.detalhe();
    d.altura = 5;
    LinhasAlternadas(d);
    Campos(d, 0.5, colunas);

    RodapePagina(r);
    return d;
}

} // namespace relatorio::ListaA4
