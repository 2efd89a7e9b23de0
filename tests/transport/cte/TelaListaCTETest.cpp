// The CT-e list screen driven by the mouse and the keyboard on the embedded database,
// against the CT-e authority over TLS, the SMTP peer and the maker's web API
// stand-in: the behaviour it shares with the CT-e OS list, its package to the
// accountant (also unattended at start-up) and its e-mail to the taker, and two
// terminals on one row; what the authority's answers may store on a row, and what
// its decision does when the documents folder fails here.
#include "../DoisTerminaisListaTeste.h"
#include "../PastaDosDocumentosTeste.h"
#include "../RespostaDaAutoridadeTeste.h"
#include "../RespostaPerdidaTeste.h"
#include "../TelaListaPacoteTeste.h"

namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(CTE, TelaLista, ListaCTE);
INSTANTIATE_TYPED_TEST_SUITE_P(CTE, PacoteTela, ListaCTE);
INSTANTIATE_TYPED_TEST_SUITE_P(CTE, DoisTerminaisLista, ListaCTE);
INSTANTIATE_TYPED_TEST_SUITE_P(CTE, RespostaDaAutoridade, ListaCTE);
INSTANTIATE_TYPED_TEST_SUITE_P(CTE, RespostaPerdida, ListaCTE);
INSTANTIATE_TYPED_TEST_SUITE_P(CTE, PastaDosDocumentos, ListaCTE);

} // namespace
