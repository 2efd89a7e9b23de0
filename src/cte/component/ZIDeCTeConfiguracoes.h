#pragma once

// The settings of the CT-e component: the framework's groups, with a general group
// that adds the document model and the layout version, and a storage group that
// adds the CT-e folders and file switches. Section "CTe" of the INI; the services
// table is the "ZIDeCTeServicos" resource.

#include "cte/model/ZIDeConversaoCTe.h"
#include "dfe/ZIDeConfiguracoesDocumento.h"
#include "dfe/ZIDeDFeConfiguracoes.h"
#include "dfe/ZIDeIni.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace cte {

class TGeralConfCTe : public TGeralConfVersao<TVersaoCTe, TVersaoCTe::ve400, TVersaoCTe::ve400>
{
public:
    using TGeralConfVersao::TGeralConfVersao;

    TModeloCTe ModeloDF() const { return m_modeloDF; }
    // Also sets ModeloDFCodigo (57, 64, 67; 57 for the simplified CT-e).
    void SetModeloDF(TModeloCTe v);
    int ModeloDFCodigo() const { return m_modeloDFCodigo; }

protected:
    // "ModeloDF" as an ordinal, before the version; a stored ordinal outside its
    // enumeration keeps the current value.
    void SalvarDaFamilia(TZIDeIni &ini) const override;
    void CarregarDaFamilia(const TZIDeIni &ini) override;

private:
    TModeloCTe m_modeloDF = TModeloCTe::moCTe;
    int m_modeloDFCodigo = 57;
};

class TArquivosConfCTe : public TArquivosConfComInutilizacao
{
public:
    explicit TArquivosConfCTe(TConfiguracoes *owner)
        : TArquivosConfComInutilizacao(owner, "SalvarApenasCTeProcessados", "EmissaoPathCTe", "PathCTe")
    {
    }

    bool EmissaoPathCTe() const { return m_emissaoPath; }
    void setEmissaoPathCTe(bool v) { m_emissaoPath = v; }
    bool SalvarApenasCTeProcessados() const { return m_apenasProcessados; }
    void setSalvarApenasCTeProcessados(bool v) { m_apenasProcessados = v; }
    QString PathCTe() const { return m_pathDocumento; }
    void setPathCTe(const QString &v) { m_pathDocumento = v; }

    // Folder of a document's XML. Model 0 takes the owning component's family name
    // ("CTe" without a component); 57, 64 and 67 their own; any other none.
    QString ObterPathCTe(const QDateTime &data, const QString &cnpj, const QString &ie, int modelo);
    QString ObterPathInu(const QDateTime &data, const QString &cnpj, const QString &ie);
    // Created when missing; with AdicionarLiteral the event type's folder below it.
    QString ObterPathEvento(TZIDeTipoEvento tipo, const QString &cnpj, const QString &ie, const QDateTime &data);
};

class TConfiguracoesCTe : public TConfiguracoesDocumento<TGeralConfCTe, TArquivosConfCTe>
{
public:
    explicit TConfiguracoesCTe(TZIDeDFe *owner = nullptr)
        : TConfiguracoesDocumento(owner, QStringLiteral("CTe"), QStringLiteral("ZIDeCTeServicos"))
    {
    }
};

} // namespace cte
