#pragma once

#include "platform/report/Elementos.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

namespace relatorio {

// The dark modules of a symbol, as rectangles in fractions (0..1) of the
// symbol's width and height, quiet zones included. Null, with `erro` filled,
// when the text cannot be encoded.
struct Simbolo {
    std::shared_ptr<const QList<QRectF>> modulos;
    int largura = 0; // modules across, quiet zones included
    int altura = 0;  // rows (1 for a linear code)
};
Simbolo GeraCodigoBarras(TipoCodigo tipo, const QString &texto, QString *erro = nullptr);
Simbolo GeraCodigoQR(const QString &texto, CodigoQR::Nivel nivel, QString *erro = nullptr);

} // namespace relatorio
