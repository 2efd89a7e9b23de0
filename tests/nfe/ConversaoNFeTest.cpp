/*
 * Checks the conversions between NF-e codes and enums in both directions, along with the schema
 * names, versions and descriptions derived from them. The tests hand a converter and a table to
 * ConfereStrPara, where a row holds the input text, the expected enum ordinal and the expected
 * success flag. The flag matters because a rejected text still returns an ordinary enum value.
 * Converters without a flag report bad text by throwing, and MensagemDe captures that message. The
 * event test also reaches a converter registry shared by the whole process, so what it registers
 * outlives the test.
 */
#include "nfe/model/ZIDeConversaoNFe.h"

#include "testutil/TabelaConversao.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Fixes the exception type, so a caller passes only the call that should throw and compares the
// text that comes back.
QString MensagemDe(const std::function<void()> &f) { return MensagemDaExcecao<ZAZOdAzududiza>(f); }

} // namespace

TEST(ConversaoNFe, CabecalhoEPartes)
{
    // Empty text and "5" both give crtnRegimeNormal, and only the flag separates the accepted
    // default from the rejected code. Code that ignores the flag would take an invalid CRT for the
    // normal regime.
    ConfereStrPara<TCRTNFe>("StrToCRT", StrToCRT,
                     {{"", int(TCRTNFe::crtnRegimeNormal), true},
                      {"1", int(TCRTNFe::crtnSimplesNacional), true},
                      {"4", int(TCRTNFe::crtnMEI), true},
                      {"5", int(TCRTNFe::crtnRegimeNormal), false}});
    // Writing is not the inverse of reading here: empty text reads as crtnRegimeNormal, which is
    // written back as "3".
    EXPECT_EQ(CRTToStr(TCRTNFe::crtnRegimeNormal), QStringLiteral("3"));
    // The plain numbers in these rows are enum positions, not codes: "6" is expected at ordinal 5.
    // Reordering the enum breaks such rows even if every code still converts properly.
    ConfereStrPara<TpcnFinalidadeNFe>("StrToFinalidadeNFe", StrToFinalidadeNFe, {{"6", 5, true}, {"7", 0, false}});
    ConfereStrPara<TIdDest>("StrToIdDest", StrToIdDest, {{"3", 2, true}, {"0", 0, false}});
    ConfereStrPara<TIndFinal>("StrToIndFinal", StrToIndFinal, {{"1", 1, true}, {"2", 0, false}});
    ConfereStrPara<TIndPres>("StrToIndPres", StrToIndPres, {{"9", int(TIndPres::iprOutros), true}, {"6", 0, false}});
    // Empty text is a valid value at ordinal 0, which pushes "1" to ordinal 2. The rejected "2"
    // returns that same 0, but with the flag false.
    ConfereStrPara<TindIntermed>("StrToIndIntermed", StrToIndIntermed, {{"", 0, true}, {"1", 2, true}, {"2", 0, false}});
    // The lower-case "2b" must be read as mec2B, so this lookup ignores letter case.
    ConfereStrPara<TModeloECFRef>("StrToModeloECFRef", StrToModeloECFRef, {{"2b", int(TModeloECFRef::mec2B), true}, {"2E", 0, false}});
    // The codes have a gap: "9" sits at ordinal 5 while the text "5" is rejected. Casting the
    // number in the text to the enum would therefore give wrong results.
    ConfereStrPara<TpcnModalidadeFrete>("StrToModalidadeFrete", StrToModalidadeFrete, {{"9", 5, true}, {"5", 0, false}});
    ConfereStrPara<TAutorizacao>("StrToAutorizacao", StrToAutorizacao, {{"", int(TAutorizacao::taNaoInformar), true}, {"2", 0, false}});
    ConfereStrPara<TTipoAutor>("StrToTipoAutor", StrToTipoAutor, {{"8", int(TTipoAutor::tau8), true}, {"9", int(TTipoAutor::tau9), true}, {"4", 0, false}});
    EXPECT_EQ(TipoAutorToStr(TTipoAutor::tau9), QStringLiteral("9"));
    ConfereStrPara<TtpMotivo>("StrToTpMotivo", StrToTpMotivo, {{"4", 3, true}, {"5", 0, false}});
    ConfereStrPara<TIndOperacaoCSC>("StrToIndOperacaoCSC", StrToIndOperacaoCSC, {{"3", 2, true}, {"0", 0, false}});
}

// These converters take no success flag. Unknown text raises an exception, while for some of them
// empty text is a legal input that yields the "Nenhum" member.
TEST(ConversaoNFe, ConversoesQueLevantam)
{
    EXPECT_EQ(StrToIndicadorPagamento(QString()), TpcnIndicadorPagamento::ipNenhum);
    EXPECT_EQ(StrToIndicadorPagamento(QStringLiteral("2")), TpcnIndicadorPagamento::ipOutras);
    EXPECT_EQ(IndPagToStr(TpcnIndicadorPagamento::ipPrazo), QStringLiteral("1"));
    EXPECT_EQ(IndicadorPagamentoToStr(TpcnIndicadorPagamento::ipPrazo), QStringLiteral("1"));
    EXPECT_EQ(StrToTpNFDebito(QStringLiteral("01")), TtpNFDebito::tdTransferenciaCreditoCooperativa);
    EXPECT_EQ(StrToTpNFCredito(QStringLiteral("05")), TtpNFCredito::tcTransferenciaCreditoSucessao);
    EXPECT_EQ(StrToTpGuia(QString()), TtpGuia::tpgNenhum);
    EXPECT_EQ(StrToTpGuia(QStringLiteral("7")), TtpGuia::tpgGuiaFlorestal);
    EXPECT_EQ(StrToTpCredPresIBSZFM(QStringLiteral("0")), TTpCredPresIBSZFM::tcpSemCredito);
    EXPECT_EQ(StrToTpCredPresIBSZFM(QString()), TTpCredPresIBSZFM::tcpNenhum);
    // Each message carries the enum type name and the rejected text unchanged. The rows also pin
    // the two-digit form: "01" is accepted above for TtpNFDebito, but "1" must throw.
    struct {
        std::function<void()> f;
        const char *mensagem;
    } casos[] = {
        {[] { StrToIndicadorPagamento("3"); }, "Valor string inválido para TpcnIndicadorPagamento: 3"},
        {[] { StrToTpNFDebito("1"); }, "Valor string inválido para TtpNFDebito: 1"},
        {[] { StrToTpNFCredito("06"); }, "Valor string inválido para TtpNFCredito: 06"},
        {[] { StrToTpGuia("8"); }, "Valor string inválido para TtpGuia: 8"},
        {[] { StrToTpCredPresIBSZFM("5"); }, "Valor string inválido para TTpCredPresIBSZFM: 5"},
        {[] { StrToTpNFDebito("0a"); }, "Valor string inválido para TtpNFDebito: 0a"},
    };
    // The expected texts contain accents, so they are decoded as UTF-8 before the comparison.
    for (const auto &c : casos)
        EXPECT_EQ(MensagemDe(c.f), QString::fromUtf8(c.mensagem));
}

TEST(ConversaoNFe, ServicosSchemasVersoes)
{
    // This layout has no service name and gives empty text. That is why the reverse lookup below
    // must refuse an empty name instead of matching the first layout without one.
    EXPECT_EQ(LayOutToServico(TLayOut::LayNFeURLQRCode), QString());
    EXPECT_EQ(LayOutToServico(TLayOut::LayNfeConsulta), QStringLiteral("NfeConsultaProtocolo"));
    // Names match in any letter case, as "nfeautorizacao" shows. Both rejected rows return
    // LayNfeRecepcao, a real layout, so the result has meaning only when the flag is true.
    ConfereStrPara<TLayOut>("ServicoToLayOut", ServicoToLayOut,
                     {{"nfeautorizacao", int(TLayOut::LayNfeAutorizacao), true},
                      {"RecepcaoEvento", int(TLayOut::LayNFeEventoAN), true},
                      {"URL-QRCode", int(TLayOut::LayNfeRecepcao), false},
                      {"", int(TLayOut::LayNfeRecepcao), false}});
    // Chains service name to layout to schema to schema name. The check on ok is needed because an
    // unknown name such as "Nada" would otherwise continue as LayNfeRecepcao and yield that
    // layout's schema.
    auto schemaDoServico = [](const QString &servico) {
        bool ok = false;
        const TLayOut l = ServicoToLayOut(ok, servico);
        return ok ? SchemaNFeToStr(LayOutToSchema(l)) : QString();
    };
    EXPECT_EQ(schemaDoServico(QStringLiteral("RecepcaoEvento")), QStringLiteral("envEvento"));
    EXPECT_EQ(schemaDoServico(QStringLiteral("NfeAutorizacao")), QStringLiteral("Nfe"));
    EXPECT_EQ(schemaDoServico(QStringLiteral("Nada")), QString());
    EXPECT_EQ(SchemaNFeToStr(TSchemaNFe::schconsStatServ), QStringLiteral("consStatServ"));
    EXPECT_EQ(SchemaNFeToStr(TSchemaNFe::schErro), QStringLiteral("Erro"));
    EXPECT_EQ(SchemaNFeToStr(TSchemaNFe::schAtualizacaoDataPrevisaoEntrega), QStringLiteral("AtualizacaoDataPrevisaoEntrega"));
    // Only schemas tied to a single event code give text, an "e" followed by the code. The
    // cancellation envelope gives empty text, whereas schcancNFe gives "e110111".
    EXPECT_EQ(SchemaEventoToStr(TSchemaNFe::schEnvEventoCancNFe), QString());
    EXPECT_EQ(SchemaEventoToStr(TSchemaNFe::schNfe), QString());
    EXPECT_EQ(SchemaEventoToStr(TSchemaNFe::schcancNFe), QStringLiteral("e110111"));
    EXPECT_EQ(SchemaEventoToStr(TSchemaNFe::schManifPedTransfCredCBSSucessao), QStringLiteral("e212120"));
    EXPECT_EQ(LayOutToSchema(TLayOut::LayURLConsultaNFCe), TSchemaNFe::schErro);
    EXPECT_EQ(ModeloDFToPrefixo(TpcnModeloDF::moNFe), QStringLiteral("NFe"));
    EXPECT_EQ(ModeloDFToPrefixo(TpcnModeloDF::moNFCe), QStringLiteral("NFCe"));
    ConfereStrPara<TpcnModeloDF>("StrToModeloDF", StrToModeloDF, {{"65", 1, true}, {"57", 0, false}});
    EXPECT_EQ(VersaoDFToStr(TpcnVersaoDF::ve310), QStringLiteral("3.10"));
    EXPECT_DOUBLE_EQ(VersaoDFToDbl(TpcnVersaoDF::ve310), 3.1);
    EXPECT_DOUBLE_EQ(VersaoQrCodeToDbl(TpcnVersaoQrCode::veqr200), 2);

    // A number falls to the highest version not above it, and anything below 3 becomes ve200: 1.5
    // gives ve200, 3.09 gives ve300 and 3.99 gives ve310. NaN compares false with everything, so
    // it must end in the failure result, ve310 with the flag false.
    struct {
        double numero;
        TpcnVersaoDF versao;
        bool ok;
    } versoes[] = {
        {1.5, TpcnVersaoDF::ve200, true}, {2, TpcnVersaoDF::ve200, true},      {2.99, TpcnVersaoDF::ve200, true},
        {3, TpcnVersaoDF::ve300, true},   {3.09, TpcnVersaoDF::ve300, true},   {3.1, TpcnVersaoDF::ve310, true},
        {3.10, TpcnVersaoDF::ve310, true}, {3.99, TpcnVersaoDF::ve310, true},  {4, TpcnVersaoDF::ve400, true},
        {4.5, TpcnVersaoDF::ve400, true}, {std::nan(""), TpcnVersaoDF::ve310, false},
    };
    for (const auto &v : versoes) {
        // Starts as the opposite of the expected flag, so a converter that forgets to write it
        // fails the check.
        bool ok = !v.ok;
        EXPECT_EQ(DblToVersaoDF(ok, v.numero), v.versao) << v.numero;
        EXPECT_EQ(ok, v.ok) << v.numero;
    }
}

TEST(ConversaoNFe, EventosDaNFe)
{
    ConfereStrPara<TZIDeTipoEvento>("StrToTpEventoNFe", StrToTpEventoNFe,
                             {{"110112", int(TZIDeTipoEvento::teCancSubst), true},
                              {"610600", int(TZIDeTipoEvento::teRegistroCTe), true},
                              {"110111", int(TZIDeTipoEvento::teCancelamento), true},
                              {"999999", int(TZIDeTipoEvento::teNaoMapeado), false}});
    // Every NF-e code read back and written again is unchanged.
    for (int i = 0; i < 94; ++i) {
        // Walks the ordinals 0 to 93. The enum also holds events that the NF-e converter does not
        // read, so a code it refuses is skipped, not counted as a failure. Members added past
        // ordinal 93 are not covered until the bound is raised.
        const QString codigo = TpEventoParaStr(TZIDeTipoEvento(i));
        bool ok = false;
        const TZIDeTipoEvento e = StrToTpEventoNFe(ok, codigo);
        if (ok) {
            EXPECT_EQ(TpEventoParaStr(e), codigo);
        }
    }
    // Registered at start-up under "NFe"; the key ignores letter case.
    bool ok = false;
    EXPECT_EQ(StrParaTpEventoRegistrado(ok, QStringLiteral("110112"), QStringLiteral("NFe")), TZIDeTipoEvento::teCancSubst);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrParaTpEventoRegistrado(ok, QStringLiteral("110112"), QStringLiteral("nfe")), TZIDeTipoEvento::teCancSubst);
    // The flag is still true from the earlier lookups, so the false expected next proves that the
    // failed lookup wrote it.
    EXPECT_EQ(StrParaTpEventoRegistrado(ok, QStringLiteral("999999"), QStringLiteral("NFE")), TZIDeTipoEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
    // Initialising again and registering a second converter under the same name must not replace
    // the first. The lambda answers teEPEC to everything, yet "110111" still has to give
    // teCancelamento. If the last registration won, later lookups in this process would get the
    // lambda.
    IniciarConversaoNFe();
    RegistrarConversorTpEvento([](bool &o, const QString &) { o = true; return TZIDeTipoEvento::teEPEC; }, QStringLiteral("nfe"));
    EXPECT_EQ(StrParaTpEventoRegistrado(ok, QStringLiteral("110111"), QStringLiteral("NFe")), TZIDeTipoEvento::teCancelamento);
}

TEST(ConversaoNFe, PagamentosEDescricoes)
{
    // A rejected code returns pagDinheiro, which is a real payment form, so the flag has to be
    // checked before the value is used.
    ConfereStrPara<TFormaPagamento>("StrToFormaPagamento", StrToFormaPagamento,
                             {{"99", int(TFormaPagamento::pagOutro), true},
                              {"91", int(TFormaPagamento::pagPagamentoPosterior), true},
                              {"06", int(TFormaPagamento::pagDinheiro), false}});
    EXPECT_EQ(FormaPagamentoToDescricao(TFormaPagamento::pagOutro), QStringLiteral("Outro"));
    // The caller's description replaces the standard one only for pagOutro. With pagDinheiro the
    // same "Permuta" is ignored.
    EXPECT_EQ(FormaPagamentoToDescricao(TFormaPagamento::pagOutro, QStringLiteral("Permuta")), QStringLiteral("Permuta"));
    EXPECT_EQ(FormaPagamentoToDescricao(TFormaPagamento::pagDinheiro, QStringLiteral("Permuta")), QStringLiteral("Dinheiro"));
    EXPECT_EQ(FormaPagamentoToDescricao(TFormaPagamento::pagFalhaHardware), QStringLiteral("Falha de hardware do sistema emissor"));
    // The no-card value sits at 255, outside the run of ordinals, while the rejected "28" returns
    // ordinal 0. Empty and invalid text can thus be told apart by value as well as by flag.
    ConfereStrPara<TBandeiraCartao>("StrToBandeiraCartao", StrToBandeiraCartao,
                             {{"", 255, true}, {"27", int(TBandeiraCartao::bandTicket), true}, {"28", 0, false}});
    EXPECT_EQ(BandeiraCartaoToStr(TBandeiraCartao::bandOutros), QStringLiteral("99"));
    EXPECT_EQ(BandeiraCartaoToStr(TBandeiraCartao::bandNenhum), QString());
    EXPECT_EQ(BandeiraCartaoToDescricao(TBandeiraCartao::bandDinersClub), QStringLiteral("Diners Club"));
    EXPECT_EQ(BandeiraCartaoToDescricao(TBandeiraCartao::bandOutros), QStringLiteral("Outros"));
    EXPECT_EQ(BandeiraCartaoToDescricao(TBandeiraCartao::bandNenhum), QString());

    // A known code is joined to its text by a dash, as in "9-OUTRAS". An unknown one is followed
    // directly by the undefined text, as in "7NÃO DEFINIDO".
    EXPECT_EQ(VeiculoRestricaoToDescricao(7), QStringLiteral("7NÃO DEFINIDO"));
    EXPECT_EQ(VeiculoRestricaoToDescricao(9), QStringLiteral("9-OUTRAS"));
    EXPECT_EQ(VeiculoEspecieToDescricao(0), QStringLiteral("0NÃO DEFINIDA"));
    EXPECT_EQ(VeiculoTipoToDescricao(26), QStringLiteral("26-MOTOR-CASA"));
    EXPECT_EQ(VeiculoCorToDescricao(QStringLiteral("00")), QStringLiteral("00NÃO DEFINIDA"));
    EXPECT_EQ(VeiculoCorToDescricao(QStringLiteral("07")), QStringLiteral("07-GRENÁ"));
    EXPECT_EQ(VeiculoCombustivelToDescricao(QStringLiteral("27")), QStringLiteral("27-ETANOL/ELÉTRICO"));
    EXPECT_EQ(VeiculoCombustivelToDescricao(QStringLiteral("xx")), QStringLiteral("xxNÃO DEFINIDO"));
    // Unlike several lookups above, this one respects letter case, so "r" is undefined while "R"
    // is known. Its undefined text also leaves out the code.
    EXPECT_EQ(VeiculoVINToDescricao(QStringLiteral("r")), QStringLiteral("NÃO DEFINIDA"));
    EXPECT_EQ(VeiculoVINToDescricao(QStringLiteral("R")), QStringLiteral("R-REMARCADO"));
    EXPECT_EQ(IndicadorProcessoToDescricao(TIndProc::iprocSecexRFB), QStringLiteral("SECEX / RFB"));
    EXPECT_EQ(VeiculoTipoOperacaoToDescricao(TpcnTipoOperacao::toOutros), QStringLiteral("0-OUTROS"));
    // A value cast from outside the enum must give empty text.
    EXPECT_EQ(ArmaTipoToDescricao(TpcnTipoArma(5)), QString());
    // The freight wording depends on the layout version: the same member reads "DEST/REM" in 3.10
    // and "DESTINATARIO" in 4.00.
    EXPECT_EQ(ModalidadeFreteToDescricao(TpcnModalidadeFrete::mfContaDestinatario, TpcnVersaoDF::ve310), QStringLiteral("1 - DEST/REM"));
    EXPECT_EQ(ModalidadeFreteToDescricao(TpcnModalidadeFrete::mfContaDestinatario, TpcnVersaoDF::ve400), QStringLiteral("1 - DESTINATARIO"));
    EXPECT_EQ(ModalidadeFreteToDescricao(TpcnModalidadeFrete::mfContaEmitente, TpcnVersaoDF::ve400), QStringLiteral("0 - REMETENTE"));
}

TEST(ConversaoNFe, ItensEImpostos)
{
    ConfereStrPara<TModBCST>("StrToModBCST", StrToModBCST, {{"", 255, true}, {"6", 6, true}, {"7", 0, false}});
    // Pins the number that the row above writes as a literal for empty text.
    EXPECT_EQ(int(TModBCST::mbstNenhum), 255);
    EXPECT_EQ(ModBCSTToStr(TModBCST::mbstNenhum), QString());
    // The accepted codes are not continuous: "16" is valid but "13" is refused and falls back to
    // mdi1.
    ConfereStrPara<TMotDesICMS>("StrToMotDesICMS", StrToMotDesICMS,
                         {{"13", int(TMotDesICMS::mdi1), false}, {"16", int(TMotDesICMS::mdi16), true}, {"", 255, true}});
    EXPECT_EQ(MotDesICMSToStr(TMotDesICMS::mdi90), QStringLiteral("90"));
    // Ordinals do not follow the numeric order of the codes: "99" is at 3 and "55" at 13.
    ConfereStrPara<TCSTIPI>("StrToCSTIPI", StrToCSTIPI, {{"99", 3, true}, {"55", 13, true}, {"98", 0, false}});
    // "0" and the rejected "2" give the same member, so again only the flag shows which text was
    // valid.
    ConfereStrPara<TIndTot>("StrToIndTot", StrToIndTot,
                     {{"1", int(TIndTot::itSomaTotal), true}, {"0", int(TIndTot::itNaoSomaTotal), true}, {"2", int(TIndTot::itNaoSomaTotal), false}});
    EXPECT_EQ(IndTotToStr(TIndTot::itSomaTotal), QStringLiteral("1"));
    ConfereStrPara<TSitTribISSQN>("StrToSitTribISSQN", StrToSitTribISSQN, {{"r", int(TSitTribISSQN::stiRetida), true}, {"X", 0, false}});
    ConfereStrPara<TpcnIndEscala>("StrToIndEscala", StrToIndEscala, {{"n", int(TpcnIndEscala::ieNaoRelevante), true}, {"", 2, true}, {"x", 0, false}});
    ConfereStrPara<TIndISS>("StrToIndISS", StrToIndISS, {{"7", 6, true}, {"8", 0, false}});
    ConfereStrPara<TTpViaTransp>("StrToTpViaTransp", StrToTpViaTransp, {{"13", 12, true}, {"14", 0, false}});
    ConfereStrPara<TtpAto>("StrToTpAto", StrToTpAto, {{"15", 5, true}, {"8", 0, false}});
    ConfereStrPara<TIndProc>("StrToIndProc", StrToIndProc, {{"9", 5, true}, {"5", 0, false}});
    // "0" belongs to the last member, at ordinal 3, so the other codes start at ordinal 0 with
    // "1".
    ConfereStrPara<TpcnTipoOperacao>("StrToTipoOperacao", StrToTipoOperacao, {{"0", 3, true}, {"4", 0, false}});
    ConfereStrPara<TmotRedAdRem>("StrToMotRedAdRem", StrToMotRedAdRem, {{"9", 1, true}, {"2", 0, false}});
    EXPECT_EQ(TpGuiaToStr(TtpGuia::tpgPTV), QStringLiteral("5"));
    EXPECT_EQ(TpCredPresIBSZFMToStr(TTpCredPresIBSZFM::tcpBensInformaticaOutros), QStringLiteral("4"));
}
