#pragma once

#include "transport/cte/UnitCTE_Filhos.h"

class QLineEdit;

// The access keys of the NF-e a CT-e carries, each added or deleted at once. A key
// is stored as its 44 digits (dots and blanks of a pasted key dropped) and refused
// when its check digit fails; the field keeps its text after an add.
class TFormCTE_CHAVES : public TFormCTEListaFilho
{
    Q_OBJECT

public:
    explicit TFormCTE_CHAVES(QWidget *parent = nullptr);

protected:
    void listar(TCTE &c, TMemDataset &dados) override;
    void aplicaColunas() override;
    bool adiciona() override;
    void exclui(int id) override;

private:
    QLineEdit *EditChave;
};
