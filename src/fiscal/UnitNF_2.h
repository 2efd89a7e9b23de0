#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "database/TipoConexao.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// The header of one NF-e (55) or NFC-e (65): model, series and number, kind,
// purpose, destination, attendance, nature, recipient, exit date, payments,
// the two additional texts and the approximate-tax flag, with the note's
// totals and what is still unpaid. It opens the items editor and the note's
// group forms, and saving stores the header and builds the signed note (stored
// with status 0) for the list to transmit.
//
// Openers set Acao (acNovo: a new note of Modelo; acClonar: a copy of ID_NF;
// acEditar: ID_NF), Modelo and optionally VindoDoCaixa (the items editor opens
// at once), show it modally and read ID_NF back.
//
// What is written at once: the client (on choosing it) and the payments. The
// other header fields are written by saving: Salvar (tests the header, builds
// the note with the schema check, closes) or the silent save after the items
// editor and from the close question (no tests, no schema check, stays open).
//
// - The destination is proposed from the issuer's state whenever the client
//   changes (1 same state, 2 another, 3 a foreign client "EX"; a client without
//   a state leaves it); a loaded note shows its stored destination.
// - The series and number boxes unlock with a double-click on their frames;
//   the note takes them on saving. A number another note of the model and
//   series holds is refused. Only in administrator mode does saving a changed
//   number move the model's counter (to the number plus 1; backwards only after
//   a confirmation) and a changed series become the model's series.
// - Closing with unsaved changes asks "Deseja salvar antes de sair?": Sim saves
//   silently and closes, Não closes without storing the header, Cancelar stays.
class TFormNF_2 : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormNF_2(QWidget *parent = nullptr);
    ~TFormNF_2() override;

    TAcao Acao() const { return m_acao; }
    void setAcao(TAcao v) { m_acao = v; }
    int ID_NF() const { return m_idNF; }
    void setID_NF(int v) { m_idNF = v; }
    int Modelo() const { return m_modelo; }
    // Also shown in the model list until the note is loaded.
    void setModelo(int v);
    bool VindoDoCaixa() const { return m_vindoDoCaixa; }
    void setVindoDoCaixa(bool v) { m_vindoDoCaixa = v; }

    int IDCliente() const { return m_idCliente; }
    bool Salvo() const { return m_salvo; }
    Currency TotalNota() const { return m_totalNota; }
    Currency TotalPagamentos() const { return m_totalPagamentos; }
    Currency Restante() const { return m_restante; }
    int QtdPagamentos() const { return m_qtdPagamentos; }

    void FormActivate();
    void CarregarNota();
    void AtualizarTotais();
    // Full mode (Salvar): tests, schema check, closes. Silent: none of them.
    // True when the header was stored.
    bool btnSalvarClick(bool completo);
    void btnItensDaNotaClick();
    void btnAdicionarPagamentoClick();
    void btnExcluirPagamentoClick();
    void ComboBoxTipoPagamentoChange();
    void EditIDClienteEnter();
    void btnBuscaClienteClick(bool limpar);
    void btnNFRefClick();
    void btnNFRefProdClick();
    void btnOutrosClick();
    void btnTransporteClick();
    void btnBuscaInfoClick(bool fisco);
    // The general values over the items (discount %, freight, insurance, others).
    enum class ValorGeral { Desconto, Frete, Seguro, Outros };
    void btnValorGeralClick(ValorGeral tipo);

    // The destination proposed for a client of state `uf` by an issuer of
    // `ufEmissor`: 1 internal, 2 interstate, 3 abroad ("EX"); 0 without a state.
    static int DestinoProposto(const QString &uf, const QString &ufEmissor);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;

private:
    // The constructor's parts: the controls (in tab order), their layout, the
    // boxes as a new note shows them, the handlers.
    void criaControles();
    void montaTela();
    void preparaCampos();
    void ligaEventos();
    void MostrarCliente();
    void DefinirCliente();
    // The client changed: stored on the note, shown, destination proposed.
    void TrocaCliente(int id);
    void ajustaColunas();
    void marca() { m_salvo = false; }
    int serieDigitada() const;
    int numeroDigitado() const;
    // In administrator mode, the model's counter and series follow a number or
    // series changed by hand (see the class comment).
    void AtualizaNumeracao(int modelo, int serie, int numero);
    // A note whose XML has left the shop (TFiscal::MotivoNotaEntregue), or whose
    // document may be at the authority (TFiscal::AguardaConsulta), is never built
    // again here: the operator is told why; true when refused.
    bool recusaNotaEntregue();
    // The caption of a text box, as the operator reads it in messages.
    QString nomeCampo(const QLineEdit *caixa) const;
    // Tells that `caixa` holds no more than its column stores.
    void avisaTextoLongo(const QLineEdit *caixa);

    TAcao m_acao = acNulo;
    int m_idNF = 0, m_modelo = 0;
    bool m_vindoDoCaixa = false;
    int m_idCliente = 1;
    bool m_salvo = true;
    bool m_carregando = false;
    bool m_fechar = false;
    int m_qtdPagamentos = 0;
    Currency m_totalNota, m_totalPagamentos, m_restante;
    int m_serieCarregada = 0, m_numeroCarregado = 0;
    int m_cstat = 0; // the status of the note as loaded
    bool m_aguardaConsulta = false; // the note as loaded may be at the authority

    TMemDataset BufPagamentos;
    GradeDados m_grade;
    QTableView *DBGridPagamentos;
    QComboBox *ComboBoxMOD, *ComboBoxTPNF, *ComboBoxFINNFE, *ComboBoxINDFINAL, *ComboBoxIDDEST, *ComboBoxINDPRES,
        *ComboBoxTipoPagamento, *ComboBoxBandeiraCartao;
    QLineEdit *EditSerie, *EditNNF, *EditNATOP, *EditIDCliente, *EditINFADFISCO, *EditINFCPL, *EditAuto, *EditValor;
    QDateTimeEdit *dtpSaidaEntrada;
    QCheckBox *CheckBoxMostrarInfoImposto;
    QLabel *LabelCliente, *LabelTotalItens, *LabelOutrosAcrescimos, *LabelDescontos, *LabelTotalNota,
        *LabelTotalPagamentos, *LabelRestante;
    QGroupBox *GroupBoxSerie, *GroupBoxNNF, *GroupBoxIDCliente;
    QToolButton *btnBuscaCliente, *btnLimpaCliente, *btnTransporte, *btnBuscaINFADFISCO, *btnBuscaINFCPL;
    QPushButton *btnAdicionarPagamento, *btnExcluirPagamento, *btnItensDaNota, *btnNFRef, *btnNFRefProd, *btnOutros,
        *btnDescontoGeral, *btnFreteGeral, *btnSeguroGeral, *btnOutrosGeral, *btnSalvar;
};

// The hub of the note's other groups: transport, intermediary, delivery and
// pick-up places, duplicates. It stores nothing itself; each form it opens
// loads and stores its own group.
class TFormNF_3 : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormNF_3(QWidget *parent = nullptr);

    int ID_NF() const { return m_idNF; }
    void setID_NF(int v) { m_idNF = v; }

    void btnTransporteClick();
    void btnIntermediadorClick();
    // Tipo 0 (delivery) for btnLocalEntrega, 1 (pick-up) for btnLocalRetirada.
    void btnLocalEntregaClick(QObject *sender);
    void btnDuplicataClick();

private:
    int m_idNF = 0;
    QPushButton *btnTransporte, *btnIntermediador, *btnLocalEntrega, *btnLocalRetirada, *btnDuplicata;
};
