#pragma once

#include "app/QVPadrao.h"
#include "database/TipoConexao.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TPessoa;

// The edit screen of a client or supplier: normalises and checks the boxes as the
// operator leaves them (documents, duplicates, postal code, e-mail), looks a CNPJ
// up on the public service and saves. Only an empty name blocks the save; the
// other checks mark the box and warn. The client and supplier edit screens
// derive from it.
class TFormPessoas2 : public TQVPadrao
{
    Q_OBJECT

public:
    struct Textos {
        QString novo, alterando; // caption after the issuer's trade name
        QString salvo;           // shown after a save
        const char *nomeLabelID;
        int indicadorInicial;    // indicator code selected at creation
        int linhaMemo;           // top of the notes box
    };
    ~TFormPessoas2() override;

    TAcao Acao() const { return m_acao; }
    void setAcao(TAcao v) { m_acao = v; }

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
    void EditRazaoExit();
    void EditFantasiaExit();
    void EditCEPExit();
    void EditNumeroExit();
    void EditEmailExit();
    void btnSalvarClick();
    void btnConsultaCNPJClick();

protected:
    TFormPessoas2(QWidget *parent, const Textos &textos);
    void showEvent(QShowEvent *ev) override;
    // Ends the construction once a derived screen has added its controls.
    void Prepara();
    virtual std::unique_ptr<TPessoa> novaPessoa() const = 0;
    // Loads the record of m_id and fills the derived screen's own controls.
    virtual std::unique_ptr<TPessoa> carregaPessoa() = 0;
    // Assigns the derived screen's own fields and stores the record.
    virtual bool salvaPessoa(TPessoa &pessoa) = 0;
    // The company's opening date from the CNPJ look-up.
    virtual void aberturaEmpresa(const QDate &) {}

    int m_id = 0;

private:
    void indicador();
    void duplicado(QLineEdit *edit, const QString &coluna, const QString &valor, const QString &aviso);

    Textos m_textos;
    TAcao m_acao = acNulo;
    bool m_mostrado = false;
    bool m_fechando = false;
protected:
    QLineEdit *EditRazao, *EditFantasia, *EditCNPJ, *EditCPF, *EditIE, *EditEmail, *EditLogradouro, *EditNumero,
        *EditBairro, *EditComplemento, *EditCEP, *EditFone1, *EditFone2;
    QToolButton *btnConsultaCNPJ;
    QComboBox *ComboBoxUF, *ComboBoxMunicipio, *ComboBoxIndIEDest;
    QLabel *LabelCodMun, *labelID;
    QPlainTextEdit *MemoObs;
    QPushButton *btnSalvar;
};
