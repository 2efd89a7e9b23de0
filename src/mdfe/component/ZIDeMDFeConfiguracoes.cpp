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
    return MontarPath(m_pathMDFe, QStringLiteral("MDFe"), cnpj, ie, data, QStringLiteral("MDFe"));
}

QString TArquivosConfMDFe::GetPathEvento(TZIDeTipoEvento tipo, const QString &cnpj, const QString &ie,
                                         const QDateTime &data)
{
    return MontarPathEvento(m_pathEvento, tipo, cnpj, ie, data);
}

void TArquivosConfMDFe::SalvarIni(TZIDeIni &ini)
{
    TArquivosConf::SalvarIni(ini);
    const QString s = m_config->SessaoIni();
    ini.EscreverBool(s, QStringLiteral("SalvarEvento"), m_salvarEvento);
    ini.EscreverBool(s, QStringLiteral("SalvarApenasMDFeProcessados"), m_apenasProcessados);
    ini.EscreverBool(s, QStringLiteral("EmissaoPathMDFe"), m_emissaoPath);
    ini.EscreverBool(s, QStringLiteral("NormatizarMunicipios"), m_normatizar);
    ini.EscreverString(s, QStringLiteral("PathMDFe"), m_pathMDFe);
    ini.EscreverString(s, QStringLiteral("PathEvento"), m_pathEvento);
    ini.EscreverString(s, QStringLiteral("PathArquivoMunicipios"), m_pathMunicipios);
}

void TArquivosConfMDFe::CarregarIni(const TZIDeIni &ini)
{
    TArquivosConf::CarregarIni(ini);
    const QString s = m_config->SessaoIni();
    m_salvarEvento = ini.LerBool(s, QStringLiteral("SalvarEvento"), m_salvarEvento);
    m_apenasProcessados = ini.LerBool(s, QStringLiteral("SalvarApenasMDFeProcessados"), m_apenasProcessados);
    m_emissaoPath = ini.LerBool(s, QStringLiteral("EmissaoPathMDFe"), m_emissaoPath);
    m_normatizar = ini.LerBool(s, QStringLiteral("NormatizarMunicipios"), m_normatizar);
    m_pathMDFe = ini.LerString(s, QStringLiteral("PathMDFe"), m_pathMDFe);
    m_pathEvento = ini.LerString(s, QStringLiteral("PathEvento"), m_pathEvento);
    m_pathMunicipios = ini.LerString(s, QStringLiteral("PathArquivoMunicipios"), m_pathMunicipios);
}

// ---------------------------------------------------------------- TConfiguracoesMDFe

TConfiguracoesMDFe::TConfiguracoesMDFe(TZIDeDFe *owner)
    : TConfiguracoes(owner)
{
    setSessaoIni(QStringLiteral("MDFe"));
}

std::unique_ptr<TGeralConf> TConfiguracoesMDFe::CriarGeralConf() { return std::make_unique<TGeralConfMDFe>(this); }

std::unique_ptr<TArquivosConf> TConfiguracoesMDFe::CriarArquivosConf()
{
    return std::make_unique<TArquivosConfMDFe>(this);
}

std::unique_ptr<TWebServicesConf> TConfiguracoesMDFe::CriarWebServicesConf()
{
    auto ws = std::make_unique<TWebServicesConf>(this);
    ws->setNomeRecurso(QStringLiteral("ZIDeMDFeServicos"));
    return ws;
}

} // namespace mdfe
