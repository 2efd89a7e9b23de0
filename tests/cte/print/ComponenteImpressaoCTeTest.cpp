// The CT-e print component: the two-way link with the CT-e component, the base
// operations, the PDF names, the streams, the chained print job and the PDF
// information.
#include "AjudaImpressaoCTe.h"
#include "FerramentasPdf.h"
#include "cte/print/ZIDeCTeUtilImpressao.h"
#include "testutil/Excecao.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace cte;
using namespace AjudaImpressaoCTe;

namespace {

// Runs f and turns its outcome into text: the message of the exception, read as UTF-8 so that
// accents compare equal, or "<nada>" when nothing was thrown. An exception that does not derive
// from std::exception passes through to the test framework.
QString Mensagem(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<nada>");
}

// Gives each test its own folder, CT-e component and print component, the last two already linked.
// Members are destroyed in reverse order, so the print component goes first and the folder last.
class DACTeRL : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TZIDeCTe componente;
    TZIDeCTeDACTeRL dacte;
    void SetUp() override
    {
        RegistraLayouts();
        // The counters are statics: without the reset, instances counted by an earlier test, or a
        // failure it asked for, would carry over into this one.
        LayoutTeste::vivos = LayoutTeste::criados = LayoutTeste::falharNaCriacao = 0;
        TZIDeDFeReport::setPastaPrograma(dir.path());
        dacte.setPathPDF(dir.path() + QStringLiteral("/pdf"));
        dacte.MostraPreview = false;
        // One call links both sides, so componente.DACTE() answers dacte without a SetDACTE call.
        dacte.SetZIDeCTE(&componente);
    }
    // The program folder is static as well and points into dir, which is deleted after the test.
    // Left set, it would name a folder that no longer exists.
    void TearDown() override { TZIDeDFeReport::setPastaPrograma({}); }
    Conhecimento &Carrega(int nCT)
    {
        // The document joins the component's own list, so its index follows the order of the
        // calls; the tests with several documents count on that.
        Conhecimento &c = *componente.Conhecimentos().Add();
        Preenche(c.CTe(), nCT);
        return c;
    }
    QString Pasta() const { return dir.path() + QStringLiteral("/pdf/"); }
};

// ---------------------------------------------------------------- link

TEST_F(DACTeRL, LigacaoNosDoisSentidosESegundoComponenteDesligaOPrimeiro)
{
    EXPECT_EQ(componente.DACTE(), &dacte);
    EXPECT_EQ(dacte.ZIDeCTE(), &componente);
    TZIDeCTe outro;
    // Linking from the CT-e side has to undo the old link too: dacte moves to outro, and
    // componente is left with none instead of still pointing to a print component that now serves
    // another.
    outro.SetDACTE(&dacte);
    EXPECT_EQ(dacte.ZIDeCTE(), &outro);
    EXPECT_EQ(componente.DACTE(), nullptr);
    // A second print component on the component takes the link from the first.
    TZIDeCTeDACTeRL segundo;
    outro.SetDACTE(&segundo);
    EXPECT_EQ(segundo.ZIDeCTE(), &outro);
    EXPECT_EQ(dacte.ZIDeCTE(), nullptr);
}

TEST_F(DACTeRL, LiberarUmLadoLimpaOOutro)
{
    {
        // Declared in a block so that it is destroyed while componente is still alive. Taking the
        // link detaches dacte first; the destruction must then leave null in componente and not a
        // dangling pointer.
        TZIDeCTeDACTeRL temporario;
        temporario.SetZIDeCTE(&componente);
        EXPECT_EQ(componente.DACTE(), &temporario);
        EXPECT_EQ(dacte.ZIDeCTE(), nullptr);
    }
    EXPECT_EQ(componente.DACTE(), nullptr);
    {
        // The same from the other side: the CT-e component goes away first and dacte, which
        // outlives it, has to forget it.
        TZIDeCTe temporario;
        dacte.SetZIDeCTE(&temporario);
    }
    EXPECT_EQ(dacte.ZIDeCTE(), nullptr);
}

TEST_F(DACTeRL, SoUmComponenteCTeEAceito)
{
    struct OutraFamilia : TZIDeDFe {
        OutraFamilia() { Iniciar(); }
    };
    OutraFamilia outra;
    // The refusal must come before the old link is dropped, so that both directions still stand
    // after the exception.
    EXPECT_EQ(Mensagem([&] { dacte.SetZIDeCTE(&outra); }), QStringLiteral("DACTE deve ser do tipo TZIDeCTE"));
    EXPECT_EQ(dacte.ZIDeCTE(), &componente);
    EXPECT_EQ(componente.DACTE(), &dacte);
}

TEST_F(DACTeRL, QuebraDeLinhaDoComponenteOuBarra)
{
    componente.Configuracoes().WebServices().setQuebradeLinha(QStringLiteral(";"));
    EXPECT_EQ(dacte.CaractereQuebraDeLinha(), QStringLiteral(";"));
    // An empty setting counts as a value and comes back empty. The bar is the fallback for having
    // no component linked, not for an empty setting.
    componente.Configuracoes().WebServices().setQuebradeLinha(QString());
    EXPECT_EQ(dacte.CaractereQuebraDeLinha(), QString());
    dacte.SetZIDeCTE(nullptr);
    EXPECT_EQ(dacte.CaractereQuebraDeLinha(), QStringLiteral("|"));
}

TEST_F(DACTeRL, SemDACTEOComponenteRecusaImprimir)
{
    dacte.SetZIDeCTE(nullptr);
    // With a document loaded the refusal cannot be put down to an empty list. The event calls give
    // the same message although no event is loaded.
    Carrega(1);
    const QString msg = QStringLiteral("Componente DACTE não associado.");
    EXPECT_EQ(Mensagem([&] { componente.ImprimirEvento(); }), msg);
    EXPECT_EQ(Mensagem([&] { componente.ImprimirEventoPDF(); }), msg);
    EXPECT_EQ(Mensagem([&] { componente.Conhecimentos().Imprimir(); }), msg);
    EXPECT_EQ(Mensagem([&] { componente.Conhecimentos().ImprimirPDF(); }), msg);
    EXPECT_EQ(Mensagem([&] { componente.Conhecimentos().Items(0)->Imprimir(); }), msg);
}

TEST_F(DACTeRL, NovoDocumentoLevaOTipoDoDACTE)
{
    // The type is set before Add because the new document takes it at creation.
    dacte.TipoDACTE = TZIDeTipoImpressao::tiRetrato;
    EXPECT_EQ(componente.Conhecimentos().Add()->CTe().ide.tpImp, TZIDeTipoImpressao::tiRetrato);
}

// ---------------------------------------------------------------- base operations

struct Operacao {
    // Serves twice: it names the operation and is the message expected, as the base class throws
    // the name of the operation called.
    const char *nome;
    std::function<void(TZIDeCTeDACTEClass &)> chama;
};

class OperacoesBase : public ::testing::TestWithParam<Operacao>
{};

TEST_P(OperacoesBase, LevantaONomeDaOperacao)
{
    TZIDeCTeDACTEClass base;
    EXPECT_EQ(Mensagem([&] { GetParam().chama(base); }), QString::fromUtf8(GetParam().nome));
}

// Eight entries but six different names, since each stream overload reports the same name as its
// file counterpart. No name generator is given, so the tests are numbered and the repeated names
// do not clash.
INSTANTIATE_TEST_SUITE_P(
    Oito, OperacoesBase,
    ::testing::Values(Operacao{"ImprimirDACTE", [](TZIDeCTeDACTEClass &b) { b.ImprimirDACTE(); }},
                      Operacao{"ImprimirDACTEPDF", [](TZIDeCTeDACTEClass &b) { b.ImprimirDACTEPDF(); }},
                      Operacao{"ImprimirDACTEPDF",
                               [](TZIDeCTeDACTEClass &b) {
                                   // The buffer is there to select the stream overload. It stays
                                   // closed because the base is expected to throw, not to write.
                                   QBuffer s;
                                   b.ImprimirDACTEPDF(&s);
                               }},
                      Operacao{"ImprimirEVENTO", [](TZIDeCTeDACTEClass &b) { b.ImprimirEVENTO(); }},
                      Operacao{"ImprimirEVENTOPDF", [](TZIDeCTeDACTEClass &b) { b.ImprimirEVENTOPDF(); }},
                      Operacao{"ImprimirEVENTOPDF",
                               [](TZIDeCTeDACTEClass &b) {
                                   QBuffer s;
                                   b.ImprimirEVENTOPDF(&s);
                               }},
                      Operacao{"ImprimirINUTILIZACAO", [](TZIDeCTeDACTEClass &b) { b.ImprimirINUTILIZACAO(); }},
                      Operacao{"ImprimirINUTILIZACAOPDF", [](TZIDeCTeDACTEClass &b) { b.ImprimirINUTILIZACAOPDF(); }}));

// ---------------------------------------------------------------- PDF files

TEST_F(DACTeRL, TresDocumentosTresArquivosPelaChave)
{
    for (int n : {11, 12, 13})
        Carrega(n);
    componente.Conhecimentos().ImprimirPDF();
    for (int i = 0; i < 3; ++i) {
        // With no document name set, the file is named after the key without the "CTe" prefix of
        // the Id, plus "-cte.pdf", in the PDF folder.
        const QString esperado = Pasta() + Chave(11 + i) + QStringLiteral("-cte.pdf");
        EXPECT_TRUE(QFile::exists(esperado)) << esperado.toStdString();
        EXPECT_EQ(componente.Conhecimentos().Items(i)->NomeArqPDF(), esperado);
        EXPECT_TRUE(FerramentasPdf::Texto(esperado).contains(QStringLiteral("CT-e ") + QString::number(11 + i)));
    }
    // Each document keeps its own path, while the component holds a single one: that of the last
    // file written, here number 13.
    EXPECT_EQ(dacte.ArquivoPDF(), Pasta() + Chave(13) + QStringLiteral("-cte.pdf"));
}

// A name of the user's for several documents used to send every DACTE to the one
// file, each overwriting the one before: now each gets its own name.
TEST_F(DACTeRL, NomeDocumentoComVariosDocumentosDaUmNomeACada)
{
    for (int n : {21, 22, 23})
        Carrega(n);
    // A bare name lands in the PDF folder. With several documents it becomes a stem: the extension
    // is taken off, a dash and the key are added, and the extension returns, as in "lote-", key,
    // ".pdf".
    dacte.setNomeDocumento(QStringLiteral("lote.pdf"));
    dacte.ImprimirDACTEPDF();
    QStringList nomes;
    for (int i = 0; i < 3; ++i) {
        const QString nome = componente.Conhecimentos().Items(i)->NomeArqPDF();
        EXPECT_EQ(nome, Pasta() + QStringLiteral("lote-") + Chave(21 + i) + QStringLiteral(".pdf"));
        ASSERT_TRUE(QFile::exists(nome)) << nome.toStdString();
        EXPECT_TRUE(FerramentasPdf::Texto(nome).contains(QStringLiteral("CT-e ") + QString::number(21 + i)));
        nomes << nome;
    }
    // Three names must remain after duplicates are removed; a shared name would bring the count
    // below three.
    nomes.removeDuplicates();
    EXPECT_EQ(nomes.size(), 3);
}

TEST_F(DACTeRL, NomeDocumentoComPastaESemExtensaoParaUmCTe)
{
    Conhecimento &c = Carrega(4567);
    // The name brings its own folder, so the PDF folder is not used, and the missing extension is
    // added. Nothing here creates "saida": the component has to.
    dacte.setNomeDocumento(dir.path() + QStringLiteral("/saida/meu_dacte"));
    dacte.ImprimirDACTEPDF(&c.CTe());
    EXPECT_EQ(dacte.ArquivoPDF(), dir.path() + QStringLiteral("/saida/meu_dacte.pdf"));
    EXPECT_TRUE(QFile::exists(dacte.ArquivoPDF()));

    // This one is linked to no CT-e component. Passing the document by pointer is enough to print
    // it, and a name without a folder goes to the PDF folder.
    TZIDeCTeDACTeRL outro;
    outro.setPathPDF(dir.path() + QStringLiteral("/pdf"));
    outro.setNomeDocumento(QStringLiteral("avulso.pdf"));
    outro.ImprimirDACTEPDF(&c.CTe());
    EXPECT_EQ(outro.ArquivoPDF(), Pasta() + QStringLiteral("avulso.pdf"));
    EXPECT_TRUE(QFile::exists(outro.ArquivoPDF()));
}

TEST_F(DACTeRL, TituloEPalavrasChaveComAgrupamentoBrasileiro)
{
    Conhecimento &c = Carrega(4567);
    dacte.ImprimirDACTEPDF(&c.CTe());
    // The number is padded to nine digits and then grouped by dots, so 4567 becomes 000.004.567.
    // The recipient's CNPJ in the keywords stays without punctuation.
    EXPECT_EQ(InfoPdf(dacte.ArquivoPDF(), QStringLiteral("Title")), QStringLiteral("DACTE - Conhecimento nº 000.004.567"));
    EXPECT_EQ(InfoPdf(dacte.ArquivoPDF(), QStringLiteral("Keywords")),
              QStringLiteral("Número:000.004.567; Data de emissão: 14/12/2024; Destinatário: Mercado Bom Preço; CNPJ: "
                             "98765432000110"));
}

TEST_F(DACTeRL, NomeVazioOuPastaImpossivelNaoGravam)
{
    Conhecimento &c = Carrega(1);
    // Two blanks count as no name at all. SalvarPDF is called directly with a factory, which
    // bypasses the naming done by the component.
    EXPECT_EQ(Mensagem([&] { TfrmDACTeRL::SalvarPDF(LayoutTeste::Fabrica(QStringLiteral("A4")), dacte, c.CTe(), QStringLiteral("  ")); }),
              QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    // A plain file takes the place where a folder would be needed, so "arquivo/sub" cannot be
    // created, whatever the rights of the user running the test.
    QFile bloqueio(dir.path() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    EXPECT_TRUE(Mensagem([&] {
                    TfrmDACTeRL::SalvarPDF(LayoutTeste::Fabrica(QStringLiteral("A4")), dacte, c.CTe(),
                                           dir.path() + QStringLiteral("/arquivo/sub/x.pdf"));
                }).startsWith(QStringLiteral("Erro ao gerar PDF. Diretório: ")));
    // Both failures must leave no layout instance behind.
    EXPECT_EQ(LayoutTeste::vivos, 0);
}

// ---------------------------------------------------------------- streams

TEST_F(DACTeRL, StreamSemDefinirRecusado)
{
    // The cast picks the stream overload; a bare nullptr would fit the document overload just as
    // well and would not compile.
    EXPECT_EQ(Mensagem([&] { dacte.ImprimirDACTEPDF(static_cast<QIODevice *>(nullptr)); }),
              QStringLiteral("AStream precisa estar definido"));
}

// The A5 setting prints and writes files in the A5 layout, but a stream always
// gets the A4 one.
TEST_F(DACTeRL, A5NuncaNoStream)
{
    Conhecimento &c = Carrega(5);
    dacte.TamanhoPapel = TpcnTamanhoPapel::tpA5;
    dacte.ImprimirDACTEPDF(&c.CTe());
    EXPECT_TRUE(FerramentasPdf::Texto(dacte.ArquivoPDF()).contains(QStringLiteral("LAYOUT A5")));
    QBuffer s;
    s.open(QIODevice::ReadWrite);
    // Old content is put in the buffer first. The output must replace it, otherwise the data would
    // not begin with the PDF header.
    s.write("lixo anterior");
    dacte.ImprimirDACTEPDF(&s, &c.CTe());
    ASSERT_TRUE(s.data().startsWith("%PDF-"));
    // The text tools read from a path, so the bytes of the stream are saved to a file before they
    // are examined.
    const QString arq = dir.path() + QStringLiteral("/stream.pdf");
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(s.data());
    f.close();
    const QString texto = FerramentasPdf::Texto(arq);
    EXPECT_TRUE(texto.contains(QStringLiteral("LAYOUT A4")));
    EXPECT_FALSE(texto.contains(QStringLiteral("LAYOUT A5")));
}

// Several documents in one stream used to leave only the last one there: now the
// stream holds one PDF with all of them, in order.
TEST_F(DACTeRL, StreamComVariosDocumentosUmPDFComTodosEmOrdem)
{
    for (int n : {31, 32, 33})
        Carrega(n);
    QBuffer s;
    s.open(QIODevice::ReadWrite);
    dacte.ImprimirDACTEPDF(&s);
    // One document: one header (its information may follow as an update).
    EXPECT_TRUE(s.data().startsWith("%PDF-"));
    // Three PDFs written one after the other would also start with the header and hold all the
    // text; counting a single header rules that out.
    EXPECT_EQ(s.data().count("%PDF-"), 1);
    const QString arq = dir.path() + QStringLiteral("/lote.pdf");
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(s.data());
    f.close();
    // One page for each document, in loading order: page 1 shows number 31 and page 3 shows number
    // 33.
    EXPECT_EQ(FerramentasPdf::Paginas(arq), 3);
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(FerramentasPdf::Texto(arq, p).contains(QStringLiteral("CT-e ") + QString::number(30 + p))) << p;
}

// ---------------------------------------------------------------- one print job

TEST_F(DACTeRL, ImprimirEncadeiaComPaginasPorDocumento)
{
    // Has to exist before printing, as it takes the place of the printer and records each job as a
    // request.
    SaidaGravada saida;
    for (int n : {41, 42, 43})
        Carrega(n);
    dacte.setNumCopias(2);
    dacte.Impressora = QStringLiteral("Expedição");
    componente.Conhecimentos().Imprimir();
    ASSERT_EQ(saida.pedidos.size(), 1u);
    const auto &p = saida.pedidos.front();
    ASSERT_EQ(p.documento.quantidade(), 3);
    // The job is one, but the numbering restarts with each document: the three pages each say 1 of
    // 1, not 1 to 3 of 3.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.documento.pagina(i).numero, 1);
        EXPECT_EQ(p.documento.pagina(i).total, 1);
        EXPECT_TRUE(Textos(p.documento, i).contains(QStringLiteral("CT-e ") + QString::number(41 + i)));
    }
    // Copies travel as a setting of the job. The pages are not repeated, which is why the document
    // still has three with two copies asked for.
    EXPECT_EQ(p.copias, 2);
    EXPECT_EQ(p.impressora, QStringLiteral("Expedição"));
    EXPECT_FALSE(p.preview);
    EXPECT_EQ(LayoutTeste::vivos, 0);
}

TEST_F(DACTeRL, ImprimirSemDocumentosNaoFazNada)
{
    SaidaGravada saida;
    dacte.ImprimirDACTE();
    EXPECT_TRUE(saida.pedidos.empty());
    // With an empty list the print call returns before a layout is created, so no blank job
    // reaches the output.
    EXPECT_EQ(LayoutTeste::criados, 0);
}

TEST_F(DACTeRL, FalhaNaSegundaInstanciaNaoDeixaNadaParaTras)
{
    SaidaGravada saida;
    for (int n : {51, 52, 53})
        Carrega(n);
    // The first layout is created and the second throws. The exception must release the first on
    // its way out, and no job with only part of the documents may be sent.
    LayoutTeste::falharNaCriacao = 2;
    EXPECT_EQ(Mensagem([&] { dacte.ImprimirDACTE(); }), QStringLiteral("layout falhou"));
    EXPECT_EQ(LayoutTeste::vivos, 0);
    EXPECT_TRUE(saida.pedidos.empty());
}

TEST_F(DACTeRL, SemSaidaInstaladaImprimirFalhaComMensagem)
{
    Carrega(1);
    TZIDeDFeReport::setSaidaImpressao({});
    EXPECT_FALSE(Mensagem([&] { dacte.ImprimirDACTE(); }).isEmpty());
    EXPECT_EQ(LayoutTeste::vivos, 0);
}

TEST_F(DACTeRL, PreviewEDialogoPelasConfiguracoes)
{
    SaidaGravada saida;
    Conhecimento &c = Carrega(1);
    dacte.MostraPreview = false;
    dacte.MostraSetup = true;
    c.Imprimir();
    // MostraSetup is still true for this second print, yet no dialog is asked for: the preview
    // takes precedence over it.
    dacte.MostraPreview = true;
    c.Imprimir();
    ASSERT_EQ(saida.pedidos.size(), 2u);
    EXPECT_TRUE(saida.pedidos[0].dialogo);
    EXPECT_FALSE(saida.pedidos[0].preview);
    EXPECT_TRUE(saida.pedidos[1].preview);
    EXPECT_FALSE(saida.pedidos[1].dialogo);
}

// ---------------------------------------------------------------- form base

TEST_F(DACTeRL, TabelaDeDocumentosDoisPorLinhaEMeiaLinhaFica)
{
    Conhecimento &c = Carrega(1);
    LayoutTeste f(QStringLiteral("A4"));
    // A layout used without the component needs both pointers set by hand before Montar, which
    // reads them.
    f.CTe = &c.CTe();
    f.DACTe = &dacte;
    f.Montar();
    relatorio::FonteTabela &t = f.TabelaDocumentos();
    // Three documents at two a row give two rows. The second holds C on the left and empty fields
    // on the right, and must not be dropped for being incomplete.
    ASSERT_EQ(t.quantidade(), 2);
    EXPECT_EQ(t.valor(0, QStringLiteral("CNPJCPF_1")).toString(), QStringLiteral("A"));
    EXPECT_EQ(t.valor(0, QStringLiteral("CNPJCPF_2")).toString(), QStringLiteral("B"));
    EXPECT_EQ(t.valor(1, QStringLiteral("TIPO_1")).toString(), QStringLiteral("NF"));
    EXPECT_TRUE(t.valor(1, QStringLiteral("TIPO_2")).toString().isEmpty());
    const QString texto = TextoTudo(f.RLCTe.prepara());
    EXPECT_TRUE(texto.contains(QStringLiteral("C")));
}

TEST_F(DACTeRL, EscalaDoFormularioPelaTela)
{
    Conhecimento &c = Carrega(1);
    cte::ImpressaoCTe::DefinirDpiTela(120);
    // The screen resolution is a program-wide setting. The destructor puts it back to 0 even when
    // the test leaves early, so later tests are not scaled.
    struct Volta {
        ~Volta() { cte::ImpressaoCTe::DefinirDpiTela(0); }
    } volta;
    dacte.AlterarEscalaPadrao = true;
    dacte.NovaEscala = 96;
    LayoutTeste f(QStringLiteral("A4"));
    f.CTe = &c.CTe();
    f.DACTe = &dacte;
    f.Montar();
    // Runs after Montar because it scales bands that already exist. The factor is 96 / 120 = 0.8,
    // so the title goes from 20 to 16 and the detail from 6 to 4.8.
    f.AjustarEscala();
    EXPECT_DOUBLE_EQ(f.RLCTe.titulo().altura, 16);
    EXPECT_DOUBLE_EQ(f.RLCTe.detalhe().altura, 4.8);
}

TEST_F(DACTeRL, ResumoDoCanhotoPeloTomador)
{
    Conhecimento &c = Carrega(1);
    LayoutTeste f(QStringLiteral("A4"));
    f.CTe = &c.CTe();
    f.DACTe = &dacte;
    // The summary comes straight from the CT-e, with no need for Montar. The taker is the sender
    // here, so the sender's name is printed.
    EXPECT_EQ(f.ResumoCanhoto(), QStringLiteral("EMIT: Transportes Rápidos Ltda - EMISSÃO: 14/12/2024  -  TOMADOR: "
                                                "Indústria Remetente SA - VALOR A RECEBER: R$ 1.234,50"));
    // A name in toma4 wins even though toma03 still points to the sender.
    c.CTe().ide.toma4.xNome = QStringLiteral("Outro Tomador");
    EXPECT_TRUE(f.ResumoCanhoto().contains(QStringLiteral("TOMADOR: Outro Tomador - ")));
    c.CTe().ide.toma4.xNome.clear();
    // With the taker set to "others" and no name in toma4 the field stays blank; it does not fall
    // back to the sender.
    c.CTe().ide.toma03.toma = TpcteTomador::tmOutros;
    EXPECT_TRUE(f.ResumoCanhoto().contains(QStringLiteral("TOMADOR:  - VALOR")));
}

} // namespace
