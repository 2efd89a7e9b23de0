#pragma once

// What an archive holds, read with libzip: the names and contents of its files, in
// archive order (empty when it cannot be opened).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h>

#include <utility>

inline QList<std::pair<QString, QByteArray>> conteudoZip(const QString &arquivo)
{
    QList<std::pair<QString, QByteArray>> r;
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    if (!z)
        return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray dados(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (f && st.size > 0)
            zip_fread(f, dados.data(), st.size);
        if (f)
            zip_fclose(f);
        r.append({QString::fromUtf8(st.name), dados});
    }
    zip_close(z);
    return r;
}
