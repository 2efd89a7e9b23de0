// The printer side the program installs at start-up: a fiscal printout sent to
// "print" reaches the print queue named in its settings (here a printer that
// writes a PDF file, in place of the system's queue), or the preview window.
#include "FerramentasPdf.h"
#include "NotaMinima.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "fiscal/ServicosFiscaisPrincipal.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "testutil/Excecao.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both ends of the printing path are replaced here: the printer factory notes the queue name it is
// asked for and returns a printer that writes a PDF, and the viewer notes the title and page count
// it is given. A test sets MostraPreview and Impressora on the DANFE, calls Imprimir and then
// looks at the two lists and at whether the file of fila() exists.
class SaidaImpressaoPrograma : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As main() does: the fiscal services, the printer output among them.
        TZIDeDFeReport::setSaidaImpressao({});
        // The output hook was emptied just above, so the assertion that follows can hold only if
        // this call installed one.
        ConectarServicosFiscaisPrincipal();
        ASSERT_TRUE(TZIDeDFeReport::SaidaImpressao());
        // This function and the viewer below capture the fixture itself, so both must be removed
        // before it is destroyed.
        relatorio::setFabricaImpressora([this](const QString &nome) -> std::unique_ptr<QPrinter> {
            filasPedidas << nome;
            if (nome != QLatin1String("Balcao-Laser"))
                return nullptr; // no such queue
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(fila());
            return p;
        });
        relatorio::setVisualizador([this](const relatorio::Documento &doc, QWidget *, const QString &titulo) {
            previas << titulo;
            paginasPrevia = doc.quantidade();
        });
        TNFe &nota = nfe.NotasFiscais().Add()->NFe();
        PreencherNotaMinima(nota);
        // The key is computed from the note's own fields, so the note has to be filled first. It
        // is kept because the printed bar code is later compared with it.
        chave = ZIDeDFeUtil::GerarChaveAcesso(nota.ide.cUF, nota.ide.dhEmi, nota.emit.CNPJCPF, nota.ide.serie,
                                              nota.ide.nNF, 1, nota.ide.cNF, nota.ide.mod);
        nota.infNFe.Id = QStringLiteral("NFe") + chave;
        nfe.SetDANFE(&danfe);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, danfe before nfe, so the note component must let
        // go of its pointer here.
        nfe.SetDANFE(nullptr);
        relatorio::setFabricaImpressora({});
        relatorio::setVisualizador({});
        TZIDeDFeReport::setSaidaImpressao({});
    }
    QString fila() const { return dir.filePath(QStringLiteral("fila.pdf")); }

    QTemporaryDir dir;
    QStringList filasPedidas;
    QStringList previas;
    int paginasPrevia = 0;
    QString chave;
    TZIDeNFe nfe;
    TZIDeNFeDANFeRL danfe;
};

TEST_F(SaidaImpressaoPrograma, ImprimirSemPreviaVaiParaAFilaDaImpressoraConfigurada)
{
    danfe.MostraPreview = false;
    danfe.Impressora = QStringLiteral("Balcao-Laser");
    nfe.NotasFiscais().Imprimir();
    // Comparing the whole list also proves that the queue was asked for once and not again.
    EXPECT_EQ(filasPedidas, QStringList{QStringLiteral("Balcao-Laser")});
    EXPECT_TRUE(previas.isEmpty());
    // Fatal on purpose: the checks below read this file.
    ASSERT_TRUE(QFile::exists(fila()));
    FerramentasPdf::Guarda(fila(), QStringLiteral("danfe-na-fila.pdf"));
    EXPECT_EQ(FerramentasPdf::Paginas(fila()), 1);
    EXPECT_TRUE(FerramentasPdf::Texto(fila(), 1).contains(QStringLiteral("DANFE")));
    EXPECT_TRUE(FerramentasPdf::LeCodigos(fila(), 1).contains(QStringLiteral("CODE-128:") + chave));
}

TEST_F(SaidaImpressaoPrograma, ComPreviaAbreAJanelaDePreviaENaoAFila)
{
    danfe.MostraPreview = true;
    danfe.Impressora = QStringLiteral("Balcao-Laser");
    nfe.NotasFiscais().Imprimir();
    EXPECT_TRUE(filasPedidas.isEmpty());
    EXPECT_EQ(previas, QStringList{QStringLiteral("DANFe")});
    // No file is written on this path, so the page count comes from the document handed to the
    // viewer.
    EXPECT_EQ(paginasPrevia, 1);
    EXPECT_FALSE(QFile::exists(fila()));
}

TEST_F(SaidaImpressaoPrograma, FilaInexistenteLevantaErroComONomeDaImpressora)
{
    danfe.MostraPreview = false;
    // The factory knows only "Balcao-Laser" and answers null for this name, which Imprimir must
    // turn into an error.
    danfe.Impressora = QStringLiteral("Deposito");
    EXPECT_EXCECAO_CONTEM(std::exception, nfe.NotasFiscais().Imprimir(), QStringLiteral("Impressora não encontrada: Deposito"));
    EXPECT_FALSE(QFile::exists(fila()));
}

// Without a stand-in, the name goes to the system's print queues: one that
// does not exist is refused by name.
TEST_F(SaidaImpressaoPrograma, SemSubstitutoOPedidoVaiAsFilasDoSistema)
{
    relatorio::setFabricaImpressora({});
    danfe.MostraPreview = false;
    danfe.Impressora = QStringLiteral("Fila-Que-Nao-Existe-No-Sistema");
    // Checks the premise first: the system really has no queue of this name, so the error below
    // comes from the lookup.
    EXPECT_EQ(relatorio::impressoraDoSistema(danfe.Impressora), nullptr);
    EXPECT_EXCECAO_CONTEM(std::exception, nfe.NotasFiscais().Imprimir(), QStringLiteral("Fila-Que-Nao-Existe-No-Sistema"));
}

} // namespace
