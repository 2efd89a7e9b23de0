/*
 * Lays out small reports with prepara() and follows the resulting Documento through each way out:
 * PDF file, printer, preview window and page picture. The expected values come from the same
 * Documento, so page counts are compared with quantidade() and not with fixed numbers. Tests that
 * open the real preview arm a timer first, because Visualiza holds the test until the window
 * closes. The viewer set by setVisualizador outlasts the call that uses it, so the test that
 * replaces it also puts it back. The picture tests read single pixels, turning millimetres into
 * pixels by the resolution they asked for.
 */
#include "platform/report/Relatorio.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/report/impressao/SalvaPDF.h"

#include "FerramentasPdf.h"
#include "testutil/RoteiroDialogos.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QFileInfo>
#include <QTimer>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace relatorio;

namespace {

// A report whose page breaks hang on wrapped memos: the same breaks must come
// out of the PDF writer and of a printer.
struct RelatorioMemos {
    // Declared before r, which is handed its address, so the table is destroyed after the report.
    FonteTabela dados{{QStringLiteral("N"), QStringLiteral("TEXTO")}};
    Relatorio r;
    RelatorioMemos()
    {
        r.setFonte(&dados);
        // The word count runs from 10 (i = 17, 34) to 26 (i = 16, 33), so the memos wrap to
        // different heights and the page breaks depend on how each one is measured.
        for (int i = 1; i <= 40; ++i)
            dados.adiciona({i, QStringLiteral("Registro %1: ").arg(i) + QString(QStringLiteral("palavra ")).repeated(10 + i % 17)});
        r.detalhe().altura = 5;
        r.detalhe().campo({0, 0, 15, 5}, QStringLiteral("N"));
        r.detalhe().memoCampo({20, 0, 90, 5}, QStringLiteral("TEXTO"));
        r.rodapePagina().altura = 6;
        r.rodapePagina().numeroPagina({130, 0, 60, 6});
    }
};

// Takes the first 40 characters of each page, counted from 1. simplified() turns line breaks into
// single spaces, so only the record a page starts with matters, not how its lines are split.
QStringList PrimeirasLinhas(const QString &pdf, int paginas)
{
    QStringList r;
    for (int p = 1; p <= paginas; ++p)
        r << FerramentasPdf::Texto(pdf, p).simplified().left(40);
    return r;
}

TEST(Saidas, PrinterAndPdfWriterBreakPagesAlike)
{
    RelatorioMemos m;
    const Documento d = m.r.prepara();
    // With a single page there would be no break to compare.
    ASSERT_GE(d.quantidade(), 2);
    QTemporaryDir dir;
    const QString escrito = dir.filePath(QStringLiteral("escrito.pdf"));
    ASSERT_TRUE(d.salvaPDF(escrito));
    QPrinter impressora(QPrinter::HighResolution);
    // PDF output lets the printer path run without a real printer and leaves a file that can be
    // read back.
    impressora.setOutputFormat(QPrinter::PdfFormat);
    const QString impresso = dir.filePath(QStringLiteral("impresso.pdf"));
    impressora.setOutputFileName(impresso);
    QString erro;
    ASSERT_TRUE(Imprime(d, impressora, &erro)) << erro.toStdString();
    // Both counts are settled first, because the comparison below asks each file for every page up
    // to quantidade().
    ASSERT_EQ(FerramentasPdf::Paginas(escrito), d.quantidade());
    ASSERT_EQ(FerramentasPdf::Paginas(impresso), d.quantidade());
    // Equal page starts show that the breaks fall on the same records; the whole text then shows
    // that nothing was lost or added between them.
    EXPECT_EQ(PrimeirasLinhas(escrito, d.quantidade()), PrimeirasLinhas(impresso, d.quantidade()));
    EXPECT_EQ(FerramentasPdf::Texto(escrito).simplified(), FerramentasPdf::Texto(impresso).simplified());
}

TEST(Saidas, AnUnknownPrinterIsRefusedByName)
{
    RelatorioMemos m;
    QString erro;
    EXPECT_FALSE(Imprime(m.r.prepara(), QStringLiteral("Impressora Que Nao Existe"), 1, &erro));
    EXPECT_EQ(erro, QStringLiteral("Impressora não encontrada: Impressora Que Nao Existe"));
}

TEST(Saidas, ThePreviewGetsTheLaidOutDocument)
{
    RelatorioMemos m;
    const Documento d = m.r.prepara();
    // No document has -1 pages, so a viewer that is never called fails the check.
    int paginas = -1;
    QString titulo;
    setVisualizador([&](const Documento &doc, QWidget *, const QString &t) {
        paginas = doc.quantidade();
        titulo = t;
    });
    Visualiza(d, nullptr, QStringLiteral("Prévia"));
    // The viewer holds references to this test's locals and must go before they do; the tests
    // after this one also need the real preview window.
    setVisualizador({});
    EXPECT_EQ(paginas, d.quantidade());
    EXPECT_EQ(titulo, QStringLiteral("Prévia"));
}

TEST(Saidas, TheRealPreviewOpensOverTheDocumentAndCloses)
{
    RelatorioMemos m;
    const Documento d = m.r.prepara();
    QString titulo;
    int paginas = -1;
    // Queued before Visualiza, since nothing after that call runs until the preview closes; the
    // timer fires once events are being processed.
    QTimer::singleShot(0, [&] {
        QWidget *janela = nullptr;
        // The condition also stores the window it finds, so janela stays null when the five
        // seconds run out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (janela = QApplication::activeModalWidget()) != nullptr; }, 5000));
        if (auto *dlg = qobject_cast<QPrintPreviewDialog *>(janela)) {
            titulo = dlg->windowTitle();
            if (auto *w = dlg->findChild<QPrintPreviewWidget *>())
                paginas = w->pageCount();
            dlg->reject();
        } else if (janela) {
            // An unexpected modal window must be closed too, or Visualiza might never return and
            // the test would hang instead of failing.
            janela->close();
        }
    });
    Visualiza(d, nullptr, QStringLiteral("Relatório"));
    EXPECT_EQ(titulo, QStringLiteral("Relatório"));
    EXPECT_EQ(paginas, d.quantidade());
}

// "Salvar PDF" in the preview asks where and says where the file went, instead
// of writing it to a place the operator never chose.
TEST(Saidas, SavingThePreviewAsPdfAsksWhereAndTellsIt)
{
    RelatorioMemos m;
    const Documento d = m.r.prepara();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString arquivo = tmp.filePath(QStringLiteral("vendas-do-dia.pdf"));
    RoteiroDialogos roteiro;
    // Both dialogs are scripted before the preview opens, in the order they are expected: the
    // question, answered with arquivo, then the notice naming that same path.
    roteiro.espera(Dialogos::Tipo::SalvarArquivo, QStringLiteral("Onde salvar o relatório em PDF?"), true, arquivo);
    roteiro.espera(Dialogos::Tipo::Informacao, QStringLiteral("Relatório salvo em ") + arquivo);
    bool achou = false;
    QTimer::singleShot(0, [&] {
        QWidget *janela = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (janela = QApplication::activeModalWidget()) != nullptr; }, 5000));
        if (auto *dlg = qobject_cast<QPrintPreviewDialog *>(janela)) {
            if (auto *acao = dlg->findChild<QAction *>(QStringLiteral("AcaoSalvarPDF"))) {
                // Tells a missing action apart from a save that went wrong.
                achou = true;
                acao->trigger();
            }
            dlg->reject();
        } else if (janela) {
            janela->close();
        }
    });
    Visualiza(d, nullptr, QStringLiteral("Vendas do dia"));
    EXPECT_TRUE(achou);
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(FerramentasPdf::Paginas(arquivo), d.quantidade());

    // Given up: nothing written, nothing said.
    roteiro.espera(Dialogos::Tipo::SalvarArquivo, QStringLiteral("Onde salvar"), false);
    EXPECT_FALSE(SalvaPDF(d, nullptr, QStringLiteral("Outro")));
    EXPECT_TRUE(roteiro.cumprido());
    // Two dialogs came from the preview and one from the refused question; a fourth would mean
    // that giving up still showed a message.
    EXPECT_EQ(roteiro.mostrados().size(), 3);

    // A printout titled by its XML file proposes the PDF of that name, not "...xml.pdf".
    const QString chave = QStringLiteral("42261211222333000181650010000000011548743197");
    roteiro.espera(Dialogos::Tipo::SalvarArquivo, QStringLiteral("Onde salvar"), false);
    EXPECT_FALSE(SalvaPDF(d, nullptr, chave + QStringLiteral("-nfe.xml")));
    EXPECT_TRUE(roteiro.cumprido());
    // valor holds the path the dialog proposed; only its file name is compared, as the folder is
    // not fixed here.
    EXPECT_EQ(QFileInfo(roteiro.mostrados().last().valor).fileName(), chave + QStringLiteral("-nfe.pdf"));
}

TEST(Saidas, ImagesScaleStretchCentreAndWatermark)
{
    // A 20x10 px red picture at 96 dpi is about 5.3 x 2.6 mm.
    QImage vermelho(20, 10, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    // The resolution is stored in whole dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
    vermelho.setDotsPerMeterX(qRound(96 / 0.0254));
    vermelho.setDotsPerMeterY(qRound(96 / 0.0254));
    Relatorio r;
    // Without margins, the frame coordinates below are also page coordinates, which cor() relies
    // on.
    r.margens = {0, 0, 0, 0};
    r.titulo().altura = 100;
    r.titulo().imagem({0, 0, 40, 40}, vermelho, ModoImagem::Escala);
    r.titulo().imagem({50, 0, 40, 40}, vermelho, ModoImagem::Estica);
    r.titulo().imagem({100, 0, 40, 40}, vermelho, ModoImagem::Centro);
    Imagem &marca = r.titulo().imagem({0, 50, 40, 40}, vermelho, ModoImagem::Estica);
    marca.marcaDagua = true;
    const QImage img = r.prepara().imagem(0, 254); // 10 px per mm
    auto cor = [&](double xmm, double ymm) { return img.pixelColor(qRound(xmm * 10), qRound(ymm * 10)); };
    // Scaled: 40 x 20 mm centred vertically (10..30 mm).
    EXPECT_EQ(cor(20, 20), QColor(Qt::red));
    EXPECT_EQ(cor(20, 5), QColor(Qt::white));
    EXPECT_EQ(cor(1, 29), QColor(Qt::red));
    // Stretched: the whole frame.
    EXPECT_EQ(cor(51, 1), QColor(Qt::red));
    EXPECT_EQ(cor(89, 39), QColor(Qt::red));
    // Centred at natural size: only around the middle.
    EXPECT_EQ(cor(120, 20), QColor(Qt::red));
    // The picture covers about 117.4 to 122.6 mm across, so 110 mm is inside the frame but outside
    // the picture.
    EXPECT_EQ(cor(110, 20), QColor(Qt::white));
    // Watermark: faint, not red.
    const QColor c = cor(20, 70);
    // Pure red has no green. Blended over white, red stays at 255 while green rises; above 200
    // means the red covers less than about 22%.
    EXPECT_GT(c.green(), 200);
    EXPECT_EQ(c.red(), 255);
}

TEST(Saidas, RotatedTextStandsUpright)
{
    Relatorio r;
    r.margens = {0, 0, 0, 0};
    r.titulo().altura = 80;
    Texto &t = r.titulo().rotulo({10, 0, 10, 80}, QStringLiteral("MMMMMMMMMMMMMMMM"));
    t.rotacao = 90;
    t.alinhamento = Qt::AlignCenter;
    t.tamanho(16);
    const QImage img = r.prepara().imagem(0, 100);
    // Ink spans far more height than width.
    int x0 = img.width(), x1 = -1, y0 = img.height(), y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // Without this a blank picture could pass: at 827 x 1169 pixels the next check would compare
    // -1170 with 4 * -828 = -3312 and hold.
    ASSERT_GE(x1, 0);
    EXPECT_GT(y1 - y0, 4 * (x1 - x0));
}

} // namespace
