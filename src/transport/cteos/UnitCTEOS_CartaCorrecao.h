#pragma once

#include "transport/TelaCartaCorrecao.h"

// The correction letters (event 110110) of one CT-e OS, through TCTEOS
// (CTEOS_CARTA_CORRECAO): the shared letters screen (TTelaCartaCorrecao), the same as
// the CT-e's.
//
// Opener: `ID_CTEOS` before showing; the letters are listed on the first activation.
class TFormCTEOS_CartaCorrecao : public TTelaCartaCorrecao
{
    Q_OBJECT

public:
    explicit TFormCTEOS_CartaCorrecao(QWidget *parent = nullptr);

    int ID_CTEOS() const { return Documento(); }
    void setID_CTEOS(int id) { setDocumento(id); }
    // Reloads the letters, `id` current (else the first); browsing.
    void CarregarLista(int id = 0) { Atualizar(id); }
};
