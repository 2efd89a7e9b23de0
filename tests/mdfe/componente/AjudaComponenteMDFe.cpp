/*
 * Sets up MDF-e components for signing with the test PKI and replaces their web service calls with
 * recorders. A test takes a component from NovoComponenteMDFe, or configures an MDFeComServicos of
 * its own, adds manifests and runs an operation. The overrides append a line to chamadas and
 * answer with values the test stored beforehand, so those values must be set before the operation.
 */
#include "AjudaComponenteMDFe.h"

#include "mdfe/webservices/ZIDeMDFeWebServices.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"

using namespace mdfe;

void ConfigurarComponenteMDFe(TZIDeMDFe &c, const QString &pasta)
{
    TConfiguracoesMDFe &conf = c.Configuracoes();
    conf.Geral().setSSLCryptLib(cryOpenSSL);
    conf.Geral().setSSLXmlSignLib(xsLibXml2);
    conf.Certificados().setArquivoPFX(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
    conf.Certificados().setSenha(PkiTeste::senha());
    conf.Certificados().setRepositorioConfianca(PkiTeste::arquivo(QStringLiteral("ca.pem")));
    conf.Arquivos().setPathSchemas(Ambiente::pastaRecursos() + QStringLiteral("/schemas/mdfe"));
    conf.Arquivos().setPathSalvar(pasta);
    conf.Arquivos().setPathMDFe(pasta);
    conf.Arquivos().setPathEvento(pasta);
    conf.Arquivos().setSalvar(false);
    conf.WebServices().SetUF(QStringLiteral("PR"));
    conf.WebServices().setAmbiente(TZIDeTipoAmbiente::taHomologacao);
}

std::unique_ptr<TZIDeMDFe> NovoComponenteMDFe(const QString &pasta)
{
    auto c = std::make_unique<TZIDeMDFe>();
    ConfigurarComponenteMDFe(*c, pasta);
    return c;
}

TManifesto *AdicionarMinimo(TZIDeMDFe &c)
{
    TManifesto *m = c.Manifestos().Add();
    PreencherMinimo(m->MDFe());
    return m;
}

QString MensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        // Only types derived from std::exception are caught. The text is read as UTF-8, so
        // accented messages compare correctly.
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<nada>");
}

bool MDFeComServicos::EnviarLote(const QString &lote, bool sincrono)
{
    // The flag is recorded as 1 or 0, as in "lote 7 1".
    chamadas << QStringLiteral("lote %1 %2").arg(lote).arg(sincrono);
    // Independent of resultadoLote, so a manifest can end up authorised although the send answers
    // false.
    if (cStatDoLote != 0)
        for (int i = 0; i < Manifestos().Count(); ++i)
            Manifestos().Items(i)->MDFe().procMDFe.cStat = cStatDoLote;
    return resultadoLote;
}

bool MDFeComServicos::EnviarLoteEvento(qint64 lote)
{
    chamadas << QStringLiteral("evento %1").arg(lote);
    return true;
}

QString MDFeComServicos::ConsultarProtocolo(const QString &chave)
{
    chamadas << QStringLiteral("protocolo ") + chave;
    // Left in the query service because the returned number alone cannot carry a refusal.
    WebServices().Consulta().cStat = cStatConsulta;
    WebServices().Consulta().xMotivo = motivoConsulta;
    return protocoloConsultado;
}

bool MDFeComServicos::ExecutarConsulta(const QString &chave, bool extrairEventos)
{
    chamadas << QStringLiteral("consulta %1 %2").arg(chave).arg(extrairEventos);
    return true;
}
