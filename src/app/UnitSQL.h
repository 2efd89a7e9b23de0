#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// The administrator's SQL console on the program's own connection: one statement
// in a free-text editor; "Open" shows a query's rows in the grid, "Executar" runs
// any other statement and commits it after a confirmation. Buttons write ready
// statements for the chosen table into the editor (appended, never run).
class TFormSQL : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormSQL(QWidget *parent = nullptr);
    ~TFormSQL() override;

    // True when the text, upper-cased (ASCII letters) and trimmed of blanks and
    // control characters, begins with "SELECT".
    static bool EhConsulta(const QString &texto);

    void MemoSQLChange();
    void btnExecutarClick();
    void btnAutoIncrementoClick();
    void btnMaxIDClick();
    void btnSelectClick();
    void btnLimparClick();

protected:
    void resizeEvent(QResizeEvent *ev) override;

private:
    void acrescenta(const QString &linha);
    void posiciona();

    TMemDataset BufDados;
    TMemDatasetModelo *DataSourceDados;
    QPlainTextEdit *MemoSQL;
    QGroupBox *GroupBox1;
    QComboBox *ComboBoxTabelas;
    QPushButton *btnAutoIncremento, *btnSelect, *btnMaxID, *btnLimpar, *btnExecutar;
    QTableView *DBGridDados;
};
