#pragma once

#include "app/QVPadrao.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

// The checkout scale's model and serial port, both machine-local settings that
// the point of sale reads. The port is kept as typed (serial device names are
// case-sensitive on this platform); the button beside it lists the serial ports
// the machine has. Closing the window, however it is closed, stores both.
class TFormConfigBalanca : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormConfigBalanca(QWidget *parent = nullptr);

    // The serial ports of this machine, by their system names ("/dev/ttyUSB0").
    static QStringList PortasSeriais();

    void FormShow();
    void FormClose();

protected:
    void showEvent(QShowEvent *ev) override;

public slots:
    void done(int r) override;

private:
    void atualizaPortas();

    bool m_fechado = false;
    QGroupBox *GroupBox1, *GroupBox2;
    QComboBox *ComboBoxModelo;
    QLineEdit *EditPorta;
    QToolButton *btnPortas;
};
