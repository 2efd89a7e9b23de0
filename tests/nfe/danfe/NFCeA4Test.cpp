// The NFC-e on an A4 page, checked in its PDF.
#include "FerramentasPdf.h"
#include "NotasTeste.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "nfe/danfe/ZIDeDANFCeFortesFrA4.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString Plano(const QString &pdf, int pagina = 0)
{
    return FerramentasPdf::Texto(pdf, pagina).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

class NFCeA4 : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Declared before the report so that it is destroyed after it, which lets the report drop the
    // link while this object still exists.
    NotasTeste::Origem origem;
    TZIDeNFeDANFCeFortesA4 a4;
    void SetUp() override
    {
        a4.setPathPDF(dir.path());
        a4.SetZIDeNFe(&origem);
    }
    // Returns the path the report holds after printing. A non-empty second argument also hands the
    // file to Guarda under that name.
    QString Pdf(TNFe &n, const QString &guarda = {})
    {
        a4.ImprimirDANFEPDF(&n);
        if (!guarda.isEmpty())
            FerramentasPdf::Guarda(a4.ArquivoPDF(), guarda);
        return a4.ArquivoPDF();
    }
};

TEST_F(NFCeA4, CanhotoSoNaPrimeiraPaginaESoComConsumidorNomeado)
{
    // Seventy items at 25,00 make the total 1.750,00 and fill more than one page, which the stub
    // check needs.
    auto n = NotasTeste::Nota(70);
    n->dest.CNPJCPF = QStringLiteral("12345678909");
    n->dest.xNome = QStringLiteral("JOSE DA SILVA");
    const QString arq = Pdf(*n, QStringLiteral("nfce-a4.pdf"));
    EXPECT_EQ(arq, dir.filePath(NotasTeste::Chave(1234) + QStringLiteral("-nfe.pdf")));
    ASSERT_GE(FerramentasPdf::Paginas(arq), 2);
    const QString p1 = Plano(arq, 1), p2 = Plano(arq, 2);
    EXPECT_TRUE(p1.contains(QStringLiteral("RECEBEMOS DE MERCADINHO BOA VISTA LTDA OS PRODUTOS / SERVIÇOS CONSTANTES DA "
                                           "NOTA FISCAL INDICADO AO LADO")))
        << p1.toStdString();
    EXPECT_TRUE(p1.contains(QStringLiteral("EMISSÃO: 12/12/2026 - DEST. / REM.: JOSE DA SILVA - VALOR TOTAL: R$ 1.750,00")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Nº 000001234")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Série 001")));
    EXPECT_FALSE(p2.contains(QStringLiteral("RECEBEMOS DE")));
    EXPECT_FALSE(p2.contains(QStringLiteral("DATA DE RECEBIMENTO")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Descrição do Produto")) || FerramentasPdf::Paginas(arq) > 2)
        << "o cabeçalho das colunas se repete";

    // Some expected strings show formatting: the CEP 1310100 regains its zero as 01310-100, the
    // phone 1133334444 becomes (11)3333-4444, and 1.755,00 in cash less 5,00 change is the total.
    const QString tudo = Plano(arq);
    for (const QString &s : {QStringLiteral("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"),
                             QStringLiteral("Não permite aproveitamento de crédito de ICMS"),
                             QStringLiteral("CNPJ: 12.345.678/0001-95"), QStringLiteral("Inscrição Estadual: 123456789012"),
                             QStringLiteral("RUA DAS FLORES, 100 - CENTRO - SAO PAULO - SP - 01310-100 - TEL: (11)3333-4444"),
                             QStringLiteral("2,00 UN"), QStringLiteral("R$ 12,50"), QStringLiteral("Quantidade Total de Itens: 70"),
                             QStringLiteral("VALOR TOTAL : R$ 1.750,00"), QStringLiteral("Dinheiro R$ 1.755,00"),
                             QStringLiteral("Troco : R$ 5,00"), QStringLiteral("ÁREA DE MENSAGEM FISCAL"),
                             QStringLiteral("Número 000001234 Série 001 Emissão 12/12/2026 10:30:15"),
                             QStringLiteral("CNPJ/CPF/ID Estrangeiro -123.456.789-09 JOSE DA SILVA"),
                             QStringLiteral("Consulta via leitor de QR Code"),
                             QStringLiteral("Protocolo de Autorização: 135260000012345 12/12/2026 10:30:20")})
        EXPECT_TRUE(tudo.contains(s)) << s.toStdString() << "\n" << tudo.toStdString().substr(0, 3000);

    // The list must match exactly: one code on the last page, holding the note's own QR text.
    const int ultima = FerramentasPdf::Paginas(arq);
    EXPECT_EQ(FerramentasPdf::LeCodigos(arq, ultima), QStringList{QStringLiteral("QR-Code:") + n->infNFeSupl.qrCode});
}

TEST_F(NFCeA4, SemNomeDoConsumidorNaoHaCanhoto)
{
    // Nota leaves the recipient empty, which suppresses the stub and brings up the
    // unidentified-consumer line.
    auto n = NotasTeste::Nota(3);
    const QString t = Plano(Pdf(*n));
    EXPECT_FALSE(t.contains(QStringLiteral("RECEBEMOS DE")));
    EXPECT_TRUE(t.contains(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")));
    EXPECT_EQ(FerramentasPdf::LeCodigos(a4.ArquivoPDF(), 1), QStringList{QStringLiteral("QR-Code:") + n->infNFeSupl.qrCode});
}

TEST_F(NFCeA4, TributosSeparadosSoFederalEMunicipalSaoServicos)
{
    auto n = NotasTeste::Nota(1);
    // With federal 2,00 and municipal 1,00 but no state amount, the taxes come to 3,00 and the
    // remaining 25,00 - 3,00 = 22,00 is labelled as services.
    a4.ImprimeTributos = TpcnTributos::trbSeparadamente;
    a4.ValorTributosFederais = Currency(2);
    a4.ValorTributosMunicipais = Currency(1);
    const QString t = Plano(Pdf(*n));
    EXPECT_TRUE(t.contains(QStringLiteral("pelos serviços : R$ 22,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Informação dos Tributos Totais (Lei Federal 12.741/2012 ) R$ 3,00")));

    // The report is reused, so the federal and municipal amounts set above still appear beside the
    // new state amount.
    a4.ImprimeTributos = TpcnTributos::trbNormal;
    a4.ValorTributosEstaduais = Currency(4);
    EXPECT_TRUE(Plano(Pdf(*n)).contains(QStringLiteral("Tributos aproxidamente R$: 2,00 Federal, 4,00 Estadual e 1,00 municipal")));
}

TEST_F(NFCeA4, NomeDoPDFPeloNomeDocumentoEPelaMarcaDeCancelada)
{
    auto n = NotasTeste::Nota(1);
    // The file takes this name with its extension replaced by .pdf, while the document data keep
    // x.txt.
    a4.setNomeDocumento(QStringLiteral("x.txt"));
    EXPECT_EQ(Pdf(*n), dir.filePath(QStringLiteral("x.pdf")));
    EXPECT_TRUE(FerramentasPdf::Executa(QStringLiteral("pdfinfo"), {a4.ArquivoPDF()}).contains(QStringLiteral("x.txt")));

    // A fresh report, because a4 now has a document name of its own. Here the name comes from the
    // access key plus the cancelled mark, ending in .xml as a title and in .pdf on disk.
    TZIDeNFeDANFCeFortesA4 outro;
    outro.setPathPDF(dir.path());
    outro.SetZIDeNFe(&origem);
    outro.Cancelada = true;
    EXPECT_EQ(outro.TituloDocumento(*n), NotasTeste::Chave(1234) + QStringLiteral("-cancelado-nfe.xml"));
    outro.ImprimirDANFEPDF(n.get());
    EXPECT_EQ(outro.ArquivoPDF(), dir.filePath(NotasTeste::Chave(1234) + QStringLiteral("-cancelado-nfe.pdf")));
    EXPECT_TRUE(Plano(outro.ArquivoPDF()).contains(QStringLiteral("NF-e CANCELADA")));
}

TEST_F(NFCeA4, NaoEnviadaEmVermelhoESemComponenteRecusa)
{
    auto n = NotasTeste::Nota(1);
    // Replacing the protocol with an empty one makes the note count as not sent.
    n->protNFe = TProcNFe();
    EXPECT_TRUE(Plano(Pdf(*n)).contains(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ")));
    TZIDeNFeDANFCeFortesA4 sem;
    EXPECT_THROW(sem.ImprimirDANFEPDF(n.get()), ZAZOdAzududiza);
}

} // namespace
