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

void TGeralConfCTe::SalvarIni(TZIDeIni &ini) const
{
    TGeralConf::SalvarIni(ini);
    const QString s = m_config->SessaoIni();
    ini.EscreverInteiro(s, QStringLiteral("ModeloDF"), static_cast<int>(m_modeloDF));
    ini.EscreverInteiro(s, QStringLiteral("VersaoDF"), static_cast<int>(m_versaoDF));
}

void TGeralConfCTe::CarregarIni(const TZIDeIni &ini)
{
    TGeralConf::CarregarIni(ini);
    const QString s = m_config->SessaoIni();
    SetModeloDF(OrdinalIni(ini.LerInteiro(s, QStringLiteral("ModeloDF"), static_cast<int>(m_modeloDF)),
                           TModeloCTe::moCTeSimp, m_modeloDF));
    SetVersaoDF(OrdinalIni(ini.LerInteiro(s, QStringLiteral("VersaoDF"), static_cast<int>(m_versaoDF)),
                           TVersaoCTe::ve400, m_versaoDF));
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
    return PathDoEvento(tipo, cnpj, ie, data);
}

} // namespace cte
