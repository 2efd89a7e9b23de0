#pragma once

#include <QString>

// Paths of the test run.
namespace Ambiente {

// The shared folder beside the checkout (schemas, reference data); empty when absent.
QString pastaShared();
// The checkout's root.
QString pastaFonte();

} // namespace Ambiente
