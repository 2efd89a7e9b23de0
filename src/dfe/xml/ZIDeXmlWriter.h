#pragma once

#include "dfe/xml/ZIDeSignature.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "dfe/xml/ZIDeXmlTipos.h"
#include "platform/core/FusoHorario.h"

#include <QStringList>
#include <QVariant>
#include <memory>

// Alert messages and descriptions of the XML writers.
inline const QString ERR_MSG_VAZIO = QStringLiteral("Nenhum valor informado");
inline const QString ERR_MSG_MENOR = QStringLiteral("Tamanho menor que o mínimo permitido");
inline const QString ERR_MSG_MAIOR = QStringLiteral("Tamanho maior que o máximo permitido");
inline const QString ERR_MSG_INVALIDO = QStringLiteral("Conteúdo inválido");
inline const QString ERR_MSG_MAIOR_MAXIMO = QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ");
inline const QString DSC_CNPJ = QStringLiteral("CNPJ(MF)");
inline const QString DSC_CPF = QStringLiteral("CPF");

// Namespace and algorithm identifiers of the signature group.
inline const QString NAME_SPACE_XMLDSIG = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
inline const QString ALG_C14N = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
inline const QString ALG_RSA_SHA1 = QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1");
inline const QString ALG_ENVELOPED = QStringLiteral("http://www.w3.org/2000/09/xmldsig#enveloped-signature");
inline const QString ALG_SHA1 = QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha1");

// Formatting choices of a writer; each document family derives its own options.
class TZIDeXmlWriterOptions
{
public:
    virtual ~TZIDeXmlWriterOptions() = default;

    QChar DecimalChar = QLatin1Char('.');
    bool SomenteValidar = false;
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    bool IdentarXML = false;
    bool SuprimirDecimais = false;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QString QuebraLinha = QStringLiteral(";");
    // Where the offsets of the document's moments come from (the configuration's
    // TimeZoneConf); new options start from the process-wide setting.
    TTimeZoneConf FusoHorario = ConfiguracaoFusoHorario();
};

// Cleans element text: accents removed (Windows-1252 table), characters outside
// printable ASCII become spaces, double spaces collapsed, line breaks replaced.
QString FiltrarTextoConteudo(bool RetirarEspacos, const QString &texto, bool RetirarAcentos = true,
                             bool SubstituirQuebrasLinha = true, const QString &QuebraLinha = QStringLiteral(";"));

// Base of every fiscal XML writer.
//
// Values given to AdicionarNo are QVariants holding QString, int, qlonglong,
// double, Currency (exact decimals), QDate, QDateTime, QTime or bool. The empty
// date is a null QDate/QDateTime or 30/12/1899.
class TZIDeXmlWriter
{
public:
    TZIDeXmlWriter();
    virtual ~TZIDeXmlWriter();
    TZIDeXmlWriter(const TZIDeXmlWriter &) = delete;
    TZIDeXmlWriter &operator=(const TZIDeXmlWriter &) = delete;

    // Detached element named Prefixo + ":" + nome when Prefixo is set.
    virtual std::unique_ptr<TZIDeXmlNode> CriarElemento(const QString &nome, const QString &ns = {}, const QString &prefixo = {});

    // Ocorrencia: 1 required, 0 optional, negative skip. Returns the detached
    // element, or null when none was made; problems become alerts, never exceptions.
    virtual std::unique_ptr<TZIDeXmlNode> AdicionarNo(TTipoValorXml Tipo, const QString &ID, const QString &TAG,
                                                      int Min, int Max, int Ocorrencia, const QVariant &Valor,
                                                      const QString &Descricao = {}, bool ParseTextoXML = true,
                                                      const QString &Atributo = {});

    virtual bool GerarXml() = 0;

    std::unique_ptr<TZIDeXmlNode> AdicionarNoCNPJCPF(const QString &IDCNPJ, const QString &IDCPF, const QString &CNPJCPF,
                                                     int Ocorrencia = 1, bool PreencherZeros = true);
    std::unique_ptr<TZIDeXmlNode> AdicionarNoCNPJ(const QString &ID, const QString &CNPJ, int cPais = 1058,
                                                  bool Obrigatorio = true);
    void AdicionarAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta);
    // A moment as the document writes it, with the offset the options' FusoHorario
    // gives the state of IBGE code `cUF` (25 characters).
    QString DataHoraComFuso(const QDateTime &momento, int cUF) const;
    std::unique_ptr<TZIDeXmlNode> GerarSignature(const TSignature &assinatura);

    QStringList &ListaDeAlertas() { return m_alertas; }
    const QStringList &ListaDeAlertas() const { return m_alertas; }
    TZIDeXmlDocument *Documento() const { return m_documento.get(); }
    TZIDeXmlWriterOptions *Opcoes() const;
    QString Prefixo() const { return m_prefixo; }
    void setPrefixo(const QString &p) { m_prefixo = p; }

protected:
    // AdicionarNo appended to `pai` when it made an element.
    void Adicionar(TZIDeXmlNode *pai, TTipoValorXml tipo, const QString &id, const QString &tag, int min, int max,
                   int ocorrencia, const QVariant &valor, const QString &descricao = {});

    // Each writer returns a new object of its own options class.
    virtual std::unique_ptr<TZIDeXmlWriterOptions> CriarOpcoes() = 0;

private:
    QStringList m_alertas;
    mutable std::unique_ptr<TZIDeXmlWriterOptions> m_opcoes;
    std::unique_ptr<TZIDeXmlDocument> m_documento;
    QString m_prefixo;
};

