#pragma once

#include "database/ContextoBanco.h"
#include "database/ContextoServicos.h"
#include "platform/sql/FbValidacao.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

enum TModoB {
    mbBackup = 0,
    mbRestaura = 1,
};

// Copies of the database with the engine's backup tool (gbak), restore, the
// rotation of the backup folder and the start-up check (the engine's online
// validation). The tools run without a shell, with the paths as separate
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
    // The start-up check: the engine's online validation of the database (the
    // database may stay in use meanwhile). True when it did not show the database
    // sound: errors found, or an answer that does not cover every table, or the
    // engine unable to run it. What it found is shown as a warning first.
    bool VerificaIntegridade();

    // The same check as a task for another thread: the database and the access
    // are taken now (on the thread of the settings); the returned task runs the
    // validation and shows nothing. Two checks never run at once: one asked for
    // while another of the same database runs waits for it and takes its
    // outcome. `cancelar`, once set, stops the run (the outcome is then
    // `cancelada`, nothing reported).
    struct ResultadoVerificacao {
        bool relatou = false;   // what VerificaIntegridade returns
        QString aviso;          // the warning it shows; empty: none
        bool cancelada = false; // stopped before its end: tells nothing
    };
    std::function<ResultadoVerificacao()>
    PreparaVerificacao(std::shared_ptr<const std::atomic_bool> cancelar = {}) const;
    // Replaces the engine's validation (tests: a run that takes its time).
    // Empty: the engine's own.
    static void setValidador(
        std::function<TFbValidacao::Saida(const TFbValidacao::Acesso &, const std::atomic_bool *)> f);
    // Keeps at most seven copies in the backup folder (oldest first out); a copy
    // under 400000 bytes among those looked at stops it with a warning.
    void ApagaBackupsAntigos();

    // Program names (a bare name is looked up in PATH). The validation tool is
    // the one the maintenance command runs.
    static QString ProgramaGbak;
    static QString ProgramaGfix;

private:
    // The port a server listens on unless set otherwise.
    static constexpr int PortaPadraoServidor = 3050;
    QProcessEnvironment ambiente() const;
    // The server's service manager in the network mode: "host:service_mgr", or
    // "host/port:service_mgr" when the connection's port is another.
    QString gerenciadorServicos() const;
    QString arquivoLog() const;

    ContextoBanco &m_banco;
    ContextoServicos &m_servicos;
    TModoB m_modo = mbBackup;
    QString m_razao, m_cnpj, m_email, m_origem, m_destino;
    QString m_localBanco;
    QString m_arquivo;
};
