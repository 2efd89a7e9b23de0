/*
 * Turns text into the dark rectangles of a linear bar code, through zint, or of a QR Code, through
 * libqrencode. Both functions check the text, let the library encode it, then merge neighbouring
 * dark modules of a row into one rectangle, scaled to fractions of a size that includes the quiet
 * zone. On failure they return a Simbolo whose modulos is null, and write the reason to erro if
 * the caller gave one. The library's own symbol is released before returning, so the result owns
 * all it needs.
 */
#include "platform/report/CodigoBarras.h"

#include <qrencode.h>
#include <zint.h>

#include <memory>

namespace relatorio {

namespace {

// Lets unique_ptr free the zint symbol on each of the early returns below.
struct LiberaSimbolo {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

int Simbologia(TipoCodigo tipo)
{
    switch (tipo) {
    case TipoCodigo::Code128: return BARCODE_CODE128; // switches to set C over runs of digits
    case TipoCodigo::Code39: return BARCODE_CODE39;
    case TipoCodigo::EAN13: return BARCODE_EANX;
    case TipoCodigo::ITF: return BARCODE_C25INTER;
    }
    return BARCODE_CODE128;
}

constexpr int ZonaSilenciosa = 10; // modules of white on each side of a linear code

} // namespace

Simbolo GeraCodigoBarras(TipoCodigo tipo, const QString &texto, QString *erro)
{
    Simbolo r;
    if (texto.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Código de barras vazio");
        return r;
    }
    std::unique_ptr<zint_symbol, LiberaSimbolo> s(ZBarcode_Create());
    s->symbology = Simbologia(tipo);
    // Turns off zint's human-readable text; only the bar pattern is read from the symbol.
    s->show_hrt = 0;
    s->input_mode = DATA_MODE;
    if (tipo == TipoCodigo::EAN13) {
        // 12 digits get their check digit; 13 must carry the right one.
        const QString digitos = texto;
        for (QChar c : digitos)
            if (!c.isDigit()) {
                if (erro)
                    *erro = QStringLiteral("EAN-13 aceita apenas dígitos: ") + texto;
                return r;
            }
        if (digitos.size() != 12 && digitos.size() != 13) {
            if (erro)
                *erro = QStringLiteral("EAN-13 precisa de 12 ou 13 dígitos: ") + texto;
            return r;
        }
    }
    if (tipo == TipoCodigo::ITF) {
        for (QChar c : texto)
            if (!c.isDigit()) {
                if (erro)
                    *erro = QStringLiteral("ITF aceita apenas dígitos: ") + texto;
                return r;
            }
        // Digits go in pairs; a padding zero would make the bars read another number.
        if (texto.size() % 2 != 0) {
            if (erro)
                *erro = QStringLiteral("ITF precisa de uma quantidade par de dígitos: ") + texto;
            return r;
        }
    }
    const QByteArray dados = texto.toUtf8();
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(dados.constData()),
                                   int(dados.size()));
    // zint's warnings lie below ZINT_ERROR and still leave a usable symbol, so only real errors
    // end here.
    if (rc >= ZINT_ERROR) {
        if (erro)
            *erro = QString::fromUtf8(s->errtxt) + QStringLiteral(": ") + texto;
        return r;
    }
    // The first row holds the whole linear pattern: copy its runs of dark modules.
    auto lista = std::make_shared<QList<QRectF>>();
    const int largura = s->width + 2 * ZonaSilenciosa;
    int inicio = -1;
    // Runs one step past the last module: that extra step counts as light and closes a bar
    // touching the right edge.
    for (int x = 0; x <= s->width; ++x) {
        // Modules are packed eight to a byte, lowest bit first: module 10 is bit 2 of byte 1.
        const bool escuro = x < s->width && ((s->encoded_data[0][x / 8] >> (x % 8)) & 1);
        if (escuro && inicio < 0)
            inicio = x;
        if (!escuro && inicio >= 0) {
            // For a 95-module EAN-13, largura is 115; its first bar, module 0 alone, closes at x =
            // 1 and becomes x = 10/115, width 1/115. The height of 1 fills the symbol.
            lista->append(QRectF(double(inicio + ZonaSilenciosa) / largura, 0, double(x - inicio) / largura, 1));
            inicio = -1;
        }
    }
    r.modulos = lista;
    r.largura = largura;
    r.altura = 1;
    return r;
}

Simbolo GeraCodigoQR(const QString &texto, CodigoQR::Nivel nivel, QString *erro)
{
    Simbolo r;
    if (texto.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("QR Code vazio");
        return r;
    }
    QRecLevel nv = QR_ECLEVEL_M;
    switch (nivel) {
    case CodigoQR::Nivel::L: nv = QR_ECLEVEL_L; break;
    case CodigoQR::Nivel::M: nv = QR_ECLEVEL_M; break;
    case CodigoQR::Nivel::Q: nv = QR_ECLEVEL_Q; break;
    case CodigoQR::Nivel::H: nv = QR_ECLEVEL_H; break;
    }
    const QByteArray dados = texto.toUtf8();
    // Version 0 lets the library choose the smallest symbol that holds the data at this correction
    // level. The explicit length means the bytes are not read as a terminated string.
    QRcode *q = QRcode_encodeData(int(dados.size()), reinterpret_cast<const unsigned char *>(dados.constData()), 0, nv);
    if (!q) {
        if (erro)
            *erro = QStringLiteral("Texto grande demais para um QR Code");
        return r;
    }
    constexpr int margem = 1; // one module of quiet zone; the page around it is white
    const int w = q->width;
    const int total = w + 2 * margem;
    auto lista = std::make_shared<QList<QRectF>>();
    for (int y = 0; y < w; ++y) {
        // Reset for each row, so a run never carries over into the next one.
        int inicio = -1;
        for (int x = 0; x <= w; ++x) {
            // Each module has a byte of its own, stored row by row; only the lowest bit tells dark
            // from light, the others being the library's own flags.
            const bool escuro = x < w && (q->data[y * w + x] & 1);
            if (escuro && inicio < 0)
                inicio = x;
            if (!escuro && inicio >= 0) {
                // In a 21-module symbol total is 23, and the top edge of the first corner square,
                // modules 0 to 6 of row 0, becomes one rectangle at 1/23, 1/23, 7/23 wide and 1/23
                // high.
                lista->append(QRectF(double(inicio + margem) / total, double(y + margem) / total,
                                     double(x - inicio) / total, 1.0 / total));
                inicio = -1;
            }
        }
    }
    // The symbol belongs to this function; q->data must not be read after this.
    QRcode_free(q);
    r.modulos = lista;
    r.largura = total;
    r.altura = total;
    return r;
}

} // namespace relatorio
