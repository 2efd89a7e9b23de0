#include "app/QVConfig.h"

#include "app/QVBase.h"
#include "platform/core/IniFile.h"
#include "platform/crypt/QVCrypt.h"

#include <QCoreApplication>
#include <QDir>

namespace {

const char *const Secao = "CONFIGS";

std::function<void(bool)> &contagemADM()
{
    static std::function<void(bool)> f;
    return f;
}

QString &hostOnline()
{
    static QString h;
    return h;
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
}

TQVConfig::~TQVConfig() = default;

QString TQVConfig::caminhoArquivo(const QString &nome) const
{
    return m_pasta.isEmpty() ? nome : QDir(m_pasta).filePath(nome);
}

void TQVConfig::carregaIni()
{
    IniFile ini(caminhoArquivo(QStringLiteral("Config.ini")));

    // Absent keys get their defaults, in this order.
    struct Padrao {
        const char *chave;
        QString valor;
    };
    const Padrao padroes[] = {
        {"IP SERVIDOR BANCO", QString()},
        {"TIPO CONEXAO", QStringLiteral("0")},
        {"LOCAL BANCO", QStringLiteral(".\\db.fdb")},
        {"PORTA BANCO", QStringLiteral("3050")},
        {"USUARIO BANCO", QStringLiteral("SYSDBA")},
        {"SENHA BANCO", QString()}, // enciphered below, only when needed
        {"LOCAL BACKUP", QStringLiteral(".\\bkp")},
        {"LOCAL DATA", QStringLiteral(".\\data")},
        {"CAIXA", QStringLiteral("1")},
        {"FONT GRIDS", QStringLiteral("8")},
        {"POSSUI INTERNET", QStringLiteral("1")},
    };
    for (const Padrao &p : padroes) {
        if (ini.ValueExists(Secao, p.chave))
            continue;
        if (qstrcmp(p.chave, "SENHA BANCO") == 0)
            ini.WriteString(Secao, p.chave, QVCrypt::Encripta(QStringLiteral("plumbfern")));
        else
            ini.WriteString(Secao, p.chave, p.valor);
    }

    // Held directly, not through the setters: the mode's side effects do not run at load.
    m_IP_Servidor_Banco = ini.ReadString(Secao, "IP SERVIDOR BANCO", QString()).trimmed();
    m_TipoConexao = TQVBase::IntParaTipoConexao(ini.ReadInteger(Secao, "TIPO CONEXAO", 0));
    m_LocalBanco = ini.ReadString(Secao, "LOCAL BANCO", QStringLiteral(".\\db.fdb")).trimmed();
    m_PortaBanco = ini.ReadInteger(Secao, "PORTA BANCO", 3050);
    m_UsuarioBanco = ini.ReadString(Secao, "USUARIO BANCO", QStringLiteral("SYSDBA")).trimmed();
    m_SenhaBanco = ini.ReadString(Secao, "SENHA BANCO", QString()).trimmed();
    m_LocalBackup = ini.ReadString(Secao, "LOCAL BACKUP", QStringLiteral(".\\bkp")).trimmed();
    m_LocalData = ini.ReadString(Secao, "LOCAL DATA", QStringLiteral(".\\data")).trimmed();
    m_NCaixa = ini.ReadInteger(Secao, "CAIXA", 1);
    m_Font_Grids = ini.ReadInteger(Secao, "FONT GRIDS", 8);
    m_PossuiInternet = ini.ReadBool(Secao, "POSSUI INTERNET", true);
    m_HashSenhaADM = ini.ReadString(Secao, "SENHA ADM", HashSenhaADMPadrao()).trimmed();

    for (const char *obsoleta : {"ORIGEM COPIA BACKUP", "DESTINO COPIA BACKUP", "COPIA BACKUP",
                                 "MODO ONLINE", "SERVIDOR"})
        ini.DeleteKey(Secao, obsoleta);
}

// --- Config.ini setters ----------------------------------------------------------

void TQVConfig::gravaIniTexto(const char *secao, const char *chave, QString &atual,
                              const QString &novo, const QString &gravado)
{
    if (novo == atual)
        return;
    IniFile ini(caminhoArquivo(QStringLiteral("Config.ini")));
    ini.WriteString(secao, chave, gravado);
    atual = novo;
}

void TQVConfig::gravaIniInt(const char *secao, const char *chave, int &atual, int novo)
{
    if (novo == atual)
        return;
    IniFile ini(caminhoArquivo(QStringLiteral("Config.ini")));
    ini.WriteInteger(secao, chave, novo);
    atual = novo;
}

void TQVConfig::gravaIniBool(const char *secao, const char *chave, bool &atual, bool novo)
{
    if (novo == atual)
        return;
    IniFile ini(caminhoArquivo(QStringLiteral("Config.ini")));
    ini.WriteBool(secao, chave, novo);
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
    gravaIniTexto(Secao, "SENHA BANCO", m_SenhaBanco, v);
}

void TQVConfig::setLocalBackup(const QString &v)
{
    gravaIniTexto(Secao, "LOCAL BACKUP", m_LocalBackup, v.trimmed());
}

void TQVConfig::setLocalData(const QString &v)
{
    gravaIniTexto(Secao, "LOCAL DATA", m_LocalData, v.trimmed());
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

QString TQVConfig::HostBancoOnline()
{
    return hostOnline();
}

void TQVConfig::setHostBancoOnline(const QString &host)
{
    hostOnline() = host.trimmed();
}

void TQVConfig::setTipoConexao(TTipoConexao v)
{
    if (v == m_TipoConexao)
        return;
    {
        IniFile ini(caminhoArquivo(QStringLiteral("Config.ini")));
        ini.WriteInteger(Secao, "TIPO CONEXAO", TQVBase::TipoConexaoParaInt(v));
    }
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
        if (m_NCaixa == 1)
            setNCaixa(2);
        break;
    case tcLinuxOnline:
        if (!HostBancoOnline().isEmpty())
            setIP_Servidor_Banco(HostBancoOnline());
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
    // The slow hash is made once per password and process. The default empty
    // password is no secret, so a slow hash of it would protect nothing.
    static QString senha, hash;
    static bool feito = false;
    if (!feito || senha != senhaGerente()) {
        senha = senhaGerente();
        hash = QVCrypt::HashSenha(senha, senha.isEmpty() ? 1000 : QVCrypt::IteracoesPadrao);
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
    contagemADM() = std::move(contagem);
}

void TQVConfig::setADM(bool v)
{
    if (v == m_ADM)
        return;
    if (contagemADM())
        contagemADM()(v);
    m_ADM = v;
}

QString TQVConfig::HashSenhaADMPadrao()
{
    // The salted hash of the code every installation starts with.
    return QStringLiteral("p600$BwyujRGk4VgAp0qm$uwyp0wCp1m-EnDdSfneaQrVQNyIWK3Rb");
}

bool TQVConfig::ConfereSenhaADM(const QString &senha) const
{
    if (senha.isEmpty())
        return false;
    return QVCrypt::ConfereSenha(senha, m_HashSenhaADM);
}

void TQVConfig::setSenhaADM(const QString &senha)
{
    if (senha.isEmpty())
        throw EQVConfig(QStringLiteral("A senha do ADM não pode ser em branco!"));
    const QString hash = QVCrypt::HashSenha(senha);
    gravaIniTexto(Secao, "SENHA ADM", m_HashSenhaADM, hash);
}

// --- Derived values --------------------------------------------------------------

int TQVConfig::GetCodUFEmissor() const
{
    return TQVBase::SoNumerosInt(QString::number(m_CodMunEmissor).left(2));
}
