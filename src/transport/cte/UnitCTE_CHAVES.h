#pragma once

#include "transport/cte/UnitCTE_Filhos.h"

class QLineEdit;
class QPushButton;

// The access keys of the NF-e a CT-e carries, each added or deleted at once. A key
// is stored as its 44 digits (dots and blanks of a pasted key dropped) and refused
// when its check digit fails.
class TFormCTE_CHAVES : public TFormCTEFilho
{
    Q_OBJECT

public:
    explicit TFormCTE_CHAVES(QWidget *parent = nullptr);
    ~TFormCTE_CHAVES() override;

    TMemDataset &Dados() { return BufDados; }

    void Atualizar(int id) override;
    void btnAdicionarClick();
    void btnExcluirClick();

private:
    TMemDataset BufDados;
    GradeDados m_grade;
    QLineEdit *EditChave;
    QPushButton *btnAdicionar, *btnExcluir;
};
