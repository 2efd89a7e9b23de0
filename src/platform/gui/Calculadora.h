#pragma once

#include "platform/core/Currency.h"

#include <QChar>
#include <QDialog>

class QLineEdit;

// The calculator dialog: the four operations, percentage and equals over the
// fixed-point type (four decimals), driven by the keyboard or its buttons.
//
// Keys: digits, "," or "." (decimal comma), "+", "-", "x" or "*", "/", "%",
// "=" or Enter, Backspace (last digit), "C" or Delete (clear), Esc (close).
// After each key it emits Tecla with the key in its canonical form ("x" for
// "*", "=" for Enter, "," for ".", "C" for Delete, "\b" for Backspace); every
// change of the display is emitted before that as VisorMudou. A percentage
// after "+" or "-" is that share of the first value (200 + 10 % = 220);
// otherwise it is the value divided by 100. Division by zero or a result out
// of range shows "Erro" and starts over.
class TCalculadora : public QDialog
{
    Q_OBJECT

public:
    explicit TCalculadora(QWidget *parent = nullptr);

    // The value on the display.
    Currency Valor() const { return m_visor; }
    QString TextoVisor() const;
    // Runs one key as if typed (the buttons use it too).
    void Pressiona(QChar tecla);

Q_SIGNALS:
    void Tecla(QChar tecla);
    void VisorMudou(Currency valor);

protected:
    void keyPressEvent(QKeyEvent *ev) override;

private:
    void mostra(Currency v, const QString &texto = QString());
    void opera(QChar op);
    Currency aplica(Currency a, QChar op, Currency b) const;
    void erro();

    QLineEdit *m_edit = nullptr;
    QString m_entrada;      // digits typed for the current operand
    bool m_digitando = false;
    Currency m_acumulado;
    QChar m_pendente;       // operation waiting for its second operand
    Currency m_visor;
};
