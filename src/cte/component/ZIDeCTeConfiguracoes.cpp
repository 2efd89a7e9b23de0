/*
 * Keeps the CT-e model and its numeric code in step, stores the model in the INI as an ordinal,
 * and resolves the folders of documents, voidings and events through the shared path builders.
 */
#include "cte/component/ZIDeCTeConfiguracoes.h"

#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeIni.h"

namespace cte {

// ---------------------------------------------------------------- TGeralConfCTe

void TGeralConfCTe::SetModeloDF(TModeloCTe v)
{
    m_modeloDF = v;
    m_modeloDFCodigo = ModeloCTeToStr(v).toInt();
}

void TGeralConfCTe::SalvarDaFamilia(TZIDeIni &ini) const
{
    ini.EscreverInteiro(m_config->SessaoIni(), QStringLiteral("ModeloDF"), static_cast<int>(m_modeloDF));
}

void TGeralConfCTe::CarregarDaFamilia(const TZIDeIni &ini)
{
    const int lido = ini.LerInteiro(m_config->SessaoIni(), QStringLiteral("ModeloDF"), static_cast<int>(m_modeloDF));
    // Goes through SetModeloDF instead of the field, so that m_modeloDFCodigo follows the ordinal
    // just read. moCTeSimp is the upper bound given to OrdinalIni; a model added after it needs
    // this line changed.
    SetModeloDF(OrdinalIni(lido, TModeloCTe::moCTeSimp, m_modeloDF));
}

// ---------------------------------------------------------------- TArquivosConfCTe

QString TArquivosConfCTe::ObterPathCTe(const QDateTime &data, const QString &cnpj, const QString &ie, int modelo)
{
    return PathDoDocumento(data, cnpj, ie, modelo, "CTe", {{57, "CTe"}, {64, "GTVe"}, {67, "CTeOS"}});
}

QString TArquivosConfCTe::ObterPathInu(const QDateTime &data, const QString &cnpj, const QString &ie)
{
    return MontarPath(m_pathInu, QStringLiteral("Inu"), cnpj, ie, data, QString());
}

QString TArquivosConfCTe::ObterPathEvento(TZIDeTipoEvento tipo, const QString &cnpj, const QString &ie,
                                          const QDateTime &data)
{
    return GetPathEvento(tipo, cnpj, ie, data);
}

} // namespace cte
