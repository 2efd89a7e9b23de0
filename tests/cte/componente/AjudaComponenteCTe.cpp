/*
 * Prepares components and documents for the component tests and builds the protocol text they are
 * answered with. A test first takes a configured component, then has a fixture read into its
 * document list and adjusted to the test certificate, and from there signs, validates or sends it.
 * Nothing is shared between calls: each component is owned by the caller, while a document
 * returned by AdicionarDoDado belongs to the component's list and is used only while that
 * component lives.
 */
#include "AjudaComponenteCTe.h"

#include "cte/xml/CTeXmlReader.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"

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

Conhecimento *AdicionarDoDado(TZIDeCTe &c, const char *fixture)
{
    Conhecimento *k = c.Conhecimentos().Add();
    TCTeXmlReader r(&k->CTe());
    r.setArquivo(QString::fromUtf8(LerDado(fixture)));
    r.LerXml();
    TCTe &cte = k->CTe();
    // These parts were made for the fixture's own issuer and content. With the CNPJ changed below,
    // the old digest and protocol would no longer match the document.
    cte.procCTe = TProcCTe{};
    cte.signature = TSignature{};
    cte.infCTeSupl = TinfCTeSupl{};
    cte.emit.CNPJCPF = QStringLiteral("11222333000181");
    cte.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    cte.ide.cCT = 0;
    return k;
}

QString Mensagem(const std::function<void()> &f)
{
    // Only exceptions derived from std::exception become text; anything else passes through to the
    // test.
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<nada>");
}

QString ProtocoloAutorizacao(const QString &chave, const QString &digVal, int cStat, const QString &nProt)
{
    // The first arg call fills %1 to %3 in one pass, with nProt before digVal, unlike the
    // parameter order; the second fills the %4 that is left. xMotivo stays the same whatever cStat
    // is given.
    return QStringLiteral("<protCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infProt>"
                          "<tpAmb>2</tpAmb><verAplic>PR-v4.0.1</verAplic><chCTe>%1</chCTe>"
                          "<dhRecbto>2024-12-09T10:15:00-03:00</dhRecbto><nProt>%2</nProt><digVal>%3</digVal>"
                          "<cStat>%4</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe>")
        .arg(chave, nProt, digVal)
        .arg(cStat);
}
