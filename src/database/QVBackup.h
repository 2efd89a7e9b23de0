#pragma once

#include "database/ContextoBanco.h"
#include "database/ContextoServicos.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

enum TModoB {
    mbBackup = 0,
    mbRestaura = 1,
};

// Copies of the database with the engine's backup tool (gbak), restore, the
// rotation of the backup folder and the start-up check with the validation
// tool (gfix). The tools run without a shell, with the paths as separate
// arguments and the credentials in their environment (ISC_USER, ISC_PASSWORD).
// Short-lived: create, set what is needed, call one operation, free.
class TQVBackup
{
public:
    // Stamps the backup file name with the current time, creates a missing
    // backup folder (last level only) and stores the name in the settings.
    TQVBackup(ContextoBanco &banco, ContextoServicos &servicos, const QDateTime &agora = QDateTime::currentDateTime());

    TModoB Modo() const { return m_modo; }
    void setModo(TModoB m) { m_modo = m; }
    QString RazaoEmissor() const { return m_razao; }
    void setRazaoEmissor(const QString &v) { m_razao = v; }
    QString CNPJEmissor() const { return m_cnpj; }
    void setCNPJEmissor(const QString &v) { m_cnpj = v; }
    QString EmailEmissor() const { return m_email; }
    void setEmailEmissor(const QString &v) { m_email = v; }
    QString OrigemRestaura() const { return m_origem; }
    void setOrigemRestaura(const QString &v) { m_origem = v; }
    QString DestinoRestaura() const { return m_destino; }
    void setDestinoRestaura(const QString &v) { m_destino = v; }

    // Full path of the backup file this object writes.
    QString ArquivoBackup() const { return m_arquivo; }

    // Runs the backup or the restore of Modo. True only when the tool exited 0
    // and, for the local modes, the written file is there and not empty; any
    // failure is shown. Only a good local backup is sent as the online copy.
    bool Executa();
    // True when the validation tool reported anything about the database (output
    // or a failed run), shown as a warning. A tool that is missing or cannot be
    // started gives false, with a warning naming the tool.
    bool VerificaIntegridade();

    // The same check as a task for another thread: the database path and the
    // tool's environment are taken now (on the thread of the settings); the
    // returned task runs the tool and shows nothing. Two checks never run at
    // once: a second one waits for the first to end.
    struct ResultadoVerificacao {
        bool relatou = false; // what VerificaIntegridade returns
        QString aviso;        // the warning it shows; empty: none
    };
    std::function<ResultadoVerificacao()> PreparaVerificacao() const;
    // Keeps at most seven copies in the backup folder (oldest first out); a copy
    // under 400000 bytes among those looked at stops it with a warning.
    void ApagaBackupsAntigos();

    // Program names (a bare name is looked up in PATH).
    static QString ProgramaGbak;
    static QString ProgramaGfix;

private:
    QProcessEnvironment ambiente() const;
    QString arquivoLog() const;

    ContextoBanco &m_banco;
    ContextoServicos &m_servicos;
    TModoB m_modo = mbBackup;
    QString m_razao, m_cnpj, m_email, m_origem, m_destino;
    QString m_localBanco;
    QString m_arquivo;
};
