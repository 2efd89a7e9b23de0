#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM and SIGINT (a logout, a system shutdown, Ctrl+C) as an ordinary call on
// the event loop, so the program can close in order instead of being killed.
//
// The signal handler only writes the signal's number into a pipe; the object
// watches the pipe on the thread that created it and runs its action there. The
// database engine installs handlers of its own when it is first used: instala()
// called again afterwards takes the two signals back.
namespace os {

class SinaisEncerramento : public QObject
{
public:
    // Installs the handlers (again, when someone else replaced them). False when
    // the pipe or the handlers cannot be set up.
    static bool instala();
    // instala() again, only when it was called before (the program calls it after
    // the engine's first use; a test process that never installed keeps its own).
    static void rearma();
    // True while SIGTERM and SIGINT go to our handler.
    static bool instalado();

    // Runs `acao` with the signal's number for every signal received from now on
    // (and for those received since instala() and not yet handled).
    explicit SinaisEncerramento(std::function<void(int sinal)> acao, QObject *parent = nullptr);
    ~SinaisEncerramento() override;

private:
    void le();

    QSocketNotifier *m_notificador = nullptr;
    std::function<void(int)> m_acao;
};

} // namespace os
