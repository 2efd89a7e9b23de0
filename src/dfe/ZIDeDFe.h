#pragma once

#include "dfe/ZIDeDFeConfiguracoes.h"
#include "dfe/ZIDeIni.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "platform/net/ZIDeMail.h"

#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

// Takes over the HTTP send of every web-service call.
using TZIDeDFeOnTransmit = std::function<void(const QByteArray &dados, const QString &url, const QString &soapAction,
                                              const QString &mimeType, QByteArray &resposta, int &httpResultCode,
                                              int &internalErrorCode)>;
// Told of every failed send; may ask for a retry or mark the failure handled.
using TZIDeDFeOnTransmitError = std::function<void(int httpError, int internalError, const QString &url,
                                                   const QByteArray &dadosEnviados, const QString &soapAction,
                                                   bool &retentar, bool &tratado)>;
// Told after every call whose answer was read, with the envelope that was sent.
using TZIDeDFeOnTransmitted = std::function<void(const QByteArray &xml, int httpResultCode)>;
// Receives every log line; may mark it handled.
using TZIDeGravarLog = std::function<void(const QString &linha, bool &tratado)>;

// A file the component could not write on this machine while it applied an answer of
// the authority: the folder it was to go into, its name, and the system's reason.
struct TArquivoNaoGravado {
    QString pasta;
    QString nome;
    QString motivo;
};

// Base of the fiscal-document components: configuration, certificate/transport facade,
// services table, schema look-up, file saving, log hook and error path.
class TZIDeDFe
{
public:
    TZIDeDFe();
    virtual ~TZIDeDFe();
    TZIDeDFe(const TZIDeDFe &) = delete;
    TZIDeDFe &operator=(const TZIDeDFe &) = delete;

    // Finishes construction (the configuration comes from the virtual factory).
    // Call it once, right after the most derived constructor.
    void Iniciar();

    TConfiguracoes &Configuracoes() const { return *m_configuracoes; }
    TDFeSSL &SSL() const { return *m_ssl; }
    TDFeSSL *SSLPtr() const { return m_ssl.get(); }

    TZIDeDFeOnTransmit OnTransmit;
    TZIDeDFeOnTransmitError OnTransmitError;
    TZIDeDFeOnTransmitted OnTransmitted;
    TZIDeGravarLog OnGerarLog;
    std::function<void()> OnStatusChange;

    // The linked mail component EnviarEmail sends through; not owned. Destroying it
    // clears the link.
    TZIDeMail *MAIL() const { return m_mail.data(); }
    void SetMAIL(TZIDeMail *mail) { m_mail = mail; }

    // Sends a message through MAIL: the recipient, the subject, the message lines (the
    // HTML body, and its text as the plain alternative), copies, attached files, a
    // document stream attached under `nomeAnexo`, reply-to addresses and blind copies.
    // Each list and the stream may be absent. Without MAIL: EZIDeDFeException; the mail
    // component's own failures reach the caller unchanged. A family that shows it
    // is sending sets its status around the sending (StatusEnviandoEmail), back to
    // idle whether it succeeds or raises.
    virtual void EnviarEmail(const QString &para, const QString &assunto, const QStringList *mensagem = nullptr,
                             const QStringList *copias = nullptr, const QStringList *anexos = nullptr,
                             QIODevice *documento = nullptr, const QString &nomeAnexo = QString(),
                             const QStringList *responderPara = nullptr, const QStringList *copiasOcultas = nullptr);

protected:
    // The family's status while a message is sent (`enviando`) and after; none by default.
    virtual void StatusEnviandoEmail(bool /*enviando*/) {}

public:
    TDFeSSLAntesDeAssinar OnAntesDeAssinar() const { return m_ssl->AntesDeAssinar(); }
    void setOnAntesDeAssinar(TDFeSSLAntesDeAssinar v) { m_ssl->setAntesDeAssinar(std::move(v)); }

    virtual void CarregarServicos(bool somenteSeNecessario = true);
    virtual QString NomeSchemaDoServico(const QString &servico) const;
    virtual QString VersaoDoArquivoSchema(const QString &arquivo) const;
    virtual QString VersaoParaTexto(double versao) const;
    virtual double TextoParaVersao(const QString &texto) const;
    virtual void LocalizarSchema(const QString &schema, double &versao, QString &arquivo);
    virtual QString NomeModeloDFe() const { return QString(); }
    virtual QString ObterNamespaceURI() const { return QString(); }
    virtual double ObterVersaoServico(const QString &modelo, const QString &uf, TZIDeTipoAmbiente ambiente,
                                      const QString &servico, double versao);
    virtual QString ObterURLServico(const QString &modelo, const QString &uf, TZIDeTipoAmbiente ambiente,
                                    const QString &servico, double versao);

    void LocalizarServico(const QString &modelo, const QString &uf, TZIDeTipoAmbiente ambiente,
                          const QString &servico, double &versao, QString &url, QString &wsdl, QString &soapAction);
    void LocalizarURLServico(const QString &modelo, const QString &uf, TZIDeTipoAmbiente ambiente,
                             const QString &servico, double &versao, QString &url);
    void LerURLDaSecao(const QString &secao, const QString &servico, double &versao, QString &valor);
    const TZIDeIni &IniServicos() const { return m_iniServicos; }

    // Writes a text file (UTF-8, with an XML declaration) into folder or PathSalvar,
    // making the folder when missing; true when written. A file that cannot be written
    // (no name, a folder that cannot be made, a write that fails) is logged and raised
    // through LevantarErro ("Erro ao salvar.", false when the log handler takes it);
    // while an answer is applied (TAplicandoResposta) it is logged and kept in
    // ArquivosNaoGravados instead, and the answer goes on.
    bool GravarArquivo(const QString &nomeArquivo, const QString &conteudo, const QString &pasta = QString(),
                       bool manterConteudo = true);

    // While one lives, the component applies an answer of the authority (the web
    // services open one once the answer came): what the authority decided is decided by
    // its answer alone, so a file of it that cannot be written here never raises. Nested
    // scopes are one.
    class TAplicandoResposta
    {
    public:
        explicit TAplicandoResposta(TZIDeDFe &componente);
        ~TAplicandoResposta();
        TAplicandoResposta(const TAplicandoResposta &) = delete;
        TAplicandoResposta &operator=(const TAplicandoResposta &) = delete;

    private:
        TZIDeDFe &m_componente;
    };
    // The files not written while answers were applied, oldest first, since the last
    // TomarArquivosNaoGravados, which gives them and forgets them.
    const QList<TArquivoNaoGravado> &ArquivosNaoGravados() const { return m_naoGravados; }
    QList<TArquivoNaoGravado> TomarArquivosNaoGravados();
    // Logs "ERRO: " + text, then raises it unless the log handler handled it.
    void LevantarErro(const QString &mensagem, const std::exception *erro = nullptr);
    void RegistrarLog(const QString &linha, bool &tratado);

protected:
    virtual std::unique_ptr<TConfiguracoes> CriarConfiguracoes();
    // A batch of events holds 1 to 20 of them: with none, or more than 20, the error
    // goes through LevantarErro and the answer is false.
    bool ConferirQuantidadeEventos(int quantidade);
    // The family's status code (what the component is doing; 0 at rest). Setting it
    // fires OnStatusChange only when the value changes.
    uint8_t CodigoStatus() const { return m_codigoStatus; }
    void DefinirCodigoStatus(uint8_t codigo);

private:
    // While an answer is applied, the file `nome` of folder `pasta` not written for
    // `motivo` is logged and kept in ArquivosNaoGravados (true); otherwise false.
    bool GuardarNaoGravado(QString pasta, const QString &nome, const QString &motivo);

    std::unique_ptr<TConfiguracoes> m_configuracoes;
    std::unique_ptr<TDFeSSL> m_ssl;
    QPointer<TZIDeMail> m_mail;
    QStringList m_listaSchemas;
    QString m_pastaListaSchemas;
    TZIDeIni m_iniServicos;
    bool m_servicosCarregados = false;
    uint8_t m_codigoStatus = 0;
    QString m_separadorVersao = QStringLiteral("_v");
    int m_aplicandoResposta = 0;
    QList<TArquivoNaoGravado> m_naoGravados;
};

// What the operator reads when the authority's decision (`decisao`: "135 - Evento
// registrado e vinculado a NF-e") was stored but files of it could not be written on
// this machine: the decision, and each file with its folder and the system's reason.
QString TextoArquivosNaoGravados(const QString &decisao, const QList<TArquivoNaoGravado> &falhas);

// The whole text as UTF-8 XML: content already declared UTF-8 stays as it is; other
// content loses its XML declaration and gets the UTF-8 one. The text itself is never
// re-encoded (everything inside the program is UTF-8 already).
QString ConverteXMLtoUTF8(const QString &xml);
bool XmlEhUTF8(const QString &xml);
// A file name taken from answer data: only its digits, and exactly `tamanho` of them;
// empty otherwise.
QString NomeArquivoDeDigitos(const QString &texto, int tamanho);
