#pragma once

#include "app/QVPadrao.h"
#include "database/TipoConexao.h"
#include "platform/sql/MemDataset.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TColunasGrade;

// Users: list (active or blocked), create, edit (name, new password) and block or
// unblock. Browse state: list, Novo, Alterar, Bloquear and Ativos enabled; edit
// state: the edits, Salvar, Cancelar and Mostrar Senha. Passwords are never shown:
// on Alterar the password edits start empty, and left empty they keep the
// password the user has.
class TFormUsuarios : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormUsuarios(QWidget *parent = nullptr);
    ~TFormUsuarios() override;

    TAcao AcaoAtual() const { return m_acao; }

    void CarregaUsuarios(int id);
    void btnCancelarClick();
    void btnNovoClick(QObject *sender);
    void btnSalvarClick();
    void btnBloquearClick();
    void CheckBoxAtivosChange();
    void CheckBoxMostrarSenhaChange();
    void EditNomeExit();
    void EditSenhaExit(QObject *sender);

private:
    void setEdicao(bool edicao);
    int idLinhaAtual() const;
    void posicionaGrade();

    TAcao m_acao = acNulo;
    TMemDataset BufUsuarios;
    TMemDatasetModelo *DataSourceUsuarios;
    TColunasGrade *m_colunas;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4;
    QTableView *DBGridUsuarios;
    QLineEdit *EditNome, *EditSenha, *EditConfSenha;
    QPushButton *btnNovo, *btnAlterar, *btnSalvar, *btnCancelar, *btnBloquear;
    QCheckBox *CheckBoxAtivos, *CheckBoxMostrarSenha;
};
