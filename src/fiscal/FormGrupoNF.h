#pragma once

#include "app/KitTela.h"
#include "fiscal/FormItemNF.h"
#include "platform/sql/MemDataset.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TFiscal;
struct TDadosEmpresa;

// Base of the small forms of the NF-e editor that keep one group of a note
// (transport, references, places, intermediary, duplicates). The lifecycle is
// the item forms': the opener sets ID_NF, shows the form modally and frees it;
// the form loads on its first activation and, where it has something to store on
// closing, stores on every close, Esc included, or refuses the close (telling
// the operator why) and stays open.
class TFormGrupoNF : public TFormItemNF
{
    Q_OBJECT

public:
    int ID_NF() const { return m_idNF; }
    void setID_NF(int id) { m_idNF = id; }

protected:
    using TFormItemNF::TFormItemNF;
    // Forms whose rows are stored as they are added have nothing to store.
    bool Gravar() override { return true; }

    // A group box captioned `titulo` holding `controle` alone.
    QWidget *Moldura(const QString &titulo, QWidget *controle);
    // The states through TProduto::ListaUFs (each item's code the IBGE state
    // code), none selected.
    QComboBox *ListaUFs(const char *nome);
    // Refills the municipality list (codes: IBGE) with the state's municipalities;
    // none selected.
    static void ListaMunicipios(QComboBox *municipios, const QString &uf);
    // Selects the item whose text is `texto` (letter case aside); none when absent.
    static void SelecionaTexto(QComboBox *lista, const QString &texto);
    // The CNPJ look-up is offered for a valid CNPJ only (never a CPF).
    static bool CNPJConsultavel(const QString &texto);
    // The document box `EditCNPJCPF` (18 characters, through `filtro`) with the
    // look-up button `btnConsultaCNPJ` beside it, enabled only for a valid CNPJ;
    // a click runs `consulta` (guarded). Returns the row holding both.
    QWidget *CaixaDocumento(QLineEdit *&caixa, QToolButton *&botao, FiltroTecla filtro, std::function<void()> consulta);
    // Runs the public CNPJ look-up for `cnpj`, the button disabled meanwhile; true
    // when it brought the company (a failure is told by the look-up itself).
    static bool ConsultaEmpresa(QWidget *botao, const QString &cnpj, TDadosEmpresa &dados);

private:
    int m_idNF = 0;
};

// A grid over side rows of the note: columns are shares of the grid's width
// minus a margin, re-laid on every listing and resize; the reload keeps the row
// of an id current (the first when it is gone).
class TListaGrupoNF
{
public:
    struct Coluna {
        QString campo, titulo;
        int parte = 0;      // percent of the width; 0: hidden
        int decimais = -1;
        bool milhar = false;
        Qt::Alignment alinhamento = Qt::AlignCenter;
    };
    TListaGrupoNF(QWidget *dono, const QString &nome, QList<Coluna> colunas, int margem);
    ~TListaGrupoNF();
    TListaGrupoNF(const TListaGrupoNF &) = delete;
    TListaGrupoNF &operator=(const TListaGrupoNF &) = delete;

    QTableView *grade() const { return m_grade.grade; }
    TMemDataset &dados() { return m_dados; }
    int quantidade() const { return m_dados.quantidade(); }
    // The id of the current row; 0 without rows.
    int idAtual() const;
    // The id of the row before the current one (the current one's when first).
    int idAnterior();
    void recarrega(const std::function<void(TMemDataset &)> &listar, int id = 0);
    void ajusta();

private:
    TMemDataset m_dados;
    GradeDados m_grade;
    QList<Coluna> m_colunas;
    int m_margem;
};
