#pragma once

#include "app/QVPadrao.h"

#include <functional>

class IVendaEmAndamento;
class QLabel;
class QLineEdit;
class QToolButton;

// The grid of the 54 restaurant tables (9 columns by 6 rows), each button
// showing whether the table has pending items. A click, or its number typed in
// "Mesa nº" and Enter, opens the table's items. When that billed into the
// register the grid closes too.
class TFormMesas : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormMesas(QWidget *parent = nullptr);

    // The register's sale in progress, passed on to the table's items.
    IVendaEmAndamento *BufCaixa = nullptr;

    // Which picture each button shows: 0 free, 1 with pending items.
    void AtualizaMesas();
    void AbreMesa(int idMesa);
    void EditNMesaEnter();
    // Picture index shown by table n's button.
    int ImagemMesa(int idMesa) const;

    // What opens a table's items; returns its Faturado. By default the modal
    // items screen.
    std::function<bool(int idMesa)> AbreItens;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    QLineEdit *EditNMesa = nullptr;
    QList<QToolButton *> m_botoes;
};

// Registers "TFormMesas" (argument "BufCaixa": an IVendaEmAndamento pointer
// carried as quintptr).
void RegistraMesas();
