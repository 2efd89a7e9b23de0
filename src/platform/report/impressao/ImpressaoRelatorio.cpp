#include "platform/report/impressao/ImpressaoRelatorio.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace relatorio {

namespace {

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

void Pinta(const Documento &doc, QPrinter &impressora, bool *ok)
{
    *ok = false;
    if (doc.quantidade() == 0)
        return;
    impressora.setFullPage(true);
    impressora.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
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
    std::unique_ptr<QPrinter> p = FabricaAtual() ? FabricaAtual()(impressora) : impressoraDoSistema(impressora);
    if (!p) {
        if (erro)
            *erro = QStringLiteral("Impressora não encontrada: ") + impressora;
        return false;
    }
    p->setCopyCount(std::max(1, copias));
    p->setDuplex(QPrinter::DuplexNone);
    return Imprime(doc, *p, erro);
}

Visualizador visualizadorPadrao()
{
    return [](const Documento &doc, QWidget *dono, const QString &titulo) {
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setDocName(titulo);
        QPrintPreviewDialog dlg(&impressora, dono);
        dlg.setWindowTitle(titulo);
        QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&doc](QPrinter *p) {
            bool ok = false;
            Pinta(doc, *p, &ok);
        });
        dlg.exec();
    };
}

void setVisualizador(Visualizador v)
{
    Atual() = std::move(v);
}

void Visualiza(const Documento &doc, QWidget *dono, const QString &titulo)
{
    if (Atual())
        Atual()(doc, dono, titulo);
    else
        visualizadorPadrao()(doc, dono, titulo);
}

} // namespace relatorio
