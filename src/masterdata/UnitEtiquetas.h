#pragma once

#include "app/QVGrade.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// The label queue: add products (or edited texts and prices) with a number of
// copies, delete one or all, and print the queue in the chosen model (kept in
// the company setting ModeloEtiqueta). Models 30 and above go to the label
// printer; the others are previewed.
class TFormEtiquetas : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormEtiquetas(QWidget *parent = nullptr);
    ~TFormEtiquetas() override;

    void ComboBoxModeloChange();
    void EditCPRODExit();
    void btnConsultaProdutoClick();
    void btnAdicionarClick();
    void btnExcluirSelecionadaClick(QObject *sender);
    void btnGerarClick();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void CarregaProduto(int id);
    void AtualizaEtiquetas(int id);
    int idAtual() const;

    TMemDataset BufEtiquetas;
    TMemDatasetModelo *DataSource;
    TColunasGrade *m_colunas;
    QTableView *DBGridEtiquetas;
    QComboBox *ComboBoxModelo, *ComboBoxImpressora;
    QLineEdit *EditCPROD, *EditXPROD, *EditUCOM, *EditVENDA, *EditVALOR_PROMO, *EditQTD, *EditMargem;
    QToolButton *btnConsultaProduto;
    QPushButton *btnAdicionar, *btnExcluirSelecionada, *btnExcluirTodas, *btnGerar, *btnGerarExportar;
};
