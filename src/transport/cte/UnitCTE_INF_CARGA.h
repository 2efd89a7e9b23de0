#pragma once

#include "transport/cte/UnitCTE_Filhos.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The cargo quantities of a CT-e (unit, measure, quantity), each added or deleted
// at once. A quantity of 0 is refused.
class TFormCTE_INF_CARGA : public TFormCTEFilho
{
    Q_OBJECT

public:
    explicit TFormCTE_INF_CARGA(QWidget *parent = nullptr);
    ~TFormCTE_INF_CARGA() override;

    TMemDataset &Dados() { return BufDados; }

    void Atualizar(int id) override;
    void btnAdicionarClick();
    void btnExcluirClick();

private:
    TMemDataset BufDados;
    GradeDados m_grade;
    QComboBox *ComboBoxCUNID;
    QLineEdit *EditTPMED, *EditQCARGA;
    QPushButton *btnAdicionar, *btnExcluir;
};
