#pragma once

#include "app/QVPadrao.h"

// The correction letters (event 110110) of one CT-e OS.
// Opener: `ID_CTEOS` before showing.
class TFormCTEOS_CartaCorrecao : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormCTEOS_CartaCorrecao(QWidget *parent = nullptr);

    int ID_CTEOS() const { return m_idCTEOS; }
    void setID_CTEOS(int id) { m_idCTEOS = id; }

private:
    int m_idCTEOS = 0;
};
