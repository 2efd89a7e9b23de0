#pragma once

// What a fiscal component's document list gives when it loads a text or a file: the
// result and the reason it leaves (MotivoRecusa), for the tables of loads that find
// no document.

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <utility>

namespace CargaLista {

// Writes `texto` in UTF-8 as the file `nome` of the folder; its path.
inline QString Gravar(const QString &pasta, const char *nome, const QString &texto)
{
    QFile f(QDir(pasta).filePath(QLatin1String(nome)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << nome;
    f.write(texto.toUtf8());
    return f.fileName();
}

template <class Lista>
std::pair<bool, QString> DoTexto(Lista &lista, const QString &texto)
{
    const bool ok = lista.LoadFromString(texto);
    return {ok, lista.MotivoRecusa()};
}

template <class Lista>
std::pair<bool, QString> DoArquivo(Lista &lista, const QString &arquivo)
{
    const bool ok = lista.LoadFromFile(arquivo);
    return {ok, lista.MotivoRecusa()};
}

} // namespace CargaLista
