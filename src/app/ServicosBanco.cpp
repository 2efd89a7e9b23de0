/*
 * Answers the database layer's requests with the application's own objects: folders from the
 * installed sources, progress to the base object and the online backup through the web API client.
 */
#include "app/ServicosBanco.h"

#include "app/QVAPI.h"
#include "app/QVBase.h"
#include "platform/core/Caminhos.h"

#include <QCoreApplication>


QString TServicosBanco::localData() const
{
    return Caminhos::CaminhoArmazenado(FonteLocalData ? FonteLocalData() : QStringLiteral(".\\data"));
}

QString TServicosBanco::localBackup() const
{
    return Caminhos::CaminhoArmazenado(FonteLocalBackup ? FonteLocalBackup() : QStringLiteral(".\\bkp"));
}

void TServicosBanco::progressoBanco(int maximo, int posicao, const QString &titulo, const QString &detalhe)
{
    // Without a base object or a callback the report is dropped.
    if (Base && Base->OnProgressoBanco)
        Base->OnProgressoBanco(maximo, posicao, titulo, detalhe);
}

void TServicosBanco::processaEventos()
{
    // Without an application object there are no events to process.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void TServicosBanco::enviaBackupOnline(const QString &cnpj, const QString &arquivo)
{
    TQVAPI api;
    api.BackupOnline(cnpj, arquivo);
}
