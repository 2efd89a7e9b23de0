#pragma once

#include "app/QVPadrao.h"
#include "database/TipoConexao.h"
#include "platform/core/Currency.h"

#include <QList>
#include <QString>

#include <utility>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TProduto;

// A purchase-invoice item from which the product list creates (or to which it
// links) a product; CPROD is the result: the code chosen or created.
struct TItemXML {
    int ID_FORNECEDOR = 0;
    QString CPROD, CBARRA, CBARRATRIB, CEAN, CEANTRIB, XPROD, NCM, INFADPROD, CEST, UCOM, UTRIB, CBENEF, CFOP;
    int ICMS_CST = 0;
    Currency ICMS_PORCENT;
    int IPI_CST = 0;
    Currency IPI_PORCENT;
    int PIS_CST = 0;
    Currency PIS_PORCENT;
    int COFINS_CST = 0;
    Currency COFINS_PORCENT, ADREMICMSRET, ICMS_PRED;
    int CPRODANP = 0;
    QString DESCANP;
    Currency PGLP, PGNN, PGNI, VPART;
    QString CODIF;
    Currency QTEMP, QBCPROD, VALIQPROD, VCIDE;
    QString UFCONS;
    Currency CUSTO;
};

// The product edit screen (new, clone, edit): commercial data, codes and barcodes,
// NCM and CEST with the tax rule and fuel data of that pair, batch and dates, the
// scale and catalogue flags. Boxes are kept consistent while the operator types
// (code rules, scale code, GTIN, price from cost and margin); the save hands
// everything to TProduto::Salva.
class TFormProdutos2 : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormProdutos2(QWidget *parent = nullptr);
    ~TFormProdutos2() override;

    TAcao Acao() const { return m_acao; }
    void setAcao(TAcao v) { m_acao = v; }
    int ID_Produto() const { return m_idProduto; }
    void setID_Produto(int v) { m_idProduto = v; }
    bool Vinculo() const { return m_vinculo; }
    void setVinculo(bool v) { m_vinculo = v; }
    bool VinculoSalvo() const { return m_vinculoSalvo; }

    // Price from cost and margin, margin from price and cost (the margin is a
    // markup over cost, in percent).
    static Currency PrecoPorMargem(Currency custo, Currency margem);
    static Currency MargemPorPreco(Currency custo, Currency preco);

    // Linked creation: the boxes from the invoice item, then the code, margin, NCM,
    // CEST, CFOP and ANP steps (a CFOP ending in 1 counts as 5102; the CFOP and
    // the ICMS CST go through the CFOP/CST adjustment of the outgoing model).
    void PreencheItemXML(const TItemXML &item);
    QString CodigoDigitado() const;

    void FormShow();
    void CheckBoxBALANCAChange();
    void ComboBoxCFOPChange();
    void ComboBoxCFOPExit();
    void EditCEANExit(QObject *sender);
    void EditNCMExit();
    void EditCESTExit();
    void EditCPRODExit(QObject *sender);
    void EditCUSTOExit(QObject *sender);
    void btnConsultaNCMClick();
    void btnConsultaCestClick();
    void btnConsultaCBENEFClick();
    void btnConsultaANPClick();
    void btnSalvarClick();

protected:
    void showEvent(QShowEvent *ev) override;

private:
    // The constructor's parts: each tab's controls (in tab order), the handlers,
    // the lists.
    void criaDados(QWidget *dados);
    void criaTributacao(QWidget *trib);
    void criaCombustivel(QWidget *comb);
    void ligaEventos();
    void preencheListas();
    QLineEdit *valor(QWidget *pai, const char *nome, const QString &titulo, const QRect &area, int casas = 4);
    void poeValor(QLineEdit *e, Currency v, int casas = 4);
    // A value box's number (0 for an empty box); valorLegivel is false for a text
    // that is no number, and valoresLegiveis refuses the first such box, naming it.
    static Currency leValor(const QLineEdit *e);
    static bool valorLegivel(const QLineEdit *e);
    bool valoresLegiveis();
    // The save's other refusals: an empty description, a barcode of another
    // product (named), a missing NCM not confirmed. Each paints and focuses its box.
    bool descricaoENCMAceitos();
    bool barraLivre();
    void mostraCaixa(QLineEdit *e);
    void barraDoGtin();
    bool codigoComLetra();
    void normalizaNCMCEST(QString &ncm, QString &cest);
    void PreencheTributacao(const QString &ncm, const QString &cest);
    void PreencheCombustivel(const QString &ncm, const QString &cest);
    void descricaoANP();
    bool codigoRecusado(const QString &aviso);

    TAcao m_acao = acNulo;
    int m_idProduto = 0;
    bool m_vinculo = false, m_vinculoSalvo = false, m_mostrado = false, m_fechando = false;

    QList<CaixaNumero> m_caixasValor; // every value box with its caption
    QTabWidget *PageControl;
    QLineEdit *EditCPROD, *EditXPROD, *EditINFADPROD, *EditCUSTO, *EditLUCRO, *EditVENDA, *EditESTOQUE, *EditMINIMO,
        *EditQTRIB, *EditUCom, *EditUTRIB, *EditCEAN, *EditCEANTRIB, *EditCBARRA, *EditCBARRATRIB, *EditNCM, *EditCEST,
        *EditICMS_PORCENT, *EditIPI_PORCENT, *EditPIS_PORCENT, *EditCOFINS_PORCENT, *EditICMS_PRED,
        *EditPIS_COFINS_PRED, *EditADREMICMSRET, *EditCODIF, *EditQTEMP, *EditPGLP, *EditPGNN, *EditPGNI, *EditVPART,
        *EditQBCPROD, *EditVALIQPROD, *EditVCIDE, *EditLote, *EditVALOR_PROMO;
    QComboBox *ComboBoxORIGEM, *ComboBoxGRUPO, *ComboBoxFORNECEDOR, *ComboBoxCFOP, *ComboBoxCstICMS, *ComboBoxCstIPI,
        *ComboBoxCstPIS, *ComboBoxCstCOFINS, *ComboBoxCBENEF, *ComboBoxANP, *ComboBoxUFCONS;
    QDateEdit *dtpFabricacao, *dtpValidade, *dtpIniCatalogo, *dtpFimCatalogo;
    QCheckBox *CheckBoxBALANCA, *CheckBoxCatalogo;
    QLabel *LabelDescrNCM, *LabelDescrCESTST, *LabelDescrANP, *LabelDescrCFOP;
    QToolButton *btnConsultaNCM, *btnConsultaCest, *btnConsultaCBENEF, *btnConsultaANP;
    QPushButton *btnSalvar;
};
