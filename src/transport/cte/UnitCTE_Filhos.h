#pragma once

#include "transport/UnitTransporte_Filhos.h"

class QPushButton;
class QWidget;
class TCTE;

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

// The list forms (cargo, carried keys, previous CT-e): a grid of the CT-e's rows,
// "Adicionar", which stores a row at once, and "Excluir", which deletes the selected
// row at once, without a question (also Del on the grid), enabled while rows exist.
// Every change refreshes the list.
class TFormCTEListaFilho : public TFormCTEFilho
{
    Q_OBJECT

public:
    explicit TFormCTEListaFilho(QWidget *parent = nullptr);
    ~TFormCTEListaFilho() override;

    TMemDataset &Dados() { return BufDados; }

    void Atualizar(int id) override;
    void btnAdicionarClick();
    void btnExcluirClick();

protected:
    // Lists the rows of ID_CTE into `dados` (QTD_REG set).
    virtual void listar(TCTE &c, TMemDataset &dados) = 0;
    virtual void aplicaColunas() = 0;
    // Stores the fields as a new row; false, after its message, when refused.
    virtual bool adiciona() = 0;
    virtual void exclui(int id) = 0;
    // After each refresh.
    virtual void atualizado() {}

    TMemDataset BufDados;
    GradeDados m_grade;
    QPushButton *btnAdicionar, *btnExcluir;
};

// The title of the CT-e windows: the issuer's trade name followed by `sufixo`.
QString TituloCTE(const char *sufixo);
