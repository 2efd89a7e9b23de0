#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"
#include "app/KitTela.h"
#include "pos/libVendas.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TColunasGrade;

// The items of one stored sale: add an item, give part or all of one back to
// stock, put a surcharge or a discount on one item or on all of them. Each
// change is stored at once with its audit row.
//
// The surcharge and discount dialog is the registered screen "TFormDescAcres":
// it gets "Operacao" ("toAcrescimo" or "toDesconto") and hands back "Aplica"
// (bool), "Forma" (TVenda::FormaAjuste) and "Valor" (plain decimal text).
class TFormVendasItens : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormVendasItens(QWidget *parent = nullptr);
    ~TFormVendasItens() override;

    void ConsultarItens(int idItem);
    void btnAcrescentarItemClick();
    void btnDevolverItemClick();
    void btnAjusteClick(bool acrescimo);

    int ID_Venda = 0;
    int IDCliente = 0;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    int idAtual() const;
    // The typed quantity; false (after "QTD inválido!") for a text that is not
    // a number or a quantity of 0 or less.
    bool leQuantidade(Currency &qtd);
    // The 500 warning and the 7000 refusal; false when refused.
    bool quantidadeAceita(Currency qtd);

    TMemDataset BufDados;
    GradeDados m_grade;
    TColunasGrade *m_colunas;
    QTableView *DBGridDados;
    QLineEdit *EditQTD;
    QLabel *LabelCliente, *LabelNVenda, *LabelTotalVendas, *LabelPago, *LabelRestante, *LabelQTDItens;
    QPushButton *btnAcrescentarItem, *btnDevolverItem, *btnAcrescimo, *btnDesconto;
};
