#include "platform/report/Medida.h"

#include <QFontMetricsF>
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

} // namespace relatorio
