#pragma once

#include "app/QVGrade.h"
#include "app/QVPadrao.h"
#include "database/TipoConexao.h"
#include "platform/sql/MemDataset.h"

class QLineEdit;
class QPushButton;
class QTableView;

// A small master table edited in place: a grid, one text box and the buttons
// Novo, Editar, Salvar and Cancelar. Browse state: grid, Novo and Editar (with
// rows) active, the box locked and empty; edit state the reverse.
class TFormEdicaoSimples : public TQVPadrao
{
    Q_OBJECT

public:
    ~TFormEdicaoSimples() override;

    void btnNovoClick(QObject *sender);
    void btnSalvarClick();
    void btnCancelarClick();

protected:
    TFormEdicaoSimples(QWidget *parent, const char *nomeGrade, const char *nomeEdit, int maximo);
    // Refills the grid, positioned on `id` (else the first row); the row count.
    virtual int lista(int id) = 0;
    // Stores the text (acNovo, or acEditar of row `id`); the id to show after.
    virtual int salva(TAcao acao, int id, const QString &texto) = 0;
    // The browse state's extra controls (enabled in browse state).
    virtual void setNavegacao(bool) {}
    void Atualiza(int id);
    int idAtual() const;
    QString campoAtual(const QString &campo) const;
    void posiciona();

    TAcao m_acao = acNulo;
    int m_quantidade = 0;
    TMemDataset BufDados;
    TMemDatasetModelo *DataSource;
    TColunasGrade *m_colunas;
    QTableView *DBGrid;
    QLineEdit *EditTexto;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar;
};
