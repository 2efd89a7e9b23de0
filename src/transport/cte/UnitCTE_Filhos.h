#pragma once

#include "transport/UnitTransporte_Filhos.h"

class QWidget;

// What the sub-forms of the CT-e editor share: the CTE row whose children they
// edit (ID_CTE, set before showing).
class TFormCTEFilho : public TFormTransporteFilho
{
    Q_OBJECT

public:
    explicit TFormCTEFilho(QWidget *parent = nullptr) : TFormTransporteFilho(parent) {}

    int ID_CTE() const { return m_idCTE; }
    void setID_CTE(int id) { m_idCTE = id; }

protected:
    int m_idCTE = 0;
};

// The client list in pick mode over `dono`: the client picked, 0 when none was.
int EscolheClienteCTE(QWidget *dono);
// The title of the CT-e windows: the issuer's trade name followed by `sufixo`.
QString TituloCTE(const char *sufixo);
