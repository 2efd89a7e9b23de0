// A CT-e OS, a GTV-e and a simplified CT-e, each valid against its schema, read
// into the model with every group checked.
#include "AjudaCTe.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace cte;

namespace {

// The unnamed namespace gives this file its own copy, so it does not clash at link time with the
// same helper in another test file.
Currency C(const char *texto) { return Currency::parseC(QLatin1String(texto)); }

// Pairs a document with the schema of its whole processed envelope, not that of the bare document.
struct Fixture {
    const char *arquivo;
    const char *schema;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Fixture. Without
// it a failing parameter would be printed as raw bytes.
void PrintTo(const Fixture &f, std::ostream *os) { *os << f.arquivo; }

class Fixtures : public ::testing::TestWithParam<Fixture> {};

} // namespace

// ValidarSchemaCTe returns the error text, so an empty QString means the document is valid. The
// reading tests below use these same three fixtures.
TEST_P(Fixtures, ValemNoSchema)
{
    const QByteArray xml = LerDado(GetParam().arquivo);
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_EQ(ValidarSchemaCTe(xml, QLatin1String(GetParam().schema)), QString());
}

INSTANTIATE_TEST_SUITE_P(CTe, Fixtures,
                         ::testing::Values(Fixture{"cteos.xml", "procCTeOS_v4.00.xsd"}, Fixture{"gtve.xml", "procGTVe_v4.00.xsd"},
                                           Fixture{"ctesimp.xml", "procCTeSimp_v4.00.xsd"}),
                         [](const ::testing::TestParamInfo<Fixture> &i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // extension is cut off: in "cteos.xml" the dot is at index 5 and the
                             // name becomes "cteos".
                             std::string nome = i.param.arquivo;
                             return nome.substr(0, nome.find('.'));
                         });

// Covers what a CT-e OS has of its own: payer at the top level, withheld federal taxes, the
// service in place of cargo, chartering and references to GTV-e.
TEST(LeitorCTeOS, TodosOsGrupos)
{
    TCTe cte;
    LerCTe(LerDado("cteos.xml"), cte);
    EXPECT_EQ(cte.infCte.Id, QStringLiteral("CTe41241211222333000181670010000000451123456786"));
    EXPECT_EQ(cte.procCTe.nProt, QStringLiteral("141240000067890"));
    // Model 67 also stands in the key above, right after the issuer's CNPJ.
    EXPECT_EQ(cte.ide.mod, 67);
    EXPECT_EQ(cte.ide.tpServ, TpcteTipoServico::tsTranspPessoas);
    EXPECT_EQ(cte.ide.indIEToma, TindIEDest::inNaoContribuinte);
    ASSERT_EQ(cte.ide.infPercurso.Count(), 1);
    EXPECT_EQ(cte.ide.infPercurso.GetItem(0)->UFPer, QStringLiteral("SC"));
    EXPECT_EQ(cte.compl.xCaracAd, QStringLiteral("FRETAMENTO"));
    ASSERT_EQ(cte.compl.ObsCont.Count(), 1);
    EXPECT_EQ(cte.emit.CRT, TCRT::crtSimplesNacional);

    // In this document the payer is read into cte.toma and not into ide.toma4, where the normal
    // CT-e and the GTV-e have theirs.
    EXPECT_EQ(cte.toma.CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(cte.toma.xNome, QStringLiteral("CONTRATANTE PESSOA"));
    EXPECT_EQ(cte.toma.fone, QStringLiteral("4199998888"));
    EXPECT_EQ(cte.toma.email, QStringLiteral("contratante@exemplo.com.br"));
    EXPECT_EQ(cte.toma.enderToma.CEP, 81070000);

    EXPECT_EQ(cte.vPrest.vTPrest, C("3200"));
    // The group's name and the tax code differ here: code 40 is held in ICMS45, so GrupoICMS says
    // cst40 and the CST has to be looked up in that member.
    EXPECT_EQ(cte.imp.ICMS.GrupoICMS, TCSTIcms::cst40);
    EXPECT_EQ(cte.imp.ICMS.ICMS45.CST, TCSTIcms::cst40);
    // The five amounts all differ, so two swapped fields would be noticed. Four of them are shares
    // of the 3200 charged: PIS 0.65%, COFINS 3%, IR 1.5% and CSLL 0.9%.
    EXPECT_EQ(cte.imp.infTribFed.vPIS, C("20.80"));
    EXPECT_EQ(cte.imp.infTribFed.vCOFINS, C("96"));
    EXPECT_EQ(cte.imp.infTribFed.vIR, C("48"));
    EXPECT_EQ(cte.imp.infTribFed.vINSS, C("10"));
    EXPECT_EQ(cte.imp.infTribFed.vCSLL, C("28.80"));

    const TInfCTeNorm &n = cte.infCTeNorm;
    EXPECT_EQ(n.infServico.xDescServ, QStringLiteral("TRANSPORTE DE 40 PASSAGEIROS"));
    // For passenger transport the quantity counts people, yet it has the same Currency type as a
    // weight.
    EXPECT_EQ(n.infServico.qCarga, C("40"));
    ASSERT_EQ(n.infDocRef.Count(), 1);
    EXPECT_EQ(n.infDocRef.GetItem(0)->nDoc, QStringLiteral("778"));
    EXPECT_EQ(n.infDocRef.GetItem(0)->subserie, QStringLiteral("1"));
    EXPECT_EQ(n.infDocRef.GetItem(0)->dEmi.date(), QDate(2024, 12, 1));
    EXPECT_EQ(n.infDocRef.GetItem(0)->vDoc, C("150"));
    ASSERT_EQ(n.seg.Count(), 1);
    EXPECT_EQ(n.seg.GetItem(0)->respSeg, TpcteRspSeg::rsEmitenteCTe);
    EXPECT_EQ(n.seg.GetItem(0)->xSeg, QStringLiteral("SEGURADORA X"));
    EXPECT_EQ(n.seg.GetItem(0)->nApol, QStringLiteral("AP-1"));

    EXPECT_EQ(n.rodoOS.TAF, QStringLiteral("123456789012"));
    EXPECT_EQ(n.rodoOS.veic.placa, QStringLiteral("ABC1D23"));
    EXPECT_EQ(n.rodoOS.veic.RENAVAM, QStringLiteral("123456789"));
    EXPECT_EQ(n.rodoOS.veic.UF, QStringLiteral("PR"));
    EXPECT_EQ(n.rodoOS.veic.prop.CNPJCPF, QStringLiteral("99888777000166"));
    // This registration has 25 digits, too many for a 64-bit integer, so it must remain text.
    EXPECT_EQ(n.rodoOS.veic.prop.NroRegEstadual, QStringLiteral("1234567890123456789012345"));
    EXPECT_EQ(n.rodoOS.veic.prop.xNome, QStringLiteral("DONO DO ONIBUS"));
    EXPECT_EQ(n.rodoOS.veic.prop.UF, QStringLiteral("SC"));
    EXPECT_EQ(n.rodoOS.veic.prop.tpProp, TtpProp::tpTACIndependente);
    EXPECT_EQ(n.rodoOS.infFretamento.tpFretamento, TtpFretamento::tfEventual);
    EXPECT_EQ(n.rodoOS.infFretamento.dhViagem.date(), QDate(2024, 12, 20));
    // The bus modal has a group of its own, rodoOS; the road group for cargo stays empty.
    EXPECT_TRUE(n.rodo.RNTRC.isEmpty());

    EXPECT_EQ(n.cobr.fat.nFat, QStringLiteral("F-OS"));
    ASSERT_EQ(n.cobr.dup.Count(), 1);
    ASSERT_EQ(n.infGTVe.Count(), 1);
    // The key of the referenced GTV-e has 64 after the CNPJ, the model number that the GTV-e
    // fixture below also shows.
    EXPECT_EQ(n.infGTVe.GetItem(0)->chCTe, QStringLiteral("41241211222333000181640010000000071123456784"));
    ASSERT_EQ(n.infGTVe.GetItem(0)->Comp.Count(), 2);
    // The second component is of the kind "others", and its description is read into xComp.
    EXPECT_EQ(n.infGTVe.GetItem(0)->Comp.GetItem(1)->tpComp, TtpComp::tcOutros);
    EXPECT_EQ(n.infGTVe.GetItem(0)->Comp.GetItem(1)->vComp, C("25.50"));
    EXPECT_EQ(n.infGTVe.GetItem(0)->Comp.GetItem(1)->xComp, QStringLiteral("TAXA EXTRA"));
    EXPECT_EQ(cte.infRespTec.xContato, QStringLiteral("SUPORTE"));
    EXPECT_EQ(cte.infCTeSupl.qrCodCTe,
              QStringLiteral("https://www.fazenda.pr.gov.br/cte/qrcode?chCTe=41241211222333000181670010000000451123456786&tpAmb=2"));

    // Read again: insurance and GTV-e references are not doubled.
    LerCTe(LerDado("cteos.xml"), cte);
    // The model was not cleared in between. The components inside a GTV-e reference are counted
    // too, since a nested list could grow even if the outer one did not.
    EXPECT_EQ(cte.infCTeNorm.seg.Count(), 1);
    EXPECT_EQ(cte.infCTeNorm.infGTVe.Count(), 1);
    EXPECT_EQ(cte.infCTeNorm.infGTVe.GetItem(0)->Comp.Count(), 2);
    EXPECT_EQ(cte.compl.ObsCont.Count(), 1);
}

// Covers the groups for carrying valuables: departure and arrival times, places of origin and
// destination, the kinds of valuables and the vehicles.
TEST(LeitorGTVe, TodosOsGrupos)
{
    TCTe cte;
    LerCTe(LerDado("gtve.xml"), cte);
    EXPECT_EQ(cte.ide.mod, 64);
    EXPECT_EQ(cte.ide.tpCTe, TpcteTipoCTe::tcGTVe);
    EXPECT_EQ(cte.ide.tpServ, TpcteTipoServico::tsGTV);
    EXPECT_EQ(cte.ide.dhSaidaOrig.time(), QTime(7, 30));
    EXPECT_EQ(cte.ide.dhChegadaDest.time(), QTime(9, 45));
    EXPECT_EQ(cte.ide.toma4.toma, TpcteTomador::tmOutros);
    // As with the normal CT-e, reading toma4 also marks toma03 as "others".
    EXPECT_EQ(cte.ide.toma03.toma, TpcteTomador::tmOutros);
    EXPECT_EQ(cte.ide.toma4.xNome, QStringLiteral("BANCO TOMADOR SA"));
    EXPECT_EQ(cte.compl.xObs, QStringLiteral("MALOTE LACRADO"));
    EXPECT_EQ(cte.rem.xNome, QStringLiteral("AGENCIA ORIGEM"));
    EXPECT_EQ(cte.dest.enderDest.xMun, QStringLiteral("LONDRINA"));

    EXPECT_EQ(cte.origem.xLgr, QStringLiteral("RUA DA ORIGEM"));
    EXPECT_EQ(cte.origem.xCpl, QStringLiteral("COFRE"));
    EXPECT_EQ(cte.origem.CEP, 80420000);
    EXPECT_EQ(cte.origem.fone, QStringLiteral("4130001000"));
    EXPECT_EQ(cte.destino.cMun, 4113700);
    EXPECT_EQ(cte.destino.xMun, QStringLiteral("LONDRINA"));

    // The quantity and the values of this group are doubles, while the cargo quantities of the
    // other documents are Currency.
    EXPECT_DOUBLE_EQ(cte.detGTV.qCarga, 12.5);
    ASSERT_EQ(cte.detGTV.infEspecie.Count(), 2);
    EXPECT_EQ(cte.detGTV.infEspecie.GetItem(0)->tpEspecie, TEspecie::teNumerario);
    EXPECT_DOUBLE_EQ(cte.detGTV.infEspecie.GetItem(0)->vEspecie, 150000.0);
    EXPECT_EQ(cte.detGTV.infEspecie.GetItem(1)->tpEspecie, TEspecie::teMoeda);
    // The second kind is foreign money, and xMoedaEstr then names the currency.
    EXPECT_EQ(cte.detGTV.infEspecie.GetItem(1)->tpNumerario, TtpNumerario::tnEstrangeiro);
    EXPECT_EQ(cte.detGTV.infEspecie.GetItem(1)->xMoedaEstr, QStringLiteral("DOLAR"));
    ASSERT_EQ(cte.detGTV.infVeiculo.Count(), 2);
    EXPECT_EQ(cte.detGTV.infVeiculo.GetItem(0)->placa, QStringLiteral("BRA2E19"));
    EXPECT_EQ(cte.detGTV.infVeiculo.GetItem(0)->RNTRC, QStringLiteral("12345678"));
    // The second vehicle has no state; it stays empty and does not take over the value of the
    // first.
    EXPECT_TRUE(cte.detGTV.infVeiculo.GetItem(1)->UF.isEmpty());
    ASSERT_EQ(cte.autXML.Count(), 1);
    EXPECT_EQ(cte.autXML.GetItem(0)->CNPJCPF, QStringLiteral("98765432100"));
    // A GTV-e has no taxes nor normal content.
    EXPECT_EQ(cte.imp.ICMS.GrupoICMS, TCSTIcms::cstVazio);
    // The model has the normal cargo list for every kind of document, so it is checked to be empty
    // here.
    EXPECT_EQ(cte.infCTeNorm.infCarga.infQ.Count(), 0);
}

// The simplified CT-e keeps cargo, billing and modal at the top level of the model, where the
// normal one has them under infCTeNorm. The test checks both places, so data read into the wrong
// one is found.
TEST(LeitorCTeSimplificado, TodosOsGrupos)
{
    TCTe cte;
    LerCTe(LerDado("ctesimp.xml"), cte);
    EXPECT_EQ(cte.ide.tpCTe, TpcteTipoCTe::tcCTeSimp);
    EXPECT_EQ(cte.ide.modal, TModal::mdAereo);
    EXPECT_EQ(cte.ide.retira, TpcteRetira::rtSim);
    EXPECT_EQ(cte.emit.CRT, TCRT::crtSimplesNacionalMEI);
    EXPECT_EQ(cte.toma.toma, TpcteTomador::tmDestinatario);
    EXPECT_EQ(cte.toma.indIEToma, TindIEDest::inIsento);
    EXPECT_EQ(cte.toma.CNPJCPF, QStringLiteral("77888999000100"));

    EXPECT_EQ(cte.infCarga.vCarga, C("8000"));
    EXPECT_EQ(cte.infCarga.proPred, QStringLiteral("MEDICAMENTOS"));
    ASSERT_EQ(cte.infCarga.infQ.Count(), 1);
    EXPECT_EQ(cte.infCarga.infQ.GetItem(0)->qCarga, C("85.5"));
    // The cargo above was read into cte.infCarga; its counterpart for the normal CT-e must remain
    // empty.
    EXPECT_EQ(cte.infCTeNorm.infCarga.infQ.Count(), 0);

    // Each det is a delivery with its own cities, values and documents. The first lists its notes
    // directly, while the second refers to a previous CT-e.
    ASSERT_EQ(cte.det.Count(), 2);
    const auto *d1 = cte.det.GetItem(0);
    EXPECT_EQ(d1->cMunIni, 4106902);
    EXPECT_EQ(d1->xMunFim, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(d1->vPrest, C("900"));
    EXPECT_EQ(d1->vRec, C("900"));
    ASSERT_EQ(d1->Comp.Count(), 1);
    ASSERT_EQ(d1->infNFe.Count(), 1);
    EXPECT_EQ(d1->infNFe.GetItem(0)->chave, QStringLiteral("41241255666777000188550010000004561000004567")); // from chNFe
    EXPECT_EQ(d1->infNFe.GetItem(0)->PIN, QStringLiteral("654321"));
    EXPECT_EQ(d1->infDocAnt.Count(), 0);
    const auto *d2 = cte.det.GetItem(1);
    EXPECT_EQ(d2->cMunFim, 3509502);
    ASSERT_EQ(d2->infDocAnt.Count(), 1);
    EXPECT_EQ(d2->infDocAnt.GetItem(0)->chCTe, QStringLiteral("42241199888777000166570010000000011000000019"));
    // Partial carriage comes with the keys of the notes carried, in a list of its own inside the
    // previous document.
    EXPECT_EQ(d2->infDocAnt.GetItem(0)->tpPrest, TtpPrest::tpParcial);
    ASSERT_EQ(d2->infDocAnt.GetItem(0)->infNFeTranspParcial.Count(), 1);
    EXPECT_EQ(d2->infDocAnt.GetItem(0)->infNFeTranspParcial.GetItem(0)->chNFe,
              QStringLiteral("41241255666777000188550010000004571000004572"));

    // Same TAereo type as in the normal CT-e, but reached through cte.infModal.
    const TAereo &a = cte.infModal.aereo;
    EXPECT_EQ(a.nMinu, 123456789);
    EXPECT_EQ(a.nOCA, QStringLiteral("12345678901"));
    EXPECT_EQ(a.dPrevAereo.date(), QDate(2024, 12, 12));
    EXPECT_EQ(a.natCarga.xDime, QStringLiteral("1234X1234X1234"));
    // Three handling codes are checked one by one, which covers both their order and the
    // conversion of each code to its own value.
    ASSERT_EQ(a.natCarga.cInfManu.Count(), 3);
    EXPECT_EQ(a.natCarga.cInfManu.GetItem(0)->cInfManu, TpInfManu::imAPCDEA);
    EXPECT_EQ(a.natCarga.cInfManu.GetItem(1)->cInfManu, TpInfManu::imPI967);
    EXPECT_EQ(a.natCarga.cInfManu.GetItem(2)->cInfManu, TpInfManu::imOUTRO);
    EXPECT_EQ(a.tarifa.CL, QStringLiteral("G"));
    EXPECT_EQ(a.tarifa.cTar, QStringLiteral("ABC"));
    EXPECT_EQ(a.tarifa.vTar, C("10.50"));
    ASSERT_EQ(a.peri.Count(), 1);
    EXPECT_EQ(a.peri.GetItem(0)->nONU, QStringLiteral("1234"));
    EXPECT_EQ(a.peri.GetItem(0)->qTotEmb, QStringLiteral("2 CAIXAS"));
    // The quantity of dangerous goods is text and keeps its trailing zeros as written.
    EXPECT_EQ(a.peri.GetItem(0)->qTotProd, QStringLiteral("10.0000"));
    EXPECT_EQ(a.peri.GetItem(0)->uniAP, TpUniMed::umLitros);
    EXPECT_EQ(cte.infCTeNorm.aereo.natCarga.cInfManu.Count(), 0); // the normal content's modal stays empty

    EXPECT_EQ(cte.cobr.fat.nFat, QStringLiteral("FS-1"));
    EXPECT_TRUE(cte.infCTeNorm.cobr.fat.nFat.isEmpty());
    EXPECT_EQ(cte.imp.ICMS.GrupoICMS, TCSTIcms::cst20);
    // The tax figures agree: 1200 less 10% is 1080, and 12% of that is 129.60. The 14.40 of
    // relieved tax is 12% of the 120 taken off.
    EXPECT_EQ(cte.imp.ICMS.ICMS20.pRedBC, C("10"));
    EXPECT_EQ(cte.imp.ICMS.ICMS20.vICMS, C("129.60"));
    EXPECT_DOUBLE_EQ(cte.imp.ICMS.ICMS20.vICMSDeson, 14.40);
    EXPECT_EQ(cte.imp.ICMS.ICMS20.cBenef, QStringLiteral("PR800001"));
    EXPECT_EQ(cte.total.vTPrest, C("1200"));
    EXPECT_EQ(cte.total.vTRec, C("1200"));
    // Not a CT-e: the value of the service group is not read.
    EXPECT_EQ(cte.vPrest.vTPrest, Currency());

    // Read again: nothing is doubled.
    LerCTe(LerDado("ctesimp.xml"), cte);
    // Counts a list at each depth: the deliveries, the previous documents inside one of them and
    // the codes of the modal.
    EXPECT_EQ(cte.det.Count(), 2);
    EXPECT_EQ(cte.det.GetItem(1)->infDocAnt.Count(), 1);
    EXPECT_EQ(cte.infModal.aereo.natCarga.cInfManu.Count(), 3);
}

// The modal inside infModal is checked by a schema of its own.
TEST(FixturesCTe, ModaisValemNosSeusSchemas)
{
    struct Modal {
        const char *arquivo, *elemento, *schema;
    };
    // An ASSERT that fails inside this loop ends the whole test, so the modals after it are not
    // tried.
    for (const Modal &m : {Modal{"cte-normal.xml", "rodo", "cteModalRodoviario_v4.00.xsd"},
                           Modal{"cteos.xml", "rodoOS", "cteModalRodoviarioOS_v4.00.xsd"},
                           Modal{"ctesimp.xml", "aereo", "cteModalAereo_v4.00.xsd"}}) {
        const QByteArray xml = LerDado(m.arquivo);
        // The closing ">" belongs to the search: "<rodo>" does not match "<rodoOS>". It also means
        // the element must have no attributes.
        const QByteArray abre = QByteArray("<") + m.elemento + ">";
        const QByteArray fecha = QByteArray("</") + m.elemento + ">";
        const qsizetype ini = xml.indexOf(abre);
        const qsizetype fim = xml.indexOf(fecha);
        // indexOf returns -1 when a tag is absent; stopping here avoids cutting a meaningless
        // piece.
        ASSERT_TRUE(ini >= 0 && fim > ini) << m.arquivo;
        // The length includes the closing tag. With ini 100, fim 150 and "</rodo>" of 7 bytes, 57
        // bytes are taken from position 100.
        QByteArray trecho = xml.mid(ini, fim + fecha.size() - ini);
        // Inside the document the element inherits its namespace from an ancestor. Cut out alone
        // it would have none and would not match the schema, so the opening tag is rewritten with
        // the namespace in it.
        trecho.replace(0, abre.size(), QByteArray("<") + m.elemento + " xmlns=\"http://www.portalfiscal.inf.br/cte\">");
        EXPECT_EQ(ValidarSchemaCTe(trecho, QLatin1String(m.schema)), QString()) << m.arquivo;
    }
}
