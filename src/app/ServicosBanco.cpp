#include "app/ServicosBanco.h"

#include "app/QVAPI.h"
#include "app/QVBase.h"

#include <QCoreApplication>

namespace {

// Stored paths may still carry the ".\" and "\" of older settings.
QString caminho(QString c)
{
    c = c.trimmed();
    if (c.startsWith(QLatin1String(".\\")))
        c = c.mid(2);
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return c;
}

} // namespace

QString TServicosBanco::localData() const
{
    return caminho(FonteLocalData ? FonteLocalData() : QStringLiteral(".\\data"));
}

QString TServicosBanco::localBackup() const
{
    return caminho(FonteLocalBackup ? FonteLocalBackup() : QStringLiteral(".\\bkp"));
}

void TServicosBanco::progressoBanco(int maximo, int posicao, const QString &titulo, const QString &detalhe)
{
    if (Base && Base->OnProgressoBanco)
        Base->OnProgressoBanco(maximo, posicao, titulo, detalhe);
}

void TServicosBanco::processaEventos()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void TServicosBanco::enviaBackupOnline(const QString &cnpj, const QString &arquivo)
{
    TQVAPI api;
    api.BackupOnline(cnpj, arquivo);
}
