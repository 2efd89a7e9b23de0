#pragma once

#include "app/QVPadrao.h"

class QGroupBox;
class QPlainTextEdit;

// The three lists of system commands the main window runs: at start-up
// (ComandosIni), at every exit (ComandosFim) and at the next exit only
// (ComandosFimTemp, kept in memory). One command per line. Closing the window,
// however it is closed, stores all three lists trimmed; a file-backed list that
// was not changed leaves its file untouched.
class TFormExecutar : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormExecutar(QWidget *parent = nullptr);

    void FormClose();

public slots:
    void done(int r) override;

private:
    bool m_fechado = false;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    QPlainTextEdit *MemoIni, *MemoFim, *MemoFimTemp;
};
