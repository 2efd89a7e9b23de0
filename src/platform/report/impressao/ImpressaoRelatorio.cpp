/*
 * Puts a report's pages on a QPrinter and offers three ways there: direct printing, a modal
 * preview and saving as PDF. Both Imprime overloads and the preview end in Pinta, which sizes and
 * paints the pages one by one, while SalvaPDF asks for a path and leaves the writing to the
 * document. Two process-wide function slots, one for the viewer and one for the printer factory,
 * replace the default behaviour; while empty, the preview window and the system's printer lookup
 * are used.
 */
#include "platform/report/impressao/ImpressaoRelatorio.h"

#include "platform/gui/Dialogos.h"
#include "platform/report/CompressaoPDF.h"
#include "platform/report/impressao/SalvaPDF.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

namespace relatorio {

namespace {

// ExactMatch keeps a custom size as the report gives it; a fuzzy match could turn a nearly
// standard size into the standard one.
QPageSize Tamanho(const QSizeF &mm)
{
    return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

Visualizador &Atual()
{
    static Visualizador v;
    return v;
}

FabricaImpressora &FabricaAtual()
{
    static FabricaImpressora f;
    return f;
}

// `ok` starts false, so every early return counts as a failure: no pages, a painter that does not
// begin, a refused new page. It turns true only when the painter also ends well.
void Pinta(const Documento &doc, QPrinter &impressora, bool *ok)
{
    *ok = false;
    if (doc.quantidade() == 0)
        return;
    PreparaMemoriaPDF();
    const NivelCompressaoPDF nivel; // the queue is sent a PDF
    impressora.setFullPage(true);
    impressora.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // The first page's size has to be in place before the painter begins; the later ones are set
    // before newPage, which starts the page with the layout current at that moment.
    impressora.setPageSize(Tamanho(doc.pagina(0).tamanho));
    QPainter p;
    if (!p.begin(&impressora))
        return;
    for (int i = 0; i < doc.quantidade(); ++i) {
        if (i > 0) {
            impressora.setPageSize(Tamanho(doc.pagina(i).tamanho));
            if (!impressora.newPage())
                return;
        }
        doc.pinta(p, i, impressora.resolution());
    }
    *ok = p.end();
}

} // namespace

bool Imprime(const Documento &doc, QPrinter &impressora, QString *erro)
{
    bool ok = false;
    Pinta(doc, impressora, &ok);
    if (!ok && erro)
        *erro = QStringLiteral("Erro ao imprimir o relatório na impressora ") + impressora.printerName();
    return ok;
}

std::unique_ptr<QPrinter> impressoraDoSistema(const QString &impressora)
{
    const QPrinterInfo info =
        impressora.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(impressora);
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

void setFabricaImpressora(FabricaImpressora f)
{
    FabricaAtual() = std::move(f);
}

bool Imprime(const Documento &doc, const QString &impressora, int copias, QString *erro)
{
    // An installed factory replaces the system lookup entirely; a null printer from either one
    // ends in the same error.
    std::unique_ptr<QPrinter> p = FabricaAtual() ? FabricaAtual()(impressora) : impressoraDoSistema(impressora);
    if (!p) {
        if (erro)
            *erro = QStringLiteral("Impressora não encontrada: ") + impressora;
        return false;
    }
    // Zero or a negative count still prints one copy.
    p->setCopyCount(std::max(1, copias));
    p->setDuplex(QPrinter::DuplexNone);
    return Imprime(doc, *p, erro);
}

bool SalvaPDF(const Documento &doc, QWidget *dono, const QString &titulo)
{
    QString nome = titulo.trimmed();
    // These characters would be read as folders or a drive in the suggested path: "Vendas 01/02"
    // becomes "Vendas 01-02".
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        nome.replace(c, QLatin1Char('-'));
    // A fiscal document's printout is titled by its XML file ("<key>-nfe.xml"):
    // its PDF takes the same name with its own extension, not "...xml.pdf".
    if (nome.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        nome.chop(4);
    Dialogos::Pedido p;
    p.tipo = Dialogos::Tipo::SalvarArquivo;
    p.titulo = QStringLiteral("Salvar PDF");
    p.instrucao = QStringLiteral("Salvar PDF");
    p.texto = QStringLiteral("Onde salvar o relatório em PDF?");
    p.filtro = QStringLiteral("PDF (*.pdf)");
    p.valor = QDir::current().filePath((nome.isEmpty() ? QStringLiteral("relatorio") : nome) + QStringLiteral(".pdf"));
    p.pai = dono;
    const Dialogos::Resposta r = Dialogos::perguntar(p);
    if (!r.aceito || r.valor.trimmed().isEmpty())
        return false;
    QString arquivo = r.valor.trimmed();
    if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".pdf");
    QString erro;
    if (!doc.salvaPDF(arquivo, titulo, QString(), &erro)) {
        Dialogos::aviso(QStringLiteral("Não foi possível salvar o PDF em %1: %2").arg(arquivo, erro), dono);
        return false;
    }
    Dialogos::informacao(QStringLiteral("Relatório salvo em %1").arg(QFileInfo(arquivo).absoluteFilePath()), dono);
    return true;
}

Visualizador visualizadorPadrao()
{
    return [](const Documento &doc, QWidget *dono, const QString &titulo) {
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setDocName(titulo);
        QPrintPreviewDialog dlg(&impressora, dono);
        dlg.setWindowTitle(titulo);
        // The preview asks for a repaint whenever its settings change, so the whole document is
        // painted anew each time. Capturing `doc` by reference holds because exec blocks until the
        // dialog closes, and the dialog dies before this call returns.
        QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&doc](QPrinter *p) {
            bool ok = false;
            Pinta(doc, *p, &ok);
        });
        // Saving as PDF asks where, instead of a file name the operator never saw.
        if (auto *barra = dlg.findChild<QToolBar *>()) {
            QAction *pdf = barra->addAction(QStringLiteral("Salvar PDF"));
            pdf->setObjectName(QStringLiteral("AcaoSalvarPDF"));
            QObject::connect(pdf, &QAction::triggered, &dlg, [&doc, &dlg, titulo] { SalvaPDF(doc, &dlg, titulo); });
        }
        // One second of slack admits files stamped in whole seconds: for a preview opened at
        // 10:00:05.700, a file stamped 10:00:05 still passes. An older file at the same path does
        // not.
        const QDateTime inicio = QDateTime::currentDateTime().addSecs(-1);
        dlg.exec();
        // A print the print dialog sent to a file: where it went.
        const QString arquivo = impressora.outputFileName();
        if (!arquivo.isEmpty() && QFileInfo(arquivo).isFile() && QFileInfo(arquivo).lastModified() >= inicio)
            Dialogos::informacao(QStringLiteral("Relatório salvo em %1").arg(QFileInfo(arquivo).absoluteFilePath()), dono);
    };
}

void setVisualizador(Visualizador v)
{
    Atual() = std::move(v);
}

void Visualiza(const Documento &doc, QWidget *dono, const QString &titulo)
{
    // Installing an empty function therefore brings the default preview back.
    if (Atual())
        Atual()(doc, dono, titulo);
    else
        visualizadorPadrao()(doc, dono, titulo);
}

} // namespace relatorio
