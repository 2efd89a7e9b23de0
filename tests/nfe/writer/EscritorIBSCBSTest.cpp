// The tax-reform groups: the item's IBSCBS by CST and model, its sub-groups,
// the referenced document, IBSCBSTot, gCompraGov and gPagAntecipado.
#include "AjudaEscritor.h"

#include <gtest/gtest.h>

namespace {

// XPath counts from 1, so det[1] is the item that GetItem(0) returns. The tests build deeper paths
// by appending to this one.
const QString kIBSCBS = QStringLiteral("//n:det[1]/n:imposto/n:IBSCBS");
const QString kTot = QStringLiteral("//n:total/n:IBSCBSTot");

// Returns a reference into the note, so edits made through it are seen by the next write. It needs
// at least one item in det, which PreencherNotaMinima provides, and must not outlive the note.
TIBSCBS &Grupo(TNFe &nfe) { return nfe.det.GetItem(0)->imposto.IBSCBS; }

// Fills just the two fields the group cannot do without. Values and rates stay at zero, so
// whatever sub-group appears was chosen by the CST and the model and not by the amounts.
void PreencherIBSCBS(TNFe &nfe, TCSTIBSCBS cst)
{
    TIBSCBS &g = Grupo(nfe);
    g.CST = cst;
    g.cClassTrib = QStringLiteral("000001");
}

// One row per CST: codigo is the text expected in the XML, and the last two fields name the
// sub-group for each model. At most one sub-group is expected, since the row fills no optional
// data.
struct CasoCST {
    const char *nome;
    TCSTIBSCBS cst;
    const char *codigo;
    const char *grupo55; // sub-group written in an NF-e; "" for none
    const char *grupo65; // in an NFC-e
};

void PrintTo(const CasoCST &c, std::ostream *os) { *os << c.nome; }

class EscritorIBSCBSPorCST : public ::testing::TestWithParam<CasoCST>
{
};

} // namespace

// Each row is written twice, as model 55 and as model 65, on a fresh note each time so that
// nothing written back by the first run reaches the second.
TEST_P(EscritorIBSCBSPorCST, SubgrupoConformeCSTEModelo)
{
    const CasoCST &c = GetParam();
    for (int modelo : {55, 65}) {
        TNFe nfe;
        PreencherNotaMinima(nfe, modelo);
        PreencherIBSCBS(nfe, c.cst);
        ConsultaXml x(GerarXml(nfe));
        // CST and cClassTrib are always expected, in this order. The sub-group is appended when
        // the row names one, and an empty name means the group ends after the two codes.
        QStringList esperado{QStringLiteral("CST"), QStringLiteral("cClassTrib")};
        const QString grupo = QLatin1String(modelo == 55 ? c.grupo55 : c.grupo65);
        if (!grupo.isEmpty())
            esperado << grupo;
        EXPECT_EQ(x.Filhos(kIBSCBS), esperado) << "modelo " << modelo;
        EXPECT_EQ(x.Texto(kIBSCBS + QStringLiteral("/n:CST")), QLatin1String(c.codigo));
        // Any item with the group brings the totals.
        EXPECT_EQ(x.Conta(kTot), 1);
    }
}

// Four patterns are covered: a sub-group in both models (000, 200, 220, 510, 620), in model 55
// alone (515, 550, 800, 811, 830), and none in either for the rest. Those with one differ in its
// name: 620 uses the single-phase group, 800 the credit transfer and 811 the period adjustment.
// Codes are compared as text, so leading zeros count.
INSTANTIATE_TEST_SUITE_P(
    CSTs, EscritorIBSCBSPorCST,
    ::testing::Values(CasoCST{"c000", TCSTIBSCBS::cst000, "000", "gIBSCBS", "gIBSCBS"},
                      CasoCST{"c010", TCSTIBSCBS::cst010, "010", "", ""},
                      CasoCST{"c011", TCSTIBSCBS::cst011, "011", "", ""},
                      CasoCST{"c200", TCSTIBSCBS::cst200, "200", "gIBSCBS", "gIBSCBS"},
                      CasoCST{"c220", TCSTIBSCBS::cst220, "220", "gIBSCBS", "gIBSCBS"},
                      CasoCST{"c221", TCSTIBSCBS::cst221, "221", "", ""},
                      CasoCST{"c222", TCSTIBSCBS::cst222, "222", "", ""},
                      CasoCST{"c400", TCSTIBSCBS::cst400, "400", "", ""},
                      CasoCST{"c410", TCSTIBSCBS::cst410, "410", "", ""},
                      CasoCST{"c510", TCSTIBSCBS::cst510, "510", "gIBSCBS", "gIBSCBS"},
                      CasoCST{"c515", TCSTIBSCBS::cst515, "515", "gIBSCBS", ""},
                      CasoCST{"c550", TCSTIBSCBS::cst550, "550", "gIBSCBS", ""},
                      CasoCST{"c620", TCSTIBSCBS::cst620, "620", "gIBSCBSMono", "gIBSCBSMono"},
                      CasoCST{"c800", TCSTIBSCBS::cst800, "800", "gTransfCred", ""},
                      CasoCST{"c810", TCSTIBSCBS::cst810, "810", "", ""},
                      CasoCST{"c811", TCSTIBSCBS::cst811, "811", "gAjusteCompet", ""},
                      CasoCST{"c820", TCSTIBSCBS::cst820, "820", "", ""},
                      CasoCST{"c830", TCSTIBSCBS::cst830, "830", "gIBSCBS", ""}),
    [](const ::testing::TestParamInfo<CasoCST> &i) { return std::string(i.param.nome); });

TEST(EscritorIBSCBS, SemCSTOuSemClassificacaoNadaNemTotais)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Each half is tried without the other: first a classification with no CST, then a CST with no
    // classification. Neither writes the group, and the totals disappear with it.
    Grupo(nfe).cClassTrib = QStringLiteral("000001");
    {
        ConsultaXml x(GerarXml(nfe));
        EXPECT_EQ(x.Conta(kIBSCBS), 0);
        EXPECT_EQ(x.Conta(kTot), 0);
    }
    Grupo(nfe).CST = TCSTIBSCBS::cst000;
    Grupo(nfe).cClassTrib.clear();
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Conta(kIBSCBS), 0);
    EXPECT_EQ(x.Conta(kTot), 0);
}

TEST(EscritorIBSCBS, CST000ComValoresZeradosETotaisSoComBase)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherIBSCBS(nfe, TCSTIBSCBS::cst000);
    // No amounts were filled, yet the rate groups are complete. Zeros are written here rather than
    // skipped, rates with four decimals and values with two.
    ConsultaXml x(GerarXml(nfe));
    const QString g = kIBSCBS + QStringLiteral("/n:gIBSCBS");
    EXPECT_EQ(x.Filhos(g), (QStringList{"vBC", "gIBSUF", "gIBSMun", "vIBS", "gCBS"}));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:vBC")), QStringLiteral("0.00"));
    EXPECT_EQ(x.Filhos(g + QStringLiteral("/n:gIBSUF")), (QStringList{"pIBSUF", "vIBSUF"}));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:gIBSUF/n:pIBSUF")), QStringLiteral("0.0000"));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:gIBSUF/n:vIBSUF")), QStringLiteral("0.00"));
    EXPECT_EQ(x.Filhos(g + QStringLiteral("/n:gIBSMun")), (QStringList{"pIBSMun", "vIBSMun"}));
    EXPECT_EQ(x.Filhos(g + QStringLiteral("/n:gCBS")), (QStringList{"pCBS", "vCBS"}));
    // With every total at zero just the base remains. The gIBS, gCBS and other sub-groups need a
    // value of their own to appear.
    EXPECT_EQ(x.Filhos(kTot), QStringList{QStringLiteral("vBCIBSCBS")});
    EXPECT_EQ(x.Texto(kTot + QStringLiteral("/n:vBCIBSCBS")), QStringLiteral("0.00"));
    // IBSCBSTot sits between the other totals and vNFTot.
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:total")), (QStringList{"ICMSTot", "IBSCBSTot"}));
}

TEST(EscritorIBSCBS, AliquotasComDiferimentoDevolucaoReducaoERegular)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherIBSCBS(nfe, TCSTIBSCBS::cst200);
    // Written between cClassTrib and the sub-group, not at the end of IBSCBS.
    Grupo(nfe).indDoacao = TIndicadorEx::tieSim;
    TgIBSCBS &g = Grupo(nfe).gIBSCBS;
    g.vBC = 100;
    // The figures agree with each other: 0.1% of 100 is 0.10, half of it is deferred (0.05), and
    // 0.05 remains as the state tax.
    g.gIBSUF.pIBSUF = 0.1;
    g.gIBSUF.gDif.pDif = 50;
    g.gIBSUF.gDif.vDif = 0.05;
    g.gIBSUF.vIBSUF = 0.05;
    // The returned tax is the sole field filled for the municipality, so it shows that gDevTrib
    // opens on its own value. The third decimal checks rounding: 1.234 is written as 1.23.
    g.gIBSMun.gDevTrib.vDevTrib = 1.234;
    g.gCBS.pCBS = 0.9;
    // A 60% reduction takes the rate from 0.9 to 0.36, and 0.36% of the base of 100 gives the 0.36
    // stored in vCBS.
    g.gCBS.gRed.pRedAliq = 60;
    g.gCBS.gRed.pAliqEfet = 0.36;
    g.gCBS.vCBS = 0.36;
    g.gTribRegular.CSTReg = TCSTIBSCBS::cst000;
    g.gTribRegular.cClassTribReg = QStringLiteral("000001");
    // One rate is filled, but gTribRegular is written whole: the other rates and values appear as
    // well, so eight children are expected below.
    g.gTribRegular.pAliqEfetRegCBS = 0.9;
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Filhos(kIBSCBS), (QStringList{"CST", "cClassTrib", "indDoacao", "gIBSCBS"}));
    EXPECT_EQ(x.Texto(kIBSCBS + QStringLiteral("/n:indDoacao")), QStringLiteral("1"));
    const QString gg = kIBSCBS + QStringLiteral("/n:gIBSCBS");
    EXPECT_EQ(x.Filhos(gg), (QStringList{"vBC", "gIBSUF", "gIBSMun", "vIBS", "gCBS", "gTribRegular"}));
    // An optional part goes between the rate and the value. The same place is checked with
    // gDevTrib for the municipality and gRed for the CBS.
    EXPECT_EQ(x.Filhos(gg + QStringLiteral("/n:gIBSUF")), (QStringList{"pIBSUF", "gDif", "vIBSUF"}));
    EXPECT_EQ(x.Texto(gg + QStringLiteral("/n:gIBSUF/n:gDif/n:pDif")), QStringLiteral("50.0000"));
    EXPECT_EQ(x.Texto(gg + QStringLiteral("/n:gIBSUF/n:gDif/n:vDif")), QStringLiteral("0.05"));
    EXPECT_EQ(x.Filhos(gg + QStringLiteral("/n:gIBSMun")), (QStringList{"pIBSMun", "gDevTrib", "vIBSMun"}));
    EXPECT_EQ(x.Texto(gg + QStringLiteral("/n:gIBSMun/n:gDevTrib/n:vDevTrib")), QStringLiteral("1.23"));
    EXPECT_EQ(x.Filhos(gg + QStringLiteral("/n:gCBS")), (QStringList{"pCBS", "gRed", "vCBS"}));
    EXPECT_EQ(x.Texto(gg + QStringLiteral("/n:gCBS/n:gRed/n:pAliqEfet")), QStringLiteral("0.3600"));
    EXPECT_EQ(x.Filhos(gg + QStringLiteral("/n:gTribRegular")),
              (QStringList{"CSTReg", "cClassTribReg", "pAliqEfetRegIBSUF", "vTribRegIBSUF", "pAliqEfetRegIBSMun",
                           "vTribRegIBSMun", "pAliqEfetRegCBS", "vTribRegCBS"}));
    EXPECT_EQ(x.Texto(gg + QStringLiteral("/n:gTribRegular/n:pAliqEfetRegCBS")), QStringLiteral("0.9000"));
    // None of the zero fields written along the way may raise an alert. The alerts are joined into
    // the failure message to show which one did.
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join('\n').toStdString();
}

TEST(EscritorIBSCBS, CompraGovernamentalReducaoEmTodosOsGruposETributacaoDoGoverno)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherIBSCBS(nfe, TCSTIBSCBS::cst000);
    // The kind of entity and the reducer are set, but the kind of operation is not. The first run
    // shows that this half-filled state brings neither gCompraGov nor any gRed.
    nfe.ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgMunicipios;
    nfe.ide.gCompraGov.pRedutor = 10;
    {
        // Only one of the two codes set: not a government purchase.
        ConsultaXml x(GerarXml(nfe));
        EXPECT_EQ(x.Conta(QStringLiteral("//n:ide/n:gCompraGov")), 0);
        EXPECT_EQ(x.Conta(QStringLiteral("//n:gRed")), 0);
    }
    // Completes the pair. From here on the purchase affects two distant places: the group in ide
    // and the rate groups of the item.
    nfe.ide.gCompraGov.tpOperGov = TtpOperGov::togRecebimentoPag;
    Grupo(nfe).gIBSCBS.gTribCompraGov.pAliqCBS = 0.81;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:ide/n:gCompraGov")), (QStringList{"tpEnteGov", "pRedutor", "tpOperGov"}));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:gCompraGov/n:tpEnteGov")), QStringLiteral("4"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:gCompraGov/n:pRedutor")), QStringLiteral("10.0000"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:gCompraGov/n:tpOperGov")), QStringLiteral("2"));
    const QString gg = kIBSCBS + QStringLiteral("/n:gIBSCBS");
    // No reduction was filled in any of the three, so gRed is there because of the government
    // purchase alone, with pRedAliq at 0.0000.
    for (const char *grupo : {"gIBSUF", "gIBSMun", "gCBS"})
        EXPECT_EQ(x.Conta(gg + QStringLiteral("/n:") + QLatin1String(grupo) + QStringLiteral("/n:gRed")), 1) << grupo;
    EXPECT_EQ(x.Texto(gg + QStringLiteral("/n:gCBS/n:gRed/n:pRedAliq")), QStringLiteral("0.0000"));
    // gTribCompraGov must close gIBSCBS, after the three rate groups. Checking the last child
    // fixes that without repeating the whole list.
    EXPECT_EQ(x.Filhos(gg).last(), QStringLiteral("gTribCompraGov"));
    EXPECT_EQ(x.Texto(gg + QStringLiteral("/n:gTribCompraGov/n:pAliqCBS")), QStringLiteral("0.8100"));
}

TEST(EscritorIBSCBS, MonofasicoSoComOsSubgruposPreenchidos)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherIBSCBS(nfe, TCSTIBSCBS::cst620);
    // Kept as a reference so that the values filled after the first run go to the same note and
    // show up in the second.
    TgIBSCBSMono &m = Grupo(nfe).gIBSCBSMono;
    {
        ConsultaXml x(GerarXml(nfe));
        // The two item totals are written even at zero; the sub-groups are not.
        EXPECT_EQ(x.Filhos(kIBSCBS + QStringLiteral("/n:gIBSCBSMono")),
                  (QStringList{"vTotIBSMonoItem", "vTotCBSMonoItem"}));
    }
    // One field is enough to open a sub-group, which is then written with all its fields. Here
    // adRemCBS brings adRemIBS and both values along, and in gMonoDif vCBSMonoDif brings the IBS
    // pair and pDifCBS.
    m.gMonoPadrao.adRemCBS = 0.5;
    m.gMonoRet.qBCMonoRet = 10; // the base alone opens the group (fuel bought with the tax already retained)
    m.gMonoDif.vCBSMonoDif = 0.2;
    m.vTotCBSMonoItem = 4.8;
    ConsultaXml x(GerarXml(nfe));
    const QString g = kIBSCBS + QStringLiteral("/n:gIBSCBSMono");
    EXPECT_EQ(x.Filhos(g), (QStringList{"gMonoPadrao", "gMonoRet", "gMonoDif", "vTotIBSMonoItem", "vTotCBSMonoItem"}));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:gMonoRet/n:qBCMonoRet")), QStringLiteral("10.0000"));
    EXPECT_EQ(x.Filhos(g + QStringLiteral("/n:gMonoPadrao")),
              (QStringList{"adRemIBS", "adRemCBS", "vIBSMono", "vCBSMono"}));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:gMonoPadrao/n:adRemCBS")), QStringLiteral("0.5000"));
    EXPECT_EQ(x.Filhos(g + QStringLiteral("/n:gMonoDif")), (QStringList{"pDifIBS", "vIBSMonoDif", "pDifCBS", "vCBSMonoDif"}));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:vTotCBSMonoItem")), QStringLiteral("4.80"));
}

TEST(EscritorIBSCBS, AjusteDeCompetenciaEscreveAnoEMes)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherIBSCBS(nfe, TCSTIBSCBS::cst811);
    TgAjusteCompet &a = Grupo(nfe).gAjusteCompet;
    // The model holds a full date but the XML keeps year and month, so the day does not matter:
    // March 15 becomes 2026-03.
    a.competApur = QDateTime(QDate(2026, 3, 15), QTime());
    // vCBS is left at zero and still expected, because the group is written whole once the CST
    // asks for it.
    a.vIBS = 1;
    ConsultaXml x(GerarXml(nfe));
    const QString g = kIBSCBS + QStringLiteral("/n:gAjusteCompet");
    EXPECT_EQ(x.Filhos(g), (QStringList{"competApur", "vIBS", "vCBS"}));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:competApur")), QStringLiteral("2026-03"));
}

TEST(EscritorIBSCBS, EstornoPorValorOuPorDebitoTipo07NaNFe)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // CST 010 has no sub-group of its own in the table above, so a gEstornoCred seen here comes
    // from one of the two conditions tested below.
    PreencherIBSCBS(nfe, TCSTIBSCBS::cst010);
    {
        ConsultaXml x(GerarXml(nfe));
        EXPECT_EQ(x.Conta(kIBSCBS + QStringLiteral("/n:gEstornoCred")), 0);
    }
    // First way in: the debit type alone opens the group, even though both reversal values are
    // zero.
    nfe.ide.tpNFDebito = TtpNFDebito::tdPerdaEmEstoque; // "07"
    {
        ConsultaXml x(GerarXml(nfe));
        EXPECT_EQ(x.Filhos(kIBSCBS + QStringLiteral("/n:gEstornoCred")), (QStringList{"vIBSEstCred", "vCBSEstCred"}));
    }
    // The debit type is cleared before a value is set, so that the last run proves the second way
    // in by itself. One value is enough, and the other one is written as 0.00.
    nfe.ide.tpNFDebito = TtpNFDebito::tdNenhum;
    Grupo(nfe).gEstornoCred.vCBSEstCred = 3;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Texto(kIBSCBS + QStringLiteral("/n:gEstornoCred/n:vCBSEstCred")), QStringLiteral("3.00"));
    EXPECT_EQ(x.Texto(kIBSCBS + QStringLiteral("/n:gEstornoCred/n:vIBSEstCred")), QStringLiteral("0.00"));
}

TEST(EscritorIBSCBS, CreditoPresumidoCondicaoSuspensivaExcluiOValorComum)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherIBSCBS(nfe, TCSTIBSCBS::cst000);
    TgCredPresOper &c = Grupo(nfe).gCredPresOper;
    c.vBCCredPres = 100;
    c.cCredPres = TcCredPres::cp03;
    c.gIBSCredPres.pCredPres = 1;
    c.gIBSCredPres.vCredPres = 1;
    // Both forms of the IBS credit are filled. The one under a suspensive condition wins and
    // vCredPres is left out, while the CBS, with no conditional value, keeps its common one.
    c.gIBSCredPres.vCredPresCondSus = 1;
    c.gCBSCredPres.pCredPres = 2;
    c.gCBSCredPres.vCredPres = 2;
    // The type is filled with no competApur, next to a gCredPresOper. In this state the group of
    // the free trade zone must not appear, so gCredPresOper is the last child.
    Grupo(nfe).gCredPresIBSZFM.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensCapital;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(kIBSCBS).last(), QStringLiteral("gCredPresOper")); // and no ZFM group
    const QString g = kIBSCBS + QStringLiteral("/n:gCredPresOper");
    EXPECT_EQ(x.Filhos(g), (QStringList{"vBCCredPres", "cCredPres", "gIBSCredPres", "gCBSCredPres"}));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:cCredPres")), QStringLiteral("03"));
    EXPECT_EQ(x.Filhos(g + QStringLiteral("/n:gIBSCredPres")), (QStringList{"pCredPres", "vCredPresCondSus"}));
    EXPECT_EQ(x.Filhos(g + QStringLiteral("/n:gCBSCredPres")), (QStringList{"pCredPres", "vCredPres"}));
}

TEST(EscritorIBSCBS, CreditoPresumidoDaZonaFranca)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherIBSCBS(nfe, TCSTIBSCBS::cst000);
    TCredPresIBSZFM &z = Grupo(nfe).gCredPresIBSZFM;
    // As in the adjustment group, the day is dropped: November 30 becomes 2026-11.
    z.competApur = QDateTime(QDate(2026, 11, 30), QTime());
    // This type is written as 0, a real code and not the absence of one, so the writer must not
    // skip it. The credit value is also kept although it was never filled.
    z.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpSemCredito;
    ConsultaXml x(GerarXml(nfe));
    const QString g = kIBSCBS + QStringLiteral("/n:gCredPresIBSZFM");
    EXPECT_EQ(x.Filhos(g), (QStringList{"competApur", "tpCredPresIBSZFM", "vCredPresIBSZFM"}));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:competApur")), QStringLiteral("2026-11"));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:tpCredPresIBSZFM")), QStringLiteral("0"));
}

TEST(EscritorIBSCBS, TotaisComSubgruposSoQuandoHaValor)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherIBSCBS(nfe, TCSTIBSCBS::cst000);
    TIBSCBSTot &t = nfe.total.IBSCBSTot;
    // Each total below is filled with a single field, to show which fields open their sub-group
    // and which do not.
    t.vBCIBSCBS = 100;
    t.gIBS.gIBSMun.vIBSMun = 5; // not among the values that open gIBS
    // The conditional credit alone opens gCBS, and the other four fields come along.
    t.gCBS.vCredPresCondSus = 0.5;
    t.gMono.vCBSMonoRet = 2;
    t.gEstornoCred.vIBSEstCred = 1;
    {
        ConsultaXml x(GerarXml(nfe));
        // gIBS is missing although its municipal value is 5, so that amount would be lost from the
        // XML if vIBS were left at zero.
        EXPECT_EQ(x.Filhos(kTot), (QStringList{"vBCIBSCBS", "gCBS", "gMono", "gEstornoCred"}));
        EXPECT_EQ(x.Filhos(kTot + QStringLiteral("/n:gCBS")),
                  (QStringList{"vDif", "vDevTrib", "vCBS", "vCredPres", "vCredPresCondSus"}));
        EXPECT_EQ(x.Texto(kTot + QStringLiteral("/n:gMono/n:vCBSMonoRet")), QStringLiteral("2.00"));
    }
    // The total tax opens gIBS. The municipal 5 filled earlier was still in the model and is now
    // written.
    t.gIBS.vIBS = 5;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(kTot + QStringLiteral("/n:gIBS")),
              (QStringList{"gIBSUF", "gIBSMun", "vIBS", "vCredPres", "vCredPresCondSus"}));
    EXPECT_EQ(x.Texto(kTot + QStringLiteral("/n:gIBS/n:gIBSMun/n:vIBSMun")), QStringLiteral("5.00"));
}

TEST(EscritorIBSCBS, DocumentoReferenciadoNoFimDoItemComChaveConferida)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TDFeReferenciado &r = nfe.det.GetItem(0)->DFeReferenciado;
    // A key made of blanks counts as no key, so the whole group is left out and no empty element
    // remains.
    r.chaveAcesso = QStringLiteral("  ");
    {
        ConsultaXml x(GerarXml(nfe));
        EXPECT_EQ(x.Conta(QStringLiteral("//n:DFeReferenciado")), 0);
    }
    r.chaveAcesso = QStringLiteral("41240111222333000181550010000025801876543219");
    r.nItem = 2;
    {
        QStringList alertas;
        ConsultaXml x(GerarXml(nfe, &alertas));
        // The reference belongs to the item itself, after everything else in det, and not to
        // imposto.
        EXPECT_EQ(x.Filhos(QStringLiteral("//n:det[1]")).last(), QStringLiteral("DFeReferenciado"));
        EXPECT_EQ(x.Filhos(QStringLiteral("//n:DFeReferenciado")), (QStringList{"chaveAcesso", "nItem"}));
        EXPECT_EQ(x.Texto(QStringLiteral("//n:DFeReferenciado/n:nItem")), QStringLiteral("2"));
        EXPECT_TRUE(alertas.isEmpty()) << alertas.join('\n').toStdString();
    }
    // The right check digit is 9, as in the key used above; here it is 0. The key is still written
    // as given, and an alert for VB02 is what tells the caller.
    r.chaveAcesso = QStringLiteral("41240111222333000181550010000025801876543210"); // wrong check digit
    // Item number zero means that no item was informed, so nItem is omitted and the key stands
    // alone.
    r.nItem = 0;
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:DFeReferenciado")), QStringList{QStringLiteral("chaveAcesso")});
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("VB02"), QStringLiteral("Conteúdo inválido")));
}

TEST(EscritorIBSCBS, PagamentoAntecipadoCemChavesEUmAlerta)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // 100 is one above the limit of 99. The same key is repeated in all of them, and no reference
    // is dropped as a duplicate.
    for (int i = 0; i < 100; ++i)
        nfe.ide.gPagAntecipado.New()->refNFe = QStringLiteral("41240111222333000181550010000025801876543219");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    // The group must close ide. All references share one gPagAntecipado, so the group is counted
    // once and its refNFe children 100 times.
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:ide")).last(), QStringLiteral("gPagAntecipado"));
    EXPECT_EQ(x.Conta(QStringLiteral("//n:ide/n:gPagAntecipado")), 1);
    EXPECT_EQ(x.Conta(QStringLiteral("//n:ide/n:gPagAntecipado/n:refNFe")), 100);
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("BB02"), QStringLiteral("Máximo 99")));
}
