#pragma once

#include "platform/posprinter/PaginaCodigo.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace posprinter {

// How the receipt printer is set up for one job.
struct ConfigEscPos {
    int colunas = 48;                          // characters per line in the normal font
    bool cortaPapel = true;                    // the cut tags cut the paper
    PaginaCodigo pagina = PaginaCodigo::CP850; // page of the text and of ESC t
    int linhasPular = 1;                       // lines fed by </pular_linhas>
    bool tiraAcentos = false;                  // fold accents and upper-case the text (not the tags)
    QString pastaBase;                         // folder of relative image paths (".\logo.bmp")
};

// The ESC/POS commands this renderer sends.
namespace Cmd {
QByteArray inicializa();                  // ESC @
QByteArray paginaCodigo(PaginaCodigo p);  // ESC t n
QByteArray espacamentoPadrao();           // ESC 2
QByteArray negrito(bool ligado);          // ESC E n
QByteArray sublinhado(bool ligado);       // ESC - n
QByteArray italico(bool ligado);          // ESC 4 n
QByteArray condensado(bool ligado);       // ESC M n (font B)
QByteArray tamanho(bool largo, bool alto); // GS ! n
QByteArray alinhamento(int a);            // ESC a n: 0 left, 1 centre, 2 right
QByteArray corteTotal();                  // GS V 0
QByteArray corteParcial();                // GS V 1
QByteArray abreGaveta();                  // ESC p 0 25 250: drawer 1, 50 ms on, 500 ms off
} // namespace Cmd

// The receipt tag language rendered to ESC/POS bytes.
//
// A tag is a word in angle brackets: "<n>" opens a style, "</n>" closes it, and
// "</word>" with nothing open is a command. Interpreted:
//   <e> </e> expanded, <a> </a> double height, <n> </n> bold, <c> </c> condensed,
//   <i> </i> italic, <s> </s> underline; </ae> </ce> </ad> alignment;
//   </linha_simples> </linha_dupla> a line of '-' or '=' across the paper (as
//   many characters as the current font fits); </pular_linhas> feeds lines;
//   </zera> initialises the printer, sets the code page and the line spacing;
//   </corte_total> (and </corte>, </corte_parcial>) cut when cutting is on;
//   </lf> a line feed; </fn> back to the normal font;
//   <bmp>path</bmp> a monochrome raster image (GS v 0), scaled down to the
//   paper's width; an image that cannot be read prints nothing;
//   <ignorar_tags> ... </ignorar_tags> prints what lies between as text.
// The other words of the tag list are accepted and do nothing; anything else in
// angle brackets is ordinary text.
//
// Each source line ending in printed text ends with a line feed; an empty line
// is a blank line; a line holding only tags adds none of its own.
QByteArray renderiza(const QString &texto, const ConfigEscPos &config);

// A picture as a GS v 0 raster image, scaled down to `larguraMaxima` dots:
// dark opaque pixels print.
QByteArray rasterImagem(const QImage &imagem, int larguraMaxima);

// Every tag of the language's reference list, in the list's order, with its
// description ("<e>" / "Liga Expandido").
struct DescricaoTag {
    const char *tag;
    const char *descricao;
};
const QList<DescricaoTag> &listaTags();

} // namespace posprinter
