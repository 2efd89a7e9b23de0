#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QLabel;
class QPushButton;

// The log of the monthly packages of fiscal XML sent to the accountant: one row
// per month and model, newest registration first, for the period of the pickers.
// In administrator mode a row can be deleted, so that its month is registered
// and sent again.
class TFormRelatorioEnvioXML : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormRelatorioEnvioXML(QWidget *parent = nullptr);
    ~TFormRelatorioEnvioXML() override;

    TMemDataset &Dados() { return BufDados; }
    // Lists the period the pickers show; the row `id` becomes current, else the first.
    void AtualizarLista(int id = 0);
    void btnExcluirClick();

protected:
    void resizeEvent(QResizeEvent *ev) override;

private:
    void ajustaColunas();

    TMemDataset BufDados;
    GradeDados m_grade;
    KitTela::Periodo m_periodo;
    QLabel *LabelReg;
    QPushButton *btnExcluir;
};
