#pragma once

// The CT-e services no issuing screen calls, reachable through the services holder:
// the voiding of a range of numbers, the taxpayer registry query and the national
// distribution of documents by NSU or access key.

#include "cte/webservices/ZIDeCTeWebServices.h"
#include "dfe/messages/ZIDeConsCad.h"
#include "dfe/messages/ZIDeDistDFeInt.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace cte {

// Voids a range of CT-e numbers (layouts below 4.00; 4.00 has no such service). True
// for 102; a 102 or 682 answer is kept as a voiding process document.
class TCTeInutilizacao
    : public TZIDeInutilizacaoFamilia<TCTeWebService, TStatusCTe::stCTeInutilizacao, TLayOutCTe::LayCTeInutilizacao>
{
public:
    using TZIDeInutilizacaoFamilia::TZIDeInutilizacaoFamilia;
    void Limpar() override;

    QString Justificativa;

    // The answer's environment under the CT-e name.
    TZIDeTipoAmbiente &TpAmb = tpAmb;
    QString XMLProcInut;

protected:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarPrefixoArquivo() override;
};

// Asks a state's registry about a taxpayer (by IE, else CNPJ, else CPF) through the
// registry service the NF-e shares. True for 111 and 112.
class TCTeConsultaCadastro
    : public TZIDeConsultaCadastroFamilia<TCTeWebService, TStatusCTe::stCTeCadastro, TLayOutCTe::LayCTeCadastro>
{
public:
    using TZIDeConsultaCadastroFamilia::TZIDeConsultaCadastroFamilia;

protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    void MontarEnvelopeSoap() override;
};

// Fetches the CT-e documents and events that concern a taxpayer from the national
// environment (by NSU, by access key, or after the last NSU held) and keeps each
// under a name of its own. True for 137 and 138.
class TDistribuicaoDFe : public TZIDeDistribuicaoFamilia<TCTeWebService, TStatusCTe::stCTeDistDFeInt,
                                                         TLayOutCTe::LayCTeDistDFeInt>
{
public:
    explicit TDistribuicaoDFe(TZIDeCTe *owner);
    void Limpar() override;

    QString chCTe;
    // Folder and file of the last document handled (empty when it got no name).
    QString NomeArquivo;
    // Folder and file of each document of the last answer given a name, in answer order.
    QStringList ListaArquivos;

protected:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
};

} // namespace cte
