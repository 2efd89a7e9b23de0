#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"
#include "transport/CoresStatusTransporte.h"

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class TMDF;

// The colours of an MDF status cell: cancelled red, contingency blue, authorised
// yellow, closed green, any other plain.
const TTabelaCoresTransporte &CoresStatusMDF();

// The MDF-e module screen: every MDF row, newest first, and the operations on the
// selected one (transmit, consult, print, export, e-mail to the drivers, cancel,
// close, delete, events); new, edited and cloned rows go through the editor.
//
// Every operation runs on a fresh TMDF, freed also after an error; errors reach the
// error barrier after the screen is enabled again. An operation that can change rows
// reloads the list on its row (a transmission, a printout and an export also after an
// error: printing or exporting a draft signed in contingency hands it over, 99).
//
// "Editar" and "Excluir" are refused for a row the authority settled
// (DocumentoTransporte::Liquidado: authorised, cancelled, denied, closed) and "Editar"
// for one whose DAMDFE already travels with the cargo (TMDF::ManifestoEntregue: 99,
// or an older row holding a manifest signed in contingency beside a failed send or an
// undecided answer), which must be transmitted first: saving would put it back to 0
// with a new key and XML. "Excluir" refuses the latter too, with its reason and what
// to do as contingency stands, and after its question deletes only the row as it was
// decided on (TMDF::Exclui): one another terminal changed meanwhile (printed it, say)
// is told and kept. A manifest sent without a decision (DocumentoTransporte::
// AguardaConsulta) is refused by "Editar" (to be queried first), and deleted by
// "Excluir" only when one query of its key, after the question, answers that the
// authority does not know it (TMDF::Exclui).
// The guard of editing row `m.ID_MDF`, decided by what the database holds now: true,
// after its warning, for a row that must not be saved over: a status the authority
// settled (DocumentoTransporte::Liquidado, with its MotivoLiquidado), and a manifest
// handed over in contingency (to be transmitted first). `m` keeps the state read,
// which its save is made from.
// A manifest sent without a decision (DocumentoTransporte::AguardaConsulta) is refused
// too (DocumentoTransporte::TextoAguardaConsulta): the authority may hold it, and a
// save would replace it before its key is queried.
bool MDFBloqueadoParaEdicao(TMDF &m);
bool MDFBloqueadoParaEdicao(int idMDF);

class TFormMDF : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormMDF(QWidget *parent = nullptr);
    ~TFormMDF() override;

    int ID_MDF() const { return m_idMDF; }
    int Quantidade() const { return m_quantidade; }
    TMemDataset &Dados() { return BufDados; }

    // Reloads every row; the row `id` is selected, else the first.
    void AtualizaLista(int id);
    // True, after its warning, for a status that forbids the operation: 100
    // "Já autorizada!", 101 "Cancelada!", 132 and 135 "Encerrada!".
    static bool VerificaStatus(int status);
    // The progress callback of the e-mail.

    void btnNovoClick(QPushButton *origem);
    void btnTransmitirClick();
    void btnConsultarClick();
    void btnCancelarMDFClick();
    void btnEncerrarClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnEmailClick();
    void btnExcluirClick();
    void btnEventosClick();

    // The pauses of the TMDF objects of this screen (the wait before the consultation
    // that follows a cancellation, the steps of the e-mail); by default the TMDF's own.
    // Tests install one that does not sleep; empty restores.
    static void setAguardar(std::function<void(int ms)> aguardar);

protected:
    void resizeEvent(QResizeEvent *ev) override;

private:
    void DataSourceDadosDataChange();
    void ajustaColunas();
    int linhaInt(const char *campo) const;
    // A TMDF on the selected row with the screen's pause.
    void prepara(TMDF &m) const;
    // Runs `corpo` with the screen disabled, enabled again also after an error.
    void desabilitado(const std::function<void()> &corpo);
    // Runs `corpo`, then reloads the list on m_idMDF, also after an error.
    void recarregandoApos(const std::function<void()> &corpo);
    // Whether row m_idMDF, shown by the list with `statusDaLista`, was deleted or settled
    // by the authority (DocumentoTransporte::Liquidado) at another terminal since the
    // list was loaded: then true, after telling the operator (nothing done) and
    // reloading the list on the row.
    bool alteradoEmOutroTerminal(int statusDaLista);

    TMemDataset BufDados;
    GradeDados m_grade;
    TMemDatasetModelo *DataSourceDados;
    TColunasGrade *m_colunas;
    QTableView *DBGridDados;
    QLabel *LabelStatus;
    QProgressBar *ProgressBarra;
    QPushButton *btnNovo, *btnEditar, *btnClonar, *btnTransmitir, *btnImprimir, *btnExportar, *btnEmail,
        *btnConsultar, *btnCancelarMDF, *btnExcluir, *btnEncerrar, *btnEventos;
    int m_idMDF = 0;
    int m_quantidade = 0;
};
