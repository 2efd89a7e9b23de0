#include "mdfe/component/ZIDeMDFeConfiguracoes.h"

#include "dfe/ZIDeIni.h"

namespace mdfe {

// ---------------------------------------------------------------- TGeralConfMDFe

void TGeralConfMDFe::SalvarIni(TZIDeIni &ini) const
{
    TGeralConf::SalvarIni(ini);
    ini.EscreverInteiro(m_config->SessaoIni(), QStringLiteral("VersaoDF"), static_cast<int>(m_versaoDF));
}

void TGeralConfMDFe::CarregarIni(const TZIDeIni &ini)
{
    TGeralConf::CarregarIni(ini);
    const int lido = ini.LerInteiro(m_config->SessaoIni(), QStringLiteral("VersaoDF"), static_cast<int>(m_versaoDF));
    SetVersaoDF(OrdinalIni(lido, TVersaoMDFe::ve300, m_versaoDF));
}

// ---------------------------------------------------------------- TArquivosConfMDFe

QString TArquivosConfMDFe::GetPathMDFe(const QDateTime &data, const QString &cnpj, const QString &ie)
{
    return MontarPath(m_pathDocumento, QStringLiteral("MDFe"), cnpj, ie, data, QStringLiteral("MDFe"));
}

QString TArquivosConfMDFe::GetPathEvento(TZIDeTipoEvento tipo, const QString &cnpj, const QString &ie,
                                         const QDateTime &data)
{
    return PathDoEvento(tipo, cnpj, ie, data);
}

} // namespace mdfe
