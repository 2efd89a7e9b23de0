#pragma once

#include "database/TipoConexao.h"
#include "transport/UnitTransporte_Filhos.h"

#include <QList>

#include <functional>

class QLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class TMDF;

// What the sub-forms of the MDF-e editor share: the MDF row whose children they
// edit (ID_MDF, set before showing).
class TFormMDFFilho : public TFormTransporteFilho
{
    Q_OBJECT

public:
    explicit TFormMDFFilho(QWidget *parent = nullptr) : TFormTransporteFilho(parent) {}

    int ID_MDF() const { return m_idMDF; }
    void setID_MDF(int id) { m_idMDF = id; }

protected:
    int m_idMDF = 0;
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
