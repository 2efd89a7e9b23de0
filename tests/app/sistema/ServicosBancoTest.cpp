/*
 * Checks that TServicosBanco passes progress on only when the global Base exists and has a sink,
 * and that it turns folder texts into clean absolute paths. Without a configured source, the
 * folders are "data" and "bkp" under the program folder. The backup folder and the backup's file
 * name go through callbacks that the caller sets.
 */
#include "app/ServicosBanco.h"

#include "app/QVBase.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(ServicosBanco, ProgressoSoComBaseESinkDefinidos)
{
    TServicosBanco s;
    ASSERT_EQ(Base, nullptr);
    s.progressoBanco(1, 0, QStringLiteral("t"), QStringLiteral("d")); // no helper object: skipped

    TQVBase base(false);
    Base = &base;
    s.progressoBanco(1, 0, QStringLiteral("t"), QStringLiteral("d")); // no sink: skipped
    QStringList recebidos;
    base.OnProgressoBanco = [&](int m, int p, const QString &t, const QString &d) {
        recebidos << QStringLiteral("%1/%2 %3 %4").arg(m).arg(p).arg(t, d);
    };
    s.progressoBanco(29, 3, QStringLiteral("Criando UFs..."), QStringLiteral("INSERT"));
    // Cleared while `base` is still alive, so the global is never left pointing at a destroyed
    // local object.
    Base = nullptr;
    EXPECT_EQ(recebidos, QStringList{QStringLiteral("29/3 Criando UFs... INSERT")});
}

TEST(ServicosBanco, PastasComAsFormasAntigas)
{
    TServicosBanco s;
    // The Windows forms (".\\data") are read as folders of the program folder
    // (the current folder here), as absolute paths.
    const QDir programa = QDir::current();
    EXPECT_EQ(s.localData(), QDir::cleanPath(programa.filePath(QStringLiteral("data"))));
    EXPECT_EQ(s.localBackup(), QDir::cleanPath(programa.filePath(QStringLiteral("bkp"))));
    // Outer spaces are trimmed and backslashes read as separators, so this becomes copias/bkp
    // under the program folder.
    s.FonteLocalBackup = [] { return QStringLiteral(" .\\copias\\bkp "); };
    EXPECT_EQ(s.localBackup(), QDir::cleanPath(programa.filePath(QStringLiteral("copias/bkp"))));
    s.FonteLocalBackup = [] { return QStringLiteral("/var/copias/"); };
    EXPECT_EQ(s.localBackup(), QStringLiteral("/var/copias"));
    QString gravado;
    s.GravaNomeArquivoBackup = [&](const QString &n) { gravado = n; };
    s.setNomeArquivoBackup(QStringLiteral("2026.01.01_00.00.00.fbk"));
    EXPECT_EQ(gravado, QStringLiteral("2026.01.01_00.00.00.fbk"));
    EXPECT_FALSE(s.backupOnLine());
    EXPECT_FALSE(s.geraLogBackup());
}
