#pragma once

#include "backoffice/TelaParcelas.h"

class QAction;
class QMenu;

// The installments of one sale: lists them with days late, fine and interest,
// receives the ticked ones, deletes or restores them, changes their dates or
// value, creates installments for what no installment covers, and prints the
// booklet. The opener sets ID_Venda and ID_Cliente before showing it.
class TFormParcelas : public TTelaParcelas
{
    Q_OBJECT

public:
    explicit TFormParcelas(QWidget *parent = nullptr);
    ~TFormParcelas() override;

    int ID_Venda = 0;
    int ID_Cliente = 0;

    void ConsultarParcelas(int id) override;
    void CheckBoxAtivasChange();
    void btnExcluirSelecionadasClick();
    // The clicked menu item decides: "Alterar Data", "Alterar Vencimento" or "Alterar Valor".
    void MAlterarVencimentoClick(QAction *item);
    void btnCriarParcelasClick();
    void btnGerarCarneClick();

    Currency ValorSemParcela() const { return m_valorSemParcela; }
    // Whether the "Total" cell of a row is drawn as owed (red) or settled (green).
    bool TotalDevido(int linha) const;

protected:
    void showEvent(QShowEvent *e) override;
    void habilitaSelecao(bool selecionadas) override;

private:
    QLabel *LabelVenda, *LabelCliente, *LabelTotalParcelas, *LabelTotalVenda, *LabelTotalPago, *LabelTotalRestante,
        *LabelValorSemParcela;
    QCheckBox *CheckBoxAtivas;
    QPushButton *btnExcluirSelecionadas, *btnCriarParcelas, *btnGerarCarne;
    QMenu *PopupMenu;
    QAction *MAlterarData, *MAlterarVencimento, *MAlterarValor;
    Currency m_valorSemParcela;
};
