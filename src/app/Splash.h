#pragma once

#include "app/QVPadrao.h"

#include <QPixmap>
#include <QString>

class QLabel;
class QProgressBar;

// The window shown while the program starts. The main window creates it once
// the database object exists and the settings are loaded, lets it do the
// start-up work that wants a visible progress (Executa) and frees it:
//   1. shape and logo; 2. fade-in; 3. becomes the progress display of the
//   database routines (Base->OnProgressoBanco), until it is freed;
//   4. states and municipalities when the database is not on a server;
//   5. reference-data refresh through the maker's web API on terminal 1 with
//   internet; 6. removal of the temporary document folders and log_gfix.txt.
class TFormSplash : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormSplash(QWidget *parent = nullptr);
    // Clears the progress callback it installed.
    ~TFormSplash() override;

    // Shows the window and runs the start-up work to its end.
    void Executa();
    void AtualizaProgresso(int maximo, int posicao, const QString &titulo, const QString &detalhe);

    // The failure message of the last reference file that could not be loaded
    // (empty when none failed).
    QString MensagemInicio() const { return m_mensagemInicio; }

    // Pause of each of the 256 fade steps, in milliseconds (7 by default; 0 for
    // tests: the steps still run, without waiting).
    static void setPausaFadeMs(int ms);
    static int PausaFadeMs();
    // The temporary folders removed at start, inside `pasta`.
    static QStringList PastasTemporarias();

protected:
    void paintEvent(QPaintEvent *ev) override;

private:
    void recorta();
    void fade();
    void atualizaReferencias();
    void apagaTemporarios();

    QLabel *ImageLogo = nullptr;
    QProgressBar *Barra = nullptr;
    QLabel *LabelTitulo = nullptr;
    QLabel *LabelVisor = nullptr;
    QPixmap m_mascara;
    QPixmap m_logo;
    QString m_mensagemInicio;
};

// The splash while it exists (only during the start-up).
extern TFormSplash *FormSplash;
