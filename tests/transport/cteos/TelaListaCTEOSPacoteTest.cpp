// The CT-e OS list screen's package to the accountant (also unattended at start-up)
// and its e-mail to the taker, as the CT-e list's, against the SMTP peer and the
// maker's web API stand-in.
#include "../TelaListaPacoteTeste.h"

namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(CTEOS, PacoteTela, ListaCTEOS);

} // namespace
