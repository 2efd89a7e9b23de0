#pragma once

#include "transport/cte/UnitCTE_Filhos.h"

class QComboBox;
class QLineEdit;

// The cargo quantities of a CT-e (unit, measure, quantity), each added or deleted
// at once. A quantity of 0 is refused; the fields keep their values after an add.
class TFormCTE_INF_CARGA : public TFormCTEListaFilho
{
    Q_OBJECT

public:
    explicit TFormCTE_INF_CARGA(QWidget *parent = nullptr);

protected:
    void listar(TCTE &c, TMemDataset &dados) override;
    void aplicaColunas() override;
    bool adiciona() override;
    void exclui(int id) override;

private:
    QComboBox *ComboBoxCUNID;
    QLineEdit *EditTPMED, *EditQCARGA;
};
