#pragma once

#include <QFileInfo>
#include <QString>

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

// True while this process holds the file open (one of its descriptors points to
// it): what tells whether the database engine still keeps a database file.
inline bool ArquivoAbertoPeloProcesso(const QString &caminho)
{
    const QByteArray alvo = QFileInfo(caminho).canonicalFilePath().toLocal8Bit();
    if (alvo.isEmpty())
        return false;
    DIR *d = opendir("/proc/self/fd");
    if (!d)
        return false;
    bool aberto = false;
    while (const dirent *e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        char ligacao[sizeof "/proc/self/fd/" + sizeof e->d_name];
        char destino[PATH_MAX];
        std::snprintf(ligacao, sizeof ligacao, "/proc/self/fd/%s", e->d_name);
        const ssize_t n = readlink(ligacao, destino, sizeof destino - 1);
        if (n <= 0)
            continue;
        destino[n] = '\0';
        if (alvo == destino) {
            aberto = true;
            break;
        }
    }
    closedir(d);
    return aberto;
}
