/*
 * Supplies the signing tests with ready-made pieces: a configured TDFeSSL, sample documents, an
 * outside check by the xmlsec1 program and a throwaway certificate store. A test typically loads a
 * document with dados, signs it through the facade and hands the returned bytes to xmlsec. The
 * same ca.pem is the trust anchor for both the facade and xmlsec1, so the two verdicts rest on the
 * same root.
 */
#include "Comum.h"

#include "platform/certstore/CertStore.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace TesteSSL {

std::unique_ptr<TDFeSSL> facade(const QString &pfx)
{
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->setSSLCryptLib(cryOpenSSL);
    ssl->setSSLXmlSignLib(xsLibXml2);
    ssl->setArquivoPFX(PkiTeste::arquivo(pfx));
    ssl->setSenha(PkiTeste::senha());
    ssl->setRepositorioConfianca(PkiTeste::arquivo(QStringLiteral("ca.pem")));
    return ssl;
}

QByteArray dados(const QString &nome)
{
    QFile f(Ambiente::pastaFonte() + QStringLiteral("/tests/dfe/ssl/dados/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray r = f.readAll();
    // Trailing newlines are cut so that a sample ends at its last tag: "</NFe>\n\n" gives
    // "</NFe>".
    while (r.endsWith('\n'))
        r.chop(1);
    return r;
}

Verificacao xmlsec(const QByteArray &xml, const QString &idNode)
{
    Verificacao v;
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("assinado.xml"));
    QFile f(arq);
    if (!f.open(QIODevice::WriteOnly)) {
        v.saida = QStringLiteral("arquivo temporário não gravado");
        return v;
    }
    f.write(xml);
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"),
            {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"), idNode, QStringLiteral("--trusted-pem"),
             PkiTeste::arquivo(QStringLiteral("ca.pem")), arq});
    p.waitForFinished(60000);
    v.saida = QString::fromUtf8(p.readAll());
    v.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return v;
}

QString pastaSchemas()
{
    const QString recursos = Ambiente::pastaRecursos();
    return recursos.isEmpty() ? QString() : recursos + QStringLiteral("/schemas");
}

int contar(const QByteArray &texto, const QByteArray &trecho)
{
    int n = 0;
    // The search resumes one byte after each hit, so overlapping matches count: "aa" in "aaa"
    // gives 2.
    for (qsizetype p = texto.indexOf(trecho); p >= 0; p = texto.indexOf(trecho, p + 1))
        ++n;
    return n;
}

LojaTemporaria::LojaTemporaria(const QStringList &pfx)
{
    // Set before pastaPadrao is asked for the folder, so that the store lies in m_dir. The
    // variable belongs to the whole process, so two of these objects must not live at once.
    qputenv("TROVEX_CERTSTORE", m_dir.path().toLocal8Bit());
    CertStore loja(CertStore::pastaPadrao(QStringLiteral("My")));
    for (const QString &p : pfx)
        series << loja.importar(PkiTeste::ler(p), PkiTeste::senha());
    ssl.setSSLCryptLib(cryWinCrypt);
    ssl.setSSLXmlSignLib(xsLibXml2);
    ssl.setRepositorioConfianca(PkiTeste::arquivo(QStringLiteral("ca.pem")));
}

LojaTemporaria::~LojaTemporaria() { qunsetenv("TROVEX_CERTSTORE"); }

} // namespace TesteSSL
