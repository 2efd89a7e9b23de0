// The computations of the NF item forms, by tables.
#include "fiscal/CalculosItemNF.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace CalculosItemNF;

Currency C(const char *s) { return Currency::parseC(QString::fromLatin1(s)); }

struct CasoUnitario {
    const char *nome, *qcom, *vuncom, *qtrib, *esperado;
};
void PrintTo(const CasoUnitario &c, std::ostream *os) { *os << c.nome; }

class UnitarioTributavel : public ::testing::TestWithParam<CasoUnitario> {};

TEST_P(UnitarioTributavel, DezCasasDecimais)
{
    const CasoUnitario &c = GetParam();
    EXPECT_EQ(ValorUnitarioTributavel(C(c.qcom), C(c.vuncom), C(c.qtrib)).toStdString(), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, UnitarioTributavel,
    ::testing::Values(CasoUnitario{"dez_a_2_50_por_25", "10", "2.5", "25", "1,0000000000"},
                      CasoUnitario{"quantidade_tributavel_zero", "10", "2.5", "0", "0,0000000000"},
                      CasoUnitario{"valor_unitario_zero", "10", "0", "3", "0,0000000000"},
                      CasoUnitario{"dizima", "1", "10", "3", "3,3333333333"},
                      CasoUnitario{"arredonda_par_na_decima_casa", "1", "1", "16", "0,0625000000"},
                      CasoUnitario{"arredonda_para_cima", "2", "1", "3", "0,6666666667"},
                      CasoUnitario{"valores_grandes", "99999", "99999.9999", "0.0001", "99998999900001,0000000000"},
                      CasoUnitario{"negativo", "1", "-5", "2", "-2,5000000000"}),
    [](const auto &i) { return std::string(i.param.nome); });

struct CasoPIS {
    const char *nome;
    const char *base, *aliquota, *baseItem;
    RegraPISCOFINS regra;
    std::optional<BaseCalculada> anterior;
    std::optional<int> cst;
    const char *baseEsperada, *aliquotaEsperada, *valor;
};
void PrintTo(const CasoPIS &c, std::ostream *os) { *os << c.nome; }

class PISCOFINSPelaRegra : public ::testing::TestWithParam<CasoPIS> {};

TEST_P(PISCOFINSPelaRegra, BaseAliquotaEValor)
{
    const CasoPIS &c = GetParam();
    const auto r = CalculaPISCOFINS(C(c.base), C(c.aliquota), C(c.baseItem), c.regra, c.anterior);
    EXPECT_EQ(r.cst, c.cst);
    EXPECT_EQ(r.base, C(c.baseEsperada)) << toString(r.base).toStdString();
    EXPECT_EQ(r.aliquota, C(c.aliquotaEsperada));
    EXPECT_EQ(r.valor, C(c.valor)) << toString(r.valor).toStdString();
}

const RegraPISCOFINS regra165{true, 1, C("1.65"), Currency()};
const RegraPISCOFINS regra165Red40{true, 1, C("1.65"), C("40")};

INSTANTIATE_TEST_SUITE_P(
    Casos, PISCOFINSPelaRegra,
    ::testing::Values(
        CasoPIS{"base_vazia_toma_base_do_item_e_regra", "0", "0", "100", regra165, std::nullopt, 1, "100", "1.65", "1.65"},
        CasoPIS{"reducao_40", "0", "0", "100", regra165Red40, std::nullopt, 1, "60", "1.65", "0.99"},
        // Pressed again: the shown 60,00 came from the gross 100,00, so it is reduced from 100,00 again.
        CasoPIS{"segundo_clique_nao_reduz_de_novo", "60", "1.65", "100", regra165Red40, BaseCalculada{C("60"), C("100")},
                std::nullopt, "60", "1.65", "0.99"},
        CasoPIS{"base_digitada_depois_e_bruta", "200", "1.65", "100", regra165Red40, BaseCalculada{C("60"), C("100")},
                std::nullopt, "120", "1.65", "1.98"},
        CasoPIS{"aliquota_digitada_fica", "0", "3", "100", regra165, std::nullopt, 1, "100", "3", "3"},
        CasoPIS{"sem_regra_cst_fica", "0", "0", "100", RegraPISCOFINS{}, std::nullopt, std::nullopt, "100", "0", "0"},
        CasoPIS{"sem_aliquota_nao_reduz", "0", "0", "100", RegraPISCOFINS{true, 49, Currency(), C("40")}, std::nullopt,
                49, "100", "0", "0"},
        CasoPIS{"reducao_em_quatro_casas", "0", "0", "33.33", RegraPISCOFINS{true, 1, C("7.6"), C("33.33")},
                std::nullopt, 1, "22.2211", "7.6", "1.69"}),
    [](const auto &i) { return std::string(i.param.nome); });

struct CasoInter {
    const char *nome;
    int inter;
    const char *vbc, *pdest, *baseItem;
    int interEsperado;
    const char *vbcEsperada, *pdestEsperada, *vicms, *vfcp;
};
void PrintTo(const CasoInter &c, std::ostream *os) { *os << c.nome; }

class ICMSInterestadualCalculo : public ::testing::TestWithParam<CasoInter> {};

TEST_P(ICMSInterestadualCalculo, PadroesEValores)
{
    const CasoInter &c = GetParam();
    ICMSInterestadual v;
    v.inter = c.inter;
    v.vbc = C(c.vbc);
    v.pdest = C(c.pdest);
    const auto r = CalculaICMSInterestadual(v, C(c.baseItem));
    EXPECT_EQ(r.inter, c.interEsperado);
    EXPECT_EQ(r.vbc, C(c.vbcEsperada));
    EXPECT_EQ(r.vbcfcp, C(c.baseItem));
    EXPECT_EQ(r.pfcp, C("2"));
    EXPECT_EQ(r.pdest, C(c.pdestEsperada));
    EXPECT_EQ(r.vicms, C(c.vicms)) << toString(r.vicms).toStdString();
    EXPECT_EQ(r.vfcp, C(c.vfcp));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ICMSInterestadualCalculo,
    ::testing::Values(CasoInter{"vazio_toma_padroes", 0, "0", "0", "1000", 12, "1000", "12", "0", "20"},
                      CasoInter{"sete_com_dezoito", 7, "1000", "18", "1000", 7, "1000", "18", "110", "20"},
                      CasoInter{"negativo_vira_zero", 12, "1000", "7", "1000", 12, "1000", "7", "0", "20"},
                      CasoInter{"quatro_com_base_digitada", 4, "333.33", "17.5", "1000", 4, "333.33", "17.5",
                                "44.9996", "20"}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(CalculaIPI, BaseVaziaTomaABaseDoItem)
{
    EXPECT_EQ(CalculaIPI(Currency(), C("10"), C("250")), std::make_pair(C("250"), C("25")));
    EXPECT_EQ(CalculaIPI(C("100"), C("10"), C("250")), std::make_pair(C("100"), C("10")));
    // A rate of four places is not cut before it multiplies.
    EXPECT_EQ(CalculaIPI(C("1000"), C("3.2567"), C("0")).second, C("32.567"));
    EXPECT_EQ(CalculaIPI(Currency(), C("10"), Currency()).second, Currency());
}

TEST(OrigemCombustivel, RestanteEOrigemAGravar)
{
    EXPECT_EQ(OrigemRestante(C("90")), C("10"));
    EXPECT_EQ(OrigemRestante(Currency()), C("100"));
    EXPECT_EQ(OrigemRestante(C("120")), C("-20"));
    EXPECT_EQ(OrigemAGravar(3, 5), 3);
    EXPECT_EQ(OrigemAGravar(0, 5), 0);
    EXPECT_EQ(OrigemAGravar(-1, 9), 9); // nothing selected: never -1
}

TEST(VeiculoNovo, FaltaONomeDaPrimeiraListaVazia)
{
    const QList<std::pair<QString, int>> tudo{{QStringLiteral("Tipo de Combustível"), 16}, {QStringLiteral("Cód Cor Denatran"), 4}};
    const QList<std::pair<QString, int>> semCor{{QStringLiteral("Tipo de Combustível"), 16}, {QStringLiteral("Cód Cor Denatran"), -1}};
    EXPECT_TRUE(FaltaNoVeiculo(QStringLiteral("9BWZZZ377VT004251"), tudo).isEmpty());
    EXPECT_EQ(FaltaNoVeiculo(QStringLiteral("9BWZZZ377VT004251"), semCor), QStringLiteral("Cód Cor Denatran"));
    // Six characters are no vehicle: the row goes, nothing is missing.
    EXPECT_TRUE(FaltaNoVeiculo(QStringLiteral("9BWZZZ"), semCor).isEmpty());
    EXPECT_EQ(FaltaNoVeiculo(QStringLiteral("ÇÃOÉÍÓÚ"), semCor), QStringLiteral("Cód Cor Denatran"));
}


// ---- the tax rows of an item built from a product (editor) or a sale line ----

struct CasoItem {
    const char *nome;
    int cst;
    const char *valor, *qtrib;
    RegraItem regra;
    bool icms;
    const char *vbc, *vicms, *vmono;
    const char *vbcpis, *vpis, *vbccofins, *vcofins;
};
void PrintTo(const CasoItem &c, std::ostream *os) { *os << c.nome; }

class ImpostosDoItem : public ::testing::TestWithParam<CasoItem> {};

TEST_P(ImpostosDoItem, ICMSPISCOFINS)
{
    const CasoItem &c = GetParam();
    const ImpostosItem r = CalculaImpostosItem(c.cst, C(c.valor), C(c.qtrib), c.regra);
    EXPECT_EQ(r.icmsCalculado, c.icms);
    EXPECT_EQ(r.vbc, C(c.vbc)) << toString(r.vbc).toStdString();
    EXPECT_EQ(r.vicms, C(c.vicms)) << toString(r.vicms).toStdString();
    EXPECT_EQ(r.vicmsmonoret, C(c.vmono)) << toString(r.vicmsmonoret).toStdString();
    EXPECT_EQ(r.vbcpis, C(c.vbcpis));
    EXPECT_EQ(r.vpis, C(c.vpis)) << toString(r.vpis).toStdString();
    EXPECT_EQ(r.vbccofins, C(c.vbccofins));
    EXPECT_EQ(r.vcofins, C(c.vcofins)) << toString(r.vcofins).toStdString();
    // The rule's rates reach the row whatever the code.
    EXPECT_EQ(r.picms, c.regra.picms);
    EXPECT_EQ(r.predbc, c.regra.predbc);
    EXPECT_EQ(r.modbc, c.cst == 0 || c.cst == 20 ? 3 : 0);
}

RegraItem regra(const char *picms, const char *pred, const char *adrem = "0", const char *ppis = "0",
                const char *pcofins = "0", const char *predPis = "0")
{
    return RegraItem{C(picms), C(pred), C(adrem), C(ppis), C(pcofins), C(predPis)};
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ImpostosDoItem,
    ::testing::Values(
        CasoItem{"cst20_reducao40_aliquota18", 20, "100", "1", regra("18", "40"), true, "60", "10.8", "0", "0", "0", "0", "0"},
        CasoItem{"cst20_sem_reducao_base_cheia", 20, "100", "1", regra("18", "0"), true, "100", "18", "0", "0", "0", "0", "0"},
        CasoItem{"cst20_sem_aliquota_nao_reduz", 20, "100", "1", regra("0", "40"), true, "100", "0", "0", "0", "0", "0", "0"},
        CasoItem{"cst00_base_e_o_valor", 0, "33.33", "1", regra("18", "40"), true, "33.33", "6", "0", "0", "0", "0", "0"},
        // 26,50 x 3,83 % = 1,01495: rounded once, not through four places first (1,0150 -> 1,02).
        CasoItem{"cst00_arredonda_uma_vez", 0, "26.5", "1", regra("3.83", "0"), true, "26.5", "1.01", "0", "0", "0", "0", "0"},
        CasoItem{"cst61_tres_vezes_adrem", 61, "10", "3", regra("0", "0", "1.2345"), true, "0", "0", "3.7", "0", "0", "0", "0"},
        CasoItem{"cst102_nada_calculado", 102, "100", "1", regra("18", "10"), false, "0", "0", "0", "0", "0", "0", "0"},
        CasoItem{"pis_cofins_aliquota", 102, "100", "1", regra("0", "0", "0", "1.65", "7.6"), false, "0", "0", "0",
                 "100", "1.65", "100", "7.6"},
        CasoItem{"pis_cofins_com_reducao", 102, "100", "1", regra("0", "0", "0", "1.65", "7.6", "40"), false, "0", "0",
                 "0", "60", "0.99", "60", "4.56"},
        CasoItem{"pis_aliquota_zero_base_zero", 102, "100", "1", regra("0", "0", "0", "0", "3", "40"), false, "0", "0",
                 "0", "0", "0", "60", "1.8"}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---- the ICMS forms ----

struct CasoICMS {
    const char *nome;
    FormaICMS forma;
    ValoresICMS valores;
    const char *baseItem, *aliquotaRegra, *reducaoRegra;
    std::optional<BaseCalculada> anterior;
    bool proposta;
    const char *vbc, *picms, *predbc, *vicms;
    bool diferido;
    const char *vicmsop, *vicmsdif;
};
void PrintTo(const CasoICMS &c, std::ostream *os) { *os << c.nome; }

class ICMSDoFormulario : public ::testing::TestWithParam<CasoICMS> {};

TEST_P(ICMSDoFormulario, BaseAliquotaReducaoEValor)
{
    const CasoICMS &c = GetParam();
    const ResultadoICMS r =
        CalculaICMS(c.forma, c.valores, C(c.baseItem), C(c.aliquotaRegra), C(c.reducaoRegra), c.anterior);
    EXPECT_EQ(r.baseProposta, c.proposta);
    EXPECT_EQ(r.vbc, C(c.vbc)) << toString(r.vbc).toStdString();
    EXPECT_EQ(r.picms, C(c.picms));
    EXPECT_EQ(r.predbc, C(c.predbc));
    EXPECT_EQ(r.vicms, C(c.vicms)) << toString(r.vicms).toStdString();
    EXPECT_EQ(r.diferido, c.diferido);
    if (c.diferido) {
        EXPECT_EQ(r.vicmsop, C(c.vicmsop)) << toString(r.vicmsop).toStdString();
        EXPECT_EQ(r.vicmsdif, C(c.vicmsdif)) << toString(r.vicmsdif).toStdString();
    }
}

ValoresICMS vals(const char *vbc, const char *picms, const char *pred = "0", const char *pdif = "0")
{
    return ValoresICMS{C(vbc), C(picms), C(pred), C(pdif)};
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ICMSDoFormulario,
    ::testing::Values(
        CasoICMS{"f00_vazio_toma_base_e_regra", FormaICMS::Exata, vals("0", "0"), "250", "18", "0", {}, true, "250",
                 "18", "0", "45", false, nullptr, nullptr},
        // The exact product, rounded once by the two places shown.
        CasoICMS{"f00_produto_exato", FormaICMS::Exata, vals("26.5", "3.83"), "0", "0", "0", {}, false, "26.5", "3.83",
                 "0", "1.01", false, nullptr, nullptr},
        CasoICMS{"f00_sem_regra_fica_zero", FormaICMS::Exata, vals("0", "0"), "100", "0", "0", {}, true, "100", "0",
                 "0", "0", false, nullptr, nullptr},
        CasoICMS{"f20_reduz_mil_para_novecentos", FormaICMS::ComReducao, vals("1000", "18", "10"), "0", "0", "0", {},
                 false, "900", "18", "10", "162", false, nullptr, nullptr},
        // Pressed again on the base it showed: reduced from the same gross base.
        CasoICMS{"f20_segunda_vez_nao_acumula", FormaICMS::ComReducao, vals("900", "18", "10"), "0", "0", "0",
                 BaseCalculada{C("900"), C("1000")}, false, "900", "18", "10", "162", false, nullptr, nullptr},
        // A base typed after a press is gross as typed.
        CasoICMS{"f20_base_digitada_depois", FormaICMS::ComReducao, vals("500", "18", "10"), "0", "0", "0",
                 BaseCalculada{C("900"), C("1000")}, false, "450", "18", "10", "81", false, nullptr, nullptr},
        CasoICMS{"f20_reducao_da_regra", FormaICMS::ComReducao, vals("0", "0", "0"), "100", "18", "40", {}, true, "60",
                 "18", "40", "10.8", false, nullptr, nullptr},
        CasoICMS{"f900_sem_regra_nao_reduz", FormaICMS::ComReducao, vals("0", "0", "0"), "100", "0", "0", {}, true,
                 "100", "0", "0", "0", false, nullptr, nullptr},
        CasoICMS{"f51_diferimento", FormaICMS::Diferida, vals("1000", "18", "0", "33.33"), "0", "0", "0", {}, false,
                 "1000", "18", "0", "120.006", true, "180", "59.994"},
        // Form 51 keeps pRedBC without applying it; without a deferral the ICMS is whole.
        CasoICMS{"f51_sem_diferimento_nao_reduz", FormaICMS::Diferida, vals("1000", "18", "10", "0"), "0", "0", "0",
                 {}, false, "1000", "18", "10", "180", false, nullptr, nullptr}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(ICMSDoFormulario, DiferimentoMostraOsValoresArredondadosADuasCasas)
{
    const ResultadoICMS r = CalculaICMS(FormaICMS::Diferida, vals("1000", "18", "0", "33.33"), Currency(), Currency(),
                                        Currency(), std::nullopt);
    EXPECT_EQ(r.vicmsdif.format(2, false), QStringLiteral("59,99"));
    EXPECT_EQ(r.vicms.format(2, false), QStringLiteral("120,01"));
}

TEST(FCPEfetivoMonofasico, BasesPropostasEValores)
{
    // An empty FCP base takes the ICMS base.
    EXPECT_EQ(CalculaFCP(Currency(), C("2"), C("500")).base, C("500"));
    EXPECT_EQ(CalculaFCP(Currency(), C("2"), C("500")).valor, C("10"));
    EXPECT_EQ(CalculaFCP(C("100"), C("2.5"), C("500")).valor, C("2.5"));
    // Effective ICMS: the item's base reduced once.
    const ResultadoFCP e = CalculaICMSEfetivo(Currency(), C("10"), C("18"), C("200"));
    EXPECT_EQ(e.base, C("180"));
    EXPECT_EQ(e.valor, C("32.4"));
    EXPECT_EQ(CalculaICMSEfetivo(C("200"), C("10"), C("0"), C("999")).base, C("200"));
    // Single-phase: the item's quantity and the rule's ad-rem rate, the product rounded once.
    const Monofasico m = CalculaMonofasico(Currency(), Currency(), C("3"), C("1.2345"));
    EXPECT_EQ(m.quantidade, C("3"));
    EXPECT_EQ(m.adrem, C("1.2345"));
    EXPECT_EQ(m.valor, C("3.7"));
    EXPECT_EQ(CalculaMonofasico(C("2.5"), C("1.2345"), C("3"), C("9")).valor, C("3.09"));
}

} // namespace
