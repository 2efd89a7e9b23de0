#include "platform/report/Documento.h"

#include "platform/report/CompressaoPDF.h"
#include "platform/report/FontesPDF.h"
#include "platform/core/Memoria.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <vector>

namespace relatorio {

namespace {

QRectF EmPixels(const QRectF &mm, double k)
{
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

QRectF DestinoImagem(const QRectF &quadro, const QImage &img, ModoImagem modo, double dpi)
{
    // Natural size: the picture's own resolution, or 96 dpi when it has none.
    const double dpiX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpiY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() * 0.0254 : 96.0;
    const QSizeF natural(img.width() * dpi / dpiX, img.height() * dpi / dpiY);
    switch (modo) {
    case ModoImagem::Estica:
        return quadro;
    case ModoImagem::Escala: {
        QSizeF s = natural;
        s.scale(quadro.size(), Qt::KeepAspectRatio);
        return QRectF(quadro.x() + (quadro.width() - s.width()) / 2, quadro.y() + (quadro.height() - s.height()) / 2,
                      s.width(), s.height());
    }
    case ModoImagem::Centro:
        return QRectF(quadro.x() + (quadro.width() - natural.width()) / 2,
                      quadro.y() + (quadro.height() - natural.height()) / 2, natural.width(), natural.height());
    case ModoImagem::Normal:
        break;
    }
    return QRectF(quadro.topLeft(), natural);
}

QPageSize Tamanho(const QSizeF &mm)
{
    return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QByteArray Xmp(const InfoPDF &info)
{
    QString extras;
    if (!info.assunto.isEmpty())
        extras += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt>"
                                 "</dc:description>\n")
                      .arg(info.assunto.toHtmlEscaped());
    if (!info.palavrasChave.isEmpty())
        extras += QStringLiteral("<pdf:Keywords>%1</pdf:Keywords>\n").arg(info.palavrasChave.toHtmlEscaped());
    const QString x = QStringLiteral(
                          "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                          "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                          "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                          "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
                          "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>\n"
                          "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
                          "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
                          "%3"
                          "<xmp:CreatorTool>Trovex</xmp:CreatorTool>\n"
                          "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>")
                          .arg(info.titulo.toHtmlEscaped(), info.autor.toHtmlEscaped(), extras);
    return x.toUtf8();
}

// A PDF text string: UTF-16BE with its byte-order mark, in hexadecimal, so no
// character needs escaping.
QByteArray TextoPDF(const QString &s)
{
    QByteArray b("\xFE\xFF", 2);
    for (QChar c : s) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xFF));
    }
    return '<' + b.toHex().toUpper() + '>';
}

// The writer's document information holds the title only; subject, author and
// keywords go into a new information dictionary appended as an incremental
// update (new object, cross-reference section and trailer pointing back to the
// writer's own), which every reader applies over the original. Unchanged when
// the writer's trailer cannot be read.
QByteArray AcrescentaInformacao(const QByteArray &pdf, const InfoPDF &info)
{
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    const qsizetype inicioXref = pdf.lastIndexOf("startxref");
    if (trailer < 0 || inicioXref < trailer)
        return pdf;
    auto numeroApos = [&](const QByteArray &chave, qsizetype de) -> qint64 {
        qsizetype i = pdf.indexOf(chave, de);
        if (i < 0)
            return -1;
        i += chave.size();
        while (i < pdf.size() && (pdf.at(i) == ' ' || pdf.at(i) == '\n' || pdf.at(i) == '\r'))
            ++i;
        qsizetype f = i;
        while (f < pdf.size() && pdf.at(f) >= '0' && pdf.at(f) <= '9')
            ++f;
        bool ok = false;
        const qint64 n = pdf.mid(i, f - i).toLongLong(&ok);
        return ok ? n : -1;
    };
    const qint64 tamanho = numeroApos("/Size", trailer);
    const qint64 raiz = numeroApos("/Root", trailer);
    const qint64 xrefAnterior = numeroApos("startxref", inicioXref);
    if (tamanho <= 0 || raiz <= 0 || xrefAnterior <= 0)
        return pdf;
    QByteArray r = pdf;
    if (!r.endsWith('\n'))
        r += '\n';
    const qint64 posObjeto = r.size();
    r += QByteArray::number(tamanho) + " 0 obj\n<<\n/Title " + TextoPDF(info.titulo);
    if (!info.autor.isEmpty())
        r += "\n/Author " + TextoPDF(info.autor);
    if (!info.assunto.isEmpty())
        r += "\n/Subject " + TextoPDF(info.assunto);
    if (!info.palavrasChave.isEmpty())
        r += "\n/Keywords " + TextoPDF(info.palavrasChave);
    r += "\n/Creator " + TextoPDF(QStringLiteral("Trovex")) + "\n/CreationDate (D:" +
         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)\n>>\nendobj\n";
    const qint64 posXref = r.size();
    r += "xref\n" + QByteArray::number(tamanho) + " 1\n" +
         QByteArray::number(posObjeto).rightJustified(10, '0') + " 00000 n \n";
    r += "trailer\n<<\n/Size " + QByteArray::number(tamanho + 1) + "\n/Info " + QByteArray::number(tamanho) +
         " 0 R\n/Root " + QByteArray::number(raiz) + " 0 R\n/Prev " + QByteArray::number(xrefAnterior) +
         "\n>>\nstartxref\n" + QByteArray::number(posXref) + "\n%%EOF\n";
    return r;
}

} // namespace

double Primitiva::rotacao() const
{
    return m_raros ? m_raros->rotacao : 0;
}

void Primitiva::setRotacao(double graus)
{
    if (graus != 0 || m_raros)
        raros().rotacao = graus;
}

const QImage &Primitiva::imagem() const
{
    static const QImage nenhuma;
    return m_raros ? m_raros->imagem : nenhuma;
}

ModoImagem Primitiva::modo() const
{
    return m_raros ? m_raros->modo : ModoImagem::Normal;
}

double Primitiva::opacidade() const
{
    return m_raros ? m_raros->opacidade : 1.0;
}

void Primitiva::setImagem(const QImage &imagem, ModoImagem modo, double opacidade)
{
    Raros &r = raros();
    r.imagem = imagem;
    r.modo = modo;
    r.opacidade = opacidade;
}

const std::shared_ptr<const QList<QRectF>> &Primitiva::modulos() const
{
    static const std::shared_ptr<const QList<QRectF>> nenhum;
    return m_raros ? m_raros->modulos : nenhum;
}

void Primitiva::setModulos(std::shared_ptr<const QList<QRectF>> modulos)
{
    if (modulos || m_raros)
        raros().modulos = std::move(modulos);
}

// Copied on write: copies of a primitive share what they were made with.
Primitiva::Raros &Primitiva::raros()
{
    if (!m_raros)
        m_raros = new Raros;
    else
        m_raros.detach();
    return *m_raros;
}

void PreparaMemoriaPDF()
{
    // Qt's PDF writer takes two 10 MB work buffers for every page stream and a
    // fresh compressor (some 300 KB) for every page, font and map it writes,
    // and frees them at once: a receipt spent about a sixth of its time giving
    // the heap back to the system and faulting it in again.
    PreparaMemoriaProcesso();
}

// Shaped single-line texts of one resolution. Reports print the same
// captions, names and amounts over and over; shaping a text once and drawing
// its glyphs afterwards gives the same output as laying it out every time, at
// a fraction of the cost.
class CacheTextos
{
public:
    // Pages are about to be drawn on `dispositivo`: shapes made at another
    // resolution are dropped.
    void em(const QPaintDevice *dispositivo)
    {
        const QSize dpi(dispositivo->logicalDpiX(), dispositivo->logicalDpiY());
        if (dpi != m_dpi) {
            m_fontes = {};
            m_quantidade = 0;
            m_dpi = dpi;
        }
    }

    // The glyphs of one face in a shaped text, copied out of its glyph run
    // once, as texts that join others' runs are read glyph by glyph.
    struct Trecho {
        QRawFont fonte;
        std::vector<quint32> indices;
        std::vector<QPointF> posicoes;
    };
    struct Forma {
        QList<QGlyphRun> glyphs;     // when not `juntavel`
        std::vector<Trecho> trechos; // when `juntavel`
        double largura = 0, altura = 0;
        bool simples = false; // one line, no tabs: drawn from the cache
        bool juntavel = false; // drawn glyph by glyph as placed: its glyphs may join others'
    };
    // The shapes of one font's texts.
    using Formas = QHash<QString, Forma>;
    // The shapes kept for `fonte`. Valid until the pages move to another
    // resolution.
    Formas &formasDa(const QFont &fonte) { return daFonte(fonte); }
    // `texto` shaped in `fonte`, whose shapes are `formas`.
    const Forma &forma(Formas &formas, const QFont &fonte, const QString &texto, QPaintDevice *dispositivo)
    {
        auto it = formas.find(texto);
        if (it != formas.end())
            return *it;
        // a bound on what is kept: everything is shaped again after it
        if (++m_quantidade > 20000) {
            for (auto &i : m_fontes.itens)
                i.second.clear();
            m_quantidade = 1;
        }
        Forma f;
        f.simples = !texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\t')) &&
                    !texto.contains(QChar::LineSeparator) && !texto.contains(QLatin1Char('&'));
        if (f.simples) {
            QTextLayout layout(texto, fonte, dispositivo);
            QTextOption opcao;
            opcao.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(opcao);
            layout.beginLayout();
            QTextLine linha = layout.createLine();
            if (linha.isValid()) {
                linha.setLineWidth(1e9);
                linha.setPosition(QPointF(0, 0));
            }
            layout.endLayout();
            if (linha.isValid() && layout.lineCount() == 1) {
                f.largura = linha.naturalTextWidth();
                f.altura = linha.ascent() + linha.descent(); // unrounded, as the painter centres it
                f.glyphs = linha.glyphRuns();
                // Decorations span a run; a face drawn slanted, emboldened or
                // stretched by the writer moves its glyphs itself.
                const bool simulada = (fonte.stretch() != 0 && fonte.stretch() != 100);
                f.juntavel = !simulada && std::all_of(f.glyphs.cbegin(), f.glyphs.cend(), [&](const QGlyphRun &g) {
                    const QRawFont raw = g.rawFont();
                    return !g.underline() && !g.overline() && !g.strikeOut() && !g.isRightToLeft() &&
                           (fonte.style() == QFont::StyleNormal || raw.style() != QFont::StyleNormal) &&
                           (fonte.weight() <= QFont::Medium || raw.weight() >= QFont::DemiBold);
                });
                if (f.juntavel) {
                    f.trechos.reserve(size_t(f.glyphs.size()));
                    for (const QGlyphRun &g : f.glyphs) {
                        const QList<quint32> indices = g.glyphIndexes();
                        const QList<QPointF> posicoes = g.positions();
                        if (posicoes.isEmpty())
                            continue;
                        Trecho &t = f.trechos.emplace_back();
                        t.fonte = g.rawFont();
                        t.indices.assign(indices.cbegin(), indices.cend());
                        t.posicoes.assign(posicoes.cbegin(), posicoes.cend());
                    }
                    f.glyphs.clear(); // drawn from the copies only
                }
            } else {
                f.simples = false;
            }
        }
        return *formas.emplace(texto, std::move(f));
    }

    // Drawing for a PDF: texts are drawn with each font's twin made for it
    // (see FontesPDF.h).
    void paraPDF() { m_pdf = true; }
    // The font `fonte` is drawn with on this run's device. Valid until the
    // cache is destroyed.
    const QFont &desenho(const QFont &fonte)
    {
        if (!m_pdf)
            return fonte;
        return m_desenhos.de(fonte, [](const QFont &f) { return FonteParaPDF(f); });
    }

private:
    // Something kept per font; fonts repeat from line to line, so the last one
    // is tried first. What it keeps stays where it is as fonts are added.
    template <typename T>
    struct PorFonte {
        std::deque<std::pair<QFont, T>> itens;
        int ultima = -1;
        template <typename Cria>
        T &de(const QFont &fonte, Cria cria)
        {
            if (ultima >= 0 && itens[ultima].first == fonte)
                return itens[ultima].second;
            for (int i = 0; i < int(itens.size()); ++i)
                if (itens[i].first == fonte) {
                    ultima = i;
                    return itens[i].second;
                }
            itens.emplace_back(fonte, cria(fonte));
            ultima = int(itens.size()) - 1;
            return itens.back().second;
        }
    };
    // The texts of one font.
    QHash<QString, Forma> &daFonte(const QFont &fonte)
    {
        return m_fontes.de(fonte, [](const QFont &) { return QHash<QString, Forma>(); });
    }
    PorFonte<QHash<QString, Forma>> m_fontes;
    int m_quantidade = 0; // texts kept, over every font
    QSize m_dpi;
    bool m_pdf = false;
    PorFonte<QFont> m_desenhos; // as laid out -> as drawn
};

namespace {

// The texts shaped for PDFs, kept from one PDF to the next: captions and
// headings are shaped once per process. Only in the application's thread (a
// font's glyphs belong to the thread that loaded it; another thread gets
// `proprio`, one document's own), and given back before the application
// unloads its fonts.
CacheTextos &CacheTextosPDF(CacheTextos &proprio)
{
    static CacheTextos *doProcesso = nullptr;
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return proprio;
    if (!doProcesso) {
        doProcesso = new CacheTextos;
        qAddPostRoutine([] {
            delete doProcesso;
            doProcesso = nullptr;
        });
    }
    doProcesso->paraPDF();
    return *doProcesso;
}

// The texts of a page that fit their frames, one after another of the same
// colour and font drawn as one run of glyphs: every text drawn on its own
// makes the PDF writer save and restore its state, set the colour, open a text
// object and select the font again. Each glyph keeps the position it would
// have drawn at, and the texts their order.
//
// Gathering moves a text's drawing later; that never changes the page, as a
// text waits only while nothing drawn meanwhile could lie over or under its
// ink: anything else whose area meets a waiting text's draws the waiting
// texts first.
class TextosPendentes
{
public:
    // `pdf`: drawn by the PDF writer, where a text may move by a fraction of
    // the unit to join a run (see `Exata`); elsewhere texts join only where
    // they lie exactly.
    explicit TextosPendentes(bool pdf) : m_ajusta(pdf) {}

    // Whether something drawn over `area` must wait for the texts first.
    bool cobre(const QRectF &area) const
    {
        if (!m_caixa.intersects(area))
            return false;
        for (size_t i = 0; i < m_usados; ++i)
            if (m_lotes[i].cobre(area))
                return true;
        return false;
    }

    // Adds the glyphs of a text whose origin is `origem`; `area` holds its ink.
    void adiciona(const QColor &cor, const std::vector<CacheTextos::Trecho> &trechos, QPointF origem, QRectF area)
    {
        for (const CacheTextos::Trecho &t : trechos) {
            // where the painter places a glyph of a run
            const QPointF primeira = origem + t.posicoes.front();
            QPointF inicio = primeira;
            Lote &l = lote(cor, t.fonte, inicio);
            const bool movido = inicio != primeira;
            if (movido) {
                // the whole text moves with its first glyph
                origem += inicio - primeira;
                area.translate(inicio - primeira);
            }
            l.indices.insert(l.indices.end(), t.indices.cbegin(), t.indices.cend());
            l.posicoes.reserve(l.posicoes.size() + t.posicoes.size());
            for (const QPointF &pos : t.posicoes) {
                // a moved text's glyphs are placed from its first glyph,
                // which lies on a 64th: glyphs shaped on 64ths stay on them
                const QPointF ponto = !movido ? origem + pos : inicio + (pos - t.posicoes.front());
                const qint64 x = Fixo(ponto.x()), y = Fixo(ponto.y());
                if (l.exato && !l.posicoes.empty() && !(Exato(x - l.ultimoX) && Exato(l.ultimoY - y)))
                    l.exato = false;
                l.posicoes.push_back(ponto);
                l.ultimoX = x;
                l.ultimoY = y;
            }
            l.areas.push_back(area);
            l.caixa = l.caixa.isNull() ? area : l.caixa.united(area);
        }
        m_caixa = m_caixa.isNull() ? area : m_caixa.united(area);
    }

    // Draws every waiting text, in the order their groups were started.
    void desenha(QPainter &p)
    {
        for (size_t i = 0; i < m_usados; ++i) {
            Lote &l = m_lotes[i];
            if (!l.indices.empty()) {
                if (p.pen().color() != l.cor || p.pen().style() != Qt::SolidLine)
                    p.setPen(l.cor);
                // the run reads the group's glyphs in place, which stay
                // untouched until it is drawn
                m_run.setRawFont(l.fonte);
                m_run.setRawData(l.indices.data(), l.posicoes.data(), int(l.posicoes.size()));
                p.drawGlyphRun(QPointF(0, 0), m_run);
            }
            // emptied, its room kept for the texts still to come on the page
            l.indices.clear();
            l.posicoes.clear();
            l.areas.clear();
        }
        m_usados = 0;
        m_caixa = QRectF();
    }

private:
    // The writer places glyphs in 64ths of its unit (1/1200 inch) and writes
    // each glyph's offset from the one before with nine significant digits.
    // A run's glyphs land where separate texts put them while every offset it
    // writes is exact (a text drawn alone starts from the origin); in a PDF, a
    // text joining a run moves, when needed, by at most 1/32 of the unit (far
    // below any printer's dot), so that its first glyph's offset is exact.
    static qint64 Fixo(double v) { return qint64(v * 64); }
    static bool Exato(qint64 fixo)
    {
        const quint64 a = quint64(fixo < 0 ? -fixo : fixo);
        // decimal places of the 64ths: a multiple of 2^k of them has 6 - k
        const unsigned resto = unsigned(a % 64);
        const int casas = resto ? 6 - std::countr_zero(resto) : 0;
        // the whole part may have as many digits as the places leave
        static constexpr quint64 Limite[] = {1000000000, 100000000, 10000000, 1000000, 100000, 10000, 1000};
        return a / 64 < Limite[casas];
    }
    // The offset of `v` from `ultimo`, both in 64ths, written exactly: as it
    // is when it already is, else rounded to the nearest 32nd (from 1000
    // units) or 16th (from 10,000 units; a page is smaller).
    static qint64 Exata(double v, qint64 ultimo)
    {
        const qint64 d = qint64(v) - ultimo;
        if (Exato(d))
            return d;
        const double real = v - double(ultimo);
        const double passo = std::abs(real) < 10000 * 64 ? 2 : 4;
        return qint64(std::nearbyint(real / passo) * passo);
    }

    struct Lote {
        QColor cor;
        QRawFont fonte;
        qint64 ultimoX = 0, ultimoY = 0; // the last glyph, in 64ths
        bool exato = true;               // every glyph where it would be alone
        std::vector<quint32> indices;
        std::vector<QPointF> posicoes;
        std::vector<QRectF> areas;
        QRectF caixa; // holds every area
        bool cobre(const QRectF &area) const
        {
            if (!caixa.intersects(area))
                return false;
            return std::any_of(areas.cbegin(), areas.cend(), [&](const QRectF &a) { return a.intersects(area); });
        }
    };
    // The group a run whose first glyph is at `primeira` joins: the last
    // one, when of the same colour and face (the texts keep their order in
    // the PDF, which text extraction reads), or a new one. `primeira` moves
    // where the run joins.
    Lote &lote(const QColor &cor, const QRawFont &fonte, QPointF &primeira)
    {
        const qint64 x = Fixo(primeira.x()), y = Fixo(primeira.y());
        if (m_usados > 0) {
            Lote &l = m_lotes[m_usados - 1];
            if (l.exato && l.cor == cor && l.fonte == fonte) {
                if (!m_ajusta) {
                    if (Exato(x) && Exato(y) && Exato(x - l.ultimoX) && Exato(l.ultimoY - y))
                        return l;
                } else {
                    const qint64 dx = Exata(primeira.x() * 64, l.ultimoX), dy = Exata(primeira.y() * 64, l.ultimoY);
                    if (Exato(dx) && Exato(dy)) {
                        if (l.ultimoX + dx != x)
                            primeira.setX(double(l.ultimoX + dx) / 64);
                        if (l.ultimoY + dy != y)
                            primeira.setY(double(l.ultimoY + dy) / 64);
                        return l;
                    }
                }
            }
        }
        // groups drawn before are emptied, not freed: their room is reused
        if (m_usados == m_lotes.size())
            m_lotes.emplace_back();
        Lote &l = m_lotes[m_usados++];
        l.cor = cor;
        if (!(l.fonte == fonte)) // the same face draws alike
            l.fonte = fonte;
        l.ultimoX = l.ultimoY = 0;
        l.exato = m_ajusta || (Exato(x) && Exato(y));
        l.caixa = QRectF();
        return l;
    }
    std::vector<Lote> m_lotes; // the first `m_usados` wait, the rest are spare room
    size_t m_usados = 0;
    QGlyphRun m_run;
    QRectF m_caixa; // holds every waiting text's area
    bool m_ajusta;
};

// What one page's drawing keeps between its primitives: the painter's font,
// pen and brush are set only when they change (each change makes the PDF
// writer emit state operators), and fitting texts wait to be drawn together.
class Pintura
{
public:
    Pintura(QPainter &p, CacheTextos &cache, bool pdf) : m_p(p), m_cache(cache), m_pdf(pdf), m_pendentes(pdf) {}
    ~Pintura() { m_pendentes.desenha(m_p); }

    // drawText(rect, alignment, text) with `fonte`, in `cor`; `formas` are
    // the shapes kept for `fonte`.
    void texto(CacheTextos::Formas &formas, const QFont &fonte, const QColor &cor, const QRectF &r, int alinhamento,
               const QString &t)
    {
        if (t.isEmpty())
            return;
        const CacheTextos::Forma &f = m_cache.forma(formas, fonte, t, m_p.device());
        const bool cabe = f.largura <= r.width() && f.altura <= r.height();
        if (!f.simples || !cabe || (alinhamento & (Qt::TextWordWrap | Qt::TextWrapAnywhere))) {
            // several lines or clipped at the frame: the painter lays it out itself
            vazio();
            usaFonte(fonte);
            usaCaneta(cor);
            m_p.drawText(r, alinhamento, t);
            return;
        }
        double x = r.x(), y = r.y();
        if (alinhamento & Qt::AlignRight)
            x += r.width() - f.largura;
        else if (alinhamento & Qt::AlignHCenter)
            x += (r.width() - f.largura) / 2;
        if (alinhamento & Qt::AlignBottom)
            y += r.height() - f.altura;
        else if (alinhamento & Qt::AlignVCenter)
            y += (r.height() - f.altura) / 2;
        if (!f.juntavel) {
            vazio();
            usaCaneta(cor);
            for (const QGlyphRun &g : f.glyphs)
                m_p.drawGlyphRun(QPointF(x, y), g);
            return;
        }
        // The line's box with a quarter of its height around it holds the
        // glyphs' ink (accents, italics), anti-aliasing included.
        const double folga = f.altura / 4 + 1;
        m_pendentes.adiciona(cor, f.trechos, QPointF(x, y),
                             QRectF(x - folga, y - folga, f.largura + 2 * folga, f.altura + 2 * folga));
    }

    // A text turned `graus` counter-clockwise about the centre of `r`.
    void textoGirado(const QFont &fonte, const QColor &cor, const QRectF &r, int alinhamento, const QString &t,
                     double graus)
    {
        vazio();
        usaFonte(fonte);
        usaCaneta(cor);
        m_p.save();
        m_p.translate(r.center());
        m_p.rotate(-graus);
        const bool deitado = qAbs(std::fmod(qAbs(graus), 180.0) - 90.0) < 45.0;
        const QSizeF s = deitado ? QSizeF(r.height(), r.width()) : r.size();
        m_p.drawText(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), alinhamento, t);
        m_p.restore();
    }

    // fillRect(r, cor). The PDF writer's fillRect sets the pen and brush and
    // puts them back, every time: here the pen stays off and the brush on for
    // the next fill.
    void preenche(const QRectF &r, const QColor &cor)
    {
        antesDe(r);
        if (!m_pdf) {
            m_p.fillRect(r, cor);
            return;
        }
        if (m_p.pen().style() != Qt::NoPen)
            m_p.setPen(Qt::NoPen);
        if (m_p.brush().style() != Qt::SolidPattern || m_p.brush().color() != cor)
            m_p.setBrush(cor);
        m_p.drawRect(r);
    }

    void linha(const QRectF &r, const QColor &cor, double largura)
    {
        const double meia = largura / 2 + 1;
        antesDe(r.normalized().adjusted(-meia, -meia, meia, meia));
        QPen caneta(cor, largura);
        caneta.setCapStyle(Qt::FlatCap);
        m_p.setPen(caneta);
        m_p.drawLine(r.topLeft(), r.bottomRight());
    }

    void borda(const QRectF &r, const QColor &cor, double largura)
    {
        // only the four sides are drawn: a text inside the frame may wait
        const double meia = largura / 2 + 1;
        const QRectF lados[] = {
            QRectF(r.left() - meia, r.top() - meia, r.width() + 2 * meia, 2 * meia),
            QRectF(r.left() - meia, r.bottom() - meia, r.width() + 2 * meia, 2 * meia),
            QRectF(r.left() - meia, r.top() - meia, 2 * meia, r.height() + 2 * meia),
            QRectF(r.right() - meia, r.top() - meia, 2 * meia, r.height() + 2 * meia),
        };
        for (const QRectF &lado : lados)
            antesDe(lado);
        m_p.setPen(QPen(cor, largura));
        if (m_p.brush().style() != Qt::NoBrush)
            m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(r);
    }

    // Something else drawn over `area` (a picture, bar code modules): waiting
    // texts under it are drawn first.
    QPainter &sobre(const QRectF &area)
    {
        antesDe(area);
        return m_p;
    }

private:
    void antesDe(const QRectF &area)
    {
        if (m_pendentes.cobre(area))
            m_pendentes.desenha(m_p);
    }
    void vazio() { m_pendentes.desenha(m_p); }
    void usaFonte(const QFont &f)
    {
        if (!m_temFonte || !(m_fonte == f)) {
            m_p.setFont(f);
            m_fonte = f;
            m_temFonte = true;
        }
    }
    void usaCaneta(const QColor &cor)
    {
        if (m_p.pen().color() != cor || m_p.pen().style() != Qt::SolidLine)
            m_p.setPen(cor);
    }

    QPainter &m_p;
    CacheTextos &m_cache;
    const bool m_pdf;
    TextosPendentes m_pendentes;
    QFont m_fonte; // the painter's, once set
    bool m_temFonte = false;
};

} // namespace

void Documento::pinta(QPainter &p, int indice, double dpi) const
{
    CacheTextos cache;
    pinta(p, indice, dpi, cache);
}

void Documento::pinta(QPainter &p, int indice, double dpi, CacheTextos &cache) const
{
    const Pagina &pg = m_paginas.at(indice);
    const double k = dpi / 25.4;
    // a PDF, saved or on its way to a printer's queue
    const bool pdf = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf;
    if (pdf)
        cache.paraPDF();
    cache.em(p.device());
    Pintura pintura(p, cache, pdf);
    const Primitiva::Fonte *fonte = nullptr;
    const QFont *desenho = nullptr; // what `fonte` is drawn with
    CacheTextos::Formas *formas = nullptr; // the shapes kept for `desenho`
    const QFont padrao; // for a text laid out without a font
    // The page's fonts as its texts hold them, each looked up in the cache
    // once: the elements of a row take turns, and comparing fonts is dear.
    struct Desenho {
        const QFont *fonte; // as laid out; null: `padrao`
        const QFont *desenho;
        CacheTextos::Formas *formas;
    };
    QVarLengthArray<Desenho, 32> desenhos;
    for (const Primitiva &pr : pg.itens) {
        const QRectF r = EmPixels(pr.ret, k);
        switch (pr.tipo) {
        case Primitiva::Tipo::Texto: {
            if (pr.fundo.isValid())
                pintura.preenche(r, pr.fundo);
            // the texts of one element share their font: compared at no cost
            if (!fonte || !(*fonte == pr.fonteCompartilhada())) {
                fonte = &pr.fonteCompartilhada();
                // the page holds its fonts: one seen on it keeps its address
                const QFont *chave = fonte->get();
                const auto visto = std::find_if(desenhos.cbegin(), desenhos.cend(),
                                                [&](const Desenho &d) { return d.fonte == chave; });
                if (visto != desenhos.cend()) {
                    desenho = visto->desenho;
                    formas = visto->formas;
                } else {
                    desenho = &cache.desenho(chave ? *chave : padrao);
                    formas = &cache.formasDa(*desenho);
                    desenhos.append({chave, desenho, formas});
                }
            }
            QString t = pr.texto;
            if (pr.numeracao)
                t.replace(QLatin1String("%1"), QString::number(pg.numero))
                    .replace(QLatin1String("%2"), QString::number(pg.total))
                    .replace(QLatin1String("%3"), QString::number(pg.numero).rightJustified(2, u'0'))
                    .replace(QLatin1String("%4"), QString::number(pg.total).rightJustified(2, u'0'));
            const double rotacao = pr.rotacao();
            if (qFuzzyIsNull(rotacao))
                pintura.texto(*formas, *desenho, pr.cor, r, pr.alinhamento, t);
            else
                pintura.textoGirado(*desenho, pr.cor, r, pr.alinhamento, t, rotacao);
            break;
        }
        case Primitiva::Tipo::Linha:
            pintura.linha(r, pr.cor, std::max(pr.espessura * k, 1.0));
            break;
        case Primitiva::Tipo::Retangulo:
            if (pr.fundo.isValid())
                pintura.preenche(r, pr.fundo);
            if (pr.espessura > 0)
                pintura.borda(r, pr.cor, std::max(pr.espessura * k, 1.0));
            break;
        case Primitiva::Tipo::Imagem: {
            QPainter &pi = pintura.sobre(r);
            pi.save();
            pi.setOpacity(pr.opacidade());
            pi.setClipRect(r);
            pi.drawImage(DestinoImagem(r, pr.imagem(), pr.modo(), dpi), pr.imagem());
            pi.restore();
            break;
        }
        case Primitiva::Tipo::Modulos:
            if (const auto &modulos = pr.modulos()) {
                QPainter &pm = pintura.sobre(r);
                pm.save();
                pm.setRenderHint(QPainter::Antialiasing, false);
                pm.setPen(Qt::NoPen);
                pm.setBrush(pr.cor);
                for (const QRectF &m : *modulos)
                    pm.drawRect(QRectF(r.x() + m.x() * r.width(), r.y() + m.y() * r.height(), m.width() * r.width(),
                                       m.height() * r.height()));
                pm.restore();
            }
            break;
        }
    }
}

QImage Documento::folhaEmBranco(const QSizeF &mm, double dpi)
{
    QImage img(qMax(1, qRound(mm.width() * dpi / 25.4)), qMax(1, qRound(mm.height() * dpi / 25.4)),
               QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    return img;
}

QImage Documento::imagem(int pagina, double dpi) const
{
    QImage img = folhaEmBranco(m_paginas.at(pagina).tamanho, dpi);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    pinta(p, pagina, dpi);
    return img;
}

bool Documento::salvaPDF(QIODevice *destino, const QString &titulo, const QString &autor, QString *erro) const
{
    return salvaPDF(destino, InfoPDF{titulo, autor, {}, {}}, erro);
}

bool Documento::salvaPDF(const QString &arquivo, const QString &titulo, const QString &autor, QString *erro) const
{
    return salvaPDF(arquivo, InfoPDF{titulo, autor, {}, {}}, erro);
}

bool Documento::salvaPDF(QIODevice *destino, const InfoPDF &info, QString *erro) const
{
    if (!destino) {
        if (erro)
            *erro = QStringLiteral("Erro ao gerar PDF. Destino não informado");
        return false;
    }
    if (m_paginas.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Erro ao gerar PDF. Relatório sem páginas");
        return false;
    }
    PreparaMemoriaPDF();
    const NivelCompressaoPDF nivel;
    // With more than a title the PDF is made in memory and completed there.
    const bool completa = !info.assunto.isEmpty() || !info.palavrasChave.isEmpty();
    QBuffer memoria;
    if (completa)
        memoria.open(QIODevice::WriteOnly);
    QPdfWriter w(completa ? &memoria : destino);
    w.setResolution(1200);
    w.setTitle(info.titulo);
    w.setCreator(QStringLiteral("Trovex"));
    w.setDocumentXmpMetadata(Xmp(info));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setPageSize(Tamanho(m_paginas.first().tamanho));
    QPainter p;
    if (!p.begin(&w)) {
        if (erro)
            *erro = QStringLiteral("Erro ao gerar PDF. Não foi possível escrever o arquivo");
        return false;
    }
    CacheTextos proprio;
    CacheTextos &cache = CacheTextosPDF(proprio);
    for (int i = 0; i < m_paginas.size(); ++i) {
        if (i > 0) {
            w.setPageSize(Tamanho(m_paginas.at(i).tamanho));
            w.newPage();
        }
        pinta(p, i, w.resolution(), cache);
    }
    p.end();
    if (completa) {
        const QByteArray pdf = AcrescentaInformacao(memoria.data(), info);
        if (destino->write(pdf) != pdf.size()) {
            if (erro)
                *erro = QStringLiteral("Erro ao gerar PDF. Não foi possível escrever o arquivo");
            return false;
        }
    }
    return true;
}

bool Documento::salvaPDF(const QString &arquivo, const InfoPDF &info, QString *erro) const
{
    // Written to memory first, so a failure never leaves half a file behind.
    QBuffer memoria;
    memoria.open(QIODevice::WriteOnly);
    if (!salvaPDF(&memoria, info, erro))
        return false;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(memoria.data()) != memoria.data().size()) {
        if (erro)
            *erro = QStringLiteral("Erro ao gerar PDF. Não foi possível gravar ") + arquivo;
        return false;
    }
    return true;
}

} // namespace relatorio
