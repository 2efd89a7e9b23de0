#pragma once

#include "app/QVPadrao.h"
#include "database/TipoConexao.h"
#include "platform/sql/MemDataset.h"
#include "app/KitTela.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Expenses of this terminal for a period, a group and a search text: browse,
// add, change, delete or restore.
class TFormDespesas : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormDespesas(QWidget *parent = nullptr);
    ~TFormDespesas() override;

    void Consultar(int id);
    void btnNovoClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    // "Listadas" (A4), "Listadas CUPOM" (receipt of the list) or "Selecionada
    // CUPOM" (the payment receipt of the current expense).
    void btnImprimirClick();
    TAcao Acao() const { return m_acao; }

    QDateEdit *dtpInicio, *dtpFim;

private:
    int idAtual() const;

    TMemDataset BufDados;
    GradeDados m_grade;
    QLineEdit *EditBusca, *EditDescr, *EditValor;
    QComboBox *ComboBoxGrupoBusca, *ComboBoxGrupo;
    QCheckBox *CheckBoxOrdenarPorGrupo, *CheckBoxAtivos;
    QLabel *LabelTotal;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir, *btnImprimir;
    TAcao m_acao = acNulo;
    int m_quantidade = 0;
};
