// Documents as other issuers write them, read and written back: their moments,
// protocol and optional groups come back as they were, no group is invented.
#include "AjudaCTe.h"

#include <gtest/gtest.h>

using namespace cte;

namespace {

// States UTC explicitly, so the comparisons below are between instants and do not depend on the
// time zone of the machine running the tests.
QDateTime Utc(int ano, int mes, int dia, int h, int m, int s)
{
    return QDateTime(QDate(ano, mes, dia), QTime(h, m, s), Qt::UTC);
}

// Reading must keep the offset found in the text, and writing must convert to the state's offset.
// Swapping the offset without moving the clock would change the instant.
TEST(ReescritaCTe, MomentoLidoGuardaOFusoEVoltaComoOMesmoInstante)
{
    // Issued at -02:00 in a state whose clock is -03:00.
    TCTe cte;
    LerCTe(LerDado("cte-rodo-noronha.xml"), cte);
    EXPECT_EQ(cte.ide.dhEmi.offsetFromUtc(), -2 * 3600);
    // 12:15 UTC is 10:15 at -02:00, the clock time as issued, and becomes 09:15 at -03:00 when
    // written back.
    EXPECT_EQ(cte.ide.dhEmi.toUTC(), Utc(2024, 11, 20, 12, 15, 0));
    EXPECT_EQ(cte.procCTe.dhRecbto.toUTC(), Utc(2024, 11, 20, 12, 15, 42));
    const Escrita e = Escrever(cte);
    // Moved to the state's offset, never relabelled.
    EXPECT_EQ(Um(e.xml, "//c:ide/c:dhEmi"), QStringLiteral("2024-11-20T09:15:00-03:00"));
    EXPECT_EQ(Um(e.xml, "//c:infProt/c:dhRecbto"), QStringLiteral("2024-11-20T09:15:42-03:00"));

    // At the state's own offset (-05:00) the text stays; the authority's -03:00 is moved.
    TCTe os;
    LerCTe(LerDado("cteos-bagagem-acre.xml"), os);
    EXPECT_EQ(os.ide.dhEmi.offsetFromUtc(), -5 * 3600);
    const Escrita eos = Escrever(os);
    EXPECT_EQ(Um(eos.xml, "//c:ide/c:dhEmi"), QStringLiteral("2024-09-18T07:05:10-05:00"));
    // 07:05:55 at -05:00 is the same instant as 09:05:55 at -03:00, the authority's clock.
    EXPECT_EQ(Um(eos.xml, "//c:infProt/c:dhRecbto"), QStringLiteral("2024-09-18T07:05:55-05:00"));
}

// The same rule for two optional moments. The input is made by editing the sample's bytes: a
// replace that finds nothing changes nothing, and the checks on the instants below would then
// fail.
TEST(ReescritaCTe, MomentosDaContingenciaEDaViagemGuardamOFuso)
{
    TCTe cte;
    QByteArray xml = LerDado("cteos.xml");
    xml.replace("<dhViagem>2024-12-20T06:00:00-03:00</dhViagem>", "<dhViagem>2024-12-20T06:00:00-02:00</dhViagem>");
    xml.replace("</infPercurso>", "</infPercurso><dhCont>2024-12-11T13:00:00-04:00</dhCont>"
                                  "<xJust>FALHA NA COMUNICACAO COM A SEFAZ</xJust>");
    xml.replace("<tpEmis>1</tpEmis>", "<tpEmis>5</tpEmis>");
    LerCTe(xml, cte);
    // 13:00 at -04:00 is 17:00 UTC, written as 14:00 at -03:00. The trip's 06:00 at -02:00 is
    // 08:00 UTC, written as 05:00.
    EXPECT_EQ(cte.ide.dhCont.toUTC(), Utc(2024, 12, 11, 17, 0, 0));
    EXPECT_EQ(cte.infCTeNorm.rodoOS.infFretamento.dhViagem.toUTC(), Utc(2024, 12, 20, 8, 0, 0));
    const Escrita e = Escrever(cte);
    EXPECT_EQ(Um(e.xml, "//c:ide/c:dhCont"), QStringLiteral("2024-12-11T14:00:00-03:00"));
    EXPECT_EQ(Um(e.xml, "//c:infFretamento/c:dhViagem"), QStringLiteral("2024-12-20T05:00:00-03:00"));
}

TEST(ReescritaCTe, ProtocoloGuardaIdEMensagemDoFisco)
{
    TCTe cte;
    LerCTe(LerDado("cte-rodo-noronha.xml"), cte);
    EXPECT_EQ(cte.procCTe.Id, QStringLiteral("CTe326240000123456"));
    EXPECT_EQ(cte.procCTe.cMsg, 200);
    EXPECT_EQ(cte.procCTe.xMsg, QStringLiteral("Documento autorizado; informe o seguro da carga nos proximos"));
    const Escrita e = Escrever(cte);
    EXPECT_EQ(Um(e.xml, "//c:protCTe/c:infProt/@Id"), QStringLiteral("CTe326240000123456"));
    // The wildcard returns the children in document order, so this also fixes that the message
    // code comes before its text and that nothing else is in the group.
    EXPECT_EQ(XPath(e.xml, "//c:protCTe/c:infFisco/*"),
              (QStringList{QStringLiteral("200"), cte.procCTe.xMsg}));

    // A protocol without them writes neither.
    TCTe outro;
    LerCTe(LerDado("cte-multimodal-cuiaba.xml"), outro);
    const Escrita e2 = Escrever(outro);
    EXPECT_TRUE(XPath(e2.xml, "//c:protCTe/c:infProt/@Id").isEmpty());
    EXPECT_TRUE(XPath(e2.xml, "//c:protCTe/c:infFisco").isEmpty());

    // Nor an empty digest value when the protocol has none.
    QByteArray semDigest = LerDado("cte-multimodal-cuiaba.xml");
    // The whole tag is removed, not just its content, so that the protocol read has no digest at
    // all.
    semDigest.replace("<digVal>bXVsdGltb2RhbC1kaWdlc3Q=</digVal>", "");
    TCTe terceiro;
    LerCTe(semDigest, terceiro);
    const Escrita e3 = Escrever(terceiro);
    EXPECT_TRUE(XPath(e3.xml, "//c:protCTe/c:infProt/c:digVal").isEmpty());
    // The validator's result is compared with an empty string, which stands for a valid document;
    // on failure the text it returned appears in the test output.
    EXPECT_EQ(ValidarSchemaCTe(e3.xml, QStringLiteral("procCTe_v4.00.xsd")), QString());
}

// The same documents in layout 3.00 (no schema of it in the project): written back
// they say what was read, and a second write gives the same bytes.
class Layout300 : public ::testing::TestWithParam<const char *> {};

// Two checks complement each other: the first write is compared with the input by its leaf values,
// since the bytes may differ, and the second write must match the first byte for byte.
TEST_P(Layout300, ReescritoIgualAoLido)
{
    QByteArray lido = LerDado(GetParam());
    lido.replace("versao=\"4.00\"", "versao=\"3.00\"");
    lido.replace("versaoModal=\"4.00\"", "versaoModal=\"3.00\"");
    TCTe cte;
    LerCTe(lido, cte);
    // Guards the textual replacement above: if the sample's version attribute were spelled
    // differently, the test would quietly run on 4.00.
    ASSERT_DOUBLE_EQ(cte.infCte.versao, 3.0);
    const QByteArray escrito = Escrever(cte).xml;
    EXPECT_EQ(FolhasSemPaisDoBrasil(escrito).join(QLatin1Char('\n')).toStdString(),
              FolhasSemPaisDoBrasil(lido).join(QLatin1Char('\n')).toStdString());
    TCTe relido;
    LerCTe(escrito, relido);
    EXPECT_EQ(Escrever(relido).xml, escrito);
}

INSTANTIATE_TEST_SUITE_P(ReescritaCTe, Layout300,
                         ::testing::Values("cte-rodo-noronha.xml", "cte-multimodal-cuiaba.xml", "cteos-bagagem-acre.xml"),
                         [](const auto &i) { return NomeDeTeste(i.param); });

TEST(ReescritaCTe, SemComplOuSemEntregaNadaEInventado)
{
    TCTe semCompl;
    LerCTe(LerDado("cte-rodo-noronha.xml"), semCompl);
    EXPECT_TRUE(XPath(Escrever(semCompl).xml, "//c:compl").isEmpty());

    TCTe semEntrega;
    LerCTe(LerDado("cte-multimodal-cuiaba.xml"), semEntrega);
    // The single expected value says that the remark is the only child of compl, so an invented
    // delivery group would fail here.
    EXPECT_EQ(XPath(Escrever(semEntrega).xml, "//c:compl/*"),
              QStringList{QStringLiteral("CARGA CONTEINERIZADA - PORTO DE SANTOS ATE CUIABA")});
}

// A CT-e built in code: Entrega only when both selectors are set.
struct CasoEntrega {
    const char *nome;
    TpcteTipoDataPeriodo data;
    TpcteTipoHorarioIntervalo hora;
    // With a remark present compl must exist anyway, which separates "no Entrega" from "no compl
    // at all".
    bool comObs;
    const char *esperado; // the one child of compl, or "" for no compl
};

// Makes googletest show the case by its name in messages instead of dumping the bytes of the
// struct.
void PrintTo(const CasoEntrega &c, std::ostream *os) { *os << c.nome; }

class EntregaConstruida : public ::testing::TestWithParam<CasoEntrega> {};

TEST_P(EntregaConstruida, SoComOsDoisSeletores)
{
    const CasoEntrega &c = GetParam();
    TCTe cte;
    Carregar(cte);
    TCompl &compl = cte.compl;
    // The sample document fills compl, so each of its other contents is emptied. What is then
    // written can come only from the two selectors and the optional remark.
    compl.xCaracAd.clear();
    compl.xCaracSer.clear();
    compl.xEmi.clear();
    compl.origCalc.clear();
    compl.destCalc.clear();
    compl.xObs.clear();
    compl.fluxo.xOrig.clear();
    compl.fluxo.xDest.clear();
    compl.fluxo.xRota.clear();
    compl.fluxo.pass.Clear();
    compl.ObsCont.Clear();
    compl.ObsFisco.Clear();
    cte.compl.Entrega.tipoDataEntrega = c.data;
    cte.compl.Entrega.tipoHoraEntrega = c.hora;
    // The inner types are filled in for every case, even where the selector is "not informed". If
    // the group is missing, the selectors are the reason, not absent data.
    cte.compl.Entrega.semData.tpPer = TpcteTipoDataPeriodo::tdSemData;
    cte.compl.Entrega.semHora.tpHor = TpcteTipoHorarioIntervalo::thSemHorario;
    if (c.comObs)
        cte.compl.xObs = QStringLiteral("OBS");
    const Escrita e = Escrever(cte);
    const QByteArray esperado(c.esperado);
    // An empty expected name means that compl itself must be absent, not written empty.
    EXPECT_EQ(XPath(e.xml, "//c:compl").size(), esperado.isEmpty() ? 0 : 1);
    // Entrega counts as complete only with both its date and its time part, hence two nodes or
    // none.
    EXPECT_EQ(XPath(e.xml, "//c:compl/c:Entrega/c:semData/c:tpPer|//c:compl/c:Entrega/c:semHora/c:tpHor").size(),
              esperado == "Entrega" ? 2 : 0);
    EXPECT_EQ(XPath(e.xml, "//c:compl/c:xObs").size(), esperado == "xObs" ? 1 : 0);
    EXPECT_EQ(ValidarSchemaCTe(e.xml, QStringLiteral("cte_v4.00.xsd")), QString());
}

INSTANTIATE_TEST_SUITE_P(
    ReescritaCTe, EntregaConstruida,
    ::testing::Values(
        CasoEntrega{"NovoDocumento", TEntrega{}.tipoDataEntrega, TEntrega{}.tipoHoraEntrega, false, ""},
        CasoEntrega{"NovoDocumentoComObservacao", TEntrega{}.tipoDataEntrega, TEntrega{}.tipoHoraEntrega, true, "xObs"},
        CasoEntrega{"SoAData", TpcteTipoDataPeriodo::tdSemData, TpcteTipoHorarioIntervalo::thNaoInformado, false, ""},
        CasoEntrega{"SoAHora", TpcteTipoDataPeriodo::tdNaoInformado, TpcteTipoHorarioIntervalo::thSemHorario, true,
                    "xObs"},
        CasoEntrega{"OsDois", TpcteTipoDataPeriodo::tdSemData, TpcteTipoHorarioIntervalo::thSemHorario, false,
                    "Entrega"}),
    [](const auto &i) { return std::string(i.param.nome); });

// Two independent conditions: the type of service decides whether the charter group is written,
// and a null moment decides whether the trip date goes into it.
TEST(ReescritaCTe, FretamentoSoNoTransporteDePessoasEViagemSoQuandoInformada)
{
    TCTe os;
    LerCTe(LerDado("cteos-bagagem-acre.xml"), os);
    ASSERT_EQ(os.ide.tpServ, TpcteTipoServico::tsExcessoBagagem);
    os.infCTeNorm.rodoOS.infFretamento.tpFretamento = TtpFretamento::tfEventual;
    os.infCTeNorm.rodoOS.infFretamento.dhViagem = QDateTime(QDate(2024, 9, 20), QTime(6, 0));
    Escrita e = Escrever(os);
    // Both charter fields are set, yet nothing is written, because the service is still excess
    // baggage.
    EXPECT_TRUE(XPath(e.xml, "//c:infFretamento").isEmpty());

    os.ide.tpServ = TpcteTipoServico::tsTranspPessoas;
    os.infCTeNorm.rodoOS.infFretamento.dhViagem = QDateTime();
    e = Escrever(os);
    EXPECT_EQ(XPath(e.xml, "//c:infFretamento/*"), QStringList{QStringLiteral("1")});
    EXPECT_FALSE(e.xml.contains("1899-12-30"));
    EXPECT_EQ(ValidarSchemaCTe(TrechoModal(e.xml, "rodoOS"), QStringLiteral("cteModalRodoviarioOS_v4.00.xsd")),
              QString());
}

// The owner's UF depends on the IE: with no IE both tags are dropped, even though the UF still has
// a value in the tree.
TEST(ReescritaCTe, ProprietarioSemInscricaoNaoLevaAUF)
{
    TCTe os;
    LerCTe(LerDado("cteos.xml"), os);
    // A reference, so the changes to p act on the tree written below.
    TPropOS &p = os.infCTeNorm.rodoOS.veic.prop;
    p.IE.clear();
    ASSERT_EQ(p.UF, QStringLiteral("SC"));
    Escrita e = Escrever(os);
    EXPECT_TRUE(XPath(e.xml, "//c:rodoOS/c:veic/c:prop/c:UF|//c:rodoOS/c:veic/c:prop/c:IE").isEmpty());
    EXPECT_EQ(ValidarSchemaCTe(TrechoModal(e.xml, "rodoOS"), QStringLiteral("cteModalRodoviarioOS_v4.00.xsd")),
              QString());

    p.IE = QStringLiteral("ISENTO");
    e = Escrever(os);
    // The XPath finds the UF only when it comes after the IE, so it checks order as well as
    // presence. "ISENTO" counts as an IE.
    EXPECT_EQ(XPath(e.xml, "//c:rodoOS/c:veic/c:prop/c:IE/following-sibling::c:UF"), QStringList{QStringLiteral("SC")});
    EXPECT_EQ(ValidarSchemaCTe(TrechoModal(e.xml, "rodoOS"), QStringLiteral("cteModalRodoviarioOS_v4.00.xsd")),
              QString());
}

} // namespace
