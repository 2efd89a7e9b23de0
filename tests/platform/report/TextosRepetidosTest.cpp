// Texts drawn from their shaped glyphs (kept for the texts a document repeats)
// must land where the painter's own text layout puts them, in every alignment,
// and a text too wide for its frame must still be cut at the frame.
#include "platform/report/Fontes.h"
#include "platform/report/Medida.h"
#include "platform/report/Relatorio.h"

#include "FerramentasPdf.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace relatorio;

namespace {

struct Caso {
    QString texto;
    Qt::Alignment alinhamento;
    QRectF ret; // mm
};

const double Dpi = 200;

QImage Branca(const QSizeF &mm)
{
    QImage img(qRound(mm.width() * Dpi / 25.4), qRound(mm.height() * Dpi / 25.4), QImage::Format_RGB32);
    const int dpm = qRound(Dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    return img;
}

// Pixels that differ by more than a shade of grey.
int Diferentes(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 48)
                ++n;
    return n;
}

int Escuros(const QImage &a)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qGray(a.pixel(x, y)) < 128)
                ++n;
    return n;
}

} // namespace

TEST(TextosRepetidos, GlyphsLandWhereThePainterLaysTheTextOut)
{
    const Qt::Alignment V[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    const Qt::Alignment H[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    QList<Caso> casos;
    int linha = 0;
    for (Qt::Alignment v : V)
        for (Qt::Alignment h : H)
            for (const char *t : {"Total dos Itens: R$ ", "1.234,56", "Descrição ÁÉÍ çã", "Venda nº: "})
                casos.append({QString::fromUtf8(t), v | h, QRectF(5 + (linha % 2) * 95, 5 + (linha / 2) * 8, 90, 7)}),
                    ++linha;

    Documento doc;
    Pagina pg;
    pg.tamanho = QSizeF(200, 10 + (linha / 2 + 1) * 8);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(9);
    const QFont fonte = Prepara(f);
    for (const Caso &c : casos) {
        Primitiva p;
        p.tipo = Primitiva::Tipo::Texto;
        p.ret = c.ret;
        p.texto = c.texto;
        p.setFonte(fonte);
        p.alinhamento = int(c.alinhamento);
        pg.itens.append(p);
        pg.itens.append(p); // a repeated text comes from the shaped copy
    }
    doc.adiciona(pg);

    const QImage nosso = doc.imagem(0, Dpi);
    QImage direto = Branca(pg.tamanho);
    {
        QPainter p(&direto);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(fonte);
        p.setPen(Qt::black);
        const double k = Dpi / 25.4;
        for (const Caso &c : casos)
            for (int vez = 0; vez < 2; ++vez)
                p.drawText(QRectF(c.ret.x() * k, c.ret.y() * k, c.ret.width() * k, c.ret.height() * k),
                           int(c.alinhamento), c.texto);
    }
    ASSERT_EQ(nosso.size(), direto.size());
    const int escuros = Escuros(direto);
    ASSERT_GT(escuros, 1000);
    // the same pixels (a stray anti-aliased edge at most), never a glyph moved
    EXPECT_LT(Diferentes(nosso, direto), escuros / 1000) << escuros;
}

TEST(TextosRepetidos, TextWiderThanItsFrameIsStillCutAtTheFrame)
{
    Documento doc;
    Pagina pg;
    pg.tamanho = QSizeF(100, 30);
    Primitiva p;
    p.tipo = Primitiva::Tipo::Texto;
    p.ret = QRectF(10, 10, 20, 6);
    p.texto = QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    p.setFonte(FontePadrao());
    p.alinhamento = int(Qt::AlignLeft | Qt::AlignVCenter);
    pg.itens << p << p;
    doc.adiciona(pg);
    const QImage img = doc.imagem(0, Dpi);
    const double k = Dpi / 25.4;
    for (int y = 0; y < img.height(); ++y)
        for (int x = qCeil(30.5 * k); x < img.width(); ++x)
            ASSERT_GT(qGray(img.pixel(x, y)), 200) << "ink right of the frame at " << x << "," << y;
}

TEST(TextosRepetidos, PdfTextOfRepeatedCaptionsReadsBack)
{
    FonteTabela dados{{QStringLiteral("N"), QStringLiteral("NOME")}};
    for (int i = 0; i < 60; ++i)
        dados.adiciona({i % 7, QStringLiteral("Açúcar refinado %1").arg(i % 3)});
    Relatorio r;
    r.setFonte(&dados);
    r.detalhe().altura = 5;
    r.detalhe().rotulo({0, 0, 30, 5}, QStringLiteral("Código:"));
    r.detalhe().campo({30, 0, 20, 5}, QStringLiteral("N")).alinha(Qt::AlignRight | Qt::AlignVCenter);
    r.detalhe().campo({60, 0, 80, 5}, QStringLiteral("NOME"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    ASSERT_TRUE(r.prepara().salvaPDF(pdf));
    const QString texto = FerramentasPdf::Texto(pdf);
    EXPECT_EQ(texto.count(QStringLiteral("Código:")), 60);
    EXPECT_EQ(texto.count(QStringLiteral("Açúcar refinado 2")), 20);
}

// Wrapped texts are kept for the next time the same text is wrapped: asked
// again in a bolder or larger font or at another width, it is wrapped anew, so
// every line fits its own font and width and no word is lost or doubled.
TEST(TextosRepetidos, TextWrappedAgainInAnotherFontOrWidthFitsThatFontAndWidth)
{
    // no hyphen: a line may end after one, and the words are compared below
    const QString texto = QStringLiteral("RUA DAS FLORES, 100 SAO PAULO SP CEP 01310100 Fone: (11) 3333 4444 "
                                         "I.E.: 123456789012 Observações do contribuinte sobre a entrega");
    auto fonte = [](double pontos, bool negrito) {
        QFont f = Fonte(QStringLiteral("Liberation Sans"), pontos);
        f.setBold(negrito);
        return f;
    };
    struct Pedido {
        QFont fonte;
        double largura;
    };
    // the widest and lightest first, so a mix-up hands a narrower or bolder
    // request lines that overflow it
    const QList<Pedido> pedidos = {
        {fonte(7, false), 70}, {fonte(7, false), 35}, {fonte(7, true), 70},
        {fonte(12, false), 70}, {fonte(7, true), 35}, {fonte(7, false), 70},
    };
    QList<int> quantas;
    for (int vez = 0; vez < 2; ++vez)
        for (const Pedido &p : pedidos) {
            const QStringList linhas = QuebraLinhas(p.fonte, texto, p.largura);
            for (const QString &l : linhas)
                EXPECT_LE(LarguraTexto(p.fonte, l), p.largura + 1e-6)
                    << l.toStdString() << " a " << p.largura << " mm, " << p.fonte.pointSizeF() << " pt";
            EXPECT_EQ(linhas.join(QLatin1Char(' ')).simplified(), texto.simplified());
            quantas << int(linhas.size());
        }
    // narrower, bolder or larger: more lines; and the same answer both times
    EXPECT_GT(quantas.at(1), quantas.at(0));
    EXPECT_GT(quantas.at(3), quantas.at(0));
    EXPECT_GE(quantas.at(4), quantas.at(1));
    EXPECT_EQ(quantas.at(5), quantas.at(0));
    EXPECT_EQ(quantas.mid(0, 6), quantas.mid(6));
}
