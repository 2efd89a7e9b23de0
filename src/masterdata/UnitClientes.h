#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TColunasGrade;

// The client list: search, new, edit, delete and restore, copy of a supplier into
// a client. In pick mode (Busca) a double-click or Enter in the search box picks
// the current row into ID_Cliente and closes. Client 1 (the walk-in consumer) can
// be neither changed nor deleted.
class TFormClientes : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormClientes(QWidget *parent = nullptr);
    ~TFormClientes() override;

    bool Busca() const { return m_busca; }
    void setBusca(bool v) { m_busca = v; }
    int ID_Cliente() const { return m_idCliente; }

    // Reloads the list and selects `id` (the first row when it is not listed).
    void Consultar(int id);
    void EditBuscarChange();
    void CheckBoxAtivosChange();
    void BtnNovoClick(QObject *sender);
    void DBGridDadosDblClick();
    void btnExcluirClick();
    void BtnClonarFornecedorClick();
    void BtnImprimirClick();
    void BtnAniversariantesClick();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    int idAtual() const;

    bool m_busca = false;
    int m_idCliente = 0;
    TMemDataset BufDados;
    TMemDatasetModelo *DataSource;
    TColunasGrade *m_colunas;
    QTableView *DBGridDados;
    QLineEdit *EditBuscar;
    QCheckBox *CheckBoxAtivos;
    QPushButton *BtnNovo, *BtnEditar, *btnExcluir, *BtnImprimir, *BtnAniversariantes, *BtnClonarFornecedor;
    QLabel *LabelQTDRegistros;
};
