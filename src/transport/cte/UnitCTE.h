#pragma once

#include "transport/TelaListaConhecimento.h"

// The CT-e (model 57) module screen: the CT-e of one month, optionally of one taker,
// and the operations on the selected one through TCTE; new, edited and cloned rows go
// through the editor TFormCTE_2, the correction letters through
// TFormCTE_CartaCorrecao, the events through the events viewer (model 57).
class TFormCTE : public TTelaListaConhecimento
{
    Q_OBJECT

public:
    explicit TFormCTE(QWidget *parent = nullptr);

protected:
    std::unique_ptr<TServicoListaConhecimento> servico() const override;
    int abreEditor(TAcao acao, int id) override;
    void abreCartaCorrecao(int id) override;
};
