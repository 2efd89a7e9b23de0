#pragma once

#include "app/QVPadrao.h"
#include "database/TipoConexao.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The client edit screen: normalises and checks the boxes as the operator leaves
// them (documents, duplicates, postal code, e-mail), looks a CNPJ up on the public
// service and saves. Only an empty name blocks the save; the other checks mark the
// box and warn.
class TFormClientes2 : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormClientes2(QWidget *parent = nullptr);
    ~TFormClientes2() override;

    TAcao Acao() const { return m_acao; }
    void setAcao(TAcao v) { m_acao = v; }
    int ID_Cliente() const { return m_idCliente; }
    void setID_Cliente(int v) { m_idCliente = v; }

    void Carregar();
    void FormShow();
    void MemoObsExit();
    void ComboBoxUFExit();
    void ComboBoxMunicipioExit();
    void EditCNPJChange();
    void EditLogradouroExit(QObject *sender);
    void EditCNPJExit();
    void EditCPFExit();
    void EditIEExit();
    void EditLimiteExit();
    void EditRazaoExit();
    void EditFantasiaExit();
    void EditCEPExit();
    void EditNumeroExit();
    void EditEmailExit();
    void btnSalvarClick();
    void btnConsultaCNPJClick();

protected:
    void showEvent(QShowEvent *ev) override;

private:
    void indicador();
    void duplicado(QLineEdit *edit, const QString &coluna, const QString &valor, const QString &aviso);

    TAcao m_acao = acNulo;
    int m_idCliente = 0;
    bool m_mostrado = false;
    bool m_fechando = false;
    QLineEdit *EditRazao, *EditFantasia, *EditCNPJ, *EditCPF, *EditIE, *EditEmail, *EditLogradouro, *EditNumero,
        *EditBairro, *EditComplemento, *EditCEP, *EditFone1, *EditFone2, *EditLimite;
    QToolButton *btnConsultaCNPJ;
    QComboBox *ComboBoxUF, *ComboBoxMunicipio, *ComboBoxIndIEDest, *ComboBoxEstadoCivil;
    QLabel *LabelCodMun, *labelID;
    QPlainTextEdit *MemoObs;
    QDateEdit *dtpNascimento;
    QPushButton *btnSalvar;
};
