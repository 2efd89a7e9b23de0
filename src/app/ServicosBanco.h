#pragma once

#include "database/ContextoServicos.h"

#include <functional>

// The application's side of ContextoServicos: progress goes to the helper
// object's OnProgressoBanco (when set), the online copy to the maker's web API,
// and the folders and switches come from the settings object through the
// sources the main window installs (unset sources give the defaults below).
class TServicosBanco : public ContextoServicos
{
public:
    std::function<QString()> FonteLocalData;    // default ".\data" → "data"
    std::function<QString()> FonteLocalBackup;  // default ".\bkp" → "bkp"
    std::function<bool()> FonteGeraLogBackup;
    std::function<bool()> FonteBackupOnLine;
    std::function<QString()> FonteCNPJEmissor;
    std::function<void(const QString &)> GravaNomeArquivoBackup;

    QString localData() const override;
    QString localBackup() const override;
    bool geraLogBackup() const override { return FonteGeraLogBackup && FonteGeraLogBackup(); }
    bool backupOnLine() const override { return FonteBackupOnLine && FonteBackupOnLine(); }
    QString cnpjEmissor() const override { return FonteCNPJEmissor ? FonteCNPJEmissor() : QString(); }
    void setNomeArquivoBackup(const QString &nome) override
    {
        if (GravaNomeArquivoBackup)
            GravaNomeArquivoBackup(nome);
    }
    void progressoBanco(int maximo, int posicao, const QString &titulo, const QString &detalhe) override;
    void processaEventos() override;
    void enviaBackupOnline(const QString &cnpj, const QString &arquivo) override;
};
