#pragma once

// The settings of the MDF-e component: the framework's groups, with a general group
// that adds the layout version and a storage group that adds the MDF-e folders and
// file switches. Section "MDFe" of the INI; the services table is the
// "ZIDeMDFeServicos" resource, replaced by a file of that name in the program folder.

#include "dfe/ZIDeConfiguracoesDocumento.h"
#include "dfe/ZIDeDFeConfiguracoes.h"
#include "dfe/ZIDeIni.h"
#include "mdfe/model/ZIDeConversaoMDFe.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace mdfe {

// The layout version, "VersaoDF" in the INI.
using TGeralConfMDFe = TGeralConfVersao<TVersaoMDFe, TVersaoMDFe::ve300, TVersaoMDFe::ve300>;

class TArquivosConfMDFe : public TArquivosConfDocumentos
{
public:
    explicit TArquivosConfMDFe(TConfiguracoes *owner)
        : TArquivosConfDocumentos(owner, {"SalvarApenasMDFeProcessados", "EmissaoPathMDFe", "PathMDFe", false})
    {
    }

    // The folder levels of a manifest follow its issue date (on) or today (off).
    bool EmissaoPathMDFe() const { return m_emissaoPath; }
    void setEmissaoPathMDFe(bool v) { m_emissaoPath = v; }
    // Signing saves nothing; the answers save only processed manifests.
    bool SalvarApenasMDFeProcessados() const { return m_apenasProcessados; }
    void setSalvarApenasMDFeProcessados(bool v) { m_apenasProcessados = v; }
    QString PathMDFe() const { return m_pathDocumento; }
    void setPathMDFe(const QString &v) { m_pathDocumento = v; }

    // Folder of a manifest's XML under PathMDFe (literal and model "MDFe"); created.
    QString GetPathMDFe(const QDateTime &data, const QString &cnpj, const QString &ie);
};

class TConfiguracoesMDFe : public TConfiguracoesDocumento<TGeralConfMDFe, TArquivosConfMDFe>
{
public:
    explicit TConfiguracoesMDFe(TZIDeDFe *owner = nullptr)
        : TConfiguracoesDocumento(owner, QStringLiteral("MDFe"), QStringLiteral("ZIDeMDFeServicos"))
    {
    }
};

} // namespace mdfe
