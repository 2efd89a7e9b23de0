#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One running copy of the program per user. The name (the application's title)
// is a lock file in the user's runtime folder, so two starts collide whatever
// folder they were started from. The file holds the holder's process id, which
// lets a second start end the first one when the operator asks for it.
//
// A lock left behind by a process that no longer runs is taken over silently.
namespace os {

class InstanciaUnica
{
public:
    // `pasta` empty: the user's runtime folder (or the temporary folder).
    explicit InstanciaUnica(const QString &nome, const QString &pasta = QString());
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica &) = delete;
    InstanciaUnica &operator=(const InstanciaUnica &) = delete;

    QString caminho() const { return m_caminho; }

    // True when this process holds the name now (also when it already did).
    bool trava();
    bool travada() const;
    // Process id of the running holder; 0 when unknown or none.
    qint64 pidDono() const;
    // Ends the holder (a polite request first, a forced end after `esperaMs`),
    // waits until it is gone and then takes the name. False when the holder
    // could not be ended or the name could not be taken afterwards.
    bool encerraDonoETrava(int esperaMs = 5000);
    // Lets the name go (before starting a new copy of the program).
    void libera();

private:
    QString m_caminho;
    std::unique_ptr<QLockFile> m_trava;
};

// True while a process with that id exists.
bool processoVivo(qint64 pid);

} // namespace os
