// The printout of a voided range of CT-e numbers.
#include "AjudaImpressaoCTe.h"
#include "FerramentasPdf.h"
#include "cte/print/ZIDeCTeDAInutRL.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cte;
using namespace AjudaImpressaoCTe;

namespace {

// Holds a filled voiding request and the printer object tied to it. Tests either build the form
// directly and read its labels, or print through dacte and examine the PDF or the recorded output.
class InutilizacaoCTe : public ::testing::Test
{
protected:
    // Declared first, so it is destroyed last and the folder outlives the objects that write into
    // it.
    QTemporaryDir dir;
    TZIDeCTe componente;
    TZIDeCTeDACTeRL dacte;
    void SetUp() override
    {
        // The program folder is a static setting shared by the whole process, not a property of
        // dacte.
        TZIDeDFeReport::setPastaPrograma(dir.path());
        dacte.setPathPDF(dir.path() + QStringLiteral("/pdf"));
        // dacte receives the address of componente, which is declared before it and so is
        // destroyed after it.
        dacte.SetZIDeCTE(&componente);
        Inutilizacao(componente.InutCTe());
    }
    // Cleared because the temporary folder goes away with the fixture, and a later test would
    // otherwise inherit a path that no longer exists.
    void TearDown() override { TZIDeDFeReport::setPastaPrograma({}); }
    // Both pointers must be set before Montar, which fills the labels from them. The form does not
    // own what they point to, so it must not outlive the fixture. A test that changes componente
    // or dacte calls this again for a fresh form.
    std::unique_ptr<TfrmCTeDAInutRLRetrato> Form()
    {
        auto f = std::make_unique<TfrmCTeDAInutRLRetrato>();
        f->fpDACTe = &dacte;
        f->fpInutCTe = &componente.InutCTe();
        f->Montar();
        return f;
    }
    // A label that does not exist gives a marker text, so the comparison fails with a readable
    // message instead of dereferencing null.
    static QString Valor(const TfrmCTeDAInutRLRetrato &f, const QString &n)
    {
        return f.Rotulo(n) ? f.Rotulo(n)->texto : QStringLiteral("<ausente>");
    }
};

// Numbers print without leading zeros, the status joins code and reason with a dash, and the
// protocol is followed by its date and time.
TEST_F(InutilizacaoCTe, FaixaEInteirosSimples)
{
    auto f = Form();
    EXPECT_EQ(Valor(*f, QStringLiteral("rllNumeracao")), QStringLiteral("10 a 15"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllSerie")), QStringLiteral("1"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllModelo")), QStringLiteral("57"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllAno")), QStringLiteral("24"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllOrgao")), QStringLiteral("41"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllStatus")), QStringLiteral("102 - Inutilizacao de numero homologado"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllProtocolo")), QStringLiteral("141240000077777 14/12/2024 11:00:01"));
    EXPECT_EQ(f->RLCTeInut.tituloDocumento, QStringLiteral("Inutilização"));
}

// The environment is the request's own; the answer's is not looked at.
TEST_F(InutilizacaoCTe, AmbientePeloPedido)
{
    EXPECT_EQ(Valor(*Form(), QStringLiteral("rllTipoAmbiente")), QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    componente.InutCTe().tpAmb = TZIDeTipoAmbiente::taProducao;
    // The answer gets the opposite value on purpose: a form that read it would print the
    // homologation text and fail.
    componente.InutCTe().RetInutCTe().tpAmb = TZIDeTipoAmbiente::taHomologacao;
    EXPECT_EQ(Valor(*Form(), QStringLiteral("rllTipoAmbiente")), QStringLiteral("PRODUÇÃO"));
}

TEST_F(InutilizacaoCTe, RodapePeloSistemaEUsuario)
{
    struct Caso {
        QString sistema, usuario, esperado;
    };
    // The default footer appears when both names are empty. With only a user the separator stays,
    // giving " - ana". Each row sets both fields, because dacte keeps the values of the row
    // before.
    for (const Caso &c : {Caso{QString(), QString(), TfrmCTeDAInutRLRetrato::RodapePadrao()},
                          Caso{QString(), QStringLiteral("ana"), QStringLiteral(" - ana")},
                          Caso{QStringLiteral("Trovex"), QStringLiteral("ana"), QStringLiteral("Trovex - ana")}}) {
        dacte.Sistema = c.sistema;
        dacte.Usuario = c.usuario;
        EXPECT_EQ(Valor(*Form(), QStringLiteral("rllSistema")), c.esperado);
    }
    EXPECT_EQ(Valor(*Form(), QStringLiteral("rllDataHoraImpressao")), QStringLiteral("DATA E HORA DA IMPRESSÃO: "));
}

// The form is wired by hand because Form() ties it to the filled request. vazio is declared before
// f, so it outlives the form that points to it.
TEST_F(InutilizacaoCTe, RespostaVaziaImprimeZeros)
{
    TinutCTe vazio;
    auto f = std::make_unique<TfrmCTeDAInutRLRetrato>();
    f->fpDACTe = &dacte;
    f->fpInutCTe = &vazio;
    f->Montar();
    EXPECT_EQ(Valor(*f, QStringLiteral("rllNumeracao")), QStringLiteral("0 a 0"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllStatus")), QStringLiteral("0 - "));
    // Even with nothing filled in, the report must still prepare with a count of one.
    EXPECT_EQ(f->RLCTeInut.prepara().quantidade(), 1);
}

TEST_F(InutilizacaoCTe, PDFPeloComponente)
{
    dacte.ImprimirINUTILIZACAOPDF();
    // The name joins 41, year 24, the 14-digit CNPJ, model 57, the series padded to three digits
    // (001) and both ends of the range padded to nine (000000010 and 000000015).
    const QString esperado = dir.path() + QStringLiteral("/pdf/41241122233300018157001000000010000000015-procInutCTe.pdf");
    EXPECT_EQ(dacte.ArquivoPDF(), esperado);
    // Stops here when the file is missing, since the checks below all read it.
    ASSERT_TRUE(QFile::exists(esperado));
    FerramentasPdf::Guarda(esperado, QStringLiteral("inutilizacao.pdf"));
    const QString texto = FerramentasPdf::Texto(esperado);
    for (const char *s : {"INUTILIZAÇÃO DE NUMERAÇÃO DA CT-E", "NÚMERAÇÃO INUTILIZADA", "10 a 15", "JUSTIFICATIVA",
                          "Numeracao pulada por falha do sistema emissor", "HOMOLOGAÇÃO - SEM VALOR FISCAL"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s;
    // Without a CT-e the PDF keeps no title of a document.
    EXPECT_EQ(InfoPdf(esperado, QStringLiteral("Title")), QString());
    EXPECT_EQ(InfoPdf(esperado, QStringLiteral("Subject")), QString());
}

TEST_F(InutilizacaoCTe, PDFComCTeLevaTituloEAssunto)
{
    TCTe cte;
    Preenche(cte, 4567);
    // With a CT-e passed in, its number goes into the title padded to nine digits and grouped by
    // dots, so 4567 becomes 000.004.567. The subject carries the CNPJ as bare digits.
    dacte.ImprimirINUTILIZACAOPDF(&cte);
    EXPECT_EQ(InfoPdf(dacte.ArquivoPDF(), QStringLiteral("Title")),
              QStringLiteral("Inutilização - Conhecimento nº 000.004.567"));
    EXPECT_EQ(InfoPdf(dacte.ArquivoPDF(), QStringLiteral("Subject")),
              QStringLiteral("Número:000.004.567; Data de emissão: 14/12/2024; Destinatário: Mercado Bom Preço; CNPJ: "
                             "98765432000110"));
}

TEST_F(InutilizacaoCTe, ImprimirVaiParaASaida)
{
    // Must exist before the print call: it is not handed to dacte, yet the job is recorded in its
    // list.
    SaidaGravada saida;
    dacte.MostraPreview = true;
    dacte.ImprimirINUTILIZACAO();
    // An assertion rather than an expectation, because the lines below index the first entry.
    ASSERT_EQ(saida.pedidos.size(), 1u);
    EXPECT_EQ(saida.pedidos[0].titulo, QStringLiteral("Inutilização"));
    EXPECT_TRUE(saida.pedidos[0].preview);
    EXPECT_TRUE(TextoTudo(saida.pedidos[0].documento).contains(QStringLiteral("10 a 15")));
}

} // namespace
