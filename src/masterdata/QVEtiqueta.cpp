/*
 * Turns the rows of a label queue into a paged report document and can send it to a printer. Each
 * queue row is first repeated by its quantity, then the labels are packed side by side into source
 * rows, and the report's detail band draws one such row at a time. A column index c links the
 * parts: it ends the field name ("VENDA1"), forms the element name ("#1") and sets the left edge.
 * Hooks run before a band is printed use those names to hide unfilled places and, on model 30, to
 * resize the bars.
 */
#include "masterdata/QVEtiqueta.h"

#include "platform/report/Fontes.h"
#include "platform/report/Relatorio.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLocale>

using namespace relatorio;

namespace {

// Uses the Brazilian locale whatever the system's own is: 1234.5 becomes "R$ 1.234,50".
QString preco(Currency v)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("R$ ") + brasil.toString(v.toDouble(), 'f', 2);
}

// The label font: the family the report engine draws "Consolas" with, so the
// wrapping and the line heights measured here are those of the printed text.
const QString kFamilia = QStringLiteral("Consolas");

// Metrics of the label font in printer units at the label printer's resolution.
QFontMetricsF metricas(double pontos)
{
    // The one-pixel image is never drawn on; it only carries the resolution, 8 * 1000 = 8000 dots
    // per metre, so that the font metrics come out in printer units instead of screen pixels.
    // Being static, it is built once.
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(int(TQVEtiqueta::UnidadesPorMm * 1000));
        i.setDotsPerMeterY(int(TQVEtiqueta::UnidadesPorMm * 1000));
        return i;
    }();
    return QFontMetricsF(relatorio::Fonte(kFamilia, pontos), &img);
}

double medeConsolas(const QString &texto, double pontos)
{
    return metricas(pontos).horizontalAdvance(texto);
}

double mm(double unidades)
{
    return unidades / TQVEtiqueta::UnidadesPorMm;
}

// campo("L1_", 2) gives "L1_2"; the source and the band must both build their names here, or an
// element would find no value.
QString campo(const char *nome, int coluna)
{
    return QString::fromLatin1(nome) + QString::number(coluna);
}

// The labels grouped `porLinha` to a row of the report's source.
void agrupa(const QList<TQVEtiqueta::Etiqueta> &etiquetas, int porLinha, FonteTabela &fonte)
{
    // Seven fields per label, in the same order as the values appended below; a field added here
    // needs its value there and one more blank in the padding loop.
    QStringList campos;
    for (int c = 0; c < porLinha; ++c)
        for (const char *n : {"CPROD", "XPROD", "L1_", "L2_", "VENDA", "PROMO", "UCOM"})
            campos << campo(n, c);
    fonte.setCampos(campos);
    // With 7 labels and 3 per row, rows start at 0, 3 and 6, and the last one holds one label and
    // two empty places. No labels means no rows.
    for (int i = 0; i < etiquetas.size(); i += porLinha) {
        QVariantList linha;
        for (int c = 0; c < porLinha; ++c) {
            if (i + c < etiquetas.size()) {
                const auto &e = etiquetas[i + c];
                // Measured at 8 points, the size model 30 uses for its L1_ and L2_ fields;
                // changing one without the other would make the wrapping disagree with the print.
                // value(1) below gives an empty text when the description fits on one line.
                const QStringList l = TQVEtiqueta::QuebraDescricao(e.xprod + QStringLiteral(" - ") + e.ucom,
                                                                   TQVEtiqueta::LarguraEtiqueta,
                                                                   [](const QString &t) { return medeConsolas(t, 8); });
                linha << e.cprod << e.xprod << l.value(0) << l.value(1) << preco(e.venda) << preco(e.promo) << e.ucom;
            } else {
                // Blanks keep the row as long as the field list, and the blank CPROD is what marks
                // the place as empty for escondeVazios.
                for (int k = 0; k < 7; ++k)
                    linha << QString();
            }
        }
        fonte.adiciona(linha);
    }
}

// Hides the elements of the empty places of an incomplete row.
void escondeVazios(Relatorio &r, int porLinha)
{
    // The hook sets visibility both ways, because the same elements serve each row and one hidden
    // earlier must come back. It holds r by reference, so it may run only while that report
    // exists. A label whose CPROD is blank is hidden as well.
    r.detalhe().antesImprimir = [&r, porLinha](Banda &b) {
        for (int c = 0; c < porLinha; ++c) {
            const bool tem = !r.valor(campo("CPROD", c)).toString().isEmpty();
            for (const auto &e : b.elementos())
                if (e->nome.endsWith(QLatin1Char('#') + QString::number(c)))
                    e->visivel = tem;
        }
        return true;
    };
}

// Hands the same element back, so a call can wrap a builder chain and the caller can go on setting
// it up.
template <class E>
E &nomeia(E &e, int c)
{
    e.nome = QStringLiteral("#") + QString::number(c);
    return e;
}

} // namespace

// Walks the queue by moving its cursor and leaves it on the first row, wherever it stood before.
// Rows A with QTD 2 and B with QTD 1 give A, A, B.
QList<TQVEtiqueta::Etiqueta> TQVEtiqueta::Expande(TMemDataset &fila)
{
    QList<Etiqueta> r;
    for (int i = 0; i < fila.quantidade(); ++i) {
        fila.setPosicao(i);
        const Etiqueta e{fila.campo(QStringLiteral("CPROD")).asString(), fila.campo(QStringLiteral("XPROD")).asString(),
                         fila.campo(QStringLiteral("UCOM")).asString(), fila.campo(QStringLiteral("VENDA")).asCurrency(),
                         fila.campo(QStringLiteral("VALOR_PROMO")).asCurrency()};
        const int copias = fila.campo(QStringLiteral("QTD")).asInteger();
        for (int k = 0; k < copias; ++k)
            r.append(e);
    }
    fila.setPosicao(0);
    return r;
}

QStringList TQVEtiqueta::QuebraDescricao(const QString &texto, int largura,
                                         const std::function<double(const QString &)> &mede)
{
    QStringList linhas;
    QString atual;
    for (const QString &palavra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString tentativa = atual.isEmpty() ? palavra : atual + QLatin1Char(' ') + palavra;
        // The first word of a line is taken unmeasured, so a word wider than the label gets a line
        // of its own instead of looping or leaving a blank line. If each character measured 10
        // against a width of 255, 25 characters (250) would stay and 26 (260) would break.
        if (!atual.isEmpty() && mede(tentativa) >= largura) {
            linhas << atual;
            atual = palavra;
        } else {
            atual = tentativa;
        }
    }
    if (!atual.isEmpty())
        linhas << atual;
    // The cut comes after the wrapping, so what passes 19 characters is dropped, not carried to
    // the next line, and so is everything from the third line on.
    QStringList r;
    for (const QString &l : linhas.mid(0, 2))
        r << l.trimmed().left(19);
    return r;
}

// Widths are in printer units. An empty code and codes of five or more characters take the full
// label width.
int TQVEtiqueta::LarguraCodigo(int tamanhoCodigo)
{
    switch (tamanhoCodigo) {
    case 1: return 85;
    case 2: return 154;
    case 3: return 195;
    case 4: return 230;
    default: return LarguraEtiqueta;
    }
}

// The margin adjustment affects only model 30 and fantasia only model 40. The report, its source
// and the hooks refer to locals of this method, so prepara() has to run before it returns.
Documento TQVEtiqueta::Prepara(TMemDataset &fila, int modelo, int ajusteMargem, const QString &fantasia)
{
    const QList<Etiqueta> etiquetas = Expande(fila);
    Relatorio r;
    FonteTabela fonte;
    r.setFonte(&fonte);
    r.tituloDocumento = QStringLiteral("Etiquetas");
    QFont barrasFonte(QStringLiteral("Arial"));
    barrasFonte.setPointSizeF(7);
    if (modelo == 30) {
        // one page per row of three: each row is one print job on the roll
        agrupa(etiquetas, 3, fonte);
        r.margens = {0, 0, 0, 0};
        // The width is the last column's left edge plus one label and 10 units: 550 + 255 + 10 =
        // 815 units, or 101.875 mm, with no adjustment.
        r.papel = {mm(ajusteMargem + 550 + LarguraEtiqueta + 10), 23};
        Banda &d = r.detalhe();
        d.altura = 23;
        for (int c = 0; c < 3; ++c) {
            const double x = mm(Esquerda(c, ajusteMargem)), w = mm(LarguraEtiqueta);
            double y = mm(15);
            // The measured line heights stack the texts downwards through y, so a change of font
            // size moves everything below it.
            const double linha = mm(metricas(8).boundingRect(QStringLiteral("LINHA")).height());
            const double linhaPreco = mm(metricas(12).boundingRect(QStringLiteral("LINHA")).height());
            for (const char *n : {"L1_", "L2_"}) {
                nomeia(d.campo({x, y, w, linha}, campo(n, c)).familia(kFamilia).tamanho(8), c);
                y += linha;
            }
            nomeia(d.campo({x, y, w, linhaPreco}, campo("VENDA", c)).familia(kFamilia).tamanho(12).alinha(Qt::AlignCenter), c);
            y += linhaPreco;
            // bars 40 units high; the picture's width is set per row by the code's length
            auto &b = nomeia(d.codigoBarras({x, y, w, mm(40)}, TipoCodigo::Code39, QString()), c);
            b.campo = campo("CPROD", c);
            y += mm(45);
            nomeia(d.campo({x, y, w, mm(24)}, campo("CPROD", c)).familia(kFamilia).tamanho(8).alinha(Qt::AlignCenter), c);
        }
        escondeVazios(r, 3);
        // Assigning antesImprimir replaces the hook already there, so the hiding one is copied
        // first and called from the new one.
        auto esconde = r.detalhe().antesImprimir;
        r.detalhe().antesImprimir = [&r, esconde, ajusteMargem](Banda &b) {
            esconde(b);
            for (const auto &e : b.elementos()) {
                auto *cb = dynamic_cast<CodigoBarras *>(e.get());
                if (!cb)
                    continue;
                const int c = e->nome.mid(1).toInt();
                const int largura = LarguraCodigo(int(r.valor(campo("CPROD", c)).toString().size()));
                // Centres the bars in their label: a 3-character code is 195 wide, (255 - 195) / 2
                // = 30, so in column 0 without adjustment they start at 40 units, 5 mm.
                cb->ret.setX(mm(Esquerda(c, ajusteMargem) + (LarguraEtiqueta - largura) / 2));
                cb->ret.setWidth(mm(largura));
            }
            return true;
        };
        return r.prepara();
    }
    if (modelo == 0 || modelo == 20) {
        agrupa(etiquetas, 4, fonte);
        r.papel = Papel::A4();
        r.margens = {5, 5, 5, 5};
        Banda &d = r.detalhe();
        d.altura = 30;
        for (int c = 0; c < 4; ++c) {
            // Four labels of 50 mm fill the 200 mm left between the side margins of an A4 page.
            const double x = c * 50.0, w = 50.0;
            nomeia(d.retangulo({x, 0, w, 30}), c);
            nomeia(d.campo({x + 1, 1, w - 2, 4}, campo("XPROD", c)).familia(QStringLiteral("Arial")).tamanho(8).alinha(Qt::AlignCenter), c);
            auto &b = nomeia(d.codigoBarras({x + 4, 5.5, w - 8, modelo == 20 ? 11.0 : 14.0}, TipoCodigo::Code39, QString()), c);
            b.campo = campo("CPROD", c);
            b.mostraTexto = true;
            b.fonte = barrasFonte;
            // Model 20 has shorter bars (11 mm, not 14) and a higher price line, which frees the
            // strip from 23.5 mm for the promotional price.
            const double yp = modelo == 20 ? 18 : 21;
            nomeia(d.campo({x + 1, yp, w - 2, 5}, campo("VENDA", c)).familia(QStringLiteral("Arial Narrow")).tamanho(11).alinha(Qt::AlignCenter), c);
            if (modelo == 20) {
                nomeia(d.rotulo({x + 1, 23.5, 18, 5}, QStringLiteral("Promoção:")).familia(QStringLiteral("Arial")).tamanho(8), c);
                nomeia(d.campo({x + 18, 23.5, w - 19, 5}, campo("PROMO", c)).familia(QStringLiteral("Arial Narrow")).tamanho(11).alinha(Qt::AlignCenter), c);
            }
        }
        escondeVazios(r, 4);
        return r.prepara();
    }
    if (modelo == 40) {
        agrupa(etiquetas, 2, fonte);
        r.papel = {80, 60};
        r.margens = {0, 0, 0, 0};
        Banda &d = r.detalhe();
        d.altura = 60;
        for (int c = 0; c < 2; ++c) {
            const double x = c * 40.0, w = 40.0;
            nomeia(d.rotulo({x, 1, w, 5}, fantasia).familia(QStringLiteral("Arial")).tamanho(10).alinha(Qt::AlignCenter), c);
            auto &desc = nomeia(d.campo({x + 1, 7, w - 2, 12}, campo("XPROD", c)).familia(QStringLiteral("Arial")).tamanho(8), c);
            desc.alinhamento = Qt::AlignHCenter | Qt::AlignTop;
            desc.quebraLinhas = false;
            auto &b = nomeia(d.codigoBarras({x + 2, 20, w - 4, 18}, TipoCodigo::Code39, QString()), c);
            b.campo = campo("CPROD", c);
            b.mostraTexto = true;
            b.fonte = barrasFonte;
            auto &cod = nomeia(d.campo({x, 43, w, 5}, campo("CPROD", c)).familia(QStringLiteral("Arial")).tamanho(8).alinha(Qt::AlignCenter), c);
            // Evaluated for the row being printed, hence r by reference, while c is copied because
            // the loop goes on changing it. The prefix would show even in an unfilled place, so
            // the hiding hook is needed here too.
            cod.expressao = [&r, c] { return QVariant(QStringLiteral("Cod: ") + r.valor(campo("CPROD", c)).toString()); };
            nomeia(d.campo({x, 49, w, 6}, campo("VENDA", c)).familia(QStringLiteral("Arial")).tamanho(10).alinha(Qt::AlignCenter), c);
        }
        escondeVazios(r, 2);
        return r.prepara();
    }
    return Documento();
}

bool TQVEtiqueta::Imprime(TMemDataset &fila, int modelo, const QString &impressora, int ajusteMargem, QString *erro)
{
    const Documento doc = Prepara(fila, modelo, ajusteMargem);
    // An empty queue or an unknown model counts as success: nothing reaches the printer and `erro`
    // is left untouched.
    if (doc.quantidade() == 0)
        return true;
    return relatorio::Imprime(doc, impressora, 1, erro);
}
