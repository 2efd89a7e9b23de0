#include "platform/report/Medida.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

namespace relatorio {

namespace {

QPaintDevice *Referencia()
{
    // One per thread: QImage is not shared across threads while measuring.
    thread_local QImage img = [] {
        QImage i(8, 8, QImage::Format_RGB32);
        const int dpm = qRound(DpiReferencia / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return &img;
}

constexpr double PxParaMm = 25.4 / DpiReferencia;

// A text wrapped at a width in a font: what a band measures to find its height
// and what the memo then lays out, the same question asked twice per document
// and again by the next document for every fixed caption.
struct Quebra {
    QFont fonte;
    double largura;
    QString texto;
    bool operator==(const Quebra &o) const { return largura == o.largura && texto == o.texto && fonte == o.fonte; }
};

size_t qHash(const Quebra &q, size_t semente = 0)
{
    return qHashMulti(semente, q.texto, q.largura, q.fonte);
}

QStringList Quebrar(const QFont &fonte, const QString &texto, double largura)
{
    QStringList r;
    QString t = texto;
    t.remove(u'\r');
    const double larguraPx = largura / PxParaMm;
    const QStringList paragrafos = t.split(u'\n');
    for (const QString &par : paragrafos) {
        if (par.isEmpty()) {
            r << QString();
            continue;
        }
        QTextLayout layout(par, fonte, Referencia());
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (;;) {
            QTextLine linha = layout.createLine();
            if (!linha.isValid())
                break;
            linha.setLineWidth(larguraPx);
            QString s = par.mid(linha.textStart(), linha.textLength());
            while (!s.isEmpty() && s.back().isSpace())
                s.chop(1);
            r << s;
        }
        layout.endLayout();
    }
    return r;
}

} // namespace

double LarguraTexto(const QFont &fonte, const QString &texto)
{
    return QFontMetricsF(fonte, Referencia()).horizontalAdvance(texto) * PxParaMm;
}

double AlturaLinha(const QFont &fonte)
{
    return QFontMetricsF(fonte, Referencia()).lineSpacing() * PxParaMm;
}

QStringList QuebraLinhas(const QFont &fonte, const QString &texto, double largura)
{
    // One per thread, as the reference device; a few thousand texts at most.
    thread_local QHash<Quebra, QStringList> feitas;
    Quebra chave{fonte, largura, texto};
    const auto achou = feitas.constFind(chave);
    if (achou != feitas.constEnd())
        return *achou;
    if (feitas.size() >= 4096)
        feitas.clear();
    const QStringList r = Quebrar(fonte, texto, largura);
    feitas.insert(std::move(chave), r);
    return r;
}

} // namespace relatorio
