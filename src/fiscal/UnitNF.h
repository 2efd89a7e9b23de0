#pragma once

#include "app/PintorStatus.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"
#include "app/KitTela.h"

#include <functional>

class QButtonGroup;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class TFiscal;

// The colours of an NF status cell (NF.CSTAT): authorised green, cancelled red,
// contingency blue, voided or too old grey, any other white; the paler pair when selected.
TPintorStatus::Cores CoresStatusNF(int status, bool selecionada, const QPalette &paleta);

// The company's NF-e (model 55) or NFC-e (model 65) of one month: the notes with
// their status, the month's totals, the selected note's client and values, and the
// operations toward the tax authority (send, query, cancel, void, service status,
// the month of the oldest pending note) and the accountant's monthly package.
//
// The list is always a fresh copy of the database through TFiscal::ListarNotas;
// every operation runs on a fresh TFiscal and ends by reloading the list on its note.
// Errors are not caught by the operations: they reach the error barrier after the
// TFiscal is freed and the form enabled again.
//
// Openers: RadioGroupModelo 1 before showing lists the NFC-e; ApurarXML before
// showing sends last month's package to the accountant without questions and closes.
// The status cell of an event row (correction letter, recipient rejection): a
// registered event (135, 136) green as an authorised note, any other plain.
TPintorStatus::Cores CoresStatusEvento(int status, bool selecionada, const QPalette &paleta);

class TFormNF : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormNF(QWidget *parent = nullptr);
    ~TFormNF() override;

    // 0: NF-e (55), 1: NFC-e (65); a change reloads the list.
    int ModeloIndice() const;
    void setModeloIndice(int indice);
    int Modelo() const { return ModeloIndice() == 0 ? 55 : 65; }
    bool ApurarXML() const { return m_apurarXML; }
    void setApurarXML(bool v) { m_apurarXML = v; }
    int IDCliente() const { return m_idCliente; }
    void setIDCliente(int id) { m_idCliente = id; }
    int QtdNotas() const { return m_qtdNotas; }
    TMemDataset &Dados() { return BufDados; }

    // Reloads the month, model and client; the row `id` is selected, else the first.
    void AtualizarLista(int id);
    // The status guard of the operations: warns for 100, 101, 102, 302, 526 and 539;
    // true (stop) for 100, 101 and 102.
    static bool NotaBloqueada(int status);
    void MostrarCliente();

    void btnBuscaClienteClick(bool limpar);
    void btnTransmitirClick();
    void btnConsultarClick();
    // "Consultar" on the selected row; `aposEnvio`: the query that follows a send
    // in the same action (TFiscal::ConsultaAposEnvio).
    void consulta(bool aposEnvio);
    void btnCancelarNFClick();
    void btnInutilizarClick();
    void btnStatusSefazClick();
    void btnListarPendenstesClick();
    void btnEnviarContabilidadeClick();
    // Novo, Editar and Clonar: the header editor in the mode of `origem`.
    void btnClonarClick(QPushButton *origem);
    void btnExcluirClick();
    void btnImprimirA4Click();
    void btnImprimirCupomClick();
    void btnExportarSelecionadaClick();
    void btnExportarClienteClick();
    void btnEnviarDestinatarioClick();
    void btnImportarXMLClick();
    void btnClonarXMLClick();
    void btnVincularVendaClick();
    void btnCopiarChaveClick();
    void btnCartaCorrecaoClick();
    void btnGerarChaveNFEClick();
    void FormActivate();

    // The pauses of the TFiscal objects of every list screen (the wait before the
    // query that follows a cancellation, the steps of the package); default
    // TFiscal::AguardarPadrao. Tests install one that does not sleep; empty restores.
    static void setAguardar(std::function<void(int ms)> aguardar);

protected:
    void resizeEvent(QResizeEvent *ev) override;

private:
    // The constructor's parts: the filters (returning the month's box), the totals'
    // row, the buttons' grid, their layout, the handlers.
    QGroupBox *criaFiltros();
    QHBoxLayout *criaTotais();
    QGridLayout *criaBotoes();
    void montaTela(QGroupBox *periodo, QHBoxLayout *totais, QGridLayout *botoes);
    void ligaEventos();
    // The action button named `nome`.
    QPushButton *botao(const char *nome) const;
    void ajustaColunas();
    void DataSourceDadosDataChange();
    void HabilitaBotoes();
    int linhaInt(const char *campo) const;
    // A TFiscal with the screen's pause.
    static void prepara(TFiscal &f);
    // Runs a long job with the form disabled and the progress shown.
    void tarefaLonga(const std::function<void()> &tarefa);
    // Shows the month of `data` in model 55 or 65 (another model keeps the choice)
    // without reloading; the caller reloads.
    void mostraPeriodo(int modelo, const QDate &data);

    TMemDataset BufDados;
    GradeDados m_grade;
    TMemDatasetModelo *DataSourceDados;
    TColunasGrade *m_colunas;
    QTableView *DBGridDados;
    QGroupBox *RadioGroupModelo;
    QButtonGroup *m_modelo;
    QDateEdit *dtpPeriodo;
    QLabel *LabelCliente, *LabelStatus, *LabelQTDNF, *LabelDadosSelecionada;
    QLabel *LabelTodas, *LabelSaidas, *LabelEntradas, *LabelDevolvidas, *LabelPagamentos;
    QProgressBar *ProgressBarra;
    QToolButton *btnBuscaCliente, *btnLimpaCliente;
    QList<QPushButton *> m_botoes;
    QPushButton *btnNovo, *btnGerarChaveNFE, *btnImportarXML, *btnStatusSefaz, *btnListarPendenstes, *btnClonarXML;
    QPushButton *btnEditar, *btnClonar;
    QPushButton *btnTransmitir, *btnConsultar, *btnCancelarNF, *btnInutilizar, *btnEnviarContabilidade;
    bool m_apurarXML = false;
    int m_idCliente = 0;
    int m_qtdNotas = 0;
};
