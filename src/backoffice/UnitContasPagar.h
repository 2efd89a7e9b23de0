#pragma once

#include "app/QVPadrao.h"
#include "database/TipoConexao.h"
#include "platform/sql/MemDataset.h"
#include "app/KitTela.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Bills to pay: list a period with a text filter, enter one bill or a monthly
// series, edit, delete, pay (as an expense of the open register), export.
class TFormContasPagar : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormContasPagar(QWidget *parent = nullptr);
    ~TFormContasPagar() override;

    void Consultar(int id);
    void btnNovoClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick(bool pagar);
    void btnExportarCSVClick();
    // "No Período", "Vencidas", "Mês Anterior", "No Mês Atual", "Próximo Mês".
    enum Periodo { NoPeriodo, Vencidas, MesAnterior, MesAtual, ProximoMes };
    void btnNoPeriodoClick(Periodo p);
    TAcao Acao() const { return m_acao; }

    QDateEdit *dtpIni, *dtpFim, *dtpVencimento, *dtpOperacao;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    // The constructor's steps, in this order.
    void criaControles();
    void montaTela();
    void preparaCampos();
    void ligaEventos();

    int idAtual() const;
    void somaSelecionados();

    TMemDataset BufDados;
    GradeDados m_grade;
    QLineEdit *EditDescr, *EditValor, *EditBusca;
    QComboBox *ComboBoxRepetir;
    QLabel *LabelTotal, *LabelTotalSelecionado;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir, *btnPagar, *btnImprimir, *btnNoPeriodo,
        *btnVencidas, *btnExportarCSV, *btnMesAnterior, *btnMesAtual, *btnProximoMes;
    TAcao m_acao = acNulo;
    int m_quantidade = 0;
};
