/*
 * Gives the folder for a manifest's XML by handing the configured root, taxpayer and date to the
 * shared MontarPath.
 */
#include "mdfe/component/ZIDeMDFeConfiguracoes.h"

#include "dfe/ZIDeIni.h"

namespace mdfe {

// ---------------------------------------------------------------- TArquivosConfMDFe

QString TArquivosConfMDFe::GetPathMDFe(const QDateTime &data, const QString &cnpj, const QString &ie)
{
    return MontarPath(m_pathDocumento, QStringLiteral("MDFe"), cnpj, ie, data, QStringLiteral("MDFe"));
}

} // namespace mdfe
