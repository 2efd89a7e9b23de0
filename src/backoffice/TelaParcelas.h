#pragma once

#include "app/QVPadrao.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"
#include "app/KitTela.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TVenda;

// What the installment screens share: the list with fine and interest as of a
// calculation date, the ticks of the "X" column with their totals, the change,
// and receiving the ticked installments. The screen lists through
// ConsultarParcelas and lays the controls out itself.
class TTelaParcelas : public TQVPadrao
{
    Q_OBJECT

public:
    // `milhar`: the selection amounts are shown with thousands separators.
    TTelaParcelas(QWidget *parent, bool milhar);
    ~TTelaParcelas() override;

    // Lists again and returns to the installment `id` (first row when absent).
    virtual void ConsultarParcelas(int id) = 0;

    void DBGridDadosCellClick(const QModelIndex &indice);
    void ComboBoxFormaPagamentoChange();
    void EditRecebidoChange();
    void CheckBoxCobrarAcrescimoChange();
    void btnRecalcularClick();
    void btnReceberParcelasSelecionadasClick();

    Currency TotalSelecionado() const { return m_totalSelecionado; }
    Currency Troco() const { return m_troco; }

protected:
    // The fine of "Multa R$" and the monthly rate of "Juros %" as a fraction
    // (percentage / 100, 4 decimals); 0 for what does not convert.
    Currency multa() const;
    Currency taxaJuros() const;
    // Whether both boxes hold a number; the first that does not is refused
    // naming it. A listing checks it first: a garbled rate never lists as 0.
    bool acrescimosLegiveis();
    // Sets up the fine and interest controls from the settings, without
    // listing; fills the payment forms and card brands.
    void iniciaControles();
    // After a listing: keeps the count and the selection of `v` and shows it.
    void mostraSelecao(TVenda &v, int quantidade);
    void AtualizaSelecao(int selecionadas, Currency multaJuros);
    // The screen's own buttons that follow the selection.
    virtual void habilitaSelecao(bool selecionadas) { (void)selecionadas; }
    // Runs after the payments of a receive were written, before listing again.
    virtual void aposReceber() {}
    int idAtual() const;
    QString valor(Currency v) const;

    TMemDataset BufDados;
    GradeDados m_grade;
    QTableView *DBGridDados;
    QDateEdit *dtpDataCalculo;
    QLineEdit *EditMulta, *EditJuros, *EditRecebido, *EditIdentificacao;
    QCheckBox *CheckBoxCobrarAcrescimo;
    QComboBox *ComboBoxFormaPagamento, *ComboBoxCartao;
    QPushButton *btnRecalcular, *btnReceberParcelasSelecionadas;
    QLabel *LabelQTDEncontradas, *LabelQTDSelecionadas, *LabelTotalSelecionado, *LabelMultaJuros, *LabelTroco;
    int m_quantidade = 0;
    Currency m_totalSelecionado, m_troco;

private:
    void preencheAcrescimos(bool cobrar);
    bool m_milhar;
};
