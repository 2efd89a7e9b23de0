#pragma once

#include "app/QVPadrao.h"
#include "database/TipoConexao.h"
#include "platform/sql/MemDataset.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TColunasGrade;

// The items of one quote with one edit area for adding and changing an item.
// Opened with Acao = acNovo it first asks whether to create a new quote for
// ID_Cliente.
class TFormOrcamento_2 : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormOrcamento_2(QWidget *parent = nullptr);
    ~TFormOrcamento_2() override;

    TAcao Acao = acNulo;
    int ID_Orca = 0;
    int ID_Cliente = 0;
    QLabel *LabelCliente;

    void AtualizaItens(int idManter);
    void btnNovoClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void EditCPRODExit();
    void btnBuscaItemClick();
    void EditQTDChange();

private:
    void FormActivate();
    // Fills text and price from the product of the code box; `sobrescreve`
    // replaces a text already typed.
    void carregaProduto(bool sobrescreve);
    void habilitaEdicao(bool editando);

    TMemDataset BufDados;
    TMemDatasetModelo *m_modelo = nullptr;
    TColunasGrade *m_colunas = nullptr;
    QTableView *DBGridDados = nullptr;
    QLineEdit *EditCPROD, *EditDESCR, *EditQTD, *EditVUN, *EditDesconto, *EditTotal;
    QToolButton *btnBuscaItem;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir;
    QLabel *LabelNumero, *LabelTotal, *LabelQTDItens;
    int m_qtdItens = 0;
};
