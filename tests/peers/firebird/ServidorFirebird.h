#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// Test helpers for the Firebird engine.
namespace FirebirdTeste {

// Gives this test process its own folder for the engine's lock files, so that
// test programs running side by side never share them. Call before the first
// connection; later calls do nothing.
void isolaTravas();

} // namespace FirebirdTeste

// A Firebird server of our own for one test: Debian's /usr/sbin/firebird with a
// throw-away configuration (port, security database with one user, lock folder)
// in a temporary folder, listening on 127.0.0.1 on a free port. Stopped (and the
// folder removed) when the object goes away.
//
// A port found free may be taken by another program before the server binds it
// (test programs run side by side, each with servers of its own). The server is
// only handed out once the listening socket of its port is its own process's and a
// login with its own password reaches a server rooted in its own folder; otherwise
// it is stopped and started again on another port.
class ServidorFirebird
{
public:
    // `primeiraPorta`: the port tried first; 0: one the system finds free.
    explicit ServidorFirebird(int primeiraPorta = 0);
    ~ServidorFirebird();

    bool iniciado() const { return m_iniciado; }
    QString erro() const { return m_erro; }
    int porta() const { return m_porta; }
    QString usuario() const { return QStringLiteral("SYSDBA"); }
    QString senha() const { return m_senha; }
    // A folder the server may create databases in.
    QString pastaDados() const { return m_pasta.path() + QStringLiteral("/dados"); }

private:
    bool prepara(int primeiraPorta);
    bool iniciaNaPorta(int porta);
    bool confirmaLogin();
    void para();

    QTemporaryDir m_pasta;
    QProcessEnvironment m_ambiente;
    QProcess m_processo;
    int m_porta = 0;
    QString m_senha;
    QString m_erro;
    bool m_iniciado = false;
};
