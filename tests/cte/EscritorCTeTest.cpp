// The writer over the fixtures, ours and documents as other issuers write them
// (authorised, without Entrega or without compl, protocols with Id and the
// authority's message, moments at offsets other than the state's): what it writes
// is valid against the official schemas (the modal against its own too), says
// what the document read said, and survives a read and a second write byte for byte.
#include "AjudaCTe.h"

#include <gtest/gtest.h>

using namespace cte;

namespace {

struct Caso {
    const char *arquivo, *schema, *modal, *schemaModal;
    // A document as its issuer sent it, authorised: written back it says the same.
    // (Our own fixtures carry made-up keys and homologation names, which the
    // writer recomputes and replaces.)
    bool deOutroEmissor = false;
};

void PrintTo(const Caso &c, std::ostream *os) { *os << c.arquivo; }

class IdaEVolta : public ::testing::TestWithParam<Caso>
{
};

// A line per difference, for a readable failure.
std::string Diferencas(const QStringList &esperado, const QStringList &obtido)
{
    std::string r;
    for (const QString &l : esperado)
        if (!obtido.contains(l))
            r += "  falta:  " + l.toStdString() + "\n";
    for (const QString &l : obtido)
        if (!esperado.contains(l))
            r += "  sobra:  " + l.toStdString() + "\n";
    return r.empty() ? "  (mesmas linhas, outra ordem ou repetição)\n" : r;
}

TEST_P(IdaEVolta, EscreveValidoIgualAoLidoELeDeVoltaIgual)
{
    const Caso c = GetParam();
    const QByteArray lido = LerDado(c.arquivo);
    ASSERT_FALSE(lido.isEmpty()) << c.arquivo;
    ASSERT_EQ(ValidarSchemaCTe(lido, QLatin1String(c.schema)), QString()) << "a própria fixture";

    TCTe original;
    LerCTe(lido, original);
    const Escrita e = Escrever(original);
    const QByteArray &primeiro = e.xml;
    // The fixtures carry made-up CNPJs and keys: check digits may fail, but no
    // mandatory value may be missing and no size broken.
    for (const QString &a : e.alertas)
        EXPECT_TRUE(a.endsWith(QStringLiteral("Conteúdo inválido."))) << a.toStdString();
    EXPECT_EQ(ValidarSchemaCTe(primeiro, QLatin1String(c.schema)), QString()) << primeiro.toStdString();
    if (c.modal) {
        const QByteArray trecho = TrechoModal(primeiro, c.modal);
        ASSERT_FALSE(trecho.isEmpty()) << c.modal;
        EXPECT_EQ(ValidarSchemaCTe(trecho, QLatin1String(c.schemaModal)), QString()) << trecho.toStdString();
    }

    // The same document: every value, group and attribute read is written and
    // nothing is added, but Brazil's country code, which the writer gives a party's
    // address that has none.
    if (c.deOutroEmissor) {
        const QStringList antes = FolhasSemPaisDoBrasil(lido), depois = FolhasSemPaisDoBrasil(primeiro);
        EXPECT_TRUE(depois == antes) << Diferencas(antes, depois);
    }

    TCTe relido;
    LerCTe(primeiro, relido);
    const QByteArray segundo = Escrever(relido).xml;
    EXPECT_EQ(segundo, primeiro);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, IdaEVolta,
    ::testing::Values(
        Caso{"cte-normal.xml", "procCTe_v4.00.xsd", "rodo", "cteModalRodoviario_v4.00.xsd"},
        Caso{"cteos.xml", "procCTeOS_v4.00.xsd", "rodoOS", "cteModalRodoviarioOS_v4.00.xsd"},
        Caso{"gtve.xml", "procGTVe_v4.00.xsd", nullptr, nullptr},
        Caso{"ctesimp.xml", "procCTeSimp_v4.00.xsd", "aereo", "cteModalAereo_v4.00.xsd"},
        // Road, without compl; issued at -02:00 in a state whose clock is -03:00;
        // protocol with Id and infFisco.
        Caso{"cte-rodo-noronha.xml", "procCTe_v4.00.xsd", "rodo", "cteModalRodoviario_v4.00.xsd", true},
        // Multimodal, compl without Entrega, previous documents of paper and electronic,
        // protocol at -03:00 for a state at -04:00.
        Caso{"cte-multimodal-cuiaba.xml", "procCTe_v4.00.xsd", "multimodal", "cteMultiModal_v4.00.xsd", true},
        // CT-e OS of excess baggage: no chartering, an owner without state registration;
        // -05:00, CRLF and tabs; protocol with Id.
        Caso{"cteos-bagagem-acre.xml", "procCTeOS_v4.00.xsd", "rodoOS", "cteModalRodoviarioOS_v4.00.xsd", true}),
    [](const ::testing::TestParamInfo<Caso> &i) { return NomeDeTeste(i.param.arquivo); });

} // namespace
