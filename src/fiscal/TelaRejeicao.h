#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The screen where the company declares it does not recognise documents that others
// issued to it (the NF-e recipient's rejection, the CT-e taker's disagreement): the
// registered keys, newest first, sending the event for the selected one, and
// printing, exporting or deleting a row. The screen checks the key before it is
// stored and guards the rows (one sent, status 135 or 136, is not deleted); every
// database and fiscal step is an operation of the document family below, which the
// screen of each family supplies. Builds the grid "DBGridDados", "GroupBoxChave" with
// "EditChave" and "btnAdicionarChave", "LabelStatus" and "btnTransmitir",
// "btnImprimir", "btnExportar", "btnExcluir"; the family sets its title and the
// status painter.
class TFormRejeicaoBase : public TQVPadrao
{
    Q_OBJECT

public:
    ~TFormRejeicaoBase() override;

    TMemDataset &Dados() { return BufDados; }
    int QtdRegistros() const { return m_qtd; }

    // Reloads the list; the row `id` becomes current, else the first.
    void Consultar(int id);
    void btnAdicionarChaveClick();
    void btnTransmitirClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnExcluirClick();

protected:
    // `nome`: the form's object name.
    TFormRejeicaoBase(const QString &nome, QWidget *parent);

    // The family's operations on its table of rejections.
    virtual void listar(TMemDataset &dados) = 0;
    // Registers the key (a valid one); the row's id, also of a key registered before.
    virtual int inserir(const QString &chave) = 0;
    virtual void transmitir(int id, const QString &chave) = 0;
    virtual void imprimir(const QString &xml) = 0;
    virtual void exportar(const QString &chave, const QString &xml, const QString &pasta) = 0;
    virtual void excluir(int id) = 0;

    void resizeEvent(QResizeEvent *ev) override;

    TMemDataset BufDados;
    GradeDados m_grade;
    // The window's column: key box, grid, status line, buttons.
    QVBoxLayout *m_coluna;
    QGroupBox *GroupBoxChave;
    QLineEdit *EditChave;
    QLabel *LabelStatus;
    QPushButton *btnAdicionarChave, *btnTransmitir, *btnImprimir, *btnExportar, *btnExcluir;

private:
    void ajustaColunas();
    void DataSourceDadosDataChange();
    bool linha() const { return m_qtd > 0 && !BufDados.eof(); }

    int m_qtd = 0;
};
