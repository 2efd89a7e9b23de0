#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "database/TipoConexao.h"
#include "platform/sql/MemDataset.h"

#include <QList>

#include <functional>

class QLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class TMDF;

// What the sub-forms of the MDF-e editor share: the MDF row whose children they
// edit (ID_MDF, set before showing), their grids over in-memory lists and the
// deletion rule. Every change is written at once through a fresh TMDF; nothing is
// handed back to the editor. The first refresh runs when the form is first shown.
// The integer typed in `edit`; a text that is none raises, naming `campo`.
int InteiroDoCampo(const QLineEdit *edit, const char *campo);

class TFormMDFFilho : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormMDFFilho(QWidget *parent = nullptr);

    int ID_MDF() const { return m_idMDF; }
    void setID_MDF(int id) { m_idMDF = id; }

protected:
    // A grid named `nome` over `dados`; its columns come from `colunas`.
    GradeDados grade(const char *nome, TMemDataset &dados);
    // The ID of the current row; 0 on an empty list.
    static int idAtual(const TMemDataset &dados);
    // The ID of the row above the current one (the current one when it is the first).
    static int idAnterior(TMemDataset &dados);
    // Deletes the current row of `dados` through `exclui` (its ID) and refreshes
    // through `atualiza` on the row above (0, the first row, when it was the first).
    static void excluiAtual(TMemDataset &dados, const std::function<void(int id)> &exclui,
                            const std::function<void(int id)> &atualiza);
    // Del on `grid` clicks `botao` when it is enabled (for the grids whose delete
    // button is not the base form's btnExcluir).
    void ligaDelete(QTableView *grid, QPushButton *botao);
    // A line edit named `nome` of at most `tamanho` characters (0: no bound).
    QLineEdit *edit(const char *nome, int tamanho);
    // The columns of a grid: field, title; the ID and every field not given hidden.
    static void colunas(const GradeDados &g, const QList<std::pair<const char *, const char *>> &lista);

    virtual void Atualizar(int id) = 0;

    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;

    int m_idMDF = 0;

private:
    bool m_mostrado = false;
    QList<std::pair<QTableView *, QPushButton *>> m_deletes;
};

// Drivers and trailers: one grid and fields edited in place through Novo, Editar,
// Salvar, Cancelar and Excluir (Del on the grid deletes the selected row at once).
class TFormMDFCadastroFilho : public TFormMDFFilho
{
    Q_OBJECT

public:
    explicit TFormMDFCadastroFilho(QWidget *parent = nullptr);
    ~TFormMDFCadastroFilho() override;

    TAcao Acao() const { return m_acao; }
    TMemDataset &Dados() { return BufDados; }

    void Atualizar(int id) override;
    void btnNovoClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();

protected:
    // Builds the buttons and lays out the grid, the fields and the buttons.
    void monta(QLayout *campos, const QList<QWidget *> &listaCampos);

    virtual void listar(TMDF &m, TMemDataset &dados) = 0;
    virtual void aplicaColunas() = 0;
    virtual void preparaNovo() {}
    virtual void preenche() = 0;
    virtual void limpa() = 0;
    // False, after its message, when a field is refused.
    virtual bool confere() { return true; }
    // Inserts (acNovo) or updates row `id`; the row's ID.
    virtual int grava(TMDF &m, int id) = 0;
    virtual void exclui(TMDF &m, int id) = 0;

    TMemDataset BufDados;
    GradeDados m_grade;
    QList<QWidget *> m_campos;
    QPushButton *btnNovo = nullptr, *btnEditar = nullptr, *btnSalvar = nullptr, *btnCancelar = nullptr,
                *btnExcluir = nullptr;
    TAcao m_acao = acNulo;
};
