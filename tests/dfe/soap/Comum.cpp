/*
 * Gives the SOAP tests a throwaway folder, which is also set as the key folder of QVCrypt, and the
 * fake authority's options.
 */
#include "Comum.h"

#include "platform/crypt/QVCrypt.h"
#include "testutil/PkiTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

PastaTeste::PastaTeste()
{
    QVCrypt::setPastaChave(m_dir.path());
}

QString PastaTeste::caminho(const QString &nome) const
{
    return nome.isEmpty() ? m_dir.path() + QLatin1Char('/') : m_dir.filePath(nome);
}

void PastaTeste::escrever(const QString &nome, const QByteArray &conteudo) const
{
    const QString p = caminho(nome);
    // QFile does not create folders, so the parents of a name such as "s/nfe/x.xsd" are made
    // first.
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
}

SefazFalsa::Opcoes OpcoesSefazTeste(int tlsMinimo)
{
    return {PkiTeste::arquivo(QStringLiteral("server.pem")), PkiTeste::arquivo(QStringLiteral("server.key")),
            PkiTeste::arquivo(QStringLiteral("ca.pem")), tlsMinimo};
}
