/*
 * Turns the elements of a band into drawing primitives. A monta method reads the element's current
 * fields, and for texts and codes the row's values through Contexto, then appends to the caller's
 * list. Texto::monta takes its string from the virtual textoAtual, so a Total, fed row by row
 * through acumula, is laid out by the same code and prints what it has gathered by then. Bar codes
 * and QR codes append nothing when their symbol cannot be made.
 */
#include "platform/report/Elementos.h"

#include "platform/report/CodigoBarras.h"
#include "platform/report/Fontes.h"
#include "platform/report/Mascara.h"
#include "platform/report/Medida.h"

#include <QMutex>
#include <QSet>
#include <QtDebug>

namespace relatorio {

namespace {

// A code that cannot be drawn is logged once, not once per page.
void AvisaUmaVez(const QString &mensagem)
{
    // Shared by all threads and kept for the life of the process, so a message already logged
    // stays silent in later reports too.
    static QMutex trava;
    static QSet<QString> vistos;
    QMutexLocker l(&trava);
    if (!vistos.contains(mensagem)) {
        vistos.insert(mensagem);
        qWarning("%s", qUtf8Printable(mensagem));
    }
}

QString TextoDoCodigo(const QString &texto, const QString &campo, const Contexto &ctx)
{
    // The field wins even when its value converts to an empty string; the fixed text serves only
    // when no field is set or the context has no reader.
    if (!campo.isEmpty() && ctx.valor)
        return ctx.valor(campo).toString();
    return texto;
}

} // namespace

Texto::Texto() : fonte(FontePadrao()) {}

Texto &Texto::familia(const QString &f)
{
    fonte.setFamily(f);
    return *this;
}

QString Texto::textoAtual(const Contexto &ctx) const
{
    if (expressao)
        return FormataValor(expressao(), mascara);
    // Without a reader, a field prints as empty text and not as the fixed text.
    if (!campo.isEmpty())
        return ctx.valor ? FormataValor(ctx.valor(campo), mascara) : QString();
    return texto;
}

const Primitiva::Fonte &Texto::fonteDesenho()
{
    // QFont equality ignores the resolve mask, which records the attributes set explicitly, so the
    // mask is compared apart; otherwise setting an attribute to the value it already has would
    // leave the old drawing font in use.
    if (!m_desenho.get() || !(m_origem == fonte) || m_origem.resolveMask() != fonte.resolveMask()) {
        m_origem = fonte;
        m_desenho = Primitiva::Fonte(Prepara(fonte));
    }
    return m_desenho;
}

void Texto::monta(const Contexto &ctx, QList<Primitiva> &saida)
{
    const Primitiva::Fonte &desenho = fonteDesenho();
    QString t = textoAtual(ctx);
    if (!quebraLinhas) {
        Primitiva &p = saida.emplace_back();
        p.tipo = Primitiva::Tipo::Texto;
        p.ret = ret;
        p.texto = std::move(t);
        p.setFonte(desenho);
        p.cor = cor;
        p.fundo = fundo;
        p.alinhamento = int(alinhamento);
        p.setRotacao(rotacao);
        p.numeracao = numeracao;
        return;
    }
    // A memo: one primitive per line, so the band can be cut between lines.
    const QFont &f = *desenho.get();
    const QStringList linhas = QuebraLinhas(f, t, ret.width());
    const double h = AlturaLinha(f);
    if (fundo.isValid()) {
        Primitiva b;
        b.tipo = Primitiva::Tipo::Retangulo;
        // The fill covers the taller of frame and text: 5 lines of 4 mm in a 12 mm frame give 20
        // mm, while 2 lines keep the 12.
        b.ret = QRectF(ret.x(), ret.y(), ret.width(), std::max(ret.height(), h * linhas.size()));
        b.fundo = fundo;
        b.espessura = 0;
        saida.append(std::move(b));
    }
    const int horizontal = int(alinhamento & Qt::AlignHorizontal_Mask);
    for (int i = 0; i < linhas.size(); ++i) {
        Primitiva p;
        p.tipo = Primitiva::Tipo::Texto;
        p.ret = QRectF(ret.x(), ret.y() + i * h, ret.width(), h);
        p.texto = linhas.at(i);
        p.setFonte(desenho);
        p.cor = cor;
        // Each box is exactly one line high, so vertical alignment within the frame has no meaning
        // here and only the horizontal part is kept.
        p.alinhamento = horizontal | Qt::AlignTop;
        saida.append(std::move(p));
    }
}

void Total::acumula(const QVariant &v)
{
    // Rows of 10, a value ComoCurrency rejects, and 20 leave a count of 3 but a numeric count of
    // 2, so the average is 15 and not 10.
    ++m_quantidade;
    Currency c;
    if (ComoCurrency(v, c)) {
        m_soma += c;
        ++m_numericos;
    }
}

Currency Total::resultado() const
{
    switch (operacao) {
    case Operacao::Soma: return m_soma;
    case Operacao::Contagem: return Currency(m_quantidade);
    case Operacao::Media: return m_numericos > 0 ? m_soma / Currency(m_numericos) : Currency();
    }
    return Currency();
}

QString Total::textoAtual(const Contexto &) const
{
    if (operacao == Operacao::Contagem && mascara.isEmpty())
        return QString::number(m_quantidade);
    return FormataNumero(resultado(), mascara);
}

void Imagem::monta(const Contexto &, QList<Primitiva> &saida)
{
    if (imagem.isNull())
        return;
    Primitiva p;
    p.tipo = Primitiva::Tipo::Imagem;
    p.ret = ret;
    p.setImagem(imagem, modo, marcaDagua ? 0.15 : 1.0);
    saida.append(std::move(p));
}

void Linha::monta(const Contexto &, QList<Primitiva> &saida)
{
    Primitiva p;
    p.tipo = Primitiva::Tipo::Linha;
    p.ret = ret;
    p.cor = cor;
    p.espessura = espessura;
    saida.append(std::move(p));
}

void Retangulo::monta(const Contexto &, QList<Primitiva> &saida)
{
    Primitiva p;
    p.tipo = Primitiva::Tipo::Retangulo;
    p.ret = ret;
    p.cor = cor;
    p.fundo = fundo;
    p.espessura = espessura;
    saida.append(std::move(p));
}

namespace {

// The symbol, or null after one warning saying why the code does not print.
Simbolo Gera(const QString &oque, const QString &erro, Simbolo s)
{
    if (!s.modulos)
        AvisaUmaVez(oque + QStringLiteral(" não impresso: ") + erro);
    return s;
}

Primitiva Modulos(const QRectF &ret, const QColor &cor, const Simbolo &s)
{
    Primitiva p;
    p.tipo = Primitiva::Tipo::Modulos;
    p.ret = ret;
    p.cor = cor;
    p.setModulos(s.modulos);
    return p;
}

} // namespace

CodigoBarras::CodigoBarras() : fonte(FontePadrao()) {}

void CodigoBarras::monta(const Contexto &ctx, QList<Primitiva> &saida)
{
    const QString t = TextoDoCodigo(texto, campo, ctx);
    QString erro;
    const Simbolo s = GeraCodigoBarras(tipo, t, &erro);
    // Tested before the caption is built, so a value that cannot be encoded leaves no caption
    // without bars.
    if (!Gera(QStringLiteral("Código de barras"), erro, s).modulos)
        return;
    QRectF barras = ret;
    if (mostraTexto) {
        const QFont f = Prepara(fonte);
        const double h = AlturaLinha(f);
        // The caption takes its line from the bottom: a 20 mm frame and a 4 mm line leave 16 mm of
        // bars. A line taller than the frame leaves height 0, never a negative one.
        barras.setHeight(std::max(0.0, ret.height() - h));
        Primitiva legenda;
        legenda.tipo = Primitiva::Tipo::Texto;
        legenda.ret = QRectF(ret.x(), barras.bottom(), ret.width(), h);
        legenda.texto = t;
        legenda.setFonte(f);
        legenda.cor = cor;
        legenda.alinhamento = int(Qt::AlignHCenter | Qt::AlignVCenter);
        saida.append(std::move(legenda));
    }
    saida.append(Modulos(barras, cor, s));
}

void CodigoQR::monta(const Contexto &ctx, QList<Primitiva> &saida)
{
    QString erro;
    const Simbolo s = GeraCodigoQR(TextoDoCodigo(texto, campo, ctx), nivel, &erro);
    if (!Gera(QStringLiteral("QR Code"), erro, s).modulos)
        return;
    // Square, as large as the frame allows, centred.
    const double lado = std::min(ret.width(), ret.height());
    // A 40 by 20 mm frame gives a side of 20, shifted 10 to the right and 0 down.
    saida.append(Modulos(QRectF(ret.x() + (ret.width() - lado) / 2, ret.y() + (ret.height() - lado) / 2, lado, lado),
                         cor, s));
}

} // namespace relatorio
