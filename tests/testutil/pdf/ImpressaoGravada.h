#pragma once

// What the fiscal printout tests look at without a printer: the texts of laid-out
// pages, and every print request recorded in place of the printer output.
#include "dfe/print/ZIDeDFeReport.h"
#include "platform/report/Documento.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ImpressaoGravada {

// The texts a laid-out document prints, page by page.
QStringList Textos(const relatorio::Documento &d, int pagina);
QString TextoTudo(const relatorio::Documento &d);
// The document saved as the PDF file `arquivo` (kept among the run's printouts under
// its file name) and the text pdftotext reads from it, on one line.
QString TextoDoPdf(const relatorio::Documento &d, const QString &arquivo);

// Records every print request in place of the printer while alive.
class SaidaGravada
{
public:
    SaidaGravada();
    ~SaidaGravada();
    SaidaGravada(const SaidaGravada &) = delete;
    SaidaGravada &operator=(const SaidaGravada &) = delete;
    struct Pedido {
        relatorio::Documento documento;
        QString titulo, impressora;
        int copias = 0;
        bool preview = false, dialogo = false;
    };
    std::vector<Pedido> pedidos;
};

} // namespace ImpressaoGravada
