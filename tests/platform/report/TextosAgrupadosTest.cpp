// A page is drawn with the painter's state set only when it changes and its
// fitting texts gathered into runs of glyphs; it must look exactly as if every
// element were drawn on its own, in order: fills and lines over earlier texts
// hide or cross them, a text of another colour over another stays on top, a
// repeated text keeps the font and colour of each time it is drawn.
#include "platform/report/Documento.h"
#include "platform/report/Fontes.h"
#include "platform/report/FontesPDF.h"

#include "FerramentasPdf.h"
#include "testutil/Inflado.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <thread>

#include <gtest/gtest.h>

using namespace relatorio;

namespace {

const double DpiAgrupados = 150;

Primitiva TextoAgrupado(const QRectF &ret, const char *texto, const QFont &fonte, const QColor &cor = Qt::black,
                        Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    Primitiva p;
    p.tipo = Primitiva::Tipo::Texto;
    p.ret = ret;
    p.texto = QString::fromUtf8(texto);
    p.setFonte(fonte);
    p.cor = cor;
    p.alinhamento = int(alinhamento);
    return p;
}

Primitiva RetanguloAgrupado(const QRectF &ret, const QColor &fundo, double espessura = 0,
                            const QColor &cor = Qt::black)
{
    Primitiva p;
    p.tipo = Primitiva::Tipo::Retangulo;
    p.ret = ret;
    p.fundo = fundo;
    p.espessura = espessura;
    p.cor = cor;
    return p;
}

Primitiva LinhaAgrupada(const QRectF &ret, const QColor &cor, double espessura)
{
    Primitiva p;
    p.tipo = Primitiva::Tipo::Linha;
    p.ret = ret;
    p.cor = cor;
    p.espessura = espessura;
    return p;
}

// The faces the test pages are written in: the default font at 10 points,
// as laid out, plain, bold and underlined.
struct FacesDasPaginas {
    QFont normal, negrito, sublinhado;
    FacesDasPaginas()
    {
        QFont base(FontePadrao());
        base.setPointSizeF(10);
        normal = Prepara(base);
        QFont b = base;
        b.setBold(true);
        negrito = Prepara(b);
        QFont s = base;
        s.setUnderline(true);
        sublinhado = Prepara(s);
    }
};

// Elements that change font, colour, fill and pen in turn, over and under
// each other.
Pagina PaginaMisturada()
{
    const FacesDasPaginas faces;
    const QFont &normal = faces.normal, &negrito = faces.negrito, &sublinhado = faces.sublinhado;
    const QColor vermelho(200, 0, 0), azul(0, 0, 200), verde(0, 160, 0);

    Pagina pg;
    pg.tamanho = QSizeF(120, 90);
    pg.itens << TextoAgrupado({5, 5, 60, 6}, "Cabeçalho escondido", normal)
             // a white fill drawn later hides the start of the text above
             << RetanguloAgrupado({5, 4, 30, 8}, Qt::white)
             << TextoAgrupado({5, 13, 30, 5}, "Venda nº: ", negrito)
             << TextoAgrupado({35, 13, 30, 5}, "12345", normal, vermelho)
             // the same text in another font, then another colour
             << TextoAgrupado({5, 20, 40, 5}, "Repetido", negrito)
             << TextoAgrupado({50, 20, 40, 5}, "Repetido", normal)
             << TextoAgrupado({5, 26, 40, 5}, "Repetido", normal, vermelho)
             << TextoAgrupado({50, 26, 40, 5}, "Repetido", negrito)
             // overlapping texts of different colours: each lies over the one before
             << TextoAgrupado({5, 33, 60, 6}, "Sobreposto MMMM", negrito)
             << TextoAgrupado({6, 33.4, 60, 6}, "Sobreposto MMMM", negrito, vermelho)
             << TextoAgrupado({7, 33.8, 60, 6}, "Sobreposto WWWW", normal)
             // a filled and bordered box with a text inside it
             << RetanguloAgrupado({65, 40, 50, 15}, QColor(190, 210, 255), 0.5, azul)
             << TextoAgrupado({67, 42, 40, 5}, "Dentro da caixa", normal)
             // a line drawn across a text drawn before it
             << TextoAgrupado({5, 45, 50, 6}, "Riscado por cima", negrito)
             << LinhaAgrupada({5, 48, 45, 0}, azul, 0.8);
    Primitiva fundo = TextoAgrupado({5, 56, 50, 6}, "Com fundo", normal);
    fundo.fundo = QColor(255, 230, 120);
    pg.itens << fundo
             // too wide for its frame: cut at the frame
             << TextoAgrupado({65, 58, 15, 5}, "MMMMMMMMMMMMMMMMMMMMMM", normal)
             << TextoAgrupado({5, 65, 40, 5}, "Sublinhado", sublinhado)
             << TextoAgrupado({50, 65, 40, 5}, "Sublinhado", normal, azul)
             // a fill of another colour over part of a red text
             << TextoAgrupado({65, 70, 40, 6}, "Coberto em parte", normal, vermelho)
             << RetanguloAgrupado({75, 71, 20, 8}, verde)
             << TextoAgrupado({5, 75, 50, 6}, "Depois do verde", negrito, Qt::black,
                              Qt::AlignRight | Qt::AlignVCenter)
             << TextoAgrupado({5, 82, 110, 6}, "Centro", normal, azul, Qt::AlignHCenter | Qt::AlignBottom);
    return pg;
}

// Every element drawn on its own by the painter, in order.
void DesenhaUmAUm(QPainter &p, const Pagina &pg, double dpi, bool pdf)
{
    const double k = dpi / 25.4;
    for (const Primitiva &pr : pg.itens) {
        const QRectF r(pr.ret.x() * k, pr.ret.y() * k, pr.ret.width() * k, pr.ret.height() * k);
        switch (pr.tipo) {
        case Primitiva::Tipo::Texto:
            if (pr.fundo.isValid())
                p.fillRect(r, pr.fundo);
            p.setFont(pdf ? FonteParaPDF(pr.fonte()) : pr.fonte());
            p.setPen(pr.cor);
            p.drawText(r, pr.alinhamento, pr.texto);
            break;
        case Primitiva::Tipo::Linha: {
            QPen caneta(pr.cor, std::max(pr.espessura * k, 1.0));
            caneta.setCapStyle(Qt::FlatCap);
            p.setPen(caneta);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case Primitiva::Tipo::Retangulo:
            if (pr.fundo.isValid())
                p.fillRect(r, pr.fundo);
            if (pr.espessura > 0) {
                p.setPen(QPen(pr.cor, std::max(pr.espessura * k, 1.0)));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            break;
        default:
            break;
        }
    }
}

// The first page of a PDF as poppler renders it.
QImage ImagemDoPdf(const QByteArray &pdf, QTemporaryDir &dir, const QString &nome)
{
    const QString arquivo = dir.filePath(nome + QStringLiteral(".pdf"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    f.close();
    bool ok = false;
    FerramentasPdf::Executa(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-r"), QString::number(DpiAgrupados), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), arquivo, dir.filePath(nome)},
                            &ok);
    return ok ? QImage(dir.filePath(nome + QStringLiteral(".png"))).convertToFormat(QImage::Format_RGB32) : QImage();
}

QByteArray PdfUmAUm(const Pagina &pg)
{
    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    QPdfWriter w(&saida);
    w.setResolution(1200);
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setPageSize(QPageSize(pg.tamanho, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    QPainter p(&w);
    DesenhaUmAUm(p, pg, w.resolution(), true);
    p.end();
    return saida.data();
}

QImage ImagemUmAUm(const Pagina &pg)
{
    QImage img = Documento::folhaEmBranco(pg.tamanho, DpiAgrupados);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DesenhaUmAUm(p, pg, DpiAgrupados, false);
    return img;
}

// Pixels whose colour differs by more than a shade in some channel.
int PixelsDiferentesCor(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            if (qAbs(qRed(pa) - qRed(pb)) > 48 || qAbs(qGreen(pa) - qGreen(pb)) > 48 ||
                qAbs(qBlue(pa) - qBlue(pb)) > 48)
                ++n;
        }
    return n;
}

int PixelsTintados(const QImage &a)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qGray(a.pixel(x, y)) < 160)
                ++n;
    return n;
}

// `pagina` against `referencia`, the same page drawn another way: both drawn,
// of one size, the reference inked with more than `tintaMinima` pixels, and at
// most one of every `tolerancia` of those inked pixels of another colour.
::testing::AssertionResult MesmaPagina(const QImage &pagina, const QImage &referencia, int tintaMinima,
                                       int tolerancia)
{
    if (pagina.isNull() || referencia.isNull())
        return ::testing::AssertionFailure() << "página não desenhada";
    if (pagina.size() != referencia.size())
        return ::testing::AssertionFailure() << "tamanhos diferentes";
    const int tinta = PixelsTintados(referencia);
    if (tinta <= tintaMinima)
        return ::testing::AssertionFailure() << "referência com pouca tinta: " << tinta;
    const int diferentes = PixelsDiferentesCor(pagina, referencia);
    if (diferentes > tinta / tolerancia)
        return ::testing::AssertionFailure() << diferentes << " pixels de outra cor em " << tinta << " tintados";
    return ::testing::AssertionSuccess();
}

// The PDF `doc` saves; empty when it could not save it.
QByteArray PdfDe(const Documento &doc)
{
    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    return doc.salvaPDF(&saida) ? saida.data() : QByteArray();
}

} // namespace

TEST(TextosAgrupados, PdfPageLooksAsIfEveryElementWereDrawnOnItsOwn)
{
    Documento doc;
    doc.adiciona(PaginaMisturada());
    const QByteArray nosso = PdfDe(doc);
    ASSERT_FALSE(nosso.isEmpty());

    QTemporaryDir dir;
    const QImage agrupado = ImagemDoPdf(nosso, dir, QStringLiteral("agrupado"));
    const QImage umAUm = ImagemDoPdf(PdfUmAUm(doc.pagina(0)), dir, QStringLiteral("umaum"));
    EXPECT_TRUE(MesmaPagina(agrupado, umAUm, 2000, 500));
}

TEST(TextosAgrupados, PicturePageLooksAsIfEveryElementWereDrawnOnItsOwn)
{
    Documento doc;
    doc.adiciona(PaginaMisturada());
    const QImage nosso = doc.imagem(0, DpiAgrupados);
    const QImage umAUm = ImagemUmAUm(doc.pagina(0));
    EXPECT_TRUE(MesmaPagina(nosso, umAUm, 2000, 500));
}

TEST(TextosAgrupados, PdfTextKeepsEveryTextOfTheMixedPage)
{
    Documento doc;
    doc.adiciona(PaginaMisturada());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("misturada.pdf"));
    ASSERT_TRUE(doc.salvaPDF(pdf));
    const QString texto = FerramentasPdf::Texto(pdf);
    EXPECT_EQ(texto.count(QStringLiteral("Repetido")), 4) << qPrintable(texto);
    for (const char *t : {"Venda nº:", "12345", "Dentro da caixa", "Com fundo", "Depois do verde", "Centro"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << qPrintable(texto);
}

// Shapes are kept from one PDF to the next: each PDF still draws its texts in
// its own fonts, whatever the PDFs before it drew the same texts in.
TEST(TextosEntreDocumentos, EachPdfDrawsTheSameTextsInItsOwnFont)
{
    struct Variante {
        double pontos;
        bool negrito;
    };
    const Variante variantes[] = {{10, false}, {10, true}, {14, false}, {10, false}, {8, false}, {12, true}};
    QTemporaryDir dir;
    int n = 0;
    for (const Variante &v : variantes) {
        QFont f(FontePadrao());
        f.setPointSizeF(v.pontos);
        f.setBold(v.negrito);
        const QFont fonte = Prepara(f);
        Pagina pg;
        pg.tamanho = QSizeF(120, 40);
        pg.itens << TextoAgrupado({5, 5, 110, 9}, "Total dos Itens: R$ 1.234,56", fonte)
                 << TextoAgrupado({5, 18, 110, 9}, "Venda nº: 12345", fonte, Qt::black,
                                  Qt::AlignRight | Qt::AlignVCenter);
        Documento doc;
        doc.adiciona(pg);
        const QByteArray nosso = PdfDe(doc);
        ASSERT_FALSE(nosso.isEmpty());
        const QString nome = QString::number(n++);
        const QImage img = ImagemDoPdf(nosso, dir, QStringLiteral("n") + nome);
        const QImage ref = ImagemDoPdf(PdfUmAUm(pg), dir, QStringLiteral("r") + nome);
        EXPECT_TRUE(MesmaPagina(img, ref, 300, 200)) << v.pontos << " pt, bold " << v.negrito;
    }
}

// A PDF made in another thread than the application's looks and reads as one
// made in the application's thread.
TEST(TextosEntreDocumentos, PdfMadeInAnotherThreadMatchesTheApplicationThreads)
{
    Documento doc;
    doc.adiciona(PaginaMisturada());
    const QByteArray principal = PdfDe(doc);
    ASSERT_FALSE(principal.isEmpty());
    QBuffer outro;
    bool ok = false;
    std::thread t([&] {
        outro.open(QIODevice::WriteOnly);
        ok = doc.salvaPDF(&outro);
    });
    t.join();
    ASSERT_TRUE(ok);
    QTemporaryDir dir;
    const QImage a = ImagemDoPdf(principal, dir, QStringLiteral("principal"));
    const QImage b = ImagemDoPdf(outro.data(), dir, QStringLiteral("outro"));
    EXPECT_TRUE(MesmaPagina(b, a, 2000, 500));
    const QString pa = dir.filePath(QStringLiteral("principal.pdf")), pb = dir.filePath(QStringLiteral("outro.pdf"));
    EXPECT_EQ(FerramentasPdf::Texto(pa), FerramentasPdf::Texto(pb));
}

// Text extraction reads the texts in the order they were drawn: gathered texts
// keep it, and the page reads as the one drawn element by element.
TEST(TextosAgrupados, PdfTextReadsAsTheOneDrawnElementByElement)
{
    Documento doc;
    doc.adiciona(PaginaMisturada());
    QTemporaryDir dir;
    const QString nosso = dir.filePath(QStringLiteral("agrupado.pdf"));
    ASSERT_TRUE(doc.salvaPDF(nosso));
    const QString umAUm = dir.filePath(QStringLiteral("umaum.pdf"));
    {
        QFile f(umAUm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(PdfUmAUm(doc.pagina(0)));
    }
    for (const char *modo : {"-raw", "-layout"}) {
        const QStringList args{QString::fromLatin1(modo), QStringLiteral("-")};
        const QString a = FerramentasPdf::Executa(QStringLiteral("pdftotext"), {args.at(0), nosso, args.at(1)});
        const QString b = FerramentasPdf::Executa(QStringLiteral("pdftotext"), {args.at(0), umAUm, args.at(1)});
        EXPECT_FALSE(a.isEmpty()) << modo;
        EXPECT_EQ(a, b) << modo;
    }
}

namespace {

// Pages whose texts go out in runs of different lengths, colours and faces: a
// page whose long first run is drawn early (a fill over it) and whose later
// texts, short and of other colours and faces, start runs anew after it, more
// than once; a page of two short texts; a page with no text at all.
QList<Pagina> PaginasEmSequencia()
{
    const FacesDasPaginas faces;
    const QFont &normal = faces.normal, &negrito = faces.negrito;
    const QColor vermelho(200, 0, 0), azul(0, 0, 200);

    Pagina cheia;
    cheia.tamanho = QSizeF(120, 90);
    for (int i = 0; i < 12; ++i) {
        const QByteArray linha = "Linha " + QByteArray::number(i) + " da primeira página";
        cheia.itens << TextoAgrupado({5, 4 + i * 5.5, 70, 5}, linha.constData(), normal);
        cheia.itens << TextoAgrupado({80, 4 + i * 5.5, 35, 5}, "1.234,56", normal, Qt::black,
                                     Qt::AlignRight | Qt::AlignVCenter);
    }
    // a fill over the lines draws them first
    cheia.itens << RetanguloAgrupado({60, 3, 4, 70}, QColor(255, 230, 120))
                << TextoAgrupado({5, 72, 40, 6}, "Total em vermelho", negrito, vermelho)
                << TextoAgrupado({50, 72, 20, 6}, "9,99", normal, vermelho)
                << RetanguloAgrupado({4, 71, 3, 8}, QColor(255, 230, 120))
                << TextoAgrupado({5, 80, 60, 6}, "Nota em azul", normal, azul)
                << RetanguloAgrupado({4, 79, 3, 8}, QColor(255, 230, 120))
                << TextoAgrupado({70, 80, 40, 6}, "Fim", negrito);

    Pagina curta;
    curta.tamanho = cheia.tamanho;
    curta.itens << TextoAgrupado({30, 40, 60, 6}, "Só esta em vermelho", negrito, vermelho)
                << TextoAgrupado({30, 50, 60, 6}, "e esta em azul", normal, azul);

    Pagina semTexto;
    semTexto.tamanho = cheia.tamanho;
    semTexto.itens << RetanguloAgrupado({20, 20, 40, 30}, QColor(190, 210, 255), 0.5, azul);

    return {cheia, curta, semTexto, cheia};
}

// Page `pagina` (from 1) of a PDF as poppler renders it.
QImage PaginaDoPdf(const QString &arquivo, int pagina, QTemporaryDir &dir, const QString &nome)
{
    bool ok = false;
    const QString n = QString::number(pagina);
    FerramentasPdf::Executa(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-r"), QString::number(DpiAgrupados), QStringLiteral("-png"),
                             QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-singlefile"), arquivo,
                             dir.filePath(nome)},
                            &ok);
    return ok ? QImage(dir.filePath(nome + QStringLiteral(".png"))).convertToFormat(QImage::Format_RGB32) : QImage();
}

} // namespace

// Texts drawn early make room for the next ones: every page shows its own
// texts only, each once, in its own colour and face, however the texts drawn
// before it on the page or on the pages before were gathered.
TEST(TextosAgrupados, EveryPageOfADocumentLooksAsIfDrawnOnItsOwn)
{
    Documento doc;
    for (const Pagina &pg : PaginasEmSequencia())
        doc.adiciona(pg);
    QTemporaryDir dir;
    const QString nosso = dir.filePath(QStringLiteral("paginas.pdf"));
    ASSERT_TRUE(doc.salvaPDF(nosso));
    ASSERT_EQ(FerramentasPdf::Paginas(nosso), doc.quantidade());

    for (int i = 0; i < doc.quantidade(); ++i) {
        const QString umAUm = dir.filePath(QStringLiteral("umaum%1.pdf").arg(i));
        {
            QFile f(umAUm);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(PdfUmAUm(doc.pagina(i)));
        }
        const QImage a = PaginaDoPdf(nosso, i + 1, dir, QStringLiteral("nossa%1").arg(i));
        const QImage b = PaginaDoPdf(umAUm, 1, dir, QStringLiteral("ref%1").arg(i));
        EXPECT_TRUE(MesmaPagina(a, b, 300, 500)) << "page " << i + 1;
        const QString lido = FerramentasPdf::Executa(
            QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(i + 1),
                                          QStringLiteral("-l"), QString::number(i + 1), nosso, QStringLiteral("-")});
        const QString esperado = FerramentasPdf::Executa(QStringLiteral("pdftotext"),
                                                         {QStringLiteral("-raw"), umAUm, QStringLiteral("-")});
        EXPECT_EQ(lido, esperado) << "page " << i + 1;
    }
}

namespace {

// A glyph as a PDF page places it: its code in the font, and where the text
// operators put it, in the writer's unit (1/1200 inch).
struct GlifoColocado {
    QByteArray codigo;
    double x = 0, y = 0;
};

// The drawing streams of a PDF, inflated: those that show glyphs.
QList<QByteArray> FluxosComTexto(const QByteArray &pdf)
{
    QList<QByteArray> fluxos;
    for (const QByteArray &f : FerramentasPdf::Fluxos(pdf)) {
        const QByteArray inflado = Inflado(f);
        if (inflado.contains(" Tj"))
            fluxos << inflado;
    }
    return fluxos;
}

// Every glyph a drawing stream shows, in order: each text object starts at
// the origin and moves by its offsets.
QList<GlifoColocado> GlifosDoFluxo(const QByteArray &fluxo, int *objetos = nullptr)
{
    QList<GlifoColocado> glifos;
    const QList<QByteArray> t = fluxo.simplified().split(' ');
    double x = 0, y = 0;
    int n = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == "BT") {
            x = y = 0;
            ++n;
        } else if (t[i] == "Td" && i >= 2) {
            x += t[i - 2].toDouble();
            y += t[i - 1].toDouble();
        } else if (t[i] == "Tj" && i >= 1) {
            glifos.append({t[i - 1], x, y});
        }
    }
    if (objetos)
        *objetos = n;
    return glifos;
}

// A page of one face and colour whose texts lie at fractions of the PDF's
// unit: left-aligned labels and right-aligned amounts in rows, then texts
// alternating between the top and the foot of the page, so that a text's
// first glyph is a few, over a thousand and over ten thousand units away from
// the last glyph before it.
Pagina PaginaDeFracoes()
{
    const FacesDasPaginas faces;
    Pagina pg;
    pg.tamanho = QSizeF(210, 297);
    for (int i = 0; i < 30; ++i) {
        const double y = 10.13 + i * 6.37;
        pg.itens << TextoAgrupado({7.31, y, 50.7, 5.2}, "Total dos Itens: R$", faces.normal)
                 << TextoAgrupado({60.17, y, 33.33, 5.2}, QByteArray::number(i * 137 + 0.05, 'f', 2).constData(),
                                  faces.normal, Qt::black, Qt::AlignRight | Qt::AlignVCenter)
                 << TextoAgrupado({101.9, y, 97.77, 5.2}, "Produto número 42", faces.normal, Qt::black,
                                  Qt::AlignHCenter | Qt::AlignVCenter);
    }
    for (int i = 0; i < 40; ++i)
        pg.itens << TextoAgrupado({13.7 + i * 4.313, i % 2 ? 287.3 - i * 0.0173 : 3.9 + i * 0.0119, 30.1, 5}, "Rodapé",
                                  faces.normal);
    return pg;
}

} // namespace

// Texts of one face and colour go out as one run of glyphs even where their
// places fall between the offsets the writer puts exactly: a text then moves
// by a fraction of the unit far below any printer's dot, and every glyph lies
// within 1/32 of a unit of where the text drawn on its own puts it, in the
// same order.
TEST(TextosAgrupados, TextsAtAnyFractionJoinOneRunAndKeepTheirPlaces)
{
    Documento doc;
    doc.adiciona(PaginaDeFracoes());
    const QByteArray nosso = PdfDe(doc);
    ASSERT_FALSE(nosso.isEmpty());

    const QList<QByteArray> nossos = FluxosComTexto(nosso);
    const QList<QByteArray> deles = FluxosComTexto(PdfUmAUm(doc.pagina(0)));
    ASSERT_EQ(nossos.size(), 1);
    ASSERT_EQ(deles.size(), 1);
    int objetosNossos = 0, objetosDeles = 0;
    const QList<GlifoColocado> a = GlifosDoFluxo(nossos[0], &objetosNossos);
    const QList<GlifoColocado> b = GlifosDoFluxo(deles[0], &objetosDeles);
    EXPECT_EQ(objetosDeles, doc.pagina(0).itens.size());
    EXPECT_EQ(objetosNossos, 1);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 1000);
    double maior = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].codigo, b[i].codigo) << "glyph " << i;
        maior = std::max({maior, std::abs(a[i].x - b[i].x), std::abs(a[i].y - b[i].y)});
    }
    EXPECT_LE(maior, 1.0 / 32 + 1e-4);
}
