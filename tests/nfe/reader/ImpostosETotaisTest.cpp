// Item taxes, totals, transport, billing, payment and closing groups of the reader.
#include "nfe/xml/NFeXmlReader.h"

#include "dfe/codes/ZAZOdAzududiza.h"

#include <gtest/gtest.h>

namespace {

// Wraps corpo in the smallest NFe the reader needs, with versao on infNFe because the layout
// version decides which groups are read. The text in depois lands after infNFe but still inside
// NFe, which is where infNFeSupl belongs. The three values go through one arg call, so a percent
// marker inside corpo would not be expanded again.
QString Documento(const char *versao, const QString &corpo, const QString &depois = {})
{
    return QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe41\" versao=\"%1\">%2</infNFe>%3</NFe>")
        .arg(QLatin1String(versao), corpo, depois);
}

// The reader is given the address of nfe and fills it in place, so whatever the caller put there
// beforehand is still present when reading starts. Exceptions pass through untouched, which the
// EXPECT_THROW tests rely on.
void Ler(const QString &xml, TNFe &nfe)
{
    TNFeXmlReader r(&nfe);
    r.setArquivo(xml);
    r.LerXml();
}

// Reads a 4.00 note with a single det holding the given tax groups and returns the taxes of that
// item. The reference points into nfe, so the caller owns the note and must keep it alive while
// using the result. tpNF can be chosen because the IPI fallback depends on it.
const TImposto &Imposto(TNFe &nfe, const QString &imposto, const char *tpNF = "1")
{
    Ler(Documento("4.00", QStringLiteral("<ide><tpNF>%1</tpNF></ide><det><imposto>%2</imposto></det>")
                              .arg(QLatin1String(tpNF), imposto)),
        nfe);
    return nfe.det.GetItem(0)->imposto;
}

// Currency keeps four decimals, so expected values written as doubles compare exactly as long as
// they need no more than that, as 3.1234 does.
Currency C(double v) { return Currency::fromDouble(v); }

TEST(LeitorImpostos, ICMS00ZeraOQueOGrupoNaoTem)
{
    TNFe nfe;
    // A value left over from before must be overwritten by the group's reading.
    nfe.det.New();
    nfe.det.GetItem(0)->imposto.ICMS.vBCST = C(99);
    nfe.det.Clear();
    const TImposto &i = Imposto(nfe, QStringLiteral("<ICMS><ICMS00><orig>2</orig><CST>00</CST><modBC>3</modBC>"
                                                    "<vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS>"
                                                    "<pFCP>2.0000</pFCP><vFCP>2.00</vFCP></ICMS00></ICMS>"));
    EXPECT_EQ(i.ICMS.CST, TCSTIcms::cst00);
    EXPECT_EQ(i.ICMS.orig, TOrigemMercadoria::oeEstrangeiraAdquiridaBrasil);
    EXPECT_EQ(i.ICMS.vBC, C(100));
    EXPECT_EQ(i.ICMS.pICMS, C(18));
    EXPECT_EQ(i.ICMS.vFCP, C(2));
    // ICMS00 carries no vBCST, CSOSN or indDeduzDeson, so these three must come out as zero,
    // csosnVazio and tieNenhum. tieNenhum means the tag was absent, which is different from a
    // written "0".
    EXPECT_EQ(i.ICMS.vBCST, Currency());
    EXPECT_EQ(i.ICMS.CSOSN, TCSOSNIcms::csosnVazio);
    EXPECT_EQ(i.ICMS.indDeduzDeson, TIndicadorEx::tieNenhum);
}

// One ICMS variant: the XML placed inside the ICMS element and the two codes it must produce. A
// group fills either CST or CSOSN, and the other one is expected to hold its empty value.
struct CasoCST {
    const char *nome;
    const char *icms;
    TCSTIcms cst;
    TCSOSNIcms csosn;
};

// The same CST text means different things depending on the group around it: 60 gives cstRep60
// inside ICMSST but cst60 inside ICMS60, and 10 inside ICMSPart gives cstPart10. For CSOSN the tag
// decides and not the group name, so 400 inside ICMSSN102 gives csosn400. In the last row ICMS00
// is written second, yet cst90 is expected, so document order does not pick the winner.
const CasoCST kCST[] = {
    {"Part10", "<ICMSPart><orig>0</orig><CST>10</CST><pBCOp>50.0000</pBCOp><UFST>SC</UFST></ICMSPart>", TCSTIcms::cstPart10,
     TCSOSNIcms::csosnVazio},
    {"Part90", "<ICMSPart><orig>0</orig><CST>90</CST></ICMSPart>", TCSTIcms::cstPart90, TCSOSNIcms::csosnVazio},
    {"ST41", "<ICMSST><orig>0</orig><CST>41</CST></ICMSST>", TCSTIcms::cstRep41, TCSOSNIcms::csosnVazio},
    {"ST60", "<ICMSST><orig>0</orig><CST>60</CST><vICMSSTDest>1.00</vICMSSTDest></ICMSST>", TCSTIcms::cstRep60,
     TCSOSNIcms::csosnVazio},
    {"Plain60", "<ICMS60><orig>0</orig><CST>60</CST></ICMS60>", TCSTIcms::cst60, TCSOSNIcms::csosnVazio},
    {"SN102Com400", "<ICMSSN102><orig>0</orig><CSOSN>400</CSOSN></ICMSSN102>", TCSTIcms::cstVazio, TCSOSNIcms::csosn400},
    {"DoisGruposVenceOPosterior", "<ICMS90><CST>90</CST></ICMS90><ICMS00><CST>00</CST></ICMS00>", TCSTIcms::cst90,
     TCSOSNIcms::csosnVazio},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CasoCST. Without it a failing case would be printed as raw bytes, pointers included, instead
// of its name.
void PrintTo(const CasoCST &c, std::ostream *os) { *os << c.nome; }

class VariantesICMS : public ::testing::TestWithParam<CasoCST> {};

TEST_P(VariantesICMS, CSTMarcado)
{
    TNFe nfe;
    // The variant is placed inside ICMS here, so the table rows hold only the inner group.
    const TImposto &i = Imposto(nfe, QStringLiteral("<ICMS>%1</ICMS>").arg(QLatin1String(GetParam().icms)));
    EXPECT_EQ(i.ICMS.CST, GetParam().cst);
    EXPECT_EQ(i.ICMS.CSOSN, GetParam().csosn);
}

// The nome of each row becomes the suffix of the test name. GoogleTest requires these suffixes to
// be unique and made of ASCII letters and digits, so a new row needs a nome without spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(LeitorImpostos, VariantesICMS, ::testing::ValuesIn(kCST),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST(LeitorImpostos, DeduzDesoneracaoEMotivoDaReducao)
{
    // Three states have to stay apart: "1" gives tieSim, "0" gives tieNao, and a missing tag gives
    // tieNenhum. Treating absence as "0" would lose the information that the issuer wrote nothing.
    const std::pair<const char *, TIndicadorEx> casos[] = {
        {"<indDeduzDeson>1</indDeduzDeson>", TIndicadorEx::tieSim},
        {"<indDeduzDeson>0</indDeduzDeson>", TIndicadorEx::tieNao},
        {"", TIndicadorEx::tieNenhum}};
    for (const auto &[tag, esperado] : casos) {
        // A fresh note per case keeps the result of one reading from leaking into the next.
        TNFe nfe;
        EXPECT_EQ(Imposto(nfe, QStringLiteral("<ICMS><ICMS20><CST>20</CST>%1</ICMS20></ICMS>").arg(QLatin1String(tag)))
                      .ICMS.indDeduzDeson,
                  esperado)
            << tag;
    }
    // motRedAdRem counts only together with a reduction. Here 9 is written without pRedAdRem, so
    // the field stays at motTranspColetivo; below, with pRedAdRem at 10.00, the same 9 gives
    // motOutros.
    TNFe sem;
    EXPECT_EQ(Imposto(sem, QStringLiteral("<ICMS><ICMS02><CST>02</CST><motRedAdRem>9</motRedAdRem></ICMS02></ICMS>")).ICMS.motRedAdRem,
              TmotRedAdRem::motTranspColetivo);
    TNFe com;
    const TImposto &i = Imposto(com, QStringLiteral("<ICMS><ICMS02><CST>02</CST><pRedAdRem>10.00</pRedAdRem>"
                                                    "<motRedAdRem>9</motRedAdRem></ICMS02></ICMS>"));
    EXPECT_EQ(i.ICMS.motRedAdRem, TmotRedAdRem::motOutros);
}

TEST(LeitorImpostos, IPISemGrupoSegueOTipoDaNota)
{
    // With neither a taxed nor an untaxed group inside IPI there is no CST to read, so the reader
    // derives one from tpNF: "0" gives ipi53 and "1" gives ipi03.
    TNFe entrada;
    EXPECT_EQ(Imposto(entrada, QStringLiteral("<IPI><cEnq>999</cEnq></IPI>"), "0").IPI.CST, TCSTIPI::ipi53);
    TNFe saida;
    EXPECT_EQ(Imposto(saida, QStringLiteral("<IPI><cEnq>999</cEnq></IPI>"), "1").IPI.CST, TCSTIPI::ipi03);
    // Once IPITrib is present its own CST wins over the value derived from tpNF, so 99 gives ipi99
    // even though the note uses the default tpNF of "1".
    TNFe trib;
    const TImposto &i = Imposto(trib, QStringLiteral("<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><qUnid>3.1234</qUnid>"
                                                     "<vUnid>0.5000</vUnid><vIPI>1.56</vIPI></IPITrib></IPI>"));
    EXPECT_EQ(i.IPI.CST, TCSTIPI::ipi99);
    EXPECT_EQ(i.IPI.qUnid, C(3.1234));
}

TEST(LeitorImpostos, PISCOFINSPorQuantidadeESubstituicao)
{
    // Four groups with overlapping tag names sit side by side in one item, and each must fill its
    // own object. vCOFINS is 0.38 in COFINS and 2.00 in COFINSST, so a mix-up between the two
    // would show in the last check.
    TNFe nfe;
    const TImposto &i = Imposto(
        nfe, QStringLiteral("<PIS><PISQtde><CST>03</CST><qBCProd>10.5000</qBCProd><vAliqProd>0.1234</vAliqProd><vPIS>1.30</vPIS>"
                            "</PISQtde></PIS><PISST><vBC>5.00</vBC><pPIS>1.6500</pPIS><vPIS>0.08</vPIS><indSomaPISST>1</indSomaPISST>"
                            "</PISST><COFINS><COFINSOutr><CST>99</CST><vBC>5.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>0.38</vCOFINS>"
                            "</COFINSOutr></COFINS><COFINSST><qBCProd>1.0000</qBCProd><vAliqProd>2.0000</vAliqProd>"
                            "<vCOFINS>2.00</vCOFINS><indSomaCOFINSST>0</indSomaCOFINSST></COFINSST>"));
    EXPECT_EQ(i.PIS.CST, TCSTPis::pis03);
    EXPECT_EQ(i.PIS.vAliqProd, C(0.1234));
    // The two sum indicators are written with opposite values, 1 for PISST and 0 for COFINSST, so
    // a reader that ignored the tag and used one fixed answer would fail on one of them.
    EXPECT_EQ(i.PISST.indSomaPISST, TIndSomaPISST::ispSoma);
    EXPECT_EQ(i.COFINS.CST, TCSTCofins::cof99);
    EXPECT_EQ(i.COFINSST.indSomaCOFINSST, TIndSomaCOFINSST::iscNaoSoma);
    EXPECT_EQ(i.COFINSST.vCOFINS, C(2));
}

TEST(LeitorImpostos, GruposDaReformaTributaria)
{
    // The names vIBS and vCBS occur at several depths, for example vIBS as 0.04 in gIBSCBS and
    // 1.00 in gAjusteCompet, so each group has to be read from its own parent and not by searching
    // the whole item.
    TNFe nfe;
    const TImposto &i = Imposto(
        nfe, QStringLiteral("<IS><CSTIS>000</CSTIS><cClassTribIS>000001</cClassTribIS><vBCIS>10.00</vBCIS><pIS>1.5000</pIS>"
                            "<uTrib>KG</uTrib><qTrib>2.5000</qTrib><vIS>0.15</vIS></IS>"
                            "<IBSCBS><CST>550</CST><cClassTrib>550020</cClassTrib><indDoacao>1</indDoacao>"
                            "<gIBSCBS><vBC>100.00</vBC><gIBSUF><pIBSUF>0.1000</pIBSUF><gDif><pDif>10.0000</pDif><vDif>0.01</vDif></gDif>"
                            "<gRed><pRedAliq>60.0000</pRedAliq><pAliqEfet>0.0400</pAliqEfet></gRed><vIBSUF>0.04</vIBSUF></gIBSUF>"
                            "<vIBS>0.04</vIBS><gCBS><pCBS>0.9000</pCBS><vCBS>0.90</vCBS></gCBS>"
                            "<gTribRegular><CSTReg>000</CSTReg><cClassTribReg>000001</cClassTribReg><vTribRegCBS>0.90</vTribRegCBS></gTribRegular>"
                            "</gIBSCBS><gAjusteCompet><competApur>2026-03</competApur><vIBS>1.00</vIBS><vCBS>2.00</vCBS></gAjusteCompet>"
                            "<gCredPresOper><vBCCredPres>50.00</vBCCredPres><cCredPres>03</cCredPres>"
                            "<gCBSCredPres><pCredPres>1.0000</pCredPres><vCredPres>0.50</vCredPres></gCBSCredPres></gCredPresOper>"
                            "<gCredPresIBSZFM><competApur>2026-11</competApur><tpCredPresIBSZFM>2</tpCredPresIBSZFM>"
                            "<vCredPresIBSZFM>3.21</vCredPresIBSZFM></gCredPresIBSZFM></IBSCBS>"));
    EXPECT_EQ(i.IS.uTrib, QStringLiteral("KG"));
    // Fields of these groups that are checked as numbers are doubles and not Currency, hence the
    // comparison with EXPECT_DOUBLE_EQ, which allows a few units in the last place.
    EXPECT_DOUBLE_EQ(i.IS.qTrib, 2.5);
    EXPECT_EQ(i.IBSCBS.CST, TCSTIBSCBS::cst550);
    EXPECT_EQ(i.IBSCBS.indDoacao, TIndicadorEx::tieSim);
    EXPECT_DOUBLE_EQ(i.IBSCBS.gIBSCBS.gIBSUF.gDif.pDif, 10);
    EXPECT_DOUBLE_EQ(i.IBSCBS.gIBSCBS.gIBSUF.gRed.pAliqEfet, 0.04);
    EXPECT_EQ(i.IBSCBS.gIBSCBS.gTribRegular.CSTReg, TCSTIBSCBS::cst000);
    // competApur holds only year and month. The reader completes it with the first day, so 2026-03
    // becomes 2026-03-01, and the same rule applies to the competApur of gCredPresIBSZFM below.
    EXPECT_EQ(i.IBSCBS.gAjusteCompet.competApur.date(), QDate(2026, 3, 1));
    EXPECT_EQ(i.IBSCBS.gCredPresOper.cCredPres, TcCredPres::cp03);
    EXPECT_DOUBLE_EQ(i.IBSCBS.gCredPresOper.gCBSCredPres.vCredPres, 0.5);
    EXPECT_EQ(i.IBSCBS.gCredPresIBSZFM.competApur.date(), QDate(2026, 11, 1));
    EXPECT_EQ(i.IBSCBS.gCredPresIBSZFM.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpBensCapital);
}

// Month 13 has the right shape but is no real month. The reading must stop with an exception, so
// that an empty or shifted period never reaches the note.
TEST(LeitorImpostos, CompetenciaInvalidaLevantaErro)
{
    TNFe nfe;
    EXPECT_THROW(Imposto(nfe, QStringLiteral("<IBSCBS><CST>000</CST><gAjusteCompet><competApur>2026-13</competApur></gAjusteCompet></IBSCBS>")),
                 ZAZOdAzududiza);
}

TEST(LeitorTotais, PagamentosConformeOLeiaute)
{
    // In 4.00 a single pag wraps the detPag entries, and vTroco belongs to the whole collection
    // and not to one payment. Two detPag therefore give a Count of 2 plus one change of 5.00.
    TNFe v4;
    Ler(Documento("4.00", QStringLiteral("<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag>"
                                         "<detPag><indPag>0</indPag><tPag>17</tPag><vPag>20.00</vPag></detPag><vTroco>5.00</vTroco></pag>")),
        v4);
    ASSERT_EQ(v4.pag.Count(), 2);
    EXPECT_EQ(v4.pag.vTroco, C(5));
    // The first detPag has no indPag and no card group, so both fields must report "none" and not
    // the first real option. An indPag of 0 is a valid answer, as the second detPag shows.
    EXPECT_EQ(v4.pag.GetItem(0)->indPag, TpcnIndicadorPagamento::ipNenhum);
    EXPECT_EQ(v4.pag.GetItem(1)->tPag, TFormaPagamento::pagPIXDinamico);
    EXPECT_EQ(v4.pag.GetItem(0)->tBand, TBandeiraCartao::bandNenhum);

    // A 2.00 note has no payment group in its layout. The entry seeded with 7 must survive, which
    // shows that the written pag is neither read nor used as a reason to clear the collection:
    // Count stays 1 and vPag stays 7, not 1.00.
    TNFe v2;
    v2.pag.New()->vPag = C(7);
    Ler(Documento("2.00", QStringLiteral("<pag><tPag>01</tPag><vPag>1.00</vPag></pag>")), v2);
    ASSERT_EQ(v2.pag.Count(), 1);
    EXPECT_EQ(v2.pag.GetItem(0)->vPag, C(7));
}

TEST(LeitorTotais, CobrancaComPrefixoEDuplicatas)
{
    // The prefix c is bound to the same namespace as the unprefixed elements, so c:cobr is the
    // same element as cobr in XML terms. A reader matching on the raw tag text would find nothing
    // here.
    TNFe nfe;
    Ler(Documento("4.00", QStringLiteral("<c:cobr xmlns:c=\"http://www.portalfiscal.inf.br/nfe\"><c:fat><c:nFat>9</c:nFat>"
                                         "<c:vLiq>30.00</c:vLiq></c:fat><c:dup><c:nDup>001</c:nDup><c:dVenc>2025-02-01</c:dVenc>"
                                         "<c:vDup>15.00</c:vDup></c:dup><c:dup><c:nDup>002</c:nDup><c:vDup>15.00</c:vDup></c:dup></c:cobr>")),
        nfe);
    EXPECT_EQ(nfe.cobr.fat.nFat, QStringLiteral("9"));
    EXPECT_EQ(nfe.cobr.fat.vLiq, C(30));
    // Both dup entries must be kept even though the second has no dVenc, as a missing due date
    // does not drop the instalment.
    ASSERT_EQ(nfe.cobr.dup.Count(), 2);
    EXPECT_EQ(nfe.cobr.dup.GetItem(0)->dVenc.date(), QDate(2025, 2, 1));
}

TEST(LeitorTotais, TotaisDoISSQNERetencoes)
{
    TNFe nfe;
    Ler(Documento("4.00", QStringLiteral("<total><ISSQNtot><vServ>100.00</vServ><dCompet>2025-02-28</dCompet></ISSQNtot>"
                                         "<retTrib><vRetPIS>0.65</vRetPIS><vIRRF>1.50</vIRRF></retTrib><ISTot><vIS>2.10</vIS></ISTot>"
                                         "<vNFTot>123.45</vNFTot></total>")),
        nfe);
    // cRegTrib is not written, so the field must say that no regime was given instead of taking
    // one of the real codes.
    EXPECT_EQ(nfe.total.ISSQNtot.cRegTrib, TRegTribISSQN::RTISSNenhum);
    EXPECT_EQ(nfe.total.ISSQNtot.dCompet.date(), QDate(2025, 2, 28));
    // Amounts in retTrib are Currency and compare exactly, while ISTot and vNFTot are doubles and
    // need the tolerant comparison.
    EXPECT_EQ(nfe.total.retTrib.vIRRF, C(1.5));
    EXPECT_DOUBLE_EQ(nfe.total.ISTot.vIS, 2.1);
    EXPECT_DOUBLE_EQ(nfe.total.vNFTot, 123.45);
}

TEST(LeitorTotais, TransporteVolumesEReboques)
{
    TNFe nfe;
    // A blank volume is seeded before the reading. Since the XML has one vol and a Count of 1 is
    // expected, the reader must empty the list first; appending would give 2 and leave the blank
    // entry at index 0.
    nfe.transp.vol.New();
    Ler(Documento("4.00", QStringLiteral("<transp><modFrete>1</modFrete><transporta><CPF>52998224725</CPF></transporta>"
                                         "<retTransp><vServ>10.00</vServ><CFOP>5352</CFOP><cMunFG>4106902</cMunFG></retTransp>"
                                         "<reboque><placa>AAA1111</placa></reboque><reboque><placa>BBB2222</placa></reboque>"
                                         "<vol><qVol>2</qVol><pesoL>1.234</pesoL></vol></transp>")),
        nfe);
    EXPECT_EQ(nfe.transp.modFrete, TpcnModalidadeFrete::mfContaDestinatario);
    // The carrier has one field for either document number, so a CPF ends up in CNPJCPF just as a
    // CNPJ would.
    EXPECT_EQ(nfe.transp.transporta.CNPJCPF, QStringLiteral("52998224725"));
    EXPECT_EQ(nfe.transp.retTransp.cMunFG, 4106902);
    EXPECT_EQ(nfe.transp.reboque.Count(), 2);
    ASSERT_EQ(nfe.transp.vol.Count(), 1);
    EXPECT_EQ(nfe.transp.vol.GetItem(0)->pesoL, C(1.234));
}

TEST(LeitorTotais, GruposDeFechamento)
{
    // One note carries all the closing groups, with infNFeSupl passed as the second argument
    // because it lies outside infNFe.
    TNFe nfe;
    Ler(Documento("4.00",
                  QStringLiteral("<infIntermed><CNPJ>11444777000161</CNPJ><idCadIntTran>LOJA1</idCadIntTran></infIntermed>"
                                 "<infAdic><infAdFisco>F</infAdFisco><obsCont xCampo=\"A\"><xTexto>1</xTexto></obsCont><obsCont><xTexto>2</xTexto>"
                                 "</obsCont><procRef><nProc>123</nProc><indProc>9</indProc><tpAto>08</tpAto></procRef></infAdic>"
                                 "<exporta><UFSaidaPais>PR</UFSaidaPais><xLocExporta>PARANAGUA</xLocExporta><UFEmbarq>SP</UFEmbarq></exporta>"
                                 "<compra><xPed>P1</xPed></compra>"
                                 "<cana><safra>2024/2025</safra><forDia dia=\"1\"><qtde>10.0000000001</qtde></forDia><forDia dia=\"2\">"
                                 "<qtde>5</qtde></forDia><forDia><qtde>1</qtde></forDia><qTotMes>15.0000000001</qTotMes><deduc><xDed>TAXA</xDed>"
                                 "<vDed>1.00</vDed></deduc><vFor>100.00</vFor></cana>"
                                 "<infRespTec><CNPJ>99888777000166</CNPJ><idCSRT>1</idCSRT><hashCSRT>abc</hashCSRT></infRespTec>"
                                 "<agropecuario><guiaTransito><UFGuia>PR</UFGuia><tpGuia>1</tpGuia><nGuia>000123</nGuia></guiaTransito>"
                                 "</agropecuario>"),
                  QStringLiteral("<infNFeSupl><qrCode>&lt;![CDATA[http://qr?p=1]]&gt;</qrCode><urlChave>http://u</urlChave></infNFeSupl>")),
        nfe);
    EXPECT_EQ(nfe.infIntermed.idCadIntTran, QStringLiteral("LOJA1"));
    ASSERT_EQ(nfe.infAdic.obsCont.Count(), 2);
    EXPECT_EQ(nfe.infAdic.obsCont.GetItem(0)->xCampo, QStringLiteral("A"));
    // The second obsCont has no xCampo attribute. It must still be kept, with an empty name, and
    // must not inherit the "A" of the entry before it.
    EXPECT_TRUE(nfe.infAdic.obsCont.GetItem(1)->xCampo.isEmpty());
    EXPECT_EQ(nfe.infAdic.procRef.GetItem(0)->indProc, TIndProc::iprocOutros);
    EXPECT_EQ(nfe.infAdic.procRef.GetItem(0)->tpAto, TtpAto::taTermoAcordo);
    EXPECT_EQ(nfe.exporta.UFEmbarq, QStringLiteral("SP"));
    EXPECT_EQ(nfe.exporta.xLocExporta, QStringLiteral("PARANAGUA"));
    EXPECT_EQ(nfe.compra.xPed, QStringLiteral("P1"));
    ASSERT_EQ(nfe.cana.forDia.Count(), 3);
    EXPECT_EQ(nfe.cana.forDia.GetItem(1)->dia, 2);
    // A forDia without the dia attribute reads as day 0, whereas text that is not a number is
    // refused, as the last test of this group shows.
    EXPECT_EQ(nfe.cana.forDia.GetItem(2)->dia, 0);
    // Ten decimals do not fit the four of Currency, so the cane quantities are doubles.
    EXPECT_DOUBLE_EQ(nfe.cana.qTotMes, 15.0000000001);
    EXPECT_EQ(nfe.infRespTec.idCSRT, 1);
    // nGuia is text in the note but loses its leading zeros on the way in: "000123" arrives as
    // "123".
    EXPECT_EQ(nfe.agropecuario.guiaTransito.nGuia, QStringLiteral("123"));
    EXPECT_EQ(nfe.agropecuario.guiaTransito.tpGuia, TtpGuia::tpgGTA);
    EXPECT_EQ(nfe.infNFeSupl.qrCode, QStringLiteral("http://qr?p=1"));
    EXPECT_EQ(nfe.infNFeSupl.urlChave, QStringLiteral("http://u"));
}

TEST(LeitorTotais, DiaDaCanaNaoNumericoLevantaErro)
{
    TNFe nfe;
    // Only a missing dia may fall back to 0. A written value that cannot be converted has to raise
    // the error, otherwise a corrupt day would look the same as an absent one.
    EXPECT_THROW(Ler(Documento("4.00", QStringLiteral("<cana><forDia dia=\"x\"/></cana>")), nfe), ZAZOdAzududiza);
}

} // namespace
