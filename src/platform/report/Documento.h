#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSharedData>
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
//
// A long report holds hundreds of thousands of them, nearly all plain texts,
// lines and rectangles: the font is shared by every text of one element, and
// what only pictures, codes and turned texts carry lies apart, so a plain
// primitive stays small and is copied and moved as a few words.
struct Primitiva {
    enum class Tipo : quint8 { Texto, Linha, Retangulo, Imagem, Modulos };
    Tipo tipo = Tipo::Texto;
    // The text is a page-number format: %1 becomes the page, %2 the page count.
    bool numeracao = false;
    int alinhamento = 0;      // Qt::Alignment of a text
    QRectF ret;               // mm; for a line, from top-left to bottom-right
    QString texto;
    QColor cor = Qt::black;   // text, line, border, bars
    QColor fundo;             // rectangle or text background (invalid = none)
    double espessura = 0.2;   // mm, line and border

    // A font shared between primitives: copying it copies a pointer.
    class Fonte
    {
    public:
        Fonte() = default;
        explicit Fonte(const QFont &f) : m_d(new Dados(f)) {}
        // The font, or null when none was set.
        const QFont *get() const { return m_d ? &m_d->fonte : nullptr; }
        bool operator==(const Fonte &o) const { return m_d == o.m_d; }

    private:
        struct Dados : QSharedData {
            explicit Dados(const QFont &f) : fonte(f) {}
            const QFont fonte;
        };
        QExplicitlySharedDataPointer<Dados> m_d;
    };

    // The text's font (the application's default font when none was set).
    QFont fonte() const { return m_fonte.get() ? *m_fonte.get() : QFont(); }
    const Fonte &fonteCompartilhada() const { return m_fonte; }
    void setFonte(const QFont &f) { m_fonte = Fonte(f); }
    void setFonte(const Fonte &f) { m_fonte = f; }

    // Degrees, counter-clockwise, text only.
    double rotacao() const;
    void setRotacao(double graus);
    // A picture, how it fills `ret` and how faint it is (a watermark is drawn faint).
    const QImage &imagem() const;
    ModoImagem modo() const;
    double opacidade() const;
    void setImagem(const QImage &imagem, ModoImagem modo, double opacidade = 1.0);
    // Dark modules of a bar code or QR code, in fractions (0..1) of `ret`; null
    // when there are none.
    const std::shared_ptr<const QList<QRectF>> &modulos() const;
    void setModulos(std::shared_ptr<const QList<QRectF>> modulos);

private:
    struct Raros : QSharedData {
        double rotacao = 0;
        QImage imagem;
        ModoImagem modo = ModoImagem::Normal;
        double opacidade = 1.0;
        std::shared_ptr<const QList<QRectF>> modulos;
    };
    Raros &raros();
    Fonte m_fonte;
    QExplicitlySharedDataPointer<Raros> m_raros; // null: no turn, picture or modules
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
    // A white picture of a sheet of `mm` at `dpi` dots per inch, with its
    // resolution set, as `imagem` draws a page on.
    static QImage folhaEmBranco(const QSizeF &mm, double dpi);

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
