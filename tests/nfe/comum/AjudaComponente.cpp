/*
 * Prepares the component and the note that the component tests run on, and checks what they
 * produce with tools outside the program. A test takes a configured component, fills a note on top
 * of PreencherNotaMinima, and then has digests and signatures checked by a separate openssl
 * process and by VerificarComXmlsec1. Single values are cut out of the XML as plain text, with no
 * parser involved.
 */
#include "AjudaComponente.h"

#include "AjudaEscritor.h"

#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

std::unique_ptr<TZIDeNFe> NovoComponente(int modelo, const QString &pasta)
{
    auto c = std::make_unique<TZIDeNFe>();
    TConfiguracoesNFe &conf = c->Configuracoes();
    conf.Geral().setSSLCryptLib(cryOpenSSL);
    conf.Geral().setSSLXmlSignLib(xsLibXml2);
    conf.Geral().SetModeloDF(modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
    conf.Geral().setSalvar(false);
    conf.Certificados().setArquivoPFX(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
    conf.Certificados().setSenha(PkiTeste::senha());
    conf.Certificados().setRepositorioConfianca(PkiTeste::arquivo(QStringLiteral("ca.pem")));
    conf.Arquivos().setPathSchemas(Ambiente::pastaRecursos() + QStringLiteral("/schemas/nfe"));
    conf.Arquivos().setPathSalvar(pasta);
    conf.Arquivos().setPathNFe(pasta);
    conf.WebServices().SetUF(QStringLiteral("PR"));
    conf.WebServices().setAmbiente(TZIDeTipoAmbiente::taHomologacao);
    if (modelo == 65) {
        conf.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
        conf.Geral().SetIdCSC(QStringLiteral("2"));
    }
    return c;
}

// Only 0 changes the outcome: with 1, 2 or 5 the note keeps the one item that PreencherNotaMinima
// adds.
void Preencher(TNFe &nfe, int modelo, int itens)
{
    PreencherNotaMinima(nfe, modelo);
    // Has to follow PreencherNotaMinima, which sets production.
    nfe.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    if (itens == 0)
        nfe.det.Clear();
}

QString Sha1PeloOpenssl(const QByteArray &texto)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-r")});
    if (!p.waitForStarted())
        return QStringLiteral("openssl ausente");
    p.write(texto);
    // openssl digests its standard input up to the end of file, so without this close it would
    // keep waiting until the 30 s limit below.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    // With -r the digest comes first on the line, followed by a space and the input's name, so the
    // part before the first space is the digest alone.
    return QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0).trimmed().toUpper();
}

int VerificarComXmlsec(const QByteArray &xml, const QString &elemento, QString &saida)
{
    return VerificarComXmlsec1(xml, elemento, saida);
}

// Matches only a bare opening tag: one that carries attributes counts as not found.
QByteArray entre(const QByteArray &texto, const QByteArray &tag, qsizetype de)
{
    const qsizetype i = texto.indexOf("<" + tag + ">", de);
    if (i < 0)
        return {};
    // The 2 covers "<" and ">": for cStat the text starts 5 + 2 = 7 bytes after i.
    const qsizetype ini = i + tag.size() + 2;
    return texto.mid(ini, texto.indexOf("</" + tag + ">", ini) - ini);
}
