#pragma once

#include "app/QVPadrao.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QString>

#include <functional>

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
// The fade-in (256 steps over about 1.8 s) runs on a timer while steps 3-6 go
// on: the start-up never waits for it, and a quick start frees the splash before
// the fade has finished.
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

    // The fade step (0..255) reached `ms` milliseconds after the fade began, and
    // the percentage shown at that step ("0%" .. "100%", 100% only at 255).
    static int PassoFade(qint64 ms);
    static QString TextoFade(int passo);
    static constexpr int DuracaoFadeMs = 256 * 7;
    // Where the fade reads the time in milliseconds (a steady clock by default;
    // tests give their own; nullptr restores the default).
    static void setRelogio(std::function<qint64()> relogio);
    // Moves the fade to the current time of the clock (the fade timer does it).
    void AvancaFade();
    // The temporary folders removed at start, inside `pasta`.
    static QStringList PastasTemporarias();

protected:
    void paintEvent(QPaintEvent *ev) override;

private:
    void recorta();
    void atualizaReferencias();
    void carregaReferenciasPrograma();
    void apagaTemporarios();

    QLabel *ImageLogo = nullptr;
    QProgressBar *Barra = nullptr;
    QLabel *LabelTitulo = nullptr;
    QLabel *LabelVisor = nullptr;
    QPixmap m_mascara;
    QPixmap m_logo;
    QString m_mensagemInicio;
    QTimer *m_timerFade = nullptr;
    qint64 m_inicioFade = 0;
    // True once the start-up work reports its own progress: the fade then only
    // changes the opacity.
    bool m_progressoProprio = false;
    // When the progress was last painted, and under which title.
    static constexpr int IntervaloPinturaMs = 40;
    QElapsedTimer m_ultimaPintura;
    QString m_tituloPintado;
};

// The splash while it exists (only during the start-up).
extern TFormSplash *FormSplash;
