#include "platform/report/CompressaoPDF.h"
#include "platform/report/Documento.h"
#include "platform/report/Fontes.h"

#include "FerramentasPdf.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace relatorio;

namespace {

// The second byte of a zlib stream's header tells the level class it was
// made at: 0x01 the fastest, 0x9C the default, 0xDA the best.
constexpr char Rapido = char(0x01), Padrao = char(0x9C), Melhor = char(0xDA);

// The level byte of every compressed stream of a PDF.
QList<char> NiveisDosFluxos(const QByteArray &pdf)
{
    QList<char> niveis;
    for (const QByteArray &f : FerramentasPdf::Fluxos(pdf))
        if (f.size() > 1 && f.at(0) == char(0x78))
            niveis << f.at(1);
    return niveis;
}

// A page with a text, a line and a picture.
Documento Amostra()
{
    Pagina pg;
    pg.tamanho = QSizeF(80, 40);
    Primitiva t;
    t.ret = QRectF(2, 2, 76, 6);
    t.texto = QStringLiteral("Cupom 123 R$ 45,67 ação");
    t.setFonte(Fonte(QStringLiteral("Arial"), 9));
    pg.itens.append(t);
    Primitiva l;
    l.tipo = Primitiva::Tipo::Linha;
    l.ret = QRectF(2, 10, 76, 0);
    pg.itens.append(l);
    QImage img(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 6, y * 6, (x + y) * 3));
    Primitiva i;
    i.tipo = Primitiva::Tipo::Imagem;
    i.ret = QRectF(2, 12, 20, 20);
    i.setImagem(img, ModoImagem::Estica);
    pg.itens.append(i);
    Documento d;
    d.adiciona(pg);
    return d;
}

} // namespace

// Every stream of a saved PDF is compressed at the fastest level, with or
// without the information appended after the writer's own.
TEST(CompressaoPDF, SavedPdfStreamsUseTheFastestLevel)
{
    const Documento d = Amostra();
    for (const bool completa : {false, true}) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        InfoPDF info{QStringLiteral("Cupom"), QStringLiteral("Loja"), {}, {}};
        if (completa)
            info.assunto = QStringLiteral("Venda");
        ASSERT_TRUE(d.salvaPDF(&b, info));
        const QList<char> niveis = NiveisDosFluxos(b.data());
        EXPECT_GE(niveis.size(), 2) << "completa " << completa; // the page and the font at least
        for (char n : niveis)
            EXPECT_EQ(n, Rapido) << "completa " << completa << " level byte " << int(uchar(n));
    }
}

// Outside a PDF, and for a caller that asks for a level itself, compression
// is zlib's own; scopes nest and restore the level they found.
TEST(CompressaoPDF, OnlyDefaultLevelCompressionsInsideTheScopeChange)
{
    const QByteArray dados = QByteArray("linha de cupom 0123456789 ").repeated(200);
    auto nivel = [&](int pedido) { return qCompress(dados, pedido).at(5); }; // 4 bytes of length first
    EXPECT_EQ(NivelCompressaoPDF::atual(), -1);
    EXPECT_EQ(nivel(-1), Padrao);
    {
        const NivelCompressaoPDF escopo;
        EXPECT_EQ(NivelCompressaoPDF::atual(), NivelCompressaoPDF::Padrao);
        EXPECT_EQ(nivel(-1), Rapido);
        EXPECT_EQ(nivel(9), Melhor);
        {
            const NivelCompressaoPDF dentro(9);
            EXPECT_EQ(nivel(-1), Melhor);
        }
        EXPECT_EQ(nivel(-1), Rapido);
        // what the fastest level made inflates back to the same bytes
        EXPECT_EQ(qUncompress(qCompress(dados, -1)), dados);
    }
    EXPECT_EQ(NivelCompressaoPDF::atual(), -1);
    EXPECT_EQ(nivel(-1), Padrao);
    {
        const NivelCompressaoPDF invalido(42); // out of zlib's range: the default
        EXPECT_EQ(nivel(-1), Padrao);
    }
}
