// The A4 portrait DACTE: which bands print on which page, what each named control
// printed, the carried documents over several pages, and the PDF as a reader sees
// it (pdftotext, zbarimg).
#include "AjudaImpressaoCTe.h"
#include "FerramentasPdf.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRLRetrato.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/print/ZIDeUtilImpressao.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace cte;
using namespace AjudaImpressaoCTe;

namespace {

// Band heights and positions are expected in the layout's pixels but stored in millimetres, so
// expected values go through this conversion.
constexpr double U(double px) { return TDFeReportFortes::PxParaMm(px); }

// A CT-e OS (model 67) of layout 4.00 with its taker and federal taxes.
void CTeOS(TCTe &c)
{
    // Starts from the road CT-e and changes what makes it a CT-e OS. The taker gets data of its
    // own here, where the road document takes it from the sender, and the cargo quantities are
    // emptied.
    Rodoviario(c, 777);
    c.ide.mod = 67;
    c.infCTeNorm.infCarga.infQ.Clear();
    c.toma.xNome = QStringLiteral("Turismo Serra Verde Ltda");
    c.toma.CNPJCPF = QStringLiteral("33444555000166");
    c.toma.enderToma.xLgr = QStringLiteral("Rua XV");
    c.toma.enderToma.nro = QStringLiteral("15");
    c.toma.enderToma.xMun = QStringLiteral("Curitiba");
    c.toma.enderToma.UF = QStringLiteral("PR");
    c.imp.infTribFed.vPIS = Currency(12);
    c.imp.infTribFed.vCOFINS = Currency(55);
    c.ide.infPercurso.New()->UFPer = QStringLiteral("SC");
}

// Offers the same two views of a layout as the fixture of the detail tests, the form's controls
// and the drawn doc, and adds a way to a real PDF file. Pages are counted in two ways: the form's
// lists start at 1, while doc.pagina() and Textos() start at 0, so Impressas(f, 2) and Textos(doc,
// 1) speak of the same page.
class DACTeRetrato : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TZIDeCTeDACTeRL dacte;
    relatorio::Documento doc;
    void SetUp() override
    {
        TfrmDACTeRLRetrato::Registrar();
        dacte.setPathPDF(dir.path());
        dacte.MostraPreview = false;
    }
    // The form laid out for the CT-e, as the PDF gets it.
    std::unique_ptr<TfrmDACTeRLRetrato> Form(const TCTe &c) { return Monta<TfrmDACTeRLRetrato>(c, dacte, doc); }
    QString Texto(const TfrmDACTeRLRetrato &f, const QString &nome) { return TextoDe(f, nome); }
    bool Visivel(const TfrmDACTeRLRetrato &f, const QString &nome)
    {
        // An unknown control fails the test here and then counts as not visible. Without that
        // first check, a misspelled name would satisfy every test that expects a control to be
        // hidden.
        relatorio::Elemento *e = f.Controle(nome);
        EXPECT_NE(e, nullptr) << nome.toStdString();
        return e && e->visivel;
    }
    static QStringList Impressas(const TfrmDACTeRLRetrato &f, int pagina) { return BandasDaPagina(f, pagina); }
    // Prints to a file by way of dacte, without the form that Form() returns, for the tests that
    // read text and barcodes from the finished PDF.
    QString Pdf(TCTe &c, const QString &nome) { return PdfDACTe(dacte, c, dir.path(), nome); }
};

// ---------------------------------------------------------------- bands

TEST_F(DACTeRetrato, BandasNaOrdemENomesDoLeiauteComCanhotoNoTopo)
{
    TCTe c;
    Rodoviario(c);
    auto f = Form(c);
    std::vector<relatorio::Banda *> esperado;
    // A copy of the band names that can be reordered. The move takes the first name to the third
    // place and shifts the two before it up by one; the others keep their order.
    QStringList nomes = TfrmDACTeRLRetrato::NomesBandas();
    // At the top the stub comes first and the cut line right under it.
    nomes.move(0, 2);
    for (const QString &n : nomes) {
        ASSERT_NE(f->Banda(n), nullptr) << n.toStdString();
        esperado.push_back(f->Banda(n));
    }
    // The vectors hold pointers, so the comparison checks that the very same bands follow one
    // another in that order, with none missing and none extra. The report's own header comes first
    // in the list and has to go before comparing.
    std::vector<relatorio::Banda *> cabecalhos = f->RLCTe.bandas(relatorio::TipoBanda::CabecalhoPagina);
    cabecalhos.erase(cabecalhos.begin()); // the report's own (empty) page header
    EXPECT_EQ(cabecalhos, esperado);
    EXPECT_EQ(TfrmDACTeRLRetrato::NomesBandas().size(), 26);
    // A one-page road CT-e prints these, in this order.
    EXPECT_EQ(Impressas(*f, 1),
              (QStringList{QStringLiteral("rlb_01_Recibo"), QStringLiteral("rlb_DivisaoRecibo"),
                           QStringLiteral("rlb_02_Cabecalho"), QStringLiteral("rlb_03_DadosDACTe"),
                           QStringLiteral("rlb_04_DadosNotaFiscal"), QStringLiteral("rlb_06_ValorPrestacao"),
                           QStringLiteral("rlb_07_HeaderItens"), QStringLiteral("rlb_09_Obs"),
                           QStringLiteral("rlb_10_ModRodFracionado"), QStringLiteral("rlb_16_DadosExcEmitente"),
                           QStringLiteral("rlb_17_Sistema")}));
    // With no carried keys beyond the sample's own the CT-e fits one sheet, so the list of bands
    // above is the complete print.
    EXPECT_EQ(doc.quantidade(), 1);
    // This is the height without the federal taxes; the CT-e OS test expects 144 pixels for the
    // same band.
    EXPECT_DOUBLE_EQ(f->Banda(QStringLiteral("rlb_06_ValorPrestacao"))->altura, U(117));
}

TEST_F(DACTeRetrato, CabecalhoPreenchidoDoModelo)
{
    TCTe c;
    Rodoviario(c);
    // A street number of "0" stands for no number: the address line must end after the street
    // name.
    c.emit.enderEmit.nro = QStringLiteral("0");
    c.dest.ISUF = QStringLiteral("123456789");
    dacte.Site = QStringLiteral("www.rapidos.com.br");
    auto f = Form(c);
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloDACTe")), QStringLiteral("DACTE"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllNumCte")), QStringLiteral("000.004.567"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllSerie")), QStringLiteral("1"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllModelo")), QStringLiteral("57"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllEmissao")), QStringLiteral("14/12/2024 10:20:30"));
    // The key is printed in blocks. Its 44 digits make 11 blocks of four, hence 10 blanks;
    // removing them must give the key back.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllChave")).remove(u' '), Chave(4567));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllChave")).count(u' '), 10);
    EXPECT_EQ(Texto(*f, QStringLiteral("rllModal")), ModalParaDescricao(TModal::mdRodoviario));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllInscSuframa")), QStringLiteral("123456789"));
    // This pair of cells has two uses. On a normal CT-e it shows whether the document is a global
    // one; on a CT-e OS the same two controls hold the operation code and its description.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloTomaServico")), QStringLiteral("INDICADOR DO CT-E GLOBALIZADO"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTomaServico")), QStringLiteral("NÃO"));
    EXPECT_EQ(f->RLCTe.tituloDocumento, QStringLiteral("CT-e: 000.004.567"));
    // The street without ", 0"; site line present.
    const QStringList dados = Texto(*f, QStringLiteral("rlmDadosEmitente")).split(u'\n');
    ASSERT_FALSE(dados.isEmpty());
    EXPECT_EQ(dados.first(), QStringLiteral("Rua das Flores"));
    EXPECT_TRUE(dados.contains(QStringLiteral("CNPJ: 11.222.333/0001-81")));
    EXPECT_TRUE(dados.contains(QStringLiteral("SITE: www.rapidos.com.br")));
    // Parties and taker (the sender).
    EXPECT_EQ(Texto(*f, QStringLiteral("rllNatOperacao")), QStringLiteral("5353 - PRESTAÇÃO DE SERVIÇO DE TRANSPORTE"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllOrigPrestacao")), QStringLiteral("CURITIBA - PR - 4106902"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllRazaoRemet")), QStringLiteral("Indústria Remetente SA"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllCnpjRemet")), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllCEPRemet")), QStringLiteral("01310-100"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllRazaoToma")), QStringLiteral("Indústria Remetente SA"));
    // Nothing stands between the two dashes, as that part of the address is empty; its separator
    // is printed all the same.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllEnderecoToma")), QStringLiteral("Av. Paulista, 1000 -  - Bela Vista"));
    // Values and ICMS.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllVlrTotServico")), QStringLiteral("1.234,50"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmCompNome1")), QStringLiteral("FRETE PESO"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmCompValor1")), QStringLiteral("1.234,00"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllBaseCalc")), QStringLiteral("1.234,00"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllAliqICMS")), QStringLiteral("12,00"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllVlrTotalMerc")), QStringLiteral("15.000,00"));
}

TEST_F(DACTeRetrato, ComponentesAlemDeDozeNaoImprimemETresColunas)
{
    TCTe c;
    Rodoviario(c);
    c.vPrest.Comp.Clear();
    // Fourteen components, two more than the twelve that fit. They fill the table row by row over
    // three columns: C1, C2 and C3 make the first row, C4 starts the second. Each column ends with
    // four lines, the last row is C10 to C12, and C13 and C14 are left out.
    for (int i = 1; i <= 14; ++i) {
        auto *x = c.vPrest.Comp.New();
        x->xNome = QStringLiteral("C%1").arg(i);
        x->vComp = Currency(i);
    }
    auto f = Form(c);
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmCompNome1")), QStringLiteral("C1\nC4\nC7\nC10"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmCompNome3")), QStringLiteral("C3\nC6\nC9\nC12"));
    // The values must follow the same order as the names: column 2 holds components 2, 5, 8 and
    // 11, and each one's value equals its number.
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmCompValor2")), QStringLiteral("2,00\n5,00\n8,00\n11,00"));
}

// ---------------------------------------------------------------- cargo and taxes

TEST_F(DACTeRetrato, ToneladasImpressasEmQuilosEUnidades)
{
    TCTe c;
    Rodoviario(c);
    c.infCTeNorm.infCarga.infQ.Clear();
    // Adds one measured quantity with its unit, its kind and its amount. The first three kinds go
    // to cells of their own, cubic metres to the fourth, and other units to the fifth with their
    // label.
    auto add = [&c](TUnidMed u, const QString &tp, Currency q) {
        auto *x = c.infCTeNorm.infCarga.infQ.New();
        x->cUnid = u;
        x->tpMed = tp;
        x->qCarga = q;
    };
    // The amount is 1.5 tonnes: one plus half of the raw scale, which builds the half from
    // integers. It must print in kilos, 1.5 × 1000 = 1.500,0000. The label has outer blanks and
    // small letters to show that it is still recognised as the gross weight.
    add(TUnidMed::uTON, QStringLiteral(" peso bruto "), Currency(1) + Currency::fromRaw(Currency::Escala / 2));
    add(TUnidMed::uKG, QStringLiteral("PESO BC"), Currency(800));
    add(TUnidMed::uKG, QStringLiteral("PESO CUBADO"), Currency(900));
    add(TUnidMed::uM3, QStringLiteral("VOLUME"), Currency(2));
    add(TUnidMed::uUNIDADE, QStringLiteral("CAIXAS"), Currency(12));
    auto f = Form(c);
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmQtdUnidMedida1")), QStringLiteral("1.500,0000"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmQtdUnidMedida2")), QStringLiteral("800,0000"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmQtdUnidMedida3")), QStringLiteral("900,0000"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmQtdUnidMedida4")), QStringLiteral("2,0000"));
    // The fifth cell mixes units, so the label and the unit's description stand beside the number;
    // the other four cells hold the number alone.
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmQtdUnidMedida5")),
              QStringLiteral("CAIXAS: 12,0000 ") + CUnidParaDescricao(TUnidMed::uUNIDADE));
}

struct CasoVersao {
    // Layout version given to the CT-e. 3.0 is among the cases because it is the limit: it must
    // already behave like 4.0.
    double versao;
    // True when the insurer and the separate ST cell are expected to show, as they do before 3.00.
    bool seguroEIcmsSt;
};

// Runs one body for each layout version, with the form helpers of the fixture at hand.
class VersaoLeiaute : public DACTeRetrato, public ::testing::WithParamInterface<CasoVersao>
{
};

TEST_P(VersaoLeiaute, SeguroEIcmsStSoAntesDe300)
{
    TCTe c;
    Rodoviario(c);
    c.infCte.versao = GetParam().versao;
    // The insurer and the retained ST values are filled for each version, so what differs in the
    // print can come from the version alone.
    auto *s = c.infCTeNorm.seg.New();
    s->xSeg = QStringLiteral("Seguradora Confiança");
    s->nApol = QStringLiteral("AP-1");
    c.imp.ICMS.GrupoICMS = TCSTIcms::cst60;
    c.imp.ICMS.ICMS60.vBCSTRet = Currency(100);
    c.imp.ICMS.ICMS60.vICMSSTRet = Currency(7);
    auto f = Form(c);
    const bool antigo = GetParam().seguroEIcmsSt;
    EXPECT_EQ(Visivel(*f, QStringLiteral("rlmNomeSeguradora")), antigo);
    EXPECT_EQ(Visivel(*f, QStringLiteral("rlmNomeSeguradoraTitulo")), antigo);
    EXPECT_EQ(Visivel(*f, QStringLiteral("rllICMS_ST")), antigo);
    EXPECT_EQ(Visivel(*f, QStringLiteral("rllICMS_STTitulo")), antigo);
    // The insurer's name is put in its memo for each version; from 3.00 the control is just
    // hidden. That is why the text is compared without looking at the version.
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmNomeSeguradora")), QStringLiteral("Seguradora Confiança"));
    // ST retained: before 3.00 in its own cell, from 3.00 as the ICMS value.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllICMS_ST")), antigo ? QStringLiteral("7,00") : QString());
    EXPECT_EQ(Texto(*f, QStringLiteral("rllVlrICMS")), antigo ? QString() : QStringLiteral("7,00"));
    // When the ST cell is hidden its neighbour moves over: the base reduction starts at 590 pixels
    // in the old layout and at 654 from 3.00.
    EXPECT_NEAR(f->Controle(QStringLiteral("rllRedBaseCalc"))->ret.left(), U(antigo ? 590 : 654), 0.01);
    // The drawn pages are asked too, since a hidden control still exists on the form: its caption
    // must be gone from the print.
    const QString texto = TextoTudo(doc);
    EXPECT_EQ(texto.contains(QStringLiteral("ICMS ST")), antigo);
    EXPECT_EQ(texto.contains(QStringLiteral("NOME DA SEGURADORA")), antigo);
}

INSTANTIATE_TEST_SUITE_P(DACTe, VersaoLeiaute, ::testing::Values(CasoVersao{2.0, true}, CasoVersao{3.0, false},
                                                                 CasoVersao{4.0, false}));

// ---------------------------------------------------------------- carried documents

TEST_F(DACTeRetrato, TabelaDeDocumentosComUmaLinhaDeCadaEspecie)
{
    TCTe c;
    Rodoviario(c);
    c.infCte.versao = 3.0;
    auto &d = c.infCTeNorm.infDoc;
    auto *nf = d.infNF.New();
    nf->serie = QStringLiteral("1");
    nf->nDoc = QStringLiteral("555");
    d.infNFe.New()->chave = ChaveNFe(42);
    // Adds a document of the "others" group. For an NFC-e the key travels in the description and
    // the number stays empty, which is why the calls below pass either one or the other.
    const auto outro = [&d](TpcteTipoDocumento t, const QString &desc, const QString &n) {
        auto *o = d.infOutros.New();
        o->tpDoc = t;
        o->descOutros = desc;
        o->nDoc = n;
    };
    outro(TpcteTipoDocumento::tdDeclaracao, {}, QStringLiteral("10"));
    outro(TpcteTipoDocumento::tdDutoviario, {}, QStringLiteral("11"));
    outro(TpcteTipoDocumento::tdCFeSAT, {}, QStringLiteral("12"));
    outro(TpcteTipoDocumento::tdNFCe, QStringLiteral(" ") + ChaveNFe(77) + QStringLiteral(" "), {}); // right column
    outro(TpcteTipoDocumento::tdNFCe, ChaveNFe(78), {});                                              // left column
    // The description is trimmed and then cut to 25 characters, so that "RECIBO DE ENTREGA DE
    // MERCADORIAS" ends at "MERC" in the expected row.
    outro(TpcteTipoDocumento::tdOutros, QStringLiteral("  RECIBO DE ENTREGA DE MERCADORIAS  "), QStringLiteral("13"));
    auto *e = c.infCTeNorm.docAnt.emiDocAnt.New();
    e->CNPJCPF = QStringLiteral("55666777000188");
    auto *id = e->idDocAnt.New();
    auto *pap = id->idDocAntPap.New();
    pap->tpDoc = TpcteTipoDocumentoAnterior::daCTRC;
    pap->serie = QStringLiteral("2");
    pap->nDoc = QStringLiteral("900");
    auto *bl = id->idDocAntPap.New();
    bl->tpDoc = TpcteTipoDocumentoAnterior::daBL;
    bl->serie = QStringLiteral("3");
    bl->nDoc = QStringLiteral("901");
    auto *ele = id->idDocAntEle.New();
    ele->chCTe = Chave(88);
    // This older field is filled with text that must not appear: in layout 3.00 the key comes from
    // chCTe. The test for layout 2.00 below expects the opposite.
    ele->chave = QStringLiteral("antiga");
    c.infCTeNorm.infServVinc.infCTeMultimodal.New()->chCTeMultimodal = Chave(99);
    auto f = Form(c);
    // A reference into the form, so f has to live for as long as t is read.
    const relatorio::FonteTabela &t = f->TabelaDocumentos();
    const QString rem = QStringLiteral("12.345.678/0001-95");
    struct Linha {
        QString tipo, cnpj, doc;
    };
    const auto grupos = [](const QString &k) { return Grupos(k); };
    // The expected documents in print order. The table takes them two at a time, left then right,
    // so these 12 entries make 6 rows. Documents with a key show it in the CNPJ column and leave
    // the document column empty; the others show the sender's or the earlier issuer's CNPJ.
    const std::vector<Linha> esperado{
        {QStringLiteral("NF"), rem, QStringLiteral("1-555")},
        {QStringLiteral("NF-E 000000042"), grupos(ChaveNFe(42)), {}},
        {QStringLiteral("DECLAR"), rem, QStringLiteral("N. Doc.: 10")},
        {QStringLiteral("DUTO"), rem, QStringLiteral("Dutoviário Doc.: 11")},
        {QStringLiteral("CF-e SAT "), rem, QStringLiteral("CF-e SAT.: 12")},
        {QStringLiteral("NFC-E 000000077"), grupos(ChaveNFe(77)), {}},
        {QStringLiteral("NFC-e 000000078"), grupos(ChaveNFe(78)), {}},
        {QStringLiteral("Outros"), rem, QStringLiteral("RECIBO DE ENTREGA DE MERC Doc.: 13")},
        {QStringLiteral("CTRC"), QStringLiteral("55.666.777/0001-88"), QStringLiteral("2-900")},
        {QString(), QStringLiteral("55.666.777/0001-88"), QStringLiteral("3-901")},
        {QStringLiteral("CT-E"), grupos(Chave(88)), {}},
        {QStringLiteral("CT-E"), grupos(Chave(99)), {}},
    };
    ASSERT_EQ(t.quantidade(), 6);
    for (size_t i = 0; i < esperado.size(); ++i) {
        // Turns a list index into a table cell: half of it is the row and its parity the column.
        // Entry 7, for example, is row 3, right side.
        const int linha = int(i / 2);
        const QString s = i % 2 ? QStringLiteral("_2") : QStringLiteral("_1");
        EXPECT_EQ(t.valor(linha, QStringLiteral("TIPO") + s).toString(), esperado[i].tipo) << i;
        EXPECT_EQ(t.valor(linha, QStringLiteral("CNPJCPF") + s).toString(), esperado[i].cnpj) << i;
        EXPECT_EQ(t.valor(linha, QStringLiteral("DOCUMENTO") + s).toString(), esperado[i].doc) << i;
    }
    // Other documents make the column titles those of the issuer, without series.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloCNPJ1")), QStringLiteral("CNPJ/CPF EMITENTE"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloSerie2")), QString());
    // The printed line: type padded to 33, a key padded to 54, a CNPJ to 20.
    const QStringList esquerda = f->LinhasDocumentosPagina(1, 1);
    ASSERT_EQ(esquerda.size(), 6);
    EXPECT_EQ(esquerda.at(0), QStringLiteral("NF").leftJustified(33) + rem.leftJustified(20) + QStringLiteral("1-555"));
    // A key in blocks has 44 digits and 10 blanks, so it fills its 54 places exactly. Left entry 5
    // is number 10 of the list above, the earlier CT-e.
    EXPECT_EQ(esquerda.at(5).left(33 + 54), QStringLiteral("CT-E").leftJustified(33) + grupos(Chave(88)).leftJustified(54));
    // The line for a paper document with no type (a BL) still prints: its type is blank.
    EXPECT_EQ(f->LinhasDocumentosPagina(1, 2).size(), 5);
}

TEST_F(DACTeRetrato, ChavesNFeTitulosEChaveAnteriorDoLeiaute200)
{
    TCTe c;
    Rodoviario(c);
    c.infCte.versao = 2.0;
    // One NF-e key takes the left side of the first row, so the earlier document added next lands
    // on the right side of that same row, where the last check looks for it.
    ChavesNFe(c, 1);
    auto *ele = c.infCTeNorm.docAnt.emiDocAnt.New()->idDocAnt.New()->idDocAntEle.New();
    ele->chCTe = Chave(1);
    // Both fields hold a valid key with different numbers, so the table tells which was read: in
    // layout 2.00 it is this one, number 2.
    ele->chave = Chave(2);
    auto f = Form(c);
    // With keys alone in the list the column is titled for keys and has no series title.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloCNPJ1")), QStringLiteral("CHAVE DO DF-e"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloSerie1")), QString());
    EXPECT_EQ(f->TabelaDocumentos().valor(0, QStringLiteral("CNPJCPF_2")).toString(),
              Grupos(Chave(2)));
}

TEST_F(DACTeRetrato, VinteECincoChavesVinteNaPrimeiraPaginaEmDuasColunas)
{
    TCTe c;
    Rodoviario(c);
    // Page 1 has room for 10 rows of two keys. Of the 25 keys 5 are left for page 2, three on the
    // left and two on the right.
    ChavesNFe(c, 25);
    auto f = Form(c);
    ASSERT_EQ(doc.quantidade(), 2);
    const QStringList e1 = f->LinhasDocumentosPagina(1, 1), d1 = f->LinhasDocumentosPagina(1, 2);
    ASSERT_EQ(e1.size(), 10);
    ASSERT_EQ(d1.size(), 10);
    // The keys run across the page: row i holds numbers 2i+1 and 2i+2, so row 0 has 1 and 2 and
    // row 9 has 19 and 20. The numbers are filled with zeros to nine digits.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(e1.at(i).startsWith(QStringLiteral("NF-E %1").arg(2 * i + 1, 9, 10, QLatin1Char('0')))) << i;
        EXPECT_TRUE(d1.at(i).startsWith(QStringLiteral("NF-E %1").arg(2 * i + 2, 9, 10, QLatin1Char('0')))) << i;
    }
    EXPECT_EQ(f->LinhasDocumentosPagina(2, 1).size(), 3);
    EXPECT_EQ(f->LinhasDocumentosPagina(2, 2).size(), 2);
    // Page 2 repeats the title block and the documents band, and nothing of page 1 only.
    EXPECT_EQ(Impressas(*f, 2), (QStringList{QStringLiteral("rlb_02_Cabecalho"), QStringLiteral("rlb_07_HeaderItens")}));
    const QString p2 = Textos(doc, 1).join(u'\n');
    EXPECT_TRUE(p2.contains(QStringLiteral("2/2")));
    EXPECT_TRUE(p2.contains(QStringLiteral("NF-E 000000025")));
    EXPECT_FALSE(p2.contains(QStringLiteral("OBSERVAÇÕES")));
}

// Carried documents never vanish: after the 10 rows of page 1 every further page
// takes 59 rows until the list ends, with or without the road full-load band.
struct CasoContinuacao {
    int chaves;
    bool lotacao;
    int paginas;
    // Rows expected on each page, counted in the left column, which is filled first. It needs one
    // entry for each page in paginas, since the test reads it by page number.
    std::vector<int> linhasPorPagina;
};

// Lets the cases below share one body that follows the list of keys from the first page to the
// last.
class DocumentosContinuam : public DACTeRetrato, public ::testing::WithParamInterface<CasoContinuacao>
{
};

TEST_P(DocumentosContinuam, TodasAsChavesUmaVezEmOrdem)
{
    const CasoContinuacao &k = GetParam();
    TCTe c;
    Rodoviario(c);
    ChavesNFe(c, k.chaves);
    // The full-load band needs both the older version and ltSim, so the two are set together. The
    // case shows that this band takes no rows from the documents.
    if (k.lotacao) {
        c.infCte.versao = 2.0;
        c.infCTeNorm.rodo.lota = TpcteLotacao::ltSim;
    }
    auto f = Form(c);
    ASSERT_EQ(doc.quantidade(), k.paginas);
    EXPECT_EQ(f->Habilitada(QStringLiteral("rlb_11_ModRodLot104")), k.lotacao);
    // Collects the keys in reading order, left then right, row by row. With an odd count the last
    // row has no right side, hence the size check. Fourteen characters are enough to know each
    // one: "NF-E " and nine digits.
    QStringList todas;
    for (int p = 1; p <= k.paginas; ++p) {
        const QStringList e = f->LinhasDocumentosPagina(p, 1), d = f->LinhasDocumentosPagina(p, 2);
        EXPECT_EQ(int(e.size()), k.linhasPorPagina.at(p - 1)) << "página " << p;
        for (int i = 0; i < e.size(); ++i) {
            todas << e.at(i).left(14);
            if (i < d.size())
                todas << d.at(i).left(14);
        }
        // The checks for overflow apply to the pages added for the list. Each must show the
        // documents band once, and nothing may reach below the 297 mm of the sheet, with a
        // hundredth for rounding.
        if (p > 1) {
            EXPECT_EQ(Impressas(*f, p).count(QStringLiteral("rlb_07_HeaderItens")), 1) << p;
            // Everything of the page sits inside it.
            for (const relatorio::Primitiva &pr : doc.pagina(p - 1).itens)
                EXPECT_LE(pr.ret.bottom(), 297 + 0.01) << p;
        }
    }
    // Size first, then each position: together they prove that no key is missing, repeated or out
    // of place, and stopping here keeps the loop from reading past the end.
    ASSERT_EQ(todas.size(), k.chaves);
    for (int i = 0; i < k.chaves; ++i)
        EXPECT_EQ(todas.at(i), QStringLiteral("NF-E %1").arg(i + 1, 9, 10, QLatin1Char('0'))) << i;
    // And the PDF reader finds every key number exactly once.
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    // Prints again through the overload that writes to a device, so the final PDF is checked apart
    // from the form laid out above. The reading tools take a file name, so the buffer is then
    // copied to a file.
    dacte.ImprimirDACTEPDF(&buf, &c);
    QTemporaryDir tmp;
    QFile pdf(tmp.path() + QStringLiteral("/d.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(buf.data());
    // The file must be closed before it is read, or part of it could still be waiting in the write
    // buffer.
    pdf.close();
    EXPECT_EQ(FerramentasPdf::Paginas(pdf.fileName()), k.paginas);
    const QString texto = FerramentasPdf::Texto(pdf.fileName());
    // The numbers all have nine digits, so 1 cannot be found inside 10 or 100 and a count of one
    // means that the key was printed once.
    for (int i = 1; i <= k.chaves; ++i)
        EXPECT_EQ(texto.count(QStringLiteral("NF-E %1").arg(i, 9, 10, QLatin1Char('0'))), 1) << i;
}

// The cases sit on both sides of each page break. Page 1 takes 10 × 2 = 20 keys and page 2 another
// 59 × 2 = 118, so 138 keys fill two pages and number 139 opens a third. With 200 keys 62 remain,
// which is 31 rows.
INSTANTIATE_TEST_SUITE_P(
    DACTe, DocumentosContinuam,
    ::testing::Values(CasoContinuacao{20, false, 1, {10}}, CasoContinuacao{21, false, 2, {10, 1}},
                      CasoContinuacao{138, false, 2, {10, 59}}, CasoContinuacao{139, false, 3, {10, 59, 1}},
                      CasoContinuacao{200, false, 3, {10, 59, 31}}, CasoContinuacao{200, true, 3, {10, 59, 31}}));

// ---------------------------------------------------------------- CT-e OS

TEST_F(DACTeRetrato, CTeOSComTomadorTributosFederaisESemDocumentos)
{
    TCTe c;
    CTeOS(c);
    ChavesNFe(c, 3); // not printed on a CT-e OS
    auto f = Form(c);
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloDACTe")), QStringLiteral("DACTE OS"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllSubtituloDACTe")),
              QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico para Outros Serviços"));
    // The CT-e OS swaps bands rather than adding to them: its own data band takes the place of the
    // normal one, and the bands for the carried goods and their documents go away. The service and
    // insurance bands come in.
    const QStringList p1 = Impressas(*f, 1);
    EXPECT_TRUE(p1.contains(QStringLiteral("rlb_03_DadosDACTe_OS")));
    EXPECT_FALSE(p1.contains(QStringLiteral("rlb_03_DadosDACTe")));
    EXPECT_FALSE(p1.contains(QStringLiteral("rlb_07_HeaderItens")));
    EXPECT_FALSE(p1.contains(QStringLiteral("rlb_04_DadosNotaFiscal")));
    EXPECT_TRUE(p1.contains(QStringLiteral("rlb_CTeOS_PrestacaoServico")));
    EXPECT_TRUE(p1.contains(QStringLiteral("rlb_Dados_Seguradora")));
    // The band grows from 117 to 144 pixels to make room for the federal taxes.
    EXPECT_DOUBLE_EQ(f->Banda(QStringLiteral("rlb_06_ValorPrestacao"))->altura, U(144));
    EXPECT_TRUE(Visivel(*f, QStringLiteral("rlpnlTributosFederais")));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlblVlrPIS")), QStringLiteral("12,00"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlblVlrCOFINS")), QStringLiteral("55,00"));
    // The name and CNPJ come from the taker's own data, not from the sender, who is the taker in
    // the road sample.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllRazaoToma1")), QStringLiteral("Turismo Serra Verde Ltda"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllCnpjToma1")), QStringLiteral("33.444.555/0001-66"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllPercursoVeiculo")), QStringLiteral("SC"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTomaServico")), QStringLiteral("5353 - PRESTAÇÃO DE SERVIÇO DE TRANSPORTE"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloTomaServico")),
              QStringLiteral("CÓDIGO FISCAL DE OPERAÇÕES E PRESTAÇÕES - NATUREZA DA OPERAÇÃO"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllCTe")), QStringLiteral("CT-E OS"));
    EXPECT_EQ(doc.quantidade(), 1);
    // A road CT-e has no federal-tax panel.
    TCTe r;
    // The counterpart on a normal road CT-e: the panel and a value on it must both report
    // themselves hidden.
    Rodoviario(r);
    auto g = Form(r);
    EXPECT_FALSE(Visivel(*g, QStringLiteral("rlpnlTributosFederais")));
    EXPECT_FALSE(Visivel(*g, QStringLiteral("rlblVlrPIS")));
}

// ---------------------------------------------------------------- presentations and overprints

struct CasoApresentacao {
    const char *nome;
    TZIDeTipoAmbiente amb;
    TZIDeTipoEmissao tpEmis;
    int cStat;
    // False clears the protocol number that the sample CT-e brings.
    bool nProt;
    // The cancelled mark set by hand on dacte. It acts on the overprint alone: the caption still
    // follows the status.
    bool cancelada;
    bool contingencia;     // contingency barcode instead of the authenticity note
    const char *descricao; // protocol caption
    const char *aviso;     // overprint, empty when hidden
};

// Runs one body over the combinations of environment, emission type, status and protocol listed
// below.
class Apresentacao : public DACTeRetrato, public ::testing::WithParamInterface<CasoApresentacao>
{
};

TEST_P(Apresentacao, ProtocoloBarrasESobreimpressao)
{
    const CasoApresentacao &k = GetParam();
    TCTe c;
    Rodoviario(c);
    c.ide.tpAmb = k.amb;
    c.ide.tpEmis = k.tpEmis;
    c.procCTe.cStat = k.cStat;
    if (!k.nProt)
        c.procCTe.nProt.clear();
    // The reason is filled in each case, though it may appear just for a rejection; the other
    // cases show that it stays out of the overprint.
    c.procCTe.xMotivo = QStringLiteral("Rejeição: Chave de acesso difere da cadastrada");
    dacte.Cancelada = k.cancelada;
    auto f = Form(c);
    // The contingency barcode and the authenticity note exclude each other, so both are checked
    // with opposite values.
    EXPECT_EQ(Visivel(*f, QStringLiteral("RLBarcode1")), k.contingencia);
    EXPECT_EQ(Visivel(*f, QStringLiteral("rllVariavel1")), !k.contingencia);
    EXPECT_EQ(Texto(*f, QStringLiteral("rllDescricao")), QString::fromUtf8(k.descricao));
    if (k.contingencia) {
        // The contingency data is computed here from the same CT-e and must match twice: as it is
        // in the barcode, and in blocks in the protocol cell. Its length is 36 digits, against the
        // 44 of the access key.
        const QString dados = TZIDeCTe::GerarChaveContingencia(c);
        EXPECT_EQ(dados.size(), 36);
        EXPECT_EQ(dynamic_cast<relatorio::CodigoBarras *>(f->Controle(QStringLiteral("RLBarcode1")))->texto, dados);
        EXPECT_EQ(Texto(*f, QStringLiteral("rllProtocolo")), Grupos(dados));
    } else if (k.nProt) {
        EXPECT_EQ(Texto(*f, QStringLiteral("rllProtocolo")), QStringLiteral("141240000012345   14/12/2024 10:25:00"));
    }
    // An empty expected notice means that the control is hidden. Its text is compared when it
    // shows and left alone otherwise.
    const QString aviso = QString::fromUtf8(k.aviso);
    EXPECT_EQ(Visivel(*f, QStringLiteral("rllMsgTeste")), !aviso.isEmpty());
    if (!aviso.isEmpty()) {
        EXPECT_EQ(Texto(*f, QStringLiteral("rllMsgTeste")), aviso);
    }
}

using A = TZIDeTipoAmbiente;
using TE = TZIDeTipoEmissao;
// The caption follows the status, except in contingency, where it names the data. FS-DA counts as
// contingency until it is authorized: status 100 gives the normal caption, no status gives the
// barcode. EPEC keeps the barcode even with status 100 and a protocol. In test, the notice depends
// on the protocol: without one it says the CT-e was not sent, with one that it has no fiscal
// value.
INSTANTIATE_TEST_SUITE_P(
    DACTe, Apresentacao,
    ::testing::Values(
        CasoApresentacao{"autorizado", A::taProducao, TE::teNormal, 100, true, false, false,
                         "PROTOCOLO DE AUTORIZAÇÃO DE USO", ""},
        CasoApresentacao{"cancelado101", A::taProducao, TE::teNormal, 101, true, false, false,
                         "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO", "CT-e CANCELADO"},
        CasoApresentacao{"canceladaMarcada", A::taProducao, TE::teNormal, 100, true, true, false,
                         "PROTOCOLO DE AUTORIZAÇÃO DE USO", "CT-e CANCELADO"},
        CasoApresentacao{"denegado", A::taProducao, TE::teNormal, 110, true, false, false,
                         "PROTOCOLO DE DENEGAÇÃO DE USO", "CT-e DENEGADO"},
        CasoApresentacao{"rejeitado539", A::taProducao, TE::teNormal, 539, true, false, false, "N. PROTOCOLO",
                         "Rejeição: Chave de acesso difere da cadastrada"},
        CasoApresentacao{"naoEnviado", A::taProducao, TE::teNormal, 0, false, false, false, "N. PROTOCOLO",
                         "CT-e NÃO ENVIADO, SEM VALOR FISCAL"},
        CasoApresentacao{"homologacaoSemProtocolo", A::taHomologacao, TE::teNormal, 0, false, false, false,
                         "N. PROTOCOLO", "CT-e NÃO ENVIADO, SEM VALOR FISCAL - HOMOLOGAÇÃO"},
        CasoApresentacao{"homologacaoComProtocolo", A::taHomologacao, TE::teNormal, 100, true, false, false,
                         "PROTOCOLO DE AUTORIZAÇÃO DE USO", "CT-e SEM VALOR FISCAL - AMBIENTE DE HOMOLOGAÇÃO"},
        CasoApresentacao{"fsdaAutorizado", A::taProducao, TE::teFSDA, 100, true, false, false,
                         "PROTOCOLO DE AUTORIZAÇÃO DE USO", ""},
        // An FS-DA DACTE is a valid document on the road: no "not sent" notice over it.
        CasoApresentacao{"fsdaSemStatus", A::taProducao, TE::teFSDA, 0, false, false, true, "DADOS DO CT-E", ""},
        CasoApresentacao{"contingenciaAutorizada", A::taProducao, TE::teContingencia, 100, true, false, false,
                         "PROTOCOLO DE AUTORIZAÇÃO DE USO", ""},
        CasoApresentacao{"epecSempreContingencia", A::taProducao, TE::teDPEC, 100, true, false, true, "DADOS DO CT-E",
                         ""},
        CasoApresentacao{"svcrs", A::taProducao, TE::teSVCRS, 100, true, false, false,
                         "PROTOCOLO DE AUTORIZAÇÃO DE USO", ""}),
    [](const ::testing::TestParamInfo<CasoApresentacao> &i) { return std::string(i.param.nome); });

TEST_F(DACTeRetrato, HomologacaoSemProtocoloSeisLinhasDeObservacao)
{
    TCTe c;
    Rodoviario(c);
    c.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    c.procCTe.nProt.clear();
    c.procCTe.cStat = 0;
    // A single line of text, so the six lines expected below must come from filling up. The text
    // itself stays on the first line.
    c.compl.xObs = QStringLiteral("Entrega no período da manhã");
    auto f = Form(c);
    const QStringList linhas = Texto(*f, QStringLiteral("rlmObs")).split(u'\n');
    EXPECT_GE(linhas.size(), 6);
    EXPECT_EQ(linhas.first(), QStringLiteral("Entrega no período da manhã"));
    // The overprint lies across the observations, in the PDF text as well.
    EXPECT_TRUE(TextoTudo(doc).contains(QStringLiteral("CT-e NÃO ENVIADO, SEM VALOR FISCAL - HOMOLOGAÇÃO")));
    // The notice needs its height to be readable over the observations, so at least 6 mm are asked
    // for.
    const QRectF msg = f->Controle(QStringLiteral("rllMsgTeste"))->ret;
    EXPECT_GE(msg.height(), 6.0);
}

TEST_F(DACTeRetrato, EPECEnviadoQuebrasDeLinhaEObservacoesDoFisco)
{
    TCTe c;
    Rodoviario(c);
    c.ide.tpEmis = TZIDeTipoEmissao::teDPEC;
    // Resets the protocol data, so the captions come from the emission type and not from an
    // authorization.
    c.procCTe = TProcCTe();
    // Two marks for a line break are mixed here, the escaped br tag and the vertical bar. Both
    // must turn into real breaks; the tax authority's text below uses the tag in capitals, which
    // must work too.
    c.compl.xObs = QStringLiteral("Linha 1&lt;br&gt;Linha 2|Linha 3");
    auto *oc = c.compl.ObsCont.New();
    oc->xCampo = QStringLiteral("Pedido");
    oc->xTexto = QStringLiteral("P-77|urgente");
    c.imp.infAdFisco = QStringLiteral("Fisco A&lt;BR&gt;Fisco B");
    // Adds the two contingency lines after the text of the CT-e. They come last, so the user's own
    // observations keep their place at the top.
    dacte.EPECEnviado = true;
    auto f = Form(c);
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmObs")),
              QStringLiteral("Linha 1\nLinha 2\nLinha 3\nDACTE em Contingência - Impresso em decorrência de problemas "
                             "técnicos.\nEPEC regularmente recebida pela Receita Federal do Brasil"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmObsExcEmitente")), QStringLiteral("Pedido: P-77\nurgente"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmObsFisco")), QStringLiteral("Fisco A\nFisco B"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllDescricao")), QStringLiteral("DADOS DO CT-E"));
}

// ---------------------------------------------------------------- stubs

TEST_F(DACTeRetrato, CanhotoPadraoComResumo)
{
    TCTe c;
    Rodoviario(c);
    dacte.ExibeResumoCanhoto = true;
    auto f = Form(c);
    EXPECT_TRUE(Visivel(*f, QStringLiteral("rllResumoCanhotoCTe")));
    // Compared with what the form itself builds, which ties the control to the method; the start
    // of the text is then checked against fixed words, so that an empty summary would not pass.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllResumoCanhotoCTe")), f->ResumoCanhoto());
    EXPECT_TRUE(f->ResumoCanhoto().startsWith(QStringLiteral("EMIT: Transportes Rápidos Ltda - EMISSÃO: 14/12/2024")));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllNumCTe2")), QStringLiteral("000.004.567"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllSerie2")), QStringLiteral("1"));
    EXPECT_TRUE(TextoTudo(doc).contains(f->ResumoCanhoto()));
    // The option is read when a form is laid out, so switching it off needs a second form.
    dacte.ExibeResumoCanhoto = false;
    auto g = Form(c);
    EXPECT_FALSE(Visivel(*g, QStringLiteral("rllResumoCanhotoCTe")));
}

TEST_F(DACTeRetrato, CanhotoDeBarrasComEsemResumo)
{
    TCTe c;
    Rodoviario(c);
    // Chooses the stub with a barcode, which prints in place of the standard one: each pass of the
    // loop checks that the other is absent.
    dacte.PosCanhotoLayout = TPosReciboLayout::prlBarra;
    for (bool resumo : {false, true}) {
        dacte.ExibeResumoCanhoto = resumo;
        auto f = Form(c);
        const QStringList p1 = Impressas(*f, 1);
        EXPECT_TRUE(p1.contains(QStringLiteral("rlb_01_ReciboBarra")));
        EXPECT_FALSE(p1.contains(QStringLiteral("rlb_01_Recibo")));
        // The summary takes 20 more pixels, 85 against 65. The height of the control checked at
        // the end must grow with the band, or the frame would stop short of the foot.
        EXPECT_DOUBLE_EQ(f->Banda(QStringLiteral("rlb_01_ReciboBarra"))->altura, U(resumo ? 85 : 65));
        EXPECT_EQ(Visivel(*f, QStringLiteral("RLBarraResumo")), resumo);
        EXPECT_EQ(Texto(*f, QStringLiteral("RLBarraResumo")), resumo ? f->ResumoCanhoto() : QString());
        EXPECT_EQ(dynamic_cast<relatorio::CodigoBarras *>(f->Controle(QStringLiteral("RLBarraBarcode")))->texto,
                  Chave(4567));
        EXPECT_EQ(Texto(*f, QStringLiteral("rlBarraNumero")), QStringLiteral("000.004.567"));
        EXPECT_TRUE(Texto(*f, QStringLiteral("RLBarraRecebemosDe")).startsWith(QStringLiteral("DECLARO QUE RECEBI")));
        EXPECT_NEAR(f->Controle(QStringLiteral("rlBarraiCanhoto"))->ret.height(), U(resumo ? 85 : 65), 1e-6);
    }
}

TEST_F(DACTeRetrato, CanhotoAereoNoLugarDoPadrao)
{
    TCTe c;
    Rodoviario(c);
    // Changing the modal alone swaps the stub and the modal band together: the air ones come in
    // and the standard stub and the road band go out.
    c.ide.modal = TModal::mdAereo;
    auto f = Form(c);
    const QStringList p1 = Impressas(*f, 1);
    EXPECT_TRUE(p1.contains(QStringLiteral("rlb_01_Recibo_Aereo")));
    EXPECT_FALSE(p1.contains(QStringLiteral("rlb_01_Recibo")));
    EXPECT_TRUE(p1.contains(QStringLiteral("rlb_12_ModAereo")));
    EXPECT_TRUE(p1.contains(QStringLiteral("rlb_Fluxo_Carga")));
    EXPECT_FALSE(p1.contains(QStringLiteral("rlb_10_ModRodFracionado")));
    EXPECT_TRUE(TextoTudo(doc).contains(QStringLiteral("código Brasileiro de Aeronáutica")));
}

TEST_F(DACTeRetrato, CanhotoNoRodapeAbaixoDaLinhaDeCorte)
{
    TCTe c;
    Rodoviario(c);
    // Thirty keys are ten more than page 1 holds, which forces a second page; the test needs one
    // to see that the stub is not repeated.
    ChavesNFe(c, 30);
    dacte.PosCanhoto = TPosRecibo::prRodape;
    auto f = Form(c);
    // Moving the stub to the foot changes the kind of both bands from page header to page footer,
    // and the cut line has to move along with the stub.
    EXPECT_EQ(f->Banda(QStringLiteral("rlb_01_Recibo"))->tipo(), relatorio::TipoBanda::RodapePagina);
    EXPECT_EQ(f->Banda(QStringLiteral("rlb_DivisaoRecibo"))->tipo(), relatorio::TipoBanda::RodapePagina);
    ASSERT_EQ(doc.quantidade(), 2);
    // Page 1: the cut line, then the stub, at the foot of the page, under everything else.
    double corte = -1, declaracao = -1, dacteTopo = -1, sistema = -1;
    // Finds the vertical position of four landmarks among the things drawn on page 1. The texts
    // are known by their words; the cut line is known as a horizontal line one millimetre long, a
    // dash, and the first such dash is kept.
    for (const relatorio::Primitiva &p : doc.pagina(0).itens) {
        if (p.tipo == relatorio::Primitiva::Tipo::Texto && p.texto.startsWith(QStringLiteral("DECLARO QUE RECEBI")))
            declaracao = p.ret.top();
        if (p.tipo == relatorio::Primitiva::Tipo::Texto && p.texto == QStringLiteral("DACTE"))
            dacteTopo = p.ret.top();
        if (p.tipo == relatorio::Primitiva::Tipo::Texto && p.texto == QStringLiteral("USO EXCLUSIVO DO EMISSOR DO CT-E"))
            sistema = p.ret.top();
        if (p.tipo == relatorio::Primitiva::Tipo::Linha && p.ret.height() == 0 && p.ret.width() == 1 && corte < 0)
            corte = p.ret.top();
    }
    ASSERT_GT(declaracao, 0);
    // With the stub gone from the top, the title block moves up into the first 20 mm.
    EXPECT_LT(dacteTopo, 20);
    EXPECT_GT(corte, sistema);
    EXPECT_GT(declaracao, corte);
    // The order alone would also hold for a stub in the middle of the page. This ties it to the
    // foot: it may start no higher than 72 layout pixels above a point 7 mm from the sheet's end.
    EXPECT_GT(declaracao, 297 - 7 - U(72));
    // Page 2 has no stub and no cut line.
    const QStringList p2 = Impressas(*f, 2);
    EXPECT_FALSE(p2.contains(QStringLiteral("rlb_01_Recibo")));
    EXPECT_FALSE(p2.contains(QStringLiteral("rlb_DivisaoRecibo")));
    EXPECT_FALSE(Textos(doc, 1).join(u'\n').contains(QStringLiteral("DECLARO QUE RECEBI")));
}

// ---------------------------------------------------------------- the PDF as read

TEST_F(DACTeRetrato, PdfComLegendasChaveEQRCodeLidos)
{
    TCTe c;
    Rodoviario(c);
    // Twenty keys fill page 1 to the last row without opening another, so the PDF must have one
    // page and still show number 20.
    ChavesNFe(c, 20);
    const QString pdf = Pdf(c, QStringLiteral("dacte-rodoviario.pdf"));
    EXPECT_EQ(FerramentasPdf::Paginas(pdf), 1);
    const QString t = Plano(FerramentasPdf::Texto(pdf));
    // One caption or value from each part of the page, looked for in the text of the finished
    // file. The text goes through Plano first, as in the other PDF checks.
    for (const QString &s : {QStringLiteral("DACTE"), QStringLiteral("DOCUMENTOS ORIGINÁRIOS"),
                             QStringLiteral("COMPONENTES DO VALOR DA PRESTAÇÃO DE SERVIÇO"), QStringLiteral("OBSERVAÇÕES"),
                             QStringLiteral("INFORMAÇÕES RELATIVAS AO IMPOSTO"), QStringLiteral("REMETENTE"),
                             QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), QStringLiteral("RESERVADO AO FISCO"),
                             QStringLiteral("000.004.567"), QStringLiteral("NF-E 000000020")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString();
    const QStringList codigos = FerramentasPdf::LeCodigos(pdf, 1);
    // Both symbols are read from the image of the page: the key in the CODE-128 barcode and the
    // address in the QR code, which must equal the text stored in the CT-e.
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + Chave(4567))) << codigos.join(u' ').toStdString();
    EXPECT_TRUE(codigos.contains(QStringLiteral("QR-Code:") + c.infCTeSupl.qrCodCTe)) << codigos.join(u' ').toStdString();
}

TEST_F(DACTeRetrato, PdfDeContingenciaComCodigoDeDadosLido)
{
    TCTe c;
    Rodoviario(c);
    c.ide.tpEmis = TZIDeTipoEmissao::teFSDA;
    // Without a protocol or status an FS-DA document prints in contingency. Page 1 then carries
    // two CODE-128 barcodes, the access key and the contingency data, and both must be read.
    c.procCTe = TProcCTe();
    c.infCTeSupl.qrCodCTe.clear();
    const QString pdf = Pdf(c, QStringLiteral("dacte-contingencia.pdf"));
    const QStringList codigos = FerramentasPdf::LeCodigos(pdf, 1);
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + Chave(4567))) << codigos.join(u' ').toStdString();
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + TZIDeCTe::GerarChaveContingencia(c)))
        << codigos.join(u' ').toStdString();
    EXPECT_TRUE(Plano(FerramentasPdf::Texto(pdf)).contains(QStringLiteral("DADOS DO CT-E")));
}

TEST_F(DACTeRetrato, PdfsDeCTeOSECanceladoParaConferencia)
{
    TCTe os;
    CTeOS(os);
    const QString a = Pdf(os, QStringLiteral("dacte-os.pdf"));
    EXPECT_TRUE(Plano(FerramentasPdf::Texto(a)).contains(QStringLiteral("DACTE OS")));
    // The QR code must survive in the CT-e OS layout as well, where other bands surround it.
    EXPECT_TRUE(FerramentasPdf::LeCodigos(a, 1).contains(QStringLiteral("QR-Code:") + os.infCTeSupl.qrCodCTe));
    TCTe c;
    Rodoviario(c);
    // The status alone makes this one cancelled; the mark on dacte stays as it was. Both the
    // overprint and the cancellation caption must reach the text of the PDF.
    c.procCTe.cStat = 101;
    const QString b = Pdf(c, QStringLiteral("dacte-cancelado.pdf"));
    const QString t = Plano(FerramentasPdf::Texto(b));
    EXPECT_TRUE(t.contains(QStringLiteral("CT-e CANCELADO")));
    EXPECT_TRUE(t.contains(QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO")));
}

} // namespace
