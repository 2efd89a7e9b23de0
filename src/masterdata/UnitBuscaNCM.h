#pragma once

#include "masterdata/TelasBusca.h"

// Look-up of the NCM codes with their descriptions; the chosen code in NCM().
class TFormBuscaNCM : public TFormBuscaLista
{
    Q_OBJECT

public:
    explicit TFormBuscaNCM(QWidget *parent = nullptr);

    QString NCM() const { return m_resultado; }
};
