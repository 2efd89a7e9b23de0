/*
 * Exercises the settings tree of a component: defaults and limits of the setters, how a value set
 * there shows up in the component's SSL facade, and what survives INI text or a copy. Every test
 * builds its own components, so no setting carries over from one test to the next. The INI tests
 * share one path: set values on one component, save into a TZIDeIni, take its text, parse that
 * into a second TZIDeIni, load it into a fresh component and compare the getters. Where a section
 * name or cipher key matters, it must be set before the load.
 */
#include "Comum.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ZIDeIni.h"

#include <QFile>

namespace {

// The order counts: the defaults are read before any setter runs, and the later checks on refused
// values lean on those same numbers.
TEST(Configuracoes, PadroesELimites)
{
    ComponenteTeste c;
    TWebServicesConf &ws = c.Configuracoes().WebServices();
    EXPECT_EQ(ws.UF(), QStringLiteral("SP"));
    EXPECT_EQ(ws.UFCodigo(), 35);
    EXPECT_EQ(ws.Ambiente(), TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(ws.AmbienteCodigo(), 2);
    EXPECT_EQ(ws.TimeOut(), 5000);
    EXPECT_EQ(ws.Tentativas(), 5);
    EXPECT_EQ(ws.IntervaloTentativas(), 1000u);
    EXPECT_EQ(ws.SSLType(), LT_TLSv1_2);
    EXPECT_EQ(ws.QuebradeLinha(), QStringLiteral("|"));

    // Zero tries is not taken: the getter still gives 5, the value checked above.
    ws.setTentativas(0);
    EXPECT_EQ(ws.Tentativas(), 5);
    // 1000 is the floor for the interval: 500 reads back as 1000, while 1001, just above it, is
    // kept as given.
    ws.setIntervaloTentativas(500);
    EXPECT_EQ(ws.IntervaloTentativas(), 1000u);
    ws.setIntervaloTentativas(1001);
    EXPECT_EQ(ws.IntervaloTentativas(), 1001u);

    ws.SetUF(QStringLiteral("PR"));
    EXPECT_EQ(ws.UFCodigo(), 41);
    // An unknown or lower-case state is refused, not silently replaced by São Paulo.
    EXPECT_THROW(ws.SetUF(QStringLiteral("sp")), EZIDeDFeException);
    // The refusal must come before anything is stored, so the state is still the PR accepted
    // above.
    EXPECT_EQ(ws.UF(), QStringLiteral("PR"));

    // Timeout and TLS version are set on the web-service settings but read from the facade: the
    // setters pass them on at once, with no separate apply step.
    ws.setTimeOut(1234);
    EXPECT_EQ(c.SSL().TimeOut(), 1234);
    ws.setSSLType(LT_TLSv1_3);
    EXPECT_EQ(c.SSL().SSLType(), LT_TLSv1_3);
}

// SSLLib works in both directions: it is derived from the three single choices, and setting it
// spreads a preset over them.
TEST(Configuracoes, SSLLibSegueAsTresBibliotecas)
{
    ComponenteTeste c;
    TGeralConf &g = c.Configuracoes().Geral();
    g.setSSLCryptLib(cryOpenSSL);
    // With the cryptography alone switched, the three choices do not yet add up to a preset, so
    // the combined value is libCustom. The two calls below complete the set and it becomes
    // libOpenSSL.
    EXPECT_EQ(g.SSLLib(), libCustom);
    g.setSSLHttpLib(httpOpenSSL);
    g.setSSLXmlSignLib(xsLibXml2);
    EXPECT_EQ(g.SSLLib(), libOpenSSL);
    EXPECT_EQ(c.SSL().SSLHttpLib(), httpOpenSSL);

    // One preset sets three libraries. The signature library is xsLibXml2 under both presets used
    // here, so it cannot tell them apart; cryptography and HTTP do.
    g.setSSLLib(libWinCrypt);
    EXPECT_EQ(g.SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(g.SSLHttpLib(), httpWinHttp);
    EXPECT_EQ(g.SSLXmlSignLib(), xsLibXml2);
    EXPECT_EQ(g.SSLLib(), libWinCrypt);
    // The WinHTTP choice is served by the same transport on this platform.
    EXPECT_EQ(c.SSL().SSLHttpClass()->ClassName(), QStringLiteral("TDFeHttpOpenSSL"));
}

TEST(Configuracoes, FormatoAlertaNumeroSerieESenha)
{
    ComponenteTeste c;
    TGeralConf &g = c.Configuracoes().Geral();
    // A format with none of the percent markers is refused and the default reads back. The next
    // one passes with %MSG% as its sole marker.
    g.setFormatoAlerta(QStringLiteral("sem marcas"));
    EXPECT_EQ(g.FormatoAlerta(), QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
    g.setFormatoAlerta(QStringLiteral("%MSG%!"));
    EXPECT_EQ(g.FormatoAlerta(), QStringLiteral("%MSG%!"));

    TCertificadosConf &cert = c.Configuracoes().Certificados();
    // The serial number is normalised when set: spaces at the ends and between the pairs go, and
    // letters become upper case, so " 0a 1b ff " is held as "0A1BFF".
    cert.setNumeroSerie(QStringLiteral(" 0a 1b ff "));
    EXPECT_EQ(cert.NumeroSerie(), QStringLiteral("0A1BFF"));
    cert.setSenha(QStringLiteral("s3cr3t"));
    EXPECT_EQ(cert.Senha(), QStringLiteral("s3cr3t"));
    EXPECT_EQ(c.SSL().Senha(), QStringLiteral("s3cr3t"));
}

TEST(Configuracoes, IniIdaEVoltaSemSegredoEmClaro)
{
    PastaTeste pasta;
    ComponenteTeste c;
    TConfiguracoes &cfg = c.Configuracoes();
    // The session name is the INI section for the component's own settings: the timeout is looked
    // up under it further down.
    cfg.setSessaoIni(QStringLiteral("NFe"));
    // The key protects the secrets in the saved text. A load needs the same key to get them back,
    // as the last part of this test shows.
    cfg.setChaveCifraIni(QStringLiteral("chave-1"));
    cfg.WebServices().SetUF(QStringLiteral("MG"));
    cfg.WebServices().setAmbiente(TZIDeTipoAmbiente::taProducao);
    cfg.WebServices().setProxyHost(QStringLiteral("proxy.local"));
    cfg.WebServices().setProxyPass(QStringLiteral("senhaProxy"));
    cfg.WebServices().setTimeOut(7000);
    cfg.WebServices().setSalvar(true);
    cfg.Certificados().setArquivoPFX(QStringLiteral("/certs/a.pfx"));
    cfg.Certificados().setSenha(QStringLiteral("senhaCert"));
    // Binary content checks that the bytes survive a text format. The length is given explicitly:
    // three control bytes and three letters make 6. The letter p is no hex digit, so the escape
    // before it ends at 03.
    cfg.Certificados().setDadosPFX(QByteArray("\x01\x02\x03pfx", 6));
    cfg.RespTec().setIdCSRT(7);
    cfg.RespTec().setCSRT(QStringLiteral("CSRTsegredo"));
    cfg.Arquivos().setPathSalvar(pasta.caminho(QStringLiteral("docs")));
    cfg.Arquivos().setSepararPorDia(true);
    cfg.Geral().setIdentarXML(true);

    TZIDeIni ini;
    cfg.SalvarIni(ini);
    const QString texto = ini.Texto();
    // Searches the whole saved text, whatever the section or key, so a secret written in clear
    // anywhere in it fails the test.
    for (const char *segredo : {"senhaProxy", "senhaCert", "CSRTsegredo"})
        EXPECT_FALSE(texto.contains(QLatin1String(segredo))) << segredo;
    EXPECT_EQ(ini.LerInteiro(QStringLiteral("nfe"), QStringLiteral("timeout"), 0), 7000); // case-insensitive

    // A second object parses the text, so the test covers writing and reading of the INI format
    // and not just values kept in memory.
    TZIDeIni lido;
    lido.CarregarTexto(texto);
    ComponenteTeste d;
    // Section and key go in before CarregarIni, which needs them to find the settings and to
    // recover the secrets.
    d.Configuracoes().setSessaoIni(QStringLiteral("NFe"));
    d.Configuracoes().setChaveCifraIni(QStringLiteral("chave-1"));
    d.Configuracoes().CarregarIni(lido);
    TConfiguracoes &o = d.Configuracoes();
    EXPECT_EQ(o.WebServices().UF(), QStringLiteral("MG"));
    EXPECT_EQ(o.WebServices().Ambiente(), TZIDeTipoAmbiente::taProducao);
    EXPECT_EQ(o.WebServices().ProxyPass(), QStringLiteral("senhaProxy"));
    EXPECT_EQ(o.WebServices().TimeOut(), 7000);
    EXPECT_TRUE(o.WebServices().Salvar());
    EXPECT_EQ(o.Certificados().Senha(), QStringLiteral("senhaCert"));
    EXPECT_EQ(o.Certificados().ArquivoPFX(), QStringLiteral("/certs/a.pfx"));
    EXPECT_EQ(o.Certificados().DadosPFX(), QByteArray("\x01\x02\x03pfx", 6));
    EXPECT_EQ(o.RespTec().IdCSRT(), 7);
    EXPECT_EQ(o.RespTec().CSRT(), QStringLiteral("CSRTsegredo"));
    EXPECT_TRUE(o.Arquivos().SepararPorDia());
    // Nothing in this test sets the monthly split, yet it has to read true next to the daily one.
    EXPECT_TRUE(o.Arquivos().SepararPorMes());
    EXPECT_TRUE(o.Geral().IdentarXML());
    // Loading must reach the facade as well, or the certificate would be opened without its
    // password.
    EXPECT_EQ(d.SSL().Senha(), QStringLiteral("senhaCert"));

    // Another key reads the secrets back empty.
    ComponenteTeste e;
    // The section name is the same as in the saved text, so the key is the one difference. The
    // load raises no exception; the secrets just come back empty.
    e.Configuracoes().setSessaoIni(QStringLiteral("NFe"));
    e.Configuracoes().setChaveCifraIni(QStringLiteral("outra"));
    e.Configuracoes().CarregarIni(lido);
    EXPECT_TRUE(e.Configuracoes().Certificados().Senha().isEmpty());
    EXPECT_TRUE(e.Configuracoes().WebServices().ProxyPass().isEmpty());
}

// The time-zone setting is stored and read back; a stored value that is no
// mode or no offset leaves the current one.
TEST(Configuracoes, FusoHorarioNoIni)
{
    ComponenteTeste c;
    TTimeZoneConf &tz = c.Configuracoes().WebServices().TimeZoneConf();
    // No session name is set here: the time zone lives in the general DFe section, which does not
    // depend on it.
    tz.setModoDeteccao(TModoDeteccao::tzManual);
    tz.setTimeZoneStr(QStringLiteral("-02:00"));
    TZIDeIni ini;
    c.Configuracoes().SalvarIni(ini);
    // The mode is stored as a number, tzManual being 2. The fallback of -1 would show up if the
    // key had not been written.
    EXPECT_EQ(ini.LerInteiro(QStringLiteral("DFe"), QStringLiteral("TimeZone.Modo"), -1), 2);
    EXPECT_EQ(ini.LerString(QStringLiteral("DFe"), QStringLiteral("TimeZone.Str")), QStringLiteral("-02:00"));

    TZIDeIni lido;
    lido.CarregarTexto(ini.Texto());
    ComponenteTeste d;
    d.Configuracoes().CarregarIni(lido);
    // Compares mode and offset in one go. tz refers to the first component's settings, which have
    // not changed since the save.
    EXPECT_EQ(d.Configuracoes().WebServices().TimeZoneConf(), tz);

    TZIDeIni ruim;
    // Mode 7 does not exist and "3 horas" is no offset. Neither value may replace what the
    // previous load left in d, so it still equals tz, and no exception is expected.
    ruim.CarregarTexto(QStringLiteral("[DFe]\nTimeZone.Modo=7\nTimeZone.Str=3 horas\n"));
    d.Configuracoes().CarregarIni(ruim);
    EXPECT_EQ(d.Configuracoes().WebServices().TimeZoneConf(), tz);
}

// Without a session name the component's own section is left out of the saved file, and the shared
// DFe and Proxy sections remain.
TEST(Configuracoes, SemSessaoIniSoDFeEProxy)
{
    ComponenteTeste c;
    TZIDeIni ini;
    c.Configuracoes().SalvarIni(ini);
    TZIDeIni vazio;
    vazio.CarregarTexto(ini.Texto());
    EXPECT_TRUE(vazio.SecaoExiste(QStringLiteral("DFe")));
    EXPECT_TRUE(vazio.SecaoExiste(QStringLiteral("Proxy")));
    QString semOutras = ini.Texto();
    // Counts opening brackets, one per section header. That works as long as no saved value
    // contains a bracket itself; DFe and Proxy give 2.
    int secoes = static_cast<int>(semOutras.count(QLatin1Char('[')));
    EXPECT_EQ(secoes, 2);
}

TEST(Configuracoes, CopiarLevaOsValores)
{
    ComponenteTeste a, b;
    a.Configuracoes().WebServices().SetUF(QStringLiteral("BA"));
    a.Configuracoes().Certificados().setSenha(QStringLiteral("x1"));
    a.Configuracoes().Geral().setSSLLib(libOpenSSL);
    b.Configuracoes().Copiar(a.Configuracoes());
    // Code 29 belongs to BA, so the copy carries the code along with the state's letters.
    EXPECT_EQ(b.Configuracoes().WebServices().UFCodigo(), 29);
    EXPECT_EQ(b.Configuracoes().Certificados().Senha(), QStringLiteral("x1"));
    EXPECT_EQ(b.Configuracoes().Geral().SSLLib(), libOpenSSL);
    // Copying has to update the target's facade too: the OpenSSL preset copied into b must select
    // the HTTP library there.
    EXPECT_EQ(b.SSL().SSLHttpLib(), httpOpenSSL);
}

// The trust settings (the authorities of the servers, those of signed documents, the
// tokens' PKCS#11 library) are stored and read back like the others, and reach the facade.
TEST(Configuracoes, ConfiancaETokensGuardadosNoIni)
{
    ComponenteTeste c;
    TConfiguracoes &cfg = c.Configuracoes();
    cfg.setSessaoIni(QStringLiteral("NFe"));
    // The servers' authorities belong to the web-service settings, the other two paths to the
    // certificate settings. This test compares the paths as text.
    cfg.WebServices().setCaBundle(QStringLiteral("/etc/trovex/servidores.pem"));
    cfg.Certificados().setRepositorioConfianca(QStringLiteral("/etc/trovex/icp-brasil"));
    cfg.Certificados().setModuloPKCS11(QStringLiteral("/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so"));
    // The facade follows the setter directly, before any save or load.
    EXPECT_EQ(c.SSL().RepositorioConfianca(), QStringLiteral("/etc/trovex/icp-brasil"));
    TZIDeIni ini;
    cfg.SalvarIni(ini);

    TZIDeIni lido;
    lido.CarregarTexto(ini.Texto());
    ComponenteTeste d;
    d.Configuracoes().setSessaoIni(QStringLiteral("NFe"));
    d.Configuracoes().CarregarIni(lido);
    EXPECT_EQ(d.Configuracoes().WebServices().CaBundle(), QStringLiteral("/etc/trovex/servidores.pem"));
    EXPECT_EQ(d.Configuracoes().Certificados().RepositorioConfianca(), QStringLiteral("/etc/trovex/icp-brasil"));
    EXPECT_EQ(d.Configuracoes().Certificados().ModuloPKCS11(), QStringLiteral("/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so"));
    // The fresh component got these paths from the INI alone, so the load itself must hand them to
    // its facade.
    EXPECT_EQ(d.SSL().CaBundle(), QStringLiteral("/etc/trovex/servidores.pem"));
    EXPECT_EQ(d.SSL().RepositorioConfianca(), QStringLiteral("/etc/trovex/icp-brasil"));
    EXPECT_EQ(d.SSL().ModuloPKCS11(), QStringLiteral("/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so"));

    ComponenteTeste e;
    // Copiar is the second way in and must forward the same settings without an INI in between.
    e.Configuracoes().Copiar(cfg);
    EXPECT_EQ(e.SSL().RepositorioConfianca(), QStringLiteral("/etc/trovex/icp-brasil"));
    EXPECT_EQ(e.SSL().ModuloPKCS11(), QStringLiteral("/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so"));
}

} // namespace
