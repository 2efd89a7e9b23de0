#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The recipient's rejection (event 210220, "not recognised") of NF-e issued to
// the company by others: the registered keys, sending the event, and printing,
// exporting or deleting a registered one. Every database and fiscal step is a
// TFiscal routine; the screen keeps the list, checks keys and guards the rows
// (a row sent, status 135 or 136, is neither sent again nor deleted).
class TFormRejeicaoNF : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormRejeicaoNF(QWidget *parent = nullptr);
    ~TFormRejeicaoNF() override;

    TMemDataset &Dados() { return BufDados; }
    int QtdRegistros() const { return m_qtd; }

    // Reloads the list; the row `id` becomes current, else the first.
    void Consultar(int id);
    void btnAdicionarChaveClick();
    void btnTransmitirClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnExcluirClick();

protected:
    void resizeEvent(QResizeEvent *ev) override;

private:
    void ajustaColunas();
    void DataSourceDadosDataChange();
    bool linha() const { return m_qtd > 0 && !BufDados.eof(); }

    TMemDataset BufDados;
    GradeDados m_grade;
    int m_qtd = 0;
    QGroupBox *GroupBoxChave;
    QLineEdit *EditChave;
    QLabel *LabelStatus;
    QPushButton *btnAdicionarChave, *btnTransmitir, *btnImprimir, *btnExportar, *btnExcluir;
};
