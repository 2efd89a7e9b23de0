// The emission moment of a CT-e built on a machine whose clock runs in UTC: the key,
// the XML, the model and the DACTE printed at the send tell the issuer state's date and
// clock (SC, -03:00), the instant kept.
#include "FixturaCTE.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/model/CTeClasses.h"
#include "testutil/FusoDaMaquina.h"
#include "testutil/pdf/ImpressaoGravada.h"
#include "testutil/schemas/ValidacaoSchema.h"

namespace {

const char *const kNs = "http://www.portalfiscal.inf.br/cte";

// 01:30 on 1 December on the machine's clock (its zone set to UTC before it is read):
// 22:30 on 30 November in the issuer's state.
QDateTime viradaDoMes() { return QDateTime(QDate(2026, 12, 1), QTime(1, 30)); }

QString tag(const QByteArray &xml, const char *nome)
{
    const QStringList l = TextosXPath(xml, (QByteArray("//c:ide/c:") + nome).constData(), "c", kNs);
    return l.size() == 1 ? l.first() : QStringLiteral("<%1 nós>").arg(l.size());
}

// "yyMM" of a written moment ("2026-11-30T22:30:00-03:00" gives "2611").
QString anoMes(const QString &momento) { return momento.mid(2, 2) + momento.mid(5, 2); }

struct CasoMomento {
    const char *nome;
    bool contingencia;
    const char *tpEmis;
};

void PrintTo(const CasoMomento &c, std::ostream *os) { *os << c.nome; }

class MomentoCTe : public EmissaoCTE, public ::testing::WithParamInterface<CasoMomento>
{
protected:
    FusoDaMaquina utc{"UTC"};
};

// At the turn of the month in UTC the CT-e is still of the state's last day of
// November: the key's year and month follow the written dhEmi, and the model holds
// the written date and clock (dhCont too, in contingency).
TEST_P(MomentoCTe, AtTheTurnOfTheMonthTheKeyAndTheModelFollowTheWrittenMoment)
{
    const CasoMomento &c = GetParam();
    cfg().setNF_Contigencia(c.contingencia);
    partes();
    const int id = linha(1, 260);
    filhos(id);
    cte::TZIDeCTe componente;
    TCTE t = cte();
    t.ID_CTE = id;
    t.Agora = [] { return viradaDoMes(); };
    t.GerarCTe(componente, true);
    const QByteArray xml = componente.Conhecimentos().Items(0)->XMLAssinado().toUtf8();
    const cte::TIde &ide = componente.Conhecimentos().Items(0)->CTe().ide;

    EXPECT_EQ(tag(xml, "dhEmi"), QStringLiteral("2026-11-30T22:30:00-03:00"));
    const QString chave = TextosXPath(xml, "//c:infCte/@Id", "c", kNs).value(0).mid(3);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(2, 4), QStringLiteral("2611"));
    EXPECT_EQ(chave.mid(2, 4), anoMes(tag(xml, "dhEmi")));
    EXPECT_EQ(chave.mid(34, 1), QString::fromLatin1(c.tpEmis));
    EXPECT_EQ(ide.dhEmi, viradaDoMes()) << "the instant changed";
    EXPECT_EQ(ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), QStringLiteral("30/11/2026 22:30:00"));
    EXPECT_EQ(ide.dhEmi.offsetFromUtc(), -3 * 3600);
    if (c.contingencia) {
        EXPECT_EQ(tag(xml, "dhCont"), QStringLiteral("2026-11-30T22:30:00-03:00"));
        EXPECT_EQ(ide.dhCont.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), QStringLiteral("30/11/2026 22:30:00"));
    } else {
        EXPECT_TRUE(TextosXPath(xml, "//c:ide/c:dhCont", "c", kNs).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(, MomentoCTe,
                         ::testing::Values(CasoMomento{"Normal", false, "1"}, CasoMomento{"Contingency", true, "7"}),
                         [](const ::testing::TestParamInfo<CasoMomento> &i) { return std::string(i.param.nome); });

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
    t.Agora = [] { return viradaDoMes(); };
    ASSERT_TRUE(t.Transmitir(id));
    const auto col = [&](const char *c) {
        return valor(QStringLiteral("SELECT %1 FROM CTE WHERE ID = :ID").arg(QLatin1String(c)), {{"ID", id}});
    };
    ASSERT_EQ(col("CSTAT").asInteger(), 100) << col("XMOTIVO").asString().toStdString();
    const QByteArray xml = col("XML").asString().toUtf8();
    EXPECT_EQ(tag(xml, "dhEmi"), QStringLiteral("2026-11-30T22:30:00-03:00"));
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
