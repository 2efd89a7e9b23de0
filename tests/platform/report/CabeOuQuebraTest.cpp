// A boxed value too long for its box, laid out on the page: it prints as it is
// while it fits, smaller down to its floor, then wrapped under the caption, and
// when even the wrapped text is too long it keeps every word and pushes what
// follows down instead of printing over it.
#include "platform/report/Colunas.h"
#include "platform/report/Medida.h"
#include "platform/report/Relatorio.h"

#include <gtest/gtest.h>

using namespace relatorio;

namespace {

// A 40 x 9 mm box with its caption on top and the value under it, as the fiscal
// printouts draw their fields; a label follows in the next band.
const QRectF kCaixa(10, 0, 40, 9);
const QRectF kValor(10.8, 3.6, 38.4, 5);
const QRectF kArea(10.8, 2.9, 38.4, 5.9); // under the caption, inside the frame
const QString kTitulo = QStringLiteral("RAZÃO SOCIAL");
const QString kDepois = QStringLiteral("DEPOIS");
constexpr double kPt = 10, kMinimo = 5, kMinimoMemo = 4;

enum class Resultado { Inteiro, Reduzido, Quebrado, Transborda };

struct Caso {
    const char *nome;
    int caracteres; // of wide capitals
    Qt::Alignment alinhamento;
    Resultado esperado;
};

const Caso kCasos[] = {
    {"CabeComoEsta", 6, Qt::AlignLeft | Qt::AlignVCenter, Resultado::Inteiro},
    {"ReduzAte5pt", 26, Qt::AlignLeft | Qt::AlignVCenter, Resultado::Reduzido},
    {"QuebraAte4pt", 70, Qt::AlignLeft | Qt::AlignVCenter, Resultado::Quebrado},
    {"QuebraCentrado", 70, Qt::AlignHCenter | Qt::AlignVCenter, Resultado::Quebrado},
    {"LongoDemais", 400, Qt::AlignLeft | Qt::AlignVCenter, Resultado::Transborda},
};

QString Largo(int n)
{
    QString s;
    while (s.size() < n)
        s += QStringLiteral("WAGNER MÜLLER ");
    s.truncate(n);
    return s.trimmed();
}

struct Impresso {
    QList<Primitiva> valor; // the value's lines, top to bottom
    QRectF depois;          // the following band's label
};

Impresso Imprime(const Caso &caso, const QString &texto)
{
    Relatorio r;
    Banda &b = r.titulo();
    b.altura = kCaixa.height();
    b.retangulo(kCaixa);
    b.rotulo(QRectF(10.8, 0.3, 38.4, 2.6), kTitulo).tamanho(5.5);
    Texto &v = b.rotulo(kValor, texto).tamanho(kPt).alinha(caso.alinhamento);
    CabeOuQuebra(v, kArea, kMinimo, kMinimoMemo);
    r.resumo().altura = 5;
    r.resumo().rotulo(QRectF(10, 0, 40, 5), kDepois);
    const Documento d = r.prepara();
    EXPECT_EQ(d.quantidade(), 1);
    Impresso i;
    QPointF origem;
    for (const Primitiva &p : d.pagina(0).itens) {
        if (p.tipo == Primitiva::Tipo::Retangulo)
            origem = p.ret.topLeft() - kCaixa.topLeft();
        if (p.tipo != Primitiva::Tipo::Texto || p.texto == kTitulo)
            continue;
        if (p.texto == kDepois)
            i.depois = p.ret;
        else
            i.valor << p;
    }
    // Back to the band's own coordinates.
    for (Primitiva &p : i.valor)
        p.ret.translate(-origem);
    i.depois.translate(-origem);
    return i;
}

class CabeOuQuebraNaPagina : public ::testing::TestWithParam<Caso>
{
};

TEST_P(CabeOuQuebraNaPagina, ValorNaCaixaSemPerderPalavraNemCobrirOQueVemDepois)
{
    const Caso &caso = GetParam();
    const QString texto = Largo(caso.caracteres);
    const Impresso i = Imprime(caso, texto);
    ASSERT_FALSE(i.valor.isEmpty());
    QStringList linhas;
    for (const Primitiva &p : i.valor) {
        linhas << p.texto;
        EXPECT_LE(relatorio::LarguraTexto(p.fonte(), p.texto), p.ret.width() + 0.01) << p.texto.toStdString();
    }
    // Every word printed once, in order.
    EXPECT_EQ(linhas.join(u' ').simplified(), texto);
    const double pt = i.valor.first().fonte().pointSizeF();
    const double ultimo = i.valor.last().ret.bottom();
    // Nothing that follows is printed over the value.
    EXPECT_GE(i.depois.top() + 0.01, std::max(ultimo, kCaixa.bottom()));
    switch (caso.esperado) {
    case Resultado::Inteiro:
        ASSERT_EQ(i.valor.size(), 1);
        EXPECT_DOUBLE_EQ(pt, kPt);
        EXPECT_EQ(i.valor.first().ret, kValor);
        break;
    case Resultado::Reduzido: {
        ASSERT_EQ(i.valor.size(), 1);
        EXPECT_EQ(i.valor.first().ret, kValor);
        EXPECT_LT(pt, kPt);
        EXPECT_GE(pt, kMinimo);
        // As large as fits: half a point more would not.
        QFont maior = i.valor.first().fonte();
        maior.setPointSizeF(pt + 0.5);
        EXPECT_GT(relatorio::LarguraTexto(maior, texto), kValor.width());
        break;
    }
    case Resultado::Quebrado:
        EXPECT_GE(i.valor.size(), 2);
        EXPECT_GE(pt, kMinimoMemo);
        // Under the caption, inside the frame, from the top of the free area.
        EXPECT_NEAR(i.valor.first().ret.top(), kArea.top(), 0.01);
        EXPECT_LE(ultimo, kArea.bottom() + 0.01);
        for (const Primitiva &p : i.valor) {
            EXPECT_GE(p.ret.left(), kArea.left() - 0.01);
            EXPECT_LE(p.ret.right(), kArea.right() + 0.01);
            EXPECT_EQ(p.alinhamento & Qt::AlignHorizontal_Mask, int(caso.alinhamento & Qt::AlignHorizontal_Mask));
        }
        break;
    case Resultado::Transborda:
        // At the memo's floor, every line kept: the lines run past the box and the
        // band grows with them.
        EXPECT_DOUBLE_EQ(pt, kMinimoMemo);
        EXPECT_GT(ultimo, kCaixa.bottom());
        for (const Primitiva &p : i.valor)
            EXPECT_DOUBLE_EQ(p.fonte().pointSizeF(), kMinimoMemo);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, CabeOuQuebraNaPagina, ::testing::ValuesIn(kCasos),
                         [](const auto &i) { return std::string(i.param.nome); });

// An empty value and a value that already wraps are left as they are.
TEST(CabeOuQuebra, VazioEMemoFicamComoEstao)
{
    Banda b(TipoBanda::Titulo);
    Texto &vazio = b.rotulo(kValor, QString()).tamanho(kPt);
    CabeOuQuebra(vazio, kArea, kMinimo, kMinimoMemo);
    EXPECT_FALSE(vazio.quebraLinhas);
    EXPECT_EQ(vazio.ret, kValor);
    EXPECT_DOUBLE_EQ(vazio.fonte.pointSizeF(), kPt);
    Texto &memo = b.memo(kValor, Largo(400)).tamanho(kPt);
    CabeOuQuebra(memo, kArea, kMinimo, kMinimoMemo);
    EXPECT_EQ(memo.ret, kValor);
    EXPECT_DOUBLE_EQ(memo.fonte.pointSizeF(), kPt);
}

} // namespace
