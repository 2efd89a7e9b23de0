#pragma once

#include "app/QVPadrao.h"
#include "masterdata/UnitProdutos2.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TColunasGrade;

// The product list: a filtered, ordered grid of products with new, edit, clone,
// delete and restore, invalid NCMs, expiring products and the scale export. The
// group, order, direction and stock filters are company settings, restored the
// next time the list opens. In pick mode (Busca) a double-click or Enter in the
// search box picks the current row into CPROD, ID_Produto, Descr and Valor.
// The stock column shows only to users with VER_ESTOQUE; editing needs
// ALTERA_PRODUTO.
class TFormProdutos : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormProdutos(QWidget *parent = nullptr);
    ~TFormProdutos() override;

    bool Busca() const { return m_busca; }
    void setBusca(bool v) { m_busca = v; }
    // The caller's typed text: the list filters at once.
    void setTextoBusca(const QString &texto);
    QString CPROD() const { return m_cprod; }
    int ID_Produto() const { return m_idProduto; }
    QString Descr() const { return m_descr; }
    Currency Valor() const { return m_valor; }
    // Link mode: the caller fills ItemXML; afterwards ItemXML.CPROD holds the code
    // picked or created (empty when none).
    bool Vinculo() const { return m_vinculo; }
    void setVinculo(bool v) { m_vinculo = v; }
    TItemXML ItemXML;

    void FormShow();
    void ComboBoxGrupoChange(QObject *sender);
    void DBGridProdutosDblClick();
    void btnClonarClick(QObject *sender);
    void btnExcluirClick();
    void btnImprimirClick();
    void btnNCMInvalidoClick();
    void btnProdutosVencidosClick();
    void btnExportBalancaClick();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;

private:
    // The constructor's parts: the controls, the handlers, the list's set-up.
    void criaControles();
    void ligaEventos();
    void preparaLista();
    void AtualizaLista(int id);
    void mostraLinhas(int n, int id);
    int idAtual() const;
    QVariant campoAtual(const QString &campo) const;

    bool m_busca = false, m_vinculo = false, m_alteraProduto = false, m_mostrado = false, m_carregando = true;
    QString m_cprod, m_descr;
    int m_idProduto = 0;
    Currency m_valor;
    TMemDataset BufDados;
    TMemDatasetModelo *DataSource;
    TColunasGrade *m_colunas;
    QTableView *DBGridProdutos;
    QLineEdit *EditBusca;
    QCheckBox *CheckBoxAtivos;
    QComboBox *ComboBoxGrupo, *ComboBoxOrdem, *ComboBoxAscDesc;
    QGroupBox *RadioGroupEstoque;
    QButtonGroup *m_estoque;
    QDateEdit *dtpInicio, *dtpFim;
    QLabel *LabelQTD;
    QPushButton *btnNovo, *btnEditar, *btnClonar, *btnExcluir, *btnImprimir, *btnNCMInvalido, *btnProdutosVencidos,
        *btnExportBalanca;
};
