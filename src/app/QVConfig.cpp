/*
 * Keeps the program's settings in memory and in step with Config.ini. Construction loads the file,
 * filling in missing defaults, and then hands the service settings to the helpers that hold their
 * own copies. A typical setter compares, writes through the catalogue and only then changes the
 * member; those that feed a service finish with aplicaServicos. Writes of declared settings meet
 * in gravaDefinicao, which decides whether a value is enciphered and whether it goes to the file
 * or to GravaConfig. The administrator callback and the manager's initial password are static,
 * shared by every TQVConfig object.
 */
#include "app/QVConfig.h"

#include "app/CatalogoConfig.h"
#include "app/UFPadrao.h"
#include "app/libConfig.h"
#include "app/QVAPI.h"
#include "app/QVBase.h"
#include "platform/core/IniFile.h"
#include "platform/crypt/QVCrypt.h"

#include <QCoreApplication>
#include <QDir>

#include <stdexcept>

namespace {

const char *const Secao = "CONFIGS";

// The function-local static is built on first use, so the callback can be registered before a
// TQVConfig exists. It starts empty, and callers must test it before calling.
std::function<void(bool)> &contagemADM()
{
    static std::function<void(bool)> f;
    return f;
}

QString &senhaGerente()
{
    static QString s;
    return s;
}

} // namespace

TQVConfig::TQVConfig(const QString &pasta)
    : m_pasta(pasta)
{
    // The login state starts empty (the members' initial values).
    carregaIni();
    // Has to follow the load: it copies the members that carregaIni has just filled.
    aplicaServicos();
}

TQVConfig::~TQVConfig() = default;

// With no folder given the bare name is returned, which resolves against the current directory;
// pastaPrograma falls back to the same place.
QString TQVConfig::caminhoArquivo(const QString &nome) const
{
    return m_pasta.isEmpty() ? nome : QDir(m_pasta).filePath(nome);
}

void TQVConfig::carregaIni()
{
    IniFile ini(caminhoArquivo(QStringLiteral("Config.ini")));

    // Absent keys get their declared defaults, in the declared order (secrets
    // enciphered with this terminal's key).
    for (const CatalogoConfig::Definicao &d : CatalogoConfig::Ini()) {
        // A key already in the file is never overwritten here, so the terminal's own values
        // survive each start.
        if (!d.gravaPadrao || ini.ValueExists(d.Local(), d.Chave()))
            continue;
        const QString padrao = d.Padrao();
        // An empty secret is written empty, not as the cipher of an empty text.
        ini.WriteString(d.Local(), d.Chave(), d.segredo && !padrao.isEmpty() ? QVCrypt::Encripta(padrao) : padrao);
    }

    // The catalogue default is passed again on reading, which also covers keys whose default is
    // not written to the file.
    const auto texto = [&ini](const char *chave) {
        return ini.ReadString(Secao, chave, CatalogoConfig::Padrao(Secao, chave)).trimmed();
    };
    const auto inteiro = [&ini](const char *chave) {
        return ini.ReadInteger(Secao, chave, CatalogoConfig::PadraoInt(Secao, chave));
    };

    // Held directly, not through the setters: the mode's side effects do not run at load.
    m_IP_Servidor_Banco = texto("IP SERVIDOR BANCO");
    m_TipoConexao = TQVBase::IntParaTipoConexao(inteiro("TIPO CONEXAO"));
    m_LocalBanco = texto("LOCAL BANCO");
    m_PortaBanco = inteiro("PORTA BANCO");
    m_UsuarioBanco = texto("USUARIO BANCO");
    // Stays enciphered in memory; senhaBanco() deciphers it on request. The API password below is
    // the opposite: held in clear, enciphered in the file.
    m_SenhaBanco = ini.ReadString(Secao, "SENHA BANCO", QString()).trimmed();
    m_LocalBackup = texto("LOCAL BACKUP");
    m_LocalData = texto("LOCAL DATA");
    m_NCaixa = inteiro("CAIXA");
    m_Font_Grids = inteiro("FONT GRIDS");
    m_PossuiInternet = ini.ReadBool(Secao, "POSSUI INTERNET", CatalogoConfig::PadraoBool(Secao, "POSSUI INTERNET"));
    m_HashSenhaADM = ini.ReadString(Secao, "SENHA ADM", HashSenhaADMPadrao()).trimmed();
    m_HostInternet = texto("HOST INTERNET");
    m_UrlConsultaCNPJ = texto("URL CONSULTA CNPJ");
    m_UrlAPI = texto("URL API");
    m_UsuarioAPI = texto("USUARIO API");
    m_UrlSite = texto("URL SITE");
    m_HostBancoOnline = texto("HOST BANCO ONLINE");
    const QString senhaApi = texto("SENHA API");
    try {
        m_SenhaAPI = QVCrypt::Decripta(senhaApi);
    } catch (const std::exception &) {
        // Typed in clear into the file (or enciphered by another terminal's key):
        // used as it is and stored enciphered with this terminal's key.
        m_SenhaAPI = senhaApi;
        ini.WriteString(Secao, "SENHA API", QVCrypt::Encripta(senhaApi));
    }

    // None of these keys is read above; they are removed at each load.
    for (const char *obsoleta : {"ORIGEM COPIA BACKUP", "DESTINO COPIA BACKUP", "COPIA BACKUP",
                                 "MODO ONLINE", "SERVIDOR"})
        ini.DeleteKey(Secao, obsoleta);
}

// --- The save path ---------------------------------------------------------------

namespace {

// An undeclared pair is a programming mistake, not operator input, so it raises logic_error. Any
// new key saved through gravaDeclarada must first be added to the catalogue.
const CatalogoConfig::Definicao &declarada(const char *local, const char *chave)
{
    const CatalogoConfig::Definicao *d =
        CatalogoConfig::Procura(QString::fromLatin1(local), QString::fromLatin1(chave));
    if (!d)
        throw std::logic_error(std::string("configuração não declarada: ") + local + " / " + chave);
    return *d;
}

} // namespace

void TQVConfig::gravaDeclarada(const char *local, const char *chave, const QString &texto)
{
    gravaDefinicao(declarada(local, chave), texto, false);
}

// For text already in its stored form, such as a cipher or a hash: it skips both the length check
// and the enciphering, which would otherwise be applied a second time.
void TQVConfig::gravaDeclaradaGuardada(const char *local, const char *chave, const QString &guardado)
{
    gravaDefinicao(declarada(local, chave), guardado, true);
}

// The order is check, encipher, write, so a refusal or a cipher failure leaves the stored value
// untouched. With jaGuardado the text is written exactly as given.
void TQVConfig::gravaDefinicao(const CatalogoConfig::Definicao &d, const QString &texto, bool jaGuardado)
{
    QString guardado = texto;
    if (d.segredo && !jaGuardado && !d.EhIni()) {
        // Refused before anything is enciphered or written: the stored value stays.
        const int maximo = TamanhoMaximo(d.Local(), d.Chave());
        // The limit counts UTF-8 bytes, not characters: "ação" has 4 characters but takes 6 bytes.
        // Only secrets kept outside Config.ini are measured.
        if (texto.toUtf8().size() > maximo)
            throw EQVConfig(QStringLiteral("O valor de %1 é longo demais para ser guardado: cabem até %2 caracteres "
                                           "(letras acentuadas e símbolos contam como dois ou mais).")
                                .arg(d.Chave())
                                .arg(maximo));
    }
    // The two stores use different ciphers, so a stored secret cannot simply be copied from one to
    // the other. Empty text stays empty.
    if (d.segredo && !jaGuardado && !texto.isEmpty())
        guardado = d.EhIni() ? QVCrypt::Encripta(texto) : CifraEmpresa(texto);
    if (d.EhIni()) {
        IniFile ini(caminhoArquivo(QStringLiteral("Config.ini")));
        ini.WriteString(d.Local(), d.Chave(), guardado);
    } else {
        GravaConfig(d.Chave(), guardado);
    }
}

void TQVConfig::GravaValor(const QString &local, const QString &campo, const QString &texto)
{
    if (const CatalogoConfig::Definicao *d = CatalogoConfig::Procura(local, campo)) {
        // The administrator password must not take the general route, which would not hash it.
        // setSenhaADM also refuses an empty one by throwing.
        if (d->Chave() == QLatin1String("SENHA ADM") && d->EhIni())
            setSenhaADM(texto); // kept as a salted hash
        else
            gravaDefinicao(*d, texto, false);
        return;
    }
    if (local.trimmed().toUpper() == QLatin1String(CatalogoConfig::LocalBanco)) {
        GravaConfig(campo, texto);
        return;
    }
    IniFile ini(caminhoArquivo(QStringLiteral("Config.ini")));
    ini.WriteString(local, campo, texto);
}

// --- Config.ini setters ----------------------------------------------------------

void TQVConfig::gravaIniTexto(const char *secao, const char *chave, QString &atual,
                              const QString &novo, const QString &gravado)
{
    if (novo == atual)
        return;
    // The write comes first: if it throws, the member keeps its old value and a repeated call
    // tries again instead of returning early as unchanged. The text written is passed apart from
    // the value held.
    gravaDeclarada(secao, chave, gravado);
    atual = novo;
}

void TQVConfig::gravaIniInt(const char *secao, const char *chave, int &atual, int novo)
{
    if (novo == atual)
        return;
    gravaDeclarada(secao, chave, QString::number(novo));
    atual = novo;
}

void TQVConfig::gravaIniBool(const char *secao, const char *chave, bool &atual, bool novo)
{
    if (novo == atual)
        return;
    gravaDeclarada(secao, chave, novo ? QStringLiteral("1") : QStringLiteral("0"));
    atual = novo;
}

void TQVConfig::setIP_Servidor_Banco(const QString &v)
{
    gravaIniTexto(Secao, "IP SERVIDOR BANCO", m_IP_Servidor_Banco, v.trimmed());
}

void TQVConfig::setLocalBanco(const QString &v)
{
    gravaIniTexto(Secao, "LOCAL BANCO", m_LocalBanco, v.trimmed());
}

void TQVConfig::setPortaBanco(int v)
{
    gravaIniInt(Secao, "PORTA BANCO", m_PortaBanco, v);
}

void TQVConfig::setUsuarioBanco(const QString &v)
{
    gravaIniTexto(Secao, "USUARIO BANCO", m_UsuarioBanco, v);
}

void TQVConfig::setSenhaBanco(const QString &v)
{
    // Given enciphered (as held and as the getter returns it).
    if (v == m_SenhaBanco)
        return;
    // Saved as already stored; gravaDeclarada could encipher the cipher again.
    gravaDeclaradaGuardada(Secao, "SENHA BANCO", v);
    m_SenhaBanco = v;
}

void TQVConfig::setLocalBackup(const QString &v)
{
    gravaIniTexto(Secao, "LOCAL BACKUP", m_LocalBackup, v.trimmed());
}

void TQVConfig::setLocalData(const QString &v)
{
    gravaIniTexto(Secao, "LOCAL DATA", m_LocalData, v.trimmed());
    // The folder is also part of the API configuration, so the helper's copy has to be renewed.
    aplicaServicos();
}

void TQVConfig::setNCaixa(int v)
{
    gravaIniInt(Secao, "CAIXA", m_NCaixa, v);
}

void TQVConfig::setFont_Grids(int v)
{
    gravaIniInt(Secao, "FONT GRIDS", m_Font_Grids, v);
}

void TQVConfig::setPossuiInternet(bool v)
{
    gravaIniBool(Secao, "POSSUI INTERNET", m_PossuiInternet, v);
}

void TQVConfig::setHostBancoOnline(const QString &v)
{
    gravaIniTexto(Secao, "HOST BANCO ONLINE", m_HostBancoOnline, v.trimmed());
}

// --- The outside services -------------------------------------------------------

void TQVConfig::setHostInternet(const QString &v)
{
    gravaIniTexto(Secao, "HOST INTERNET", m_HostInternet, v.trimmed());
    aplicaServicos();
}

void TQVConfig::setUrlConsultaCNPJ(const QString &v)
{
    gravaIniTexto(Secao, "URL CONSULTA CNPJ", m_UrlConsultaCNPJ, v.trimmed());
    aplicaServicos();
}

void TQVConfig::setUrlAPI(const QString &v)
{
    gravaIniTexto(Secao, "URL API", m_UrlAPI, v.trimmed());
    aplicaServicos();
}

void TQVConfig::setUsuarioAPI(const QString &v)
{
    gravaIniTexto(Secao, "USUARIO API", m_UsuarioAPI, v.trimmed());
    aplicaServicos();
}

void TQVConfig::setSenhaAPI(const QString &v)
{
    if (v == m_SenhaAPI)
        return;
    // The clear text is handed over and kept in the member; gravaDefinicao enciphers it on the way
    // to the file when the catalogue marks the key as secret.
    gravaIniTexto(Secao, "SENHA API", m_SenhaAPI, v);
    aplicaServicos();
}

void TQVConfig::setUrlSite(const QString &v)
{
    gravaIniTexto(Secao, "URL SITE", m_UrlSite, v.trimmed());
    aplicaServicos();
}

// Must run again after any member read here changes, or the helpers go on with the old values. The
// system and API configurations are read, changed and put back, so fields not named here keep what
// they had.
void TQVConfig::aplicaServicos() const
{
    // The helpers that reach outside services keep their own copy of what they
    // need; they follow the stored settings (empty: the service is off).
    TConfigSistema sistema = TQVBase::ConfigSistema();
    sistema.HostInternet = m_HostInternet;
    sistema.UrlConsultaCNPJ = m_UrlConsultaCNPJ;
    TQVBase::setConfigSistema(sistema);

    TConfigAPI api = TQVAPI::ConfigPadrao();
    api.UrlBase = m_UrlAPI;
    api.Usuario = m_UsuarioAPI;
    api.Senha = m_SenhaAPI;
    api.UrlSite = m_UrlSite;
    api.LocalData = m_LocalData;
    api.CNPJEmissor = m_CNPJEmissor;
    TQVAPI::setConfigPadrao(api);

    // The e-mail account is replaced whole, unlike the two configurations above.
    QVCrypt::setContaEmail({m_EmailEndereco, m_EmailUsuario, m_EmailSenha, m_EmailHost, m_EmailPorta});
}

// The member changes last, so the setters called below and aplicaHostConexao still find the
// previous mode in m_TipoConexao. Choosing the current mode again returns at once and does not
// reapply its defaults.
void TQVConfig::setTipoConexao(TTipoConexao v)
{
    if (v == m_TipoConexao)
        return;
    gravaDeclarada(Secao, "TIPO CONEXAO", QString::number(TQVBase::TipoConexaoParaInt(v)));
    // The mode's defaults, each through its own setter (which writes only a change).
    switch (v) {
    case tcWindowsLocalEmbarcado:
        setIP_Servidor_Banco(QString());
        setBackupOnLine(true);
        setNCaixa(1);
        break;
    case tcWindowsLocalInstalado:
        setIP_Servidor_Banco(QStringLiteral("localhost"));
        setBackupOnLine(true);
        setNCaixa(1);
        break;
    case tcRedeLocal:
        setBackupOnLine(false);
        // Number 1 is what both local modes assign, so it moves to 2 here; a terminal already
        // numbered 5 stays 5.
        if (m_NCaixa == 1)
            setNCaixa(2);
        break;
    case tcLinuxOnline:
        // With no online host stored, the current server address is kept instead of being blanked.
        if (!m_HostBancoOnline.isEmpty())
            setIP_Servidor_Banco(m_HostBancoOnline);
        setBackupOnLine(false);
        setLocalBackup(QString());
        break;
    }
    aplicaHostConexao();
    m_TipoConexao = v;
}

// --- What the database object reads ------------------------------------------

QString TQVConfig::senhaBanco() const
{
    // Deciphered on each call and not cached. Decripta reports unreadable text by throwing, as the
    // load above expects, so callers must be ready for an exception.
    return QVCrypt::Decripta(m_SenhaBanco);
}

QString TQVConfig::SenhaInicialGerente()
{
    return senhaGerente();
}

void TQVConfig::setSenhaInicialGerente(const QString &senha)
{
    senhaGerente() = senha;
}

QString TQVConfig::senhaInicialGerente() const
{
    // Without an initial password the manager starts with none: the login never
    // accepts an empty password and asks for a new one at the first login.
    static QString senha, hash;
    static bool feito = false;
    if (senhaGerente().isEmpty())
        return QString();
    // The hash is kept with the password it came from: repeated calls return the same text, and a
    // new initial password makes it be computed afresh.
    if (!feito || senha != senhaGerente()) {
        senha = senhaGerente();
        hash = QVCrypt::HashSenha(senha);
        feito = true;
    }
    return hash;
}

QString TQVConfig::pastaPrograma() const
{
    return m_pasta.isEmpty() ? QDir::currentPath() : QDir(m_pasta).absolutePath();
}

void TQVConfig::encerraAplicacao()
{
    // Ends the event loop once control returns to it (nothing when none runs).
    QCoreApplication::exit(1);
}

void TQVConfig::aviso(const QString &texto) const
{
    TQVBase::Aviso(texto);
}

// --- Login state -----------------------------------------------------------------

void TQVConfig::setContagemADM(std::function<void(bool)> contagem)
{
    // Replaces the previous callback; passing an empty function turns the counting off.
    contagemADM() = std::move(contagem);
}

void TQVConfig::setADM(bool v)
{
    // Only real changes are counted: true, true, false calls back with true and then false. The
    // callback runs before the member changes, so if it throws the state stays as it was.
    if (v == m_ADM)
        return;
    if (contagemADM())
        contagemADM()(v);
    m_ADM = v;
}

// Used by carregaIni when SENHA ADM is absent. It must stay in the form ConfereSenha reads, since
// it is checked like any stored hash.
QString TQVConfig::HashSenhaADMPadrao()
{
    // The salted hash of the code every installation starts with.
    return QStringLiteral("p600$BwyujRGk4VgAp0qm$uwyp0wCp1m-EnDdSfneaQrVQNyIWK3Rb");
}

QString UFPadrao(const QString &semEmpresa)
{
    // Config may still be null, in which case the caller's fallback is used. A stored " sp " comes
    // back as "SP", while the fallback is returned exactly as given.
    const QString uf = Config ? Config->UFEmissor().trimmed().toUpper() : QString();
    return uf.isEmpty() ? semEmpresa : uf;
}

bool TQVConfig::ConfereSenhaADM(const QString &senha) const
{
    // An empty password is refused before any hash is consulted, matching setSenhaADM, which never
    // stores one.
    if (senha.isEmpty())
        return false;
    return QVCrypt::ConfereSenha(senha, m_HashSenhaADM);
}

void TQVConfig::setSenhaADM(const QString &senha)
{
    if (senha.isEmpty())
        throw EQVConfig(QStringLiteral("A senha do ADM não pode ser em branco!"));
    const QString hash = QVCrypt::HashSenha(senha);
    if (hash == m_HashSenhaADM)
        return;
    // The hash is already the final form; it is compared later, not deciphered, so it must not
    // pass through the cipher. The member follows only after the write succeeds.
    gravaDeclaradaGuardada(Secao, "SENHA ADM", hash);
    m_HashSenhaADM = hash;
}

// --- Derived values --------------------------------------------------------------

int TQVConfig::GetCodUFEmissor() const
{
    // The first two digits of a Brazilian municipality code identify the state: 3550308 gives
    // "35", then the number 35.
    return TQVBase::SoNumerosInt(QString::number(m_CodMunEmissor).left(2));
}
