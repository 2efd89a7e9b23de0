#pragma once

#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeDFeException.h"
#include "dfe/ZIDeDFeWebService.h"
#include "peers/SefazFalsa.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// A document component as the NF-e one will be: model "NFe" and its namespace.
class ComponenteTeste : public TZIDeDFe
{
public:
    ComponenteTeste() { Iniciar(); }
    QString NomeModeloDFe() const override { return QStringLiteral("NFe"); }
    QString ObterNamespaceURI() const override { return QStringLiteral("http://www.portalfiscal.inf.br/nfe"); }
    QString NomeSchemaDoServico(const QString &servico) const override { return schemas.value(servico); }
    using TZIDeDFe::ConferirQuantidadeEventos;
    QMap<QString, QString> schemas;
    QStringList log;
    void gravarLog(bool tratar = false)
    {
        OnGerarLog = [this, tratar](const QString &l, bool &t) {
            log << l;
            t = tratar;
        };
    }
};

// The service-status call of NF-e 4.00, as the NF-e component will derive it.
class WSStatusTeste : public TDFeWebService
{
public:
    explicit WSStatusTeste(TZIDeDFe *c) : TDFeWebService(c) {}
    QString ClassName() const override { return QStringLiteral("WSStatusTeste"); }

    QString acao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    QString corpo;          // replaces the default request when set
    bool falharTratar = false;
    int tratadas = 0;
    // Runs in TratarResposta once the answer is read (before a failure asked by falharTratar).
    std::function<void()> aoTratar;

    using TDFeWebService::MontarEnvelopeSoap;

protected:
    void DefinirURL() override
    {
        double v = 4.00;
        QString wsdl, sa;
        Componente()->LocalizarServico(QStringLiteral("NFe"), Configuracoes()->WebServices().UF(),
                                       Configuracoes()->WebServices().Ambiente(), QStringLiteral("NFeStatusServico"),
                                       v, URL, wsdl, sa);
        VersaoServico = QString::number(v, 'f', 2);
    }
    void DefinirServicoEAction() override
    {
        Servico = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4");
        SoapAction = acao;
    }
    void DefinirDadosMsg() override
    {
        DadosMsg = !corpo.isEmpty() ? corpo
                                    : QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                                     "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
    }
    QString GerarVersaoDadosSoap() override { return QStringLiteral("<versaoDados>4.00</versaoDados>"); }
    bool TratarResposta() override
    {
        ++tratadas;
        const qsizetype i = RetornoWS.indexOf(QLatin1String("<retConsStatServ"));
        const qsizetype f = RetornoWS.indexOf(QLatin1String("</retConsStatServ>"));
        RetWS = i >= 0 && f > i ? RetornoWS.mid(i, f - i + 18) : QString();
        if (aoTratar)
            aoTratar();
        if (falharTratar)
            throw EZIDeDFeException(QStringLiteral("Rejeição de teste"));
        return !RetWS.isEmpty();
    }
    QString GerarMsgLog() override { return QStringLiteral("Status lido"); }
};

// Temporary folder and the installation key of the secrets inside it.
class PastaTeste
{
public:
    PastaTeste();
    QString caminho(const QString &nome = QString()) const;
    void escrever(const QString &nome, const QByteArray &conteudo) const;

private:
    QTemporaryDir m_dir;
};

// The fake authority with the test PKI: its server certificate, and the test CA's client
// certificates accepted.
SefazFalsa::Opcoes OpcoesSefazTeste(int tlsMinimo = 0);
