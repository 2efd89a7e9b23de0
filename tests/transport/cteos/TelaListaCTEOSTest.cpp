// The CT-e OS list screen driven by the mouse and the keyboard on the embedded
// database, against the CT-e authority over TLS: the behaviour it shares with the
// CT-e list, two terminals on one row, what the authority's answers may store on a
// row, and what its decision does when the documents folder fails here.
#include "../DoisTerminaisListaTeste.h"
#include "../PastaDosDocumentosTeste.h"
#include "../RespostaDaAutoridadeTeste.h"
#include "../RespostaPerdidaTeste.h"

namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(CTEOS, TelaLista, ListaCTEOS);
INSTANTIATE_TYPED_TEST_SUITE_P(CTEOS, DoisTerminaisLista, ListaCTEOS);
INSTANTIATE_TYPED_TEST_SUITE_P(CTEOS, RespostaDaAutoridade, ListaCTEOS);
INSTANTIATE_TYPED_TEST_SUITE_P(CTEOS, RespostaPerdida, ListaCTEOS);
INSTANTIATE_TYPED_TEST_SUITE_P(CTEOS, PastaDosDocumentos, ListaCTEOS);

} // namespace
