#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QIODevice;
class QPainter;

namespace relatorio {

class CacheTextos;

// How a picture fills its frame.
enum class ModoImagem {
    Normal,    // natural size (at the picture's own resolution), top-left
    Escala,    // as large as fits, proportions kept, centred
    Estica,    // fills the frame, proportions ignored
    Centro,    // natural size, centred
};

// One thing drawn on a page, already placed: positions are millimetres from the
// page's top-left corner. Laying out a report produces these; drawing them is
// the same on every output, so every output breaks pages at the same places.
struct Primitiva {
    enum class Tipo { Texto, Linha, Retangulo, Imagem, Modulos };
    Tipo tipo = Tipo::Texto;
    QRectF ret;               // mm; for a line, from top-left to bottom-right
    QString texto;
    QFont fonte;
    QColor cor = Qt::black;   // text, line, border, bars
    QColor fundo;             // rectangle or text background (invalid = none)
    int alinhamento = 0;      // Qt::Alignment of a text
    double rotacao = 0;       // degrees, counter-clockwise, text only
    double espessura = 0.2;   // mm, line and border
    QImage imagem;
    ModoImagem modo = ModoImagem::Normal;
    double opacidade = 1.0;   // a watermark is drawn faint
    // Dark modules of a bar code or QR code, in fractions (0..1) of `ret`.
    std::shared_ptr<const QList<QRectF>> modulos;
    // The text is a page-number format: %1 becomes the page, %2 the page count.
    bool numeracao = false;
};

struct Pagina {
    QSizeF tamanho;           // mm
    QList<Primitiva> itens;
    int numero = 1;           // the page number printed on it
    int total = 1;            // the page count of its numbering
};

// What a PDF tells about itself (document information and XMP metadata).
struct InfoPDF {
    QString titulo;
    QString autor;
    QString assunto;
    QString palavrasChave;
};

// Sets the process's memory allocator up for writing PDFs (and printing,
// which writes PDF for the print queue): the PDF writer's large work buffers
// stay in the heap from one document to the next instead of going back to the
// system after each. Done once per process; saving or printing a document
// calls it.
void PreparaMemoriaPDF();

// A laid-out report: its pages, ready to be drawn, printed or saved.
class Documento
{
public:
    int quantidade() const { return int(m_paginas.size()); }
    const Pagina &pagina(int i) const { return m_paginas.at(i); }
    Pagina &pagina(int i) { return m_paginas[i]; }
    const QList<Pagina> &paginas() const { return m_paginas; }
    void adiciona(const Pagina &p) { m_paginas.append(p); }
    // Appends another document's pages (a chained report).
    void acrescenta(const Documento &outro) { m_paginas += outro.m_paginas; }

    // Draws one page on a painter whose device has `dpi` dots per inch, with
    // the page's top-left corner at the painter's origin.
    void pinta(QPainter &p, int pagina, double dpi) const;
    // The same, reusing the texts already shaped for this painter's device
    // (several pages drawn on one device).
    void pinta(QPainter &p, int pagina, double dpi, CacheTextos &cache) const;
    // One page as a white picture (tests, thumbnails).
    QImage imagem(int pagina, double dpi = 150) const;

    // Writes every page to a PDF. Returns false with `erro` filled when the file
    // or device cannot be written (nothing else is thrown).
    bool salvaPDF(const QString &arquivo, const QString &titulo = {}, const QString &autor = {},
                  QString *erro = nullptr) const;
    bool salvaPDF(QIODevice *destino, const QString &titulo = {}, const QString &autor = {},
                  QString *erro = nullptr) const;
    // The same with subject and keywords as well.
    bool salvaPDF(const QString &arquivo, const InfoPDF &info, QString *erro = nullptr) const;
    bool salvaPDF(QIODevice *destino, const InfoPDF &info, QString *erro = nullptr) const;

private:
    QList<Pagina> m_paginas;
};

} // namespace relatorio
