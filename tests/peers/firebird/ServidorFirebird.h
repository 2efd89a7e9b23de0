#pragma once

#include <QProcess>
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
class ServidorFirebird
{
public:
    ServidorFirebird();
    ~ServidorFirebird();

    bool iniciado() const { return m_iniciado; }
    QString erro() const { return m_erro; }
    int porta() const { return m_porta; }
    QString usuario() const { return QStringLiteral("SYSDBA"); }
    QString senha() const { return m_senha; }
    // A folder the server may create databases in.
    QString pastaDados() const { return m_pasta.path() + QStringLiteral("/dados"); }

private:
    bool prepara();

    QTemporaryDir m_pasta;
    QProcess m_processo;
    int m_porta = 0;
    QString m_senha;
    QString m_erro;
    bool m_iniciado = false;
};
