// The MDF-e print component: its link with the MDF-e component, the PDF names and
// streams, the printer output, and the event printout of each event type.
#include "AjudaImpressaoMDFe.h"
#include "FerramentasPdf.h"

#include "cte/component/ZIDeCTe.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/print/ZIDeMDFeDAEventoRL.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"
#include "testutil/Excecao.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace mdfe;
using namespace AjudaImpressaoMDFe;

namespace {

// Adds an item to the component's own list and fills it in place. The reference points into that
// list, so it must not be used after Manifestos().Clear().
TManifesto &Carrega(TZIDeMDFe &c, int nMDF)
{
    TManifesto &item = *c.Manifestos().Add();
    Preenche(item.MDFe(), nMDF);
    return item;
}

} // namespace

// ---------------------------------------------------------------- link

TEST(VinculoDAMDFe, LigaNosDoisSentidosEDesligaAoSair)
{
    // Declared outside the block so that it outlives both print components: the check after the
    // block needs a living component whose partner has been destroyed.
    TZIDeMDFe c;
    {
        TZIDeMDFeDAMDFeRL d;
        d.SetZIDeMDFe(&c);
        EXPECT_EQ(c.DAMDFE(), &d);
        EXPECT_EQ(d.ZIDeMDFe(), &c);
        // From the component's side, to another print component.
        TZIDeMDFeDAMDFeRL outro;
        // Linking a new print component must also release the old one, or d would go on pointing
        // at a component that no longer knows it.
        c.SetDAMDFE(&outro);
        EXPECT_EQ(outro.ZIDeMDFe(), &c);
        EXPECT_EQ(d.ZIDeMDFe(), nullptr);
        c.SetDAMDFE(&d);
        EXPECT_EQ(outro.ZIDeMDFe(), nullptr);
    }
    // Leaving the block destroyed d while it was linked. Its destructor has to clear the pointer
    // held here, otherwise this would be a dangling address.
    EXPECT_EQ(c.DAMDFE(), nullptr);
    // The same check the other way round: the print component now outlives the MDF-e component,
    // which goes at the end of the inner block.
    TZIDeMDFeDAMDFeRL d;
    {
        TZIDeMDFe c2;
        c2.SetDAMDFE(&d);
        EXPECT_EQ(d.ZIDeMDFe(), &c2);
    }
    EXPECT_EQ(d.ZIDeMDFe(), nullptr);
}

TEST(VinculoDAMDFe, SoComComponenteDeMDFe)
{
    cte::TZIDeCTe cte;
    TZIDeMDFe c;
    TZIDeMDFeDAMDFeRL d;
    d.SetZIDeMDFe(&c);
    // The setter takes components of other document types too, so the wrong type is found only at
    // run time. It has to be refused before the current link is touched: the two checks below
    // expect the old pair still joined on both sides.
    EXPECT_EQ(MensagemDaExcecao([&] { d.SetZIDeMDFe(&cte); }), QStringLiteral("DAMDFe deve ser do tipo TZIDeMDFe"));
    EXPECT_EQ(d.ZIDeMDFe(), &c);
    EXPECT_EQ(c.DAMDFE(), &d);
}

TEST(VinculoDAMDFe, ComponenteSemDAMDFeNaoImprimeEventos)
{
    TZIDeMDFe c;
    // No SetDAMDFE was called on this component, so both the printer and the PDF route must stop
    // with the same message instead of using a null print component.
    EXPECT_EQ(MensagemDaExcecao([&] { c.ImprimirEvento(); }), QStringLiteral("Componente DAMDFE não associado."));
    EXPECT_EQ(MensagemDaExcecao([&] { c.ImprimirEventoPDF(); }), QStringLiteral("Componente DAMDFE não associado."));
}

TEST(VinculoDAMDFe, ABaseLevantaONomeDaOperacao)
{
    TZIDeMDFeDAMDFeClass base;
    QBuffer b;
    EXPECT_EQ(MensagemDaExcecao([&] { base.ImprimirDAMDFe(); }), QStringLiteral("ImprimirDAMDFe"));
    // The cast chooses the overload: a bare nullptr would fit the manifest pointer as well as the
    // stream pointer. Both overloads raise the same operation name, as the next check shows with a
    // buffer.
    EXPECT_EQ(MensagemDaExcecao([&] { base.ImprimirDAMDFePDF(static_cast<TMDFe *>(nullptr)); }), QStringLiteral("ImprimirDAMDFePDF"));
    EXPECT_EQ(MensagemDaExcecao([&] { base.ImprimirDAMDFePDF(&b); }), QStringLiteral("ImprimirDAMDFePDF"));
    EXPECT_EQ(MensagemDaExcecao([&] { base.ImprimirEVENTO(); }), QStringLiteral("ImprimirEVENTO"));
    EXPECT_EQ(MensagemDaExcecao([&] { base.ImprimirEVENTOPDF(static_cast<TMDFe *>(nullptr)); }), QStringLiteral("ImprimirEVENTOPDF"));
    EXPECT_EQ(MensagemDaExcecao([&] { base.ImprimirEVENTOPDF(&b); }), QStringLiteral("ImprimirEVENTOPDF"));
    // The default line break mark is the one Preenche puts between the two sentences of the
    // observation.
    EXPECT_EQ(base.ObterQuebraDeLinha(), QStringLiteral("|"));
    EXPECT_EQ(base.ImprimeDadosExtras,
              (TDadosExtrasMDFeSet{TDadosExtrasMDFe::deValorTotal, TDadosExtrasMDFe::deRelacaoDFe}));
}

TEST(VinculoDAMDFe, PastaDoPdfPelaDataDoPrimeiroManifesto)
{
    QTemporaryDir pasta;
    TZIDeMDFe c;
    TZIDeMDFeDAMDFeRL d;
    d.SetZIDeMDFe(&c);
    // With no manifest there is no date or issuer to build a folder from, so the path has to come
    // back unchanged.
    EXPECT_EQ(d.GetSeparadorPathPDF(pasta.path()), pasta.path()); // nothing loaded
    Carrega(c, 1);
    c.Configuracoes().Arquivos().setEmissaoPathMDFe(true);
    // The expected folder is built by the same MontarPath from the manifest's issue date, so the
    // test checks which values are passed and not the folder layout. The two number literals have
    // to match what Preenche loads; change them together.
    const QString esperado = c.Configuracoes().Arquivos().MontarPath(
        pasta.path(), QStringLiteral("MDFe"), QStringLiteral("11222333000181"), QStringLiteral("9012345678"),
        c.Manifestos().Items(0)->MDFe().ide.dhEmi, QStringLiteral("MDFe"));
    EXPECT_EQ(d.GetSeparadorPathPDF(pasta.path()), esperado);
}

// ---------------------------------------------------------------- files, streams, printer

class ArquivosDAMDFe : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order: the print component goes first, while the MDF-e
    // component it is linked to still exists, and the folder is removed last.
    QTemporaryDir pasta;
    TZIDeMDFe c;
    TZIDeMDFeDAMDFeRL d;
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so nothing is written when the
        // folder could not be created.
        ASSERT_TRUE(pasta.isValid());
        d.SetZIDeMDFe(&c);
        d.setPathPDF(pasta.path() + QLatin1Char('/'));
    }
    // Builds the full path with the same slash as setPathPDF above, because the tests compare it
    // with ArquivoPDF() as plain text.
    QString Em(const QString &nome) const { return pasta.path() + QLatin1Char('/') + nome; }
    // Leaves a closure of key 1 and a cancellation of key 2, in that order. Tests that load only
    // manifest 1 get one event with its manifest and one without.
    void DoisEventos()
    {
        PreencheEncerramento(*c.EventoMDFe().Evento.New(), Chave(1));
        TInfEventoCollectionItem &canc = *c.EventoMDFe().Evento.New();
        PreencheEncerramento(canc, Chave(2));
        canc.InfEvento.tpEvento = TZIDeTipoEvento::teCancelamento;
        // The Id carries the event type too, so it is rewritten along with tpEvento. The expected
        // PDF names are taken from the Id, and a stale one would name the cancellation's file as a
        // closure.
        canc.InfEvento.Id = QStringLiteral("ID110111") + Chave(2) + QStringLiteral("01");
    }
};

TEST_F(ArquivosDAMDFe, UmPdfPorManifestoEArquivoPDFFicaComOUltimo)
{
    Carrega(c, 1);
    Carrega(c, 2);
    // No document name is set, so each file takes its manifest's key as its name. ArquivoPDF holds
    // one path and is overwritten on each turn, which leaves the second.
    d.ImprimirDAMDFePDF();
    EXPECT_TRUE(QFileInfo::exists(Em(Chave(1) + QStringLiteral("-mdfe.pdf"))));
    EXPECT_TRUE(QFileInfo::exists(Em(Chave(2) + QStringLiteral("-mdfe.pdf"))));
    EXPECT_EQ(d.ArquivoPDF(), Em(Chave(2) + QStringLiteral("-mdfe.pdf")));
    // The number is printed with nine digits in groups of three: 2 becomes 000.000.002.
    EXPECT_TRUE(FerramentasPdf::Texto(d.ArquivoPDF()).contains(QStringLiteral("000.000.002")));
}

TEST_F(ArquivosDAMDFe, NomeDocumentoComPastaEComExtensao)
{
    Carrega(c, 1);
    // A name without a folder goes into PathPDF, and the extension it already has must not be
    // added a second time.
    d.setNomeDocumento(QStringLiteral("manifesto.pdf"));
    d.ImprimirDAMDFePDF();
    EXPECT_EQ(d.ArquivoPDF(), Em(QStringLiteral("manifesto.pdf")));
    EXPECT_TRUE(QFileInfo::exists(d.ArquivoPDF()));
    QTemporaryDir outra;
    // A name with its own folder wins over PathPDF. The sub folder does not exist yet, so the
    // print has to create it before writing.
    d.setNomeDocumento(outra.path() + QStringLiteral("/sub/viagem.pdf"));
    d.ImprimirDAMDFePDF();
    EXPECT_EQ(d.ArquivoPDF(), outra.path() + QStringLiteral("/sub/viagem.pdf"));
    EXPECT_TRUE(QFileInfo::exists(d.ArquivoPDF()));
}

TEST_F(ArquivosDAMDFe, NomeDocumentoComDoisManifestosNaoEscreveUmSobreOOutro)
{
    Carrega(c, 1);
    Carrega(c, 2);
    // One name for two manifests would make the second PDF replace the first. The key is therefore
    // put between the base name and the extension: viagem.pdf becomes viagem-<key>.pdf.
    d.setNomeDocumento(QStringLiteral("viagem.pdf"));
    d.ImprimirDAMDFePDF();
    const QString primeiro = Em(QStringLiteral("viagem-") + Chave(1) + QStringLiteral(".pdf"));
    const QString segundo = Em(QStringLiteral("viagem-") + Chave(2) + QStringLiteral(".pdf"));
    // Reading the number inside each file shows that the contents were not swapped, which the
    // names alone would not tell.
    EXPECT_TRUE(FerramentasPdf::Texto(primeiro).contains(QStringLiteral("000.000.001")));
    EXPECT_TRUE(FerramentasPdf::Texto(segundo).contains(QStringLiteral("000.000.002")));
    EXPECT_EQ(d.ArquivoPDF(), segundo);
}

TEST_F(ArquivosDAMDFe, StreamFicaComOUltimoManifesto)
{
    Carrega(c, 1);
    Carrega(c, 2);
    // The null stream is refused up front. The cast is needed to reach the stream overload instead
    // of the manifest one.
    EXPECT_EQ(MensagemDaExcecao([&] { d.ImprimirDAMDFePDF(static_cast<QIODevice *>(nullptr)); }),
              QStringLiteral("AStream precisa estar definido"));
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    // Leaves old bytes in the buffer and the position at their end. The data can begin with %PDF
    // only if the print starts over from position zero; appending would leave the x's in front.
    b.write(QByteArray(200000, 'x'));
    d.ImprimirDAMDFePDF(&b);
    ASSERT_TRUE(b.data().startsWith("%PDF"));
    // The reading tools take a file name, so the buffer is copied to disk. Closing the file
    // flushes it before it is read.
    QFile f(Em(QStringLiteral("stream.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.data());
    f.close();
    EXPECT_EQ(FerramentasPdf::Paginas(f.fileName()), 1);
    const QString texto = FerramentasPdf::Texto(f.fileName());
    // Both manifests go to the same stream, each replacing the one before, so the result is one
    // page with number 2 and no trace of number 1. Print one manifest at a time to keep them all.
    EXPECT_TRUE(texto.contains(QStringLiteral("000.000.002")));
    EXPECT_FALSE(texto.contains(QStringLiteral("000.000.001")));
}

TEST_F(ArquivosDAMDFe, ImpressoraRecebeUmTrabalhoComTodosOsManifestos)
{
    Carrega(c, 1);
    Carrega(c, 2);
    {
        // Records print requests while it lives. The block ends its life on purpose, because the
        // check after it needs a state with no printer output installed.
        SaidaGravada saida;
        d.MostraPreview = false;
        d.ImprimirDAMDFe();
        ASSERT_EQ(saida.pedidos.size(), 1u);
        const relatorio::Documento &doc = saida.pedidos.front().documento;
        // Two manifests make one job with two pages, unlike the PDF files, where each manifest
        // gets its own.
        ASSERT_EQ(doc.quantidade(), 2);
        EXPECT_TRUE(Textos(doc, 0).contains(QStringLiteral("000.000.001")));
        EXPECT_TRUE(Textos(doc, 1).contains(QStringLiteral("000.000.002")));
        EXPECT_EQ(doc.pagina(1).numero, 1); // each manifest numbers its own pages
        EXPECT_FALSE(saida.pedidos.front().preview);
        EXPECT_EQ(saida.pedidos.front().titulo, QStringLiteral("Manifesto Eletrônico de Documentos Fiscais - MDF-e"));
    }
    // Nothing installed: a clear error, never a silent success.
    EXPECT_NE(MensagemDaExcecao([&] { d.ImprimirDAMDFe(); }), QStringLiteral("<não levantou>"));
    // Still no output is installed, yet the message is now about the empty list: that check comes
    // before the output is looked for.
    c.Manifestos().Clear();
    EXPECT_EQ(MensagemDaExcecao([&] { d.ImprimirDAMDFe(); }), QStringLiteral("Nenhum relatorio foi inicializado."));
}

TEST_F(ArquivosDAMDFe, EventosUmArquivoCadaNomesJuntadosPorCRLF)
{
    Carrega(c, 1);
    DoisEventos();
    // Called on the MDF-e component but carried out by the linked print component, which is why
    // the resulting names are read from d.
    c.ImprimirEventoPDF();
    const QString a = Em(ZIDeDFeUtil::CaracteresChave(c.EventoMDFe().Evento.GetItem(0)->InfEvento.Id)
                         + QStringLiteral("-procEventoMDFe.pdf"));
    const QString b = Em(ZIDeDFeUtil::CaracteresChave(c.EventoMDFe().Evento.GetItem(1)->InfEvento.Id)
                         + QStringLiteral("-procEventoMDFe.pdf"));
    // For events ArquivoPDF keeps all the names, in event order, where the manifest print keeps
    // only the last. A caller that wants one file has to split at the CRLF.
    EXPECT_EQ(d.ArquivoPDF(), a + QStringLiteral("\r\n") + b);
    // The first event's manifest is loaded; the second's is not.
    const QString ta = FerramentasPdf::Texto(a), tb = FerramentasPdf::Texto(b);
    // The issuer's name comes from the loaded manifest whose key matches the event's. The second
    // event finds none and must still be printed, only without that block.
    EXPECT_TRUE(ta.contains(QStringLiteral("TRANSPORTES TESTE LTDA"))) << ta.toStdString();
    EXPECT_FALSE(tb.contains(QStringLiteral("TRANSPORTES TESTE LTDA")));
    EXPECT_TRUE(tb.contains(QStringLiteral("CANCELAMENTO")));
    EXPECT_EQ(FerramentasPdf::Info(a, QStringLiteral("Title")), QStringLiteral("DAMDFe EVENTO - MDFe ") + Chave(1));
    // The date shown is the event's, 4 May, not the 2 May on which the manifest was authorised.
    EXPECT_EQ(FerramentasPdf::Info(a, QStringLiteral("Subject")),
              QStringLiteral("Número: 000.000.001; Data de emissão: 04/05/2024; CNPJ: 11222333000181"));
    FerramentasPdf::Guarda(a, QStringLiteral("evento-encerramento.pdf"));
    // Decodes the barcode from the finished page, so a code that is drawn but cannot be read, or
    // that holds another key, fails here. The codes found are shown on failure.
    const QStringList codigos = FerramentasPdf::LeCodigos(a, 1);
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + Chave(1))) << codigos.join(u'|').toStdString();
}

TEST_F(ArquivosDAMDFe, EventosNoStreamEImpressora)
{
    Carrega(c, 1);
    DoisEventos();
    EXPECT_EQ(MensagemDaExcecao([&] { d.ImprimirEVENTOPDF(static_cast<QIODevice *>(nullptr)); }),
              QStringLiteral("AStream precisa estar definido"));
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    // The stream keeps all the events, one page each, where the manifest stream keeps only the
    // last manifest.
    d.ImprimirEVENTOPDF(&b);
    QFile f(Em(QStringLiteral("eventos.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.data());
    f.close();
    EXPECT_EQ(FerramentasPdf::Paginas(f.fileName()), 2);
    // With a manifest: the first event of its key only.
    QBuffer so;
    so.open(QIODevice::ReadWrite);
    // This manifest is not in the component's list. It is passed directly, and its key alone
    // selects the cancellation, which is the second event.
    TMDFe segundo;
    Preenche(segundo, 2);
    d.ImprimirEVENTOPDF(&so, &segundo);
    QFile g(Em(QStringLiteral("evento2.pdf")));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(so.data());
    g.close();
    EXPECT_EQ(FerramentasPdf::Paginas(g.fileName()), 1);
    EXPECT_TRUE(FerramentasPdf::Texto(g.fileName()).contains(QStringLiteral("CANCELAMENTO")));

    // Installed only now, since the PDF calls above need no printer output. The two events come
    // out as two separate jobs, while several manifests share one.
    SaidaGravada saida;
    c.ImprimirEvento();
    ASSERT_EQ(saida.pedidos.size(), 2u);
    EXPECT_TRUE(TextoTudo(saida.pedidos.at(0).documento).contains(QStringLiteral("TRANSPORTES TESTE LTDA")));
    EXPECT_EQ(saida.pedidos.at(0).titulo, QStringLiteral("Evento: 000.000.001"));
}

// ---------------------------------------------------------------- event printout

namespace {

// Drives the event form directly, without the component's file or printer steps. Afterwards both
// the form's labels and the laid-out pages can be examined, which tells a wrong text from one that
// was never drawn.
struct FormEvento {
    TZIDeMDFeDAMDFeRL damdfe;
    TfrmMDFeDAEventoRLRetrato f;
    TInfEventoCollectionItem ev;
    relatorio::Documento Monta(const TMDFe *m)
    {
        // The form receives plain pointers to this struct's members and to the caller's manifest.
        // All must be set before Montar, and the manifest has to live as long as the form uses it;
        // null means an event without a manifest.
        f.fpDAMDFe = &damdfe;
        f.fpEventoMDFe = &ev;
        f.fpMDFe = m;
        // Montar fills the labels and decides what is visible; prepara then lays out the pages
        // from that state. In the other order the document would be built from unfilled labels.
        f.Montar();
        return f.RLMDFeEvento.prepara();
    }
};

} // namespace

// One event type and the texts its printout must show. The texts are UTF-8 bytes and are converted
// with fromUtf8 when compared, because they contain accented letters. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits or underscores.
struct CasoEvento {
    const char *nome;
    TZIDeTipoEvento tipo;
    const char *titulo, *linha1, *linha2, *caixa;
    const char *descricao; // the memo's lines joined by "\n"
};

class TiposEventoMDFe : public ::testing::TestWithParam<CasoEvento>
{
};

TEST_P(TiposEventoMDFe, TitulosEDescricao)
{
    const CasoEvento &c = GetParam();
    TMDFe m;
    Preenche(m, 1);
    FormEvento e;
    PreencheEncerramento(e.ev, Chave(1));
    // Production hides the test notice, so the description can be compared on its own. This has to
    // come after PreencheEncerramento, which sets homologation and the closure type.
    e.ev.InfEvento.tpAmb = TZIDeTipoAmbiente::taProducao;
    e.ev.InfEvento.tpEvento = c.tipo;
    TDetEvento &d = e.ev.InfEvento.detEvento;
    // The fields of several event types are filled at once. The description is compared in full,
    // so a form that printed the driver's data in a cancellation, for instance, would fail.
    d.xJust = QStringLiteral("ERRO NA DIGITACAO");
    d.CPF = QStringLiteral("52998224725");
    d.xNome = QStringLiteral("JOSE MOTORISTA");
    d.xMunCarrega = QStringLiteral("CURITIBA");
    for (int i = 1; i <= 3; ++i) {
        auto *doc = d.infDoc.New();
        // The number is padded with zeros to 13 digits after a prefix of 31, which gives 44. For i
        // = 1 the key ends in 0000000000001, as the expected texts have it.
        doc->chNFe = QStringLiteral("4124051144477700016155001000000%1").arg(i, 13, 10, QLatin1Char('0'));
        doc->xMunDescarga = QStringLiteral("CIDADE %1").arg(i);
    }
    const relatorio::Documento doc = e.Monta(&m);
    // First the labels of the form are compared, then the texts on the page: a label may hold the
    // right text and still be hidden or left out of the layout.
    EXPECT_EQ(e.f.Rotulo(QStringLiteral("rllTituloEvento"))->texto, QString::fromUtf8(c.titulo));
    EXPECT_EQ(e.f.Rotulo(QStringLiteral("rllLinha1"))->texto, QString::fromUtf8(c.linha1));
    EXPECT_EQ(e.f.Rotulo(QStringLiteral("rllLinha2"))->texto, QString::fromUtf8(c.linha2));
    EXPECT_EQ(e.f.Rotulo(QStringLiteral("rllTituloEventoCaixa"))->texto, QString::fromUtf8(c.caixa));
    EXPECT_EQ(e.f.Rotulo(QStringLiteral("rlmDescricao"))->texto, QString::fromUtf8(c.descricao));
    EXPECT_TRUE(e.f.rlb_06_Descricao->visivel);
    EXPECT_FALSE(e.f.Rotulo(QStringLiteral("rllMsgTeste"))->visivel);
    const QStringList textos = Textos(doc, 0);
    EXPECT_TRUE(textos.contains(QString::fromUtf8(c.titulo)));
    EXPECT_TRUE(textos.contains(QString::fromUtf8(c.linha1)));
    // The page holds the memo as separate lines, and contains() on the list wants a whole entry,
    // so the description is searched line by line.
    for (const QString &l : QString::fromUtf8(c.descricao).split(u'\n'))
        EXPECT_TRUE(textos.contains(l)) << l.toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("PRODUÇÃO")));
    EXPECT_TRUE(textos.contains(e.ev.InfEvento.ObterTipoEvento()));
}

// Title and box text are separate values because the box may use a shorter wording, such as DF-e
// for the full document name. In the descriptions the spaces before the colons are part of the
// expected text. The function at the end names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(
    SeteTipos, TiposEventoMDFe,
    ::testing::Values(
        CasoEvento{"Cancelamento", TZIDeTipoEvento::teCancelamento, "CANCELAMENTO",
                   "Não possui valor fiscal, simples representação do Cancelamento indicado abaixo.",
                   "CONSULTE A AUTENTICIDADE DO CANCELAMENTO NO SITE DA SEFAZ AUTORIZADORA.", "CANCELAMENTO",
                   "Protocolo do MDFe Cancelado: 941240000012345\nMotivo do Cancelamento     : ERRO NA DIGITACAO"},
        CasoEvento{"Encerramento", TZIDeTipoEvento::teEncerramento, "ENCERRAMENTO",
                   "Não possui valor fiscal, simples representação do Encerramento indicado abaixo.",
                   "CONSULTE A AUTENTICIDADE DO ENCERRAMENTO NO SITE DA SEFAZ AUTORIZADORA.", "ENCERRAMENTO",
                   "Protocolo do MDFe Encerrado: 941240000012345\nData do Encerramento       : 04/05/2024\n"
                   "Código da UF               : 35\nCódigo do Município        : 3550308"},
        CasoEvento{"InclusaoCondutor", TZIDeTipoEvento::teInclusaoCondutor, "INCLUSÃO DE CONDUTOR",
                   "Não possui valor fiscal, simples representação da Inclusão de Condutor indicada abaixo.",
                   "CONSULTE A AUTENTICIDADE DA INCLUSÃO DE CONDUTOR NO SITE DA SEFAZ AUTORIZADORA.",
                   "INCLUSÃO DE CONDUTOR", "Dados do Motorista\nCPF : 52998224725\nNome: JOSE MOTORISTA"},
        CasoEvento{"InclusaoDFe", TZIDeTipoEvento::teInclusaoDFe, "INCLUSÃO DE DOCUMENTOS FISCAIS ELETRÔNICOS",
                   "Não possui valor fiscal, simples representação da Inclusão de DF-e indicada abaixo.",
                   "CONSULTE A AUTENTICIDADE DA INCLUSÃO DE DF-e NO SITE DA SEFAZ AUTORIZADORA.", "INCLUSÃO DE DF-e",
                   "Chaves das NF-e - Local de Carregamento: CURITIBA\n"
                   "41240511444777000161550010000000000000000001 - CIDADE 1\n"
                   "41240511444777000161550010000000000000000002 - CIDADE 2\n"
                   "41240511444777000161550010000000000000000003 - CIDADE 3"},
        CasoEvento{"PagamentoOperacao", TZIDeTipoEvento::tePagamentoOperacao, "PAGAMENTO DA OPERAÇÃO DE TRANSPORTE",
                   "Não possui valor fiscal, simples representação do Pagamento da Operação de Transporte indicada "
                   "abaixo.",
                   "CONSULTE A AUTENTICIDADE DO PAGAMENTO DA OPERAÇÃO NO SITE DA SEFAZ AUTORIZADORA.",
                   "PAGAMENTO DA OPERAÇÃO DE TRANSPORTE", "Protocolo do MDFe Pago: 941240000012345"},
        CasoEvento{"ConfirmaServico", TZIDeTipoEvento::teConfirmaServMDFe, "CONFIRMAÇÃO DO SERVIÇO DE TRANSPORTE",
                   "Não possui valor fiscal, simples representação da Confirmação do Serviço de Transp. indicada "
                   "abaixo.",
                   "CONSULTE A AUTENTICIDADE DA CONFIRMAÇÃO DO SERVIÇO DE TRANSPORTE NO SITE DA SEFAZ AUTORIZADORA.",
                   "CONFIRMAÇÃO DO SERVIÇO DE TRANSPORTE", "Protocolo de Confirmação do Serviço: 941240000012345"},
        CasoEvento{"AlteracaoPagamento", TZIDeTipoEvento::teAlteracaoPagtoServMDFe,
                   "CANCELAMENTO DO PAGAMENTO DA OPERAÇÃO DE TRANSPORTE",
                   "Não possui valor fiscal, simples representação do Cancelamento do Pag. da Operação de Transp. "
                   "indicada abaixo.",
                   "CONSULTE A AUTENTICIDADE DO CANCELAMENTO DO PAG. DA OPERAÇÃO NO SITE DA SEFAZ AUTORIZADORA.",
                   "CANCELAMENTO DO PAG. DA OPERAÇÃO DE TRANSP.", "Protocolo de Alteração do MDFe Pago: 941240000012345"}),
    [](const ::testing::TestParamInfo<CasoEvento> &i) { return std::string(i.param.nome); });

TEST(EventoMDFeImpresso, SemManifestoNemDocumentoNemEmitente)
{
    FormEvento e;
    PreencheEncerramento(e.ev, Chave(1));
    // A null manifest must not stop the print: the manifest, issuer and access key blocks
    // disappear, and what the event and its answer hold is still shown.
    const relatorio::Documento d = e.Monta(nullptr);
    const QStringList t = Textos(d, 0);
    EXPECT_FALSE(t.contains(QStringLiteral("MANIFESTO ELETRÔNICO DE DOCUMENTOS FISCAIS- MDF-e")));
    EXPECT_FALSE(t.contains(QStringLiteral("EMITENTE")));
    EXPECT_FALSE(t.contains(QStringLiteral("Chave de acesso")));
    EXPECT_TRUE(t.contains(QStringLiteral("ENCERRAMENTO")));
    EXPECT_TRUE(t.contains(QStringLiteral("135 - Evento registrado e vinculado a MDF-e")));
    // Protocol and registration time come from the authority's answer, not from the event sent,
    // whose own time is 17:45:10.
    EXPECT_TRUE(t.contains(QStringLiteral("941240000099999 04/05/2024 17:46:00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Data do Encerramento       : 04/05/2024")));
    // PreencheEncerramento sets homologation, so the notice must appear together with the
    // description and not in its place.
    EXPECT_TRUE(t.contains(QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")));
    // The items band is bound to a table without rows: nothing of it prints.
    EXPECT_EQ(e.f.TabelaItens().quantidade(), 0);
    // The missing blocks and the empty items band must not leave a blank second page behind.
    EXPECT_EQ(d.quantidade(), 1);
}

TEST(EventoMDFeImpresso, ComManifestoDocumentoEEmitente)
{
    TMDFe m;
    Preenche(m, 1);
    // Set here as bare digits so that the expected text below, (41)3333-4444, shows the form's own
    // formatting.
    m.emit.enderEmit.fone = QStringLiteral("4133334444");
    FormEvento e;
    // System and user are joined with a dash into a single text on the page.
    e.damdfe.Sistema = QStringLiteral("Trovex");
    e.damdfe.Usuario = QStringLiteral("MARIA");
    PreencheEncerramento(e.ev, Chave(1));
    const QStringList t = Textos(e.Monta(&m), 0);
    // Each entry has to equal a whole text of the page. The key, tax number, postal code and phone
    // are therefore expected in their printed format and not as stored in the model.
    for (const QString &s : {QStringLiteral("MANIFESTO ELETRÔNICO DE DOCUMENTOS FISCAIS- MDF-e"), QStringLiteral("58"),
                             QStringLiteral("000.000.001"), ZIDeDFeUtil::FormatarChaveAcesso(Chave(1)),
                             QStringLiteral("TRANSPORTES TESTE LTDA"), QStringLiteral("11.222.333/0001-81"),
                             QStringLiteral("RUA XV DE NOVEMBRO, 100"), QStringLiteral("80020-310"),
                             QStringLiteral("CURITIBA - PR"), QStringLiteral("(41)3333-4444"), QStringLiteral("9012345678"),
                             QStringLiteral("Trovex - MARIA"), QStringLiteral("41"), QStringLiteral("110112")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString();
    // The title is left on the report by Montar. It is the one the printer job carries for this
    // event.
    EXPECT_EQ(e.f.RLMDFeEvento.tituloDocumento, QStringLiteral("Evento: 000.000.001"));
}

TEST(EventoMDFeImpresso, TipoSemDescricaoEmHomologacaoSoMostraOAviso)
{
    FormEvento e;
    PreencheEncerramento(e.ev, Chave(1));
    // A type with no description text of its own. In homologation the band must stay visible all
    // the same, because it also carries the test notice; only the memo is hidden.
    e.ev.InfEvento.tpEvento = TZIDeTipoEvento::teNaoMapeado;
    e.Monta(nullptr);
    EXPECT_TRUE(e.f.rlb_06_Descricao->visivel);
    EXPECT_TRUE(e.f.Rotulo(QStringLiteral("rllMsgTeste"))->visivel);
    EXPECT_FALSE(e.f.Rotulo(QStringLiteral("rlmDescricao"))->visivel);
    // A fresh form, so that visibility set by the first Montar cannot carry over into this case.
    FormEvento p;
    PreencheEncerramento(p.ev, Chave(1));
    p.ev.InfEvento.tpEvento = TZIDeTipoEvento::teNaoMapeado;
    p.ev.InfEvento.tpAmb = TZIDeTipoAmbiente::taProducao;
    p.Monta(nullptr);
    // In production there is no notice either. With nothing left to show, the whole band goes,
    // which avoids an empty frame on the page.
    EXPECT_FALSE(p.f.rlb_06_Descricao->visivel);
}
