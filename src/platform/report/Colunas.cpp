/*
 * Fits text into report boxes by measuring it with the prepared font, then shrinking it, wrapping
 * it or padding it with blank lines. The measurements go through Quebra, LarguraTexto and
 * AlturaLinha, and the functions that fit or fill change the caller's Texto in place.
 */
#include "platform/report/Colunas.h"

#include "platform/report/Fontes.h"
#include "platform/report/Medida.h"

#include <algorithm>

namespace relatorio {

namespace {

QStringList Quebra(const Texto &memo, const QString &texto)
{
    return QuebraLinhas(Prepara(memo.fonte), texto, memo.ret.width());
}

} // namespace

int LinhasQuebradas(const Texto &memo) { return std::max(1, int(Quebra(memo, memo.texto).size())); }

double AlturaLinhaMemo(const Texto &memo) { return AlturaLinha(Prepara(memo.fonte)); }

void ReduzAteCaber(Texto &memo, double minimo)
{
    // Measures afresh at each call, since every smaller size changes both the wrapping and the
    // line height. The 0.01 mm absorbs rounding.
    const auto cabe = [&memo] {
        if (!memo.quebraLinhas)
            return LarguraTexto(Prepara(memo.fonte), memo.texto) <= memo.ret.width();
        return LinhasQuebradas(memo) * AlturaLinhaMemo(memo) <= memo.ret.height() + 0.01;
    };
    double pt = memo.fonte.pointSizeF();
    // From 10 pt with a minimum of 8.2, it tries 9.5, 9 and 8.5, then stops. The text may still
    // not fit then, and no result tells the caller.
    while (pt - 0.5 >= minimo && !cabe()) {
        pt -= 0.5;
        memo.fonte.setPointSizeF(pt);
    }
}

void CabeOuQuebra(Texto &valor, const QRectF &area, double minimo, double minimoMemo)
{
    if (valor.texto.isEmpty() || valor.quebraLinhas)
        return;
    const double pt = valor.fonte.pointSizeF();
    ReduzAteCaber(valor, minimo);
    if (LarguraTexto(Prepara(valor.fonte), valor.texto) <= valor.ret.width())
        return;
    // Must be set before the second ReduzAteCaber, which then tests wrapped height in the new area
    // instead of one-line width.
    valor.quebraLinhas = true;
    valor.ret = area;
    valor.alinhamento = (valor.alinhamento & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    valor.fonte.setPointSizeF(pt);
    ReduzAteCaber(valor, minimoMemo);
}

int PreencheColunas(const std::vector<Texto *> &colunas, const std::vector<QStringList> &celulas)
{
    std::vector<QStringList> saida(colunas.size());
    qsizetype linhas = 0;
    for (const QStringList &c : celulas)
        linhas = std::max(linhas, c.size());
    int total = 0;
    for (qsizetype l = 0; l < linhas; ++l) {
        std::vector<QStringList> partes(colunas.size());
        // Starts at 1 so that a row of empty cells still takes a line.
        qsizetype altura = 1;
        for (size_t i = 0; i < colunas.size() && i < celulas.size(); ++i) {
            partes[i] = Quebra(*colunas[i], l < celulas[i].size() ? celulas[i].at(l) : QString());
            altura = std::max(altura, partes[i].size());
        }
        // If a row's cells wrap to 1 and 3 lines, the first gets two blanks and the total grows by
        // 3. A column without cells is padded alike.
        for (size_t i = 0; i < colunas.size(); ++i) {
            while (partes[i].size() < altura)
                partes[i] << QString();
            saida[i] << partes[i];
        }
        total += int(altura);
    }
    for (size_t i = 0; i < colunas.size(); ++i)
        colunas[i]->texto = saida[i].join(u'\n');
    return total;
}

} // namespace relatorio
