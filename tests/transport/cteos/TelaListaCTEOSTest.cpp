// The CT-e OS list screen driven by the mouse and the keyboard on the embedded
// database, against the CT-e authority over TLS: the behaviour it shares with the
// CT-e list, and two terminals on one row.
#include "../DoisTerminaisListaTeste.h"

namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(CTEOS, TelaLista, ListaCTEOS);
INSTANTIATE_TYPED_TEST_SUITE_P(CTEOS, DoisTerminaisLista, ListaCTEOS);

} // namespace
