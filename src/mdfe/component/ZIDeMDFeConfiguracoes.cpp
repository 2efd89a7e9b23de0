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

std::vector<TChaveIni> TArquivosConfMDFe::ChavesIni()
{
    return {
        {"SalvarEvento", m_salvarEvento},
        {"SalvarApenasMDFeProcessados", m_apenasProcessados},
        {"EmissaoPathMDFe", m_emissaoPath},
        {"NormatizarMunicipios", m_normatizar},
        {"PathMDFe", m_pathMDFe},
        {"PathEvento", m_pathEvento},
        {"PathArquivoMunicipios", m_pathMunicipios},
    };
}

void TArquivosConfMDFe::SalvarIni(TZIDeIni &ini)
{
    TArquivosConf::SalvarIni(ini);
    ini.EscreverChaves(m_config->SessaoIni(), ChavesIni());
}

void TArquivosConfMDFe::CarregarIni(const TZIDeIni &ini)
{
    TArquivosConf::CarregarIni(ini);
    ini.LerChaves(m_config->SessaoIni(), ChavesIni());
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
