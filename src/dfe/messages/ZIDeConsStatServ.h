#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/messages/ZIDeCabecalhoResposta.h"

#include <QDateTime>
#include <QString>

// The service-status request of every document family ("consStatServ" plus the
// family's suffix) and the reader of its answer. Neither class talks to the network.
class TConsStatServ
{
public:
    // AtributoNamespace is the whole attribute text (xmlns="..."), written as given.
    TConsStatServ(const QString &Versao, const QString &AtributoNamespace, const QString &TagGrupoMsg, bool GerarcUF);

    // The request body on one line, without an XML declaration.
    QString GerarXml() const;

    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    int cUF = 0;

    QString Versao() const { return m_versao; }
    QString AtributoNamespace() const { return m_atributoNamespace; }
    QString TagGrupoMsg() const { return m_tagGrupoMsg; }
    bool GerarcUF() const { return m_gerarcUF; }

private:
    QString m_versao;
    QString m_atributoNamespace;
    QString m_tagGrupoMsg;
    bool m_gerarcUF;
};

// Reads the authority's status answer, whatever its root name. The environment is
// converted strictly: an answer without "1" or "2" in tpAmb is not read.
class TRetConsStatServ : public TCabecalhoResposta
{
public:
    explicit TRetConsStatServ(const QString &TagGrupoMsg = QString());

    // False when XmlRetorno is empty or could not be read; the fields read before a
    // failure keep their new values.
    bool LerXml();

    QDateTime dhRecbto;
    int tMed = 0;
    QDateTime dhRetorno;
    QString xObs;
    QString TagGrupoMsg;
    QString XmlRetorno;
};

// The answer fields of a status service, the same in every family's service.
class TCamposStatusServico : public TCamposResposta
{
public:
    int TMed = 0;
    QDateTime dhRetorno;
    QString xObs;

protected:
    // Everything emptied; environment and state as configured.
    void LimparCampos(TZIDeTipoAmbiente ambiente, int uf);
    void CopiarResposta(const TRetConsStatServ &ret);
    // The lines logged after a call.
    QString MsgLogStatus() const;
};
