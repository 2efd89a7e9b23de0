// The DANFE component: layout choice, one job for several notes, PDF names
// and the stream form. A small layout stands in for the real ones.
#include "FerramentasPdf.h"
#include "NotasTeste.h"
#include "dfe/ZIDeDFeException.h"
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "testutil/Excecao.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A one-page layout: the note's key and the page number of its own numbering.
class LayoutTeste : public TfrlDANFeRL
{
public:
    explicit LayoutTeste(const QString &nome) : m_nome(nome) {}
    // The title carries the layout's name and the note's Id as text, which lets the tests find out
    // from the finished PDF which note was printed.
    void Montar() override
    {
        RLNFe.papel = relatorio::Papel::A4();
        // The source is a member, so the address given here stays valid for as long as the layout
        // lives.
        RLNFe.setFonte(&m_linha);
        RLNFe.titulo().altura = 10;
        RLNFe.titulo().rotulo({0, 0, 150, 8}, m_nome + QStringLiteral(" ") + fpNFe->infNFe.Id);
        RLNFe.rodapePagina().altura = 6;
        // The two marks take the page number and the total, which is what the numbering test reads
        // from the document.
        RLNFe.rodapePagina().numeroPagina({0, 0, 60, 5}, QStringLiteral("Folha %1/%2"));
    }

private:
    QString m_nome;
    // A source with one row and no values; the title and footer above ask it for no field.
    struct UmaLinha : relatorio::FonteDados {
        int quantidade() const override { return 1; }
        QVariant valor(int, const QString &) const override { return {}; }
    } m_linha;
};

// An event printout that names the event and the note it was paired with.
class EventoTeste : public TfrlDANFeEventoRL
{
public:
    // Prints the event's Id beside that of its note. fpNFe may be null, and the word NENHUMA then
    // makes the missing pair visible to the tests.
    void Montar() override
    {
        RLEvento.papel = relatorio::Papel::A4();
        RLEvento.setFonte(&m_linha);
        RLEvento.titulo().altura = 10;
        RLEvento.titulo().rotulo({0, 0, 190, 8}, QStringLiteral("EVENTO %1 NOTA %2")
                                                     .arg(fpEvento->infEvento.Id, fpNFe ? fpNFe->infNFe.Id : QStringLiteral("NENHUMA")));
    }

private:
    struct UmaLinha : relatorio::FonteDados {
        int quantidade() const override { return 1; }
        QVariant valor(int, const QString &) const override { return {}; }
    } m_linha;
};

// Connects a component to a source of notes and events that each test fills for itself. Members
// are destroyed in reverse order, so the component goes before the source it points to, and the
// folder goes last.
class ComponenteDANFe : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    NotasTeste::Origem origem;
    TZIDeNFeDANFeRL danfe;

    void SetUp() override
    {
        // Layouts are registered on the class, not on this object, so each SetUp registers them
        // again over those of the test before.
        for (auto l : {TLayoutDANFe::Retrato, TLayoutDANFe::Paisagem, TLayoutDANFe::Simplificado, TLayoutDANFe::Etiqueta}) {
            const QString nome = QStringLiteral("LAYOUT%1").arg(int(l));
            // The name is captured by value because the factory runs after the loop variable is
            // gone.
            TZIDeNFeDANFeRL::RegistrarLayout(l, [nome] {
                auto f = std::make_unique<LayoutTeste>(nome);
                return f;
            });
        }
        TZIDeNFeDANFeRL::RegistrarLayoutEvento([] { return std::make_unique<EventoTeste>(); });
        danfe.setPathPDF(dir.path());
        danfe.SetZIDeNFe(&origem);
    }
    // The output function is shared by the whole class and the tests' lambdas hold references to
    // their locals. Left in place, it would be called in a later test with those locals gone.
    void TearDown() override { TZIDeDFeReport::setSaidaImpressao({}); }
};

// The label flag counts only for the portrait and NFC-e types; landscape and simplified keep their
// own layout even with it on.
TEST_F(ComponenteDANFe, EscolhaDoLayoutPeloTipo)
{
    struct Caso {
        TZIDeTipoImpressao tipo;
        bool etiqueta;
        TLayoutDANFe esperado;
    };
    const Caso casos[] = {
        {TZIDeTipoImpressao::tiRetrato, false, TLayoutDANFe::Retrato},
        {TZIDeTipoImpressao::tiPaisagem, true, TLayoutDANFe::Paisagem},
        {TZIDeTipoImpressao::tiSimplificado, true, TLayoutDANFe::Simplificado},
        {TZIDeTipoImpressao::tiNFCe, false, TLayoutDANFe::Retrato},
        {TZIDeTipoImpressao::tiNFCe, true, TLayoutDANFe::Etiqueta},
        {TZIDeTipoImpressao::tiRetrato, true, TLayoutDANFe::Etiqueta},
    };
    for (const auto &c : casos) {
        danfe.SetTipoDANFE(c.tipo);
        danfe.Etiqueta = c.etiqueta;
        EXPECT_EQ(danfe.LayoutEscolhido(), c.esperado) << int(c.tipo) << c.etiqueta;
    }
}

TEST_F(ComponenteDANFe, RetratoNuncaMostraEAN)
{
    // Nothing has set the type yet, and the request has no visible effect.
    danfe.SetExibeEAN(true);
    EXPECT_FALSE(danfe.ExibeEAN());
    danfe.SetTipoDANFE(TZIDeTipoImpressao::tiPaisagem);
    // Asked for again after the change of type, so the test does not depend on whether the earlier
    // request was remembered.
    danfe.SetExibeEAN(true);
    EXPECT_TRUE(danfe.ExibeEAN());
    // Going back to portrait hides the EAN even though it was just switched on.
    danfe.SetTipoDANFE(TZIDeTipoImpressao::tiRetrato);
    EXPECT_FALSE(danfe.ExibeEAN());
}

TEST_F(ComponenteDANFe, TresNotasNumSoTrabalhoCadaUmaComSuaNumeracao)
{
    for (int i = 0; i < 3; ++i)
        origem.notas.push_back(NotasTeste::Nota(1, 10 + i));
    QList<int> numeros, totais;
    int paginas = 0;
    // Receives the print job in place of a printer. The page count is assigned while the numbers
    // are appended, so a 3 can only come from one job holding all three pages; three separate jobs
    // would leave 1.
    TZIDeDFeReport::setSaidaImpressao([&](const TPedidoImpressao &p) {
        paginas = p.documento->quantidade();
        for (const auto &pg : p.documento->paginas()) {
            numeros << pg.numero;
            totais << pg.total;
        }
    });
    // A null note means all the notes of the source.
    danfe.ImprimirDANFE(nullptr);
    EXPECT_EQ(paginas, 3);
    // Each note starts again at 1 of 1 instead of running 1, 2, 3 of 3.
    EXPECT_EQ(numeros, (QList<int>{1, 1, 1}));
    EXPECT_EQ(totais, (QList<int>{1, 1, 1}));
}

TEST_F(ComponenteDANFe, PDFDeCadaNotaComNomesNoArquivoPDF)
{
    origem.notas.push_back(NotasTeste::Nota(1, 20));
    origem.notas.push_back(NotasTeste::Nota(1, 21));
    // The cast gives the null pointer the note's type, which settles the overload; being null, it
    // asks for every loaded note.
    danfe.ImprimirDANFEPDF(static_cast<TNFe *>(nullptr));
    const QString a = dir.filePath(NotasTeste::Chave(20) + QStringLiteral("-nfe.pdf"));
    const QString b = dir.filePath(NotasTeste::Chave(21) + QStringLiteral("-nfe.pdf"));
    EXPECT_EQ(danfe.ArquivoPDF(), a + QStringLiteral("\r\n") + b);
    ASSERT_TRUE(QFile::exists(a));
    ASSERT_TRUE(QFile::exists(b));
    EXPECT_TRUE(FerramentasPdf::Texto(b).contains(NotasTeste::Chave(21)));
    // The title is read from the PDF's properties, where number 20 is shown with nine digits in
    // groups of three.
    EXPECT_TRUE(FerramentasPdf::Executa(QStringLiteral("pdfinfo"), {a}).contains(QStringLiteral("DANFE - Nota fiscal nº 000.000.020")));

    // One name given for several notes: each note gets its own file, none written over.
    danfe.setNomeDocumento(QStringLiteral("fixo"));
    danfe.ImprimirDANFEPDF(static_cast<TNFe *>(nullptr));
    // The key is placed after the given name, and the extension is added although the name was
    // given without one.
    const QString fa = dir.filePath(QStringLiteral("fixo-") + NotasTeste::Chave(20) + QStringLiteral(".pdf"));
    const QString fb = dir.filePath(QStringLiteral("fixo-") + NotasTeste::Chave(21) + QStringLiteral(".pdf"));
    EXPECT_EQ(danfe.ArquivoPDF(), fa + QStringLiteral("\r\n") + fb);
    EXPECT_TRUE(FerramentasPdf::Texto(fa).contains(NotasTeste::Chave(20)));
    EXPECT_TRUE(FerramentasPdf::Texto(fb).contains(NotasTeste::Chave(21)));
    // Has to be checked here, since the single-note call just below does create fixo.pdf.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fixo.pdf"))));

    // One note keeps the name as given.
    danfe.ImprimirDANFEPDF(origem.notas[0].get());
    EXPECT_EQ(danfe.ArquivoPDF(), dir.filePath(QStringLiteral("fixo.pdf")));
    EXPECT_TRUE(FerramentasPdf::Texto(dir.filePath(QStringLiteral("fixo.pdf"))).contains(NotasTeste::Chave(20)));
}

TEST_F(ComponenteDANFe, StreamGuardaSoAUltimaNotaESemStreamRecusa)
{
    origem.notas.push_back(NotasTeste::Nota(1, 30));
    origem.notas.push_back(NotasTeste::Nota(1, 31));
    // Notes are already loaded, so the refusal is due to the missing stream alone.
    EXPECT_EXCECAO(EZIDeDFeException, danfe.ImprimirDANFEPDF(nullptr, nullptr), QStringLiteral("AStream precisa estar definido"));
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    // Old content, with the position left at its end. If the stream were not emptied first, its
    // data would still begin with x and the check for %PDF would fail.
    buf.write(QByteArray(100000, 'x'));
    danfe.ImprimirDANFEPDF(&buf, nullptr);
    // The text tool takes a file path, so the stream's bytes are saved to disk before being read.
    const QString arq = dir.filePath(QStringLiteral("s.pdf"));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(buf.data());
    f.close();
    EXPECT_TRUE(buf.data().startsWith("%PDF"));
    const QString t = FerramentasPdf::Texto(arq);
    // Notes 30 and 31 go to the same stream in turn, and each takes the place of what was there,
    // so only 31 is left.
    EXPECT_TRUE(t.contains(NotasTeste::Chave(31)));
    EXPECT_FALSE(t.contains(NotasTeste::Chave(30)));
}

TEST_F(ComponenteDANFe, CanceladaSoDuranteAImpressao)
{
    auto n = NotasTeste::Nota(1);
    bool durante = false;
    // The flag is read inside the output function, the one moment at which it should be on.
    // Because durante starts false, the test also fails if nothing is printed.
    TZIDeDFeReport::setSaidaImpressao([&](const TPedidoImpressao &) { durante = danfe.Cancelada; });
    danfe.ImprimirDANFECancelado(n.get());
    EXPECT_TRUE(durante);
    // The component clears the flag by itself, so the next note is not printed as cancelled.
    EXPECT_FALSE(danfe.Cancelada);
    EXPECT_THROW(danfe.ImprimirDANFEResumido(n.get()), EZIDeDFeException);
}

TEST_F(ComponenteDANFe, EventosComANotaDaMesmaChaveOuSemNota)
{
    origem.notas.push_back(NotasTeste::Nota(1, 40));
    origem.NovoEvento(40, 1);
    origem.NovoEvento(40, 2);
    origem.NovoEvento(99, 1); // no loaded note has this key
    danfe.ImprimirEVENTOPDF(static_cast<TNFe *>(nullptr));
    const QStringList nomes = danfe.ArquivoPDF().split(QStringLiteral("\r\n"));
    // Stops the test on a wrong count, because the names are indexed below.
    ASSERT_EQ(nomes.size(), 3);
    const QString idNota = origem.notas[0]->infNFe.Id;
    // The event's Id is its type, the note's key and the sequence in two digits: 110111, the key,
    // then 01.
    const QString ev1 = QStringLiteral("110111") + NotasTeste::Chave(40) + QStringLiteral("01");
    EXPECT_EQ(nomes[0], dir.filePath(ev1 + QStringLiteral("-procEventoNFe.pdf")));
    EXPECT_TRUE(FerramentasPdf::Texto(nomes[0]).contains(QStringLiteral("NOTA ") + idNota));
    EXPECT_TRUE(FerramentasPdf::Texto(nomes[1]).contains(QStringLiteral("NOTA ") + idNota));
    // An event whose note is not loaded is still printed, with a null note passed to the layout.
    EXPECT_TRUE(FerramentasPdf::Texto(nomes[2]).contains(QStringLiteral("NOTA NENHUMA")));
    EXPECT_TRUE(FerramentasPdf::Executa(QStringLiteral("pdfinfo"), {nomes[0]})
                    .contains(QStringLiteral("Evento - Nota fiscal nº 000.000.040")));

    // With a note given, the stream holds only that note's first event.
    auto outra = NotasTeste::Nota(1, 99);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    danfe.ImprimirEVENTOPDF(&buf, outra.get());
    const QString arq = dir.filePath(QStringLiteral("ev.pdf"));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(buf.data());
    f.close();
    const QString t = FerramentasPdf::Texto(arq);
    EXPECT_TRUE(t.contains(QStringLiteral("110111") + NotasTeste::Chave(99) + QStringLiteral("01 NOTA ") + outra->infNFe.Id));
    // Events of note 40 are still in the source and must stay out of this stream.
    EXPECT_FALSE(t.contains(ev1));
}

TEST_F(ComponenteDANFe, EventosComUmNomeDadoGanhamUmArquivoCada)
{
    origem.notas.push_back(NotasTeste::Nota(1, 41));
    origem.NovoEvento(41, 1);
    origem.NovoEvento(41, 2);
    // Given with its extension this time: the event's Id goes between eventos and .pdf, so the two
    // events of one note do not share a file.
    danfe.setNomeDocumento(QStringLiteral("eventos.pdf"));
    danfe.ImprimirEVENTOPDF(static_cast<TNFe *>(nullptr));
    const QString ev1 = QStringLiteral("110111") + NotasTeste::Chave(41) + QStringLiteral("01");
    const QString ev2 = QStringLiteral("110111") + NotasTeste::Chave(41) + QStringLiteral("02");
    const QStringList nomes = danfe.ArquivoPDF().split(QStringLiteral("\r\n"));
    // Compares the whole list, order included, and stops here on a difference because both entries
    // are opened next.
    ASSERT_EQ(nomes, (QStringList{dir.filePath(QStringLiteral("eventos-") + ev1 + QStringLiteral(".pdf")),
                                  dir.filePath(QStringLiteral("eventos-") + ev2 + QStringLiteral(".pdf"))}));
    // The names alone could be right with the contents swapped, so each file is searched for its
    // own event.
    EXPECT_TRUE(FerramentasPdf::Texto(nomes[0]).contains(ev1));
    EXPECT_TRUE(FerramentasPdf::Texto(nomes[1]).contains(ev2));
}

} // namespace
