#pragma once

// The settings of the MDF-e component: the framework's groups, with a general group
// that adds the layout version and a storage group that adds the MDF-e folders and
// file switches. Section "MDFe" of the INI; the services table is the
// "ZIDeMDFeServicos" resource, replaced by a file of that name in the program folder.

#include "dfe/ZIDeDFeConfiguracoes.h"
#include "dfe/ZIDeIni.h"
#include "mdfe/model/ZIDeConversaoMDFe.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace mdfe {

class TGeralConfMDFe : public TGeralConf
{
public:
    explicit TGeralConfMDFe(TConfiguracoes *owner) : TGeralConf(owner) {}

    TVersaoMDFe VersaoDF() const { return m_versaoDF; }
    void SetVersaoDF(TVersaoMDFe v) { m_versaoDF = v; }

    // "VersaoDF" as an ordinal, after the framework's keys.
    void SalvarIni(TZIDeIni &ini) const override;
    // A stored ordinal outside the enumeration keeps the current value.
    void CarregarIni(const TZIDeIni &ini) override;

private:
    TVersaoMDFe m_versaoDF = TVersaoMDFe::ve300;
};

class TArquivosConfMDFe : public TArquivosConf
{
public:
    explicit TArquivosConfMDFe(TConfiguracoes *owner) : TArquivosConf(owner) {}

    // The folder levels of a manifest follow its issue date (on) or today (off).
    bool EmissaoPathMDFe() const { return m_emissaoPath; }
    void setEmissaoPathMDFe(bool v) { m_emissaoPath = v; }
    // Signing saves nothing; the answers save only processed manifests.
    bool SalvarApenasMDFeProcessados() const { return m_apenasProcessados; }
    void setSalvarApenasMDFeProcessados(bool v) { m_apenasProcessados = v; }
    bool NormatizarMunicipios() const { return m_normatizar; }
    void setNormatizarMunicipios(bool v) { m_normatizar = v; }
    QString PathMDFe() const { return m_pathMDFe; }
    void setPathMDFe(const QString &v) { m_pathMDFe = v; }
    QString PathEvento() const { return m_pathEvento; }
    void setPathEvento(const QString &v) { m_pathEvento = v; }
    QString PathArquivoMunicipios() const { return m_pathMunicipios; }
    void setPathArquivoMunicipios(const QString &v) { m_pathMunicipios = v; }
    bool SalvarEvento() const { return m_salvarEvento; }
    void setSalvarEvento(bool v) { m_salvarEvento = v; }

    // Folder of a manifest's XML under PathMDFe (literal and model "MDFe"); created.
    QString GetPathMDFe(const QDateTime &data, const QString &cnpj, const QString &ie);
    // Folder of an event's XML under PathEvento (literal "Evento"); with
    // AdicionarLiteral the event type's own folder below it. Created when missing.
    QString GetPathEvento(TZIDeTipoEvento tipo, const QString &cnpj, const QString &ie, const QDateTime &data);

    void SalvarIni(TZIDeIni &ini) override;
    void CarregarIni(const TZIDeIni &ini) override;

private:
    // The keys of these folder settings in the INI, in the order written.
    std::vector<TChaveIni> ChavesIni();

    bool m_emissaoPath = false, m_apenasProcessados = false, m_normatizar = false, m_salvarEvento = false;
    QString m_pathMDFe, m_pathEvento, m_pathMunicipios;
};

class TConfiguracoesMDFe : public TConfiguracoes
{
public:
    // Call Criar() right after construction (the component does it).
    explicit TConfiguracoesMDFe(TZIDeDFe *owner = nullptr);

    TGeralConfMDFe &Geral() const { return static_cast<TGeralConfMDFe &>(TConfiguracoes::Geral()); }
    TArquivosConfMDFe &Arquivos() const { return static_cast<TArquivosConfMDFe &>(TConfiguracoes::Arquivos()); }

protected:
    std::unique_ptr<TGeralConf> CriarGeralConf() override;
    std::unique_ptr<TArquivosConf> CriarArquivosConf() override;
    std::unique_ptr<TWebServicesConf> CriarWebServicesConf() override;
};

} // namespace mdfe
