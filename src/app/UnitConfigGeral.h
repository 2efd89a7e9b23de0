#pragma once

#include "app/QVPadrao.h"

#include <QStringList>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The operator's settings screen: the issuer's identity and address (saved by its
// own button, administrator mode only), the database user and password and the
// administrator access code (administrator mode only), the connection type, server address, database
// location and terminal number, the document numbers, the folders and the
// switches of the cash register and back office (saved when the screen closes).
// Every value goes through the properties of the settings object Config.
//
// Showing the screen changes nothing: the controls are filled with their signals
// blocked, so the connection type's proposals (server address, terminal, online
// backup, database and backup folders) apply only when the operator picks another
// type, and the 30-day switch writes its change-log row only when the operator
// ticks or unticks it. A document number is saved only when the operator changed
// it, so closing never rolls back a number issued meanwhile. The database password
// is never shown: its edit starts empty, and left empty the stored one stays.
//
// Closing checks the numeric fields first; one that is not a number keeps the
// screen open with a message and nothing saved. A screen whose filling failed
// (or that was never shown) saves nothing when it closes.
class TFormConfigGeral : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormConfigGeral(QWidget *parent = nullptr);
    ~TFormConfigGeral() override;

    // What checks the administrator access code typed in "Login ADM" (the main
    // window installs the same check it uses). Unset: no code opens the mode.
    static void setVerificaCodigoADM(std::function<bool(const QString &codigo)> verifica);

    // The connection type chosen in the radio group (-1: none).
    int TipoConexaoSelecionado() const;
    void setTipoConexaoSelecionado(int indice); // as the operator's click does

    void FormShow();
    // Saves the general settings (not the issuer); false when a numeric field does
    // not convert (a message was shown and nothing was saved).
    bool FormClose();
    void btnSalvarClick();
    void RadioGroupTipoConexaoSelectionChanged();
    void CheckBoxBloquerarVendas30DiasAtrazoChange();
    void CheckBoxManterPadraoEmissao65Change(QObject *sender);
    void EditCNPJChange();
    void btnConsultaCNPJClick();
    void ComboBoxUFExit();
    void ComboBoxMunicipioExit();
    void EditNumeroExit();
    void EditLocalExportNFsAutoClick();
    void btnAbreLocalExpotClick();
    void btnAbreLocalBancoClick();
    void btnAbreLocalBackupClick();
    void btnAbreLocalDataClick();
    void btnLoginADMClick();
    // Administrator mode only: asks for a new access code twice and stores it
    // (as a salted hash); a cancelled, empty or mismatched code changes nothing.
    void btnAlterarSenhaADMClick();
    void btnGerarPrivilegiosClick();

    // The lines of the privileges file for a database user and the user tables;
    // throws EQVBase when the name is not a plain SQL name (letters, digits, '_'
    // and '$', starting with a letter). The name is quoted in its upper-case form,
    // the form the server gives an unquoted name.
    static QStringList LinhasPrivilegios(const QString &usuario, const QStringList &tabelas);

protected:
    void showEvent(QShowEvent *ev) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

public slots:
    void done(int r) override;

private:
    static bool ConfereCodigoADM(const QString &codigo);
    void montaEmissor(QGroupBox *g);
    void montaDiversos(QGroupBox *g);
    void montaFiscal(QGroupBox *g);
    void montaServidor(QGroupBox *g);
    void liga();
    void preenche();

    bool m_carregando = false;
    bool m_preenchido = false; // every control holds its stored value
    bool m_fechado = false;
    QString m_numerosMostrados[5];

    QGroupBox *GroupBoxDiversos, *GroupBoxFiscal, *GroupBoxServidor, *GroupBoxEmissor, *GroupBoxMargemLucro,
        *GroupBoxLocalBanco, *GroupBoxLocaldoBackup, *GroupBoxIPServidor, *GroupBoxLocalDados,
        *GroupBoxNumeroCaixa, *GroupBoxLocalExportNF, *GroupBoxRotaCatalogo, *RadioGroupTipoConexao;
    QButtonGroup *m_tiposConexao;
    QCheckBox *CheckBoxGerarEtiquetasAuto, *CheckBoxPegaUltimoNCMNFItens, *CheckBoxFiltroDespesasPeloDiaAtual,
        *CheckBoxBloquerarVendas30DiasAtrazo, *CheckBoxReservar4DigitosBalanca, *CheckBoxAbrirGavetaCaixa,
        *CheckBoxBackupOnline, *CheckBoxMostrarMesas, *CheckBoxPegarUltimoNCMNFItens,
        *CheckBoxManterPadraoEmissao65, *CheckBoxManterPadraoSemEmissao, *CheckBoxMensagemCupomReconheceDivida,
        *CheckBoxPossuiInternet, *CheckBoxBaixarFrutas;
    QLineEdit *EditMargemLucro, *EditLocalBanco, *EditLocalBackup, *EditIPServidor, *EditLocalDados, *EditNCaixa,
        *EditNumNFE, *EditNumNFC, *EditNumCTE, *EditNumMDF, *EditNumCTEOS, *EditLocalExportNFsAuto,
        *EditUsuarioBanco, *EditSenhaBanco, *EditCNPJ, *EditIE, *EditRazao, *EditFantasia, *EditLogradouro,
        *EditBairro, *EditComplemento, *EditNumero, *EditCEP, *EditFone1, *EditEmail, *EditRotaCatalogo;
    QPushButton *btnAbreLocalBanco, *btnAbreLocalBackup, *btnAbreLocalData, *btnAbreLocalExpot, *btnLoginADM,
        *btnAlterarSenhaADM, *btnGerarPrivilegios, *btnSalvar;
    QToolButton *btnConsultaCNPJ;
    QLabel *LabelCodMun;
    QComboBox *ComboBoxUF, *ComboBoxMunicipio, *ComboBoxCRT;
};
