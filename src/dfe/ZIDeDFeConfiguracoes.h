/*
 * Holds the settings of a fiscal component, split into groups for general choices, web services,
 * certificate, responsible technician and storage folders. TConfiguracoes owns the groups and gets
 * them from virtual factories, so a derived configuration can put extended groups in place of the
 * base ones; each group keeps a pointer back to its configuration. Copying, saving to an INI and
 * loading from one go through the same three virtual methods at the top and in every group.
 * Criar() has to run before a group is asked for, because the group pointers are null until then.
 */
#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/ssl/ZIDeDFeSSLClass.h"
#include "platform/core/FusoHorario.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TZIDeDFe;
class TZIDeIni;
class TDFeSSL;
class TConfiguracoes;

// The time-zone settings of the dates written into the documents are the
// platform's TTimeZoneConf (mode: 0 system, 1 per state, 2 fixed text).

// General options.
class TGeralConf
{
public:
    explicit TGeralConf(TConfiguracoes *owner);
    virtual ~TGeralConf() = default;

    TSSLLib SSLLib() const { return m_sslLib; }
    void setSSLLib(TSSLLib v);
    TSSLCryptLib SSLCryptLib() const { return m_cryptLib; }
    void setSSLCryptLib(TSSLCryptLib v);
    TSSLHttpLib SSLHttpLib() const { return m_httpLib; }
    void setSSLHttpLib(TSSLHttpLib v);
    TSSLXmlSignLib SSLXmlSignLib() const { return m_xmlSignLib; }
    void setSSLXmlSignLib(TSSLXmlSignLib v);

    TZIDeTipoEmissao FormaEmissao() const { return m_formaEmissao; }
    void setFormaEmissao(TZIDeTipoEmissao v) { m_formaEmissao = v; }
    // The code is the enumerator's numeric value plus one, so the value 0 gives 1 and the value 3
    // gives 4. Reordering or inserting enumerators in TZIDeTipoEmissao therefore changes the
    // codes.
    int FormaEmissaoCodigo() const { return static_cast<int>(m_formaEmissao) + 1; }
    bool Salvar() const { return m_salvar; }
    void setSalvar(bool v) { m_salvar = v; }
    bool ExibirErroSchema() const { return m_exibirErroSchema; }
    void setExibirErroSchema(bool v) { m_exibirErroSchema = v; }
    QString FormatoAlerta() const;
    void setFormatoAlerta(const QString &v) { m_formatoAlerta = v; }
    bool RetirarAcentos() const { return m_retirarAcentos; }
    void setRetirarAcentos(bool v) { m_retirarAcentos = v; }
    bool RetirarEspacos() const { return m_retirarEspacos; }
    void setRetirarEspacos(bool v) { m_retirarEspacos = v; }
    bool IdentarXML() const { return m_identarXML; }
    void setIdentarXML(bool v) { m_identarXML = v; }
    bool ValidarDigest() const { return m_validarDigest; }
    void setValidarDigest(bool v) { m_validarDigest = v; }

    virtual void Copiar(const TGeralConf &origem);
    virtual void SalvarIni(TZIDeIni &ini) const;
    virtual void CarregarIni(const TZIDeIni &ini);

protected:
    TConfiguracoes *m_config;

private:
    void recalcularSSLLib();

    TSSLLib m_sslLib = libNone;
    TSSLCryptLib m_cryptLib = cryNone;
    TSSLHttpLib m_httpLib = httpNone;
    TSSLXmlSignLib m_xmlSignLib = xsNone;
    bool m_recalcular = true;
    TZIDeTipoEmissao m_formaEmissao = TZIDeTipoEmissao::teNormal;
    bool m_salvar = true, m_exibirErroSchema = true, m_retirarAcentos = true, m_retirarEspacos = true;
    bool m_identarXML = false, m_validarDigest = true;
    QString m_formatoAlerta;
};

// Web-service options.
class TWebServicesConf
{
public:
    explicit TWebServicesConf(TConfiguracoes *owner);
    virtual ~TWebServicesConf() = default;

    QString UF() const { return m_uf; }
    // Unknown abbreviations (also in lower case) are refused with a message.
    void SetUF(const QString &v);
    void setUF(const QString &v) { SetUF(v); }
    int UFCodigo() const { return m_ufCodigo; }
    TZIDeTipoAmbiente Ambiente() const { return m_ambiente; }
    void setAmbiente(TZIDeTipoAmbiente v) { m_ambiente = v; }
    // A two-way choice: whatever is not taProducao gives 2.
    int AmbienteCodigo() const { return m_ambiente == TZIDeTipoAmbiente::taProducao ? 1 : 2; }
    bool Visualizar() const { return m_visualizar; }
    void setVisualizar(bool v) { m_visualizar = v; }
    QString ProxyHost() const { return m_proxyHost; }
    void setProxyHost(const QString &v);
    QString ProxyPort() const { return m_proxyPort; }
    void setProxyPort(const QString &v);
    QString ProxyUser() const { return m_proxyUser; }
    void setProxyUser(const QString &v);
    QString ProxyPass() const { return m_proxyPass; }
    void setProxyPass(const QString &v);
    // PEM file of the authorities that may sign the tax authorities' server certificates
    // (the system's plus the ICP-Brasil roots); empty: the system's list.
    QString CaBundle() const { return m_caBundle; }
    void setCaBundle(const QString &v);
    quint32 AguardarConsultaRet() const { return m_aguardar; }
    void setAguardarConsultaRet(quint32 v) { m_aguardar = v; }
    int Tentativas() const { return m_tentativas; }
    // Zero and negative counts fall back to 5, the initial value, so setTentativas(0) does not
    // turn the attempts off; 1 is the smallest count that is kept.
    void setTentativas(int v) { m_tentativas = v <= 0 ? 5 : v; }
    quint32 IntervaloTentativas() const { return m_intervalo; }
    // Never goes below 1000: 200 is stored as 1000, 1500 stays 1500.
    void setIntervaloTentativas(quint32 v) { m_intervalo = v <= 1000 ? 1000 : v; }
    bool AjustaAguardaConsultaRet() const { return m_ajusta; }
    void setAjustaAguardaConsultaRet(bool v) { m_ajusta = v; }
    bool Salvar() const { return m_salvar; }
    void setSalvar(bool v) { m_salvar = v; }
    // The lines of the services table, editable in place. TZIDeDFe reads them into its own
    // m_iniServicos, so lines changed after the first load count only after
    // CarregarServicos(false).
    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }
    int TimeOut() const { return m_timeOut; }
    void setTimeOut(int v);
    bool TimeOutPorThread() const { return m_timeOutPorThread; }
    void setTimeOutPorThread(bool v);
    QString QuebradeLinha() const { return m_quebra; }
    void setQuebradeLinha(const QString &v) { m_quebra = v; }
    TTimeZoneConf &TimeZoneConf() { return m_tz; }
    const TTimeZoneConf &TimeZoneConf() const { return m_tz; }
    TSSLType SSLType() const { return m_sslType; }
    void setSSLType(TSSLType v);
    QString NomeRecurso() const { return m_nomeRecurso; }
    void setNomeRecurso(const QString &v) { m_nomeRecurso = v; }

    // The services table (see TZIDeDFe::CarregarServicos).
    virtual QString LerServicosDoArquivo();
    virtual QString LerServicosDoRecurso();
    // Called by TZIDeDFe::CarregarServicos when Params() is empty or holds just one empty line. An
    // override has to leave the table's lines in Params(), since the caller loads from there right
    // afterwards.
    virtual void LerServicos();

    virtual void Copiar(const TWebServicesConf &origem);
    virtual void SalvarIni(TZIDeIni &ini) const;
    virtual void CarregarIni(const TZIDeIni &ini);

protected:
    TConfiguracoes *m_config;

private:
    QString m_uf = QStringLiteral("SP");
    // Goes with the "SP" above: the two are one setting, and code that changes the abbreviation
    // has to change the number too.
    int m_ufCodigo = 35;
    // A new configuration starts outside production: AmbienteCodigo() gives 2, and a service
    // lookup made with this value reads a section ending in "_H".
    TZIDeTipoAmbiente m_ambiente = TZIDeTipoAmbiente::taHomologacao;
    bool m_visualizar = false;
    QString m_proxyHost, m_proxyPort, m_proxyUser, m_proxyPass, m_caBundle;
    quint32 m_aguardar = 0;
    int m_tentativas = 5;
    quint32 m_intervalo = 1000;
    bool m_ajusta = false, m_salvar = false;
    QStringList m_params;
    int m_timeOut = 5000;
    bool m_timeOutPorThread = false;
    QString m_quebra = QStringLiteral("|");
    TTimeZoneConf m_tz;
    TSSLType m_sslType = LT_TLSv1_2;
    QString m_nomeRecurso = QStringLiteral("ZIDeServicos");
};

// Certificate options.
class TCertificadosConf
{
public:
    explicit TCertificadosConf(TConfiguracoes *owner) : m_config(owner) {}
    virtual ~TCertificadosConf() = default;

    QString URLPFX() const { return m_urlPFX; }
    void setURLPFX(const QString &v);
    QString ArquivoPFX() const { return m_arquivoPFX; }
    void setArquivoPFX(const QString &v);
    QByteArray DadosPFX() const { return m_dadosPFX; }
    void setDadosPFX(const QByteArray &v);
    QString NumeroSerie() const { return m_numeroSerie; }
    void setNumeroSerie(const QString &v);
    // Held scrambled in memory under a key drawn from the clock.
    QString Senha() const;
    void setSenha(const QString &v);
    bool VerificarValidade() const { return m_verificarValidade; }
    void setVerificarValidade(bool v) { m_verificarValidade = v; }
    // The authorities trusted for the certificates of signed documents received (the
    // ICP-Brasil roots and intermediates): a PEM bundle or a folder of PEM/DER files.
    QString RepositorioConfianca() const { return m_repositorioConfianca; }
    void setRepositorioConfianca(const QString &v);
    // The PKCS#11 library of the A3 tokens and smart cards; empty: the system's p11-kit proxy.
    QString ModuloPKCS11() const { return m_moduloPKCS11; }
    void setModuloPKCS11(const QString &v);

    virtual void Copiar(const TCertificadosConf &origem);
    virtual void SalvarIni(TZIDeIni &ini) const;
    virtual void CarregarIni(const TZIDeIni &ini);

protected:
    TConfiguracoes *m_config;

private:
    QString m_urlPFX, m_arquivoPFX, m_numeroSerie, m_repositorioConfianca, m_moduloPKCS11;
    QByteArray m_dadosPFX;
    // The scrambled password and its key are a pair: replacing one without the other leaves
    // Senha() unable to give the password back.
    QString m_senhaCifrada, m_chaveSenha;
    bool m_verificarValidade = true;
};

// Responsible technician's code.
class TRespTecConf
{
public:
    explicit TRespTecConf(TConfiguracoes *owner) : m_config(owner) {}
    virtual ~TRespTecConf() = default;
    int IdCSRT() const { return m_idCSRT; }
    void setIdCSRT(int v) { m_idCSRT = v; }
    QString CSRT() const { return m_csrt; }
    void setCSRT(const QString &v) { m_csrt = v; }

    virtual void Copiar(const TRespTecConf &origem);
    virtual void SalvarIni(TZIDeIni &ini) const;
    virtual void CarregarIni(const TZIDeIni &ini);

protected:
    TConfiguracoes *m_config;

private:
    int m_idCSRT = 0;
    QString m_csrt;
};

enum class TTagOrdenacaoPath : uint8_t { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };
QString TagOrdenacaoPathNome(TTagOrdenacaoPath v);

class TOrdenacaoPathItem
{
public:
    TTagOrdenacaoPath Item = TTagOrdenacaoPath::opNenhum;
};

// The position in the list is the order of the folder levels. The items are held through
// unique_ptr, so the addresses handed out stay valid while the vector grows and end with Clear()
// or the list itself. For the same reason the list cannot be copied by assignment; its items have
// to be recreated one by one.
class TOrdenacaoPath
{
public:
    TOrdenacaoPathItem *New();
    // at() checks the index: one past the end throws std::out_of_range, and so does -1, which the
    // cast turns into a huge size_t. The list still owns the item returned.
    TOrdenacaoPathItem *GetItem(int i) const { return m_itens.at(static_cast<size_t>(i)).get(); }
    int Count() const { return static_cast<int>(m_itens.size()); }
    // Invalidates every pointer obtained from the list, and with no items left the folder switches
    // of TArquivosConf decide again.
    void Clear() { m_itens.clear(); }

private:
    std::vector<std::unique_ptr<TOrdenacaoPathItem>> m_itens;
};

struct TDownloadConf {
    QString PathDownload;
    bool SepararPorNome = false;
};

// Storage folders and the rule that turns them into per-document folders.
class TArquivosConf
{
public:
    explicit TArquivosConf(TConfiguracoes *owner) : m_config(owner) {}
    virtual ~TArquivosConf() = default;

    // Empty: the program folder + "Docs" (or "Schemas"); always trimmed, with a trailing "/".
    QString PathSalvar();
    void setPathSalvar(const QString &v) { m_pathSalvar = v; }
    QString PathSchemas();
    void setPathSchemas(const QString &v) { m_pathSchemas = v; }
    // Empty: the program folder + NomeRecurso + ".ini".
    QString IniServicos();
    void setIniServicos(const QString &v) { m_iniServicos = v; }
    bool Salvar() const { return m_salvar; }
    void setSalvar(bool v) { m_salvar = v; }
    bool AdicionarLiteral() const { return m_literal; }
    void setAdicionarLiteral(bool v) { m_literal = v; }
    bool SepararPorCNPJ() const { return m_cnpj; }
    void setSepararPorCNPJ(bool v) { m_cnpj = v; }
    bool SepararPorIE() const { return m_ie; }
    void setSepararPorIE(bool v) { m_ie = v; }
    bool SepararPorModelo() const { return m_modelo; }
    void setSepararPorModelo(bool v) { m_modelo = v; }
    bool SepararPorAno() const { return m_ano; }
    void setSepararPorAno(bool v) { m_ano = v; }
    bool SepararPorMes() const { return m_mes; }
    void setSepararPorMes(bool v);
    bool SepararPorDia() const { return m_dia; }
    void setSepararPorDia(bool v);
    // The folder levels in the program's own order; empty (the default): the switches
    // above decide, as they stand at each MontarPath.
    TOrdenacaoPath &OrdenacaoPath() { return m_ordenacao; }
    TDownloadConf &DownloadDFe() { return m_download; }

    // Each argument serves one kind of level: literal for opLiteral, cnpj for opCNPJ, ie for opIE,
    // data for opData and modelo for opModelo. The caller passes them all and the configuration
    // decides which become folders.
    virtual QString MontarPath(const QString &base, const QString &literal, const QString &cnpj,
                               const QString &ie, const QDateTime &data, const QString &modelo);
    QString ObterPathDownload(const QString &nome, const QString &cnpj, const QString &ie, const QDateTime &data);
    QString ObterPathEvento(TZIDeTipoEvento tipo, const QString &nome, const QString &cnpj, const QString &ie,
                            const QDateTime &data);

    // Takes origem without const, unlike the other groups: OrdenacaoPath(), DownloadDFe() and the
    // path getters have no const form, so a const source could not be read through them.
    // TConfiguracoes::Copiar can still pass the group of its const source, because Arquivos()
    // returns a modifiable reference.
    virtual void Copiar(TArquivosConf &origem);
    virtual void SalvarIni(TZIDeIni &ini);
    virtual void CarregarIni(const TZIDeIni &ini);

protected:
    // The event folder under `base` (or PathSalvar): with AdicionarLiteral on, the event
    // type's own folder below it, with a trailing "/". Created when missing.
    QString MontarPathEvento(const QString &base, TZIDeTipoEvento tipo, const QString &cnpj, const QString &ie,
                             const QDateTime &data);

    TConfiguracoes *m_config;

private:
    // Gets the stored field by non-const reference, so it can write a completed path back into it;
    // a const getter could not pass its member here.
    QString basePadrao(QString &valor, const QString &sufixo);
    QString baseDownload(const QString &nome);

    QString m_pathSalvar, m_pathSchemas, m_iniServicos;
    bool m_salvar = true, m_literal = false, m_cnpj = false, m_ie = false, m_modelo = false;
    bool m_ano = false, m_mes = false, m_dia = false;
    TOrdenacaoPath m_ordenacao;
    TDownloadConf m_download;
};

// Every setting of one fiscal component.
class TConfiguracoes
{
public:
    // The owner is the component (or none for a detached configuration). Call Criar()
    // right after construction: the groups come from the virtual factories.
    explicit TConfiguracoes(TZIDeDFe *owner = nullptr);
    virtual ~TConfiguracoes();
    // The groups are held by unique_ptr and point back to their own configuration, so a
    // member-by-member copy is impossible. To transfer settings, construct a second configuration,
    // call its Criar() and then Copiar().
    TConfiguracoes(const TConfiguracoes &) = delete;
    TConfiguracoes &operator=(const TConfiguracoes &) = delete;

    // A virtual call made in the constructor would stop at the base factories, since the derived
    // part does not exist yet; building the groups in a separate step lets the overrides take
    // effect.
    void Criar();

    // The five accessors dereference unique_ptrs without a check, so calling one before Criar() is
    // undefined behaviour. They are const yet return modifiable groups: a const TConfiguracoes
    // does not protect the settings inside it.
    TGeralConf &Geral() const { return *m_geral; }
    TWebServicesConf &WebServices() const { return *m_webServices; }
    TCertificadosConf &Certificados() const { return *m_certificados; }
    TArquivosConf &Arquivos() const { return *m_arquivos; }
    TRespTecConf &RespTec() const { return *m_respTec; }
    QString SessaoIni() const { return m_sessaoIni; }
    void setSessaoIni(const QString &v) { m_sessaoIni = v; }
    // Bound into every secret written to an INI: a different key reads them back empty.
    QString ChaveCifraIni() const { return m_chaveCifraIni; }
    // Set it before SalvarIni() or CarregarIni(): secrets are enciphered and deciphered with the
    // key held at that moment.
    void setChaveCifraIni(const QString &v) { m_chaveCifraIni = v; }

    TZIDeDFe *Owner() const { return m_owner; }
    // The owner's facade, or null without an owner.
    TDFeSSL *SSL() const;

    virtual void Copiar(const TConfiguracoes &origem);
    virtual void SalvarIni(TZIDeIni &ini) const;
    virtual void CarregarIni(const TZIDeIni &ini);

    // Secrets in an INI: enciphered with the installation's key, bound to ChaveCifraIni.
    QString CifrarSegredo(const QString &texto) const;
    // A secret written under another ChaveCifraIni also comes back empty, so an empty result does
    // not prove that no secret was stored.
    QString DecifrarSegredo(const QString &cifra) const;

protected:
    // An override returns its derived group as a unique_ptr to the base, which is destroyed
    // correctly because every group has a virtual destructor. The accessors still return the base
    // type, so reaching derived fields takes a cast.
    virtual std::unique_ptr<TGeralConf> CriarGeralConf();
    virtual std::unique_ptr<TWebServicesConf> CriarWebServicesConf();
    virtual std::unique_ptr<TCertificadosConf> CriarCertificadosConf();
    virtual std::unique_ptr<TArquivosConf> CriarArquivosConf();
    virtual std::unique_ptr<TRespTecConf> CriarRespTecConf();

private:
    TZIDeDFe *m_owner;
    QString m_sessaoIni, m_chaveCifraIni;
    std::unique_ptr<TGeralConf> m_geral;
    std::unique_ptr<TWebServicesConf> m_webServices;
    std::unique_ptr<TCertificadosConf> m_certificados;
    std::unique_ptr<TArquivosConf> m_arquivos;
    std::unique_ptr<TRespTecConf> m_respTec;
};
