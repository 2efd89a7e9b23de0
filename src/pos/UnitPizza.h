#pragma once

#include "app/QVPadrao.h"
#include "platform/core/Currency.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// Assembles one pizza from up to four flavours and an optional crust, each a
// product typed by code. The pizza costs its dearest flavour plus the crust.
// It stores nothing: after the modal showing the caller reads OK, Descr (upper
// case, at most 120 characters, what the stored items hold) and Valor.
class TFormPizza : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormPizza(QWidget *parent = nullptr);

    bool OK = false;
    QString Descr;
    Currency Valor;

    // The recomputation of label names, memo, price and description.
    void EditBordaChange();
    void SpinEditQTDChange();
    void btnAdicionarClick();
    void btnImprimirClickClick();
    // The kitchen ticket's lines (printed at `agora`).
    QStringList LinhasComanda(const QDateTime &agora) const;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void FormActivate();
    void escolheCodigo(QLineEdit *edit);

    QSpinBox *SpinEditQTD;
    QPlainTextEdit *MemoPizza = nullptr;
    QLineEdit *EditBorda = nullptr;
    QLineEdit *EditSabor[4] = {};
    QLabel *LabelBorda;
    QLabel *LabelSabor[4];
    QLabel *LabelTotal;
    QPushButton *btnAdicionar, *btnImprimirClick;
};

// Registers "TFormPizza": returns OK, Descr and Valor (4 decimals, plain text).
void RegistraPizza();
