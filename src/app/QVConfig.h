#pragma once

#include "platform/core/ErroLocalizado.h"
#include "database/ContextoBanco.h"
#include "database/TipoConexao.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace CatalogoConfig {
struct Definicao;
}
class IniFile;
class QComboBox;
class TDataModulo;
class TMemDataset;
class TDataSet;

// An error of the settings object, shown as is (a value that cannot be stored, a
// document counter that cannot be reserved, a Config.ini that cannot be written).
class EQVConfig : public ErroLocalizado
{
public:
    using ErroLocalizado::ErroLocalizado;
};

// The base of the one settings object. It keeps, in one place:
// - machine-local settings, in Config.ini of the program folder;
// - company-wide settings, as rows of the table CONFIG of the database;
// - the login state of the running program (never stored).
//
// Reading a property returns the value held since the load or the last write.
// Writing a property stores the value at once: the setter normalises it, does
// nothing when it equals the held value, otherwise writes it to its store and only
// then holds it, so a write that fails (it throws) leaves the held value unchanged.
// There is no save-all and destroying the object writes nothing.
//
// It is also what the database object reads its connection settings, the logged
// user and the terminal from (ContextoBanco).
class TQVConfig : public ContextoBanco
{
public:
    // Reads the machine-local settings of this class from "<pasta>/Config.ini"
    // (an empty folder means the current folder), writing the absent defaults and
    // deleting the obsolete keys. Needs no database. Throws IniFile::Erro when the
    // file cannot be read or written.
    explicit TQVConfig(const QString &pasta = QString());
    ~TQVConfig() override;
    TQVConfig(const TQVConfig &) = delete;
    TQVConfig &operator=(const TQVConfig &) = delete;

    // Loads the company-wide settings of this class from CONFIG. Needs the database.
    virtual void Carrega();

    // The database object used for CONFIG; the global DataModulo unless set.
    TDataModulo *dataModulo() const;
    void setDataModulo(TDataModulo *dm) { m_dataModulo = dm; }
    // Whether there is a database object to use (dataModulo() would not throw).
    bool temDataModulo() const;
    // The folder of Config.ini and of the settings text files ("" = current folder).
    const QString &pasta() const { return m_pasta; }
    QString caminhoArquivo(const QString &nome) const;

    // CONFIG access. Keys are case-insensitive (stored upper case).
    // GravaConfig trims the value and stores it (insert or update, committed);
    // over 128 characters in key or value is refused with the database object's message.
    void GravaConfig(const QString &Campo, const QString &Valor);
    // The generic settings screen's write of one row: `local` is "DB" (CONFIG) or
    // a Config.ini section. A declared key goes through the one save routine (a
    // secret enciphered on the way, the ADM password as its salted hash); any
    // other key is written as typed. The held values change at the next load.
    void GravaValor(const QString &local, const QString &campo, const QString &texto);
    // The longest value a screen may take for a setting, as typed: for a CONFIG
    // row the length of its column, for a CONFIG secret the most that still fits
    // there once enciphered; 0 for a Config.ini key (no limit). Saving a CONFIG
    // secret longer than that, counted in UTF-8 bytes (an accented letter takes
    // two), throws EQVConfig naming the setting and stores nothing.
    static int TamanhoMaximo(const QString &local, const QString &campo);
    // The stored value; empty when there is no row.
    void LeConfig(const QString &Campo, QString &Valor);
    QString LeConfig(const QString &Campo);
    bool ExisteConfig(const QString &Campo);
    // Every setting for the generic settings screen: the CONFIG rows by key
    // (LOCAL "DB"; never the company key), the declared CONFIG keys without a row
    // (empty), then the keys of Config.ini's CONFIGS and FISCAL sections in file
    // order and the declared ones absent from the file (empty). Columns CAMPO,
    // VALOR, LOCAL. Secrets appear only enciphered.
    // Returns the number of rows and leaves the cursor on the row of `Campo`
    // (the first row when none matches).
    int ListaConfigs(TMemDataset &Dados, const QString &Campo);
    int ContaRegistros(TDataSet &Dados);
    // Appends one item per accounting office (NOME, with ID as the item's data);
    // the list is not cleared first.
    void ListaContabilidades(QComboBox *Lista);
    // The e-mail of an accounting office; empty when there is none.
    void EmailDaContabilidade(int ID, QString &Email);

    // Login state (never stored).
    bool ADM() const { return m_ADM; }
    // Switching on arms the 180-second administrator countdown, switching off
    // stops it; setting the value it already has does nothing.
    void setADM(bool v);
    int ID_Usuario() const { return m_ID_Usuario; }
    void setID_Usuario(int v) { m_ID_Usuario = v; }
    QString Nome_Usuario() const { return m_Nome_Usuario; }
    void setNome_Usuario(const QString &v) { m_Nome_Usuario = v; }
    bool GeraLogBackup() const { return m_GeraLogBackup; }
    void setGeraLogBackup(bool v) { m_GeraLogBackup = v; }
    QString NomeArquivoBackup() const { return m_NomeArquivoBackup; }
    void setNomeArquivoBackup(const QString &v) { m_NomeArquivoBackup = v; }

    // The administrator access code. It is kept only as a salted slow hash, in
    // Config.ini (CONFIGS, "SENHA ADM"); while the key is absent the installation
    // default applies. ConfereSenhaADM compares a typed code with it exactly (no
    // trimming); setSenhaADM stores the hash of a new, non-empty code.
    bool ConfereSenhaADM(const QString &senha) const;
    void setSenhaADM(const QString &senha);
    // The stored form of the default code.
    static QString HashSenhaADMPadrao();

    // What arms and stops the administrator countdown (installed by the owner of
    // the countdown timer); called with true when ADM switches on, false when off.
    static void setContagemADM(std::function<void(bool ligar)> contagem);

    // Machine-local settings (Config.ini, section CONFIGS).
    QString IP_Servidor_Banco() const { return m_IP_Servidor_Banco; }
    void setIP_Servidor_Banco(const QString &v);
    TTipoConexao TipoConexao() const { return m_TipoConexao; }
    // Writes the mode, then applies the mode's defaults to the server address,
    // online backup, terminal number and backup folder, then points the database
    // connection at the server address.
    void setTipoConexao(TTipoConexao v);
    bool ModoRede() const { return ehModoRede(m_TipoConexao); }
    QString LocalBanco() const { return m_LocalBanco; }
    void setLocalBanco(const QString &v);
    int PortaBanco() const { return m_PortaBanco; }
    void setPortaBanco(int v);
    QString UsuarioBanco() const { return m_UsuarioBanco; }
    void setUsuarioBanco(const QString &v);
    // Enciphered with Encripta; the caller passes the ciphertext.
    QString SenhaBanco() const { return m_SenhaBanco; }
    void setSenhaBanco(const QString &v);
    QString LocalBackup() const { return m_LocalBackup; }
    void setLocalBackup(const QString &v);
    QString LocalData() const { return m_LocalData; }
    void setLocalData(const QString &v);
    int NCaixa() const { return m_NCaixa; }
    void setNCaixa(int v);
    int Font_Grids() const { return m_Font_Grids; }
    void setFont_Grids(int v);
    bool PossuiInternet() const { return m_PossuiInternet; }
    void setPossuiInternet(bool v);

    // The maker's hosted database server, proposed by the mode tcLinuxOnline
    // (Config.ini "HOST BANCO ONLINE"). Empty keeps the server address as it is.
    QString HostBancoOnline() const { return m_HostBancoOnline; }
    void setHostBancoOnline(const QString &v);

    // The outside services this terminal reaches (Config.ini, section CONFIGS).
    // Empty means the service is off. Every change is handed at once to the
    // helpers that use it (internet probe, CNPJ look-up, web API client).
    // "host:port" probed to tell whether there is internet ("HOST INTERNET").
    QString HostInternet() const { return m_HostInternet; }
    void setHostInternet(const QString &v);
    // Base address of the public CNPJ look-up service ("URL CONSULTA CNPJ").
    QString UrlConsultaCNPJ() const { return m_UrlConsultaCNPJ; }
    void setUrlConsultaCNPJ(const QString &v);
    // The maker's web API ("URL API") and its account ("USUARIO API", "SENHA API";
    // the password held in clear and stored enciphered with this terminal's key).
    QString UrlAPI() const { return m_UrlAPI; }
    void setUrlAPI(const QString &v);
    QString UsuarioAPI() const { return m_UsuarioAPI; }
    void setUsuarioAPI(const QString &v);
    QString SenhaAPI() const { return m_SenhaAPI; }
    void setSenhaAPI(const QString &v);
    // The maker's site, named in messages ("URL SITE").
    QString UrlSite() const { return m_UrlSite; }
    void setUrlSite(const QString &v);

    // The company's outgoing mail account (CONFIG: EMAIL_ENDERECO, EMAIL_USUARIO,
    // EMAIL_SENHA, EMAIL_HOST, EMAIL_PORTA), shared by every terminal. The
    // password is held in clear and stored enciphered with the company key.
    // Empty address or server: no mail can be sent.
    QString EmailEndereco() const { return m_EmailEndereco; }
    void setEmailEndereco(const QString &v);
    QString EmailUsuario() const { return m_EmailUsuario; }
    void setEmailUsuario(const QString &v);
    QString EmailSenha() const { return m_EmailSenha; }
    void setEmailSenha(const QString &v);
    QString EmailHost() const { return m_EmailHost; }
    void setEmailHost(const QString &v);
    QString EmailPorta() const { return m_EmailPorta; }
    void setEmailPorta(const QString &v);

    // Company secrets (CONFIG): enciphered with the company key, a random key kept
    // in CONFIG (CHAVE_EMPRESA) and made at the first need, so every terminal of
    // the database reads them. CifraEmpresa of the empty text is empty.
    // DecifraEmpresa throws EQVConfig when the text does not decipher.
    QString CifraEmpresa(const QString &texto);
    QString DecifraEmpresa(const QString &cifra);
    // Reads a stored company secret: deciphered with the company key; a value left
    // by the older per-terminal cipher or stored in clear is read and stored again
    // with the company key. False (and `valor` empty) when it cannot be read.
    bool LeSegredoEmpresa(const QString &campo, QString &valor);

    // Company-wide settings of the issuer (CONFIG).
    QString FantasiaEmissor() const { return m_FantasiaEmissor; }
    void setFantasiaEmissor(const QString &v);
    QString RazaoEmissor() const { return m_RazaoEmissor; }
    void setRazaoEmissor(const QString &v);
    QString CNPJEmissor() const { return m_CNPJEmissor; }
    void setCNPJEmissor(const QString &v); // digits and capital letters only
    QString IE_Emissor() const { return m_IE_Emissor; }
    void setIE_Emissor(const QString &v);  // digits only
    QString LogradouroEmissor() const { return m_LogradouroEmissor; }
    void setLogradouroEmissor(const QString &v);
    QString NumeroEmissor() const { return m_NumeroEmissor; }
    void setNumeroEmissor(const QString &v);
    QString BairroEmissor() const { return m_BairroEmissor; }
    void setBairroEmissor(const QString &v);
    QString ComplementoEmissor() const { return m_ComplementoEmissor; }
    void setComplementoEmissor(const QString &v);
    QString MunicipioEmissor() const { return m_MunicipioEmissor; }
    void setMunicipioEmissor(const QString &v);
    int CodMunEmissor() const { return m_CodMunEmissor; }
    void setCodMunEmissor(int v);
    QString UFEmissor() const { return m_UFEmissor; }
    void setUFEmissor(const QString &v);
    int CEP_Emissor() const { return m_CEP_Emissor; }
    void setCEP_Emissor(int v);
    QString FoneEmissor() const { return m_FoneEmissor; }
    void setFoneEmissor(const QString &v); // digits only
    QString EmailEmissor() const { return m_EmailEmissor; }
    void setEmailEmissor(const QString &v);
    int CRT_Emissor() const { return m_CRT_Emissor; }
    void setCRT_Emissor(int v);
    bool BackupOnLine() const { return m_BackupOnLine; }
    void setBackupOnLine(bool v);
    bool CFOP_CST_Auto() const { return m_CFOP_CST_Auto; }
    void setCFOP_CST_Auto(bool v);
    // The IBGE state code: the first two digits of CodMunEmissor (0 when it is 0).
    int CodUFEmissor() const { return GetCodUFEmissor(); }
    int GetCodUFEmissor() const;

    // The manager's initial password, given to the seed user GERENTE of a new
    // database (stored as its salted hash). There is no built-in password: the
    // installer sets it; empty until then.
    static QString SenhaInicialGerente();
    static void setSenhaInicialGerente(const QString &senha);

    // ContextoBanco: what the database object reads.
    TTipoConexao tipoConexao() const override { return m_TipoConexao; }
    QString localBanco() const override { return m_LocalBanco; }
    QString ipServidorBanco() const override { return m_IP_Servidor_Banco; }
    int portaBanco() const override { return m_PortaBanco; }
    QString usuarioBanco() const override { return m_UsuarioBanco; }
    QString senhaBanco() const override;          // deciphered; throws when it cannot be
    QString senhaBancoArmazenada() const override { return m_SenhaBanco; }
    int idUsuario() const override { return m_ID_Usuario; }
    int nCaixa() const override { return m_NCaixa; }
    QString senhaInicialGerente() const override;
    QString pastaPrograma() const override;
    void encerraAplicacao() override;
    // Warnings of the database layer: the program's warning box.
    void aviso(const QString &texto) const override;

protected:
    // Stored text forms of CONFIG.
    static QString BoolParaConfig(bool v) { return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
    static bool ConfigParaBool(const QString &texto);

    // The one save routine of every declared setting: `texto` (the value in its
    // stored text form, a secret in clear) goes to the store its declaration
    // names, the Config.ini section and key or the CONFIG row, and a declared
    // secret is enciphered on the way (Config.ini with this terminal's key,
    // CONFIG with the company key). A key that is not declared is a programming
    // error (std::logic_error). gravaDefinicao is the same, given the entry.
    void gravaDeclarada(const char *local, const char *chave, const QString &texto);
    // The same for a value its setter already turned into the stored form (the
    // database password enciphered by the screen, the ADM password's hash).
    void gravaDeclaradaGuardada(const char *local, const char *chave, const QString &guardado);
    void gravaDefinicao(const CatalogoConfig::Definicao &d, const QString &texto, bool jaGuardado);

    // The setter rule for CONFIG values: write when different, then hold.
    void gravaConfigTexto(const char *campo, QString &atual, const QString &novo);
    void gravaConfigInt(const char *campo, int &atual, int novo);
    void gravaConfigBool(const char *campo, bool &atual, bool novo);

    // The setter rule for Config.ini values: write when different, then hold
    // (`gravado`: the text written, a secret in clear).
    void gravaIniTexto(const char *secao, const char *chave, QString &atual, const QString &novo,
                       const QString &gravado);
    void gravaIniTexto(const char *secao, const char *chave, QString &atual, const QString &novo)
    {
        gravaIniTexto(secao, chave, atual, novo, novo);
    }
    void gravaIniInt(const char *secao, const char *chave, int &atual, int novo);
    void gravaIniBool(const char *secao, const char *chave, bool &atual, bool novo);

    // The company-wide keys of this class, in load order (without the warnings).
    void carregaEmissor();

    // Problems met while loading (a value that does not convert); shown together
    // at the end of Carrega.
    void avisoCarga(const QString &texto) { m_avisosCarga << texto; }
    void mostraAvisosCarga();

    // Points the database object's connection at IP_Servidor_Banco.
    void aplicaHostConexao();
    // Hands the outside services' settings to the helpers that use them.
    void aplicaServicos() const;
    // The setter rule for a company secret (stored enciphered with the company key).
    void gravaSegredoEmpresa(const char *campo, QString &atual, const QString &novo);

private:
    void carregaIni();
    // The company key (made when the database has none); kept for later calls
    // once it is known to be stored.
    QByteArray chaveEmpresa();

    QString m_pasta;
    TDataModulo *m_dataModulo = nullptr;
    QStringList m_avisosCarga;

    bool m_ADM = false;
    int m_ID_Usuario = 0;
    QString m_Nome_Usuario;
    bool m_GeraLogBackup = false;
    QString m_NomeArquivoBackup;
    QString m_HashSenhaADM;

    QString m_IP_Servidor_Banco;
    TTipoConexao m_TipoConexao = tcWindowsLocalEmbarcado;
    QString m_LocalBanco;
    int m_PortaBanco = 0;
    QString m_UsuarioBanco;
    QString m_SenhaBanco;
    QString m_LocalBackup;
    QString m_LocalData;
    int m_NCaixa = 0;
    int m_Font_Grids = 0;
    bool m_PossuiInternet = false;
    QString m_HostBancoOnline, m_HostInternet, m_UrlConsultaCNPJ, m_UrlAPI, m_UsuarioAPI, m_SenhaAPI, m_UrlSite;
    QString m_EmailEndereco, m_EmailUsuario, m_EmailSenha, m_EmailHost, m_EmailPorta;
    QByteArray m_chaveEmpresa;

    QString m_FantasiaEmissor, m_RazaoEmissor, m_CNPJEmissor, m_IE_Emissor, m_LogradouroEmissor,
        m_NumeroEmissor, m_BairroEmissor, m_ComplementoEmissor, m_MunicipioEmissor, m_UFEmissor,
        m_FoneEmissor, m_EmailEmissor;
    int m_CodMunEmissor = 0;
    int m_CEP_Emissor = 0;
    int m_CRT_Emissor = 0;
    bool m_BackupOnLine = false;
    bool m_CFOP_CST_Auto = false;
};
