#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QLineEdit;
class QTableView;
class TColunasGrade;

// The light client picker of the network modes: every client is read once, when
// the screen is created, and the search filters that copy in memory. A text of
// digits only picks the client with that ID; any other text keeps the rows whose
// name, trade name, CNPJ or CPF contain it (letter case and accents aside).
// Enter or a double-click picks into ID and closes.
class TFormBuscaClientes : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormBuscaClientes(QWidget *parent = nullptr);
    ~TFormBuscaClientes() override;

    int ID() const { return m_id; }
    void setID(int v) { m_id = v; }

    void EditBuscaChange();
    void DBGridDadosDblClick();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    int m_id = 0;
    TMemDataset BufDados;
    TMemDatasetModelo *DataSource;
    TColunasGrade *m_colunas;
    QTableView *DBGridDados;
    QLineEdit *EditBusca;
};
