// What the writer puts in the normal content, the complement, annulment and
// substitution groups, the carried documents and the other models, by version.
#include "AjudaCTe.h"

#include "dfe/codes/ZIDeDFeUtil.h"

#include <gtest/gtest.h>

using namespace cte;

namespace {

// Shared by the tests as a well-formed access key. It is generated so that its last digit, at
// index 43, agrees with the rest; the CT-e OS test alters that digit to get an invalid key.
const QString kChave = ZIDeDFeUtil::GerarChaveAcesso(41, QDateTime(QDate(2024, 12, 9), QTime(8, 0)),
                                                     QStringLiteral("11222333000181"), 1, 77, 1, 1000077, 57);

// The document type picks the group and the version picks its shape. In 4.00 a complement writes
// the list infCteCompLista, in 3.00 and 2.00 the single infCteComp.
TEST(ComplementoCTe, ListaDe4ComLimiteE3ComUmaChave)
{
    TCTe cte;
    Carregar(cte);
    cte.ide.tpCTe = TpcteTipoCTe::tcComplemento;
    for (int i = 0; i < 11; ++i)
        cte.infCteCompLista.New()->chCTe = kChave;
    // Filled although the type is complement, so its absence from the text shows that the type
    // decides and not an empty field.
    cte.infCteAnu.chCte = kChave;
    Escrita e = Escrever(cte);
    EXPECT_TRUE(XPath(e.xml, "//c:infCTeNorm|//c:infCteAnu").isEmpty());
    EXPECT_EQ(XPath(e.xml, "//c:infCteComp/c:chCTe").size(), 11);
    // Going over the limit of 10 raises an alert but cuts nothing: all eleven keys are still
    // written.
    EXPECT_TRUE(TemAlerta(e.alertas, QStringLiteral("/infCteComp() - Número de ocorrências maior que o máximo permitido - Máximo 10.")));

    cte.infCte.versao = 3.0;
    // The list still holds its eleven entries here, so finding exactly one key proves that 3.00
    // ignores it.
    cte.infCteComp.chCTe = kChave;
    e = Escrever(cte);
    EXPECT_EQ(XPath(e.xml, "//c:infCteComp/c:chCTe"), QStringList{kChave});
    // Same field as in 3.00, but 2.00 names the element chave instead of chCTe.
    cte.infCte.versao = 2.0;
    EXPECT_EQ(XPath(Escrever(cte).xml, "//c:infCteComp/c:chave"), QStringList{kChave});

    cte.infCte.versao = 3.0;
    cte.ide.tpCTe = TpcteTipoCTe::tcAnulacao;
    // A null time with a valid date makes Qt use midnight; the group writes only the date part.
    cte.infCteAnu.dEmi = QDateTime(QDate(2024, 12, 1), QTime());
    e = Escrever(cte);
    EXPECT_EQ(XPath(e.xml, "//c:infCteAnu/*"), (QStringList{kChave, QStringLiteral("2024-12-01")}));
    EXPECT_TRUE(XPath(e.xml, "//c:infCteComp").isEmpty());
    // The type is still annulment and the fields are still filled, yet 4.00 writes no infCteAnu.
    cte.infCte.versao = 4.0;
    EXPECT_TRUE(XPath(Escrever(cte).xml, "//c:infCteAnu").isEmpty());
}

// Follows one filled infCteSub through the versions. 4.00 writes only chCte and indAlteraToma;
// 3.00 also describes the taker's document, where refCteAnu comes before tomaICMS, and inside
// tomaICMS refNFe comes before refNF.
TEST(SubstituicaoCTe, GruposPorVersao)
{
    TCTe cte;
    Carregar(cte);
    cte.ide.tpCTe = TpcteTipoCTe::tcSubstituto;
    TInfCteSub &s = cte.infCTeNorm.infCteSub;
    s.chCte = kChave;
    s.tomaICMS.refNFe = kChave;
    s.tomaICMS.refNF.CNPJCPF = QStringLiteral("11222333000181");
    s.indAlteraToma = TIndicador::tiSim;
    Escrita e = Escrever(cte);
    EXPECT_EQ(XPath(e.xml, "//c:infCteSub/*"), (QStringList{kChave, QStringLiteral("1")})); // chCte, indAlteraToma
    EXPECT_EQ(ValidarSchemaCTe(e.xml, QStringLiteral("cte_v4.00.xsd")).toStdString(), "");

    cte.infCte.versao = 3.0;
    e = Escrever(cte);
    EXPECT_EQ(XPath(e.xml, "//c:infCteSub/c:tomaICMS/*"), QStringList{kChave}); // refNFe wins over refNF
    // With refNFe empty the refNF filled earlier comes through, and its 14-digit CNPJCPF is
    // written under the CNPJ tag.
    s.tomaICMS.refNFe.clear();
    EXPECT_EQ(XPath(Escrever(cte).xml, "//c:tomaICMS/c:refNF/c:CNPJ"), QStringList{QStringLiteral("11222333000181")});
    // refNF is still filled, so the missing tomaICMS is due to refCteAnu alone.
    s.refCteAnu = kChave;
    e = Escrever(cte);
    EXPECT_TRUE(XPath(e.xml, "//c:tomaICMS").isEmpty());
    EXPECT_EQ(Um(e.xml, "//c:infCteSub/c:refCteAnu"), kChave);

    cte.ide.tpCTe = TpcteTipoCTe::tcNormal;
    EXPECT_TRUE(XPath(Escrever(cte).xml, "//c:infCteSub").isEmpty());
}

// The group appears only when there is something to bill. A negative discount does not count as
// data, while an instalment does, even an empty one.
TEST(CobrancaCTe, SoComDadosEParcelasSemFatura)
{
    TCTe cte;
    Carregar(cte);
    TCobr &c = cte.infCTeNorm.cobr;
    c.fat = TFat{};
    c.dup.Clear();
    EXPECT_TRUE(XPath(Escrever(cte).xml, "//c:cobr").isEmpty());
    c.fat.vDesc = Currency::parse(QStringLiteral("-1"));
    EXPECT_TRUE(XPath(Escrever(cte).xml, "//c:cobr").isEmpty());
    // The first instalment stays blank on purpose: it is written as an empty dup, which the check
    // on dup[1] relies on.
    c.dup.New();
    c.dup.New()->nDup = QStringLiteral("002");
    const Escrita e = Escrever(cte);
    EXPECT_TRUE(XPath(e.xml, "//c:cobr/c:fat").isEmpty());
    EXPECT_EQ(XPath(e.xml, "//c:cobr/c:dup").size(), 2);
    EXPECT_TRUE(XPath(e.xml, "//c:cobr/c:dup[1]/*").isEmpty());
}

// The apportioned quantity has three places in 4.00 and two before.
TEST(DocumentosCTe, QuantidadeRateadaPorVersaoEDocumentosSoSemIntermediario)
{
    TCTe cte;
    Carregar(cte);
    // Document order puts the nested infUnidCarga first, so 1.500 is its quantity and 2.250
    // belongs to infUnidTransp itself.
    EXPECT_EQ(XPath(Escrever(cte).xml, "//c:infUnidTransp/c:qtdRat|//c:infUnidTransp/c:infUnidCarga/c:qtdRat"),
              (QStringList{QStringLiteral("1.500"), QStringLiteral("2.250")}));
    cte.infCte.versao = 3.0;
    EXPECT_EQ(XPath(Escrever(cte).xml, "//c:infUnidTransp/c:infUnidCarga/c:qtdRat"), QStringList{QStringLiteral("1.50")});
    // The documents remain in the model; the intermediary service type alone keeps infDoc out.
    cte.ide.tpServ = TpcteTipoServico::tsIntermediario;
    EXPECT_TRUE(XPath(Escrever(cte).xml, "//c:infDoc").isEmpty());
}

TEST(DocumentosCTe, EmitenteAnteriorComUFInvalidaAlertaSemValidarInscricoes)
{
    TCTe cte;
    Carregar(cte);
    // Needs a fixture with at least one previous issuer, since item 0 is changed and not created.
    cte.infCTeNorm.docAnt.emiDocAnt.GetItem(0)->UF = QStringLiteral("XX");
    EXPECT_TRUE(TemAlerta(Escrever(cte).alertas, QStringLiteral("ID:#349/UF(Sigla da UF) - Conteúdo inválido")));
}

TEST(OutrosModelosCTe, SimplificadoNumeraItensEUsaChNFe)
{
    TCTe cte;
    Carregar(cte, "ctesimp.xml");
    // The fixture brings two items, so this one becomes number 3. Having no cMunIni, it also
    // causes the alert checked last, and it is written all the same.
    cte.det.New()->xMunIni = QStringLiteral("TERCEIRO");
    const Escrita e = Escrever(cte);
    EXPECT_EQ(XPath(e.xml, "//c:det/@nItem"), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(XPath(e.xml, "//c:det/c:infNFe/c:chNFe").isEmpty());
    // One union of nodes that must not exist. The last part selects a taker's name that differs
    // from the homologation text, so that fixed text is the only name accepted.
    EXPECT_TRUE(XPath(e.xml, "//c:det/c:infNFe/c:chave|//c:vTotDFe|//c:toma/c:xNome[.!='CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL']").isEmpty());
    EXPECT_TRUE(TemAlerta(e.alertas, QStringLiteral("ID:#027/cMunIni")));
}

TEST(OutrosModelosCTe, GTVeNomeiaTomadores)
{
    TCTe cte;
    Carregar(cte, "gtve.xml");
    // Emptied so that toma03 decides first. Once toma4 has a name and the type tmOutros,
    // tomaTerceiro takes the place of toma.
    cte.ide.toma4 = TToma4{};
    cte.ide.toma03.toma = TpcteTomador::tmDestinatario;
    Escrita e = Escrever(cte);
    EXPECT_EQ(Um(e.xml, "//c:ide/c:toma/c:toma"), QStringLiteral("3"));
    EXPECT_TRUE(XPath(e.xml, "//c:ide/c:procEmi|//c:emit/c:CRT|//c:vPrest|//c:imp").isEmpty());
    cte.ide.toma4.xNome = QStringLiteral("TERCEIRO LTDA");
    cte.ide.toma4.toma = TpcteTomador::tmOutros;
    e = Escrever(cte);
    EXPECT_EQ(Um(e.xml, "//c:ide/c:tomaTerceiro/c:xNome"), QStringLiteral("TERCEIRO LTDA"));
    EXPECT_TRUE(XPath(e.xml, "//c:ide/c:toma").isEmpty());
}

// The CT-e OS layout has no fluxo in compl: the writer leaves it out, and a
// fluxo alone does not make compl appear.
TEST(OutrosModelosCTe, CTeOSSemFluxoEValoresSemModal)
{
    TCTe cte;
    Carregar(cte, "cteos.xml");
    cte.compl.xCaracAd.clear();
    cte.compl.xObs.clear();
    cte.compl.ObsCont.Clear();
    cte.compl.fluxo.xOrig = QStringLiteral("CWB");
    // Both delivery choices are set to not informed so that Entrega cannot bring compl back and
    // hide what is being tested.
    cte.compl.Entrega.tipoDataEntrega = TpcteTipoDataPeriodo::tdNaoInformado;
    cte.compl.Entrega.tipoHoraEntrega = TpcteTipoHorarioIntervalo::thNaoInformado;
    EXPECT_TRUE(XPath(Escrever(cte).xml, "//c:compl").isEmpty());
    cte.compl.xObs = QStringLiteral("VIAGEM");
    Escrita e = Escrever(cte);
    EXPECT_EQ(XPath(e.xml, "//c:compl/*").size(), 1);
    EXPECT_EQ(ValidarSchemaCTe(e.xml, QStringLiteral("cteOS_v4.00.xsd")).toStdString(), "");

    cte.ide.tpServ = TpcteTipoServico::tsTranspValores;
    // Swaps the check digit for a different one, 0 becoming 1 and anything else becoming 0. The
    // length stays 44, so only the digit is wrong; the key is still written, together with an
    // alert.
    cte.infCTeNorm.refCTeCanc = kChave.left(43) + QLatin1Char(kChave.at(43) == QLatin1Char('0') ? '1' : '0');
    e = Escrever(cte);
    EXPECT_TRUE(XPath(e.xml, "//c:infModal").isEmpty());
    EXPECT_EQ(XPath(e.xml, "//c:infCTeNorm/c:refCTeCanc").size(), 1);
    EXPECT_TRUE(TemAlerta(e.alertas, QStringLiteral("ID:#/refCTeCanc(Chave do DFe) - Conteúdo inválido")));
}

TEST(ModaisCTe, AereoPorVersaoERodoOSComFretamento)
{
    TCTe cte;
    Carregar(cte, "ctesimp.xml");
    cte.infModal.aereo.natCarga.cIMP = QStringLiteral("ABC");
    Escrita e = Escrever(cte);
    EXPECT_TRUE(XPath(e.xml, "//c:aereo/c:natCarga/c:cIMP").isEmpty());
    // The following-sibling axis checks the order as well: tarifa has to come after natCarga.
    EXPECT_EQ(XPath(e.xml, "//c:aereo/c:natCarga/following-sibling::c:tarifa").size(), 1);

    TCTe os;
    Carregar(os, "cteos.xml");
    // With a continuous charter the writer leaves out dhViagem and gives the type as code 2.
    os.infCTeNorm.rodoOS.infFretamento.tpFretamento = TtpFretamento::tpContinuo;
    e = Escrever(os);
    EXPECT_TRUE(XPath(e.xml, "//c:infFretamento/c:dhViagem").isEmpty());
    EXPECT_EQ(Um(e.xml, "//c:infFretamento/c:tpFretamento"), QStringLiteral("2"));
}

} // namespace
