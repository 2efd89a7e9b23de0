// The walks every family's print component shares: one PDF file per item with
// ArquivoPDF following the names, the layouts registered by kind, and emptying the
// stream a printout is written into.
#include "dfe/ZIDeDFeException.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "dfe/print/ZIDeImpressaoDocumentos.h"
#include "testutil/Excecao.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// The settings with the walk open to the test.
class RelatorioAberto : public TZIDeDFeReport
{
public:
    using TZIDeDFeReport::TArquivosPDF;
    using TZIDeDFeReport::SalvarArquivosPDF;
    using TZIDeDFeReport::setArquivoPDF;
};

const QString kCRLF = QStringLiteral("\r\n");

// One rule for building ArquivoPDF, with what a test should see at three moments: while each file
// is written, after the walk, and after a walk cut short. The three rules run through the same
// tests.
struct CasoArquivos {
    const char *nome;
    RelatorioAberto::TArquivosPDF regra;
    // ArquivoPDF as each file is written (a, b, c), and at the end.
    std::vector<QString> duranteCada;
    QString final;
    // ArquivoPDF when writing the second file fails.
    QString aposFalha;
};

// Gives each case its own temporary folder and a report pointed at it, so names left by one rule
// cannot reach another.
class ArquivosPDF : public ::testing::TestWithParam<CasoArquivos>
{
protected:
    void SetUp() override
    {
        // Checked before use, since the expected names are all built from this path.
        ASSERT_TRUE(m_dir.isValid());
        r.setPathPDF(m_dir.path());
    }
    QString Em(const QString &nome) const { return QDir(m_dir.path()).filePath(nome); }
    // Walks a, b, c under the case's rule; `falhaEm` raises on that file.
    std::vector<QString> Percorrer(int falhaEm = -1)
    {
        const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
        // The walk takes pointers, so the three texts are locals that outlive the call.
        const std::vector<const QString *> itens{&a, &b, &c};
        std::vector<QString> vistos;
        // The first function chooses the name and the second stands for the writing of the file.
        // Reading ArquivoPDF inside the second shows whether the rule adds a name before or after
        // its file is written.
        r.SalvarArquivosPDF(
            itens, GetParam().regra,
            [&](const QString &item, bool varios, int) { return r.NomeArquivoPDF(item + QStringLiteral(".pdf"), varios, item); },
            [&](const QString &, const QString &, int indice) {
                // Indices start at 0, so the default of -1 matches no file and the walk runs to
                // its end.
                if (indice == falhaEm)
                    throw std::runtime_error("falhou");
                vistos.push_back(r.ArquivoPDF());
            });
        return vistos;
    }

    QTemporaryDir m_dir;
    RelatorioAberto r;
};

TEST_P(ArquivosPDF, ArquivoPDFSegueOsNomesPelaRegra)
{
    const CasoArquivos &c = GetParam();
    std::vector<QString> esperados;
    // Puts the real folder in place of the mark: "@a.pdf" becomes the temporary path, a slash and
    // a.pdf. Empty entries mean that no name had been set yet.
    for (const QString &v : c.duranteCada)
        esperados.push_back(v.isEmpty() ? v : QString(v).replace(QStringLiteral("@"), m_dir.path() + QLatin1Char('/')));
    EXPECT_EQ(Percorrer(), esperados);
    EXPECT_EQ(r.ArquivoPDF(), QString(c.final).replace(QStringLiteral("@"), m_dir.path() + QLatin1Char('/')));
}

TEST_P(ArquivosPDF, FalhaNoMeioDeixaOsNomesJaDados)
{
    EXPECT_THROW(Percorrer(1), std::runtime_error);
    EXPECT_EQ(r.ArquivoPDF(), QString(GetParam().aposFalha).replace(QStringLiteral("@"), m_dir.path() + QLatin1Char('/')));
}

TEST_P(ArquivosPDF, VariosComOMesmoNomeDocumentoGanhamUmNomeCada)
{
    // One fixed name for three items would make each file replace the one before, so the item's
    // name goes in ahead of the extension: fixo.pdf becomes fixo-a.pdf, fixo-b.pdf and fixo-c.pdf.
    r.setNomeDocumento(Em(QStringLiteral("fixo.pdf")));
    Percorrer();
    const QString ultimo = Em(QStringLiteral("fixo-c.pdf"));
    // Holds for all three rules, because the last name either stands alone or ends the list.
    EXPECT_TRUE(r.ArquivoPDF().endsWith(ultimo)) << r.ArquivoPDF().toStdString();
    // Ultimo keeps a single name, so the full list is compared only for the two rules that
    // accumulate.
    if (GetParam().regra != RelatorioAberto::TArquivosPDF::Ultimo) {
        EXPECT_EQ(r.ArquivoPDF(), Em(QStringLiteral("fixo-a.pdf")) + kCRLF + Em(QStringLiteral("fixo-b.pdf")) + kCRLF + ultimo);
    }
}

// "@" stands for the PDF folder.
INSTANTIATE_TEST_SUITE_P(
    Regras, ArquivosPDF,
    ::testing::Values(
        CasoArquivos{"Ultimo", RelatorioAberto::TArquivosPDF::Ultimo, {QString(), QStringLiteral("@a.pdf"), QStringLiteral("@b.pdf")},
                     QStringLiteral("@c.pdf"), QStringLiteral("@a.pdf")},
        CasoArquivos{"Todos",
                     RelatorioAberto::TArquivosPDF::Todos,
                     {QString(), QStringLiteral("@a.pdf"), QStringLiteral("@a.pdf\r\n@b.pdf")},
                     QStringLiteral("@a.pdf\r\n@b.pdf\r\n@c.pdf"),
                     QStringLiteral("@a.pdf")},
        CasoArquivos{"TodosAntes",
                     RelatorioAberto::TArquivosPDF::TodosAntes,
                     {QStringLiteral("@a.pdf"), QStringLiteral("@a.pdf\r\n@b.pdf"), QStringLiteral("@a.pdf\r\n@b.pdf\r\n@c.pdf")},
                     QStringLiteral("@a.pdf\r\n@b.pdf\r\n@c.pdf"),
                     QStringLiteral("@a.pdf\r\n@b.pdf")}),
    [](const ::testing::TestParamInfo<CasoArquivos> &i) { return std::string(i.param.nome); });

// The counterpart of the case above: with a single item nothing can be overwritten, and the given
// name stays without a suffix. The writing function is empty because only the names matter here.
TEST(ArquivosPDFUmSo, UmItemComNomeDocumentoFicaComONomeDado)
{
    QTemporaryDir dir;
    RelatorioAberto r;
    r.setNomeDocumento(QDir(dir.path()).filePath(QStringLiteral("fixo.pdf")));
    const QString a = QStringLiteral("a");
    const std::vector<const QString *> itens{&a};
    r.SalvarArquivosPDF(
        itens, RelatorioAberto::TArquivosPDF::Todos,
        [&](const QString &item, bool varios, int) { return r.NomeArquivoPDF(item + QStringLiteral(".pdf"), varios, item); },
        [](const QString &, const QString &, int) {});
    EXPECT_EQ(r.ArquivoPDF(), QDir(dir.path()).filePath(QStringLiteral("fixo.pdf")));
}

using Fabrica = std::function<int()>;

TEST(LayoutsImpressao, OsDeInicioORegistradoNoLugarEOAusenteRecusado)
{
    // The second call of each check below runs the factory, so the number tells which one was
    // found.
    TZIDeLayoutsImpressao<int, Fabrica> layouts({{1, [] { return 10; }}, {2, [] { return 20; }}});
    const QString indisponivel = QStringLiteral("Layout do DACTE não disponível.");
    EXPECT_EQ(layouts.Obter<EZIDeDFeException>(1, indisponivel)(), 10);
    // Registering a kind again replaces its factory: 2 now gives 21 instead of 20.
    layouts.Registrar(2, [] { return 21; });
    EXPECT_EQ(layouts.Obter<EZIDeDFeException>(2, indisponivel)(), 21);
    // Kind 3 was never registered, and the refusal carries the caller's message and exception
    // type.
    EXPECT_EXCECAO(EZIDeDFeException, layouts.Obter<EZIDeDFeException>(3, indisponivel), indisponivel);
    // An empty function counts as no layout, so kind 1, which worked above, is refused from here
    // on.
    layouts.Registrar(1, Fabrica{});
    EXPECT_EXCECAO(EZIDeDFeException, layouts.Obter<EZIDeDFeException>(1, indisponivel), indisponivel);
}

// Covers both kinds of stream under both settings. A file loses its content only when truncation
// is asked for, while a buffer is emptied either way.
TEST(EsvaziarStream, ArquivoTruncadoOuSoRebobinadoBufferSempreVazio)
{
    QTemporaryDir dir;
    for (const bool truncar : {true, false}) {
        // Both rounds use the same file name; opening it with Truncate makes the second start from
        // nothing again.
        QFile f(QDir(dir.path()).filePath(QStringLiteral("s.pdf")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
        f.write("0123456789");
        TDFeReportFortes::EsvaziarStream(f, truncar);
        // Writing left the position at 10, so a 0 here comes from EsvaziarStream.
        EXPECT_EQ(f.pos(), 0);
        // When only rewound, the file keeps its 10 bytes, and a shorter printout would leave old
        // bytes after its end.
        EXPECT_EQ(f.size(), truncar ? 0 : 10) << truncar;

        QBuffer b;
        b.open(QIODevice::ReadWrite);
        b.write("0123456789");
        TDFeReportFortes::EsvaziarStream(b, truncar);
        EXPECT_EQ(b.pos(), 0);
        EXPECT_TRUE(b.buffer().isEmpty()) << truncar;
    }
}

} // namespace
