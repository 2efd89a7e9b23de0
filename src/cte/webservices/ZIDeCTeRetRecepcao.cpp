/*
 * Prepares the query for a batch's result, choosing its header and layout before the documents
 * determine the address.
 */
#include "cte/webservices/ZIDeCTeWebServices.h"

#include "cte/component/Conhecimentos.h"

namespace cte {

// ---------------------------------------------------------------- TCTeRetRecepcao

void TCTeRetRecepcao::DefinirURL()
{
    ElementoCabecalho = Versao400() ? QString() : QStringLiteral("cteCabecMsg");
    Layout = TLayOutCTe::LayCTeRetRecepcao;
    DefinirURLPeloDocumento(m_docs, VersaoDF, cUF);
}

} // namespace cte
