// The transport group: carrier, retained ICMS, vehicles, volumes and seals.
#include "AjudaEscritor.h"

#include <gtest/gtest.h>

namespace {

// Base path of the group; the tests append the subgroup and the tag to it.
const QString kTransp = QStringLiteral("/n:NFe/n:infNFe/n:transp");

} // namespace

TEST(EscritorTransporte, SemNadaSoModalidade)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    ConsultaXml x(GerarXml(nfe));
    // The subgroups are left out when empty, so modFrete is the only element that an unfilled
    // transport group still writes.
    EXPECT_EQ(x.Filhos(kTransp), QStringList{QStringLiteral("modFrete")});
    EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:modFrete")), QStringLiteral("9"));
}

// Fills every subgroup of the transport group that it lists, so that one note shows their order
// and the order of the fields inside them.
TEST(EscritorTransporte, OrdemCompletaDosGrupos)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TTransp &t = nfe.transp;
    t.modFrete = TpcnModalidadeFrete::mfContaDestinatario;
    // The punctuation is removed before writing, and the fourteen digits left make it a CNPJ
    // element; eleven digits give a CPF, as CNPJOuCPFDaTransportadoraValidado shows.
    t.transporta.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    t.transporta.xNome = QStringLiteral("TRANSPORTES LTDA");
    t.transporta.IE = QStringLiteral("901.23456-78");
    t.transporta.xEnder = QStringLiteral("RODOVIA BR 116 KM 10");
    t.transporta.xMun = QStringLiteral("CURITIBA");
    t.transporta.UF = QStringLiteral("PR");
    t.retTransp.vServ = Currency(100);
    t.retTransp.vBCRet = Currency(100);
    t.retTransp.pICMSRet = Currency(12);
    t.retTransp.vICMSRet = Currency(12);
    // Reduced to digits as well, so "5.352" is written as 5352.
    t.retTransp.CFOP = QStringLiteral("5.352");
    t.retTransp.cMunFG = 4106902;
    t.veicTransp.placa = QStringLiteral("ABC1D23");
    t.veicTransp.UF = QStringLiteral("PR");
    t.veicTransp.RNTC = QStringLiteral("12345678");
    // New() adds the entry to the collection and returns it, so the fields are filled after it is
    // already part of the note.
    TReboqueCollectionItem *r = t.reboque.New();
    r->placa = QStringLiteral("XYZ9876");
    r->UF = QStringLiteral("SC");
    t.vagao = QStringLiteral("VAGAO1");
    t.balsa = QStringLiteral("BALSA1");
    TVolCollectionItem *v = t.vol.New();
    v->qVol = 3;
    v->esp = QStringLiteral("CAIXA");
    v->marca = QStringLiteral("ACME");
    v->nVol = QStringLiteral("1-3");
    v->pesoL = Currency::parse(QStringLiteral("12.5"));
    // Weights have three places, unlike the two of the amounts: 13.1234 becomes 13.123 and 12.5
    // becomes 12.500.
    v->pesoB = Currency::parse(QStringLiteral("13.1234"));
    // Each seal gets a lacres element of its own, so two seals give two lacres children at the end
    // of vol, not one with two numbers.
    v->lacres.New()->nLacre = QStringLiteral("L1");
    v->lacres.New()->nLacre = QStringLiteral("L2");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Filhos(kTransp), (QStringList{"modFrete", "transporta", "retTransp", "veicTransp", "reboque", "vagao",
                                              "balsa", "vol"}));
    EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:modFrete")), QStringLiteral("1"));
    EXPECT_EQ(x.Filhos(kTransp + QStringLiteral("/n:transporta")),
              (QStringList{"CNPJ", "xNome", "IE", "xEnder", "xMun", "UF"}));
    EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:transporta/n:CNPJ")), QStringLiteral("11222333000181"));
    EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:transporta/n:IE")), QStringLiteral("9012345678"));
    EXPECT_EQ(x.Filhos(kTransp + QStringLiteral("/n:retTransp")),
              (QStringList{"vServ", "vBCRet", "pICMSRet", "vICMSRet", "CFOP", "cMunFG"}));
    EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:retTransp/n:pICMSRet")), QStringLiteral("12.00"));
    EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:retTransp/n:CFOP")), QStringLiteral("5352"));
    EXPECT_EQ(x.Filhos(kTransp + QStringLiteral("/n:reboque")), (QStringList{"placa", "UF"}));
    EXPECT_EQ(x.Filhos(kTransp + QStringLiteral("/n:vol")),
              (QStringList{"qVol", "esp", "marca", "nVol", "pesoL", "pesoB", "lacres", "lacres"}));
    EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:vol/n:pesoL")), QStringLiteral("12.500"));
    EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:vol/n:pesoB")), QStringLiteral("13.123"));
    // XPath counts from 1, so lacres[2] is the second seal added.
    EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:vol/n:lacres[2]/n:nLacre")), QStringLiteral("L2"));
    // No alert may come from the punctuated CNPJ, IE and CFOP, which shows that their punctuation
    // is accepted on input.
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join('\n').toStdString();
}

namespace {

// ie is the text set in the note and escrito the text expected in the XML.
struct CasoIE {
    const char *nome;
    const char *ie;
    const char *escrito; // nullptr: no IE element
};

void PrintTo(const CasoIE &c, std::ostream *os) { *os << c.nome; }

class EscritorTransportadoraIE : public ::testing::TestWithParam<CasoIE>
{
};

} // namespace

// Only the exact word "ISENTO" (after trimming) survives; anything else is reduced to digits.
TEST_P(EscritorTransportadoraIE, IsentoOuSoDigitos)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // The name keeps the transporta group open, so a missing IE element is due to the IE rule and
    // not to an absent group.
    nfe.transp.transporta.xNome = QStringLiteral("TRANSPORTADOR");
    nfe.transp.transporta.IE = QString::fromUtf8(GetParam().ie);
    ConsultaXml x(GerarXml(nfe));
    const QString ie = kTransp + QStringLiteral("/n:transporta/n:IE");
    // A null escrito asks for no element at all, so it is checked by count. Comparing texts could
    // confuse a missing element with an empty one.
    if (!GetParam().escrito) {
        EXPECT_EQ(x.Conta(ie), 0);
        return;
    }
    EXPECT_EQ(x.Texto(ie), QString::fromUtf8(GetParam().escrito));
}

// "isento" in lower case is not the exact word, so it is reduced to its digits; none are left and
// the element is omitted. "123.456.789-0" goes the same way and keeps its ten digits.
INSTANTIATE_TEST_SUITE_P(Casos, EscritorTransportadoraIE,
                         ::testing::Values(CasoIE{"maiusculas", "ISENTO", "ISENTO"},
                                           CasoIE{"comBrancos", "  ISENTO ", "ISENTO"},
                                           CasoIE{"minusculas", "isento", nullptr},
                                           CasoIE{"pontuada", "123.456.789-0", "1234567890"},
                                           CasoIE{"vazia", "", nullptr}),
                         [](const ::testing::TestParamInfo<CasoIE> &i) { return std::string(i.param.nome); });

TEST(EscritorTransporte, TransportadoraSoComNomeSemDocumentoNemUF)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.transp.transporta.xNome = QStringLiteral("FULANO");
    // Blanks alone count as empty: no UF element is written and no alert is raised. The absent
    // document is accepted in the same way.
    nfe.transp.transporta.UF = QStringLiteral("  ");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Filhos(kTransp + QStringLiteral("/n:transporta")), QStringList{QStringLiteral("xNome")});
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join('\n').toStdString();
}

// An unknown UF is reported but still written, so the alert does not change the content of the
// note.
TEST(EscritorTransporte, UFInvalidaEscritaComAlertaEmCadaGrupo)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.transp.transporta.UF = QStringLiteral("XX");
    nfe.transp.veicTransp.placa = QStringLiteral("ABC1234");
    nfe.transp.veicTransp.UF = QStringLiteral("YY");
    TReboqueCollectionItem *r = nfe.transp.reboque.New();
    r->placa = QStringLiteral("DEF5678");
    r->UF = QStringLiteral("ZZ");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:transporta/n:UF")), QStringLiteral("XX"));
    // One identifier for each of the three groups, so a check lost in one of them is not hidden by
    // the alerts of the others.
    for (const char *id : {"X10", "X20", "X24"})
        EXPECT_TRUE(TemAlerta(alertas, QLatin1String(id), QStringLiteral("Conteúdo inválido"))) << id;
}

TEST(EscritorTransporte, CNPJOuCPFDaTransportadoraValidado)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.transp.transporta.CNPJCPF = QStringLiteral("529.982.247-25");
    {
        // A list local to this block, so its alerts cannot mix with those of the second run below.
        QStringList alertas;
        ConsultaXml x(GerarXml(nfe, &alertas));
        EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:transporta/n:CPF")), QStringLiteral("52998224725"));
        EXPECT_TRUE(alertas.isEmpty()) << alertas.join('\n').toStdString();
    }
    // The number accepted in OrdemCompletaDosGrupos with its last digit changed from 1 to 2. The
    // length is still right, so the alert comes from the check digits.
    nfe.transp.transporta.CNPJCPF = QStringLiteral("11222333000182");
    QStringList alertas;
    GerarXml(nfe, &alertas);
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("X04"), QStringLiteral("Conteúdo inválido")))
        << alertas.join('\n').toStdString();
}

TEST(EscritorTransporte, RetencaoSoComMunicipio)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // The municipality alone opens retTransp. All six fields are then written: the amounts as 0.00
    // and CFOP empty, with alert X16 for the missing value.
    nfe.transp.retTransp.cMunFG = 4106902;
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    const QString ret = kTransp + QStringLiteral("/n:retTransp");
    EXPECT_EQ(x.Filhos(ret), (QStringList{"vServ", "vBCRet", "pICMSRet", "vICMSRet", "CFOP", "cMunFG"}));
    for (const char *t : {"vServ", "vBCRet", "pICMSRet", "vICMSRet"})
        EXPECT_EQ(x.Texto(ret + QStringLiteral("/n:") + QLatin1String(t)), QStringLiteral("0.00")) << t;
    EXPECT_EQ(x.Texto(ret + QStringLiteral("/n:CFOP")), QStringLiteral(""));
    EXPECT_EQ(x.Texto(ret + QStringLiteral("/n:cMunFG")), QStringLiteral("4106902"));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("X16"), QStringLiteral("Nenhum valor informado")));
    // The municipality is a valid one, so X17 must stay silent; the next test gives the opposite
    // case.
    EXPECT_FALSE(TemAlerta(alertas, QStringLiteral("X17"), QStringLiteral("Conteúdo inválido")));
}

TEST(EscritorTransporte, MunicipioInvalidoDaRetencaoGeraAlerta)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Here CFOP opens the group and the municipality stays at zero. It is written as a single "0",
    // without padding to seven digits, and X17 reports it.
    nfe.transp.retTransp.CFOP = QStringLiteral("5352");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:retTransp/n:cMunFG")), QStringLiteral("0"));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("X17"), QStringLiteral("Conteúdo inválido")));
}

TEST(EscritorTransporte, SeisReboquesTodosEscritosComUmAlerta)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Plates ABC1230 to ABC1235, one trailer more than the maximum of five.
    for (int i = 0; i < 6; ++i)
        nfe.transp.reboque.New()->placa = QStringLiteral("ABC123") + QString::number(i);
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    // The sixth trailer is still written; the limit leads to an alert, not to a cut.
    EXPECT_EQ(x.Conta(kTransp + QStringLiteral("/n:reboque")), 6);
    // Counts the alerts by their identifier, since the excess must be reported once for the group
    // and not once for each trailer.
    EXPECT_EQ(alertas.filter(QStringLiteral("ID:X22/reboque")).size(), 1);
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("X22"), QStringLiteral("Máximo 5")));
}

TEST(EscritorTransporte, VolumeVazioAindaEscritoComQuantidadeZero)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // An entry with no fields set. Its presence in the collection is enough to write vol, where
    // qVol appears even at zero and the empty texts and weights are omitted.
    nfe.transp.vol.New();
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(kTransp + QStringLiteral("/n:vol")), QStringList{QStringLiteral("qVol")});
    EXPECT_EQ(x.Texto(kTransp + QStringLiteral("/n:vol/n:qVol")), QStringLiteral("0"));
}
