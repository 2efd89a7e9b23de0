#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"
#include "app/KitTela.h"

class QDateEdit;
class QPushButton;
class QTableView;

// This terminal's closed cash openings since a date, with the balance stored
// at closing next to the one recomputed now; differing balances are marked.
class TFormAberturasCaixa : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormAberturasCaixa(QWidget *parent = nullptr);
    ~TFormAberturasCaixa() override;

    void Consultar(int id);
    // Opens the movement screen of the selected opening, then lists again on it.
    void btnDetalharClick();
    // Whether the stored and the recomputed balance of a listed row differ.
    bool SaldoDiferente(int linha) const;

    QDateEdit *dtpInicio;

private:
    TMemDataset BufDados;
    GradeDados m_grade;
    QTableView *DBGridDados;
    QPushButton *btnDetalhar;
    int m_quantidade = 0;
};
