#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The taker's disagreement (event 610110) with CT-e and CT-e OS that carriers issued
// against the company: the registered keys, sending the event with the operator's
// reason, and printing, exporting or deleting a row. Every database and fiscal step
// is a TCTE routine on a fresh object; the screen checks keys and guards the rows (a
// row sent, status 135 or 136, is not deleted).
class TFormRejeicaoCTE : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormRejeicaoCTE(QWidget *parent = nullptr);
    ~TFormRejeicaoCTE() override;

    TMemDataset &Dados() { return BufDados; }
    int Quantidade() const { return m_qtd; }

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
    QGroupBox *GroupBoxChave, *GroupBoxMotivo;
    QLineEdit *EditChave, *EditMotivo;
    QLabel *LabelStatus;
    QPushButton *btnAdicionarChave, *btnTransmitir, *btnImprimir, *btnExportar, *btnExcluir;
};
