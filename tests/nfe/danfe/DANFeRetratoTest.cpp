// The portrait DANFE, checked in its PDF (text, pages, bar codes) and in the
// controls of the laid-out form.
#include "FerramentasPdf.h"
#include "NotasTeste.h"
#include "TextosCortados.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/danfe/ZIDeNFeDANFeRLRetrato.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Converts the report pixels of the form's design to the millimetres in which controls and pages
// are measured.
constexpr double U(double px) { return TDFeReportFortes::PxParaMm(px); }

// Runs of blanks and line breaks become one space, so a phrase is found even where the extracted
// text splits it over lines. Page 0, the default, reads the whole file; single pages count from 1,
// unlike those of a laid-out document, which count from 0.
QString Plano(const QString &pdf, int pagina = 0)
{
    return FerramentasPdf::Texto(pdf, pagina).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// An authorised NF-e (model 55) of `itens` items, with recipient and carrier.
std::unique_ptr<TNFe> NotaNFe(int itens = 41, int numero = 4321)
{
    auto n = NotasTeste::Nota(itens, numero);
    // The key is built for model 55 with the note's own number and series 1. It goes into Id
    // behind the NFe prefix and into the protocol without it, so the two agree and the note reads
    // as authorised.
    const QString chave = ZIDeDFeUtil::GerarChaveAcesso(35, QDateTime(QDate(2026, 12, 12), QTime(10, 30)),
                                                        QStringLiteral("12345678000195"), 1, numero, 1, 12345678, 55);
    n->infNFe.Id = QStringLiteral("NFe") + chave;
    n->ide.mod = 55;
    n->ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    n->ide.tpNF = TTipoNFe::tnSaida;
    n->ide.dhSaiEnt = QDateTime(QDate(2026, 12, 13), QTime(8, 15, 0));
    n->infNFeSupl = TinfNFeSupl();
    n->dest.CNPJCPF = QStringLiteral("98765432000110");
    n->dest.xNome = QStringLiteral("COMERCIAL DESTINO LTDA");
    n->dest.IE = QStringLiteral("987654321000");
    n->dest.enderDest.xLgr = QStringLiteral("AVENIDA CENTRAL");
    // A street number of 0 is left out when the address is printed;
    // NumeroZeroFicaForaDoEnderecoEPDFEstreitaValoresAEsquerda relies on this value.
    n->dest.enderDest.nro = QStringLiteral("0");
    n->dest.enderDest.xBairro = QStringLiteral("JARDIM");
    n->dest.enderDest.xMun = QStringLiteral("CAMPINAS");
    n->dest.enderDest.UF = QStringLiteral("SP");
    n->dest.enderDest.CEP = 13010000;
    n->transp.transporta.xNome = QStringLiteral("TRANSPORTES RAPIDOS SA");
    n->transp.transporta.CNPJCPF = QStringLiteral("11222333000181");
    for (int i = 0; i < n->det.Count(); ++i) {
        TDetCollectionItem *d = n->det.GetItem(i);
        d->prod.NCM = QStringLiteral("84713012");
        d->prod.CFOP = QStringLiteral("5102");
        // The closing FIM makes a match prove that the description was printed to its end, and the
        // three-digit number keeps item 4 from being found inside item 41.
        d->prod.xProd = QStringLiteral("PRODUTO ITEM %1 FIM").arg(i + 1, 3, 10, QLatin1Char('0'));
    }
    n->protNFe.chNFe = chave;
    return n;
}

// Gives the tests two ways to look at the same note: Pdf prints it through the component and Form
// lays it out for its controls to be read. LogoDANFe and CortesDANFe build on it, adding
// parameters.
class DANFeRetrato : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    NotasTeste::Origem origem;
    TZIDeNFeDANFeRL danfe;
    void SetUp() override
    {
        TfrlDANFeRLRetrato::Registrar();
        danfe.setPathPDF(dir.path());
        danfe.SetZIDeNFe(&origem);
        danfe.MostraPreview = false;
    }
    // Returns the path the component wrote to. The file is named after the access key, so printing
    // the same note again goes to the same path: read what is needed from one PDF before asking
    // for the next. With a name in guarda the file is also handed over under that name.
    QString Pdf(TNFe &n, const QString &guarda = {})
    {
        danfe.ImprimirDANFEPDF(&n);
        if (!guarda.isEmpty())
            FerramentasPdf::Guarda(danfe.ArquivoPDF(), guarda);
        return danfe.ArquivoPDF();
    }
    // The form laid out for the note, as the PDF gets it.
    std::unique_ptr<TfrlDANFeRLRetrato> Form(const TNFe &n)
    {
        auto f = std::make_unique<TfrlDANFeRLRetrato>();
        f->fpNFe = &n;
        f->fpDANFe = &danfe;
        // Form does not pass through the component, so the narrowing that PDF output applies is
        // set by hand, before Montar uses it.
        f->CorrecaoLarguraPDF = 10;
        TDFeReportFortes::AplicarMargens(f->RLNFe, danfe);
        f->Montar();
        return f;
    }
};

TEST_F(DANFeRetrato, QuarentaEUmItensEmVariasPaginasComCabecalhoDeContinuacao)
{
    auto n = NotaNFe(41);
    const QString pdf = Pdf(*n, QStringLiteral("danfe-retrato-41-itens.pdf"));
    const int paginas = FerramentasPdf::Paginas(pdf);
    // At least two pages are needed, or the loop over the continuation pages would check nothing.
    ASSERT_GE(paginas, 2);
    const QString p1 = Plano(pdf, 1);
    EXPECT_TRUE(p1.contains(QStringLiteral("fl. 1/%1").arg(paginas))) << p1.toStdString();
    EXPECT_TRUE(p1.contains(QStringLiteral("RECEBEMOS DE MERCADINHO BOA VISTA LTDA")));
    EXPECT_TRUE(p1.contains(QStringLiteral("DESTINATÁRIO / REMETENTE")));
    EXPECT_TRUE(p1.contains(QStringLiteral("DADOS ADICIONAIS")));
    EXPECT_TRUE(p1.contains(QStringLiteral("DADOS DO PRODUTO / SERVIÇOS")));
    // The later pages must repeat the number and the page count, and must leave out the stub, the
    // recipient and the additional data, which belong to page 1.
    for (int pg = 2; pg <= paginas; ++pg) {
        const QString t = Plano(pdf, pg);
        EXPECT_TRUE(t.contains(QStringLiteral("fl. %1/%2").arg(pg).arg(paginas))) << pg;
        EXPECT_TRUE(t.contains(QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"))) << pg;
        EXPECT_TRUE(t.contains(QStringLiteral("Nº 000.004.321"))) << pg;
        EXPECT_FALSE(t.contains(QStringLiteral("RECEBEMOS DE"))) << pg;
        EXPECT_FALSE(t.contains(QStringLiteral("DESTINATÁRIO / REMETENTE"))) << pg;
        EXPECT_FALSE(t.contains(QStringLiteral("DADOS ADICIONAIS"))) << pg;
    }
    // Every item printed exactly once, in order, over the pages.
    const QString todo = Plano(pdf);
    // Starting at -1 lets the first item pass at any position, while an item that is not found
    // gives -1 and fails, because it is never greater than the position before it.
    int anterior = -1;
    for (int i = 1; i <= 41; ++i) {
        const QString item = QStringLiteral("PRODUTO ITEM %1 FIM").arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(todo.count(item), 1) << item.toStdString();
        const int pos = int(todo.indexOf(item));
        EXPECT_GT(pos, anterior) << item.toStdString();
        anterior = pos;
    }
}

TEST_F(DANFeRetrato, CodigoDeBarrasDaChaveEmTodaPagina)
{
    auto n = NotaNFe(41);
    const QString pdf = Pdf(*n);
    const QString chave = n->infNFe.Id.mid(3);
    const int paginas = FerramentasPdf::Paginas(pdf);
    // Each page is scanned by itself, since a reader may be given any single sheet of the DANFE.
    for (int pg = 1; pg <= paginas; ++pg)
        EXPECT_TRUE(FerramentasPdf::LeCodigos(pdf, pg).contains(QStringLiteral("CODE-128:") + chave)) << pg;
}

// An issuer with an alphanumeric CNPJ: the key keeps its letters on the
// page and in the bar code (Code 128 with a subset that holds letters).
TEST_F(DANFeRetrato, ChaveAlfanumericaNoCodigoDeBarrasENoTexto)
{
    auto n = NotaNFe(3);
    const QString chave = ZIDeDFeUtil::GerarChaveAcesso(41, QDateTime(QDate(2026, 7, 1), QTime(9, 0)),
                                                        QStringLiteral("12ABC34501DE35"), 1, 123, 1, 12345678, 55);
    // The expected key, piece by piece: state 41, year and month 2607, the CNPJ 12ABC34501DE35,
    // model 55, series 001, number 000000123, emission type 1, code 12345678 and check digit 4, 44
    // characters in all.
    ASSERT_EQ(chave, QStringLiteral("41260712ABC34501DE35550010000001231123456784"));
    n->emit.CNPJCPF = QStringLiteral("12ABC34501DE35");
    n->infNFe.Id = QStringLiteral("NFe") + chave;
    n->protNFe.chNFe = chave;
    const QString pdf = Pdf(*n, QStringLiteral("danfe-retrato-chave-alfanumerica.pdf"));
    const QStringList codigos = FerramentasPdf::LeCodigos(pdf, 1);
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + chave)) << codigos.join(QLatin1Char(' ')).toStdString();
    // On the page the key is set in eleven groups of four, letters included, while the bar code
    // holds it without spaces.
    EXPECT_TRUE(Plano(pdf, 1).contains(QStringLiteral("4126 0712 ABC3 4501 DE35 5500 1000 0001 2311 2345 6784")));
    EXPECT_EQ(danfe.ArquivoPDF(), dir.filePath(chave + QStringLiteral("-nfe.pdf")));
}

// The PDF's document information: the title and the keywords the DANFE builds.
TEST_F(DANFeRetrato, PDFComTituloEPalavrasChave)
{
    auto n = NotaNFe(3);
    const QString pdf = Pdf(*n);
    const QString info = FerramentasPdf::Executa(QStringLiteral("pdfinfo"), {pdf});
    // The blanks after Title are part of the column layout that pdfinfo prints, so they have to
    // match exactly, as do those after Keywords.
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           ") + TfrlDANFeRL::TituloPDF(*n, danfe.FormatarNumeroDocumento)))
        << info.toStdString();
    const QString palavras = TfrlDANFeRL::PalavrasChavePDF(*n, danfe.FormatarNumeroDocumento);
    // The expected keywords come from the form's own function, so comparing them with the PDF
    // alone would not notice a missing name; this line checks their content separately.
    EXPECT_TRUE(palavras.contains(QStringLiteral("COMERCIAL DESTINO LTDA")));
    EXPECT_TRUE(info.contains(QStringLiteral("Keywords:        ") + palavras)) << info.toStdString();
}

TEST_F(DANFeRetrato, ContingenciaFSDAComSegundoCodigoEAvisoEmTodaPagina)
{
    auto n = NotaNFe(41);
    // In this contingency the note is printed before it is authorised, so the status and the
    // protocol number are emptied along with the change of emission type.
    n->ide.tpEmis = TZIDeTipoEmissao::teFSDA;
    n->protNFe.cStat = 0;
    n->protNFe.nProt.clear();
    const QString pdf = Pdf(*n, QStringLiteral("danfe-retrato-fsda.pdf"));
    const QString fs = TZIDeNFe::MontarChaveContingencia(*n);
    // The second key has 36 digits, against 44 for the access key, and page 1 must hold a bar code
    // of each.
    ASSERT_EQ(fs.size(), 36);
    const QStringList codigos = FerramentasPdf::LeCodigos(pdf, 1);
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + fs)) << codigos.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + n->infNFe.Id.mid(3)));
    const QString p1 = Plano(pdf, 1);
    EXPECT_TRUE(p1.contains(QStringLiteral("DADOS DA NF-E")));
    // The contingency key is printed in groups of four as well; its first two groups are enough to
    // tell it from the access key.
    EXPECT_TRUE(p1.contains(fs.left(4) + QLatin1Char(' ') + fs.mid(4, 4)));
    for (int pg = 1; pg <= FerramentasPdf::Paginas(pdf); ++pg)
        EXPECT_TRUE(Plano(pdf, pg).contains(QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos")))
            << pg;
}

TEST_F(DANFeRetrato, TextosDeSituacaoPelaRespostaDaSefaz)
{
    struct Caso {
        bool cancelada;
        int cStat;
        TZIDeTipoEmissao tpEmis;
        QString status;       // empty: the status label is hidden or blank
        QString protocolo;    // empty: no protocol caption
        QString faixa;        // the large band
    };
    // A cancelled note is recognised in two ways, by the component's flag with status 100 or by
    // status 135 alone, and both must give the same three texts. Status 302 means denied, 0 means
    // never sent, and 539 stands for a rejection, which shows the reason from the answer and no
    // protocol.
    const Caso casos[] = {
        {false, 100, TZIDeTipoEmissao::teNormal, {}, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), {}},
        {true, 100, TZIDeTipoEmissao::teNormal, QStringLiteral("NF-e CANCELADA"),
         QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO"), QStringLiteral("NF-e CANCELADA")},
        {false, 135, TZIDeTipoEmissao::teNormal, QStringLiteral("NF-e CANCELADA"),
         QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO"), QStringLiteral("NF-e CANCELADA")},
        {false, 302, TZIDeTipoEmissao::teNormal, QStringLiteral("NF-e DENEGADA"), QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO"),
         QStringLiteral("NF-e DENEGADA")},
        {false, 0, TZIDeTipoEmissao::teNormal, QStringLiteral("NF-E NÃO ENVIADA PARA SEFAZ"), {}, {}},
        {false, 539, TZIDeTipoEmissao::teNormal, QStringLiteral("Rejeicao: Duplicidade"), {}, {}},
    };
    for (const Caso &c : casos) {
        auto n = NotaNFe(2);
        danfe.Cancelada = c.cancelada;
        n->protNFe.cStat = c.cStat;
        // Set in each case, though just the rejection may show it: the other rows prove that the
        // reason does not leak into their status.
        n->protNFe.xMotivo = QStringLiteral("Rejeicao: Duplicidade");
        n->ide.tpEmis = c.tpEmis;
        auto f = Form(*n);
        const relatorio::Texto *st = f->Rotulo(QStringLiteral("rllXmotivo"));
        ASSERT_TRUE(st);
        // A hidden label and a visible one without text look the same on paper, so both are turned
        // into an empty string before comparing.
        EXPECT_EQ(st->visivel && !st->texto.isEmpty() ? st->texto : QString(), c.status) << c.cStat;
        const relatorio::Texto *pt = f->Rotulo(QStringLiteral("rllProtocoloTitulo"));
        EXPECT_EQ(pt->visivel ? pt->texto : QString(), c.protocolo) << c.cStat;
        const relatorio::Texto *fx = f->Rotulo(QStringLiteral("rllCanceladaDenegada"));
        EXPECT_EQ(fx->visivel ? fx->texto : QString(), c.faixa) << c.cStat;
        const relatorio::Texto *hm = f->Rotulo(QStringLiteral("rllHomologacao"));
        // The warning that the note has no fiscal value belongs to the unsent note alone; a
        // rejected one, status 539, must not carry it.
        EXPECT_EQ(hm->visivel, c.cStat == 0) << c.cStat;
        if (c.cStat == 0) {
            EXPECT_EQ(hm->texto, QStringLiteral("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"));
        }
    }
}

TEST_F(DANFeRetrato, SessentaDuplicatasEDezesseisPagamentosNoMaximo)
{
    auto n = NotaNFe(3);
    // One instalment more than the box holds. Number i + 1 is worth 100 + i and falls due i months
    // after January 2027, so the 60th is worth 159,00 and is due in December 2031.
    for (int i = 0; i < 61; ++i) {
        auto *d = n->cobr.dup.New();
        d->nDup = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        d->dVenc = QDateTime(QDate(2027, 1, 1).addMonths(i), QTime());
        d->vDup = Currency(100) + Currency(i);
    }
    n->pag.Clear();
    // Seventeen payments for sixteen places, worth 10 upwards, so the last one kept is 10 + 15 =
    // 25,00.
    for (int i = 0; i < 17; ++i) {
        auto *p = n->pag.New();
        p->tPag = TFormaPagamento::pagDinheiro;
        p->vPag = Currency(10 + i);
    }
    danfe.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipQuadro;
    auto f = Form(*n);
    ASSERT_TRUE(f->Rotulo(QStringLiteral("rllNumDup60")));
    EXPECT_EQ(f->Rotulo(QStringLiteral("rllNumDup60"))->texto, QStringLiteral("060"));
    EXPECT_EQ(f->Rotulo(QStringLiteral("rllValorDup60"))->texto, QStringLiteral("159,00"));
    EXPECT_FALSE(f->Rotulo(QStringLiteral("rllNumDup61")));
    // Sixty instalments at four to a row make 15 rows: 27 pixels for the first and 13 for each of
    // the other 14, 209 in all. The sixteen payments below make four rows by the same rule, 27 +
    // 39 = 66.
    EXPECT_NEAR(f->Controle(QStringLiteral("rlsQuadroDuplicatas"))->ret.height(), U(27 + 13 * 14), 0.01);
    EXPECT_TRUE(f->Rotulo(QStringLiteral("rllValorPag16")));
    EXPECT_EQ(f->Rotulo(QStringLiteral("rllValorPag16"))->texto, QStringLiteral("25,00"));
    EXPECT_FALSE(f->Rotulo(QStringLiteral("rllValorPag17")));
    EXPECT_NEAR(f->Controle(QStringLiteral("rlsQuadroPagamentos"))->ret.height(), U(27 + 13 * 3), 0.01);

    // Five instalments: two rows.
    auto m = NotaNFe(3);
    for (int i = 0; i < 5; ++i)
        m->cobr.dup.New()->nDup = QString::number(i + 1);
    auto g = Form(*m);
    // Five instalments need a second row, so the box is 27 + 13 = 40 pixels high.
    EXPECT_NEAR(g->Controle(QStringLiteral("rlsQuadroDuplicatas"))->ret.height(), U(40), 0.01);
    // Without the payment box setting there is no payment box.
    danfe.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipNunca;
    EXPECT_FALSE(Form(*n)->Controle(QStringLiteral("rlsQuadroPagamentos")));

    // The payment box is switched off by now, so the dates looked for on page 1 can only come from
    // the instalments.
    const QString pdf = Pdf(*n);
    const QString p1 = Plano(pdf, 1);
    EXPECT_TRUE(p1.contains(QStringLiteral("01/12/2031"))); // the 60th due date
    EXPECT_FALSE(p1.contains(QStringLiteral("01/01/2032"))); // the 61st is not printed
}

TEST_F(DANFeRetrato, VolumesExtrasGanhamLinhasEQuadroMaisAlto)
{
    auto n = NotaNFe(2);
    auto um = Form(*n);
    // The box as it stands before volumes are added, which already has room for one row.
    const double base = um->Controle(QStringLiteral("rlsQuadroVolumes"))->ret.height();
    for (int i = 0; i < 3; ++i) {
        auto *v = n->transp.vol.New();
        v->qVol = i + 1;
        v->esp = QStringLiteral("CAIXA%1").arg(i);
        v->pesoL = Currency(i) + Currency(2);
        v->pesoB = Currency(0);
    }
    auto f = Form(*n);
    ASSERT_TRUE(f->Rotulo(QStringLiteral("rllTransEspecie2")));
    EXPECT_EQ(f->Rotulo(QStringLiteral("rllTransEspecie2"))->texto, QStringLiteral("CAIXA2"));
    // Labels count from 0, the first without a number in its name, so three volumes end at 2 and
    // there must be no 3.
    EXPECT_FALSE(f->Rotulo(QStringLiteral("rllTransEspecie3")));
    const relatorio::Texto *q = f->Rotulo(QStringLiteral("rllTransQTDE"));
    // The height of a row is taken from the layout itself, as the distance between two quantity
    // labels, so the check does not rest on a fixed figure.
    const double alturaLabel = f->Rotulo(QStringLiteral("rllTransQTDE1"))->ret.top() - q->ret.top();
    EXPECT_GT(alturaLabel, 0);
    // The first volume uses the row that was there, so three volumes add two rows and not three.
    EXPECT_NEAR(f->Controle(QStringLiteral("rlsQuadroVolumes"))->ret.height(), base + 2 * alturaLabel, 0.01);
    // The second volume has i = 1, and its net weight is 1 + 2 = 3, printed with three decimals.
    EXPECT_EQ(f->Rotulo(QStringLiteral("rllTransPesoLiq1"))->texto, QStringLiteral("3,000"));
    EXPECT_EQ(f->Rotulo(QStringLiteral("rllTransPesoBruto1"))->texto, QString()); // zero weights print empty
}

TEST_F(DANFeRetrato, ColunaDeDescontoAparecendoOuDividindoOEspaco)
{
    auto n = NotaNFe(2);
    danfe.ImprimeDescAcrescItem = TpcnImprimeDescAcrescItem::idaiSempre;
    auto com = Form(*n);
    EXPECT_TRUE(com->Rotulo(QStringLiteral("rllTituloDesconto"))->visivel);
    EXPECT_TRUE(com->Rotulo(QStringLiteral("rllItem9"))->visivel);
    EXPECT_EQ(com->Rotulo(QStringLiteral("rllTituloQuantidade"))->texto, QStringLiteral("QUANT."));

    // With this setting the column depends on the note having a discount. Its title and cells must
    // go together, or a heading would stand over an empty column.
    danfe.ImprimeDescAcrescItem = TpcnImprimeDescAcrescItem::idaiComValor; // vDesc is 0
    auto sem = Form(*n);
    EXPECT_FALSE(sem->Rotulo(QStringLiteral("rllTituloDesconto"))->visivel);
    EXPECT_FALSE(sem->Rotulo(QStringLiteral("rllItem9"))->visivel);
    // Quantity, unit value and total share the span up to the discount's right edge.
    const double w = std::floor((509 + 44 - 359 - 12) / 3.0);
    EXPECT_NEAR(sem->Rotulo(QStringLiteral("rllTituloQuantidade"))->ret.width(), U(w), 0.01);
    EXPECT_EQ(sem->Rotulo(QStringLiteral("rllTituloQuantidade"))->texto, QStringLiteral("QUANTIDADE"));
    // The unit value (60 wide) takes two lines, the total (66 wide) one.
    EXPECT_EQ(sem->Rotulo(QStringLiteral("rllTituloValorUnitario"))->texto, QStringLiteral("VALOR"));
    EXPECT_EQ(sem->Rotulo(QStringLiteral("rllTituloValorUnitariob"))->texto, QStringLiteral("UNITÁRIO"));
    EXPECT_EQ(sem->Rotulo(QStringLiteral("rllTituloValorTotal"))->texto, QStringLiteral("VALOR TOTAL"));
    // With the discount column shown the total is too narrow for its title on one line, so the
    // first label holds just the first word.
    EXPECT_EQ(com->Rotulo(QStringLiteral("rllTituloValorTotal"))->texto, QStringLiteral("VALOR"));
    EXPECT_NEAR(sem->Rotulo(QStringLiteral("rllTituloValorTotal"))->ret.right(), U(509 + 44), 0.01);

    // The discount of the note's totals is enough to bring the column back, although no item was
    // changed.
    n->total.ICMSTot.vDesc = Currency(1);
    EXPECT_TRUE(Form(*n)->Rotulo(QStringLiteral("rllTituloDesconto"))->visivel);
}

TEST_F(DANFeRetrato, CabecalhoCSTPeloRegimeDoEmitente)
{
    auto n = NotaNFe(1);
    n->emit.CRT = TCRTNFe::crtnSimplesNacional;
    // Origin 0 and code 102 are printed together as 0102. The form is used to check the headings,
    // and the PDF to check the cell, which exists once the items are laid out.
    n->det.GetItem(0)->imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
    n->det.GetItem(0)->imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
    auto f = Form(*n);
    EXPECT_EQ(f->Rotulo(QStringLiteral("rllTituloCST"))->texto, QStringLiteral("CSOSN"));
    EXPECT_EQ(f->Rotulo(QStringLiteral("rllTituloCSTb"))->texto, QStringLiteral("/ CST"));
    EXPECT_TRUE(Plano(Pdf(*n)).contains(QStringLiteral("0102")));
    // The CSOSN set above stays in the item, so printing 040 shows that the issuer's regime
    // decides which of the two codes is used.
    n->emit.CRT = TCRTNFe::crtnRegimeNormal;
    n->det.GetItem(0)->imposto.ICMS.CST = TCSTIcms::cst40;
    auto g = Form(*n);
    EXPECT_EQ(g->Rotulo(QStringLiteral("rllTituloCST"))->texto, QStringLiteral("CST"));
    EXPECT_EQ(g->Rotulo(QStringLiteral("rllTituloCSTb"))->texto, QString());
    EXPECT_TRUE(Plano(Pdf(*n)).contains(QStringLiteral("040")));
}

TEST_F(DANFeRetrato, NumeroZeroFicaForaDoEnderecoEPDFEstreitaValoresAEsquerda)
{
    auto n = NotaNFe(1);
    auto f = Form(*n);
    EXPECT_EQ(f->Rotulo(QStringLiteral("rllDestEndereco"))->texto, QStringLiteral("AVENIDA CENTRAL"));
    // Replaces the 0 of the base note: now the number follows the street after a comma, and the
    // complement after a blank.
    n->dest.enderDest.nro = QStringLiteral("12");
    n->dest.enderDest.xCpl = QStringLiteral("SALA 3");
    EXPECT_EQ(Form(*n)->Rotulo(QStringLiteral("rllDestEndereco"))->texto, QStringLiteral("AVENIDA CENTRAL, 12 SALA 3"));
    // Printing keeps the full width; the PDF takes the width correction off.
    auto impressa = std::make_unique<TfrlDANFeRLRetrato>();
    impressa->fpNFe = n.get();
    impressa->fpDANFe = &danfe;
    TDFeReportFortes::AplicarMargens(impressa->RLNFe, danfe);
    impressa->Montar();
    EXPECT_NEAR(impressa->Rotulo(QStringLiteral("rllDestNome"))->ret.width()
                    - Form(*n)->Rotulo(QStringLiteral("rllDestNome"))->ret.width(),
                U(10), 0.01);
}

TEST_F(DANFeRetrato, InformacoesComplementaresContinuamDepoisDosItens)
{
    auto n = NotaNFe(2);
    QStringList palavras;
    // Nine hundred different words, too long for the box on page 1. As each has its own number, a
    // lost or repeated one would break the comparison below.
    for (int i = 0; i < 900; ++i)
        palavras << QStringLiteral("palavra%1").arg(i);
    n->infAdic.infCpl = palavras.join(QLatin1Char(' '));
    auto f = Form(*n);
    const relatorio::Texto *cont = f->Rotulo(QStringLiteral("rlmContinuacaoDadosAdicionais"));
    ASSERT_TRUE(cont);
    const QString caixa = f->Rotulo(QStringLiteral("rlmDadosAdicionais"))->texto;
    ASSERT_FALSE(caixa.isEmpty());
    // Nothing lost nor repeated: the box part, the blank cut at, the rest.
    EXPECT_EQ(caixa + QLatin1Char(' ') + cont->texto, n->infAdic.infCpl);

    const QString pdf = Pdf(*n, QStringLiteral("danfe-retrato-continuacao.pdf"));
    ASSERT_GE(FerramentasPdf::Paginas(pdf), 2);
    // There are just two items, so page 1 has room left, yet by default the continuation must wait
    // for page 2.
    EXPECT_FALSE(Plano(pdf, 1).contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    EXPECT_TRUE(Plano(pdf, 2).contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    // The last word proves that the text was printed to its end and not merely started on page 2.
    EXPECT_TRUE(Plano(pdf).contains(QStringLiteral("palavra899")));

    // Allowed on page 1: it follows the items there when it fits.
    danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = true;
    // Shortened to 260 words, so the text still overflows the box but its rest fits below the two
    // items on page 1.
    n->infAdic.infCpl = palavras.mid(0, 260).join(QLatin1Char(' '));
    const QString pdf2 = Pdf(*n);
    EXPECT_TRUE(Plano(pdf2, 1).contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));

    // Growing the box instead: no continuation at all.
    danfe.ExpandirDadosAdicionaisAuto = true;
    auto g = Form(*n);
    EXPECT_FALSE(g->Rotulo(QStringLiteral("rlmContinuacaoDadosAdicionais")));
    EXPECT_EQ(g->Rotulo(QStringLiteral("rlmDadosAdicionais"))->texto, n->infAdic.infCpl);
}

TEST_F(DANFeRetrato, TextoSemEspacosVaiTodoParaAContinuacao)
{
    relatorio::Texto medida;
    medida.ret = QRectF(0, 0, 20, 10);
    medida.fonte.setPointSizeF(8);
    // Four hundred letters without a blank, for a box 20 mm wide. The text is split at blanks, and
    // having none it cannot be cut, so the first part comes back empty and the whole text goes to
    // the rest.
    const QString longo(400, QLatin1Char('x'));
    const auto [cabe, resto] = TfrlDANFeRLRetrato::DividirTexto(medida, longo, 10);
    EXPECT_EQ(cabe, QString());
    EXPECT_EQ(resto, longo);
    // The other end of the rule: a text that fits stays in the first part and leaves an empty
    // rest.
    const auto [a, b] = TfrlDANFeRLRetrato::DividirTexto(medida, QStringLiteral("curto"), 10);
    EXPECT_EQ(a, QStringLiteral("curto"));
    EXPECT_EQ(b, QString());
}

TEST_F(DANFeRetrato, CanhotoNoRodapeSaiSoNaPrimeiraPagina)
{
    auto n = NotaNFe(41);
    danfe.PosCanhoto = TPosRecibo::prRodape;
    const QString pdf = Pdf(*n);
    const int paginas = FerramentasPdf::Paginas(pdf);
    // Page 2 is read below, so the note must spread over more than one page.
    ASSERT_GE(paginas, 2);
    EXPECT_TRUE(Plano(pdf, 1).contains(QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR")));
    EXPECT_FALSE(Plano(pdf, 2).contains(QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR")));
}

TEST_F(DANFeRetrato, CanhotoEmBarraComCopiaDoCodigoDaChave)
{
    auto n = NotaNFe(41);
    danfe.PosCanhotoLayout = TPosReciboLayout::prlBarra;
    auto f = Form(*n);
    // The cast gives null both when there is no such control and when it is not a bar code, so the
    // one check after it covers both.
    const auto *cb = dynamic_cast<const relatorio::CodigoBarras *>(f->Controle(QStringLiteral("rlbCodigoBarrasCanhoto")));
    ASSERT_TRUE(cb);
    EXPECT_EQ(cb->texto, n->infNFe.Id.mid(3));
    const relatorio::Documento d = f->RLNFe.prepara();
    ASSERT_GE(d.quantidade(), 2);
    // Counts the drawings of bar code modules on a page. A bar code makes one of them whatever its
    // length, so the number is that of the codes: two on page 1 and one after it.
    auto quantasChaves = [&](int pagina) {
        int k = 0;
        for (const auto &p : d.pagina(pagina).itens)
            k += p.tipo == relatorio::Primitiva::Tipo::Modulos ? 1 : 0;
        return k;
    };
    EXPECT_EQ(quantasChaves(0), 2); // the header's and the stub's
    EXPECT_EQ(quantasChaves(1), 1); // no stub after page 1
    const QString pdf = Pdf(*n, QStringLiteral("danfe-retrato-canhoto-barra.pdf"));
    EXPECT_TRUE(Plano(pdf, 1).contains(QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR")));
    EXPECT_FALSE(Plano(pdf, 2).contains(QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR")));
}

TEST_F(DANFeRetrato, InformacaoDoItemEmFaixaPropriaComQuebras)
{
    auto n = NotaNFe(3);
    // The semicolon is the marker that must print as a line break.
    n->det.GetItem(1)->infAdProd = QStringLiteral("LOTE 9;VALIDADE 12/2027");
    danfe.ExibeInforAdicProduto = TinfAdcProd::infSeparadamente;
    const QString pdf = Pdf(*n);
    // The text is taken raw and not through Plano, which would turn the line break looked for here
    // into a space.
    const QString t = FerramentasPdf::Texto(pdf, 1);
    const qsizetype lote = t.indexOf(QStringLiteral("LOTE 9"));
    const qsizetype validade = t.indexOf(QStringLiteral("VALIDADE 12/2027"));
    ASSERT_GE(lote, 0);
    ASSERT_GE(validade, 0);
    EXPECT_TRUE(t.mid(lote, validade - lote).contains(QLatin1Char('\n'))); // the marker became a line break
    // Under item 2, before item 3.
    EXPECT_GT(lote, t.indexOf(QStringLiteral("PRODUTO ITEM 002 FIM")));
    EXPECT_LT(validade, t.indexOf(QStringLiteral("PRODUTO ITEM 003 FIM")));
}

TEST_F(DANFeRetrato, ComponenteUsaORetratoSemRegistroDoPrograma)
{
    auto n = NotaNFe(1);
    EXPECT_NO_THROW(danfe.ImprimirDANFEPDF(n.get()));
    EXPECT_TRUE(Plano(danfe.ArquivoPDF()).contains(QStringLiteral("DANFE")));
}

} // namespace

namespace {

// A plain picture file for the logo and the watermark, of one colour (told apart
// by it on a drawn page).
QString Figura(const QTemporaryDir &dir, const QString &nome, QColor cor = Qt::darkBlue)
{
    // Twice as wide as high, so a frame of other proportions does not simply repeat the picture's
    // own. The caller gets the file's path inside the temporary folder, which must outlive its
    // use. The check on saving is an EXPECT, since ASSERT cannot be used in a function that
    // returns a value.
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(cor);
    const QString arq = dir.filePath(nome);
    EXPECT_TRUE(img.save(arq));
    return arq;
}

struct CasoLogo {
    const char *nome;
    // Sizes and indents are in report pixels, and a width and height of 0 leave the size to the
    // layout. A logo indent moves the logo down: beside the name, a sized logo starts at 36 with
    // no indent and at 40 with an indent of 4.
    int largura, altura, recuoLogo, recuoEmpresa;
    // With emCima the logo is centred above the name: 200 wide in a box of 268 starts at (268 -
    // 200) / 2 = 34. With expande it takes the whole box and the name is hidden.
    bool emCima, expande;
    // Expected, in report pixels from the issuer box's top-left corner.
    double lx, ly, lw, lh;
    // Under a sized logo the name follows 3 pixels below it: caption 11, indent 4, logo 50 and gap
    // 3 put it at 68.
    double ny; // the issuer name's top (-1: hidden)
};

// The fixture already derives from Test, so the parameters come through WithParamInterface;
// TestWithParam would bring in a second Test base.
class LogoDANFe : public DANFeRetrato, public ::testing::WithParamInterface<CasoLogo>
{
};

// The logo's size and place, and the issuer's name around it, by the settings.
TEST_P(LogoDANFe, TamanhoEPosicaoPelasConfiguracoes)
{
    const CasoLogo &k = GetParam();
    danfe.Logo = Figura(dir, QStringLiteral("logo.png"));
    danfe.TamanhoLogoWidth = k.largura;
    danfe.TamanhoLogoHeight = k.altura;
    danfe.RecuoLogo = k.recuoLogo;
    danfe.RecuoEmpresa = k.recuoEmpresa;
    danfe.LogoemCima = k.emCima;
    danfe.ExpandeLogoMarca = k.expande;
    auto n = NotaNFe(2);
    auto f = Form(*n);
    // Offsets are taken from the corner of the issuer box, so the expected figures do not depend
    // on the page margins or on what stands above the box.
    const QRectF caixa = f->Controle(QStringLiteral("rlsQuadroEmitente"))->ret;
    const relatorio::Elemento *logo = f->Controle(QStringLiteral("rliLogo"));
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->visivel);
    EXPECT_NEAR(logo->ret.left() - caixa.left(), U(k.lx), 0.05);
    EXPECT_NEAR(logo->ret.top() - caixa.top(), U(k.ly), 0.05);
    EXPECT_NEAR(logo->ret.width(), U(k.lw), 0.05);
    EXPECT_NEAR(logo->ret.height(), U(k.lh), 0.05);
    const relatorio::Elemento *nome = f->Controle(QStringLiteral("rlmEmitente"));
    ASSERT_TRUE(nome);
    EXPECT_EQ(nome->visivel, k.ny >= 0);
    if (k.ny >= 0) {
        EXPECT_NEAR(nome->ret.top() - caixa.top(), U(k.ny), 0.05);
    }
    if (k.ny >= 0 && k.recuoEmpresa == 0) { // a lowered name may reach into the logo's frame
        // Frames that merely touch may overlap by a rounding error, so less than 0.05 mm in either
        // direction does not count.
        const QRectF comum = nome->ret.intersected(logo->ret);
        EXPECT_TRUE(comum.isEmpty() || comum.height() < 0.05 || comum.width() < 0.05) << k.nome;
    }
    // The box's caption stays readable: the logo never lies over it.
    const relatorio::Elemento *titulo = f->Controle(QStringLiteral("rllIdentificacaoEmitente"));
    ASSERT_TRUE(titulo);
    EXPECT_FALSE(logo->ret.intersects(titulo->ret)) << k.nome;
    // Everything stays inside the issuer box.
    const relatorio::Elemento *endereco = f->Controle(QStringLiteral("rlmEndereco"));
    // Hidden elements are left out, as in the expanded case, where the name keeps a place in the
    // form but is not printed.
    for (const relatorio::Elemento *e : {logo, nome, endereco})
        if (e->visivel) {
            EXPECT_GE(e->ret.left(), caixa.left() - 0.01) << k.nome;
            EXPECT_LE(e->ret.right(), caixa.right() + 0.01) << k.nome;
            EXPECT_LE(e->ret.bottom(), caixa.bottom() + 0.01) << k.nome;
        }
}

// Issuer box 268 wide: a 100 x 50 logo centred on top sits at (268 - 100) / 2 = 84,
// under the box's caption (11 down, plus its indent).
INSTANTIATE_TEST_SUITE_P(
    Retrato, LogoDANFe,
    ::testing::Values(CasoLogo{"padrao", 0, 0, 0, 0, false, false, 4, 14, 80, 80, 14},
                      CasoLogo{"noTopoSemTamanho", 0, 0, 0, 0, true, false, 8, 16, 258, 42, 58},
                      CasoLogo{"expandida", 0, 0, 0, 0, false, true, 2, 14, 264, 101, -1},
                      CasoLogo{"tamanhoAoLado", 100, 50, 4, 0, false, false, 4, 3 + 28 + 5 + 4, 100, 50, 12},
                      CasoLogo{"tamanhoAoLadoComRecuo", 60, 30, 0, 3, false, false, 4, 36, 60, 30, 12 + 3 + 3},
                      CasoLogo{"tamanhoEmCima", 100, 50, 4, 0, true, false, 84, 11 + 4, 100, 50, 11 + 4 + 50 + 3},
                      CasoLogo{"tamanhoEmCimaSemRecuo", 200, 40, 0, 0, true, false, 34, 11, 200, 40, 11 + 40 + 3}),
    [](const ::testing::TestParamInfo<CasoLogo> &i) { return std::string(i.param.nome); });

// The watermark on every page, centred between the item titles and the footer of that page.
TEST_F(DANFeRetrato, MarcaDaguaCentradaNaAreaDosItensDeCadaPagina)
{
    danfe.MarcadAgua = Figura(dir, QStringLiteral("marca.png"));
    // Eighty items, so that there is at least one page laid out without the blocks of page 1.
    auto n = NotaNFe(80);
    auto f = Form(*n);
    const relatorio::Documento d = f->RLNFe.prepara();
    ASSERT_GE(d.quantidade(), 2);
    // Returns -1 when the page lacks the text, which the callers check before using the value,
    // since a missing title would otherwise pass for a position at the top of the sheet.
    auto topoDe = [&d](int pg, const QString &texto) -> double {
        for (const relatorio::Primitiva &p : d.pagina(pg).itens)
            if (p.tipo == relatorio::Primitiva::Tipo::Texto && p.texto == texto)
                return p.ret.top();
        return -1;
    };
    // The body ends at the additional data on page 1, at the bottom margin on the others.
    const double rodape = topoDe(0, QStringLiteral("DADOS ADICIONAIS"));
    ASSERT_GT(rodape, 0);
    // Later pages have no additional data, so their items may run down to the bottom margin: the
    // sheet's height less that margin.
    const double fimDaFolha = d.pagina(1).tamanho.height() - f->RLNFe.margens.inferior;
    QList<double> centros;
    for (int pg = 0; pg < d.quantidade(); ++pg) {
        SCOPED_TRACE(pg);
        const relatorio::Primitiva *marca = nullptr;
        for (const relatorio::Primitiva &p : d.pagina(pg).itens)
            if (p.tipo == relatorio::Primitiva::Tipo::Imagem && p.opacidade() < 1)
                marca = &p;
        ASSERT_TRUE(marca);
        const double colunas = topoDe(pg, pg == 0 ? QStringLiteral("DADOS DO PRODUTO / SERVIÇOS")
                                                  : QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"));
        ASSERT_GT(colunas, 0);
        const double fim = pg == 0 ? rodape : fimDaFolha;
        // The centre expected is halfway between the title of the items and the end of the body,
        // both taken from this same page, with 2 mm of tolerance for the lines in between.
        EXPECT_NEAR(marca->ret.center().y(), (colunas + fim) / 2, 2.0);
        EXPECT_GT(marca->ret.top(), colunas);
        EXPECT_LT(marca->ret.bottom(), fim);
        centros << marca->ret.center().y();
    }
    // The later pages have neither the recipient boxes nor the additional data: the centre moves.
    EXPECT_GT(std::abs(centros[1] - centros[0]), 10);
}

// The page as pdftoppm draws it (72 dpi: one pixel per point).
QImage PaginaDesenhada(const QString &pdf, int pagina, const QTemporaryDir &dir)
{
    // The name goes to pdftoppm without an extension: with -singlefile it adds just .png and no
    // page number, which gives the path read back below.
    const QString saida = dir.filePath(QStringLiteral("pagina%1").arg(pagina));
    bool ok = false;
    FerramentasPdf::Executa(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QString::number(pagina),
                             QStringLiteral("-l"), QString::number(pagina), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), pdf, saida},
                            &ok);
    EXPECT_TRUE(ok) << "pdftoppm";
    // An image that could not be read comes back null, and the caller checks for that before
    // looking at its pixels.
    return QImage(saida + QStringLiteral(".png"));
}

// The box (in the page's pixels) of the pixels that `eh` accepts; empty when none.
QRect Onde(const QImage &img, const std::function<bool(QColor)> &eh)
{
    // Starts as a null rectangle, which united leaves out of the result, so the first accepted
    // pixel sets the box and the others stretch it. A single stray pixel of the colour is enough
    // to widen it.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (eh(img.pixelColor(x, y)))
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

// As printed: a logo of a given size centred over the issuer's name on every page's
// header, and the watermark faint behind the items of every page, lower on page 1
// (below the recipient boxes) than on the pages after it.
TEST_F(DANFeRetrato, LogoEMarcaDaguaNasPaginasDesenhadas)
{
    // The logo is red and the watermark green, so each can be found on the drawn page by colour
    // alone.
    danfe.Logo = Figura(dir, QStringLiteral("logo.png"), QColor(220, 0, 0));
    danfe.TamanhoLogoWidth = 100;
    danfe.TamanhoLogoHeight = 50;
    danfe.LogoemCima = true;
    danfe.MarcadAgua = Figura(dir, QStringLiteral("marca.png"), QColor(0, 140, 0));
    auto n = NotaNFe(80);
    const QString pdf = Pdf(*n, QStringLiteral("retrato-logo-marca.pdf"));
    ASSERT_GE(FerramentasPdf::Paginas(pdf), 2);
    // The logo is opaque and keeps its colour, so strict limits will do; white fails them by its
    // green and blue, and the watermark by its red.
    auto vermelho = [](QColor c) { return c.red() > 180 && c.green() < 60 && c.blue() < 60; };
    // Faint green: the watermark blended over the white page, or over the rows.
    auto verdeClaro = [](QColor c) { return c.green() > c.red() + 15 && c.green() > c.blue() + 15 && c.green() > 120; };
    QList<QRect> marcas;
    for (int pg : {1, 2}) {
        SCOPED_TRACE(pg);
        const QImage img = PaginaDesenhada(pdf, pg, dir);
        ASSERT_FALSE(img.isNull());
        // About 2.83 pixels to the millimetre, to compare the sizes of the layout with those
        // measured on the drawing.
        const double pt = 72 / 25.4; // pixels per millimetre
        const QRect logo = Onde(img, vermelho);
        ASSERT_FALSE(logo.isEmpty());
        // 100 x 50 report units, in the issuer box at the top left of the header.
        EXPECT_NEAR(logo.width(), U(100) * pt, 2);
        EXPECT_NEAR(logo.height(), U(50) * pt, 2);
        EXPECT_LT(logo.right(), img.width() / 2);
        // Page 1 gets the looser limit, a quarter of the height against a fifth, since its header
        // may stand lower than on the pages after it.
        EXPECT_LT(logo.bottom(), img.height() / (pg == 1 ? 4 : 5));
        const QRect marca = Onde(img, verdeClaro);
        ASSERT_FALSE(marca.isEmpty());
        EXPECT_GT(marca.top(), logo.bottom()); // behind the items, not over the header
        EXPECT_NEAR(marca.center().x(), img.width() / 2, 10);
        marcas << marca;
    }
    // Pixels grow downwards, so the greater value is the lower place on the sheet.
    EXPECT_GT(marcas[0].center().y(), marcas[1].center().y() + 10);
}

} // namespace

namespace {

// A note that fills every box: a long recipient name, instalments with their due
// dates, the stub's summary. No text is wider than its box, none leaves the page.
struct CasoCortes {
    // Used as the suffix of the test's name, so it must be unique among the cases and free of
    // blanks.
    const char *nome;
    TPosRecibo canhoto;
    bool resumo;
};

// Takes the portrait fixture and adds the parameters, so the layout is built by the same Form as
// in the other tests.
class CortesDANFe : public DANFeRetrato, public ::testing::WithParamInterface<CasoCortes>
{
};

TEST_P(CortesDANFe, NenhumTextoMaiorQueSuaCaixa)
{
    const CasoCortes &k = GetParam();
    danfe.PosCanhoto = k.canhoto;
    danfe.ExibeResumoCanhoto = k.resumo;
    // Forty-five items take the note past one page, so the search for cut texts also covers the
    // continuation header.
    auto n = NotaNFe(45);
    NotasTeste::EncherCaixas(*n, 12);
    auto f = Form(*n);
    const relatorio::Documento d = f->RLNFe.prepara();
    // Looks through the whole document and returns one entry for each text that fails; the list is
    // printed when it is not empty.
    const QStringList cortados = TextosCortados::Procura(d);
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join(u'\n').toStdString();
    if (k.resumo) {
        // The summary keeps its total.
        bool temTotal = false;
        // A summary shortened to fit its box could lose its end and still pass the search above.
        // Finding the total on page 1, where the stub is, shows that this part was kept.
        for (const relatorio::Primitiva &p : d.pagina(0).itens)
            temTotal = temTotal || p.texto.contains(QStringLiteral("VALOR TOTAL"));
        EXPECT_TRUE(temTotal);
    }
}

// The stub is tried at the top without and with its summary, and at the foot with it, where the
// summary makes it fullest.
INSTANTIATE_TEST_SUITE_P(Retrato, CortesDANFe,
                         ::testing::Values(CasoCortes{"canhotoNoTopo", TPosRecibo::prCabecalho, false},
                                           CasoCortes{"canhotoComResumo", TPosRecibo::prCabecalho, true},
                                           CasoCortes{"canhotoNoRodape", TPosRecibo::prRodape, true}),
                         [](const ::testing::TestParamInfo<CasoCortes> &i) { return std::string(i.param.nome); });

} // namespace
