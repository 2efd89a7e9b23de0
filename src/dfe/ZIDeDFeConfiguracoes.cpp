/*
 * Holds the settings of a fiscal-document component in five groups, general, web services,
 * certificates, files and technical contact, and moves them between objects, ini files and the
 * live TDFeSSL. Setters for connection and certificate values store the value and, if the
 * component already has its TDFeSSL, pass it on at once, so loading or copying also reconfigures
 * the transport. Criar must run before anything else because it makes the groups that
 * TConfiguracoes delegates to. Values common to all components go in the "DFe" and "Proxy"
 * sections, the rest in the section named by SessaoIni, and are skipped when that name is empty.
 * Passwords and the CSRT pass through CifrarSegredo and DecifrarSegredo on their way to and from
 * the file.
 */
#include "dfe/ZIDeDFeConfiguracoes.h"

#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeDFeException.h"
#include "dfe/ZIDeIni.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "platform/core/Win1252.h"
#include "platform/crypt/QVCrypt.h"

#include <QCoreApplication>

#include <stdexcept>
#include <QDir>
#include <QFile>
#include <QTime>

namespace {

const QString DFe = QStringLiteral("DFe");
const QString Proxy = QStringLiteral("Proxy");
// Also the fallback of FormatoAlerta for a format that has none of the markers.
const QString AlertaPadrao = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

QString Win1252Texto(const QByteArray &b) { return Win1252::decode(b); }

// One named preset: the crypto, HTTP and XML-signature libraries that a single TSSLLib value
// stands for.
struct LinhaLib {
    TSSLLib lib;
    TSSLCryptLib cry;
    TSSLHttpLib http;
    TSSLXmlSignLib xs;
};
// Read in both directions: setSSLLib goes from the name to the three parts, recalcularSSLLib from
// the three parts back to the name. Each trio must stay unique, since the search back stops at the
// first match. libCustom has no row because it means that no row fits.
const LinhaLib TabelaLibs[] = {
    {libNone, cryNone, httpNone, xsNone},
    {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
    {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
    {libCapicomDelphiSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
    {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
};

} // namespace

// ---------------------------------------------------------------- TGeralConf

TGeralConf::TGeralConf(TConfiguracoes *owner)
    : m_config(owner), m_formatoAlerta(AlertaPadrao)
{
}

// A format with none of the markers would give the same text for every alert, so it is ignored and
// the default returned. One marker is enough: "Erro: %MSG%" is used, "Erro" is not. The stored
// field isn't altered.
QString TGeralConf::FormatoAlerta() const
{
    static const char *const marcas[] = {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"};
    for (const char *m : marcas)
        if (m_formatoAlerta.contains(QLatin1String(m)))
            return m_formatoAlerta;
    return AlertaPadrao;
}

// Derives the preset name from the three parts. cryOpenSSL, httpOpenSSL and xsLibXml2 give
// libOpenSSL; change only the HTTP part to httpWinHttp and no row matches, so it becomes
// libCustom. Does nothing while setSSLLib is changing the parts one by one.
void TGeralConf::recalcularSSLLib()
{
    if (!m_recalcular)
        return;
    for (const LinhaLib &l : TabelaLibs)
        if (l.cry == m_cryptLib && l.http == m_httpLib && l.xs == m_xmlSignLib) {
            m_sslLib = l.lib;
            return;
        }
    m_sslLib = libCustom;
}

// The field is set before TDFeSSL is told, and keeps the new value even if TDFeSSL refuses it. The
// preset name is therefore recalculated on the failure path too, so it agrees with the stored
// parts when the exception reaches the caller. The HTTP and signature setters follow the same
// pattern.
void TGeralConf::setSSLCryptLib(TSSLCryptLib v)
{
    m_cryptLib = v;
    if (TDFeSSL *ssl = m_config->SSL()) {
        try {
            ssl->setSSLCryptLib(v);
        } catch (...) {
            recalcularSSLLib();
            throw;
        }
    }
    recalcularSSLLib();
}

void TGeralConf::setSSLHttpLib(TSSLHttpLib v)
{
    m_httpLib = v;
    if (TDFeSSL *ssl = m_config->SSL()) {
        try {
            ssl->setSSLHttpLib(v);
        } catch (...) {
            recalcularSSLLib();
            throw;
        }
    }
    recalcularSSLLib();
}

void TGeralConf::setSSLXmlSignLib(TSSLXmlSignLib v)
{
    m_xmlSignLib = v;
    if (TDFeSSL *ssl = m_config->SSL()) {
        try {
            ssl->setSSLXmlSignLib(v);
        } catch (...) {
            recalcularSSLLib();
            throw;
        }
    }
    recalcularSSLLib();
}

// Applies a preset by running the three part setters with its row. A value that has no row, other
// than libCustom, changes nothing.
void TGeralConf::setSSLLib(TSSLLib v)
{
    // There are no parts to apply for libCustom: only the name is recorded and the three libraries
    // stay as they are.
    if (v == libCustom) {
        m_sslLib = v;
        return;
    }
    for (const LinhaLib &l : TabelaLibs) {
        if (l.lib != v)
            continue;
        // Between the first and the last setter the trio is a mix of old and new parts, which
        // would show as libCustom or another preset. Recalculation is held back until all three
        // are in place.
        m_recalcular = false;
        try {
            setSSLCryptLib(l.cry);
            setSSLHttpLib(l.http);
            setSSLXmlSignLib(l.xs);
        } catch (...) {
            // Must be restored before the exception leaves; otherwise later changes to single
            // parts would no longer update the preset name.
            m_recalcular = true;
            throw;
        }
        m_recalcular = true;
        m_sslLib = v;
        return;
    }
}

// The preset alone is not enough: for libCustom setSSLLib copies only the name, so the three parts
// are then set one by one. For a named preset those calls repeat the same parts and the
// recalculated name stays the same.
void TGeralConf::Copiar(const TGeralConf &o)
{
    setSSLLib(o.SSLLib());
    setSSLCryptLib(o.SSLCryptLib());
    setSSLHttpLib(o.SSLHttpLib());
    setSSLXmlSignLib(o.SSLXmlSignLib());
    m_formaEmissao = o.m_formaEmissao;
    m_salvar = o.m_salvar;
    m_exibirErroSchema = o.m_exibirErroSchema;
    m_formatoAlerta = o.FormatoAlerta();
    m_retirarAcentos = o.m_retirarAcentos;
    m_retirarEspacos = o.m_retirarEspacos;
    m_validarDigest = o.m_validarDigest;
}

// The library choices go to the shared section even when there is no component section. The preset
// name isn't written, as loading derives it again from the three parts.
void TGeralConf::SalvarIni(TZIDeIni &ini) const
{
    ini.EscreverInteiro(DFe, QStringLiteral("SSLCryptLib"), m_cryptLib);
    ini.EscreverInteiro(DFe, QStringLiteral("SSLHttpLib"), m_httpLib);
    ini.EscreverInteiro(DFe, QStringLiteral("SSLXmlSignLib"), m_xmlSignLib);
    const QString s = m_config->SessaoIni();
    if (s.isEmpty())
        return;
    ini.EscreverInteiro(s, QStringLiteral("FormaEmissao"), static_cast<int>(m_formaEmissao));
    ini.EscreverBool(s, QStringLiteral("SalvarGer"), m_salvar);
    ini.EscreverBool(s, QStringLiteral("ExibirErroSchema"), m_exibirErroSchema);
    ini.EscreverString(s, QStringLiteral("FormatoAlerta"), FormatoAlerta());
    ini.EscreverBool(s, QStringLiteral("RetirarAcentos"), m_retirarAcentos);
    ini.EscreverBool(s, QStringLiteral("RetirarEspacos"), m_retirarEspacos);
    ini.EscreverBool(s, QStringLiteral("IdentarXML"), m_identarXML);
    ini.EscreverBool(s, QStringLiteral("ValidarDigest"), m_validarDigest);
}

namespace {
// Out-of-range ordinals from a file keep the current value.
template <typename E> E ordinal(int v, int maximo, E atual) { return v >= 0 && v <= maximo ? static_cast<E>(v) : atual; }
} // namespace

// Numbers are checked against the bound given for each enum before the cast; a stored 99 keeps the
// current library. The three setters run in turn, so the preset name may pass through libCustom
// and settles after the third. An exception from one of them ends the load there.
void TGeralConf::CarregarIni(const TZIDeIni &ini)
{
    setSSLCryptLib(ordinal(ini.LerInteiro(DFe, QStringLiteral("SSLCryptLib"), m_cryptLib), cryWinCrypt, m_cryptLib));
    setSSLHttpLib(ordinal(ini.LerInteiro(DFe, QStringLiteral("SSLHttpLib"), m_httpLib), httpIndy, m_httpLib));
    setSSLXmlSignLib(ordinal(ini.LerInteiro(DFe, QStringLiteral("SSLXmlSignLib"), m_xmlSignLib), xsLibXml2, m_xmlSignLib));
    const QString s = m_config->SessaoIni();
    if (s.isEmpty())
        return;
    m_formaEmissao = ordinal(ini.LerInteiro(s, QStringLiteral("FormaEmissao"), static_cast<int>(m_formaEmissao)),
                             static_cast<int>(TZIDeTipoEmissao::teOffLine), m_formaEmissao);
    m_salvar = ini.LerBool(s, QStringLiteral("SalvarGer"), m_salvar);
    m_exibirErroSchema = ini.LerBool(s, QStringLiteral("ExibirErroSchema"), m_exibirErroSchema);
    m_formatoAlerta = ini.LerString(s, QStringLiteral("FormatoAlerta"), m_formatoAlerta);
    m_retirarAcentos = ini.LerBool(s, QStringLiteral("RetirarAcentos"), m_retirarAcentos);
    m_retirarEspacos = ini.LerBool(s, QStringLiteral("RetirarEspacos"), m_retirarEspacos);
    m_identarXML = ini.LerBool(s, QStringLiteral("IdentarXML"), m_identarXML);
    m_validarDigest = ini.LerBool(s, QStringLiteral("ValidarDigest"), m_validarDigest);
}

// ---------------------------------------------------------------- TWebServicesConf

TWebServicesConf::TWebServicesConf(TConfiguracoes *owner)
    : m_config(owner)
{
}

// Looks the text up in the list of abbreviations and takes the code at the same position of a
// second list, so both lists must keep the same order. An unknown text raises before either field
// changes, leaving the former state and its code in force.
void TWebServicesConf::SetUF(const QString &v)
{
    const qsizetype i = SiglasUF().indexOf(v);
    if (i < 0)
        throw EZIDeDFeException(QStringLiteral("UF inválida: \"%1\"").arg(v));
    m_uf = v;
    m_ufCodigo = CodigosUF().at(static_cast<size_t>(i));
}

// An unchanged value returns early and leaves TDFeSSL alone. Without a TDFeSSL the value is merely
// stored here. The other proxy setters, the timeouts and the SSL type work the same way.
void TWebServicesConf::setProxyHost(const QString &v)
{
    if (v == m_proxyHost)
        return;
    m_proxyHost = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setProxyHost(v);
}

void TWebServicesConf::setProxyPort(const QString &v)
{
    if (v == m_proxyPort)
        return;
    m_proxyPort = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setProxyPort(v);
}

void TWebServicesConf::setProxyUser(const QString &v)
{
    if (v == m_proxyUser)
        return;
    m_proxyUser = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setProxyUser(v);
}

void TWebServicesConf::setProxyPass(const QString &v)
{
    if (v == m_proxyPass)
        return;
    m_proxyPass = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setProxyPass(v);
}

// Has no check for an equal value, so setting the same bundle again still reaches TDFeSSL.
void TWebServicesConf::setCaBundle(const QString &v)
{
    m_caBundle = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setCaBundle(v);
}

void TWebServicesConf::setTimeOut(int v)
{
    if (v == m_timeOut)
        return;
    m_timeOut = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setTimeOut(v);
}

void TWebServicesConf::setTimeOutPorThread(bool v)
{
    if (v == m_timeOutPorThread)
        return;
    m_timeOutPorThread = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setTimeOutPorThread(v);
}

void TWebServicesConf::setSSLType(TSSLType v)
{
    if (v == m_sslType)
        return;
    m_sslType = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setSSLType(v);
}

// Gives an empty text when there is no name, no file or no permission to open it. That isn't an
// error: LerServicos takes emptiness as the sign to use the built-in table.
QString TWebServicesConf::LerServicosDoArquivo()
{
    const QString nome = m_config->Arquivos().IniServicos().trimmed();
    if (nome.isEmpty())
        return QString();
    QFile f(nome);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return QString();
    // The table's files are Windows-1252 text.
    return Win1252Texto(f.readAll());
}

// The built-in tables live in this static library: make sure they are registered.
static void iniciaRecursosServicos() { Q_INIT_RESOURCE(servicos); }

// This is the last source of the table, so failure here raises instead of returning an empty text.
// The resource name must match a built-in ini file.
QString TWebServicesConf::LerServicosDoRecurso()
{
    iniciaRecursosServicos();
    QFile f(QStringLiteral(":/servicos/") + m_nomeRecurso + QStringLiteral(".ini"));
    if (!f.open(QIODevice::ReadOnly))
        throw EZIDeDFeException(QStringLiteral("Recurso \"%1\" não encontrado").arg(m_nomeRecurso));
    return Win1252Texto(f.readAll());
}

// The external file replaces the built-in table as a whole; the two are never merged, so a partial
// file hides every built-in entry it lacks.
void TWebServicesConf::LerServicos()
{
    QString texto = LerServicosDoArquivo();
    if (texto.isEmpty())
        texto = LerServicosDoRecurso();
    // Without this, splitting at "\n" would leave a "\r" at the end of each line of a Windows
    // file. "a=1\r\nb=2" becomes the two entries "a=1" and "b=2".
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_params = texto.split(QLatin1Char('\n'));
}

// Values that TDFeSSL also holds go through their setters so that the target's transport follows
// the copy. SetUF validates again and may raise, in which case the settings after it aren't
// copied. The services table is copied as already read, with no new look at the file.
void TWebServicesConf::Copiar(const TWebServicesConf &o)
{
    m_nomeRecurso = o.m_nomeRecurso;
    m_visualizar = o.m_visualizar;
    SetUF(o.m_uf);
    m_ambiente = o.m_ambiente;
    setProxyHost(o.m_proxyHost);
    setProxyPort(o.m_proxyPort);
    setProxyUser(o.m_proxyUser);
    setProxyPass(o.m_proxyPass);
    setCaBundle(o.m_caBundle);
    m_aguardar = o.m_aguardar;
    setTentativas(o.m_tentativas);
    setIntervaloTentativas(o.m_intervalo);
    m_ajusta = o.m_ajusta;
    m_salvar = o.m_salvar;
    m_quebra = o.m_quebra;
    setSSLType(o.m_sslType);
    setTimeOut(o.m_timeOut);
    setTimeOutPorThread(o.m_timeOutPorThread);
    m_params = o.m_params;
    m_tz = o.m_tz;
}

// State, time zone, proxy and CA bundle are written before the section check, so they are saved
// even without a component section. The services table is not part of the ini.
void TWebServicesConf::SalvarIni(TZIDeIni &ini) const
{
    ini.EscreverString(DFe, QStringLiteral("UF"), m_uf);
    ini.EscreverInteiro(DFe, QStringLiteral("TimeZone.Modo"), static_cast<int>(m_tz.ModoDeteccao()));
    ini.EscreverString(DFe, QStringLiteral("TimeZone.Str"), m_tz.TimeZoneStr());
    ini.EscreverString(Proxy, QStringLiteral("Servidor"), m_proxyHost);
    ini.EscreverString(Proxy, QStringLiteral("Porta"), m_proxyPort);
    ini.EscreverString(Proxy, QStringLiteral("Usuario"), m_proxyUser);
    ini.EscreverString(Proxy, QStringLiteral("Senha"), m_config->CifrarSegredo(m_proxyPass));
    ini.EscreverString(DFe, QStringLiteral("CaBundle"), m_caBundle);
    const QString s = m_config->SessaoIni();
    if (s.isEmpty())
        return;
    ini.EscreverInteiro(s, QStringLiteral("Ambiente"), static_cast<int>(m_ambiente));
    ini.EscreverBool(s, QStringLiteral("SalvarWS"), m_salvar);
    ini.EscreverInteiro(s, QStringLiteral("Timeout"), m_timeOut);
    ini.EscreverBool(s, QStringLiteral("TimeoutPorThread"), m_timeOutPorThread);
    ini.EscreverBool(s, QStringLiteral("Visualizar"), m_visualizar);
    ini.EscreverBool(s, QStringLiteral("AjustaAguardaConsultaRet"), m_ajusta);
    ini.EscreverInteiro(s, QStringLiteral("AguardarConsultaRet"), static_cast<int>(m_aguardar));
    ini.EscreverInteiro(s, QStringLiteral("IntervaloTentativas"), static_cast<int>(m_intervalo));
    ini.EscreverInteiro(s, QStringLiteral("Tentativas"), m_tentativas);
    ini.EscreverInteiro(s, QStringLiteral("SSLType"), m_sslType);
    ini.EscreverString(s, QStringLiteral("QuebradeLinha"), m_quebra);
}

// An unknown state raises from SetUF and ends the load at its first line, whereas a bad time zone
// or enum number is passed over and the current value kept.
void TWebServicesConf::CarregarIni(const TZIDeIni &ini)
{
    SetUF(ini.LerString(DFe, QStringLiteral("UF"), m_uf));
    // A mode out of range or a text that is no offset keeps the current value.
    const int modo = ini.LerInteiro(DFe, QStringLiteral("TimeZone.Modo"), static_cast<int>(m_tz.ModoDeteccao()));
    if (modo >= 0 && modo <= static_cast<int>(TModoDeteccao::tzManual))
        m_tz.setModoDeteccao(static_cast<TModoDeteccao>(modo));
    // Only the exception for a malformed offset is absorbed here, so the settings below are still
    // read.
    try {
        m_tz.setTimeZoneStr(ini.LerString(DFe, QStringLiteral("TimeZone.Str"), m_tz.TimeZoneStr()));
    } catch (const std::invalid_argument &) {
    }
    setProxyHost(ini.LerString(Proxy, QStringLiteral("Servidor"), m_proxyHost));
    setProxyPort(ini.LerString(Proxy, QStringLiteral("Porta"), m_proxyPort));
    setProxyUser(ini.LerString(Proxy, QStringLiteral("Usuario"), m_proxyUser));
    // Read without the current password as default: an absent key, or a cipher made with another
    // ini key, leaves the password empty instead of keeping the old one.
    setProxyPass(m_config->DecifrarSegredo(ini.LerString(Proxy, QStringLiteral("Senha"))));
    setCaBundle(ini.LerString(DFe, QStringLiteral("CaBundle"), m_caBundle));
    const QString s = m_config->SessaoIni();
    if (s.isEmpty())
        return;
    // The bound 1 admits the ordinals 0 and 1; any other number keeps the current environment.
    m_ambiente = ordinal(ini.LerInteiro(s, QStringLiteral("Ambiente"), static_cast<int>(m_ambiente)), 1, m_ambiente);
    m_salvar = ini.LerBool(s, QStringLiteral("SalvarWS"), m_salvar);
    setTimeOut(ini.LerInteiro(s, QStringLiteral("Timeout"), m_timeOut));
    setTimeOutPorThread(ini.LerBool(s, QStringLiteral("TimeoutPorThread"), m_timeOutPorThread));
    m_visualizar = ini.LerBool(s, QStringLiteral("Visualizar"), m_visualizar);
    m_ajusta = ini.LerBool(s, QStringLiteral("AjustaAguardaConsultaRet"), m_ajusta);
    m_aguardar = static_cast<quint32>(ini.LerInteiro(s, QStringLiteral("AguardarConsultaRet"), static_cast<int>(m_aguardar)));
    setIntervaloTentativas(static_cast<quint32>(ini.LerInteiro(s, QStringLiteral("IntervaloTentativas"), static_cast<int>(m_intervalo))));
    setTentativas(ini.LerInteiro(s, QStringLiteral("Tentativas"), m_tentativas));
    setSSLType(ordinal(ini.LerInteiro(s, QStringLiteral("SSLType"), m_sslType), LT_SSHv2, m_sslType));
    m_quebra = ini.LerString(s, QStringLiteral("QuebradeLinha"), m_quebra);
}

// ---------------------------------------------------------------- TCertificadosConf

void TCertificadosConf::setURLPFX(const QString &v)
{
    if (v == m_urlPFX)
        return;
    m_urlPFX = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setURLPFX(v);
}

void TCertificadosConf::setArquivoPFX(const QString &v)
{
    if (v == m_arquivoPFX)
        return;
    m_arquivoPFX = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setArquivoPFX(v);
}

void TCertificadosConf::setDadosPFX(const QByteArray &v)
{
    if (v == m_dadosPFX)
        return;
    m_dadosPFX = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setDadosPFX(v);
}

// Serial numbers are often pasted with blanks or in lower case, so the text is normalised before
// it is compared, stored and passed on: "1a 2b 3c" becomes "1A2B3C". The same number typed in
// another style counts as unchanged.
void TCertificadosConf::setNumeroSerie(const QString &v)
{
    QString n = v;
    n.remove(QLatin1Char(' '));
    n = n.toUpper().trimmed();
    if (n == m_numeroSerie)
        return;
    m_numeroSerie = n;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setNumeroSerie(n);
}

// Running the same scramble with the same key gives the plain text back, so setSenha and this
// getter share one function. It works only while the stored text and its key belong together.
QString TCertificadosConf::Senha() const { return DFeSSLEmbaralhar(m_senhaCifrada, m_chaveSenha); }

// The new password is scrambled with the current key and compared with the stored form, which
// avoids unscrambling the old one. An empty key means none was ever set, so the first call goes
// through even for an empty password.
void TCertificadosConf::setSenha(const QString &v)
{
    if (!m_chaveSenha.isEmpty() && DFeSSLEmbaralhar(v, m_chaveSenha) == m_senhaCifrada)
        return;
    // The key comes from the clock, nine digits such as "140509007" for 14:05:09.007, and is
    // renewed at each change of password. The scrambled text must be remade right after it, or
    // Senha would return garbage.
    m_chaveSenha = QTime::currentTime().toString(QStringLiteral("hhmmsszzz"));
    m_senhaCifrada = DFeSSLEmbaralhar(v, m_chaveSenha);
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setSenha(v);
}

// The password is copied as plain text through Senha and scrambled again with a key of this
// object; the source's scrambled form would be unreadable without its own key.
void TCertificadosConf::Copiar(const TCertificadosConf &o)
{
    setDadosPFX(o.m_dadosPFX);
    setSenha(o.Senha());
    setNumeroSerie(o.m_numeroSerie);
    setArquivoPFX(o.m_arquivoPFX);
    setURLPFX(o.m_urlPFX);
    m_verificarValidade = o.m_verificarValidade;
    setRepositorioConfianca(o.m_repositorioConfianca);
    setModuloPKCS11(o.m_moduloPKCS11);
}

void TCertificadosConf::setRepositorioConfianca(const QString &v)
{
    m_repositorioConfianca = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setRepositorioConfianca(v);
}

void TCertificadosConf::setModuloPKCS11(const QString &v)
{
    m_moduloPKCS11 = v;
    if (TDFeSSL *ssl = m_config->SSL())
        ssl->setModuloPKCS11(v);
}

// All certificate settings are in the shared section, so none of them depends on SessaoIni. The
// certificate's bytes are written as Base64 because an ini value has to be text.
void TCertificadosConf::SalvarIni(TZIDeIni &ini) const
{
    ini.EscreverString(DFe, QStringLiteral("URLPFX"), m_urlPFX);
    ini.EscreverString(DFe, QStringLiteral("ArquivoPFX"), m_arquivoPFX);
    ini.EscreverString(DFe, QStringLiteral("DadosPFX"), QString::fromLatin1(m_dadosPFX.toBase64()));
    // The scrambled field can't be saved directly: its key lives only in this object and isn't
    // written. The plain password is taken and enciphered with the ini key instead.
    ini.EscreverString(DFe, QStringLiteral("Senha"), m_config->CifrarSegredo(Senha()));
    ini.EscreverString(DFe, QStringLiteral("NumeroSerie"), m_numeroSerie);
    ini.EscreverBool(DFe, QStringLiteral("VerificarValidade"), m_verificarValidade);
    ini.EscreverString(DFe, QStringLiteral("RepositorioConfianca"), m_repositorioConfianca);
    ini.EscreverString(DFe, QStringLiteral("ModuloPKCS11"), m_moduloPKCS11);
}

// Paths, serial number and options keep their current value as default, but the certificate bytes
// and the password do not: when their keys are absent, both are emptied.
void TCertificadosConf::CarregarIni(const TZIDeIni &ini)
{
    setURLPFX(ini.LerString(DFe, QStringLiteral("URLPFX"), m_urlPFX));
    setArquivoPFX(ini.LerString(DFe, QStringLiteral("ArquivoPFX"), m_arquivoPFX));
    setDadosPFX(QByteArray::fromBase64(ini.LerString(DFe, QStringLiteral("DadosPFX")).toLatin1()));
    setSenha(m_config->DecifrarSegredo(ini.LerString(DFe, QStringLiteral("Senha"))));
    setNumeroSerie(ini.LerString(DFe, QStringLiteral("NumeroSerie"), m_numeroSerie));
    m_verificarValidade = ini.LerBool(DFe, QStringLiteral("VerificarValidade"), m_verificarValidade);
    setRepositorioConfianca(ini.LerString(DFe, QStringLiteral("RepositorioConfianca"), m_repositorioConfianca));
    setModuloPKCS11(ini.LerString(DFe, QStringLiteral("ModuloPKCS11"), m_moduloPKCS11));
}

// ---------------------------------------------------------------- TRespTecConf

void TRespTecConf::Copiar(const TRespTecConf &o)
{
    m_idCSRT = o.m_idCSRT;
    m_csrt = o.m_csrt;
}

// Both values belong to the component's section, so without one nothing is saved.
void TRespTecConf::SalvarIni(TZIDeIni &ini) const
{
    const QString s = m_config->SessaoIni();
    if (s.isEmpty())
        return;
    ini.EscreverInteiro(s, QStringLiteral("IdCSRT"), m_idCSRT);
    // The technician's code is a secret like the passwords.
    ini.EscreverString(s, QStringLiteral("CSRT"), m_config->CifrarSegredo(m_csrt));
}

// The number falls back to the current one, while a code that is absent or can't be deciphered
// becomes empty.
void TRespTecConf::CarregarIni(const TZIDeIni &ini)
{
    const QString s = m_config->SessaoIni();
    if (s.isEmpty())
        return;
    m_idCSRT = ini.LerInteiro(s, QStringLiteral("IdCSRT"), m_idCSRT);
    m_csrt = m_config->DecifrarSegredo(ini.LerString(s, QStringLiteral("CSRT")));
}

// ---------------------------------------------------------------- TConfiguracoes

TConfiguracoes::TConfiguracoes(TZIDeDFe *owner)
    : m_owner(owner)
{
}

TConfiguracoes::~TConfiguracoes() = default;

// Until this has run the group pointers are null, and copying, saving or loading would dereference
// them.
void TConfiguracoes::Criar()
{
    m_geral = CriarGeralConf();
    m_webServices = CriarWebServicesConf();
    m_certificados = CriarCertificadosConf();
    m_arquivos = CriarArquivosConf();
    m_respTec = CriarRespTecConf();
}

// Each group receives this configuration as a raw back pointer, through which it reaches the
// section name, the cipher, the other groups and TDFeSSL. The configuration owns the groups, so
// that pointer lasts as long as they do.
std::unique_ptr<TGeralConf> TConfiguracoes::CriarGeralConf() { return std::make_unique<TGeralConf>(this); }
std::unique_ptr<TWebServicesConf> TConfiguracoes::CriarWebServicesConf() { return std::make_unique<TWebServicesConf>(this); }
std::unique_ptr<TCertificadosConf> TConfiguracoes::CriarCertificadosConf() { return std::make_unique<TCertificadosConf>(this); }
std::unique_ptr<TArquivosConf> TConfiguracoes::CriarArquivosConf() { return std::make_unique<TArquivosConf>(this); }
std::unique_ptr<TRespTecConf> TConfiguracoes::CriarRespTecConf() { return std::make_unique<TRespTecConf>(this); }

// Null when there is no owner or the owner has no TDFeSSL yet. The setters test for this and then
// only store their value, so settings can be changed without a transport.
TDFeSSL *TConfiguracoes::SSL() const { return m_owner ? m_owner->SSLPtr() : nullptr; }

// Both sides must have been through Criar. An exception from one group leaves the earlier groups
// copied and the later ones untouched.
void TConfiguracoes::Copiar(const TConfiguracoes &o)
{
    m_geral->Copiar(*o.m_geral);
    m_webServices->Copiar(*o.m_webServices);
    m_certificados->Copiar(*o.m_certificados);
    // This step may write to the source although it is passed as const: its empty folders receive
    // their defaults while they are read.
    m_arquivos->Copiar(*o.m_arquivos);
    m_respTec->Copiar(*o.m_respTec);
}

// Saving is const here, yet the files group may fill in its default folders on the way. The ini
// key must already be the one that will be set when the file is loaded, or the secrets will come
// back empty.
void TConfiguracoes::SalvarIni(TZIDeIni &ini) const
{
    m_geral->SalvarIni(ini);
    m_webServices->SalvarIni(ini);
    m_certificados->SalvarIni(ini);
    m_arquivos->SalvarIni(ini);
    m_respTec->SalvarIni(ini);
}

// Groups are applied as they are read, with no undo. If the state in the file is unknown, for
// instance, the general settings are already in force, while certificates, files and technical
// contact keep their old values.
void TConfiguracoes::CarregarIni(const TZIDeIni &ini)
{
    m_geral->CarregarIni(ini);
    m_webServices->CarregarIni(ini);
    m_certificados->CarregarIni(ini);
    m_arquivos->CarregarIni(ini);
    m_respTec->CarregarIni(ini);
}

// The ini key is placed before the text as a mark to be checked on reading: key "k1" and text
// "abc" are enciphered as "k1\nabc". An empty secret stays empty, so the file shows a blank value
// instead of a cipher of nothing.
QString TConfiguracoes::CifrarSegredo(const QString &texto) const
{
    if (texto.isEmpty())
        return QString();
    return QVCrypt::Encripta(m_chaveCifraIni + QLatin1Char('\n') + texto);
}

// Undoes CifrarSegredo and accepts the result only if it begins with the current key and a line
// break. With key "k1", "k1\nabc" gives "abc"; with key "k2" the same cipher gives an empty text.
QString TConfiguracoes::DecifrarSegredo(const QString &cifra) const
{
    if (cifra.isEmpty())
        return QString();
    try {
        const QString t = QVCrypt::Decripta(cifra);
        const QString prefixo = m_chaveCifraIni + QLatin1Char('\n');
        return t.startsWith(prefixo) ? t.mid(prefixo.size()) : QString();
    } catch (const std::exception &) {
        // A damaged value counts as no secret, so it doesn't stop the rest of the load. Callers
        // can't tell it apart from a blank value or one saved under another key.
        return QString();
    }
}
