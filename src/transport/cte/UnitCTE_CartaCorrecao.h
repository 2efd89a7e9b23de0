#pragma once

#include "transport/TelaCartaCorrecao.h"

// The correction letters (event 110110) of one CT-e, through TCTE (CTE_CARTA_CORRECAO):
// the shared letters screen (TTelaCartaCorrecao).
//
// Opener: `ID_CTE` before showing; the letters are listed on the first activation.
class TFormCTE_CartaCorrecao : public TTelaCartaCorrecao
{
    Q_OBJECT

public:
    explicit TFormCTE_CartaCorrecao(QWidget *parent = nullptr);

    int ID_CTE() const { return Documento(); }
    void setID_CTE(int id) { setDocumento(id); }
};
