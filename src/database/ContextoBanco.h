#pragma once

#include "database/TipoConexao.h"

#include <QDebug>
#include <QDir>
#include <QString>

// What the database object needs of the application: the connection settings,
// the logged user and terminal, and a way to ask the program to end. The settings
// object of the application implements it; tests fill a plain struct.
class ContextoBanco
{
public:
    virtual ~ContextoBanco() = default;

    virtual TTipoConexao tipoConexao() const = 0;
    // Database location: a file path in the local modes (".\db.fdb" style paths
    // are accepted), the server-side path or alias otherwise.
    virtual QString localBanco() const = 0;
    virtual QString ipServidorBanco() const = 0; // empty: the embedded engine
    virtual int portaBanco() const = 0;
    virtual QString usuarioBanco() const = 0;
    // The database password in clear, deciphered from the stored setting. May throw
    // (any std::exception) when deciphering fails; the stored text is then used.
    virtual QString senhaBanco() const = 0;
    virtual QString senhaBancoArmazenada() const = 0;

    virtual int idUsuario() const = 0; // the logged user, 0 when nobody is logged in
    virtual int nCaixa() const = 0;    // this workstation's terminal number

    // The stored form of the manager's initial password, for the seed user GERENTE
    // of a new database (whatever form the login compares against).
    virtual QString senhaInicialGerente() const = 0;

    // Folder that relative local database paths are taken from.
    virtual QString pastaPrograma() const { return QDir::currentPath(); }
    // Asks the program to end (after a fatal start-up failure).
    virtual void encerraAplicacao() {}
    // Shows a warning to the operator: the database layer shows nothing itself.
    // The program puts up its warning box; without an override the text goes to
    // the log output only.
    virtual void aviso(const QString &texto) const { qWarning().noquote() << texto; }
};
