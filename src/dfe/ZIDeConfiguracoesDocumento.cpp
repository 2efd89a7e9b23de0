#include "dfe/ZIDeConfiguracoesDocumento.h"

std::vector<TChaveIni> TArquivosConfDocumentos::ChavesIni()
{
    std::vector<TChaveIni> r{
        {"SalvarEvento", m_salvarEvento},
        {m_chaves.apenasProcessados, m_apenasProcessados},
        {m_chaves.emissaoPath, m_emissaoPath},
        {"NormatizarMunicipios", m_normatizar},
        {m_chaves.pathDocumento, m_pathDocumento},
    };
    if (m_chaves.comInutilizacao)
        r.push_back({"PathInu", m_pathInu});
    r.push_back({"PathEvento", m_pathEvento});
    r.push_back({"PathArquivoMunicipios", m_pathMunicipios});
    return r;
}

void TArquivosConfDocumentos::SalvarIni(TZIDeIni &ini)
{
    TArquivosConf::SalvarIni(ini);
    ini.EscreverChaves(m_config->SessaoIni(), ChavesIni());
}

void TArquivosConfDocumentos::CarregarIni(const TZIDeIni &ini)
{
    TArquivosConf::CarregarIni(ini);
    ini.LerChaves(m_config->SessaoIni(), ChavesIni());
}
