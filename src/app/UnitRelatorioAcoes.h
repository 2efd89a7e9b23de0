#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TColunasGrade;

// The change log of this terminal for a period and a search text. Every change
// of a date or of the search reloads at once; a double-click shows the row's
// whole identification; "Imprimir" previews the list as a report.
class TFormRelatorioAcoes : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormRelatorioAcoes(QWidget *parent = nullptr);
    ~TFormRelatorioAcoes() override;

    // Rows of the last load.
    int QuantidadeRegistros() const { return m_quantidade; }

    void CarregaDados();
    void btnLimpaBuscaClick();
    void DBGridDadosDblClick();
    void btnImprimirClick();

protected:
    void resizeEvent(QResizeEvent *ev) override;

private:
    void periodoDoMes();
    void FormResize();

    TMemDataset BufDados;
    TMemDatasetModelo *DataSourceDados;
    TColunasGrade *m_colunas;
    QTableView *DBGridDados;
    QGroupBox *GroupBoxPeriodo, *GroupBoxBusca;
    QDateEdit *dtpInicio, *dtpFim;
    QLineEdit *EditBusca;
    QToolButton *btnLimpaBusca;
    QPushButton *btnImprimir;
    QLabel *LabelQTDReg;
    int m_quantidade = 0;
};
