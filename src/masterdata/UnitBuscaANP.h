#pragma once

#include "masterdata/TelasBusca.h"

// Look-up of the fuel codes with their descriptions; the chosen code in ANP().
class TFormBuscaANP : public TFormBuscaLista
{
    Q_OBJECT

public:
    explicit TFormBuscaANP(QWidget *parent = nullptr);

    QString ANP() const { return m_resultado; }
};
