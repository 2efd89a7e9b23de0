// Two terminals creating and cloning CT-e OS at the same time on one Firebird server.
#include "../NumeracaoConcorrente.h"

#include "transport/cteos/libCTEOS.h"

namespace {

using NumeracaoCTEOSServidor = DoisTerminaisServidor;

TEST_F(NumeracaoCTEOSServidor, TwoTerminalsCreatingAndCloningNeverShareOrSkipANumber)
{
    a.config->setSerieCTEOS(1);
    a.config->setNumeroCTEOS(500);
    b.config->Carrega();
    // A row to clone, written before the terminals start.
    const int origem = TCTEOS(a.dm.get(), a.config.get()).Novo();
    NumeracaoConcorrente::Confere(
        a, b, QStringLiteral("CTEOS"), 501, 8,
        [](Terminal &t) {
            TCTEOS c(t.dm.get(), t.config.get());
            c.Novo();
            return c.NCT;
        },
        [origem](Terminal &t) {
            TCTEOS c(t.dm.get(), t.config.get());
            c.ID_CTEOS = origem;
            c.Clonar();
            return c.NCT;
        });
}

} // namespace
