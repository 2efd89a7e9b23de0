#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TColunasGrade;

// The raw editor of every stored setting: the CONFIG rows (LOCAL "DB") and the
// keys of the CONFIGS and FISCAL sections of Config.ini, in one list. The
// operator searches by key, picks a row, edits its value in the editor that fits
// the value's type (text, date or yes/no) and saves it straight back to where it
// came from (not through the settings object's properties; the opener reloads
// the settings after the screen closes).
//
// Every declared setting is listed, stored or not, so that each can be set here.
// Secrets (the declared ones: the database and web API passwords and the
// administrator code in Config.ini, the certificate password, the CSC and the mail
// password in CONFIG) are never listed, not even enciphered: their rows show a
// mask, their editor is a masked edit that starts empty, and saving one stores the
// typed text enciphered (Config.ini: this terminal's key; CONFIG: the company key;
// the administrator code as a salted hash). Left empty, the stored secret stays.
//
// Browse state: list, search and Editar usable, editors disabled. Edit state: the
// editors, Salvar and Cancelar usable, list and search disabled.
class TFormConfig : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormConfig(QWidget *parent = nullptr);
    ~TFormConfig() override;

    // The value's type guessed from its text: "DATE", "BOOLEAN", "CURRENCY",
    // "INTEGER" or "STRING". Numbers are read with the decimal comma the
    // settings store uses, whatever the machine's locale.
    static QString TipoDoValor(const QString &valor);
    // True for the settings that hold a secret (by section and key).
    static bool EhSegredo(const QString &local, const QString &campo);
    // What a secret row shows in place of its value.
    static QString MascaraSegredo() { return QStringLiteral("********"); }

    void CarregaConfigs(const QString &campo);
    void DataSourceConfigDataChange();
    void CheckBoxValorChange();
    void btnEditarClick();
    void DBGridConfigDblClick();
    // Both Salvar and Cancelar; only Salvar writes.
    void btnSalvarClick(QObject *sender);
    void EditBuscaChange();

    bool EmEdicao() const { return m_edicao; }

private:
    void setEdicao(bool edicao);
    void posicionaGrade();
    QString campoAtual() const;
    void gravaValor(const QString &local, const QString &campo);

    bool m_edicao = false;
    bool m_segredo = false; // the current row holds a secret
    TMemDataset BufConfig;
    TMemDatasetModelo *DataSourceConfig;
    TColunasGrade *m_colunas;
    QTableView *DBGridConfig;
    QLineEdit *EditValor, *EditBusca;
    QDateEdit *dtpValor;
    QCheckBox *CheckBoxValor;
    QPushButton *btnEditar, *btnSalvar, *btnCancelar;
    QGroupBox *GroupBox1;
    QLabel *LabelQTDReg;
};
