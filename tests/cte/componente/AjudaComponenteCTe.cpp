#include "AjudaComponenteCTe.h"

#include "cte/xml/CTeXmlReader.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace cte;

std::unique_ptr<TZIDeCTe> NovoComponenteCTe(TModeloCTe modelo, const QString &pasta)
{
    auto c = std::make_unique<TZIDeCTe>();
    TConfiguracoesCTe &conf = c->Configuracoes();
    conf.Geral().setSSLCryptLib(cryOpenSSL);
    conf.Geral().setSSLXmlSignLib(xsLibXml2);
    conf.Geral().SetModeloDF(modelo);
    conf.Certificados().setArquivoPFX(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
    conf.Certificados().setSenha(PkiTeste::senha());
    conf.Certificados().setRepositorioConfianca(PkiTeste::arquivo(QStringLiteral("ca.pem")));
    conf.Arquivos().setPathSchemas(Ambiente::pastaRecursos() + QStringLiteral("/schemas/cte"));
    conf.Arquivos().setPathSalvar(pasta);
    conf.Arquivos().setPathCTe(pasta);
    conf.Arquivos().setSalvar(false);
    conf.WebServices().SetUF(QStringLiteral("PR"));
    conf.WebServices().setAmbiente(TZIDeTipoAmbiente::taHomologacao);
    return c;
}

QByteArray DadoCTe(const char *nome)
{
    QFile f(Ambiente::pastaFonte() + QStringLiteral("/tests/cte/dados/") + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Conhecimento *AdicionarDoDado(TZIDeCTe &c, const char *fixture)
{
    Conhecimento *k = c.Conhecimentos().Add();
    TCTeXmlReader r(&k->CTe());
    r.setArquivo(QString::fromUtf8(DadoCTe(fixture)));
    r.LerXml();
    TCTe &cte = k->CTe();
    cte.procCTe = TProcCTe{};
    cte.signature = TSignature{};
    cte.infCTeSupl = TinfCTeSupl{};
    cte.emit.CNPJCPF = QStringLiteral("11222333000181");
    cte.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    cte.ide.cCT = 0;
    return k;
}

int VerificarComXmlsec(const QByteArray &xml, QString &saida)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("assinado.xml"));
    QFile f(arq);
    if (!f.open(QIODevice::WriteOnly))
        return -2;
    f.write(xml);
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"),
                                        QStringLiteral("infCte"), QStringLiteral("--trusted-pem"),
                                        PkiTeste::arquivo(QStringLiteral("ca.pem")), arq});
    if (!p.waitForStarted())
        return -1;
    p.waitForFinished(60000);
    saida = QString::fromUtf8(p.readAll());
    return p.exitCode();
}

QString ValidarSchemaCTe(const QByteArray &xml, const QString &arquivo)
{
    return ValidarContraSchema(xml, QStringLiteral("cte"), arquivo);
}

QString ProtocoloAutorizacao(const QString &chave, const QString &digVal, int cStat, const QString &nProt)
{
    return QStringLiteral("<protCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infProt>"
                          "<tpAmb>2</tpAmb><verAplic>PR-v4.0.1</verAplic><chCTe>%1</chCTe>"
                          "<dhRecbto>2024-12-09T10:15:00-03:00</dhRecbto><nProt>%2</nProt><digVal>%3</digVal>"
                          "<cStat>%4</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe>")
        .arg(chave, nProt, digVal)
        .arg(cStat);
}
