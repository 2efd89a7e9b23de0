// The writer over the four fixtures: what it writes is valid against the official
// schemas and survives a read and a second write byte for byte.
#include "AjudaCTe.h"

#include <gtest/gtest.h>

using namespace cte;

namespace {

struct Caso {
    const char *arquivo, *schema, *modal, *schemaModal;
};

class IdaEVolta : public ::testing::TestWithParam<Caso>
{
};

TEST_P(IdaEVolta, EscreveValidoELeDeVoltaIgual)
{
    const Caso c = GetParam();
    TCTe original;
    LerCTe(LerDado(c.arquivo), original);
    const Escrita e = Escrever(original);
    const QByteArray &primeiro = e.xml;
    const QStringList &alertas = e.alertas;
    // The fixtures carry made-up CNPJs and keys: check digits may fail, but no
    // mandatory value may be missing and no size broken.
    for (const QString &a : alertas)
        EXPECT_TRUE(a.endsWith(QStringLiteral("Conteúdo inválido."))) << a.toStdString();
    EXPECT_EQ(ValidarSchemaCTe(primeiro, QLatin1String(c.schema)), QString()) << primeiro.toStdString();

    TCTe relido;
    LerCTe(primeiro, relido);
    const QByteArray segundo = Escrever(relido).xml;
    EXPECT_EQ(segundo, primeiro);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, IdaEVolta,
    ::testing::Values(Caso{"cte-normal.xml", "procCTe_v4.00.xsd", "rodo", "cteModalRodoviario_v4.00.xsd"},
                      Caso{"cteos.xml", "procCTeOS_v4.00.xsd", "rodoOS", "cteModalRodoviarioOS_v4.00.xsd"},
                      Caso{"gtve.xml", "procGTVe_v4.00.xsd", nullptr, nullptr},
                      Caso{"ctesimp.xml", "procCTeSimp_v4.00.xsd", "aereo", "cteModalAereo_v4.00.xsd"}));

} // namespace
