/*
 * Declares a form with two states, browsing and editing, told apart by m_acao.
 */
#pragma once

#include "app/QVPadrao.h"
#include "database/TipoConexao.h"
#include "platform/sql/MemDataset.h"
#include "app/KitTela.h"

class QLineEdit;
class QPushButton;
class QTableView;
class TColunasGrade;

// The expense groups: add or rename (names are unique).
class TFormDespesasGrupo : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormDespesasGrupo(QWidget *parent = nullptr);
    ~TFormDespesasGrupo() override;

    void Consultar(int id);
    void btnNovoClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    TAcao Acao() const { return m_acao; }

private:
    TMemDataset BufDados;
    GradeDados m_grade;
    // Shortcuts to parts of m_grade, set by the constructor right after it creates the grid.
    TMemDatasetModelo *DataSourceDados;
    TColunasGrade *m_colunas;
    QTableView *DBGridDados;
    QLineEdit *EditDescr;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar;
    TAcao m_acao = acNulo;
    // Row count of the last Consultar; Editar is enabled only when it is above zero.
    int m_quantidade = 0;
};
