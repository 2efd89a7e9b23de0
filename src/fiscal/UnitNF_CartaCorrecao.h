#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The correction letters (event 110110) of one authorised NF-e: writing a new
// one or editing one the authority has not registered, transmitting it, and
// printing, exporting, e-mailing or deleting it. Every read, write and send is a
// TFiscal routine on a fresh object; the screen holds no SQL. A letter the
// authority registered (135, 136) is final: it can only be printed, exported and
// e-mailed. Modes: 0 idle, 1 new letter, 3 editing the current letter.
//
// Opener: `ID_NF` and `Chave` before showing; nothing is handed back.
class TFormNF_CartaCorrecao : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormNF_CartaCorrecao(QWidget *parent = nullptr);
    ~TFormNF_CartaCorrecao() override;

    int ID_NF() const { return m_idNF; }
    void setID_NF(int id) { m_idNF = id; }
    QString Chave() const { return m_chave; }
    void setChave(const QString &c) { m_chave = c; }
    int Modo() const { return m_modo; }
    TMemDataset &Dados() { return BufDados; }

    // Reloads the letters; the row `id` becomes current, else the first; idle.
    void AtualizarLista(int id = 0);
    void btnNovoClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnTransmitirClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnEmailClick();
    void btnExcluirClick();

protected:
    void resizeEvent(QResizeEvent *ev) override;

private:
    void ajustaColunas();
    void DataSourceDadosDataChange();
    bool linha() const { return m_qtd > 0 && !BufDados.eof(); }
    int idAtual() const { return linha() ? BufDados.campo(QStringLiteral("ID")).asInteger() : 0; }
    // True (and the warning shown) for a letter the authority registered.
    bool enviadaAviso() const;

    TMemDataset BufDados;
    GradeDados m_grade;
    int m_idNF = 0, m_qtd = 0, m_modo = 0;
    QString m_chave;
    QLineEdit *EditTexto;
    QLabel *LabelStatus;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir, *btnTransmitir, *btnImprimir, *btnExportar,
        *btnEmail;
};
