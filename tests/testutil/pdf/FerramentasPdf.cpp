/*
 * Inspects finished PDFs for the tests, mostly by running outside tools and parsing what they
 * print. Executa is the common path: a failed tool yields empty text, which each caller turns into
 * its own empty or invalid result. Extracting streams and keeping a copy need no tool and work on
 * the bytes or the file directly.
 */
#include "FerramentasPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>

namespace FerramentasPdf {

// Waits at most 60 seconds. A successful run may print nothing, so only the flag tells that apart
// from a failure; stderr is not returned.
QString Executa(const QString &programa, const QStringList &argumentos, bool *ok)
{
    QProcess p;
    p.start(programa, argumentos);
    const bool terminou = p.waitForFinished(60000);
    const bool certo = terminou && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = certo;
    return certo ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

QString Texto(const QString &pdf, int pagina)
{
    QStringList args{QStringLiteral("-layout")};
    if (pagina > 0)
        args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    args << pdf << QStringLiteral("-");
    return Executa(QStringLiteral("pdftotext"), args);
}

int Paginas(const QString &pdf)
{
    const QString info = Executa(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Returns -1 both when pdfinfo fails and when its report has no page count.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString Info(const QString &pdf, const QString &campo)
{
    const QString saida = Executa(QStringLiteral("pdfinfo"), {pdf});
    // The name is escaped and tied to the start of a line. Only blanks and tabs are skipped after
    // the colon: a wider \s would cross the line break of an empty field and return the next line
    // as its value.
    const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(campo) + QStringLiteral(":[ \\t]*(.*)$"),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(saida);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QSizeF TamanhoPagina(const QString &pdf, int pagina)
{
    const QString info = Executa(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(pagina),
                                                            QStringLiteral("-l"), QString::number(pagina), pdf});
    // "Page    1 size: 595.28 x 841.89 pts" gives 595.28 by 841.89; no match gives an invalid
    // QSizeF.
    const auto m = QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([\\d.]+) x ([\\d.]+) pts").arg(pagina))
                       .match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QStringList LeCodigos(const QString &pdf, int pagina, int dpi)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("pagina"));
    bool ok = false;
    // With -singlefile the image is named without a page number, so the path given to zbarimg
    // below is known beforehand.
    Executa(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(pagina),
                                         QStringLiteral("-l"), QString::number(pagina), pdf, base},
            &ok);
    if (!ok)
        return {};
    // zbarimg ends with an error code when it finds no symbol, so a page without codes also comes
    // out as an empty list.
    const QString saida = Executa(QStringLiteral("zbarimg"), {QStringLiteral("-q"), base + QStringLiteral(".png")});
    QStringList r;
    for (const QString &l : saida.split(u'\n', Qt::SkipEmptyParts))
        r << l.trimmed();
    return r;
}

QList<QByteArray> Fluxos(const QByteArray &pdf)
{
    QList<QByteArray> fluxos;
    qsizetype i = 0;
    while ((i = pdf.indexOf("stream", i)) >= 0) {
        // The search also hits the tail of "endstream"; the three bytes before it tell the two
        // apart.
        const bool fim = i >= 3 && pdf.mid(i - 3, 3) == "end";
        i += 6;
        if (fim)
            continue;
        if (pdf.mid(i, 2) == "\r\n")
            i += 2;
        else if (pdf.mid(i, 1) == "\n")
            ++i;
        // "stream\nAB\nendstream" gives "AB\n": the line break after the keyword is skipped, the
        // one before the end stays. Bytes are returned still encoded, and a stream with no end
        // stops the search.
        const qsizetype f = pdf.indexOf("endstream", i);
        if (f < 0)
            break;
        fluxos << pdf.mid(i, f - i);
        i = f + 9;
    }
    return fluxos;
}

void Guarda(const QString &pdf, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("TROVEX_PDF_TESTES");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
    QFile::remove(QDir(pasta).filePath(nome));
    QFile::copy(pdf, QDir(pasta).filePath(nome));
}

} // namespace FerramentasPdf
