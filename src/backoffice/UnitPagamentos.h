#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"
#include "app/KitTela.h"
#include "pos/UnitCalculadora.h"

#include <QDateTime>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The payments of one stored sale: register a further payment while it is
// underpaid, refund the excess while it is overpaid, delete or restore.
class TFormPagamentos : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormPagamentos(QWidget *parent = nullptr);
    ~TFormPagamentos() override;

    int ID_Venda = 0;
    int ID_Cliente = 0;

    void ConsultarPagamentos(int id);
    void btnRegistrarClick();
    void btnEstornarClick();
    void btnExcluirClick();
    // Prints the receipt of the current payment again.
    void btnImprimirCupomClick();
    // The calculator with its tape, the same file the register keeps: the keys
    // and results go on the tape under a stamp of this opening.
    void btnCalcClick();

    // The clock of the tape's stamps.
    std::function<QDateTime()> Agora = [] { return QDateTime::currentDateTime(); };

protected:
    void showEvent(QShowEvent *e) override;

private:
    Currency valorDigitado(bool &ok);
    void insere(Currency valor);

    TMemDataset BufDados;
    GradeDados m_grade;
    QLabel *LabelVenda, *LabelCliente, *LabelQTD, *LabelTotalVenda, *LabelTotalPago, *LabelRestante,
        *LabelParcelasPendentes, *LabelAcrescimos;
    QLineEdit *EditValor, *EditIdentificacao;
    QComboBox *ComboBoxFormaPagamento, *ComboBoxCartao;
    QCheckBox *CheckBoxAtivos;
    QPushButton *btnRegistrar, *btnExcluir, *btnEstornar, *btnImprimirCupom, *btnCalc;
    Currency m_parcelasPendentes;
    TFitaCalculadora m_fita;
};
