// The DANFE report base and the DANFE/DANFCe text builders.
#include "NotasTeste.h"
#include "dfe/ZIDeDFeException.h"
#include "nfe/danfe/ZIDeNFeDANFEClass.h"
#include "testutil/Excecao.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Exercises the report base and the text builders without producing a page: a report is created,
// its options and a note's fields are set, and the returned strings or amounts are compared. A
// report with no component uses | as its line mark, and one linked to Origem uses that component's
// mark. Tests that switch QuebraLinhaEmDetalhamentos off get parts joined by a dash instead of a
// line break. Failing entries are checked by exception type and message.
TEST(RelatorioDANFeBase, PadroesDeUmRelatorioNovo)
{
    TZIDeNFeDANFEClass r;
    EXPECT_EQ(r.TipoDANFE(), TZIDeTipoImpressao::tiRetrato);
    EXPECT_EQ(r.ImprimeTributos, TpcnTributos::trbNormal);
    EXPECT_TRUE(r.ImprimeInfContr);
    EXPECT_EQ(r.SeparadorDetalhamentos(), QStringLiteral("\r\n"));
    EXPECT_EQ(r.ObterQuebraDeLinha(), QStringLiteral("|"));
}

TEST(RelatorioDANFeBase, VinculoNosDoisLadosEDesfeitoAoLiberar)
{
    // Kept outside the block so that both components outlive the reports and the link can be
    // inspected after those are gone.
    NotasTeste::Origem a, b;
    {
        TZIDeNFeDANFCEClass r;
        r.SetZIDeNFe(&a);
        EXPECT_EQ(a.danfe, &r);
        r.SetZIDeNFe(&b);
        EXPECT_EQ(a.danfe, nullptr) << "o componente anterior ainda aponta para o relatório";
        EXPECT_EQ(b.danfe, &r);
        TZIDeNFeDANFCEClass outro;
        // The same exchange started from the component's side: r has to let go when outro takes
        // its place.
        b.DefinirDANFE(&outro);
        EXPECT_EQ(r.ZIDeNFe(), nullptr);
        EXPECT_EQ(outro.ZIDeNFe(), &b);
    }
    EXPECT_EQ(b.danfe, nullptr) << "o relatório liberado continua ligado ao componente";
}

TEST(RelatorioDANFeBase, EntradaNaoImplementadaDizONomeEAClasse)
{
    TZIDeNFeDANFCEClass r;
    EXPECT_EXCECAO(EZIDeDFeException, r.ImprimirCupomVerde(),
                   QStringLiteral("ImprimirCupomVerde não implementado em: TZIDeNFeDANFCEClass"));
    // This entry goes through ImprimirDANFE and fails there. The cancelled mark must be off
    // afterwards even though an exception leaves the call.
    EXPECT_EXCECAO_INICIA(EZIDeDFeException, r.ImprimirDANFECancelado(nullptr), QStringLiteral("ImprimirDANFE não implementado"));
    EXPECT_FALSE(r.Cancelada) << "a marca de cancelada fica presa depois da falha";
}

// The event and voiding entries a layout does not print raise like the others,
// naming the entry and the class.
TEST(RelatorioDANFeBase, EntradasDeEventoEInutilizacaoNaoImplementadas)
{
    TZIDeNFeDANFCEClass r;
    // Overloads share one entry name in the message, so the PDF entries are listed twice; the
    // casts choose the device version.
    const struct {
        const char *entrada;
        std::function<void()> chamar;
    } casos[] = {
        {"ImprimirEVENTO", [&] { r.ImprimirEVENTO(); }},
        {"ImprimirEVENTOPDF", [&] { r.ImprimirEVENTOPDF(); }},
        {"ImprimirEVENTOPDF", [&] { r.ImprimirEVENTOPDF(static_cast<QIODevice *>(nullptr)); }},
        {"ImprimirINUTILIZACAO", [&] { r.ImprimirINUTILIZACAO(); }},
        {"ImprimirINUTILIZACAOPDF", [&] { r.ImprimirINUTILIZACAOPDF(); }},
        {"ImprimirINUTILIZACAOPDF", [&] { r.ImprimirINUTILIZACAOPDF(static_cast<QIODevice *>(nullptr)); }},
    };
    for (const auto &c : casos)
        EXPECT_EXCECAO(EZIDeDFeException, c.chamar(),
                       QString::fromLatin1(c.entrada) + QStringLiteral(" não implementado em: TZIDeNFeDANFCEClass"));
}

TEST(RelatorioDANFeBase, CodigoDoProdutoEGTIN)
{
    TZIDeNFeDANFEClass r;
    r.ImprimeCodigoEan = true;
    // SEM GTIN is not a barcode, so the trimmed product code is used even with EAN printing on.
    EXPECT_EQ(r.CodigoProdutoImpresso(QStringLiteral("SEM GTIN"), QStringLiteral(" 123 ")), QStringLiteral("123"));
    EXPECT_EQ(r.CodigoProdutoImpresso(QStringLiteral("7891234567895"), QStringLiteral("123")), QStringLiteral("7891234567895"));
    r.ImprimeCodigoEan = false;
    EXPECT_EQ(r.CodigoProdutoImpresso(QStringLiteral("7891234567895"), QStringLiteral("123")), QStringLiteral("123"));
}

TEST(RelatorioDANFeBase, ObservacoesComAMarcaDoComponente)
{
    auto n = NotasTeste::Nota(1);
    auto *a = n->infAdic.obsCont.New();
    a->xCampo = QStringLiteral("A");
    a->xTexto = QStringLiteral("x");
    auto *b = n->infAdic.obsCont.New();
    b->xCampo = QStringLiteral("B");
    b->xTexto = QStringLiteral("y");
    TZIDeNFeDANFEClass r;
    // Each observation is written as field, colon, text and line mark, and one space closes the
    // list.
    EXPECT_EQ(r.TextoObsCont(*n), QStringLiteral("A: x|B: y| "));
    // Declared after r and so destroyed first; its destructor unlinks the report while that still
    // exists.
    NotasTeste::Origem origem;
    r.SetZIDeNFe(&origem);
    EXPECT_EQ(r.TextoObsCont(*n), QStringLiteral("A: x;B: y; "));
    r.ImprimeInfContr = false;
    EXPECT_TRUE(r.TextoObsCont(*n).isEmpty());

    // ImprimeInfContr is still off here, and the referenced processes are printed regardless.
    auto *p1 = n->infAdic.procRef.New();
    p1->nProc = QStringLiteral("111");
    p1->indProc = TIndProc::iprocSEFAZ;
    auto *p2 = n->infAdic.procRef.New();
    p2->nProc = QStringLiteral("222");
    p2->indProc = TIndProc::iprocOutros;
    EXPECT_EQ(r.TextoProcRef(*n), QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: 111 - ORIGEM: SEFAZ;"
                                                 "PROCESSO OU ATO CONCESSÓRIO Nº: 222 - ORIGEM: OUTROS; "));
}

TEST(RelatorioDANFeBase, ValorLiquidoEDescontoDoItem)
{
    auto n = NotasTeste::Nota(1);
    TDetCollectionItem &d = *n->det.GetItem(0);
    d.prod.vDesc = Currency(3);
    d.prod.vFrete = Currency(2);
    d.prod.vSeg = Currency(1);
    d.prod.vOutro = Currency(4);
    d.imposto.ICMS.vICMSDeson = Currency(1);
    TZIDeNFeDANFCEClass r;
    // The note has one item, so -1 and 1 are both out of range and give zero.
    EXPECT_EQ(r.CalcularValorLiquidoItem(*n, -1, {TpcnCalculoItem::Desconto}), Currency());
    EXPECT_EQ(r.CalcularValorLiquidoItem(*n, 1, {TpcnCalculoItem::Desconto}), Currency());
    // The product value of 25 less the discount of 3 is 22. Freight adds 2 and brings in the
    // insurance of 1, giving 25, and other costs add 4 for 29.
    EXPECT_EQ(r.CalcularValorLiquidoItem(*n, 0, {TpcnCalculoItem::Desconto}), Currency(22));
    EXPECT_EQ(r.CalcularValorLiquidoItem(*n, 0, {TpcnCalculoItem::Desconto, TpcnCalculoItem::Frete}), Currency(25));
    EXPECT_EQ(r.CalcularValorLiquidoItem(*n, 0, {TpcnCalculoItem::Desconto, TpcnCalculoItem::Frete, TpcnCalculoItem::Outro}),
              Currency(29));
    // The relieved ICMS now counts as discount: 3 + 1 = 4 for the item, and 3 + 2 = 5 from the
    // note's totals.
    r.ExibeICMSDesoneradoComoDesconto = true;
    EXPECT_EQ(r.CalcularDescontoItem(*n, 0), Currency(4));
    n->total.ICMSTot.vDesc = Currency(3);
    n->total.ICMSTot.vICMSDeson = Currency(2);
    EXPECT_EQ(r.CalcularDescontoTotal(*n), Currency(5));
}

TEST(RelatorioDANFeBase, CSTOuCSOSNPeloRegime)
{
    TZIDeNFeDANFEClass r;
    // Under Simples Nacional, CST 61 takes precedence over the CSOSN, while CST 00 gives way to
    // it. The normal regime prints the CST.
    EXPECT_EQ(r.TextoCSTItem(TCRTNFe::crtnSimplesNacional, TCSOSNIcms::csosn102, TCSTIcms::cst61), QStringLiteral("61"));
    EXPECT_EQ(r.TextoCSTItem(TCRTNFe::crtnSimplesNacional, TCSOSNIcms::csosn102, TCSTIcms::cst00), QStringLiteral("102"));
    EXPECT_EQ(r.TextoCSTItem(TCRTNFe::crtnRegimeNormal, TCSOSNIcms::csosn102, TCSTIcms::cst00), QStringLiteral("00"));
}

TEST(RelatorioDANFeBase, InformacaoAdicionalDoProdutoTrocaAMarca)
{
    auto n = NotasTeste::Nota(1);
    // The outer spaces are trimmed, the | becomes a dash, and another dash leads the text.
    n->det.GetItem(0)->infAdProd = QStringLiteral(" linha1|LINHA2 ");
    TZIDeNFeDANFEClass r;
    r.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(r.TextoInfAdicionalProduto(*n, 0), QStringLiteral(" - linha1 - LINHA2"));
    r.ExibeInforAdicProduto = TinfAdcProd::infSeparadamente;
    EXPECT_TRUE(r.TextoInfAdicionalProduto(*n, 0).isEmpty());
}

TEST(TextosDANFe, DocumentosReferenciadosAgrupadosPorRotulo)
{
    auto n = NotasTeste::Nota(1);
    // Chave makes model 65 keys. The two digits at offset 20 are the model, so replacing them
    // gives NF-e and CT-e keys; the final check digit is not recomputed.
    const QString k1 = NotasTeste::Chave(1).replace(20, 2, QStringLiteral("55"));
    const QString k2 = NotasTeste::Chave(2).replace(20, 2, QStringLiteral("55"));
    const QString k3 = NotasTeste::Chave(3).replace(20, 2, QStringLiteral("57"));
    n->ide.NFref.New()->refNFe = k1;
    n->ide.NFref.New()->refNFe = k2;
    n->ide.NFref.New()->refCTe = k3;
    TZIDeNFeDANFEClass r;
    r.QuebraLinhaEmDetalhamentos = false;
    // References with the same label share it: the second NF-e adds just its key in parentheses,
    // and the CT-e starts a new label.
    const QString esperado = QStringLiteral("NFe Ref.:(") + ZIDeDFeUtil::FormatarChaveAcesso(k1) + QStringLiteral("), (")
        + ZIDeDFeUtil::FormatarChaveAcesso(k2) + QStringLiteral("), CTe Ref.:(") + ZIDeDFeUtil::FormatarChaveAcesso(k3)
        + QStringLiteral(") - ");
    EXPECT_EQ(r.MontarDocumentosReferenciados(*n), esperado);
    r.ExibeDadosDocReferenciados = false;
    EXPECT_TRUE(r.MontarDocumentosReferenciados(*n).isEmpty());
}

TEST(TextosDANFe, DescontoEmPercentualEPercentualPersonalizado)
{
    TZIDeNFeDANFEClass r;
    EXPECT_DOUBLE_EQ(r.CalcularDescontoOuPercentual(2, 50, 10), 10);
    // The discount is now divided by the product of the first two arguments: 10 of 2 x 50 is 10
    // percent, and 10 of 4 x 50 is 5. A zero quantity gives 0 instead of a division by zero.
    r.ImprimeDescPorPercentual = true;
    EXPECT_DOUBLE_EQ(r.CalcularDescontoOuPercentual(2, 50, 10), 10);
    EXPECT_DOUBLE_EQ(r.CalcularDescontoOuPercentual(4, 50, 10), 5);
    EXPECT_DOUBLE_EQ(r.CalcularDescontoOuPercentual(0, 50, 10), 0);
    r.setTributosPercentual(TpcnPercentualTributos::ptValorNF);
    // A custom percentage is kept only in the ptPersonalizado mode: here 12 is discarded, below it
    // is stored, and leaving the mode resets it to 0.
    r.setTributosPercentualPersonalizado(12);
    EXPECT_DOUBLE_EQ(r.TributosPercentualPersonalizado(), 0);
    r.setTributosPercentual(TpcnPercentualTributos::ptPersonalizado);
    r.setTributosPercentualPersonalizado(12);
    EXPECT_DOUBLE_EQ(r.CalcularPercentualTributos(100, 50, 10), 12);
    r.setTributosPercentual(TpcnPercentualTributos::ptValorProdutos);
    EXPECT_DOUBLE_EQ(r.TributosPercentualPersonalizado(), 0);
    EXPECT_DOUBLE_EQ(r.CalcularPercentualTributos(100, 50, 10), 20);
}

TEST(TextosDANFe, DadosAdicionaisDeFSDAAutorizadaComecamPeloProtocolo)
{
    auto n = NotasTeste::Nota(1);
    n->infAdic.infCpl = QStringLiteral("Obrigado|volte sempre");
    TZIDeNFeDANFEClass r;
    EXPECT_FALSE(r.MontarDadosAdicionais(*n).startsWith(QStringLiteral("PROTOCOLO")));
    // Nota supplies a protocol, so FSDA emission prints it first. The | in the complementary text
    // becomes CRLF, and the contingency sentence closes the whole.
    n->ide.tpEmis = TZIDeTipoEmissao::teFSDA;
    const QString t = r.MontarDadosAdicionais(*n);
    EXPECT_TRUE(t.startsWith(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: 135260000012345 12/12/2026 10:30:20\r\n")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Obrigado\r\nvolte sempre")));
    EXPECT_TRUE(t.endsWith(QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n")));
}

TEST(TextosDANFe, DetalhesDeVeiculoEMedicamento)
{
    auto n = NotasTeste::Nota(1);
    TZIDeNFeDANFEClass r;
    r.QuebraLinhaEmDetalhamentos = false;
    // Selects the vehicle details from value zero up to dv_tpRest, so the empty result below comes
    // from the missing chassis and not from an unselected part.
    for (int v = 0; v <= int(TDetVeiculo::dv_tpRest); ++v)
        r.DetVeiculos.insert(TDetVeiculo(v));
    n->det.GetItem(0)->prod.veicProd.xCor = QStringLiteral("AZUL");
    EXPECT_TRUE(r.MontarDetalhamentoVeiculo(*n, 0).isEmpty()) << "veículo sem chassi";

    auto *m = n->det.GetItem(0)->prod.med.New();
    m->cProdANVISA = QStringLiteral("1234567890123");
    m->nLote = QStringLiteral("L1");
    m->qLote = Currency::fromDouble(1.5);
    m->vPMC = Currency::fromDouble(9.9);
    // Layout 4 prints the ANVISA registration and the PMC and leaves out the lot, although it is
    // set.
    EXPECT_EQ(r.MontarDetalhamentoMedicamento(*n, 0), QStringLiteral(" - Registro ANVISA 1234567890123 - PMC: R$9,90 - "));
    // Layout 3.10 prints the lot instead. The quantity has three decimals, unset dates leave their
    // labels empty, and a zero PMC is dropped.
    n->infNFe.versao = 3.1;
    m->vPMC = Currency();
    EXPECT_EQ(r.MontarDetalhamentoMedicamento(*n, 0), QStringLiteral(" - LOTE: L1 - QTD: 1,500 - FAB:  - VAL:  - "));
}

TEST(TextosDANFe, CombustivelSemTemperaturaESemBomba)
{
    auto n = NotasTeste::Nota(1);
    TComb &c = n->det.GetItem(0)->prod.comb;
    c.cProdANP = 320102001;
    c.UFCons = QStringLiteral("SP");
    // Pump and temperature stay unset and so produce no part. The readings print with three
    // decimals, 100.5 as 100,500.
    c.encerrante.nBico = 2;
    c.encerrante.nTanque = 1;
    c.encerrante.vEncIni = Currency::fromDouble(100.5);
    c.encerrante.vEncFin = Currency::fromDouble(140.25);
    TZIDeNFeDANFEClass r;
    r.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(r.MontarDetalhamentoCombustivel(*n, 0),
              QStringLiteral(" - CÓD. PRODUTO ANP: 320102001 - UF DE CONSUMO: SP - ENCERRANTE - BICO: 2 - TANQUE: 1 - "
                             "NO INÍCIO: 100,500 - NO FINAL: 140,250 - "));
}

TEST(TextosDANFCe, DescricaoDoPagamentoPelasPartesEscolhidas)
{
    TpagCollectionItem p;
    p.tPag = TFormaPagamento::pagCartaoCredito;
    p.tBand = TBandeiraCartao::bandVisa;
    p.cAut = QStringLiteral("987");
    TZIDeNFeDANFCEClass r;
    // A new report describes a payment by type and brand. The authorisation is an extra part to
    // insert, and with no parts chosen the text is empty.
    EXPECT_EQ(r.MontarDescricaoPagamento(p), QStringLiteral("Cartão de Crédito Visa "));
    r.DescricaoPagamentos.insert(TDescricaoPagamento::icaAutorizacao);
    EXPECT_EQ(r.MontarDescricaoPagamento(p), QStringLiteral("Cartão de Crédito Visa - Aut: 987"));
    r.DescricaoPagamentos.clear();
    EXPECT_TRUE(r.MontarDescricaoPagamento(p).isEmpty());
}

TEST(TextosDANFCe, UmaEDuasLinhasSeExcluem)
{
    TZIDeNFeDANFCEClass r;
    r.setImprimeEmUmaLinha(true);
    // The later setting wins and turns the other off. Repeating it changes nothing, so it does not
    // act as a toggle.
    r.setImprimeEmDuasLinhas(true);
    EXPECT_FALSE(r.ImprimeEmUmaLinha());
    EXPECT_TRUE(r.ImprimeEmDuasLinhas());
    r.setImprimeEmDuasLinhas(true);
    EXPECT_TRUE(r.ImprimeEmDuasLinhas());
    r.setImprimeEmUmaLinha(true);
    EXPECT_FALSE(r.ImprimeEmDuasLinhas());
}

} // namespace
