#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "app/RegistroFormularios.h"
#include "database/TipoConexao.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"
#include "transport/CoresStatusTransporte.h"
#include "transport/DocumentoTransporte.h"
#include "transport/cte/EmissaoCTeComum.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

// The colours of a CT-e or CT-e OS status cell: authorised green, cancelled red, any
// other plain; the paler pair with black text when selected.
const TTabelaCoresTransporte &CoresStatusConhecimento();

// What the list screen asks of a family's service class (TCTE, TCTEOS): each call
// is one operation on a fresh service object, freed afterwards (also after an error).
class TServicoListaConhecimento
{
public:
    virtual ~TServicoListaConhecimento() = default;

    struct Lista {
        int quantidade = 0;
        Currency total;
    };
    // The documents of the month of `periodo` (of taker `tomador` when above 0),
    // positioned on `id`, else on the first row.
    virtual Lista Listar(TMemDataset &dados, int id, int tomador, const QDate &periodo) = 0;
    // False when the document did not reach the authority or its answer was not
    // stored (told already). `statusDaLista`: the status the list showed.
    virtual bool Transmitir(int id, int statusDaLista) = 0;
    // Asks the key of the authority it names, or of `localDoEvento` when not empty:
    // where a cancellation was just sent (Cancelar), whose outcome only it knows yet.
    virtual void Consultar(int id, const QString &localDoEvento) = 0;
    virtual void Imprimir(int id) = 0;
    // Into `local`, which ends with the separator.
    virtual void Exportar(int id, const QString &local) = 0;
    // Where the cancellation went; empty when none was sent (the dialog closed, no
    // document, no answer).
    virtual QString Cancelar(int id) = 0;
    // The row's state as stored now.
    virtual DocumentoTransporte::TEstado Estado(int id) = 0;
    // Deletes the row only while it holds `lido` (Alterada when it no longer does); one
    // whose document may be at the authority only when the query of its key says the
    // authority does not know it (Mantida otherwise, told or its decision stored).
    virtual CTeComum::TExclusao Excluir(int id, const DocumentoTransporte::TEstado &lido) = 0;
    // The issue date of the oldest pending document; null when none is pending.
    virtual QDate PrimeiroPendente() = 0;
    // The package of the month of `data`; `automatico` leaves its messages out.
    // The id of a document to correct, else 0.
    virtual int EnviarXMLContabilidade(const QDate &data, bool automatico) = 0;
    virtual void EnviarEmailTomador(int id) = 0;
};

// The adapter of a service class whose row id is the member `Id` (TCTE::ID_CTE,
// TCTEOS::ID_CTEOS). `aguardar`, when set, replaces the class's pauses.
template <class S, int S::*Id>
class TServicoListaDe : public TServicoListaConhecimento
{
public:
    explicit TServicoListaDe(std::function<void(int)> aguardar) : m_aguardar(std::move(aguardar)) {}

    Lista Listar(TMemDataset &dados, int id, int tomador, const QDate &periodo) override
    {
        S s = novo(0);
        s.ID = id;
        s.ID_TOMADOR = tomador;
        s.Periodo = periodo;
        s.Listar(dados);
        return {s.QTD_REG, s.Total};
    }
    bool Transmitir(int id, int statusDaLista) override { return novo(id).Transmitir(id, statusDaLista); }
    void Consultar(int id, const QString &localDoEvento) override
    {
        S s = novo(id);
        s.LocalDoEvento = localDoEvento;
        s.Consultar();
    }
    void Imprimir(int id) override { novo(id).Imprimir(); }
    void Exportar(int id, const QString &local) override
    {
        S s = novo(id);
        s.Local = local;
        s.Exportar();
    }
    QString Cancelar(int id) override
    {
        S s = novo(id);
        s.Cancelar();
        return s.LocalDoEvento;
    }
    DocumentoTransporte::TEstado Estado(int id) override { return novo(id).LerEstado(); }
    CTeComum::TExclusao Excluir(int id, const DocumentoTransporte::TEstado &lido) override
    {
        S s = novo(id);
        s.EstadoLido(lido);
        return s.Excluir();
    }
    QDate PrimeiroPendente() override
    {
        S s = novo(0);
        s.PrimeiroPendente();
        return data(s.DATA_EMISSAO);
    }
    int EnviarXMLContabilidade(const QDate &d, bool automatico) override
    {
        S s = novo(0);
        s.EnvioXMLAuto = automatico;
        return s.EnviarXMLContabilidade(d);
    }
    void EnviarEmailTomador(int id) override { novo(id).EnviarEmailTomador(); }

private:
    S novo(int id) const
    {
        S s;
        s.*Id = id;
        if (m_aguardar)
            s.Aguardar = m_aguardar;
        return s;
    }
    static QDate data(const QDate &d) { return d; }
    static QDate data(const QDateTime &d) { return d.date(); }

    std::function<void(int)> m_aguardar;
};

// The list screen of the CT-e (model 57) and of the CT-e OS (model 67): the documents
// of one month, optionally of one taker, with their status, and one button per
// operation on the selected one. The family gives the texts, the model, its service
// class and its editor and letters screens.
//
// Every operation runs on a fresh service object; errors are not caught by the
// operations: they reach the error barrier after the screen is enabled again (and the
// progress bar hidden). An operation that changes rows reloads the list on its row.
//
// Opener: ApurarXML before showing sends last month's package to the accountant
// without questions or messages, and the screen closes by itself.
class TTelaListaConhecimento : public TQVPadrao
{
    Q_OBJECT

public:
    struct Familia {
        int modelo;            // 57, 67: the events viewer's family
        const char *sigla;     // "CTE": the caption's suffix and the questions' word
        const char *plural;    // "CTEs": the count and the pending button
        const char *cancelar;  // "btnCancelarCTE": the cancel button's name
        DocumentoTransporte::TTabela tabela;
    };

    ~TTelaListaConhecimento() override;

    bool ApurarXML() const { return m_apurarXML; }
    void setApurarXML(bool v) { m_apurarXML = v; }
    int Quantidade() const { return m_quantidade; }
    int IDTomador() const { return m_idTomador; }
    void setIDTomador(int id) { m_idTomador = id; }
    TMemDataset &Dados() { return BufDados; }
    const Familia &familia() const { return m_familia; }

    // Reloads the month and taker; the row `id` is selected, else the first.
    void AtualizaLista(int id);
    // The taker label; a filter naming no client falls back to all takers.
    void AtualizaTomador();
    // True, after its warning, for a status that forbids the operation: 100
    // "Já autorizada!", 101 "Cancelada!".
    static bool VerificaStatus(int status);

    // Novo, Editar and Clonar: the editor in the mode of `origem`.
    void btnNovoClick(QPushButton *origem);
    void btnTransmitirClick();
    void btnConsultarClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnCancelarClick();
    // Busca (`limpar` false) and Limpa Cliente.
    void btnBuscaTomadorClick(bool limpar);
    void btnCartaCorrecaoClick();
    void btnMandarContabilidadeClick();
    void btnExportarPeriodoTomadorClick();
    void btnEnviarEmailTomadorClick();
    void btnExcluirClick();
    void btnEventosClick();
    void btnListarPendenstesClick();
    void FormActivate();

    // The pauses of the screen (3 ms before the consultation that follows a
    // transmission, 4 s between a cancellation and its consultation) and of its
    // service objects; by default the program's pause that keeps the window alive.
    // Tests install one that does not sleep; empty restores.
    static void setAguardar(std::function<void(int ms)> aguardar);

protected:
    TTelaListaConhecimento(const Familia &familia, QWidget *parent);

    // The family's service for one operation.
    virtual std::unique_ptr<TServicoListaConhecimento> servico() const = 0;
    // The editor shown modally in mode `acao` on row `id`; the row it worked on.
    virtual int abreEditor(TAcao acao, int id) = 0;
    // The correction letters of row `id`, shown modally.
    virtual void abreCartaCorrecao(int id) = 0;

    // The adapter of the family's service class with the screen's pause.
    template <class S, int S::*Id>
    static std::unique_ptr<TServicoListaConhecimento> servicoDe()
    {
        return std::make_unique<TServicoListaDe<S, Id>>(aguardar());
    }

    void resizeEvent(QResizeEvent *ev) override;

private:
    static std::function<void(int)> aguardar();
    static void pausa(int ms);
    void DataSourceDadosDataChange();
    // The month box given and the taker filter on top, the grid, the row's status and
    // the counts, the buttons in the order of a document's life.
    void montaTela(QGroupBox *mes);
    void ajustaColunas();
    int linhaInt(const char *campo) const;
    // The long jobs (package, e-mail): the screen disabled, the progress shown.
    void tarefaLonga(const std::function<void()> &tarefa);
    // Runs `corpo` with the screen disabled, enabled again also after an error.
    void desabilitado(const std::function<void()> &corpo);
    QString pastaEscolhida() const;
    // Whether row `id`, shown by the list with `statusDaLista`, was deleted or settled by
    // the authority (DocumentoTransporte::Liquidado) at another terminal since the list
    // was loaded: then true, after telling the operator (nothing done) and reloading the
    // list on the row.
    bool alteradaEmOutroTerminal(int id, int statusDaLista);
    // The operator told that another terminal changed row `id` (`naoFeito`: what was
    // not done), and the list reloaded on it.
    void avisaAlterada(int id, const QString &oQueFazer, const QString &naoFeito);

    Familia m_familia;
    TMemDataset BufDados;
    GradeDados m_grade;
    TMemDatasetModelo *DataSourceDados;
    TColunasGrade *m_colunas;
    QTableView *DBGridDados;
    QDateEdit *dtpPeriodo;
    QLabel *LabelTomador, *LabelQTD, *LabelTotal, *LabelSelecionado, *LabelStatus;
    QProgressBar *ProgressBarra;
    QToolButton *btnBuscaTomador, *btnLimpaTomador;
    QPushButton *btnNovo, *btnEditar, *btnClonar, *btnTransmitir, *btnConsultar, *btnImprimir, *btnExportar,
        *btnCancelar, *btnCartaCorrecao, *btnEventos, *btnMandarContabilidade, *btnExportarPeriodoTomador,
        *btnEnviarEmailTomador, *btnExcluir, *btnListarPendenstes;
    bool m_apurarXML = false;
    int m_idTomador = 0;
    int m_quantidade = 0;
};

// Registers the opener of a list screen under `formulario`: the screen shown modally
// over the caller and freed; the parameter "ApurarXML" (bool) is set before showing.
template <class Tela>
void RegistraListaConhecimento(const QString &formulario)
{
    TRegistroFormularios::registra(formulario, [](QWidget *dono, const QVariantMap &parametros) {
        auto tela = std::make_unique<Tela>(dono);
        tela->setDono(dono);
        tela->setApurarXML(parametros.value(QStringLiteral("ApurarXML")).toBool());
        tela->exec();
    });
}
