// The MDF-e code tables both ways, as one table of cases, and the maps of layouts,
// services, schemas, versions and event codes.
#include "mdfe/model/ZIDeConversaoMDFe.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mdfe;

namespace {

// One enumeration: its converters as ordinals and the code of every value in order.
struct Tabela {
    // Goes into the failure messages and also becomes the name of the generated test case, so it
    // must be unique among the tables and made of letters, digits or underscores only, as
    // GoogleTest requires.
    const char *nome;
    // Works on ordinals, not on the enumeration, so that tables of different enumerations share
    // this one parameter type.
    std::function<QString(int)> paraStr;
    std::function<int(bool &, const QString &)> deStr;
    // The position is the ordinal: codigos[i] must be the code of the value i, with no value left
    // out in the middle. The size also serves as the first ordinal past the table.
    std::vector<const char *> codigos;
};

// E is deduced from both converters, so a pair that belongs to two different enumerations does not
// compile.
template <class E>
Tabela Fazer(const char *nome, QString (*para)(E), E (*de)(bool &, const QString &), std::vector<const char *> codigos)
{
    // The lambdas hold copies of the function pointers and stay usable after the return. E(v) is
    // an unchecked cast, which lets the test pass an ordinal beyond the last value.
    return {nome, [para](int v) { return para(E(v)); }, [de](bool &ok, const QString &s) { return int(de(ok, s)); },
            std::move(codigos)};
}

class ConversaoMDFe : public ::testing::TestWithParam<Tabela>
{
};

TEST_P(ConversaoMDFe, CadaValorTemSeuCodigoEVolta)
{
    const Tabela &t = GetParam();
    // Each code goes out and back: in the Carga table i = 9 must give "10", and "10" must give 9
    // again. The checks are EXPECT, so one wrong code does not hide those after it.
    for (int i = 0; i < int(t.codigos.size()); ++i) {
        const QString codigo = QString::fromLatin1(t.codigos[size_t(i)]);
        EXPECT_EQ(t.paraStr(i), codigo) << t.nome << " valor " << i;
        // Starts false so that the converter has to set it; an untouched flag would fail the check
        // below.
        bool ok = false;
        EXPECT_EQ(t.deStr(ok, codigo), i) << t.nome << " código \"" << t.codigos[size_t(i)] << "\"";
        EXPECT_TRUE(ok) << t.nome << " código \"" << t.codigos[size_t(i)] << "\"";
    }
    // A value past the table has no code; a code outside it gives ok false and the first value.
    EXPECT_EQ(t.paraStr(int(t.codigos.size())), QString()) << t.nome;
    // Starts true for the opposite reason: the converter has to clear it. "77" is in none of the
    // tables below, so one unknown code serves them all.
    bool ok = true;
    EXPECT_EQ(t.deStr(ok, QStringLiteral("77")), 0) << t.nome;
    EXPECT_FALSE(ok) << t.nome;
}

// An empty string in a list is a real code, read back with ok true: it is the first value in
// TpValePed, CategCombVeic and TpAntecip but the last in IndAltoDesemp. Ordinal and code need not
// agree: "99" of Comp is ordinal 4, and "04" of CategCombVeic is ordinal 2. A value added to an
// enumeration needs its code here at the same position, or the check past the end fails.
INSTANTIATE_TEST_SUITE_P(
    Tabelas, ConversaoMDFe,
    ::testing::Values(
        Fazer("TpEmitente", TpEmitenteParaStr, StrParaTpEmitente, {"1", "2", "3"}),
        Fazer<TModalMDFe>("Modal", mdfe::ModalParaStr, mdfe::StrParaModal, {"1", "2", "3", "4"}),
        Fazer("Transportador", TransportadorParaStr, StrParaTransportador, {"0", "1", "2", "3"}),
        Fazer("RspSeg", RspSegParaStr, StrParaRspSeg, {"1", "2"}),
        Fazer("Carga", CargaParaStr, StrParaCarga,
              {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}),
        Fazer("IndPag", IndPagParaStr, StrParaIndPag, {"0", "1"}),
        Fazer("Comp", CompParaStr, StrParaComp, {"01", "02", "03", "04", "99"}),
        Fazer("TpValePed", TpValePedParaStr, StrParaTpValePed, {"", "01", "02", "03", "04"}),
        // The axle categories skip 03, 05 and 09.
        Fazer("CategCombVeic", CategCombVeicParaStr, StrParaCategCombVeic,
              {"", "02", "04", "06", "07", "08", "10", "11", "12", "13", "14"}),
        Fazer("TpAntecip", TpAntecipParaStr, StrParaTpAntecip, {"", "0", "1", "2"}),
        Fazer("IndAltoDesemp", IndAltoDesempParaStr, StrParaIndAltoDesemp, {"1", ""}),
        Fazer("Servico", LayOutParaServico, ServicoParaLayOut,
              {"MDFeRecepcao", "MDFeRetRecepcao", "MDFeConsultaProtocolo", "MDFeStatusServico", "RecepcaoEvento",
               "MDFeConsNaoEnc", "MDFeDistDFeInt", "MDFeRecepcaoSinc"})),
    [](const ::testing::TestParamInfo<Tabela> &i) { return std::string(i.param.nome); });

} // namespace

TEST(ConversaoMDFeCasos, CodigosQueNaoExistemOuSaoVazios)
{
    bool ok = true;
    EXPECT_EQ(StrParaCategCombVeic(ok, QStringLiteral("03")), TcategCombVeic::tcNenhum);
    EXPECT_FALSE(ok);
    // Two codes from the gaps and the one just after the last, "14". The flag is set to true
    // before each call, so a result left from the previous code cannot pass.
    for (const char *c : {"05", "09", "15"}) {
        ok = true;
        StrParaCategCombVeic(ok, QLatin1String(c));
        EXPECT_FALSE(ok) << c;
    }
    // Here the "none" value has a code of its own, "0", while tcNenhum above is written as an
    // empty string.
    EXPECT_EQ(TransportadorParaStr(TTransportadorMDFe::ttNenhum), QStringLiteral("0"));
    EXPECT_EQ(RspSegParaDescricao(TRspSegMDFe::rsEmitente), QStringLiteral("EMITENTE"));
    EXPECT_EQ(RspSegParaDescricao(TRspSegMDFe::rsTomadorServico), QStringLiteral("TOMADOR SERVICO"));
    // These two layouts have no service name, so they are checked here and not in the Servico
    // table, where every listed name must convert back.
    EXPECT_EQ(LayOutParaServico(TLayOutMDFe::LayMDFeURLQRCode), QString());
    EXPECT_EQ(LayOutParaServico(TLayOutMDFe::LayURLConsultaMDFe), QString());
}

TEST(ConversaoMDFeCasos, VersoesEVersaoDoModal)
{
    // v is the version expected even when ok is false: an unknown number falls back to ve100, so
    // callers can tell a real 1.00 from a failure only by ok.
    struct Caso {
        double d;
        TVersaoMDFe v;
        bool ok;
    };
    // 2.0 lies between the two known versions and 4.0 above them; neither is taken to the nearest
    // one.
    for (const Caso &c : {Caso{1.0, TVersaoMDFe::ve100, true}, Caso{3.0, TVersaoMDFe::ve300, true},
                          Caso{2.0, TVersaoMDFe::ve100, false}, Caso{4.0, TVersaoMDFe::ve100, false},
                          Caso{0.0, TVersaoMDFe::ve100, false}}) {
        // Starts as the opposite of the expected result, so the converter must write the flag both
        // on success and on failure.
        bool ok = !c.ok;
        EXPECT_EQ(DblParaVersaoMDFe(ok, c.d), c.v) << c.d;
        EXPECT_EQ(ok, c.ok) << c.d;
    }
    EXPECT_EQ(VersaoMDFeParaDbl(TVersaoMDFe::ve100), 1.0);
    EXPECT_EQ(VersaoMDFeParaDbl(TVersaoMDFe::ve300), 3.0);
    for (TModalMDFe m : {TModalMDFe::moRodoviario, TModalMDFe::moAereo, TModalMDFe::moAquaviario,
                         TModalMDFe::moFerroviario}) {
        EXPECT_EQ(ObterVersaoModal(TVersaoMDFe::ve100, m), QStringLiteral("1.00"));
        EXPECT_EQ(ObterVersaoModal(TVersaoMDFe::ve300, m), QStringLiteral("3.00"));
    }
    // An ordinal outside the enumeration gives an empty version, not the one the four modes share.
    EXPECT_EQ(ObterVersaoModal(TVersaoMDFe::ve300, TModalMDFe(9)), QString());
}

TEST(ConversaoMDFeCasos, LeiautesParaSchemasENomesDeArquivo)
{
    using L = TLayOutMDFe;
    using Sc = TSchemaMDFe;
    // Both reception layouts use the same schema, and the two URL layouts, which have no message
    // to validate, map to schErro.
    const std::pair<L, Sc> casos[] = {{L::LayMDFeRecepcao, Sc::schMDFe},
                                      {L::LayMDFeRecepcaoSinc, Sc::schMDFe},
                                      {L::LayMDFeRetRecepcao, Sc::schconsReciMDFe},
                                      {L::LayMDFeConsulta, Sc::schconsSitMDFe},
                                      {L::LayMDFeStatusServico, Sc::schconsStatServMDFe},
                                      {L::LayMDFeEvento, Sc::schEventoMDFe},
                                      {L::LayMDFeConsNaoEnc, Sc::schconsMDFeNaoEnc},
                                      {L::LayMDFeDistDFeInt, Sc::schdistDFeInt},
                                      {L::LayMDFeURLQRCode, Sc::schErro},
                                      {L::LayURLConsultaMDFe, Sc::schErro}};
    for (const auto &[l, s] : casos)
        EXPECT_EQ(LayOutParaSchema(l), s) << int(l);
    // The name is the enumerator without its "sch" prefix, with the case of the rest kept.
    EXPECT_EQ(SchemaMDFeParaStr(Sc::schMDFe), QStringLiteral("MDFe"));
    EXPECT_EQ(SchemaMDFeParaStr(Sc::schevCancMDFe), QStringLiteral("evCancMDFe"));
    EXPECT_EQ(SchemaMDFeParaStr(Sc::schmdfeModalRodoviario), QStringLiteral("mdfeModalRodoviario"));
    EXPECT_EQ(SchemaMDFeParaStr(Sc::schevAlteracaoPagtoServMDFe), QStringLiteral("evAlteracaoPagtoServMDFe"));
}

TEST(ConversaoMDFeCasos, CodigosDeEventoPeloRegistroCompartilhado)
{
    using E = TZIDeTipoEvento;
    // "-99999" is itself a known code: it gives teNaoMapeado with ok true, whereas the unknown
    // "110110" further down gives the same value with ok false.
    const std::pair<const char *, E> casos[] = {
        {"-99999", E::teNaoMapeado},     {"110111", E::teCancelamento},        {"110112", E::teEncerramento},
        {"110114", E::teInclusaoCondutor}, {"110115", E::teInclusaoDFe},      {"110116", E::tePagamentoOperacao},
        {"310112", E::teEncerramentoFisco}, {"510620", E::teRegistroPassagemBRId},
        {"110117", E::teConfirmaServMDFe}, {"110118", E::teAlteracaoPagtoServMDFe}};
    for (const auto &[codigo, tipo] : casos) {
        bool ok = false;
        EXPECT_EQ(StrParaTpEventoMDFe(ok, QLatin1String(codigo)), tipo) << codigo;
        EXPECT_TRUE(ok) << codigo;
        // Shared code reaches the same converter through the family key.
        ok = false;
        // No registration call comes before this in the test, so the converter must already be
        // registered under "MDFe" by the time it runs.
        EXPECT_EQ(StrParaTpEventoRegistrado(ok, QLatin1String(codigo), QStringLiteral("MDFe")), tipo) << codigo;
        EXPECT_TRUE(ok) << codigo;
    }
    bool ok = true;
    EXPECT_EQ(StrParaTpEventoMDFe(ok, QStringLiteral("110110")), E::teNaoMapeado);
    EXPECT_FALSE(ok);
    // A second registration keeps the first converter.
    IniciarConversaoMDFe();
    ok = false;
    EXPECT_EQ(StrParaTpEventoRegistrado(ok, QStringLiteral("110114"), QStringLiteral("MDFe")), E::teInclusaoCondutor);
}
