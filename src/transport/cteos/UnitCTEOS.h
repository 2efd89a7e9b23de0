#pragma once

#include "transport/TelaListaConhecimento.h"

// The CT-e OS (model 67) module screen: the CT-e OS of one month, optionally of one
// taker, and the operations on the selected one through TCTEOS; new, edited and
// cloned rows go through the editor TFormCTEOS_2, the correction letters through
// TFormCTEOS_CartaCorrecao, the events through the events viewer (model 67).
class TFormCTEOS : public TTelaListaConhecimento
{
    Q_OBJECT

public:
    explicit TFormCTEOS(QWidget *parent = nullptr);

protected:
    std::unique_ptr<TServicoListaConhecimento> servico() const override;
    int abreEditor(TAcao acao, int id) override;
    void abreCartaCorrecao(int id) override;
};
