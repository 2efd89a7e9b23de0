#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QList>

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// The integer typed in `edit`; a text that is none (or none at all) is shown and
// raises the save check's refusal naming `campo` (TQVPadrao::NumeroRecusado).
int InteiroDoCampo(QLineEdit *edit, const char *campo);
// The value typed in `edit` (pt_BR, any number of decimals); a text that is none
// (or none at all) is shown and raises, naming `campo`.
Currency ValorDoCampo(QLineEdit *edit, const char *campo);

// The client list in pick mode over `dono`: the client picked, 0 when none was.
int EscolheCliente(QWidget *dono);

// What the sub-forms of the transport documents' editors share: their grids over
// in-memory lists, the deletion rule and the first refresh, which runs when the
// form is first shown. Every change is written at once through a fresh data
// object; nothing is handed back to the editor.
class TFormTransporteFilho : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormTransporteFilho(QWidget *parent = nullptr);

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

private:
    bool m_mostrado = false;
    QList<std::pair<QTableView *, QPushButton *>> m_deletes;
};
