#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The documents the national distribution holds for the company's CNPJ, as kept
// in NSUS: fetching the next batch after the last NSU, the recipient's awareness
// or confirmation of a note, the DANFE of a full note, exports of the full notes
// or of the keys, deleting rows and clearing summaries, and keys added by hand or
// from a text file. The receiving, events, printing and exports are TFiscal
// routines; the screen chooses the rows, the arguments and the order.
//
// The screen leaves the operator's clipboard alone: entering the empty key box
// takes the clipboard's text only when it is a valid access key. Typing in the key
// box narrows the list to the keys that contain the typed text, literally.
// "Max NSU" only shows the service's count (nothing reads it back).
class TFormNSU : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormNSU(QWidget *parent = nullptr);
    ~TFormNSU() override;

    TMemDataset &Dados() { return BufDados; }

    // Reloads the period; with 0 the current row is kept when it is still listed.
    void Consultar(int id);
    void ExibirProgresso(int maximo, int posicao, const QString &texto);

    void btnBuscarDocumentosClick();
    void btnReconhecerClick(bool ciencia);
    void btnImprimirClick();
    void btnCopiarChaveClick();
    void btnExcluirClick();
    void btnExportarXMLClick(bool somenteChaves);
    void btnLimparClick();
    void btnAdicionarChaveClick();
    void btnImportarChavesClick();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void resizeEvent(QResizeEvent *ev) override;

private:
    // The constructor's parts: the controls (in tab order), their layout, the
    // boxes as the screen opens with their handlers.
    void criaControles();
    void montaTela();
    void ligaEventos();
    void ajustaColunas();
    void aplicaFiltro();
    void mostraLinhas(int linha);
    void DataSourceDadosDataChange();
    void EditChaveEnter();
    void EditChaveChange();
    bool linha() const { return BufDados.quantidade() > 0 && !BufDados.eof(); }
    int idAtual() const { return linha() ? BufDados.campo(QStringLiteral("ID")).asInteger() : 0; }
    void insereChave(const QString &chave, const QString &motivo);

    TMemDataset BufDados;
    GradeDados m_grade;
    KitTela::Periodo m_periodo;
    QString m_filtro;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox4;
    QLineEdit *EditUltimaNSU, *EditMaxNSU, *EditChave;
    QProgressBar *Barra;
    QLabel *LabelStatus, *LabelQTDReg, *LabelXMotivo;
    QPushButton *btnBuscarDocumentos, *btnReconhecer, *btnTomarCiencia, *btnImprimir, *btnExcluir, *btnExportarXML,
        *btnExportarChaves, *btnCopiarChave, *btnLimpar, *btnAdicionarChave, *btnImportarChaves;
};
