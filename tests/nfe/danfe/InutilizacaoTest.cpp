// The number-voiding printout, from the voiding answer held by the component.
#include "FerramentasPdf.h"
#include "NotasTeste.h"
#include "nfe/danfe/ZIDeNFeDAInutRL.h"
#include "testutil/Excecao.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Inutilizacao : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    NotasTeste::Origem origem;
    TZIDeNFeDANFeRL danfe;
    void SetUp() override
    {
        danfe.setPathPDF(dir.path());
        danfe.SetZIDeNFe(&origem);
        NotasTeste::Inutilizacao(origem.inutilizacao);
    }
    // The form gets plain pointers to the fixture's report and answer, so it must not outlive the
    // fixture. They are set before Montar, which fills the labels from them.
    std::unique_ptr<TfrmNFeDAInutRLRetrato> Form(const TNFe *nfe = nullptr)
    {
        auto f = std::make_unique<TfrmNFeDAInutRLRetrato>();
        f->fpDANFe = &danfe;
        f->fpInutNFe = &origem.inutilizacao;
        f->fpNFe = nfe;
        f->Montar();
        return f;
    }
    // A label that does not exist yields an empty string, so a wrong name fails against any
    // non-empty expectation instead of crashing.
    QString Valor(const TfrmNFeDAInutRLRetrato &f, const QString &n) { return f.Rotulo(n) ? f.Rotulo(n)->texto : QString(); }
};

TEST_F(Inutilizacao, CamposDaResposta)
{
    auto f = Form();
    EXPECT_EQ(Valor(*f, QStringLiteral("rllOrgao")), QStringLiteral("35"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllAno")), QStringLiteral("24"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllModelo")), QStringLiteral("55"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllSerie")), QStringLiteral("1"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllNumeracao")), QStringLiteral("15 a 20"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllAmbiente")), QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllStatus")), QStringLiteral("102 - Inutilizacao de numero homologado"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllProtocolo")), QStringLiteral("135240000011111 02/05/2024 14:03:07"));
    // The stored reason holds a semicolon, the component's line mark, which the form turns into
    // CRLF.
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmJustificativa")), QStringLiteral("Falha no sistema de emissao\r\nnumeros pulados"));
}

TEST_F(Inutilizacao, LinhaDoSistemaPeloSistemaEUsuario)
{
    struct Caso {
        QString sistema, usuario, esperado;
    };
    // Blank parts are dropped along with the separator: three spaces and ana give just ana, and
    // with both parts empty the default footer is used.
    const Caso casos[] = {
        {QStringLiteral("ERP"), QStringLiteral("ana"), QStringLiteral("ERP - ana")},
        {QStringLiteral("   "), QStringLiteral("ana"), QStringLiteral("ana")},
        {QStringLiteral("ERP"), QString(), QStringLiteral("ERP")},
        {QString(), QString(), TfrmNFeDAInutRLRetrato::RodapePadrao()},
    };
    for (const Caso &c : casos) {
        danfe.Sistema = c.sistema;
        danfe.Usuario = c.usuario;
        EXPECT_EQ(Valor(*Form(), QStringLiteral("rllSistema")), c.esperado) << c.sistema.toStdString();
    }
}

TEST_F(Inutilizacao, CourierUmPontoMenor)
{
    // Built before the font changes. Both forms share one report, so the sizes can differ only if
    // each form fixed its own while it was built.
    auto times = Form();
    danfe.Fonte.Nome = TNomeFonte::nfCourierNew;
    auto courier = Form();
    for (const QString &n : {QStringLiteral("rllTitulo"), QStringLiteral("rllTitulo2"), QStringLiteral("rllOrgaoTitulo"),
                             QStringLiteral("rlmJustificativa"), QStringLiteral("rllSistema")})
        EXPECT_DOUBLE_EQ(courier->Rotulo(n)->fonte.pointSizeF(), times->Rotulo(n)->fonte.pointSizeF() - 1) << n.toStdString();
}

TEST_F(Inutilizacao, PDFComNomeDoPedidoETituloDaNota)
{
    // The cast picks the overload taking a note over the one taking a device. The file name is the
    // voiding Id without its ID prefix.
    danfe.ImprimirINUTILIZACAOPDF(static_cast<TNFe *>(nullptr));
    const QString sem = danfe.ArquivoPDF();
    EXPECT_EQ(QFileInfo(sem).fileName(), QStringLiteral("35241234567800019555001000000015000000020-procInutNFe.pdf"));
    FerramentasPdf::Guarda(sem, QStringLiteral("inutilizacao.pdf"));
    const QString t = FerramentasPdf::Texto(sem).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    EXPECT_TRUE(t.contains(QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E")));
    EXPECT_TRUE(t.contains(QStringLiteral("15 a 20")));
    EXPECT_TRUE(t.contains(QStringLiteral("numeros pulados")));

    auto n = NotasTeste::Nota(1, 2468);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    danfe.ImprimirINUTILIZACAOPDF(&buf, n.get());
    buf.close();
    // pdfinfo gets a path, so the streamed bytes go to a file first. The title shows note number
    // 2468 padded to nine digits, 000.002.468.
    const QString arq = dir.filePath(QStringLiteral("stream.pdf"));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(buf.data());
    f.close();
    const QString info = FerramentasPdf::Executa(QStringLiteral("pdfinfo"), {arq});
    EXPECT_TRUE(info.contains(QStringLiteral("Inutilização - Nota fiscal nº 000.002.468"))) << info.toStdString();
}

TEST_F(Inutilizacao, SemComponenteVinculadoExplica)
{
    TZIDeNFeDANFeRL solto;
    EXPECT_EXCECAO_CONTEM(std::exception, solto.ImprimirINUTILIZACAOPDF(static_cast<TNFe *>(nullptr)),
                          QStringLiteral("não atribuído"));
}

} // namespace
