#pragma once

#include "app/QVPadrao.h"
#include "database/TipoConexao.h"
#include "platform/sql/MemDataset.h"
#include "app/KitTela.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TColunasGrade;

// Withdrawals of this terminal, of the current opening or of a period:
// browse, add, change, delete or restore.
class TFormSangrias : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormSangrias(QWidget *parent = nullptr);
    ~TFormSangrias() override;

    // The one refresh; moves to `id` when listed.
    void Consultar(int id);
    void btnNovoClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();

    TAcao Acao() const { return m_acao; }
    QDateEdit *dtpInicio, *dtpFim;

private:
    int idAtual() const;

    TMemDataset BufDados;
    GradeDados m_grade;
    TMemDatasetModelo *DataSourceDados;
    TColunasGrade *m_colunas;
    QTableView *DBGridDados;
    QCheckBox *CheckBoxAtivos, *CheckBoxCaixaAtual;
    QLineEdit *EditDescr, *EditValor;
    QLabel *LabelTotal, *LabelQTDReg;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir;
    TAcao m_acao = acNulo;
    int m_quantidade = 0;
};
