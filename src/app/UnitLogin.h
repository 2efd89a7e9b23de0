#pragma once

#include "app/QVPadrao.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Login: pick an active user, type the password. Logado() tells the opener whether
// the last attempt succeeded; only a successful one sets the login state of the
// settings (Config ID_Usuario and Nome_Usuario) and closes the screen. An empty
// password never logs in; a user without a password (the manager of a new
// database) is asked for a new one, typed twice, which is stored as its hash.
class TFormLogin : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormLogin(QWidget *parent = nullptr);

    bool Logado() const { return m_logado; }

    void btnEntrarClick();
    void CheckBoxMostrarSenhaClick();

private:
    bool PedeSenhaInicial(int id, const QString &nome);

    bool m_logado = false;
    QLabel *Label1, *Label2, *LabelVisor;
    QComboBox *ComboBoxUsuario;
    QLineEdit *EditSenha;
    QPushButton *btnEntrar;
    QCheckBox *CheckBoxMostrarSenha;
};
