#pragma once

#include "app/KitTela.h"
#include "app/PintorStatus.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QAction;
class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The colours of a purchase row that needs attention (`pendente` not 0: red with
// white text, pale red with black text when selected, as in the NF-e list); an
// invalid brush, the grid's own colours, otherwise.
TPintorStatus::Cores CoresLinhaPendente(int pendente, bool selecionada, const QPalette &paleta);

// The purchase invoices received as NF-e XML (XML_ENTRADA): listed by period,
// state ("Não Adicionados", "Adicionados", "Ambos") and issuer name or CNPJ, the
// entries not yet booked into stock painted red. F1 imports a batch of files as
// purchase entries (TImportNF), F2 opens the items screen of the current entry,
// F3 prints its DANFE from the stored XML.
//
// The start date begins at the oldest entry still pending. A batch goes on after
// a file that is refused or unreadable: each file's refusal is shown (the
// failure through the error handler, with the file's name) and the others land;
// "Finalizado!" ends a batch whose every file came in, "Finalizado: n de m
// arquivos importados." one with files refused, nothing one where none came in;
// the progress bar is hidden whatever happened.
class TFormProdutos_ImportarXML_Entrada : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormProdutos_ImportarXML_Entrada(QWidget *parent = nullptr);
    ~TFormProdutos_ImportarXML_Entrada() override;

    TMemDataset &Dados() { return BufDados; }
    int QtdRegistros() const { return m_qtd; }

    // Reloads the list with the filters; the row `id` becomes current, else the first.
    void Consultar(int id);

    void ImportarXMLExecute();
    void VisualizarItensXMLExecute();
    void ImprimirXMLExecute();
    void DBGridDadosDblClick();

protected:
    void resizeEvent(QResizeEvent *ev) override;

private:
    void dtpIniChange();
    void ajustaColunas();
    bool pendente(int linha) const;

    TMemDataset BufDados;
    GradeDados m_grade;
    int m_qtd = 0;
    QAction *ImportarXML, *VisualizarItensXML, *ImprimirXML;
    QPushButton *btnImportar, *btnVisualizar, *btnImprimir;
    QGroupBox *GroupBox1, *RadioGroupSituacao, *GroupBox2;
    QDateEdit *dtpIni, *dtpFim;
    QButtonGroup *m_situacao;
    QLineEdit *EditBusca;
    QLabel *LabelQtdReg;
    QProgressBar *Barra;
};
