#pragma once

#include "platform/report/Documento.h"
#include "platform/sql/MemDataset.h"

#include <QStringList>

#include <functional>

// Label printing with a Code 39 barcode of the product code, from the queue
// (columns CPROD, XPROD, UCOM, VENDA, VALOR_PROMO, QTD; a row gives QTD copies).
//
// Models 0 and 20 (A4, 4 across, 5 x 3 cm framed labels, 20 adding the
// promotional price) and 40 (80 x 60 mm page, 2 across) are sheet reports.
// Model 30 is the label printer's roll, three 34 x 23 mm labels across, laid out
// in printer units (W = 255 per label; left edges margin + 10, 280 and 550); each
// row of three is one page, so each is its own print job.
class TQVEtiqueta
{
public:
    static constexpr int LarguraEtiqueta = 255;  // printer units
    static constexpr double UnidadesPorMm = 8.0; // the label printer's 203 dpi

    explicit TQVEtiqueta(int indiceImpressora = 0) : m_indice(indiceImpressora) {}

    // The copies in queue order (rows with QTD below 1 give none).
    struct Etiqueta {
        QString cprod, xprod, ucom;
        Currency venda, promo;
    };
    static QList<Etiqueta> Expande(TMemDataset &fila);

    // Model 30: the description lines of one label: XPROD + " - " + UCOM split at
    // blanks and wrapped while the line stays narrower than `largura` (measured by
    // `mede`), each line trimmed and cut to 19 characters; at most 2 lines.
    static QStringList QuebraDescricao(const QString &texto, int largura, const std::function<double(const QString &)> &mede);
    // Model 30: width of the barcode picture for a code of that length.
    static int LarguraCodigo(int tamanhoCodigo);
    // Model 30: left edge of column c (0, 1, 2).
    static int Esquerda(int coluna, int ajusteMargem) { return ajusteMargem + (coluna == 0 ? 10 : coluna == 1 ? 280 : 550); }

    // The labels of the model laid out; an unknown model gives no page.
    static relatorio::Documento Prepara(TMemDataset &fila, int modelo, int ajusteMargem = 0,
                                        const QString &fantasia = QString());
    // Model 30 on the printer named (the queue stays as it is). False with `erro`.
    bool Imprime(TMemDataset &fila, int modelo, const QString &impressora, int ajusteMargem, QString *erro = nullptr);

private:
    int m_indice;
};
