#pragma once

#include "app/QVPadrao.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Receipt printing settings: the booklet message (company-wide), and for the
// default thermal printer the printer, header and footer texts, blank lines
// before and after, characters per line, paper cut, condensed font, code page
// and accents, plus two printing options of the point of sale. It can fill the
// header with the issuer's data, print a test receipt (saving first) and print
// the tag reference page. Printing goes through TImpressoraTermica; with none
// installed, or no printer chosen, nothing prints.
class TFormConfigImpressao : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormConfigImpressao(QWidget *parent = nullptr);

    // Every setting into its control.
    void CarregaConfig();

    void MemoMensagemCarneChange(QPlainTextEdit *memo);
    void btnSalvarClick();
    void btnTestarTermicaPadraoClick();
    void btnCarregarDadosEmissorClick();
    void btnListaComandosClick();

    // The booklet message's limit, in characters with line breaks counting two.
    static constexpr int MaxMensagemCarne = 128;
    // The length the counters show: characters, a line break counting two.
    static int Contagem(const QString &texto);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void Salva(bool doBotao);
    void limitaMensagemCarne();

    QGroupBox *GroupBoxMensagemCarne, *GroupBoxImprTermPadrao, *GroupBoxMsgInicioTermicaPadrao,
        *GroupBoxMsgFimTermicaPadrao, *GroupBoxImpressoras, *GroupBoxQTDLinhaInicio, *GroupBoxQTDLinhaFim,
        *GroupBoxQTDColunas;
    QPlainTextEdit *MemoMensagemCarne, *MemoMsgInicioTermicaPadrao, *MemoMsgFimTermicaPadrao;
    QComboBox *ComboBoxImpressorasTermicaPadrao;
    QLineEdit *EditQTDLinhasInicioTermicaPadrao, *EditQTDLinhasFimTermicaPadrao, *EditQTDColunasTermicaPadrao;
    QCheckBox *CheckBoxCortaTermicaPadrao, *CheckBoxFonteCondensadaTermicaPadrao, *CheckBoxConverteUTF8toCP1252,
        *CheckBoxTiraAcentos, *CheckBoxImprimeRecebimentoTermica, *CheckBoxImprimeEnderecoClienteVenda;
    QPushButton *btnCarregarDadosEmissor, *btnTestarTermicaPadrao, *btnListaComandos, *btnSalvar;
    QString m_mensagemValida;
    bool m_limitando = false;
};
