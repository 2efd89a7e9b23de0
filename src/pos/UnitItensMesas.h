#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TColunasGrade;
class QButtonGroup;

// The history of all table items by period (the date of each item's last
// change), table and situation, with un-billing and restoring.
class TFormItensMesas : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormItensMesas(QWidget *parent = nullptr);
    ~TFormItensMesas() override;

    void AtualizaLista(int idManter);
    void btnRestaurarClick();
    // Background and text colours of a row (invalid colours: the grid's own).
    std::pair<QColor, QColor> CoresLinha(int linha, bool selecionada) const;
    int Situacao() const;

private:
    TMemDataset BufDados;
    TMemDatasetModelo *m_modelo = nullptr;
    TColunasGrade *m_colunas = nullptr;
    QTableView *DBGridDados = nullptr;
    QDateEdit *dtpInicio, *dtpFim;
    QLineEdit *EditMesas;
    QButtonGroup *RadioGroupSituacao;
    QLabel *LabelTotal, *LabelQTDItens;
    QPushButton *btnRestaurar;
};

void RegistraItensMesas();
