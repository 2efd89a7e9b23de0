#pragma once

#include "app/QVPadrao.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QVariantMap>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TColunasGrade;

// The movement of one cash opening: its receipts (of the chosen payment form),
// refunds, expenses and withdrawals with their totals and the cash that should
// be in the drawer. The opener sets ID_AberturaCaixa before showing it and may
// read the totals after it closes; they always cover every payment form.
class TFormMovimentoCaixa : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormMovimentoCaixa(QWidget *parent = nullptr);
    ~TFormMovimentoCaixa() override;

    int ID_AberturaCaixa = 0;
    Currency Receitas, Despesas, Estornos, EmCaixa;

    void Atualizar();
    void btnCupomDetalhadaClick(bool resumida);
    void btnA4DetalhadaClick();
    // Opens the sales list ("TFormVendas") on the sale of the clicked receipt
    // (or refund, with `estornos`): parameters "ID" (the sale) and "DATA" (its
    // date, the start of the list's period); then reloads and puts the grid back
    // on the same payment.
    void DBGridReceitasDblClick(bool estornos = false);
    // Opens the expenses ("TFormDespesas") or withdrawals ("TFormSangrias")
    // screen on the clicked row (parameters "ID" and "DATA"), then reloads and
    // puts the grid back on the same row.
    void DBGridDespesasDblClick();
    void DBGridSangriaDblClick();

protected:
    void showEvent(QShowEvent *ev) override;
    void resizeEvent(QResizeEvent *ev) override;

private:
    void abreLancamento(const char *formulario, TMemDataset &dados, QTableView *grade);
    // Opens the screen with the parameters, then reloads and selects row `id` again.
    void abreEVolta(const char *formulario, const QVariantMap &parametros, TMemDataset &dados, QTableView *grade,
                    int id);
    // Column widths are shares of the grid's width less 40 pixels.
    void ajustaLarguras();
    QTableView *grade(const char *nome, TMemDataset &dados, TColunasGrade *&colunas);

    TMemDataset BufReceitas, BufEstornos, BufDespesas, BufSangria;
    QList<TMemDatasetModelo *> m_modelos;
    QList<QTableView *> m_grades;
    TColunasGrade *m_colReceitas = nullptr, *m_colEstornos = nullptr, *m_colDespesas = nullptr,
                  *m_colSangria = nullptr;
    QTableView *DBGridReceitas, *DBGridEstornos, *DBGridDespesas, *DBGridSangria;
    QComboBox *ComboBoxFormaPag;
    QLabel *LabelReceitas, *LabelDespesas, *LabelEstornos, *LabelSangria, *LabelTroco, *LabelSaldo, *LabelEmCaixa;
    QPushButton *btnA4Detalhada, *btnCupomDetalhada, *btnCupomResumida;
};

// Registers "TFormMovimentoCaixa": argument "ID_AberturaCaixa" (the current
// opening when absent); it returns Receitas, Despesas, Estornos and EmCaixa.
void RegistraMovimentoCaixa();
