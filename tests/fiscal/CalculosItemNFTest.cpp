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

} // namespace
