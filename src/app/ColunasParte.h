#pragma once

#include "app/QVGrade.h"

#include <QString>
#include <QWidget>

// The columns of a list screen's grid laid out as shares of the grid's width less
// `margem` pixels (the row header and the scroll bar): each centred, a share of 0 a
// hidden column. Made again at each resize, so the widths follow the grid.
class ColunasParte
{
public:
    explicit ColunasParte(const QWidget *grade, int margem = 40) : m_largura(qMax(grade->width() - margem, 0)) {}

    TColunasGrade::Coluna operator()(const char *campo, const char *titulo, double parte) const
    {
        return {QString::fromUtf8(campo), QString::fromUtf8(titulo), int(m_largura * parte), Qt::AlignCenter,
                parte > 0};
    }

private:
    int m_largura;
};
