#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"
#include "app/KitTela.h"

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
class TVenda;

// The stored sales of a period with their filters and totals: opens a sale's
// items, installments and payments, deletes or restores a sale with a typed
// reason, lists the sales still waiting for a fiscal document. In pick mode
// (Busca) a double click hands the sale back in ID_Venda.
class TFormVendas : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormVendas(QWidget *parent = nullptr);
    ~TFormVendas() override;

    // The period query with the form's filters; selects `idVenda` (0: the first row).
    void ConsultarPeriodo(int idVenda);
    void btnPendentesNFClick();
    void btnExcluirVendaClick();
    void btnSubFormularioClick(const QString &formulario);
    void btnGerarNFClick(int modelo);
    void DBGridDadosDblClick();
    void btnImprimirClick();
    void MostrarCliente();
    void EditIDClienteConfirma();

    bool Busca = false;
    int ID_Venda = 0;
    int IDClienteFiltro = 0;
    int QTDVendas = 0;
    bool ModoPendentesNF = false;

    QDateEdit *dtpInicio, *dtpFim;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The constructor's steps, in this order.
    void criaControles();
    void montaTela();
    void preparaCampos();
    void ligaEventos();

    int idAtual() const;
    void atualizaRotulos(bool excluiVenda);
    // The list just read into BufDados: grid, mode label, totals and buttons.
    void mostraLista(const TVenda &v, const QString &tipoConsulta, bool excluiVenda);
    void atualizaStatus();
    // "Pendente" and the start date of the client's oldest unpaid sale.
    void pendentesDoCliente(int idCliente);

    TMemDataset BufDados;
    GradeDados m_grade;
    TColunasGrade *m_colunas;
    QTableView *DBGridDados;
    QGroupBox *m_periodo;
    QGroupBox *RadioGroupTipo, *RadioGroupSituacao, *GroupBoxCliente;
    QButtonGroup *m_tipo, *m_situacao;
    QComboBox *ComboBoxFormaPagamento;
    QCheckBox *CheckBoxAtivas;
    QLineEdit *EditIDCliente;
    QLabel *LabelTotalVendas, *LabelPago, *LabelRestante, *LabelQTDVendas, *LabelTipoConsulta, *LabelStatus,
        *LabelCliente;
    QPushButton *btnImprimir, *btnItens, *btnParcelas, *btnPagamentos, *btnGerarNFC65, *btnGerarNFE55,
        *btnExcluirVenda, *btnPendentesNF, *btnFiltroPeriodo, *btnBuscaCliente, *btnLimpaCliente;
    bool m_podeVer = false;
};
