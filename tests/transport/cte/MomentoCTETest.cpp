// The emission moment of a CT-e built on a machine whose clock runs in UTC: the key,
// the XML, the model and the DACTE printed at the send tell the issuer state's date and
// clock (SC, -03:00), the instant kept.
#include "FixturaCTE.h"

#include "ViradaDoMesCTe.h"

#include "testutil/FusoDaMaquina.h"
#include "testutil/pdf/ImpressaoGravada.h"

namespace {

using ViradaDoMesCTe::Momento;
using ViradaDoMesCTe::Tag;

class MomentoCTe : public EmissaoCTE, public ::testing::WithParamInterface<ViradaDoMesCTe::Caso>
{
protected:
    FusoDaMaquina utc{"UTC"};
};

// At the turn of the month in UTC the CT-e is still of the state's last day of
// November: the key's year and month follow the written dhEmi, and the model holds
// the written date and clock (dhCont too, in contingency).
TEST_P(MomentoCTe, AtTheTurnOfTheMonthTheKeyAndTheModelFollowTheWrittenMoment)
{
    const ViradaDoMesCTe::Caso &c = GetParam();
    cfg().setNF_Contigencia(c.contingencia);
    partes();
    const int id = linha(1, 260);
    filhos(id);
    cte::TZIDeCTe componente;
    TCTE t = cte();
    t.ID_CTE = id;
    t.Agora = [] { return Momento(); };
    t.GerarCTe(componente, true);
    ViradaDoMesCTe::Confere(componente, c.contingencia, c.tpEmis);
}

INSTANTIATE_TEST_SUITE_P(, MomentoCTe, ViradaDoMesCTe::kCasos, ViradaDoMesCTe::NomeDoCaso);

class MomentoCTeAutoridade : public EmissaoCTEComAutoridade
{
protected:
    // The recorded printout as a PDF in the test folder: its text on one line.
    QString textoDoPdf(const relatorio::Documento &doc, const QString &nome)
    {
        return ImpressaoGravada::TextoDoPdf(doc, arquivos.filePath(nome));
    }

    FusoDaMaquina utc{"UTC"};
};

// The DACTE printed once the authority authorised the CT-e comes from the model the
// build made: it shows the document's emission moment, as the XML carries it and the
// reprint from the list shows it, not the machine's clock.
TEST_F(MomentoCTeAutoridade, TheDACTEOfTheSendShowsTheDocumentsMomentAsTheReprintDoes)
{
    const int id = linha(1, 410);
    filhos(id);
    TCTE t = cte();
    t.ID_CTE = id;
    t.Agora = [] { return Momento(); };
    ASSERT_TRUE(t.Transmitir(id));
    const auto col = [&](const char *c) {
        return valor(QStringLiteral("SELECT %1 FROM CTE WHERE ID = :ID").arg(QLatin1String(c)), {{"ID", id}});
    };
    ASSERT_EQ(col("CSTAT").asInteger(), 100) << col("XMOTIVO").asString().toStdString();
    const QByteArray xml = col("XML").asString().toUtf8();
    EXPECT_EQ(Tag(xml, "dhEmi"), QStringLiteral("2026-11-30T22:30:00-03:00"));
    EXPECT_EQ(col("CHAVE").asString().mid(2, 4), QStringLiteral("2611"));
    ASSERT_EQ(saida.pedidos.size(), 1u);

    TCTE lista = cte();
    lista.ID_CTE = id;
    lista.Imprimir();
    ASSERT_EQ(saida.pedidos.size(), 2u);
    const char *nomes[] = {"envio", "reimpressao"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(nomes[i]);
        const QString texto =
            textoDoPdf(saida.pedidos[i].documento, QStringLiteral("dacte-virada-%1.pdf").arg(QLatin1String(nomes[i])));
        EXPECT_TRUE(texto.contains(QStringLiteral("30/11/2026 22:30:00"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("01/12/2026 01:30"))) << texto.toStdString();
    }
}

} // namespace
