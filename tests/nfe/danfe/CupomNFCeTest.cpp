// The NFC-e receipt on an 80 mm roll, checked in its PDF as a person would:
// the text poppler extracts, the title, the page size and the QR code zbar reads.
#include "FerramentasPdf.h"
#include "NotasTeste.h"
#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "nfe/danfe/ZIDeDANFCeFortesFr.h"
#include "testutil/Excecao.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Text of the PDF with runs of blanks and line breaks folded, so checks do not
// depend on where a narrow roll wraps its lines.
QString Plano(const QString &pdf)
{
    // Line breaks become single blanks too, so an expected string may span neighbouring fields and
    // lines. It then also checks that they follow each other in the extracted text.
    return FerramentasPdf::Texto(pdf).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// The test framework builds a new fixture for each test, so settings changed on the component do
// not leak into the next one. Files go to a temporary folder that is deleted with the fixture.
class CupomNFCe : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TZIDeNFeDANFCeFortes cupom;

    void SetUp() override
    {
        // A continuous roll is the default here, so the height follows the content; the page-break
        // test switches it off.
        cupom.FormularioContinuo = true;
        cupom.setPathPDF(dir.path());
        cupom.MostraPreview = false;
    }
    // The sale receipt of the note as a PDF file; its name.
    QString Pdf(TNFe &n, const QString &guarda = {})
    {
        // The file is named after the access key, so printing the same note again replaces the
        // earlier PDF. Tests that print twice must finish reading the first result before the
        // second call.
        cupom.ImprimirDANFEPDF(&n);
        const QString arq = cupom.ArquivoPDF();
        // Most calls pass no name and leave the PDF in the temporary folder only.
        if (!guarda.isEmpty())
            FerramentasPdf::Guarda(arq, guarda);
        return arq;
    }
};

TEST_F(CupomNFCe, VendaNumRoloSoComTodasAsPartesEOQRCodeDaNota)
{
    // Each item is 2 units at 12.50, so ten items give the 250,00 checked below. With 255,00 paid,
    // the change is 5,00.
    auto n = NotasTeste::Nota(10);
    cupom.ImprimeNomeFantasia = true;
    const QString arq = Pdf(*n, QStringLiteral("cupom-10-itens.pdf"));
    // Nota was called without a number, and its key is the one built for 1234.
    const QString chave = NotasTeste::Chave(1234);
    EXPECT_EQ(arq, dir.filePath(chave + QStringLiteral("-nfe.pdf")));
    ASSERT_TRUE(QFile::exists(arq));
    EXPECT_EQ(FerramentasPdf::Paginas(arq), 1) << "um rolo sem limite de altura é uma página só";
    // PDF sizes are in points, 72 to the inch: 80 mm is about 226.8 points, converted back here
    // with half a millimetre of tolerance.
    EXPECT_NEAR(FerramentasPdf::TamanhoPagina(arq).width() * 25.4 / 72, 80, 0.5);

    const QString t = Plano(arq);
    // Several strings join values from different fields, such as number, series and date, so a
    // changed order of the printed parts fails here as well as a missing part.
    for (const QString &s : {QStringLiteral("BOA VISTA"), QStringLiteral("CNPJ: 12.345.678/0001-95 MERCADINHO BOA VISTA LTDA"),
                             QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"),
                             QStringLiteral("PRODUTO DE TESTE NUMERO 10"), QStringLiteral("QTD. TOTAL DE ITENS 010"),
                             QStringLiteral("VALOR TOTAL R$ 250,00"), QStringLiteral("FORMA DE PAGAMENTO Valor Pago"),
                             QStringLiteral("Dinheiro"), QStringLiteral("255,00"), QStringLiteral("Troco R$ 5,00"),
                             QStringLiteral("Consulte pela Chave de Acesso em"),
                             ZIDeDFeUtil::FormatarChaveAcesso(chave), QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"),
                             QStringLiteral("NFC-e nº 000001234 Série 001 12/12/2026 10:30:15"),
                             QStringLiteral("Protocolo de Autorização: 135260000012345"),
                             QStringLiteral("Data de Autorização 12/12/2026 10:30:20"),
                             QStringLiteral("RUA DAS FLORES, 100 CENTRO - SAO PAULO - SP 01310-100 Fone: (11)3333-4444")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n---\n" << t.toStdString();
    // The amount to pay appears only with adjustments; the test of discounts and freight covers
    // the opposite case.
    EXPECT_FALSE(t.contains(QStringLiteral("VALOR A PAGAR"))) << "sem desconto nem acréscimo não há valor a pagar";
    EXPECT_FALSE(t.contains(QStringLiteral("Via "))) << "nota autorizada não diz a via";
    EXPECT_FALSE(t.contains(QStringLiteral("HOMOLOGAÇÃO")));

    const QStringList codigos = FerramentasPdf::LeCodigos(arq, 1);
    // Comparing the whole list demands exactly one code on the page. The "QR-Code:" prefix is the
    // symbol type that zbar puts before the content.
    EXPECT_EQ(codigos, QStringList{QStringLiteral("QR-Code:") + n->infNFeSupl.qrCode});
    // The document title is the key with "-nfe.xml", although the file itself ends in "-nfe.pdf".
    EXPECT_EQ(FerramentasPdf::Executa(QStringLiteral("pdfinfo"), {arq}).contains(chave + QStringLiteral("-nfe.xml")), true);
}

TEST_F(CupomNFCe, ItemEmUmaLinhaEmDuasEComInformacaoAdicional)
{
    auto n = NotasTeste::Nota(1);
    // Only the quantity changes; the stored item total stays at 25.00.
    n->det.GetItem(0)->prod.qCom = Currency::fromDouble(2.5);
    n->det.GetItem(0)->infAdProd = QStringLiteral("LOTE 77");
    QString t = Plano(Pdf(*n));
    EXPECT_TRUE(t.contains(QStringLiteral("001 1000 PRODUTO DE TESTE NUMERO 1"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("LOTE 77"))) << "a informação adicional segue a descrição";
    EXPECT_TRUE(t.contains(QStringLiteral("2,50 UN X 12,50"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("#")) && t.contains(QStringLiteral("Vl Total")));

    // In one-line mode the description gives up room to the numbers and the additional information
    // is dropped.
    cupom.setImprimeEmUmaLinha(true);
    t = Plano(Pdf(*n));
    // In this pattern " +" means one or more blanks, so the description must be cut right after
    // "PRODUTO DE". The total reads 25,00 although 2.5 x 12.50 is 31.25, which shows that the
    // receipt prints the stored amount and does not multiply.
    const QRegularExpression umaLinha(QStringLiteral("001 1000 PRODUTO DE +2,50 UN X 12,50 25,00"));
    EXPECT_TRUE(t.contains(umaLinha)) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("LOTE 77")));

    // The test never switches the one-line setting off itself. The full description in the result
    // shows that the two-line layout takes over.
    cupom.setImprimeEmDuasLinhas(true);
    // A whole quantity is needed to check that it prints as "2 UN" without decimals in this
    // layout.
    n->det.GetItem(0)->prod.qCom = Currency(2);
    t = Plano(Pdf(*n));
    EXPECT_TRUE(t.contains(QStringLiteral("001 1000 PRODUTO DE TESTE NUMERO 1 2 UN X 12,50 25,00"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("2,00 UN"))) << "quantidade inteira sem decimais";
}

TEST_F(CupomNFCe, DescontoFreteEAcrescimoDoItemEDosTotais)
{
    auto n = NotasTeste::Nota(2);
    // Item 1 works out as 25.00 - 3.00 + 2.00 = 24.00, shown once on the freight line.
    TProd &a = n->det.GetItem(0)->prod;
    a.vDesc = Currency(3);
    a.vFrete = Currency(2);
    // Item 2 works out as 25.00 - 1.00 + 1.50 + 0.50 = 26.00; the last two amounts print as a
    // single addition of 2,00.
    TProd &b = n->det.GetItem(1)->prod;
    b.vDesc = Currency(1);
    b.vOutro = Currency::fromDouble(1.5);
    b.vSeg = Currency::fromDouble(0.5);
    // The note's totals are filled in by hand to agree with the items above: discounts 3 + 1,
    // freight 2, other costs 1.50 and insurance 0.50.
    TICMSTot &t = n->total.ICMSTot;
    t.vDesc = Currency(4);
    t.vFrete = Currency(2);
    t.vOutro = Currency::fromDouble(1.5);
    t.vSeg = Currency::fromDouble(0.5);
    // The adjustments cancel out and the amount to pay equals the 50.00 of the goods. The line
    // must still print, so its presence depends on there being adjustments and not on a different
    // total.
    t.vNF = Currency(50) - Currency(4) + Currency(2) + Currency(2);
    const QString txt = Plano(Pdf(*n, QStringLiteral("cupom-ajustes.pdf")));
    // Item 1: discount without net value (it has freight), freight with the net after discount and freight.
    EXPECT_TRUE(txt.contains(QStringLiteral("Desconto -3,00"))) << txt.toStdString();
    EXPECT_TRUE(txt.contains(QStringLiteral("Frete +2,00 Valor Líquido 24,00"))) << txt.toStdString();
    // 22,00 would be the net after the discount alone, 25.00 - 3.00.
    EXPECT_FALSE(txt.contains(QStringLiteral("Valor Líquido 22,00"))) << "desconto de item com frete não mostra líquido";
    // Item 2: other costs and insurance together.
    EXPECT_TRUE(txt.contains(QStringLiteral("Acréscimo +2,00 Valor Líquido 26,00"))) << txt.toStdString();
    for (const QString &s : {QStringLiteral("Descontos R$ -4,00"), QStringLiteral("Frete R$ +2,00"),
                             QStringLiteral("Acréscimos R$ +2,00"), QStringLiteral("VALOR A PAGAR R$ 50,00")})
        EXPECT_TRUE(txt.contains(s)) << s.toStdString() << "\n" << txt.toStdString();

    // This switch affects only the lines under each item; the totals keep their discount line.
    cupom.ImprimeDescAcrescItem = false;
    const QString sem = Plano(Pdf(*n));
    EXPECT_FALSE(sem.contains(QStringLiteral("Valor Líquido")));
    EXPECT_TRUE(sem.contains(QStringLiteral("Descontos R$ -4,00")));
}

TEST_F(CupomNFCe, ContingenciaSemProtocoloCaixaCinzaViaENaoEnviada)
{
    auto n = NotasTeste::Nota(1);
    // An empty protocol turns the note into one that was never authorized, which is what brings up
    // the copy label and the pending text.
    n->protNFe = TProcNFe();
    n->ide.tpEmis = TZIDeTipoEmissao::teOffLine;
    cupom.ViaConsumidor = true;
    // The name is kept because the same PDF is rendered to pixels further down.
    const QString arq = Pdf(*n, QStringLiteral("cupom-contingencia.pdf"));
    QString t = Plano(arq);
    EXPECT_TRUE(t.contains(QStringLiteral("EMITIDA EM CONTINGÊNCIA Pendente de Autorização"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("12/12/2026 10:30:15 Via Consumidor"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Protocolo de Autorização")));
    EXPECT_FALSE(t.contains(QStringLiteral("NÃO ENVIADA"))) << "contingência offline mostra a chave";
    EXPECT_TRUE(t.contains(ZIDeDFeUtil::FormatarChaveAcesso(NotasTeste::Chave(1234))));

    // The grey box is really grey: a band of pixels of that shade under the title.
    const QImage pagina = [&] {
        // pdftoppm adds ".png" to the output name, and -singlefile keeps it from adding a page
        // number as well, so the image can be opened by a known name.
        const QString png = dir.filePath(QStringLiteral("cont"));
        FerramentasPdf::Executa(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                                              QStringLiteral("72"), QStringLiteral("-singlefile"), arq, png});
        return QImage(png + QStringLiteral(".png"));
    }();
    ASSERT_FALSE(pagina.isNull());
    // One column of pixels, 30 to the right of the centre, is scanned from top to bottom. At 72
    // dpi a pixel is one point, so the count is the height of grey crossed, in points.
    int cinzas = 0;
    for (int y = 0; y < pagina.height(); ++y) {
        const QRgb c = pagina.pixel(pagina.width() / 2 + 30, y);
        // The range 201 to 229 leaves out the white paper and the black text, and equal red and
        // green rule out most tints.
        if (qRed(c) > 200 && qRed(c) < 230 && qRed(c) == qGreen(c))
            ++cinzas;
    }
    // More than five rows are required so that a few soft edges of letters cannot pass for the
    // box.
    EXPECT_GT(cinzas, 5);

    // Normal emission never answered: the red text replaces the key; the company copy.
    n->ide.tpEmis = TZIDeTipoEmissao::teNormal;
    cupom.ViaConsumidor = false;
    // The protocol is still empty, so only the emission type and the copy differ from the first
    // print. This replaces the contingency PDF, which has been rendered by now.
    t = Plano(Pdf(*n));
    EXPECT_TRUE(t.contains(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ")));
    EXPECT_FALSE(t.contains(ZIDeDFeUtil::FormatarChaveAcesso(NotasTeste::Chave(1234))));
    EXPECT_TRUE(t.contains(QStringLiteral("Via Empresa")));
    EXPECT_FALSE(t.contains(QStringLiteral("Pendente de Autorização")));
}

TEST_F(CupomNFCe, HomologacaoNaCaixaENaMensagemFiscal)
{
    auto n = NotasTeste::Nota(1);
    n->ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    // The message comes from the protocol, so it can be printed only on a note that has one.
    n->protNFe.xMsg = QStringLiteral("Mensagem do fisco");
    const QString t = Plano(Pdf(*n));
    // The warning must appear twice, once in the box and once in the fiscal message; a plain
    // contains would miss the loss of one of them.
    EXPECT_EQ(t.count(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO SEM VALOR FISCAL")), 2) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Mensagem do fisco")));
}

// One kind of consumer for each row, with the line expected on the receipt. mostraNome tells
// whether the row has a name worth checking.
struct CasoConsumidor {
    QString doc, estrangeiro, nome, esperado;
    bool mostraNome;
};

// The length of the document picks the label, 11 digits for CPF and 14 for CNPJ, and the foreign
// id is used when the document is empty.
TEST_F(CupomNFCe, TextosDoConsumidor)
{
    const CasoConsumidor casos[] = {
        {QStringLiteral("12345678909"), {}, QStringLiteral("JOSE DA SILVA"), QStringLiteral("CONSUMIDOR CPF: 123.456.789-09"), true},
        {QStringLiteral("98765432000198"), {}, {}, QStringLiteral("CONSUMIDOR CNPJ: 98.765.432/0001-98"), false},
        {{}, QStringLiteral("AB123"), QStringLiteral("JOHN DOE"), QStringLiteral("CONSUMIDOR Id. Estrangeiro: AB123"), true},
    };
    for (const auto &c : casos) {
        // A new note for each row keeps the document of one consumer out of the next receipt.
        auto n = NotasTeste::Nota(1);
        n->dest.CNPJCPF = c.doc;
        n->dest.idEstrangeiro = c.estrangeiro;
        n->dest.xNome = c.nome;
        n->dest.enderDest.xLgr = QStringLiteral("AV BRASIL");
        n->dest.enderDest.nro = QStringLiteral("50");
        n->dest.enderDest.xMun = QStringLiteral("CAMPINAS");
        const QString t = Plano(Pdf(*n));
        EXPECT_TRUE(t.contains(c.esperado)) << c.esperado.toStdString() << "\n" << t.toStdString();
        // The company row has an empty name, and every text contains the empty string, so checking
        // it would prove nothing.
        if (c.mostraNome) {
            EXPECT_TRUE(t.contains(c.nome));
        }
        EXPECT_TRUE(t.contains(QStringLiteral("AV BRASIL 50 CAMPINAS")));
        EXPECT_FALSE(t.contains(QStringLiteral("NÃO IDENTIFICADO")));
    }
}

TEST_F(CupomNFCe, RodapeDeTributosPorModo)
{
    auto n = NotasTeste::Nota(1);
    n->total.ICMSTot.vTotTrib = Currency::fromDouble(7.35);
    // The semicolon separates lines of the message. Plano folds the line break into a blank, so
    // the two parts are expected side by side.
    n->infAdic.infCpl = QStringLiteral("Volte sempre;Obrigado");
    // The contributor's observations print before the complementary information, as "Vendedor:
    // Ana" ahead of "Volte sempre".
    auto *o = n->infAdic.obsCont.New();
    o->xCampo = QStringLiteral("Vendedor");
    o->xTexto = QStringLiteral("Ana");
    NotasTeste::Origem origem; // marker ";"
    // The component is given the address of this local object, which has to stay alive through the
    // prints below.
    cupom.SetZIDeNFe(&origem);
    QString t = Plano(Pdf(*n));
    EXPECT_TRUE(t.contains(QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 7,35"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Vendedor: Ana Volte sempre Obrigado"))) << t.toStdString();

    // In this mode the figures come from the component: 3.10 + 4.50 + 0.00 gives the total of
    // 7,60, and the note's own 7.35 is not used. The municipal value is never set and still prints
    // as 0,00.
    cupom.ImprimeTributos = TpcnTributos::trbSeparadamente;
    cupom.ValorTributosFederais = Currency::fromDouble(3.1);
    cupom.ValorTributosEstaduais = Currency::fromDouble(4.5);
    t = Plano(Pdf(*n));
    EXPECT_TRUE(t.contains(QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ 7,60 Federal R$ 3,10 "
                                          "Estadual R$ 4,50 Municipal R$ 0,00")))
        << t.toStdString();

    // Two independent switches are turned off together: one removes the tax line, the other the
    // contributor's text.
    cupom.ImprimeTributos = TpcnTributos::trbNenhum;
    cupom.ImprimeInfContr = false;
    t = Plano(Pdf(*n));
    EXPECT_FALSE(t.contains(QStringLiteral("Tributos")));
    EXPECT_FALSE(t.contains(QStringLiteral("Vendedor")));
}

TEST_F(CupomNFCe, ResumoSemItensMasComTotaisEPagamentos)
{
    auto n = NotasTeste::Nota(3);
    // This variant writes the PDF to a device instead of a file, so nothing is created in the
    // folder by the component.
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    cupom.ImprimirDANFEResumidoPDF(&buf, n.get());
    const QString arq = dir.filePath(QStringLiteral("resumo.pdf"));
    QFile f(arq);
    // The text extraction works on a file, so the bytes are saved first. The assertion stops the
    // test here if that fails, since the later checks would read nothing.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(buf.data());
    // Closing flushes the bytes to disk before the external tool opens the file.
    f.close();
    const QString t = Plano(arq);
    EXPECT_FALSE(t.contains(QStringLiteral("PRODUTO DE TESTE")));
    EXPECT_FALSE(t.contains(QStringLiteral("Vl Total")));
    EXPECT_TRUE(t.contains(QStringLiteral("VALOR TOTAL R$ 75,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Troco R$ 5,00")));
    // resumo.pdf was written by the test itself, so the component must not report it as its own
    // output.
    EXPECT_TRUE(cupom.ArquivoPDF().isEmpty() || !cupom.ArquivoPDF().endsWith(QStringLiteral("resumo.pdf")));

    // The ordinary receipt can also leave the items out, through a setting instead of the summary
    // call.
    cupom.ImprimeItens = false;
    EXPECT_FALSE(Plano(Pdf(*n)).contains(QStringLiteral("PRODUTO DE TESTE")));
}

TEST_F(CupomNFCe, SemTrocoNaNotaUsaODoComponenteEZeroNaoImprime)
{
    auto n = NotasTeste::Nota(1);
    // With no change in the note and none in the component, the whole line is left out instead of
    // showing 0,00.
    n->pag.vTroco = Currency();
    EXPECT_FALSE(Plano(Pdf(*n)).contains(QStringLiteral("Troco")));
    // The component's value only fills in for a note that has none; the note's change remains zero
    // from above.
    cupom.vTroco = Currency::fromDouble(1.25);
    EXPECT_TRUE(Plano(Pdf(*n)).contains(QStringLiteral("Troco R$ 1,25")));
}

TEST_F(CupomNFCe, QRCodeLateralNumaBandaSoComOConsumidor)
{
    auto n = NotasTeste::Nota(2);
    n->dest.CNPJCPF = QStringLiteral("12345678909");
    n->dest.xNome = QStringLiteral("MARIA");
    cupom.ImprimeQRCodeLateral = true;
    const QString arq = Pdf(*n, QStringLiteral("cupom-qr-lateral.pdf"));
    const QString t = Plano(arq);
    // A count of one shows that the consumer moved into the band beside the code and is not
    // printed a second time in the usual place.
    EXPECT_EQ(t.count(QStringLiteral("CONSUMIDOR CPF: 123.456.789-09")), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("NFC-e nº 000001234 Série 001 12/12/2026 10:30:15"))) << t.toStdString();
    EXPECT_EQ(FerramentasPdf::LeCodigos(arq, 1), QStringList{QStringLiteral("QR-Code:") + n->infNFeSupl.qrCode});

    // The QR code sits at the left half of the roll: that half alone decodes.
    const QString png = dir.filePath(QStringLiteral("lat"));
    // The resolution is higher than in the grey box check because the bars of the code must stay
    // sharp enough to be decoded.
    FerramentasPdf::Executa(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"),
                                                          QStringLiteral("-singlefile"), arq, png});
    const QImage pagina(png + QStringLiteral(".png"));
    ASSERT_FALSE(pagina.isNull());
    const QString metade = dir.filePath(QStringLiteral("esquerda.png"));
    // Cutting at the middle keeps the full height, so only the horizontal position of the code
    // matters.
    ASSERT_TRUE(pagina.copy(0, 0, pagina.width() / 2, pagina.height()).save(metade));
    EXPECT_TRUE(FerramentasPdf::Executa(QStringLiteral("zbarimg"), {QStringLiteral("-q"), metade})
                    .contains(n->infNFeSupl.qrCode));
}

TEST_F(CupomNFCe, QRCodeDoComponenteQuandoANotaNaoTem)
{
    auto n = NotasTeste::Nota(1);
    // Blanks alone count as no code, so the component is asked for one.
    n->infNFeSupl.qrCode = QStringLiteral("   ");
    // The consultation address has its own fallback and is cleared separately.
    n->infNFeSupl.urlChave.clear();
    NotasTeste::Origem origem;
    cupom.SetZIDeNFe(&origem);
    const QString arq = Pdf(*n);
    // The test source answers with a fixed text plus the id of the note, which shows that the code
    // was requested for this very note.
    EXPECT_EQ(FerramentasPdf::LeCodigos(arq, 1), QStringList{QStringLiteral("QR-Code:QR-DO-COMPONENTE-") + n->infNFe.Id});
    EXPECT_TRUE(Plano(arq).contains(QStringLiteral("https://componente.example/consulta")));
}

TEST_F(CupomNFCe, CancelamentoComSeusTitulosEQRCode)
{
    auto n = NotasTeste::Nota(2);
    n->dest.CNPJCPF = QStringLiteral("12345678909");
    n->dest.xNome = QStringLiteral("JOSE");
    n->infAdic.infCpl = QStringLiteral("Cancelada a pedido");
    // The cancellation has its own layout and reports its file through ArquivoPDF, as the sale
    // does.
    cupom.ImprimirEVENTOPDF(n.get());
    const QString arq = cupom.ArquivoPDF();
    FerramentasPdf::Guarda(arq, QStringLiteral("cupom-cancelamento.pdf"));
    const QString t = Plano(arq);
    // Here the company's CNPJ prints as bare digits, unlike the punctuated one on the sale
    // receipt, and the consumer's name follows the CPF directly.
    for (const QString &s :
         {QStringLiteral("DANFE NFC-e - Documento Auxiliar"), QStringLiteral("da Nota Fiscal Eletrônica para Consumidor Final"),
          QStringLiteral("DOCUMENTO CANCELADO"), QStringLiteral("CNPJ:12345678000195 IE:123456789012"),
          QStringLiteral("AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"), QStringLiteral("Cancelada a pedido"),
          QStringLiteral("CONSUMIDOR CPF: 123.456.789-09 JOSE"), QStringLiteral("Número 000001234 - Série 001"),
          QStringLiteral("Emissão 12/12/2026 10:30:15 - Via Estabelecimento"), QStringLiteral("CHAVE DE ACESSO"),
          QStringLiteral("Consulta via leitor de QR Code"), QStringLiteral("Protocolo de Autorização: 135260000012345 12/12/2026 10:30:20")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("PRODUTO DE TESTE")));
    // The code is still the one stored in the note; cancelling does not change it.
    EXPECT_EQ(FerramentasPdf::LeCodigos(arq, 1), QStringList{QStringLiteral("QR-Code:") + n->infNFeSupl.qrCode});
    // The title gains "-cancelado", which tells it apart from the title of the sale receipt for
    // the same key.
    EXPECT_TRUE(FerramentasPdf::Executa(QStringLiteral("pdfinfo"), {arq}).contains(NotasTeste::Chave(1234) +
                                                                                     QStringLiteral("-cancelado-nfe.xml")));
}

TEST_F(CupomNFCe, PDFDeCadaNotaCarregadaEErrosSemNota)
{
    NotasTeste::Origem origem;
    // Distinct numbers give distinct keys and therefore three separate files; equal ones would
    // overwrite each other.
    for (int i = 0; i < 3; ++i)
        origem.notas.push_back(NotasTeste::Nota(1, 100 + i));
    cupom.SetZIDeNFe(&origem);
    // A null note stands for all the notes loaded in the source, each printed to its own PDF.
    cupom.ImprimirDANFEPDF(static_cast<TNFe *>(nullptr));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(QFile::exists(dir.filePath(NotasTeste::Chave(100 + i) + QStringLiteral("-nfe.pdf")))) << i;
    // After several notes the property holds only the last file, here number 102.
    EXPECT_EQ(cupom.ArquivoPDF(), dir.filePath(NotasTeste::Chave(102) + QStringLiteral("-nfe.pdf")));

    // The fixture's component already has a source, so a second one without it is needed to reach
    // the error.
    TZIDeNFeDANFCeFortes sem;
    EXPECT_EXCECAO(ZAZOdAzududiza, sem.ImprimirDANFEPDF(static_cast<TNFe *>(nullptr)),
                   QStringLiteral("Componente ZIDeNFe não atribuído"));
    // Direct printing without a note or a source is refused with the same type of exception as the
    // PDF.
    EXPECT_THROW(sem.ImprimirDANFE(nullptr), ZAZOdAzududiza);
}

TEST_F(CupomNFCe, ImpressaoDiretaVaiParaASaidaInstalada)
{
    auto n = NotasTeste::Nota(1);
    TPedidoImpressao visto;
    int paginas = 0;
    // The output is static and serves every report object. The function captures local variables
    // by reference, so it must be removed before this test ends.
    TZIDeDFeReport::setSaidaImpressao([&](const TPedidoImpressao &p) {
        visto = p;
        // The pages are counted inside the call, while the document behind the pointer is certain
        // to exist.
        paginas = p.documento->quantidade();
    });
    cupom.Impressora = QStringLiteral("Termica 80");
    cupom.setNumCopias(2);
    cupom.ImprimirDANFE(n.get());
    // An empty function uninstalls the output, before the checks and before the captured variables
    // go out of scope.
    TZIDeDFeReport::setSaidaImpressao({});
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(visto.impressora, QStringLiteral("Termica 80"));
    EXPECT_EQ(visto.copias, 2);
    EXPECT_FALSE(visto.preview);
    // The print job carries the same title as the PDF, the key with "-nfe.xml".
    EXPECT_EQ(visto.titulo, NotasTeste::Chave(1234) + QStringLiteral("-nfe.xml"));
    // With no output installed, direct printing throws instead of dropping the receipt silently.
    EXPECT_THROW(cupom.ImprimirDANFE(n.get()), EZIDeDFeException);
}

TEST_F(CupomNFCe, LogoDoArquivoNoTopoOuAoLadoEInvalidoEscondido)
{
    auto n = NotasTeste::Nota(1);
    QImage logo(154, 100, QImage::Format_RGB32);
    logo.fill(QColor(0, 90, 160));
    const QString arqLogo = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(arqLogo));
    // Only the difference from the receipt without a logo matters, so other images on the page do
    // not disturb the checks.
    const auto imagens = [](const QString &pdf) {
        // pdfimages -list: two header lines, then one line per image.
        return int(FerramentasPdf::Executa(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                       .size()) - 2;
    };
    // The baseline must be taken before Logo is set.
    const int semLogo = imagens(Pdf(*n));
    cupom.Logo = arqLogo;
    EXPECT_EQ(imagens(Pdf(*n, QStringLiteral("cupom-logo.pdf"))), semLogo + 1);
    // The logo moves beside the company data without being drawn twice, and the company name must
    // survive in the narrower space.
    cupom.ImprimeLogoLateral = true;
    const QString lateral = Pdf(*n, QStringLiteral("cupom-logo-lateral.pdf"));
    EXPECT_EQ(imagens(lateral), semLogo + 1);
    EXPECT_TRUE(Plano(lateral).contains(QStringLiteral("MERCADINHO BOA VISTA")));
    // This text is neither the name of a file nor an image. The receipt still prints, with the
    // image count back at the baseline.
    cupom.Logo = QStringLiteral("nao é uma imagem");
    EXPECT_EQ(imagens(Pdf(*n)), semLogo);
}

TEST_F(CupomNFCe, SemFormularioContinuoOCupomLongoQuebraEmPaginas)
{
    // Eighty items are far more than one limited page holds. The same note is printed in both
    // modes, so the setting alone explains the different page counts.
    auto n = NotasTeste::Nota(80);
    cupom.FormularioContinuo = false;
    const QString arq = Pdf(*n);
    // The count is read before the second print, which reuses the file name.
    EXPECT_GT(FerramentasPdf::Paginas(arq), 1);
    cupom.FormularioContinuo = true;
    EXPECT_EQ(FerramentasPdf::Paginas(Pdf(*n)), 1);
}

} // namespace
