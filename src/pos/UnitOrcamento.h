#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class TColunasGrade;

// The quotes of a period (active or deleted, of one client or all): create,
// edit, delete or restore, print and bill. Faturado is true once a billing
// stored a sale; the opener then shows the sales list, where it is paid.
class TFormOrcamento : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormOrcamento(QWidget *parent = nullptr);
    ~TFormOrcamento() override;

    bool Faturado = false;
    int ID_ClienteFiltro = 0;

    void AtualizaLista(int idManter);
    void AtualizaCliente();
    void btnBuscaClienteClick(bool limpa);
    void BtnNovoClick(bool editar);
    void btnExcluirClick();
    void BtnImprimirClick();
    void BtnFaturarClick();
    // The hint of a row: "Não Faturado" or the sale, date and time of its billing.
    QString DicaLinha(int linha);
    // The background of a row (teal/pale green when billed).
    QColor CorLinha(int linha, bool selecionada);

    // What opens the item editor (by default TFormOrcamento_2, modally).
    std::function<void(int idOrca, int acao, int idCliente, const QString &cliente)> AbreEditor;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void DataSourceDadosDataChange();

    TMemDataset BufDados;
    TMemDatasetModelo *m_modelo = nullptr;
    TColunasGrade *m_colunas = nullptr;
    QTableView *DBGridDados = nullptr;
    QDateEdit *dtpInicio, *dtpFim;
    QCheckBox *CheckBoxAtivos;
    QLabel *LabelCliente, *LabelQTDRegistros;
    QToolButton *btnBuscaCliente, *btnLimpaCliente;
    QPushButton *BtnNovo, *btnEditar, *btnExcluir, *BtnImprimir, *BtnFaturar;
    int m_qtd = 0;
};

// Registers "TFormOrcamento" (returns "Faturado").
void RegistraOrcamentos();
