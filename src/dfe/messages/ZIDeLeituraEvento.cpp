#include "dfe/messages/ZIDeLeituraEvento.h"

#include <QFile>

#include <stdexcept>

namespace LeituraEvento {

QString LerArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(caminho, arquivo.errorString()).toStdString());
    return QString::fromUtf8(arquivo.readAll());
}

} // namespace LeituraEvento
