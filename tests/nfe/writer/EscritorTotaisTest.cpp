// The total group: ICMSTot by layout version, the opening rules of ISSQNtot
// and retTrib, and vNFTot.
#include "AjudaEscritor.h"

#include <gtest/gtest.h>

namespace {

// Full path of the group, to which the tests append "/n:" and a tag. The n prefix is needed
// because the elements of the note are in a namespace.
const QString kICMSTot = QStringLiteral("/n:NFe/n:infNFe/n:total/n:ICMSTot");

// tags is the complete list of children in document order, not just a selection, so an extra or
// misplaced element fails as well.
struct CasoVersao {
    const char *nome;
    double versao;
    QStringList tags;
};

void PrintTo(const CasoVersao &c, std::ostream *os) { *os << c.nome; }

class EscritorICMSTot : public ::testing::TestWithParam<CasoVersao>
{
};

} // namespace

// Zero totals: the required tags of the version, all "0.00", nothing optional.
TEST_P(EscritorICMSTot, TagsDaVersaoComTotaisZerados)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.infNFe.versao = GetParam().versao;
    // PreencherNotaMinima leaves a vNF of 25.00, so the totals have to be cleared after it for the
    // zero check to hold.
    nfe.total.ICMSTot = TICMSTot{};
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(kICMSTot), GetParam().tags);
    for (const QString &t : GetParam().tags)
        EXPECT_EQ(x.Texto(kICMSTot + QStringLiteral("/n:") + t), QStringLiteral("0.00")) << t.toStdString();
    // With nothing else filled, ISSQNtot, retTrib and vNFTot must stay out of total.
    EXPECT_EQ(x.Filhos(QStringLiteral("/n:NFe/n:infNFe/n:total")), QStringList{QStringLiteral("ICMSTot")});
}

// 3.10 adds vICMSDeson to the fourteen tags of 3.00, and 4.00 adds vFCP, vFCPST, vFCPSTRet and
// vIPIDevol, which makes nineteen. The new tags sit between the old ones, so they cannot simply be
// appended.
INSTANTIATE_TEST_SUITE_P(
    Versoes, EscritorICMSTot,
    ::testing::Values(
        CasoVersao{"v400", 4.00,
                   {"vBC", "vICMS", "vICMSDeson", "vFCP", "vBCST", "vST", "vFCPST", "vFCPSTRet", "vProd", "vFrete",
                    "vSeg", "vDesc", "vII", "vIPI", "vIPIDevol", "vPIS", "vCOFINS", "vOutro", "vNF"}},
        CasoVersao{"v310", 3.10,
                   {"vBC", "vICMS", "vICMSDeson", "vBCST", "vST", "vProd", "vFrete", "vSeg", "vDesc", "vII", "vIPI",
                    "vPIS", "vCOFINS", "vOutro", "vNF"}},
        CasoVersao{"v300", 3.00,
                   {"vBC", "vICMS", "vBCST", "vST", "vProd", "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vPIS",
                    "vCOFINS", "vOutro", "vNF"}}),
    [](const ::testing::TestParamInfo<CasoVersao> &i) { return std::string(i.param.nome); });

// vICMSUFDest, qBCMono, vICMSMonoRet and vTotTrib are the optional ones here. Each takes its own
// place among the required tags, which are written even at zero.
TEST(EscritorTotais, ValoresOpcionaisNaOrdemDoLeiauteComDuasCasas)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TICMSTot &t = nfe.total.ICMSTot;
    t.vBC = Currency::parse(QStringLiteral("1234.5"));
    t.vICMSUFDest = Currency(3);
    t.qBCMono = Currency::parse(QStringLiteral("10.1234"));
    // An exact half, which must round up to 0.01; rounding halves to the even digit would give
    // 0.00.
    t.vICMSMonoRet = Currency::parse(QStringLiteral("0.005"));
    t.vTotTrib = Currency::parse(QStringLiteral("7.777"));
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Filhos(kICMSTot),
              (QStringList{"vBC", "vICMS", "vICMSDeson", "vICMSUFDest", "vFCP", "vBCST", "vST", "vFCPST", "vFCPSTRet",
                           "qBCMono", "vICMSMonoRet", "vProd", "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vIPIDevol",
                           "vPIS", "vCOFINS", "vOutro", "vNF", "vTotTrib"}));
    EXPECT_EQ(x.Texto(kICMSTot + QStringLiteral("/n:vBC")), QStringLiteral("1234.50"));
    // Quantities share the two places of the values.
    EXPECT_EQ(x.Texto(kICMSTot + QStringLiteral("/n:qBCMono")), QStringLiteral("10.12"));
    EXPECT_EQ(x.Texto(kICMSTot + QStringLiteral("/n:vICMSMonoRet")), QStringLiteral("0.01"));
    EXPECT_EQ(x.Texto(kICMSTot + QStringLiteral("/n:vTotTrib")), QStringLiteral("7.78"));
    // Not set in this test: it is the vNF that PreencherNotaMinima gives the note.
    EXPECT_EQ(x.Texto(kICMSTot + QStringLiteral("/n:vNF")), QStringLiteral("25.00"));
}

TEST(EscritorTotais, ValorGrandeDemaisGeraAlertaEOValorFica)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Fourteen digits before the point are more than the field takes. The alert only reports it,
    // and the value is written in full, neither cut nor replaced.
    nfe.total.ICMSTot.vNF = Currency::parse(QStringLiteral("12345678901234.56"));
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Texto(kICMSTot + QStringLiteral("/n:vNF")), QStringLiteral("12345678901234.56"));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("W16"), QStringLiteral("Tamanho maior que o máximo permitido")))
        << alertas.join('\n').toStdString();
}

namespace {

// preencher changes the ISSQN totals of an otherwise minimal note, and escrito says whether the
// group must then appear.
struct CasoISSQN {
    const char *nome;
    std::function<void(TISSQNtot &)> preencher;
    bool escrito;
};

void PrintTo(const CasoISSQN &c, std::ostream *os) { *os << c.nome; }

class EscritorISSQNtot : public ::testing::TestWithParam<CasoISSQN>
{
};

} // namespace

// Only a positive value among the first five opens the group.
TEST_P(EscritorISSQNtot, AbreSoComValorPositivoNosCincoPrimeiros)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Runs after PreencherNotaMinima, so the row has the last word on the totals.
    GetParam().preencher(nfe.total.ISSQNtot);
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Conta(QStringLiteral("//n:total/n:ISSQNtot")), GetParam().escrito ? 1 : 0);
}

// vServ, vBC, vISS, vPIS and vCOFINS each open the group alone. vDeducao and vISSRet do not,
// whatever their amount, and a vServ of -10 shows that the rule asks for more than zero, not just
// for a non-zero value.
INSTANTIATE_TEST_SUITE_P(
    Casos, EscritorISSQNtot,
    ::testing::Values(CasoISSQN{"vazio", [](TISSQNtot &) {}, false},
                      CasoISSQN{"soDeducao", [](TISSQNtot &t) { t.vDeducao = Currency(5); }, false},
                      CasoISSQN{"soRetencao", [](TISSQNtot &t) { t.vISSRet = Currency(5); }, false},
                      CasoISSQN{"servicoNegativo", [](TISSQNtot &t) { t.vServ = Currency(-10); }, false},
                      CasoISSQN{"servico", [](TISSQNtot &t) { t.vServ = Currency(10); }, true},
                      CasoISSQN{"base", [](TISSQNtot &t) { t.vBC = Currency(10); }, true},
                      CasoISSQN{"iss", [](TISSQNtot &t) { t.vISS = Currency(1); }, true},
                      CasoISSQN{"pis", [](TISSQNtot &t) { t.vPIS = Currency(1); }, true},
                      CasoISSQN{"cofins", [](TISSQNtot &t) { t.vCOFINS = Currency(1); }, true}),
    [](const ::testing::TestParamInfo<CasoISSQN> &i) { return std::string(i.param.nome); });

TEST(EscritorTotais, ISSQNtotCompletoComDataERegime)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TISSQNtot &t = nfe.total.ISSQNtot;
    t.vServ = Currency(100);
    t.vISS = Currency(5);
    // Qt turns the null time into midnight, so the date stays valid; only its date part is
    // written.
    t.dCompet = QDateTime(QDate(2024, 1, 10), QTime());
    t.vDescCond = Currency(2);
    t.cRegTrib = TRegTribISSQN::RTISSMEEPP;
    ConsultaXml x(GerarXml(nfe));
    const QString g = QStringLiteral("//n:total/n:ISSQNtot");
    // Amounts left at zero, such as vBC and vPIS, are skipped. dCompet stands between the opening
    // amounts and the deductions.
    EXPECT_EQ(x.Filhos(g), (QStringList{"vServ", "vISS", "dCompet", "vDescCond", "cRegTrib"}));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:vServ")), QStringLiteral("100.00"));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:dCompet")), QStringLiteral("2024-01-10"));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:cRegTrib")), QStringLiteral("6"));
}

TEST(EscritorTotais, ISSQNtotSemDataEscreveDataVaziaComAlertaESemRegime)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // vBC opens the group, and from there dCompet is required: with no date set it is written
    // empty and reported by W22a, while RTISSNenhum leaves cRegTrib out.
    nfe.total.ISSQNtot.vBC = Currency(50);
    nfe.total.ISSQNtot.cRegTrib = TRegTribISSQN::RTISSNenhum;
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:total/n:ISSQNtot")), (QStringList{"vBC", "dCompet"}));
    // The list of children above has already shown that the element exists, so the empty text here
    // means an empty element.
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ISSQNtot/n:dCompet")), QStringLiteral(""));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("W22a"), QStringLiteral("Nenhum valor informado")));
}

TEST(EscritorTotais, ISSQNtotNa300SemASegundaMetade)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // At 3.00 the group stops after its opening amounts, so vDeducao and cRegTrib are dropped
    // though filled, and dCompet is not required.
    nfe.infNFe.versao = 3.00;
    TISSQNtot &t = nfe.total.ISSQNtot;
    t.vServ = Currency(10);
    t.vDeducao = Currency(1);
    t.cRegTrib = TRegTribISSQN::RTISSCooperativa;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:total/n:ISSQNtot")), QStringList{QStringLiteral("vServ")});
}

TEST(EscritorTotais, RetTribSoComValorPositivoEVNFTotNoFim)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // A negative value alone does not open retTrib. It stays in the note for the second half of
    // the test, where vBCRetPrev opens the group.
    nfe.total.retTrib.vRetCSLL = Currency(-1);
    {
        ConsultaXml x(GerarXml(nfe));
        EXPECT_EQ(x.Conta(QStringLiteral("//n:retTrib")), 0);
    }
    nfe.total.retTrib.vBCRetPrev = Currency(300);
    nfe.total.retTrib.vRetPrev = Currency::parse(QStringLiteral("33.333"));
    // vNFTot is written after retTrib, as the last child of total; while it was zero it was left
    // out.
    nfe.total.vNFTot = 27.5;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:total")), (QStringList{"ICMSTot", "retTrib", "vNFTot"}));
    // Once open, any non-zero value is written, a negative one too.
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:retTrib")), (QStringList{"vRetCSLL", "vBCRetPrev", "vRetPrev"}));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:retTrib/n:vRetCSLL")), QStringLiteral("-1.00"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:retTrib/n:vRetPrev")), QStringLiteral("33.33"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:total/n:vNFTot")), QStringLiteral("27.50"));
}
