// The emission moment of a CT-e OS built on a machine whose clock runs in UTC: the
// key, the XML and the model tell the issuer state's date and clock (SC, -03:00), the
// instant kept.
#include "FixturaCTEOS.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/model/CTeClasses.h"
#include "testutil/FusoDaMaquina.h"
#include "testutil/schemas/ValidacaoSchema.h"

namespace {

// 01:30 on 1 December on the machine's clock (its zone set to UTC before it is read):
// 22:30 on 30 November in the issuer's state.
QDateTime viradaDoMesOS() { return QDateTime(QDate(2026, 12, 1), QTime(1, 30)); }

struct CasoMomentoOS {
    const char *nome;
    bool contingencia;
    const char *tpEmis;
};

void PrintTo(const CasoMomentoOS &c, std::ostream *os) { *os << c.nome; }

class MomentoCTeOS : public EmissaoCTEOS, public ::testing::WithParamInterface<CasoMomentoOS>
{
protected:
    FusoDaMaquina utc{"UTC"};
};

// At the turn of the month in UTC the CT-e OS is still of the state's last day of
// November: the key's year and month follow the written dhEmi, and the model holds
// the written date and clock (dhCont too, in contingency).
TEST_P(MomentoCTeOS, AtTheTurnOfTheMonthTheKeyAndTheModelFollowTheWrittenMoment)
{
    const CasoMomentoOS &c = GetParam();
    cfg().setNF_Contigencia(c.contingencia);
    Linha l;
    l.tomador = tomadorPadrao();
    const int id = linha(l);
    cte::TZIDeCTe componente;
    TCTEOS os = cteos();
    os.ID_CTEOS = id;
    os.Agora = [] { return viradaDoMesOS(); };
    os.GerarCTeOS(componente, true);
    const QByteArray xml = componente.Conhecimentos().Items(0)->XMLAssinado().toUtf8();
    const cte::TIde &ide = componente.Conhecimentos().Items(0)->CTe().ide;
    const auto tag = [&](const char *nome) {
        return TextosXPath(xml, (QByteArray("//c:ide/c:") + nome).constData(), "c",
                           "http://www.portalfiscal.inf.br/cte");
    };

    const QString dhEmi = tag("dhEmi").value(0);
    EXPECT_EQ(dhEmi, QStringLiteral("2026-11-30T22:30:00-03:00"));
    const QString chave = componente.Conhecimentos().Items(0)->NumID();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(2, 4), QStringLiteral("2611"));
    EXPECT_EQ(chave.mid(2, 4), dhEmi.mid(2, 2) + dhEmi.mid(5, 2)) << "the key and dhEmi in different months";
    EXPECT_EQ(chave.mid(34, 1), QString::fromLatin1(c.tpEmis));
    EXPECT_EQ(ide.dhEmi, viradaDoMesOS()) << "the instant changed";
    EXPECT_EQ(ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), QStringLiteral("30/11/2026 22:30:00"));
    EXPECT_EQ(ide.dhEmi.offsetFromUtc(), -3 * 3600);
    if (c.contingencia) {
        EXPECT_EQ(tag("dhCont"), QStringList{QStringLiteral("2026-11-30T22:30:00-03:00")});
        EXPECT_EQ(ide.dhCont.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), QStringLiteral("30/11/2026 22:30:00"));
    } else {
        EXPECT_TRUE(tag("dhCont").isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(, MomentoCTeOS,
                         ::testing::Values(CasoMomentoOS{"Normal", false, "1"},
                                           CasoMomentoOS{"Contingency", true, "7"}),
                         [](const ::testing::TestParamInfo<CasoMomentoOS> &i) { return std::string(i.param.nome); });

} // namespace
