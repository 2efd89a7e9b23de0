/*
 * A ContextoServicos that answers from plain fields a test can set and keeps what it is told for
 * the test to check.
 */
#pragma once

#include "database/ContextoServicos.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a test gives the loaders and the backup; records progress and uploads.
struct ServicosTeste : ContextoServicos
{
    // The arguments of one progressoBanco call, kept in call order; the loaders' tests compare
    // position and maximum step by step.
    struct Passo {
        int maximo, posicao;
        QString titulo, detalhe;
    };
    QString data, backup, programa, cnpj = QStringLiteral("11222333000181"), nomeBackup;
    bool log = false, online = false;
    mutable QList<Passo> passos;
    QStringList enviados;
    int eventos = 0;

    QString localData() const override { return data; }
    QString localBackup() const override { return backup; }
    bool geraLogBackup() const override { return log; }
    bool backupOnLine() const override { return online; }
    QString cnpjEmissor() const override { return cnpj; }
    void setNomeArquivoBackup(const QString &n) override { nomeBackup = n; }
    void progressoBanco(int m, int p, const QString &t, const QString &d) override { passos.append({m, p, t, d}); }
    // Counts the call without running an event loop.
    void processaEventos() override { ++eventos; }
    // Joins both arguments into one entry, first argument, bar, file, so a single string
    // comparison checks an upload.
    void enviaBackupOnline(const QString &c, const QString &arquivo) override { enviados << c + QLatin1Char('|') + arquivo; }
    QString pastaPrograma() const override { return programa; }
};
