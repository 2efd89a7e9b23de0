#pragma once

// The settings every document family's component has beside the framework's own.
//
// The file settings every document family has beside the framework's own: where
// its documents and events are saved (and, for a family that voids numbers, its
// voidings), whether a signed document is saved before it is processed, whether the
// folder follows the issue date, and the municipalities' list the writer normalises
// names with. The family names the INI keys that carry its document's name
// ("PathCTe", "SalvarApenasNFeProcessadas", ...) and the accessors spelled with it.

#include "dfe/ZIDeDFeConfiguracoes.h"
#include "dfe/ZIDeIni.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

// The general settings of a family whose documents have a layout version TVersao
// (kPadrao at first): "VersaoDF" stored as an ordinal after the framework's keys and
// the family's own (SalvarDaFamilia), a stored ordinal beyond kUltima keeping the
// current value.
template <class TVersao, TVersao kPadrao, TVersao kUltima>
class TGeralConfVersao : public TGeralConf
{
public:
    explicit TGeralConfVersao(TConfiguracoes *owner) : TGeralConf(owner) {}

    TVersao VersaoDF() const { return m_versaoDF; }
    void SetVersaoDF(TVersao v) { m_versaoDF = v; }

    void SalvarIni(TZIDeIni &ini) const override
    {
        TGeralConf::SalvarIni(ini);
        SalvarDaFamilia(ini);
        ini.EscreverInteiro(m_config->SessaoIni(), QStringLiteral("VersaoDF"), static_cast<int>(m_versaoDF));
    }
    void CarregarIni(const TZIDeIni &ini) override
    {
        TGeralConf::CarregarIni(ini);
        CarregarDaFamilia(ini);
        const int lido =
            ini.LerInteiro(m_config->SessaoIni(), QStringLiteral("VersaoDF"), static_cast<int>(m_versaoDF));
        SetVersaoDF(OrdinalIni(lido, kUltima, m_versaoDF));
    }

protected:
    // The family's own keys, written and read before the version.
    virtual void SalvarDaFamilia(TZIDeIni &) const {}
    virtual void CarregarDaFamilia(const TZIDeIni &) {}

private:
    TVersao m_versaoDF = kPadrao;
};

class TArquivosConfDocumentos : public TArquivosConf
{
public:
    bool SalvarEvento() const { return m_salvarEvento; }
    void setSalvarEvento(bool v) { m_salvarEvento = v; }
    bool NormatizarMunicipios() const { return m_normatizar; }
    void setNormatizarMunicipios(bool v) { m_normatizar = v; }
    QString PathEvento() const { return m_pathEvento; }
    void setPathEvento(const QString &v) { m_pathEvento = v; }
    QString PathArquivoMunicipios() const { return m_pathMunicipios; }
    void setPathArquivoMunicipios(const QString &v) { m_pathMunicipios = v; }

    void SalvarIni(TZIDeIni &ini) override;
    void CarregarIni(const TZIDeIni &ini) override;

    // Folder of an event's XML under PathEvento (literal "Evento"), created when
    // missing; with AdicionarLiteral the event type's folder below it.
    QString GetPathEvento(TZIDeTipoEvento tipo, const QString &cnpj, const QString &ie, const QDateTime &data);

protected:
    // A model of the family and the name its documents' folder takes.
    struct TPastaDoModelo {
        int modelo;
        const char *nome;
    };
    // Folder of a document's XML: model 0 takes the owning component's family name
    // (`padrao` without a component), each model of `pastas` its own, any other none.
    QString PathDoDocumento(const QDateTime &data, const QString &cnpj, const QString &ie, int modelo,
                            const char *padrao, std::initializer_list<TPastaDoModelo> pastas);

    // The family's INI keys: "SalvarApenas…Processad…", "EmissaoPath…", "Path…";
    // `comInutilizacao` when it stores "PathInu" too.
    struct TChaves {
        const char *apenasProcessados;
        const char *emissaoPath;
        const char *pathDocumento;
        bool comInutilizacao;
    };
    TArquivosConfDocumentos(TConfiguracoes *owner, const TChaves &chaves) : TArquivosConf(owner), m_chaves(chaves) {}

    bool m_salvarEvento = false, m_apenasProcessados = false, m_emissaoPath = false, m_normatizar = false;
    QString m_pathDocumento, m_pathInu, m_pathEvento, m_pathMunicipios;

private:
    std::vector<TChaveIni> ChavesIni();

    TChaves m_chaves;
};

// The file settings of a family that voids numbers: its voidings' folder too.
class TArquivosConfComInutilizacao : public TArquivosConfDocumentos
{
public:
    QString PathInu() const { return m_pathInu; }
    void setPathInu(const QString &v) { m_pathInu = v; }

protected:
    // The family's keys for its documents ("SalvarApenas…", "EmissaoPath…", "Path…"),
    // "PathInu" beside them.
    TArquivosConfComInutilizacao(TConfiguracoes *owner, const char *apenasProcessados, const char *emissaoPath,
                                 const char *pathDocumento)
        : TArquivosConfDocumentos(owner, {apenasProcessados, emissaoPath, pathDocumento, true})
    {
    }
};

// The settings of one family's component: its section of the INI, its own general
// and file groups, and the services table named after it ("ZIDeCTeServicos"). Call
// Criar() right after construction (the component does it).
template <class TGeral, class TArquivos>
class TConfiguracoesDocumento : public TConfiguracoes
{
public:
    TGeral &Geral() const { return static_cast<TGeral &>(TConfiguracoes::Geral()); }
    TArquivos &Arquivos() const { return static_cast<TArquivos &>(TConfiguracoes::Arquivos()); }

protected:
    TConfiguracoesDocumento(TZIDeDFe *owner, const QString &sessao, const QString &servicos)
        : TConfiguracoes(owner), m_servicos(servicos)
    {
        setSessaoIni(sessao);
    }

    std::unique_ptr<TGeralConf> CriarGeralConf() override { return std::make_unique<TGeral>(this); }
    std::unique_ptr<TArquivosConf> CriarArquivosConf() override { return std::make_unique<TArquivos>(this); }
    std::unique_ptr<TWebServicesConf> CriarWebServicesConf() override
    {
        auto ws = std::make_unique<TWebServicesConf>(this);
        ws->setNomeRecurso(m_servicos);
        return ws;
    }

private:
    QString m_servicos;
};
