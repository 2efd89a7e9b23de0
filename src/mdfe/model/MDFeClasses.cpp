/*
 * Starts a manifest's protocol with layout 3.00, the MDF-e namespace and the mdfeProc wrapper
 * around MDFe.
 */
#include "mdfe/model/MDFeClasses.h"

#include "dfe/messages/ZIDeLeituraResposta.h"

namespace mdfe {

TMDFe::TMDFe()
    : procMDFe(QStringLiteral("3.00"), QStringLiteral("xmlns=\"") + LeituraResposta::kNamespaceMDFe + QLatin1Char('"'),
               QStringLiteral("mdfeProc"), QStringLiteral("MDFe"))
{
}

} // namespace mdfe
