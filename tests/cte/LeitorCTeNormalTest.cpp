// A processed CT-e 4.00 (road modal) read into the model, every group checked.
#include "AjudaCTe.h"

#include <gtest/gtest.h>

using namespace cte;

namespace {

// Expected amounts are written as text and compared with EXPECT_EQ. Fields the model keeps as
// double are compared with EXPECT_DOUBLE_EQ, which allows for binary rounding.
Currency C(const char *texto) { return Currency::parseC(QLatin1String(texto)); }

// GoogleTest builds a new object for each TEST_F, so every test starts from its own freshly read
// model and none sees another's changes.
class LeitorCTeNormal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xml = LerDado("cte-normal.xml");
        // Stops before the read when the fixture is missing or empty, so the tests do not go on to
        // report every field as wrong.
        ASSERT_FALSE(xml.isEmpty());
        LerCTe(xml, cte);
    }
    // Kept beside the model because one test validates the raw bytes and another reads them a
    // second time.
    QByteArray xml;
    TCTe cte;
};

} // namespace

// Shows that the input itself is a valid processed CT-e, so a failure in the other tests points to
// the reader or the expectations and not to a malformed document.
TEST_F(LeitorCTeNormal, FixtureValeNoSchema)
{
    EXPECT_EQ(ValidarSchemaCTe(xml, QStringLiteral("procCTe_v4.00.xsd")), QString());
}

TEST_F(LeitorCTeNormal, EnvelopeProtocoloSuplementoEAssinatura)
{
    // The Id is "CTe" followed by the 44-digit key, which repeats values checked in the Ide test:
    // 41 (cUF), 2412 (year and month), the issuer's CNPJ, 57 (mod), 001 (serie), 000000123 (nCT),
    // 1 (tpEmis), 12345678 (cCT) and 1 (cDV). Changing one of these in the fixture means changing
    // the key in each place it appears.
    EXPECT_EQ(cte.infCte.Id, QStringLiteral("CTe41241211222333000181570010000001231123456781"));
    EXPECT_EQ(cte.infCte.versao, 4.0);
    const TProcCTe &p = cte.procCTe;
    EXPECT_EQ(p.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(p.verAplic, QStringLiteral("PR-v4_0_1"));
    EXPECT_EQ(p.chCTe, QStringLiteral("41241211222333000181570010000001231123456781"));
    // Date and time are compared apart, which fixes the clock time as the model gives it and
    // leaves the offset unchecked.
    EXPECT_EQ(p.dhRecbto.date(), QDate(2024, 12, 10));
    EXPECT_EQ(p.dhRecbto.time(), QTime(8, 31, 2));
    EXPECT_EQ(p.nProt, QStringLiteral("141240000012345"));
    // The same text as the signature's DigestValue below: the protocol repeats the digest of the
    // document it authorises.
    EXPECT_EQ(p.digVal, QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1Q="));
    EXPECT_EQ(p.cStat, 100);
    EXPECT_EQ(p.xMotivo, QStringLiteral("Autorizado o uso do CT-e"));
    EXPECT_EQ(cte.infCTeSupl.qrCodCTe,
              QStringLiteral("https://www.fazenda.pr.gov.br/cte/qrcode?chCTe=41241211222333000181570010000001231123456781&tpAmb=2"));
    // The reference is "#" plus the Id of infCte, so it has to follow any change of key.
    EXPECT_EQ(cte.signature.URI, QStringLiteral("#CTe41241211222333000181570010000001231123456781"));
    EXPECT_EQ(cte.signature.DigestValue, QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1Q="));
    EXPECT_EQ(cte.signature.SignatureValue, QStringLiteral("U0lHTkFUVVJF"));
    EXPECT_EQ(cte.signature.X509Certificate, QStringLiteral("Q0VSVElGSUNBRE8="));
}

// Covers the identification group, including the party that pays for the service when it is none
// of the four usual ones.
TEST_F(LeitorCTeNormal, Ide)
{
    const TIde &i = cte.ide;
    EXPECT_EQ(i.cUF, 41);
    EXPECT_EQ(i.cCT, 12345678);
    EXPECT_EQ(i.CFOP, 5353);
    EXPECT_EQ(i.natOp, QStringLiteral("PRESTACAO DE SERVICO DE TRANSPORTE"));
    EXPECT_EQ(i.mod, 57);
    EXPECT_EQ(i.serie, 1);
    EXPECT_EQ(i.nCT, 123);
    EXPECT_EQ(i.dhEmi.date(), QDate(2024, 12, 10));
    EXPECT_EQ(i.dhEmi.time(), QTime(8, 30));
    EXPECT_EQ(i.tpImp, TZIDeTipoImpressao::tiRetrato);
    EXPECT_EQ(i.tpEmis, TZIDeTipoEmissao::teNormal);
    EXPECT_EQ(i.cDV, 1);
    EXPECT_EQ(i.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(i.tpCTe, TpcteTipoCTe::tcNormal);
    EXPECT_EQ(i.procEmi, TZIDeProcessoEmissao::peAplicativoContribuinte);
    EXPECT_EQ(i.verProc, QStringLiteral("Trovex 1.0"));
    EXPECT_EQ(i.indGlobalizado, TIndicador::tiSim);
    EXPECT_EQ(i.cMunEnv, 4106902);
    EXPECT_EQ(i.xMunEnv, QStringLiteral("CURITIBA"));
    EXPECT_EQ(i.UFEnv, QStringLiteral("PR"));
    EXPECT_EQ(i.modal, TModal::mdRodoviario);
    EXPECT_EQ(i.tpServ, TpcteTipoServico::tsNormal);
    EXPECT_EQ(i.cMunFim, 3550308);
    EXPECT_EQ(i.xMunFim, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(i.UFFim, QStringLiteral("SP"));
    EXPECT_EQ(i.retira, TpcteRetira::rtNao);
    EXPECT_EQ(i.xDetRetira, QStringLiteral("NAO RETIRA"));
    EXPECT_EQ(i.indIEToma, TindIEDest::inContribuinte);
    // Reading a toma4 group sets the kind of payer in toma03 as well, so code can look at
    // toma03.toma whichever of the two groups the document had.
    EXPECT_EQ(i.toma4.toma, TpcteTomador::tmOutros);
    EXPECT_EQ(i.toma03.toma, TpcteTomador::tmOutros);
    EXPECT_EQ(i.toma4.CNPJCPF, QStringLiteral("44555666000177"));
    EXPECT_EQ(i.toma4.IE, QStringLiteral("9012345678"));
    EXPECT_EQ(i.toma4.xNome, QStringLiteral("TOMADOR LTDA"));
    EXPECT_EQ(i.toma4.xFant, QStringLiteral("TOMA"));
    EXPECT_EQ(i.toma4.fone, QStringLiteral("4133334444"));
    EXPECT_EQ(i.toma4.email, QStringLiteral("toma@exemplo.com.br"));
    EXPECT_EQ(i.toma4.enderToma.xLgr, QStringLiteral("RUA DO TOMADOR"));
    EXPECT_EQ(i.toma4.enderToma.xCpl, QStringLiteral("SALA 2"));
    // Postal, city and country codes are numbers in the model, while phone and state registration
    // are text.
    EXPECT_EQ(i.toma4.enderToma.CEP, 80010000);
    EXPECT_EQ(i.toma4.enderToma.cPais, 1058);
    EXPECT_EQ(i.toma4.enderToma.xPais, QStringLiteral("BRASIL"));
}

TEST_F(LeitorCTeNormal, Complemento)
{
    const TCompl &c = cte.compl;
    EXPECT_EQ(c.xCaracAd, QStringLiteral("CARGA SECA"));
    EXPECT_EQ(c.xCaracSer, QStringLiteral("ENTREGA NORMAL"));
    EXPECT_EQ(c.xEmi, QStringLiteral("FULANO"));
    EXPECT_EQ(c.fluxo.xOrig, QStringLiteral("CWB"));
    // ASSERT on the count ends the test before GetItem is given an index the list may not have.
    // The same guard comes before the other indexed reads.
    ASSERT_EQ(c.fluxo.pass.Count(), 2);
    EXPECT_EQ(c.fluxo.pass.GetItem(1)->xPass, QStringLiteral("REG"));
    EXPECT_EQ(c.fluxo.xDest, QStringLiteral("SAO"));
    EXPECT_EQ(c.fluxo.xRota, QStringLiteral("BR116"));
    // Two separate facts: tipoDataEntrega says that the group with a single date was read, and
    // comData.tpPer says how that date is meant. Here the group is the single-date one (tdNaData)
    // and the date is a deadline (tdAteData), so the two values differ and must not be merged.
    EXPECT_EQ(c.Entrega.tipoDataEntrega, TpcteTipoDataPeriodo::tdNaData);
    EXPECT_EQ(c.Entrega.comData.tpPer, TpcteTipoDataPeriodo::tdAteData);
    EXPECT_EQ(c.Entrega.comData.dProg.date(), QDate(2024, 12, 12));
    EXPECT_EQ(c.Entrega.tipoHoraEntrega, TpcteTipoHorarioIntervalo::thNoIntervalo);
    EXPECT_EQ(c.Entrega.noInter.tpHor, TpcteTipoHorarioIntervalo::thNoIntervalo);
    EXPECT_EQ(c.Entrega.noInter.hIni, QTime(8, 0));
    // The seconds are not zero, so a reader that kept only hours and minutes would fail here.
    EXPECT_EQ(c.Entrega.noInter.hFim, QTime(17, 30, 15));
    EXPECT_EQ(c.origCalc, QStringLiteral("CURITIBA"));
    EXPECT_EQ(c.destCalc, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(c.xObs, QStringLiteral("OBSERVACAO GERAL"));
    ASSERT_EQ(c.ObsCont.Count(), 2);
    // One field of each item is checked, the name of the first and the text of the second, which
    // also shows that the order of the document is kept.
    EXPECT_EQ(c.ObsCont.GetItem(0)->xCampo, QStringLiteral("Pedido"));
    EXPECT_EQ(c.ObsCont.GetItem(1)->xTexto, QStringLiteral("L-9"));
    ASSERT_EQ(c.ObsFisco.Count(), 1);
    EXPECT_EQ(c.ObsFisco.GetItem(0)->xCampo, QStringLiteral("Regime"));
    EXPECT_EQ(c.ObsFisco.GetItem(0)->xTexto, QStringLiteral("NORMAL"));
}

// Each party has its own class and address member (enderReme, enderExped and so on), so the
// parties are checked one by one. Their CNPJs differ, which would reveal data put into the wrong
// party.
TEST_F(LeitorCTeNormal, Partes)
{
    EXPECT_EQ(cte.emit.CNPJCPF, QStringLiteral("11222333000181"));
    EXPECT_EQ(cte.emit.IE, QStringLiteral("1234567890"));
    EXPECT_EQ(cte.emit.xNome, QStringLiteral("TRANSPORTADORA TESTE LTDA"));
    EXPECT_EQ(cte.emit.xFant, QStringLiteral("TRANSTESTE"));
    EXPECT_EQ(cte.emit.CRT, TCRT::crtRegimeNormal);
    EXPECT_EQ(cte.emit.enderEmit.xLgr, QStringLiteral("AV DAS CARGAS"));
    EXPECT_EQ(cte.emit.enderEmit.cMun, 4106902);
    EXPECT_EQ(cte.emit.enderEmit.CEP, 81000000);
    EXPECT_EQ(cte.emit.enderEmit.fone, QStringLiteral("4132221111"));

    EXPECT_EQ(cte.rem.CNPJCPF, QStringLiteral("55666777000188"));
    EXPECT_EQ(cte.rem.xFant, QStringLiteral("REME"));
    EXPECT_EQ(cte.rem.fone, QStringLiteral("4130001000"));
    EXPECT_EQ(cte.rem.email, QStringLiteral("rem@exemplo.com.br"));
    EXPECT_EQ(cte.rem.enderReme.xBairro, QStringLiteral("BATEL"));
    EXPECT_EQ(cte.exped.CNPJCPF, QStringLiteral("12345678909")); // CPF when there is no CNPJ
    EXPECT_EQ(cte.exped.xNome, QStringLiteral("EXPEDIDOR PESSOA"));
    // CEP is an integer, so the model has no empty state that could be told from 0.
    EXPECT_EQ(cte.exped.enderExped.CEP, 0);
    // State registration is text because it may hold the word ISENTO in place of a number.
    EXPECT_EQ(cte.receb.IE, QStringLiteral("ISENTO"));
    EXPECT_EQ(cte.receb.enderReceb.xMun, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(cte.dest.CNPJCPF, QStringLiteral("77888999000100"));
    EXPECT_EQ(cte.dest.ISUF, QStringLiteral("123456789"));
    EXPECT_EQ(cte.dest.enderDest.xCpl, QStringLiteral("FUNDOS"));
    // An eight-digit postal code with a leading zero, 03000000, is held as 3000000; whoever prints
    // it has to pad it back to eight digits.
    EXPECT_EQ(cte.dest.enderDest.CEP, 3000000);
    EXPECT_EQ(cte.dest.email, QStringLiteral("dest@exemplo.com.br"));

    ASSERT_EQ(cte.autXML.Count(), 2);
    // CNPJ and CPF share one field, and the length tells them apart: 14 digits in the first item,
    // 11 in the second.
    EXPECT_EQ(cte.autXML.GetItem(0)->CNPJCPF, QStringLiteral("12312312000112"));
    EXPECT_EQ(cte.autXML.GetItem(1)->CNPJCPF, QStringLiteral("98765432100"));
    EXPECT_EQ(cte.infRespTec.CNPJ, QStringLiteral("33444555000166"));
    EXPECT_EQ(cte.infRespTec.xContato, QStringLiteral("SUPORTE"));
    EXPECT_EQ(cte.infRespTec.email, QStringLiteral("suporte@exemplo.com.br"));
    EXPECT_EQ(cte.infRespTec.fone, QStringLiteral("4130303030"));
}

TEST_F(LeitorCTeNormal, ValoresEImpostos)
{
    EXPECT_EQ(cte.vPrest.vTPrest, C("1500.50"));
    EXPECT_EQ(cte.vPrest.vRec, C("1400.25"));
    ASSERT_EQ(cte.vPrest.Comp.Count(), 2);
    EXPECT_EQ(cte.vPrest.Comp.GetItem(1)->xNome, QStringLiteral("PEDAGIO"));
    EXPECT_EQ(cte.vPrest.Comp.GetItem(1)->vComp, C("300.50"));

    const TImp &imp = cte.imp;
    // GrupoICMS tells which of the ICMS groups was filled, and the values are then taken from that
    // group. The figures agree with each other: 12% of 1500.50 is 180.06.
    EXPECT_EQ(imp.ICMS.GrupoICMS, TCSTIcms::cst00);
    EXPECT_EQ(imp.ICMS.ICMS00.CST, TCSTIcms::cst00);
    EXPECT_EQ(imp.ICMS.ICMS00.vBC, C("1500.50"));
    EXPECT_EQ(imp.ICMS.ICMS00.pICMS, C("12"));
    EXPECT_EQ(imp.ICMS.ICMS00.vICMS, C("180.06"));
    EXPECT_EQ(imp.vTotTrib, C("250.10"));
    EXPECT_EQ(imp.infAdFisco, QStringLiteral("INFORMACAO AO FISCO"));
    EXPECT_DOUBLE_EQ(imp.vTotDFe, 1513.99);
    const TIBSCBS &t = imp.IBSCBS;
    EXPECT_EQ(t.CST, TCSTIBSCBS::cst000);
    EXPECT_EQ(t.cClassTrib, QStringLiteral("000001"));
    // The IBS and CBS amounts are doubles, unlike the ICMS amounts above, hence the other
    // comparison.
    EXPECT_DOUBLE_EQ(t.gIBSCBS.vBC, 1500.50);
    EXPECT_DOUBLE_EQ(t.gIBSCBS.vIBS, 1.35);
    EXPECT_DOUBLE_EQ(t.gIBSCBS.gIBSUF.pIBSUF, 0.1);
    EXPECT_DOUBLE_EQ(t.gIBSCBS.gIBSUF.gRed.pAliqEfet, 0.09);
    EXPECT_DOUBLE_EQ(t.gIBSCBS.gIBSUF.vIBSUF, 1.35);
    EXPECT_DOUBLE_EQ(t.gIBSCBS.gCBS.pCBS, 0.9);
    EXPECT_DOUBLE_EQ(t.gIBSCBS.gCBS.gRed.pRedAliq, 10.0);
    // The reduced rate and the amount fit together: 0.9 less 10% is 0.81, and 0.81% of 1500.50 is
    // 12.154, rounded to 12.15. Keep them in step when editing the fixture.
    EXPECT_DOUBLE_EQ(t.gIBSCBS.gCBS.gRed.pAliqEfet, 0.81);
    EXPECT_DOUBLE_EQ(t.gIBSCBS.gCBS.vCBS, 12.15);
    EXPECT_DOUBLE_EQ(t.gIBSCBS.gIBSMun.gRed.pAliqEfet, 0.0);
}

// Follows the cargo down its nested lists, from the note to the transport unit to the load unit
// and its seals, and then the documents of the previous carrier.
TEST_F(LeitorCTeNormal, CargaDocumentosEAnteriores)
{
    const TInfCTeNorm &n = cte.infCTeNorm;
    EXPECT_EQ(n.infCarga.vCarga, C("50000"));
    EXPECT_EQ(n.infCarga.proPred, QStringLiteral("ELETRONICOS"));
    EXPECT_EQ(n.infCarga.xOutCat, QStringLiteral("FRAGIL"));
    EXPECT_EQ(n.infCarga.vCargaAverb, C("49000"));
    ASSERT_EQ(n.infCarga.infQ.Count(), 2);
    EXPECT_EQ(n.infCarga.infQ.GetItem(0)->cUnid, TUnidMed::uKG);
    EXPECT_EQ(n.infCarga.infQ.GetItem(0)->tpMed, QStringLiteral("PESO BRUTO"));
    // The quantity has four decimals, so this also shows that Currency keeps more than cents.
    EXPECT_EQ(n.infCarga.infQ.GetItem(0)->qCarga, C("1250.1234"));
    EXPECT_EQ(n.infCarga.infQ.GetItem(1)->cUnid, TUnidMed::uUNIDADE);

    ASSERT_EQ(n.infDoc.infNFe.Count(), 2);
    const auto *nfe = n.infDoc.infNFe.GetItem(0);
    // The digits after 412412 are the sender's CNPJ, followed by 55, the model number of an NF-e,
    // where the CT-e's own key has 57.
    EXPECT_EQ(nfe->chave, QStringLiteral("41241255666777000188550010000004561000004567"));
    EXPECT_EQ(nfe->PIN, QStringLiteral("123456"));
    EXPECT_EQ(nfe->dPrev.date(), QDate(2024, 12, 13));
    ASSERT_EQ(nfe->infUnidTransp.Count(), 1);
    const auto *ut = nfe->infUnidTransp.GetItem(0);
    EXPECT_EQ(ut->tpUnidTransp, TUnidTransp::utRodoReboque);
    EXPECT_EQ(ut->idUnidTransp, QStringLiteral("ABC1D23"));
    EXPECT_DOUBLE_EQ(ut->qtdRat, 2.25);
    ASSERT_EQ(ut->lacUnidTransp.Count(), 1);
    ASSERT_EQ(ut->infUnidCarga.Count(), 1);
    const auto *uc = ut->infUnidCarga.GetItem(0);
    EXPECT_EQ(uc->tpUnidCarga, TUnidCarga::ucULD);
    EXPECT_EQ(uc->idUnidCarga, QStringLiteral("CONT01"));
    EXPECT_DOUBLE_EQ(uc->qtdRat, 1.5);
    ASSERT_EQ(uc->lacUnidCarga.Count(), 2); // both seals on that load unit
    EXPECT_EQ(uc->lacUnidCarga.GetItem(1)->nLacre, QStringLiteral("LC2"));
    // The load unit belongs to the transport unit, so it must not turn up directly under the note
    // as well.
    EXPECT_EQ(nfe->infUnidCarga.Count(), 0);
    // The second note has no transport unit; the first note's must not be carried over to it.
    EXPECT_EQ(n.infDoc.infNFe.GetItem(1)->infUnidTransp.Count(), 0);

    ASSERT_EQ(n.docAnt.emiDocAnt.Count(), 1);
    const auto *emi = n.docAnt.emiDocAnt.GetItem(0);
    // Previous documents are grouped in three levels: the carrier, its sets of documents and the
    // electronic keys in each set. The key below starts with 42, the code of the state SC, and
    // contains this same CNPJ.
    EXPECT_EQ(emi->CNPJCPF, QStringLiteral("99888777000166"));
    EXPECT_EQ(emi->UF, QStringLiteral("SC"));
    EXPECT_EQ(emi->xNome, QStringLiteral("TRANSP ANTERIOR"));
    ASSERT_EQ(emi->idDocAnt.Count(), 1);
    ASSERT_EQ(emi->idDocAnt.GetItem(0)->idDocAntEle.Count(), 1);
    EXPECT_EQ(emi->idDocAnt.GetItem(0)->idDocAntEle.GetItem(0)->chCTe,
              QStringLiteral("42241199888777000166570010000000011000000019"));
}

TEST_F(LeitorCTeNormal, ModalRodoviarioECobranca)
{
    const TInfCTeNorm &n = cte.infCTeNorm;
    EXPECT_EQ(n.rodo.RNTRC, QStringLiteral("12345678"));
    ASSERT_EQ(n.rodo.occ.Count(), 1);
    const auto *occ = n.rodo.occ.GetItem(0);
    EXPECT_EQ(occ->serie, QStringLiteral("1"));
    // The order number is numeric, while serie and cInt are text, so "007" keeps its zeros.
    EXPECT_EQ(occ->nOcc, 321);
    EXPECT_EQ(occ->dEmi.date(), QDate(2024, 12, 9));
    EXPECT_EQ(occ->emiOcc.CNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(occ->emiOcc.cInt, QStringLiteral("007"));
    EXPECT_EQ(occ->emiOcc.UF, QStringLiteral("PR"));
    EXPECT_EQ(occ->emiOcc.fone, QStringLiteral("4132221111"));
    EXPECT_EQ(n.rodo.lota, TpcteLotacao::ltNao);
    // Only the group of the document's own modal is filled; the others keep their empty values.
    EXPECT_TRUE(n.aereo.nOCA.isEmpty());

    EXPECT_EQ(n.cobr.fat.nFat, QStringLiteral("FAT-1"));
    EXPECT_EQ(n.cobr.fat.vOrig, C("1500.50"));
    EXPECT_EQ(n.cobr.fat.vDesc, C("100.25"));
    // The bill adds up: 1500.50 less the discount of 100.25 is 1400.25.
    EXPECT_EQ(n.cobr.fat.vLiq, C("1400.25"));
    ASSERT_EQ(n.cobr.dup.Count(), 2);
    EXPECT_EQ(n.cobr.dup.GetItem(1)->nDup, QStringLiteral("002"));
    EXPECT_EQ(n.cobr.dup.GetItem(1)->dVenc.date(), QDate(2025, 2, 10));
    EXPECT_EQ(n.cobr.dup.GetItem(1)->vDup, C("700.25"));
    // The simplified CT-e's own groups stay empty.
    EXPECT_EQ(cte.cobr.dup.Count(), 0);
    // Items of this list belong to the simplified CT-e; a normal one keeps its content under
    // infCTeNorm.
    EXPECT_EQ(cte.det.Count(), 0);
}

// Every list is emptied before it is filled: a second read gives the same tree.
TEST_F(LeitorCTeNormal, LerDuasVezesNaoDobraListas)
{
    // SetUp has already read the document once into this same model. A reader that only appended
    // would leave four ObsCont here and not two.
    LerCTe(xml, cte);
    EXPECT_EQ(cte.compl.ObsCont.Count(), 2);
    EXPECT_EQ(cte.compl.ObsFisco.Count(), 1);
    EXPECT_EQ(cte.compl.fluxo.pass.Count(), 2);
    EXPECT_EQ(cte.vPrest.Comp.Count(), 2);
    EXPECT_EQ(cte.infCTeNorm.infCarga.infQ.Count(), 2);
    EXPECT_EQ(cte.infCTeNorm.infDoc.infNFe.Count(), 2);
    EXPECT_EQ(cte.infCTeNorm.docAnt.emiDocAnt.Count(), 1);
    EXPECT_EQ(cte.infCTeNorm.cobr.dup.Count(), 2);
    EXPECT_EQ(cte.autXML.Count(), 2);
}
