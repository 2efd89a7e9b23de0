/*
 * Answers a report's cell requests by field name; an unknown column or row gives an invalid
 * QVariant.
 */
#include "app/FonteRelatorio.h"

QVariant TFonteMemDataset::valor(int linha, const QString &campo) const
{
    const int coluna = m_dados.indiceColuna(campo);
    if (coluna < 0 || linha < 0 || linha >= m_dados.quantidade())
        return QVariant();
    return m_dados.valor(linha, coluna).toVariant();
}
