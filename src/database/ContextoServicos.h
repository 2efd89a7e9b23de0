#pragma once

#include <QString>

// What the reference-data loaders, the state and municipality routines and the
// backup need of the application besides the connection settings: folders and
// switches of the settings object, the progress sink of the splash screen and
// the maker's web API for the online copy. The application fills it in; tests
// use a plain struct. Every member has a harmless default.
class ContextoServicos
{
public:
    virtual ~ContextoServicos() = default;

    // Folder of the reference-data files (setting LOCAL DATA).
    virtual QString localData() const { return QString(); }
    // Backup folder (setting LOCAL BACKUP).
    virtual QString localBackup() const { return QString(); }
    virtual bool geraLogBackup() const { return false; }
    virtual bool backupOnLine() const { return false; }
    virtual QString cnpjEmissor() const { return QString(); }
    // Remembers the name (without folder) of the latest backup file.
    virtual void setNomeArquivoBackup(const QString &) {}

    // Progress of long database work: maximum, position, title, detail. Only
    // called from the thread of the database object.
    virtual void progressoBanco(int, int, const QString &, const QString &) {}
    // Lets the screen repaint between steps.
    virtual void processaEventos() {}

    // Sends a good backup copy to the maker's web API.
    virtual void enviaBackupOnline(const QString & /*cnpj*/, const QString & /*arquivo*/) {}

    // Folder of the program (log_bkp.txt lies there); empty: the current folder.
    virtual QString pastaPrograma() const { return QString(); }
};
