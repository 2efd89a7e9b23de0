#pragma once

#include "app/QVPadrao.h"
#include "database/TipoConexao.h"
#include "platform/sql/MemDataset.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TColunasGrade;

class TPessoa;

// The list of clients or suppliers: search, new, edit, delete and restore,
// printing. In pick mode (Busca) a double-click or Enter in the search box picks
// the current row and closes. Row 1 (the default client or supplier) can be
// neither changed nor deleted. The client and supplier lists derive from it.
class TFormPessoas : public TQVPadrao
{
    Q_OBJECT

public:
    struct Textos {
        QString titulo;      // " - Clientes"
        QString tituloRazao; // grid title of RAZAO
        QString alterarPadrao, excluirPadrao;
    };
    ~TFormPessoas() override;

    bool Busca() const { return m_busca; }
    void setBusca(bool v) { m_busca = v; }

    // Reloads the list and selects `id` (the first row when it is not listed).
    void Consultar(int id);
    void EditBuscarChange();
    void CheckBoxAtivosChange();
    void BtnNovoClick(QObject *sender);
    void DBGridDadosDblClick();
    void btnExcluirClick();
    virtual void BtnImprimirClick() = 0;

protected:
    TFormPessoas(QWidget *parent, const Textos &textos);
    bool eventFilter(QObject *obj, QEvent *ev) override;
    // The data class of the rows.
    virtual std::unique_ptr<TPessoa> novaPessoa() const = 0;
    // Opens the edit screen; the ID it hands back.
    virtual int editaPessoa(TAcao acao, int id) = 0;
    // Ends the construction once a derived screen has added its controls: the base
    // form's defaults and the first refresh.
    void Prepara();
    int idAtual() const;
    int m_idEscolhido = 0;

    Textos m_textos;
    bool m_busca = false;
    TMemDataset BufDados;
    TMemDatasetModelo *DataSource;
    TColunasGrade *m_colunas;
    QTableView *DBGridDados;
    QLineEdit *EditBuscar;
    QCheckBox *CheckBoxAtivos;
    QPushButton *BtnNovo, *BtnEditar, *btnExcluir, *BtnImprimir;
    QLabel *LabelQTDRegistros;
};
