#pragma once

#include "app/QVPadrao.h"
#include "cte/component/ZIDeCTe.h"
#include "database/QVDB.h"
#include "database/TipoConexao.h"
#include "transport/DocumentoTransporte.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

// What the editors of the CT-e and of the CT-e OS share: the opening by the list
// (Acao and the row's id), the unsaved-edit flag and the question when leaving with
// an edit not saved, the locked boxes that a double-click on their group unlocks,
// the clients picked by id or in the client list, the municipality lists and the
// total that proposes the value to receive.
//
// The opener sets Acao and the row's id and shows the editor modally. On its first
// activation acClonar asks "Deseja clonar a <sigla> selecionada?" and acNovo
// "Deseja criar uma nova <sigla>?": No closes the editor at once (nothing asked,
// nothing created); Yes creates the row at once and Acao becomes acEditar. The row
// is then loaded. The id read afterwards is the row worked on, also when the
// operator left without saving.
//
// Closing (Esc, the window's close button) with an edit not saved asks "Deseja sair
// sem salvar?"; No keeps the editor open. A save closes it with accept().
class TFormEditorTransporte : public TQVPadrao
{
    Q_OBJECT

public:
    // `sigla` names the document in the questions and the window title ("CTE",
    // "CTEOS").
    TFormEditorTransporte(const char *sigla, QWidget *parent = nullptr);

    TAcao Acao() const { return m_acao; }
    void setAcao(TAcao acao) { m_acao = acao; }
    // False after an edit not yet saved.
    bool Salvo() const { return m_salvo; }

    // The first activation: the question of acNovo or acClonar, then the load.
    void FormActivate();

    // Esc and the window's close button: the question when an edit is not saved.
    void reject() override;

protected:
    // The document's own steps of the opening: a copy of row `id` (its id, 0 when
    // none was made), a new row (its id), the row m_id into the controls.
    virtual int clona(int id) = 0;
    virtual int novo() = 0;
    virtual void carrega() = 0;

    // A client of the document on the screen: a group `titulo` (named
    // "GroupBox<nome>") holding the id box "EditID<nome>" in its group
    // "GroupBoxID<nome>", the search "btnBusca<nome>" and clear "btnLimpa<nome>"
    // buttons and the label "Label<nome>", which shows `prefixo` and the client's
    // summary. The id box is locked; a double-click on its group unlocks it, and
    // Enter or leaving it takes the id typed (0 when it is no number). The search
    // button takes the client picked in the client list (none picked: unchanged),
    // the clear button 0.
    struct ParteTela {
        int id = 0;
        QGroupBox *grupo = nullptr, *grupoID = nullptr;
        QLineEdit *edit = nullptr;
        QToolButton *busca = nullptr, *limpa = nullptr;
        QLabel *rotulo = nullptr;
        QString prefixo;
    };
    ParteTela &montaParte(const char *nome, const char *titulo, const char *dica, const char *prefixo);
    // The client becomes `id` (0: none) and is shown; the box is locked again.
    void defineParte(ParteTela &t, int id);

    // A line edit named `nome` of at most `tamanho` characters whose every change
    // (not a load's) counts as an edit.
    QLineEdit *edit(const char *nome, int tamanho, const char *dica = "");
    QComboBox *combo(const char *nome);
    // Every change of these combo boxes (not a load's) counts as an edit.
    void contaComoEdicao(std::initializer_list<QComboBox *> combos);
    // Any other change that counts as an edit (ignored while loading).
    void alterado();

    // `edit` starts locked; a double-click on `grupo` unlocks it and gives it the
    // focus. Leaving it (saiDoTravado) formats it as an integer, locks it again and
    // hands the number to `grava`. Leaving a locked box does nothing.
    void travado(QGroupBox *grupo, QLineEdit *edit);
    void saiDoTravado(QLineEdit *edit, const char *campo, const std::function<void(int)> &grava);

    // The handlers of the shared controls, once the defaults are applied: the series
    // and number boxes, each locked in its group (grupoSerie, grupoNumero), store the
    // number typed on leaving at once with `gravaSerie` / `gravaNumero` (the settings'
    // next one), whether or not the document is saved; the total and the value to
    // receive take money (leaving the total: saiDoTotal); the nature is text.
    void ligaComuns(QGroupBox *grupoSerie, QGroupBox *grupoNumero, std::function<void(int)> gravaSerie,
                    std::function<void(int)> gravaNumero);

    // Leaving the total: formatted with 2 places; a value to receive of "0,00" takes
    // the same text.
    static void saiDoTotal(QLineEdit *total, QLineEdit *receber);

    // A trip's end (`titulo` "Início" or "Fim"): a group with the state and the
    // municipality side by side.
    QGroupBox *rota(const char *titulo, QComboBox *uf, QComboBox *municipio);
    // The states into each box, none chosen.
    static void listaUFs(std::initializer_list<QComboBox *> ufs);
    // The municipalities of the state chosen in `uf`; the refill is no edit.
    static void refazMunicipios(QComboBox *uf, QComboBox *municipio);
    // The state, the municipality's code (none picked: 0, never the list's -1) and its
    // name of a trip's end.
    static void leRota(const QComboBox *uf, const QComboBox *municipio, QString &sigla, int &codigo, QString &nome);

    // A copy of row `id` of the document class D, whose row id is the member `idDoc`:
    // the copy's id, 0 when none was made.
    template <class D>
    static int clonaDocumento(int D::*idDoc, int id)
    {
        D d;
        d.*idDoc = id;
        return d.Clonar() ? d.*idDoc : 0;
    }

    // While one lives, changes are no edits; at its end the editor counts as saved.
    class Carga
    {
    public:
        explicit Carga(TFormEditorTransporte *f) : m_f(f) { m_f->m_carregando = true; }
        ~Carga()
        {
            m_f->m_carregando = false;
            m_f->m_salvo = true;
        }
        Carga(const Carga &) = delete;
        Carga &operator=(const Carga &) = delete;

    private:
        TFormEditorTransporte *m_f;
    };

    // A save done: the editor closes without the question.
    void fechaSalvo();

    // The save of the document `doc` (class D, row id member `idDoc`) of `tabela`, decided
    // on the row as stored now: a document the authority settled (DocumentoTransporte::
    // Liquidado: authorised, cancelled, denied...) is refused with its warning, and so
    // is one the authority may hold without a decision yet (DocumentoTransporte::
    // AguardaConsulta: DocumentoTransporte::TextoAguardaConsulta) and values that do not
    // pass (the editor stays open). Otherwise, through the row's
    // move over the state read (one transaction, the row locked and read again), the
    // row is written, its XML generated by `gera(D &, cte::TZIDeCTe &, QStringList
    // &avisos)` with validation and stored with status 0, and the editor closes. A row
    // another terminal changed or deleted in between is told, nothing is written, and
    // the editor closes. A build that fails keeps what was written and reports its
    // cause. A refusal and the build's warnings are told once the transaction has
    // ended: the row is never held while the operator reads.
    template <class D, class Gera>
    void salvaEGera(D &doc, int D::*idDoc, Gera gera, DocumentoTransporte::TTabela tabela)
    {
        TDataModulo &dm = BancoAtual();
        const DocumentoTransporte::TEstado lido = DocumentoTransporte::LerEstado(dm, tabela, m_id);
        if (!lido.existe) {
            avisaAlterado(tabela);
            return;
        }
        QString recusa = DocumentoTransporte::MotivoLiquidado(lido.cStat);
        // A document the authority may hold is not built again before its key is queried.
        if (recusa.isEmpty() && DocumentoTransporte::AguardaConsulta(lido))
            recusa = DocumentoTransporte::TextoAguardaConsulta(tabela);
        if (recusa.isEmpty())
            recusa = doc.Confere();
        if (!recusa.isEmpty()) {
            mostraAvisos({recusa});
            return;
        }
        QStringList avisos;
        std::exception_ptr falhaGeracao;
        const bool gravado = DocumentoTransporte::MudarEstado(dm, tabela, m_id, lido, [&] {
                                 doc.Grava();
                                 cte::TZIDeCTe componente;
                                 D novo;
                                 novo.*idDoc = m_id;
                                 try {
                                     gera(novo, componente, avisos);
                                 } catch (...) {
                                     // The row's values stay written; the cause is told.
                                     falhaGeracao = std::current_exception();
                                     return;
                                 }
                                 DocumentoTransporte::SalvarRetorno(dm, tabela, m_id, retornoConstruido(componente));
                             }).has_value();
        if (!gravado) {
            avisaAlterado(tabela);
            return;
        }
        m_salvo = true;
        mostraAvisos(avisos);
        if (falhaGeracao)
            std::rethrow_exception(falhaGeracao);
        fechaSalvo();
    }
    // What the row stores of the document just built into `componente` (status 0).
    DocumentoTransporte::TRetorno retornoConstruido(cte::TZIDeCTe &componente) const;
    // The row changed at another terminal since the save read it: told, and the editor
    // closes without saving.
    void avisaAlterado(DocumentoTransporte::TTabela tabela);
    // Each text in a warning of its own.
    static void mostraAvisos(const QStringList &avisos);

    void closeEvent(QCloseEvent *ev) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

    // The controls both documents have, made by this class with their names:
    // series, number, CFOP, nature of the operation, the trip's two ends (state and
    // municipality), the total of the service and the value to receive.
    QLineEdit *EditSerie, *EditNCT, *EditNATOP, *EditVTPREST, *EditVREC;
    QComboBox *ComboBoxCFOP, *ComboBoxUF_Ini, *ComboBoxMunicipio_Ini, *ComboBoxUF_Fim, *ComboBoxMunicipio_Fim;

    int m_id = 0;
    TAcao m_acao = acNulo;
    bool m_salvo = true;
    bool m_fechar = false;
    bool m_carregando = false;

private:
    void mostraParte(ParteTela &t);
    void parteDigitada(ParteTela &t);

    QString m_sigla;
    // (a deque: the parts' places never move, the handlers hold them)
    std::deque<ParteTela> m_partesTela;
    QHash<QObject *, QLineEdit *> m_destrava;
};
