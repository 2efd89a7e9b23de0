/*
 * Checks the conversions between the texts used in electronic fiscal documents and the program's
 * enumerations, in both directions. Three styles of reading appear: StrPara functions report an
 * unknown text through ok and return a fallback value, Tentar functions return false and leave the
 * output alone, and TextoPara functions raise an error. The table-driven checks list a text, the
 * expected ordinal and the expected ok. Many expectations rest on ordinals, so reordering an
 * enumeration breaks them even when the texts are unchanged.
 */
#include "dfe/codes/ZIDeConversao.h"

#include "testutil/TabelaConversao.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Settles the exception class once, so the error cases below have to compare just the message.
QString MensagemDe(const std::function<void()> &f) { return MensagemDaExcecao<ZAZOdAzududiza>(f); }

} // namespace

TEST(Conversao, ConversorGenerico)
{
    // The lists are parallel: the text at an index belongs to the value at the same index. Here
    // "a" occurs at 0 and 2, with values 5 and 7, and value 6 belongs to both "B" and "c", so both
    // directions have a duplicate to resolve.
    const QStringList textos{"a", "B", "a", "c"};
    const std::vector<int> valores{5, 6, 7, 6};
    bool ok = false;
    EXPECT_EQ(ConverterTextoEmEnumerado(ok, "A", textos, valores), 7); // case ignored, last match wins
    EXPECT_TRUE(ok);
    EXPECT_EQ(ConverterTextoEmEnumerado(ok, "b", textos, valores), 6);
    EXPECT_EQ(ConverterTextoEmEnumerado(ok, "x", textos, valores), 5); // first value
    EXPECT_FALSE(ok);
    EXPECT_EQ(ConverterEnumeradoEmTexto(6, textos, valores), QStringLiteral("c")); // last text wins
    // Going to text there is no ok flag; a value outside the list shows as an empty text.
    EXPECT_EQ(ConverterEnumeradoEmTexto(9, textos, valores), QString());
}

TEST(Conversao, TabelasGerais)
{
    // The row {"3", 0, false} is the usual refusal: ok is false and the result is ordinal 0, which
    // is also what the valid text "1" gives. A caller must therefore look at ok, not at the value.
    ConfereStrPara<TZIDeTipoAmbiente>("StrParaTpAmb", StrParaTpAmb, {{"1", 0, true}, {"2", 1, true}, {"3", 0, false}, {"", 0, false}});
    // Texts start at "1" and ordinals at 0, so "9" gives 8, the ordinal of teOffLine, which is
    // written back as "9" further down.
    ConfereStrPara<TZIDeTipoEmissao>("StrParaTpEmis", StrParaTpEmis, {{"1", 0, true}, {"9", 8, true}, {"8", 7, true}, {"0", 0, false}});
    ConfereStrPara<TZIDeTipoImpressao>("StrParaTpImp", StrParaTpImp, {{"0", 0, true}, {"5", 5, true}, {"6", 0, false}});
    ConfereStrPara<TZIDeProcessoEmissao>("StrParaProcEmi", StrParaProcEmi, {{"3", 3, true}, {"4", 0, false}});
    ConfereStrPara<TTipoNFe>("StrParaTpNF", StrParaTpNF, {{"1", 1, true}, {"", 0, false}});
    // Text and ordinal run opposite ways here: "1" is ordinal 0 and "0" is ordinal 1. Casting the
    // digit to the enumeration would swap the two.
    ConfereStrPara<TIndicador>("StrParaIndicador", StrParaIndicador, {{"0", 1, true}, {"1", 0, true}, {"2", 0, false}});
    // An empty text is valid here and means tieNenhum, ordinal 0; "x" gives the same ordinal but
    // with ok false. For StrParaTpNF above, an empty text is refused.
    ConfereStrPara<TIndicadorEx>("StrParaIndicadorEx", StrParaIndicadorEx, {{"", 0, true}, {"1", 1, true}, {"0", 2, true}, {"x", 0, false}});
    ConfereStrPara<TindIEDest>("StrParaIndIEDest", StrParaIndIEDest, {{"9", 2, true}, {"3", 0, false}});
    ConfereStrPara<TSituacaoDFe>("StrParaSituacaoDFe", StrParaSituacaoDFe, {{"4", 3, true}, {"5", 0, false}});
    ConfereStrPara<TtpIntegra>("StrParaTpIntegra", StrParaTpIntegra, {{"", 0, true}, {"2", 2, true}, {"3", 0, false}});
    EXPECT_EQ(TpEmisParaStr(TZIDeTipoEmissao::teOffLine), QStringLiteral("9"));
    EXPECT_EQ(TpAmbParaStr(TZIDeTipoAmbiente::taHomologacao), QStringLiteral("2"));
    EXPECT_EQ(IndicadorExParaTexto(TIndicadorEx::tieNenhum), QString());
    EXPECT_EQ(IndicadorParaTexto(TIndicador::tiNao), QStringLiteral("0"));
    EXPECT_EQ(TipoImpressaoParaTexto(TZIDeTipoImpressao::tiMsgEletronica), QStringLiteral("5"));
}

TEST(Conversao, TabelaExataELevantamento)
{
    TZIDeTipoAmbiente a = TZIDeTipoAmbiente::taProducao;
    EXPECT_TRUE(TentarTextoParaTipoAmbiente(QStringLiteral("2"), a));
    EXPECT_EQ(a, TZIDeTipoAmbiente::taHomologacao);
    // Starts from a value other than the first of the enumeration, so a failed attempt that reset
    // the output would be noticed.
    a = TZIDeTipoAmbiente::taHomologacao;
    EXPECT_FALSE(TentarTextoParaTipoAmbiente(QStringLiteral("3"), a));
    EXPECT_EQ(a, TZIDeTipoAmbiente::taHomologacao); // untouched
    EXPECT_EQ(TextoParaTipoAmbiente(QStringLiteral("2")), TZIDeTipoAmbiente::taHomologacao);

    // Each message names the enumeration and repeats the refused text. The function is wrapped so
    // that the raise happens inside MensagemDe, not while the array is built.
    struct {
        std::function<void()> f;
        const char *mensagem;
    } casos[] = {
        {[] { TextoParaTipoAmbiente("3"); }, "Valor string inválido para TZIDeTipoAmbiente: 3"},
        {[] { TextoParaCSTIBSCBS("999"); }, "Valor string inválido para TCSTIBSCBS: 999"},
        {[] { TextoParaCCredPres("1"); }, "Valor string inválido para TcCredPres: 1"},
        {[] { TextoParaTpEnteGov("5"); }, "Valor string inválido para TtpEnteGov: 5"},
        {[] { TextoParaTpOperGov("3"); }, "Valor string inválido para TtpOperGov: 3"},
        {[] { TextoParaIndAceitacao("2"); }, "Valor string inválido para TIndAceitacao: 2"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MensagemDe(c.f), QString::fromUtf8(c.mensagem));
    // Empty text is accepted and gives cstNenhum, whereas the unknown code 999 above raises.
    EXPECT_EQ(TextoParaCSTIBSCBS(QString()), TCSTIBSCBS::cstNenhum);
    EXPECT_EQ(TextoParaCSTIBSCBS(QStringLiteral("830")), TCSTIBSCBS::cst830);
    EXPECT_EQ(TextoParaCCredPres(QStringLiteral("13")), TcCredPres::cp13);
    EXPECT_EQ(TextoParaTpEnteGov(QStringLiteral("4")), TtpEnteGov::tcgMunicipios);
    EXPECT_EQ(TextoParaIndAceitacao(QStringLiteral("1")), TIndAceitacao::iaAceite);
}

TEST(Conversao, UFESchemas)
{
    EXPECT_EQ(CodigoUFParaSigla(41), QStringLiteral("PR"));
    EXPECT_EQ(CodigoUFParaSigla(35), QStringLiteral("SP"));
    // An unknown code gives an empty text and no error.
    EXPECT_EQ(CodigoUFParaSigla(99), QString());
    EXPECT_EQ(CodigosUF().size(), 27u);
    // The file name is cut before the version part and gets the prefix sch, so procNFe_v4.00.xsd
    // is looked up as schprocNFe. A name that already has the prefix is taken as it is, and the
    // lookup ignores case.
    EXPECT_EQ(StrParaSchemaDFe(QStringLiteral("procNFe_v4.00.xsd")), TSchemaDFe::schprocNFe);
    EXPECT_EQ(StrParaSchemaDFe(QStringLiteral("resNFe_v1.01.xsd")), TSchemaDFe::schresNFe);
    EXPECT_EQ(StrParaSchemaDFe(QStringLiteral("schresEvento")), TSchemaDFe::schresEvento);
    EXPECT_EQ(StrParaSchemaDFe(QStringLiteral("RESNFE")), TSchemaDFe::schresNFe);
    EXPECT_EQ(StrParaSchemaDFe(QStringLiteral("procCTeSimp_v4.00.xsd")), TSchemaDFe::schprocCTeSimp);
    // Returns the error text, or an empty text if nothing was raised, so a missing error fails the
    // comparison.
    auto msg = [](const QString &s) {
        try {
            StrParaSchemaDFe(s);
        } catch (const std::runtime_error &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    // With nothing to look up, the message shows the bare prefix.
    EXPECT_EQ(msg(QString()), QStringLiteral("\"sch\" não é um valor TSchemaDFe válido."));
    // The test for an existing prefix does respect case: SCH is not recognised, a second prefix is
    // added, and the lookup fails.
    EXPECT_EQ(msg(QStringLiteral("SCHresNFe")), QStringLiteral("\"schSCHresNFe\" não é um valor TSchemaDFe válido."));
}

TEST(Conversao, Eventos)
{
    EXPECT_EQ(ZIDeDFeTabelas::TipoEvento().size(), 94);
    // Two events share the code 110112, so the code alone cannot tell which event was meant; the
    // names can.
    EXPECT_EQ(TpEventoParaStr(TZIDeTipoEvento::teCancSubst), QStringLiteral("110112"));
    EXPECT_EQ(TpEventoParaStr(TZIDeTipoEvento::teEncerramento), QStringLiteral("110112"));
    EXPECT_EQ(TpEventoParaStr(TZIDeTipoEvento::teCTeAutorizado), QStringLiteral("000000"));
    EXPECT_EQ(TipoEventoParaTexto(TZIDeTipoEvento::teNaoMapeado), QStringLiteral("-99999"));
    EXPECT_EQ(TipoEventoParaTexto(TZIDeTipoEvento::teAtualizacaoDataPrevisaoEntrega), QStringLiteral("112150"));
    // This event is in the enumeration but has no name, which shows as an empty text.
    EXPECT_EQ(TpEventoParaNome(TZIDeTipoEvento::teInsucessoEntregaNFe), QString());
    EXPECT_EQ(TpEventoParaNome(TZIDeTipoEvento::teCancSubst), QStringLiteral("CancelamentoPorSubstituicao"));
    EXPECT_EQ(TpEventoParaNome(TZIDeTipoEvento::teNaoMapeado), QStringLiteral("NaoMapeado"));
    EXPECT_EQ(TpEventoParaNome(TZIDeTipoEvento::teautorizadoServMultimodal), QStringLiteral("AutorizadoServMultimodal"));
    int comNome = 0;
    // Casts the ordinals 0 to 93, which relies on the enumeration having no gaps. With 83 names
    // found, 11 events have none.
    for (int i = 0; i < 94; ++i)
        comNome += TpEventoParaNome(TZIDeTipoEvento(i)).isEmpty() ? 0 : 1;
    EXPECT_EQ(comNome, 83);
}

TEST(Conversao, RegistroDeConversoresDeEvento)
{
    // A family of its own so the test does not depend on what other modules registered.
    RegistrarConversorTpEvento([](bool &ok, const QString &t) {
        ok = t == QLatin1String("1");
        return ok ? TZIDeTipoEvento::teCCe : TZIDeTipoEvento::teNaoMapeado;
    }, QStringLiteral("Teste"));
    RegistrarConversorTpEvento([](bool &ok, const QString &) {
        ok = true;
        return TZIDeTipoEvento::teEPEC;
    }, QStringLiteral("TESTE")); // the first registration stays
    bool ok = false;
    // The key is found although it was registered as "Teste": its case does not matter.
    EXPECT_EQ(StrParaTpEventoRegistrado(ok, QStringLiteral("1"), QStringLiteral("teste")), TZIDeTipoEvento::teCCe);
    EXPECT_TRUE(ok);
    // The second converter accepts any text, so had it replaced the first, this call would give
    // teEPEC with ok true.
    EXPECT_EQ(StrParaTpEventoRegistrado(ok, QStringLiteral("2"), QStringLiteral("Teste")), TZIDeTipoEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
    ok = true;
    // Holds as long as nothing in the test program registers a converter for BPe.
    EXPECT_EQ(StrParaTpEventoRegistrado(ok, QStringLiteral("1"), QStringLiteral("BPe")), TZIDeTipoEvento::teNaoMapeado);
    EXPECT_TRUE(ok); // untouched for an unknown key
}

TEST(Conversao, SituacoesTributarias)
{
    // Besides the plain codes, special groups have texts of their own, such as 10part, sn and
    // 60REP. The codes 01 and 72 have enumerators yet are refused on reading.
    ConfereStrPara<TCSTIcms>("StrParaCSTICMS", StrParaCSTICMS,
                             {{"90", int(TCSTIcms::cst90), true},
                              {"91", int(TCSTIcms::cstICMSOutraUF), true},
                              {"10part", int(TCSTIcms::cstPart10), true},
                              {"sn", int(TCSTIcms::cstICMSSN), true},
                              {"60REP", int(TCSTIcms::cstRep60), true},
                              {"", int(TCSTIcms::cstVazio), true},
                              {"61", int(TCSTIcms::cst61), true},
                              {"01", 0, false},
                              {"72", 0, false},
                              {"74", 0, false}});
    // Reading and writing are not inverse here: "91" is read as cstICMSOutraUF, but that value is
    // written as "90", which would be read back as cst90.
    EXPECT_EQ(CSTIcmsParaTexto(TCSTIcms::cstICMSOutraUF), QStringLiteral("90"));
    EXPECT_EQ(CSTIcmsParaTexto(TCSTIcms::cst72), QStringLiteral("72"));
    // The two writers differ for cst72: CSTIcmsParaTexto gives the code, CSTICMSParaStr an empty
    // text. They cannot be exchanged for one another.
    EXPECT_EQ(CSTICMSParaStr(TCSTIcms::cst72), QString());
    EXPECT_EQ(CSTICMSParaStr(TCSTIcms::cstPart90), QStringLiteral("90"));
    EXPECT_EQ(CSTICMSParaDescricao(TCSTIcms::cst80),
              QStringLiteral("80 - RESPONSABILIDADE DO RECOLHIMENTO DO ICMS ATRIBUÍDO AO TOMADOR OU 3° POR ST"));
    EXPECT_EQ(CSTICMSParaDescricao(TCSTIcms::cst61), QStringLiteral("61 - Tributação monofásica sobre combustíveis cobrada anteriormente"));
    EXPECT_EQ(CSTICMSParaDescricao(TCSTIcms::cst01), QString());
    // Several codes share a group named after one of them: 400 falls under 102, and 203 under 202.
    // The empty value has no group.
    EXPECT_EQ(CSOSNIcmsParaGrupo(TCSOSNIcms::csosn400), QStringLiteral("102"));
    EXPECT_EQ(CSOSNIcmsParaGrupo(TCSOSNIcms::csosn203), QStringLiteral("202"));
    EXPECT_EQ(CSOSNIcmsParaGrupo(TCSOSNIcms::csosnVazio), QString());
    ConfereStrPara<TCSOSNIcms>("StrParaCSOSN", StrParaCSOSN, {{"900", 10, true}, {"104", 0, false}});
    // An empty origin is valid and has its own value, oeVazio, which is written back as an empty
    // text.
    ConfereStrPara<TOrigemMercadoria>("StrParaOrig", StrParaOrig, {{"", int(TOrigemMercadoria::oeVazio), true}, {"8", 8, true}, {"X", 0, false}});
    EXPECT_EQ(OrigParaStr(TOrigemMercadoria::oeVazio), QString());
    ConfereStrPara<TCSTPis>("StrParaCSTPIS", StrParaCSTPIS, {{"99", int(TCSTPis::pis99), true}, {"49", int(TCSTPis::pis49), true}, {"10", 0, false}});
    ConfereStrPara<TCSTCofins>("StrParaCSTCOFINS", StrParaCSTCOFINS, {{"75", int(TCSTCofins::cof75), true}, {"00", 0, false}});
    EXPECT_EQ(CSTCofinsParaTexto(TCSTCofins::cof98), QStringLiteral("98"));
    // "0" and the unknown "7" both give RTISSNenhum; ok alone tells them apart.
    ConfereStrPara<TRegTribISSQN>("StrParaCRegTrib", StrParaCRegTrib,
                                  {{"0", int(TRegTribISSQN::RTISSNenhum), true},
                                   {"1", int(TRegTribISSQN::RTISSMicroempresaMunicipal), true},
                                   {"7", int(TRegTribISSQN::RTISSNenhum), false}});
    ConfereStrPara<TindIncentivo>("StrParaIndIncentivo", StrParaIndIncentivo, {{"2", 1, true}, {"0", 0, false}});
}

TEST(Conversao, Transporte)
{
    // The leading zero is part of the code: "06" is read, "1" is refused. Ordinals start at 0, so
    // "06" gives 5.
    ConfereStrPara<TModal>("StrParaModal", StrParaModal, {{"1", 0, false}, {"06", 5, true}, {"02", 1, true}});
    // These codes start at "00", so here number and ordinal agree: "06" gives 6.
    ConfereStrPara<TTipoRodado>("StrParaTpRod", StrParaTpRod, {{"00", 0, true}, {"06", 6, true}, {"7", 0, false}});
    ConfereStrPara<TTipoCarroceria>("StrParaTpCar", StrParaTpCar, {{"05", 5, true}, {"06", 0, false}});
    ConfereStrPara<TUnidTransp>("StrParaTpUnidTransp", StrParaTpUnidTransp, {{"7", 6, true}, {"8", 0, false}});
    ConfereStrPara<TUnidCarga>("StrParaTpUnidCarga", StrParaTpUnidCarga, {{"4", 3, true}, {"5", 0, false}});
    ConfereStrPara<TtpProp>("StrParaTpProp", StrParaTpProp, {{"2", 2, true}, {"3", 0, false}});
    ConfereStrPara<TUnidMed>("StrParaCUnid", StrParaCUnid, {{"05", 5, true}, {"5", 0, false}});
    ConfereStrPara<TTipoNavegacao>("StrParaTpNav", StrParaTpNav, {{"1", 1, true}, {"2", 0, false}});
    EXPECT_EQ(ModalParaDescricao(TModal::mdAereo), QStringLiteral("AÉREO"));
    EXPECT_EQ(CUnidParaDescricao(TUnidMed::uUNIDADE), QStringLiteral("UND"));
    EXPECT_EQ(CUnidParaDescricao(TUnidMed::uLITROS), QStringLiteral("LT"));
    // An ordinal without a unit gets a fixed wording, unlike CSTICMSParaDescricao, which returns
    // an empty text for cst01.
    EXPECT_EQ(CUnidParaDescricao(TUnidMed(6)), QStringLiteral("NÃO DEFINIDO"));
    EXPECT_EQ(ModalParaTexto(TModal::mdMultimodal), QStringLiteral("06"));
    EXPECT_EQ(TpCarParaStr(TTipoCarroceria::tcSider), QStringLiteral("05"));
}
