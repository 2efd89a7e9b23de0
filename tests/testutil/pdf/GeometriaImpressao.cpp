/*
 * Checks a laid-out report without rendering it and returns a list of problems, empty when none
 * was found. Problemas walks each page once, testing items against the sheet and turning texts
 * into ink boxes and rules into segments, which are then compared for overlaps and strikes. While
 * doing so it gathers every page's text without blanks, and afterwards looks in it for each
 * expected value, which must appear exactly once. TextoLargo makes long values to feed such
 * reports.
 */
#include "GeometriaImpressao.h"

#include "platform/report/Medida.h"

#include <QLineF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace GeometriaImpressao {

using relatorio::Primitiva;

namespace {

// Slack for the sheet edges and the text width: 0.04 over the limit passes, 0.06 is reported.
constexpr double Tolerancia = 0.05; // mm

// A text as drawn: its words, and the box its ink takes (the middle of the line
// height, so that a rule along a line's edge does not count as through it).
struct Tinta {
    // Page numbers are filled in but outer blanks are kept; the box below is measured on the
    // trimmed text.
    QString texto;
    QRectF caixa;
    bool larga = false; // wider than its element's box
};

// On page 2 of 12, "%3/%4" becomes "02/12". Replacing by name matters: QString::arg fills the
// lowest marker present, so a text with only %3 would take the first argument.
QString Numeracao(QString t, int numero, int total)
{
    return t.replace(QLatin1String("%1"), QString::number(numero))
        .replace(QLatin1String("%2"), QString::number(total))
        .replace(QLatin1String("%3"), QString::number(numero).rightJustified(2, u'0'))
        .replace(QLatin1String("%4"), QString::number(total).rightJustified(2, u'0'));
}

// Places the text as a single line inside its rectangle, following the alignment flags; with none
// of those tested it stays at the left and top. For a rectangle from 10 to 50 and a width of 12,
// right alignment starts at 38 and centring at 24.
Tinta Mede(const Primitiva &p, const relatorio::Pagina &pg)
{
    Tinta r;
    r.texto = p.numeracao ? Numeracao(p.texto, pg.numero, pg.total) : p.texto;
    const QString t = r.texto.trimmed();
    const QFont f = p.fonte();
    const double w = relatorio::LarguraTexto(f, t);
    const double lh = relatorio::AlturaLinha(f);
    r.larga = w > p.ret.width() + Tolerancia;
    const int h = p.alinhamento & Qt::AlignHorizontal_Mask;
    double x = p.ret.left();
    if (h & Qt::AlignRight)
        x = p.ret.right() - w;
    else if (h & Qt::AlignHCenter)
        x = p.ret.center().x() - w / 2;
    const int v = p.alinhamento & Qt::AlignVertical_Mask;
    double y = p.ret.top();
    if (v & Qt::AlignBottom)
        y = p.ret.bottom() - lh;
    else if (v & Qt::AlignVCenter)
        y = p.ret.center().y() - lh / 2;
    r.caixa = QRectF(x, y + lh * 0.2, w, lh * 0.6);
    return r;
}

// The segments a rule or frame draws on the page.
QList<QLineF> Tracos(const Primitiva &p)
{
    // Uses the corners as stored, not normalized, so a slanted line keeps its direction.
    if (p.tipo == Primitiva::Tipo::Linha)
        return {QLineF(p.ret.topLeft(), p.ret.bottomRight())};
    // A rectangle without a stroke draws no edge that could strike a text, and neither do the
    // other kinds of item.
    if (p.tipo != Primitiva::Tipo::Retangulo || p.espessura <= 0)
        return {};
    const QRectF &r = p.ret;
    return {QLineF(r.topLeft(), r.topRight()), QLineF(r.bottomLeft(), r.bottomRight()),
            QLineF(r.topLeft(), r.bottomLeft()), QLineF(r.topRight(), r.bottomRight())};
}

// Tells whether a horizontal or vertical segment passes through the box. With ink from 10.8 to
// 13.2, a rule at 12 crosses if it also overlaps sideways, while one at 14, the line's lower edge,
// does not.
bool Atravessa(const QLineF &l, const QRectF &caixa)
{
    // Shrinking the box lets a rule touch the ink's edge without counting. A box too small to
    // shrink is never crossed.
    const QRectF dentro = caixa.adjusted(0.1, 0.05, -0.1, -0.05);
    if (dentro.width() <= 0 || dentro.height() <= 0)
        return false;
    if (qFuzzyCompare(l.y1(), l.y2())) { // horizontal
        const double y = l.y1();
        return y > dentro.top() && y < dentro.bottom() && std::max(l.x1(), l.x2()) > dentro.left()
               && std::min(l.x1(), l.x2()) < dentro.right();
    }
    if (qFuzzyCompare(l.x1(), l.x2())) { // vertical
        const double x = l.x1();
        return x > dentro.left() && x < dentro.right() && std::max(l.y1(), l.y2()) > dentro.top()
               && std::min(l.y1(), l.y2()) < dentro.bottom();
    }
    return false; // slanted strokes (a cancelled sheet's cross) are meant to cross
}

// Texts of up to 40 characters stay whole; longer ones become 37 plus the dots, again 40.
QString Curto(const QString &t) { return t.size() > 40 ? t.left(37) + QStringLiteral("...") : t; }

} // namespace

// Returns exactly n characters, the tag first, so values with different tags can be told apart in
// the report. A tag longer than n is cut, and n must be at least 1 because the last character is
// examined.
QString TextoLargo(const QString &tag, int n)
{
    static const QStringList palavras{
        QStringLiteral("WAGNER"),    QStringLiteral("MÜLLER"), QStringLiteral("MOVIMENTAÇÃO"), QStringLiteral("Armazém"),
        QStringLiteral("MAWÊ"),      QStringLiteral("QUÍMICA"), QStringLiteral("Guarapuava"),  QStringLiteral("WMW"),
        QStringLiteral("Logística"), QStringLiteral("MAMORÉ"), QStringLiteral("Wânia"),        QStringLiteral("NÓBREGA")};
    QString s = tag;
    for (int i = 0; s.size() < n; ++i)
        s += u' ' + palavras.at(i % palavras.size());
    s.truncate(n);
    // A final blank would be lost when the text is trimmed. With tag "A1" and n = 10 the cut
    // leaves "A1 WAGNER ", which becomes "A1 WAGNERW".
    if (s.back().isSpace())
        s.back() = u'W';
    return s;
}

// The values are compared with all blanks removed, so a value wrapped over several consecutive
// texts is still found. A page count of zero or less skips that check.
QStringList Problemas(const relatorio::Documento &d, const QStringList &valores, int paginas)
{
    QStringList r;
    if (paginas > 0 && d.quantidade() != paginas)
        r << QStringLiteral("%1 páginas, esperadas %2").arg(d.quantidade()).arg(paginas);
    QStringList paginasTexto; // each page's texts in order, blanks aside
    std::vector<std::vector<qsizetype>> fins; // where each text ends in its page's
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    for (int n = 0; n < d.quantidade(); ++n) {
        const relatorio::Pagina &pg = d.pagina(n);
        const QString onde = QStringLiteral("p.%1: ").arg(n + 1);
        const QRectF folha(QPointF(0, 0), pg.tamanho);
        std::vector<Tinta> textos;
        QList<QLineF> tracos;
        for (const Primitiva &p : pg.itens) {
            // A line may be stored with its corners reversed, so the rectangle is normalized
            // before its sides are compared.
            const QRectF q = p.ret.normalized();
            if (q.left() < -Tolerancia || q.top() < -Tolerancia || q.right() > folha.right() + Tolerancia
                || q.bottom() > folha.bottom() + Tolerancia)
                r << onde + QStringLiteral("fora da folha: %1 em (%2, %3, %4, %5)")
                                .arg(Curto(p.texto))
                                .arg(p.ret.left(), 0, 'f', 1)
                                .arg(p.ret.top(), 0, 'f', 1)
                                .arg(p.ret.right(), 0, 'f', 1)
                                .arg(p.ret.bottom(), 0, 'f', 1);
            if (p.tipo == Primitiva::Tipo::Texto) {
                // Blank and rotated texts leave here: they are not measured, and a value printed
                // only in rotated text counts as absent.
                if (p.texto.trimmed().isEmpty() || !qFuzzyIsNull(p.rotacao()))
                    continue;
                Tinta t = Mede(p, pg);
                if (paginasTexto.size() <= n) {
                    paginasTexto.resize(n + 1);
                    fins.resize(n + 1);
                }
                paginasTexto[n] += QString(t.texto).remove(brancos);
                // Offsets count characters without blanks: the texts "AB C" and "DE" make "ABCDE"
                // with ends 3 and 5. The search for split values relies on them.
                fins[n].push_back(paginasTexto[n].size());
                if (t.larga)
                    r << onde + QStringLiteral("não cabe na caixa: ") + Curto(t.texto);
                textos.push_back(std::move(t));
            } else {
                tracos << Tracos(p);
            }
        }
        for (size_t i = 0; i < textos.size(); ++i) {
            for (size_t j = i + 1; j < textos.size(); ++j) {
                // Boxes must share more than 0.2 in both directions, so neighbours that merely
                // touch are accepted. Each pair is compared once.
                const QRectF c = textos[i].caixa.intersected(textos[j].caixa);
                if (c.width() > 0.2 && c.height() > 0.2)
                    r << onde + QStringLiteral("sobrepostos: \"%1\" e \"%2\"").arg(Curto(textos[i].texto), Curto(textos[j].texto));
            }
            for (const QLineF &l : tracos)
                if (Atravessa(l, textos[i].caixa)) {
                    r << onde + QStringLiteral("riscado por um traço: ") + Curto(textos[i].texto);
                    // One report per text is enough, however many rules cross it.
                    break;
                }
        }
    }
    // Both lists grew only up to the last page with measured text; later pages get empty entries
    // so that indexing by page holds.
    paginasTexto.resize(d.quantidade());
    fins.resize(d.quantidade());
    const QString tudo = paginasTexto.join(QString());
    for (const QString &v : valores) {
        const QString s = QString(v).remove(brancos);
        qsizetype vezes = tudo.count(s);
        // A memo broken at the foot of a page goes on after the next page's headers:
        // its first part, printed once on the page, ends one of its texts (other
        // bands may follow it); the rest starts one of a later page's texts (the
        // next page's, or, for a box continued after a list, the last page's).
        const auto comecaUmTexto = [&](int n, QStringView resto) {
            if (paginasTexto.at(n).startsWith(resto))
                return true;
            // An end offset is also where the next text begins. The last one leaves an empty view,
            // which no remainder can match as it has at least one character.
            for (qsizetype fim : fins[n])
                if (QStringView(paginasTexto.at(n)).mid(fim).startsWith(resto))
                    return true;
            return false;
        };
        const auto continuaDepois = [&](int n, QStringView resto) {
            for (int m = n + 1; m < paginasTexto.size(); ++m)
                if (comecaUmTexto(m, resto))
                    return true;
            return false;
        };
        // Tried only when the value was not found whole. With "XABCRod" (ends 1, 4, 7) on one page
        // and "CabDEF" (ends 3, 6) on the next, "ABCDEF" is found at i = 3: "ABC" ends a text at 4
        // and "DEF" begins one at 3.
        for (int n = 0; vezes == 0 && n + 1 < paginasTexto.size(); ++n)
            for (qsizetype i = 1; vezes == 0 && i < s.size(); ++i) {
                const QStringView antes = QStringView(s).left(i);
                for (qsizetype fim : fins[n])
                    if (QStringView(paginasTexto.at(n)).left(fim).endsWith(antes) && paginasTexto.at(n).count(antes) == 1
                        && continuaDepois(n, QStringView(s).mid(i))) {
                        vezes = 1;
                        break;
                    }
            }
        // Reports a missing value with 0 and a repeated one with its count; a value accepted as
        // split across pages counts as 1.
        if (vezes != 1)
            r << QStringLiteral("%1 vez(es): %2").arg(vezes).arg(Curto(v));
    }
    return r;
}

} // namespace GeometriaImpressao
