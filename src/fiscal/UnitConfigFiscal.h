#pragma once

#include "app/QVPadrao.h"
#include "app/libConfig.h"

#include <QHash>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QGridLayout;
class QLineEdit;
class QPushButton;

// The fiscal settings: the certificate (a .pfx file with its password, or one of
// the certificate store), the schema, logo and document folders, the NFC-e
// receipt width and margins, environment and contingency, the CSC, the series
// and next numbers of every model, the accountant and the module switches.
//
// Every value goes through the settings object's setters, which store only what
// changed; the certificate password and the CSC are shown masked and stored
// enciphered. Closing the screen, however it is closed, stores every control
// again; a value that cannot be stored is reported and the others are still
// stored.
//
// The shop's switches (contingency, its server, the environment) are shown as
// they are stored when the screen opens, and the certificate data it loads is
// read on that reading; a switch is written only when its operator changes it
// from what the screen shows: what another terminal switched while the screen
// was open is never undone by it.
class TFormConfigFiscal : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormConfigFiscal(QWidget *parent = nullptr);

    void CarregarDados();
    void FormClose();

    // Handlers, by the control they belong to.
    void EditLocalCertificadoA1Exit();
    void EditLocalSchemasExit();
    void EditLocalLogoNFeExit();
    void EditLocalArquivosFiscaisExit();
    void EditSenhaCertificadoExit();
    void EditCSC_NFCExit();
    void EditEmailContabilidadeExit();
    void EditIDCSCExit();
    // The responsible technician's box: each field into its NF_RESPTEC_* setting.
    void EditRespTecCNPJExit();
    void EditRespTecContatoExit();
    void EditRespTecEmailExit();
    void EditRespTecFoneExit();
    // Shared by the width, the four margins, the five series and the five numbers.
    void EditLarguraNFCExit(QLineEdit *sender);
    void GroupBoxSerieNFE55DblClick(QGroupBox *sender);
    void CheckBoxCertA1Change();
    void ComboBoxCertSerialWindowsChange();
    void ComboBoxContabilidadesChange();
    void btnCarregarDadosCertificadoClick();
    void btnPesquisaCertA1Click();
    void btnPesquisaLocalSchemasClick();
    void btnPesquisaLocalLogoNFEClick();
    void btnPesquisaLocalArquivosClick();

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    QLineEdit *edit(const char *nome, QWidget *dono);
    // The number boxes' names in messages ("Série (NF-e 55)", "Largura").
    QHash<QLineEdit *, QString> m_nomesNumeros;
    // The constructor's parts: each group built and placed in `g`, then the handlers.
    void montaCertificado(QGridLayout *g);
    void montaLocais(QGridLayout *g);
    void montaCupom(QGridLayout *g);
    void montaEmissao(QGridLayout *g);
    void montaSeries(QGridLayout *g);
    void montaContabilidade(QGridLayout *g);
    void montaRespTec(QGridLayout *g);
    void ligaEventos();
    void ligaCaixas(bool ligado);
    // Writes each of the shop's switches whose control the operator changed from
    // what the screen shows, over the stored values read again; the screen then
    // shows what was written.
    void gravaChavesDaLoja();

    // The shop's switches as the screen showed them (-1: a server that could not be read).
    struct ChavesMostradas {
        bool contigencia = false;
        bool producao = false;
        int servidor = -1;
    };
    ChavesMostradas m_mostradas;
    // The screen's reading of the switches, held while it is open.
    std::optional<TChavesDaLoja> m_leituraChaves;

    bool m_fechado = false;
    QLineEdit *EditLocalCertificadoA1, *EditLocalSchemas, *EditLocalLogoNFe, *EditLocalArquivosFiscais;
    QPushButton *btnPesquisaCertA1, *btnPesquisaLocalSchemas, *btnPesquisaLocalLogoNFE, *btnPesquisaLocalArquivos;
    QLineEdit *EditLarguraNFC, *EditMargEsqNFC, *EditMargCimaNFC, *EditMargDirNFC, *EditMargBaixoNFC;
    QCheckBox *CheckBoxCertA1, *CheckBoxAmbienteProducao, *CheckBoxContigencia;
    QLineEdit *EditSenhaCertificado;
    QComboBox *ComboBoxCertSerialWindows, *ComboBoxServidorOffline, *ComboBoxContabilidades;
    QLineEdit *EditIDCSC, *EditCSC_NFC;
    QGroupBox *GroupBoxSerieNFE55, *GroupBoxSerieNFC65, *GroupBoxSerieCTE57, *GroupBoxSerieCTEOS67, *GroupBoxSerieMDF58;
    QLineEdit *EditSerieNFE, *EditNumNFE, *EditSerieNFC, *EditNumNFC, *EditSerieCTE, *EditNumCTE, *EditSerieCTEOS,
        *EditNumCTEOS, *EditSerieMDF, *EditNumMDF;
    QLineEdit *EditEmailContabilidade;
    QGroupBox *GroupBoxRespTec;
    QLineEdit *EditRespTecCNPJ, *EditRespTecContato, *EditRespTecEmail, *EditRespTecFone;
    QCheckBox *CheckBoxNFE55, *CheckBoxNFC65, *CheckBoxCTE57, *CheckBoxMDF58, *CheckBoxCTEOS67;
    QLabel *LabelVencCert, *LabelRazaoCert, *LabelCNPJ_Cert;
    QPushButton *btnCarregarDadosCertificado;
    QList<QMetaObject::Connection> m_caixas;
};
