#pragma once

#include "app/QVPadrao.h"
#include "database/TipoConexao.h"

// The editor of one CT-e OS. The opener sets Acao and ID_CTEOS and shows it
// modally; ID_CTEOS is afterwards the row worked on.
class TFormCTEOS_2 : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormCTEOS_2(QWidget *parent = nullptr);

    TAcao Acao() const { return m_acao; }
    void setAcao(TAcao acao) { m_acao = acao; }
    int ID_CTEOS() const { return m_idCTEOS; }
    void setID_CTEOS(int id) { m_idCTEOS = id; }

private:
    TAcao m_acao = acNulo;
    int m_idCTEOS = 0;
};
