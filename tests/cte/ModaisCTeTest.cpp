// The normal content's remaining groups: the other modals, paper and other
// documents, previous paper documents, substitution, new vehicles, voiding.
#include "AjudaCTe.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "testutil/Excecao.h"

#include <gtest/gtest.h>

using namespace cte;

namespace {

// Money is compared as Currency parsed from text, so an expected value such as C("12.34") never
// passes through a binary double. The fragments and the calls both use the dot as decimal
// separator.
Currency C(const char *texto) { return Currency::parseC(QLatin1String(texto)); }

// The modal code of the identification: the one of the first modal group given.
QString CodigoDoModal(const QString &xml)
{
    // The order is the rule here: a name's position plus one is its modal code, so "rodo" gives
    // 01, "aquav" gives 03 and "multimodal" gives 06. A new group must go in at its code's place,
    // and the loop bound below must grow with it.
    static const char *const grupos[] = {"rodo", "aereo", "aquav", "ferrov", "duto", "multimodal"};
    const qsizetype inicio = xml.indexOf(QLatin1String("<infModal"));
    // Searching from one past the '<' of infModal skips that tag itself, so the next '<' opens its
    // first child. When there is no infModal the result stays -1 and the loop never runs.
    const qsizetype grupo = inicio < 0 ? -1 : xml.indexOf(QLatin1Char('<'), inicio + 1);
    // The closing '>' is part of the comparison, so the match is on the whole tag name: "rodo"
    // does not accept a <rodoOS> group. A group tag written with attributes would not match
    // either.
    for (int i = 0; grupo >= 0 && i < 6; ++i)
        if (xml.mid(grupo + 1).startsWith(QLatin1String(grupos[i]) + QLatin1Char('>')))
            return QStringLiteral("0%1").arg(i + 1);
    // Documents without infModal, such as the one with paper documents below, and groups not in
    // the table fall back to the road modal.
    return QStringLiteral("01");
}

// Wraps a fragment in the smallest document these tests need. infCTeNorm becomes the content of
// the element of that name, while resto lands beside it, directly under infCte. The modal code is
// worked out from the fragments, so a test does not state it.
QString Cte(const QString &infCTeNorm, const QString &resto = {}, int tpCTe = 0)
{
    // The last arg call takes both fragments at once, so a percent sign followed by a digit inside
    // the first one cannot be taken for the place of the second. An empty infCTeNorm leaves the
    // whole element out rather than writing an empty one.
    return QStringLiteral("<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte Id=\"CTe1\" versao=\"4.00\">"
                          "<ide><CFOP>5353</CFOP><mod>57</mod><serie>1</serie><tpCTe>%1</tpCTe><modal>%2</modal></ide>%3%4"
                          "</infCte></CTe>")
        .arg(tpCTe)
        .arg(CodigoDoModal(infCTeNorm + resto))
        .arg(infCTeNorm.isEmpty() ? QString() : QStringLiteral("<infCTeNorm>%1</infCTeNorm>").arg(infCTeNorm), resto);
}

// Gives the content of infCTeNorm for a modal test: a minimal cargo group, then infModal around
// the given group. Cte later searches this same text to choose the modal code, so the group must
// stay the first child of infModal.
QString Modal(const QString &conteudo)
{
    return QStringLiteral("<infCarga><proPred>P</proPred></infCarga><infModal versaoModal=\"4.00\">%1</infModal>").arg(conteudo);
}

// The tree is not renewed here. Tests that call this twice on one tree check what a second read
// resets and what it leaves from the first.
void Ler(const QString &xml, TCTe &cte) { LerCTe(xml.toUtf8(), cte); }

} // namespace

// Covers the waterway group, with lists inside lists: containers hold seals and their own
// documents, and each level must end up under its own parent.
TEST(ModaisCTe, Aquaviario)
{
    TCTe cte;
    Ler(Cte(Modal(QStringLiteral(
            "<aquav><vPrest>1000.00</vPrest><vAFRMM>250.00</vAFRMM><xNavio>NAVIO TESTE</xNavio>"
            "<balsa><xBalsa>BALSA 1</xBalsa></balsa><balsa><xBalsa>BALSA 2</xBalsa></balsa><nViag>77</nViag><direc>S</direc>"
            "<irin>ABCD123</irin><detCont><nCont>CONT123</nCont><lacre><nLacre>L1</nLacre></lacre><lacre><nLacre>L2</nLacre></lacre>"
            "<infDoc><infNF><serie>1</serie><nDoc>55</nDoc><unidRat>3.50</unidRat></infNF>"
            "<infNFe><chave>41241255666777000188550010000004561000004567</chave><unidRat>1.25</unidRat></infNFe></infDoc></detCont>"
            "<tpNav>1</tpNav></aquav>"))),
        cte);
    // A reference into the tree, so it follows whatever is read into cte and is valid as long as
    // cte lives.
    const TAquav &a = cte.infCTeNorm.aquav;
    EXPECT_EQ(a.vPrest, C("1000"));
    EXPECT_EQ(a.vAFRMM, C("250"));
    EXPECT_EQ(a.xNavio, QStringLiteral("NAVIO TESTE"));
    // Counts are asserted before items are fetched, because GetItem throws on an index outside the
    // list and would hide the real failure.
    ASSERT_EQ(a.balsa.Count(), 2);
    EXPECT_EQ(a.balsa.GetItem(1)->xBalsa, QStringLiteral("BALSA 2"));
    EXPECT_EQ(a.nViag, QStringLiteral("77"));
    // Letters and digits of the layout become enum values: direc "S" is south, and tpNav "1" below
    // is cabotage.
    EXPECT_EQ(a.direc, TpcteDirecao::drSul);
    EXPECT_EQ(a.irin, QStringLiteral("ABCD123"));
    EXPECT_EQ(a.tpNav, TTipoNavegacao::tnCabotagem);
    ASSERT_EQ(a.detCont.Count(), 1);
    const auto *c = a.detCont.GetItem(0);
    EXPECT_EQ(c->nCont, QStringLiteral("CONT123"));
    ASSERT_EQ(c->lacre.Count(), 2);
    ASSERT_EQ(c->infDoc.infNF.Count(), 1);
    EXPECT_EQ(c->infDoc.infNF.GetItem(0)->nDoc, QStringLiteral("55"));
    // The apportioned units are doubles, not Currency: 3.50 for the paper invoice and 1.25 for the
    // electronic one, each in its own list of the same container.
    EXPECT_DOUBLE_EQ(c->infDoc.infNF.GetItem(0)->unidRat, 3.5);
    ASSERT_EQ(c->infDoc.infNFe.Count(), 1);
    EXPECT_DOUBLE_EQ(c->infDoc.infNFe.GetItem(0)->unidRat, 1.25);
}

// In the XML the issuing railways sit inside trafMut, but the tree keeps them in ferrov.ferroEnv.
// The test reads three documents into one tree to show when that list is emptied.
TEST(ModaisCTe, FerroviarioEExpedidoresSoSobTrafegoMutuo)
{
    TCTe cte;
    Ler(Cte(Modal(QStringLiteral(
            "<ferrov><tpTraf>1</tpTraf><trafMut><respFat>2</respFat><ferrEmi>1</ferrEmi><vFrete>500.00</vFrete>"
            "<chCTeFerroOrigem>41241211222333000181570010000000991000000991</chCTeFerroOrigem>"
            "<ferroEnv><CNPJ>99888777000166</CNPJ><cInt>0042</cInt><IE>123</IE><xNome>FERROVIA</xNome>"
            "<enderFerro><xLgr>RUA TRILHO</xLgr><nro>9</nro><xBairro>B</xBairro><cMun>4106902</cMun><xMun>CURITIBA</xMun>"
            "<CEP>80000000</CEP><UF>PR</UF></enderFerro></ferroEnv></trafMut><fluxo>FLX1</fluxo><vFrete>800.00</vFrete></ferrov>"))),
        cte);
    const TFerrov &f = cte.infCTeNorm.ferrov;
    EXPECT_EQ(f.tpTraf, TpcteTipoTrafego::ttMutuo);
    EXPECT_EQ(f.fluxo, QStringLiteral("FLX1"));
    // Two freights share a name: 800.00 belongs to ferrov itself and 500.00 to trafMut. Different
    // amounts make a mix-up of the two levels visible.
    EXPECT_EQ(f.vFrete, C("800"));
    // Both fields use the same enum, so the input gives them different codes: respFat 2 is the
    // destination railway and ferrEmi 1 the origin one.
    EXPECT_EQ(f.trafMut.respFat, TpcteTrafegoMutuo::tmDestino);
    EXPECT_EQ(f.trafMut.ferrEmi, TpcteTrafegoMutuo::tmOrigem);
    EXPECT_EQ(f.trafMut.vFrete, C("500"));
    EXPECT_EQ(f.trafMut.chCTeFerroOrigem, QStringLiteral("41241211222333000181570010000000991000000991"));
    ASSERT_EQ(f.ferroEnv.Count(), 1);
    // The internal code is text and keeps its leading zeros, whereas the CEP on the next line is a
    // number.
    EXPECT_EQ(f.ferroEnv.GetItem(0)->cInt, QStringLiteral("0042"));
    EXPECT_EQ(f.ferroEnv.GetItem(0)->enderFerro.CEP, 80000000);
    EXPECT_EQ(f.ferroEnv.GetItem(0)->enderFerro.UF, QStringLiteral("PR"));

    // Without trafMut the issuers stay; with an empty trafMut they go.
    Ler(Cte(Modal(QStringLiteral("<ferrov><tpTraf>0</tpTraf><fluxo>F</fluxo></ferrov>"))), cte);
    // The one issuer counted here is left over from the first read, since this second document
    // names none.
    EXPECT_EQ(cte.infCTeNorm.ferrov.ferroEnv.Count(), 1);
    Ler(Cte(Modal(QStringLiteral("<ferrov><tpTraf>1</tpTraf><trafMut><respFat>1</respFat></trafMut><fluxo>F</fluxo></ferrov>"))), cte);
    // Here trafMut is present but holds no ferroEnv, so the list goes from one item to zero.
    EXPECT_EQ(cte.infCTeNorm.ferrov.ferroEnv.Count(), 0);
    EXPECT_EQ(cte.infCTeNorm.ferrov.detVag.Count(), 0);
}

// The tariff needs more decimals than an amount of money, and the two codes must tell "absent"
// from a valid first value: tpContratacao 0 is a real choice, point to point.
TEST(ModaisCTe, DutoviarioGuardaSeisCasasERecusaCodigos)
{
    TCTe cte;
    Ler(Cte(Modal(QStringLiteral("<duto><vTar>1.234567</vTar><dIni>2024-12-01</dIni><dFim>2024-12-31</dFim>"
                                 "<classDuto>1</classDuto><tpContratacao>0</tpContratacao><codPontoEntrada>PE1</codPontoEntrada>"
                                 "<codPontoSaida>PS1</codPontoSaida><nContrato>CT-9</nContrato></duto>"))),
        cte);
    const TDuto &d = cte.infCTeNorm.duto;
    // Kept as a double so that the sixth decimal place is not lost.
    EXPECT_DOUBLE_EQ(d.vTar, 1.234567);
    EXPECT_EQ(d.dFim.date(), QDate(2024, 12, 31));
    EXPECT_EQ(d.classDuto, TclassDuto::tcdGasoduto);
    EXPECT_EQ(d.tpContratacao, TtpContratacao::tcPontaPonto);
    EXPECT_EQ(d.nContrato, QStringLiteral("CT-9"));

    // This reuses the tree that already holds a class and a contract type. Both must come back as
    // "none", which shows that a missing tag overwrites the earlier value instead of keeping it.
    Ler(Cte(Modal(QStringLiteral("<duto><vTar>2.5</vTar></duto>"))), cte);
    EXPECT_EQ(cte.infCTeNorm.duto.classDuto, TclassDuto::tcdNenhum);
    EXPECT_EQ(cte.infCTeNorm.duto.tpContratacao, TtpContratacao::tcNenhum);
    // An unknown code raises an exception that names the enum and the value read; it is not turned
    // into tcdNenhum, which stands for an absent tag.
    EXPECT_EXCECAO(ZAZOdAzududiza, Ler(Cte(Modal(QStringLiteral("<duto><vTar>2.5</vTar><classDuto>4</classDuto></duto>"))), cte),
                   QStringLiteral("Valor string inválido para TclassDuto: 4"));
}

// The insurance data is nested in the XML, as seg with infSeg inside it, but flat in the tree:
// insurer, CNPJ, policy and endorsement numbers are all fields of the multimodal object itself.
TEST(ModaisCTe, Multimodal)
{
    TCTe cte;
    Ler(Cte(Modal(QStringLiteral("<multimodal><COTM>COTM1</COTM><indNegociavel>1</indNegociavel>"
                                 "<seg><infSeg><xSeg>SEGURADORA</xSeg><CNPJ>12312312000112</CNPJ></infSeg>"
                                 "<nApol>AP9</nApol><nAver>AV9</nAver></seg></multimodal>"))),
        cte);
    const TMultimodal &m = cte.infCTeNorm.multimodal;
    EXPECT_EQ(m.COTM, QStringLiteral("COTM1"));
    EXPECT_EQ(m.indNegociavel, TpcnindNegociavel::inNegociavel);
    EXPECT_EQ(m.xSeg, QStringLiteral("SEGURADORA"));
    EXPECT_EQ(m.CNPJ, QStringLiteral("12312312000112"));
    EXPECT_EQ(m.nApol, QStringLiteral("AP9"));
    EXPECT_EQ(m.nAver, QStringLiteral("AV9"));
}

// When infModal holds two groups, both are read as long as the one matching the modal code is
// there. The first group is rodo, so the document gets code 01, and aereo is still filled. The
// road group uses the older layout, with vehicles, seals and drivers.
TEST(ModaisCTe, DoisModaisNoMesmoGrupoEVeiculosAntigos)
{
    TCTe cte;
    Ler(Cte(Modal(QStringLiteral(
            "<rodo><RNTRC>12345678</RNTRC><lota>1</lota><CIOT>123</CIOT>"
            "<valePed><CNPJForn>1</CNPJForn><nCompra>2</nCompra><CNPJPg>3</CNPJPg><vValePed>12.34</vValePed></valePed>"
            "<veic><cInt>0012</cInt><RENAVAM>999</RENAVAM><placa>AAA1234</placa><tara>8000</tara><capKG>20000</capKG>"
            "<capM3>80</capM3><tpProp>T</tpProp><tpVeic>1</tpVeic><tpRod>03</tpRod><tpCar>02</tpCar><UF>PR</UF>"
            "<prop><CPF>12345678909</CPF><RNTRC>87654321</RNTRC><xNome>DONO</xNome><IE>ISENTO</IE><UF>SC</UF><tpProp>2</tpProp></prop></veic>"
            "<lacRodo><nLacre>R1</nLacre></lacRodo><moto><xNome>MOTORISTA</xNome><CPF>98765432100</CPF></moto></rodo>"
            "<aereo><nOCA>1</nOCA><dPrevAereo>2024-12-12</dPrevAereo></aereo>"))),
        cte);
    const TRodo &r = cte.infCTeNorm.rodo;
    EXPECT_EQ(r.lota, TpcteLotacao::ltSim);
    EXPECT_EQ(r.CIOT, QStringLiteral("123"));
    ASSERT_EQ(r.valePed.Count(), 1);
    EXPECT_EQ(r.valePed.GetItem(0)->vValePed, C("12.34"));
    ASSERT_EQ(r.veic.Count(), 1);
    const auto *v = r.veic.GetItem(0);
    EXPECT_EQ(v->cInt, QStringLiteral("0012"));
    EXPECT_EQ(v->tara, 8000);
    EXPECT_EQ(v->capM3, 80);
    // The vehicle and its owner each have a tpProp with its own table: the vehicle's "T" means
    // third party, while the owner's "2" below means other.
    EXPECT_EQ(v->tpProp, TpcteTipoPropriedade::tpTerceiro);
    EXPECT_EQ(v->tpVeic, TpcteTipoVeiculo::tvReboque);
    // The same digits mean different things from field to field: tpVeic 1 is a trailer, tpRod 03 a
    // tractor unit and tpCar 02 a closed body.
    EXPECT_EQ(v->tpRod, TTipoRodado::trCavaloMecanico);
    EXPECT_EQ(v->tpCar, TTipoCarroceria::tcFechada);
    // One field receives either the CPF or the CNPJ; this owner is identified by a CPF.
    EXPECT_EQ(v->prop.CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(v->prop.tpProp, TtpProp::tpOutros);
    ASSERT_EQ(r.lacRodo.Count(), 1);
    ASSERT_EQ(r.moto.Count(), 1);
    EXPECT_EQ(r.moto.GetItem(0)->CPF, QStringLiteral("98765432100"));
    EXPECT_EQ(cte.infCTeNorm.aereo.nOCA, QStringLiteral("1"));

    // A document of one modal carrying only another modal's group is refused, naming it.
    TCTe outro;
    // Cte would derive 01 from the rodo group, so the finished text is altered to 02 to create the
    // mismatch. The message must give the group found, the modal code and the group expected for
    // it.
    EXPECT_EXCECAO(ZAZOdAzududiza,
                   Ler(Cte(Modal(QStringLiteral("<rodo><RNTRC>1</RNTRC></rodo>"))).replace(
                           QStringLiteral("<modal>01</modal>"), QStringLiteral("<modal>02</modal>")),
                       outro),
                   QStringLiteral("Arquivo xml incorreto: o grupo <rodo> de <infModal> não é o do modal 02 (<aereo>)."));

    // An absent lota is the table's first value.
    Ler(Cte(Modal(QStringLiteral("<rodo><RNTRC>1</RNTRC></rodo>"))), cte);
    // The first read left ltSim and one vehicle in this tree, so both checks also prove that a
    // second road group replaces the earlier data.
    EXPECT_EQ(cte.infCTeNorm.rodo.lota, TpcteLotacao::ltNao);
    EXPECT_EQ(cte.infCTeNorm.rodo.veic.Count(), 0);
}

// Puts the document groups of a normal CT-e into one input, with no infModal, so the modal code is
// the fallback 01. Not a realistic document: it exists to fill each group once.
TEST(ModaisCTe, DocumentosEmPapelOutrosEAnteriores)
{
    TCTe cte;
    // The first argument goes inside infCTeNorm. The second, infCteAnu, becomes its sibling and is
    // therefore checked on the root of the tree further down.
    Ler(Cte(QStringLiteral(
            "<infCarga><proPred>P</proPred></infCarga><infDoc>"
            "<infNF><nRoma>R1</nRoma><nPed>P1</nPed><mod>04</mod><serie>1</serie><nDoc>10</nDoc><dEmi>2024-11-30</dEmi>"
            "<vBC>1.00</vBC><vICMS>2.00</vICMS><vBCST>3.00</vBCST><vST>4.00</vST><vProd>5.00</vProd><vNF>6.00</vNF>"
            "<nCFOP>5102</nCFOP><nPeso>12.345</nPeso><PIN>9</PIN><dPrev>2024-12-05</dPrev>"
            "<infUnidTransp><tpUnidTransp>1</tpUnidTransp><idUnidTransp>T1</idUnidTransp>"
            "<infUnidCarga><tpUnidCarga>1</tpUnidCarga><idUnidCarga>C1</idUnidCarga>"
            "<lacUnidCarga><nLacre>S1</nLacre></lacUnidCarga><lacUnidCarga><nLacre>S2</nLacre></lacUnidCarga></infUnidCarga>"
            "</infUnidTransp></infNF>"
            "<infNF><mod>01</mod><serie>2</serie><nDoc>11</nDoc></infNF>"
            "<infOutros><tpDoc>99</tpDoc><descOutros>RECIBO</descOutros><nDoc>X1</nDoc><dEmi>2024-11-29</dEmi>"
            "<vDocFisc>70.00</vDocFisc><infUnidCarga><tpUnidCarga>3</tpUnidCarga><idUnidCarga>PAL</idUnidCarga></infUnidCarga></infOutros>"
            "<infDCe><chave>41241211222333000181990010000000011000000011</chave></infDCe></infDoc>"
            "<docAnt><emiDocAnt><CPF>12345678909</CPF><IE>ISENTO</IE><UF>PR</UF><xNome>ANTIGO</xNome>"
            "<idDocAnt><idDocAntPap><tpDoc>07</tpDoc><serie>1</serie><subser>2</subser><nDoc>33</nDoc><dEmi>2024-10-01</dEmi></idDocAntPap></idDocAnt>"
            "</emiDocAnt><emiDocAnt><CNPJ>11222333000181</CNPJ><IE>1</IE><UF>SP</UF><xNome>SEM DOCS</xNome></emiDocAnt></docAnt>"
            "<veicNovos><chassi>9BWZZZ377VT004251</chassi><cCor>01</cCor><xCor>BRANCO</xCor><cMod>123</cMod>"
            "<vUnit>50000.00</vUnit><vFrete>800.00</vFrete></veicNovos>"
            "<infCteSub><chCte>41241211222333000181570010000000991000000991</chCte><indAlteraToma>1</indAlteraToma>"
            "<tomaICMS><refNF><CNPJ>11222333000181</CNPJ><mod>01</mod><serie>1</serie><subserie>2</subserie><nro>3</nro>"
            "<valor>10.00</valor><dEmi>2024-10-02</dEmi></refNF></tomaICMS><tomaNaoICMS><refCteAnu>777</refCteAnu></tomaNaoICMS></infCteSub>"
            "<infGlobalizado><xObs>GLOBAL</xObs></infGlobalizado>"
            "<infServVinc><infCTeMultimodal><chCTeMultimodal>111</chCTeMultimodal></infCTeMultimodal>"
            "<infCTeMultimodal><chCTeMultimodal>222</chCTeMultimodal></infCTeMultimodal></infServVinc>"),
            QStringLiteral("<infCteAnu><chCte>555</chCte><dEmi>2024-12-01</dEmi></infCteAnu>")),
        cte);
    const TInfCTeNorm &n = cte.infCTeNorm;
    ASSERT_EQ(n.infDoc.infNF.Count(), 2);
    const auto *nf = n.infDoc.infNF.GetItem(0);
    EXPECT_EQ(nf->nRoma, QStringLiteral("R1"));
    // Invoice model codes go through a table: 04 is the producer's invoice, and 01 on the second
    // invoice covers the plain and loose forms together.
    EXPECT_EQ(nf->mod, TpcteModeloNF::moNFProdutor);
    EXPECT_EQ(nf->dEmi.date(), QDate(2024, 11, 30));
    EXPECT_EQ(nf->vST, C("4"));
    EXPECT_EQ(nf->vNF, C("6"));
    EXPECT_EQ(nf->nCFOP, 5102);
    // The weight is a Currency as well and has to keep its three decimals.
    EXPECT_EQ(nf->nPeso, C("12.345"));
    EXPECT_EQ(nf->dPrev.date(), QDate(2024, 12, 5));
    ASSERT_EQ(nf->infUnidTransp.Count(), 1);
    // Three levels are followed here: transport unit, load unit, then its two seals.
    ASSERT_EQ(nf->infUnidTransp.GetItem(0)->infUnidCarga.Count(), 1);
    EXPECT_EQ(nf->infUnidTransp.GetItem(0)->infUnidCarga.GetItem(0)->lacUnidCarga.Count(), 2);
    EXPECT_EQ(n.infDoc.infNF.GetItem(1)->mod, TpcteModeloNF::moNF011AAvulsa);
    // The second invoice carries no units, so those of the first must not show up in it.
    EXPECT_EQ(n.infDoc.infNF.GetItem(1)->infUnidTransp.Count(), 0);
    ASSERT_EQ(n.infDoc.infOutros.Count(), 1);
    EXPECT_EQ(n.infDoc.infOutros.GetItem(0)->tpDoc, TpcteTipoDocumento::tdOutros);
    EXPECT_EQ(n.infDoc.infOutros.GetItem(0)->vDocFisc, C("70"));
    ASSERT_EQ(n.infDoc.infOutros.GetItem(0)->infUnidCarga.Count(), 1);
    // Load units can also hang directly from another document, without a transport unit around
    // them; type 3 is a pallet.
    EXPECT_EQ(n.infDoc.infOutros.GetItem(0)->infUnidCarga.GetItem(0)->tpUnidCarga, TUnidCarga::ucPallet);
    ASSERT_EQ(n.infDoc.infDCe.Count(), 1);

    ASSERT_EQ(n.docAnt.emiDocAnt.Count(), 2);
    // Previous paper documents sit three lists deep: issuer, group of documents, document. The
    // calls are chained without count checks, so a level that was not read shows up as an
    // out-of-range exception.
    const auto *pap = n.docAnt.emiDocAnt.GetItem(0)->idDocAnt.GetItem(0)->idDocAntPap.GetItem(0);
    EXPECT_EQ(pap->tpDoc, TpcteTipoDocumentoAnterior::daATRE);
    EXPECT_EQ(pap->subser, QStringLiteral("2"));
    EXPECT_EQ(pap->dEmi.date(), QDate(2024, 10, 1));
    // An issuer with no documents is still kept in the list, with an empty list of its own.
    EXPECT_EQ(n.docAnt.emiDocAnt.GetItem(1)->idDocAnt.Count(), 0);

    ASSERT_EQ(n.veicNovos.Count(), 1);
    EXPECT_EQ(n.veicNovos.GetItem(0)->chassi, QStringLiteral("9BWZZZ377VT004251"));
    EXPECT_EQ(n.veicNovos.GetItem(0)->vUnit, C("50000"));
    EXPECT_EQ(n.infCteSub.indAlteraToma, TIndicador::tiSim);
    EXPECT_EQ(n.infCteSub.tomaICMS.refNF.CNPJCPF, QStringLiteral("11222333000181"));
    EXPECT_EQ(n.infCteSub.tomaICMS.refNF.nro, 3);
    EXPECT_EQ(n.infCteSub.tomaICMS.refNF.valor, C("10"));
    // The input fills both the ICMS and the non-ICMS taker groups, and reading one does not shut
    // out the other.
    EXPECT_EQ(n.infCteSub.tomaNaoICMS.refCteAnu, QStringLiteral("777"));
    EXPECT_EQ(n.infGlobalizado.xObs, QStringLiteral("GLOBAL"));
    ASSERT_EQ(n.infServVinc.infCTeMultimodal.Count(), 2);
    EXPECT_EQ(n.infServVinc.infCTeMultimodal.GetItem(1)->chCTeMultimodal, QStringLiteral("222"));
    EXPECT_EQ(cte.infCteAnu.chCte, QStringLiteral("555"));
    EXPECT_EQ(cte.infCteAnu.dEmi.date(), QDate(2024, 12, 1));
}

// The simplified CT-e (type 5) has no infCTeNorm and carries its modal, billing and substitution
// groups directly under infCte. Each check on the root is paired with one showing that the group
// of the same name under infCTeNorm stays untouched.
TEST(ModaisCTe, SimplificadoUsaSeusProprios)
{
    TCTe cte;
    // With an empty first argument the infCTeNorm element is left out, and the modal code is found
    // in the second fragment instead.
    Ler(Cte(QString(),
            QStringLiteral("<infModal versaoModal=\"4.00\"><rodo><RNTRC>55</RNTRC></rodo></infModal>"
                           "<cobr><dup><nDup>1</nDup></dup></cobr><infCteSub><chCte>9</chCte></infCteSub>"
                           "<det><infNFe><chave>41241255666777000188550010000004561000004567</chave>"
                           "<chNFe>43160355666777000188550010000098761000987656</chNFe></infNFe></det>"),
            5),
        cte);
    EXPECT_EQ(cte.infModal.rodo.RNTRC, QStringLiteral("55"));
    EXPECT_TRUE(cte.infCTeNorm.rodo.RNTRC.isEmpty());
    EXPECT_EQ(cte.cobr.dup.Count(), 1);
    EXPECT_EQ(cte.infCTeNorm.cobr.dup.Count(), 0);
    EXPECT_EQ(cte.infCteSub.chCte, QStringLiteral("9"));
    EXPECT_TRUE(cte.infCTeNorm.infCteSub.chCte.isEmpty());
    // The two keys in the input differ, so the check below can tell which tag filled the field.
    ASSERT_EQ(cte.det.Count(), 1);
    // chave wins over chNFe
    EXPECT_EQ(cte.det.GetItem(0)->infNFe.GetItem(0)->chave, QStringLiteral("41241255666777000188550010000004561000004567"));
}
