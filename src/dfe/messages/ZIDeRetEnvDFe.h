#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/messages/ZIDeCabecalhoResposta.h"

#include <QDateTime>
#include <QString>

#include <memory>

// The receipt group of a batch-send answer.
class TInfRec
{
public:
    QString nRec;
    QDateTime dhRecbto;
    int tMed = 0;
};

// Reads the answer to an asynchronous batch send (for NF-e "retEnviNFe"), whatever
// its root name. The environment is converted strictly.
class TretEnvDFe : public TCabecalhoResposta
{
public:
    TretEnvDFe();
    ~TretEnvDFe();
    TretEnvDFe(const TretEnvDFe &) = delete;
    TretEnvDFe &operator=(const TretEnvDFe &) = delete;

    // False when XmlRetorno is empty or could not be read.
    bool LerXml();

    TInfRec &infRec() const { return *m_infRec; }
    QString XmlRetorno;

private:
    std::unique_ptr<TInfRec> m_infRec;
};

// The fields of a batch send and of its answer, the same in every family's send
// service.
class TCamposEnvioLote : public TCamposResposta
{
public:
    QString Lote;
    QString Recibo;
    bool Sincrono = false;

    int TMed = 0;
    QString Protocolo;

protected:
    // The answer emptied (with the receipt and the protocol); environment and state as
    // given. Lote and Sincrono stay.
    void LimparCampos(TZIDeTipoAmbiente ambiente, int uf);
    // The header and the receipt group of a batch-send answer.
    void CopiarResposta(const TretEnvDFe &ret);
};
