// The CT-e correction-letter and rejection screens at their opening size, with a
// registered row and an open one: every caption whole and no control over another.
// With TROVEX_TELAS naming a folder their pictures are written there.
#include "FixturaEventosCTE.h"
#include "../TelasTransporte.h"

#include "transport/cte/UnitCTE_CartaCorrecao.h"
#include "transport/cte/UnitRejeicaoCTE.h"

namespace {

using AparenciaTelasCTE = EventosCTE;

TEST_F(AparenciaTelasCTE, TheLettersScreenShowsEveryCaptionWhole)
{
    const int registrada = novaCarta(QStringLiteral("PRESTACAO DE SERVICO"), 1);
    executa(QStringLiteral("UPDATE CTE_CARTA_CORRECAO SET CSTAT = 135, NPROT = '141260000000009', "
                           "XMOTIVO = 'Evento registrado e vinculado a CT-e' WHERE ID = :ID"),
            {{"ID", registrada}});
    novaCarta(QStringLiteral("TRANSPORTE RODOVIARIO"), 2);
    TFormCTE_CartaCorrecao t;
    t.setID_CTE(idCTe);
    t.resize(900, 560);
    ASSERT_TRUE(Telas::ativa(&t));
    EXPECT_EQ(t.QtdRegistros(), 2);
    confereTela(&t, "cte-cartas-correcao");
}

TEST_F(AparenciaTelasCTE, TheRejectionScreenShowsEveryCaptionWhole)
{
    for (int n : {700, 701}) {
        TCTE c = cte();
        c.CHAVE = chaveCTe(35, n);
        ASSERT_TRUE(c.InserirRejeicao());
        if (n == 700)
            executa(QStringLiteral("UPDATE CTE_REJEICAO SET CSTAT = 135 WHERE ID = :ID"), {{"ID", c.ID}});
    }
    TFormRejeicaoCTE t;
    t.resize(900, 520);
    ASSERT_TRUE(Telas::ativa(&t));
    confereTela(&t, "cte-rejeicao");
}

} // namespace
