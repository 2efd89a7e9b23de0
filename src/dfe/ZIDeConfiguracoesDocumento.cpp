/*
 * Saves and loads the file settings shared by the document families and picks the folders their
 * documents and events go to. A single table of key and field pairs drives both directions, so a
 * setting added there is written and read back alike. The base class handles its own keys first
 * each time.
 */
#include "dfe/ZIDeConfiguracoesDocumento.h"

#include "dfe/ZIDeDFe.h"

std::vector<TChaveIni> TArquivosConfDocumentos::ChavesIni()
{
    // Loading fills the fields through this same table, so each entry has to refer to the member
    // itself, not to a copy.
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

QString TArquivosConfDocumentos::PathDoDocumento(const QDateTime &data, const QString &cnpj, const QString &ie,
                                                 int modelo, const char *padrao,
                                                 std::initializer_list<TPastaDoModelo> pastas)
{
    QString texto;
    if (modelo == 0) {
        TZIDeDFe *comp = m_config->Owner();
        texto = comp ? comp->NomeModeloDFe() : QString();
        if (texto.isEmpty())
            texto = QString::fromLatin1(padrao);
    }
    // A match replaces the text chosen above, and the last match wins; an unlisted model other
    // than 0 leaves it empty.
    for (const TPastaDoModelo &p : pastas)
        if (p.modelo == modelo)
            texto = QString::fromLatin1(p.nome);
    return MontarPath(m_pathDocumento, texto, cnpj, ie, data, texto);
}

QString TArquivosConfDocumentos::GetPathEvento(TZIDeTipoEvento tipo, const QString &cnpj, const QString &ie,
                                               const QDateTime &data)
{
    return MontarPathEvento(m_pathEvento, tipo, cnpj, ie, data);
}
