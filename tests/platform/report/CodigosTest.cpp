/*
 * Checks bar codes and QR codes mostly by a round trip: a report is laid out, saved as PDF, and
 * the symbols on it are read back and compared with the source text. Two tests skip the page and
 * call the generators directly, one to measure symbol width and one to see unsuitable text
 * refused. A generated Simbolo tests false through modulos when nothing could be encoded.
 */
#include "platform/report/CodigoBarras.h"
#include "platform/report/Relatorio.h"

#include "FerramentasPdf.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace relatorio;

namespace {

TEST(Codigos, EveryKindDecodesBackToItsTextFromThePrintedPage)
{
    // The twelve-digit EAN gets its check digit from weights 1 and 3 in turn:
    // 7+24+9+3+0+0+0+0+3+3+1+9 = 59, and 1 more reaches 60, so the reader returns a final 1. The
    // thirteen-digit one already carries its own and must come back unchanged.
    const struct {
        TipoCodigo tipo;
        const char *texto;
        const char *lido; // what a reader returns, with the symbology zbarimg names
    } casos[] = {
        {TipoCodigo::Code128, "TROVEX-2026/abc", "CODE-128:TROVEX-2026/abc"},
        {TipoCodigo::Code128, "35260112345678000190550010000012341000012345", "CODE-128:35260112345678000190550010000012341000012345"},
        {TipoCodigo::Code39, "PROD-0042", "CODE-39:PROD-0042"},
        {TipoCodigo::EAN13, "789100003113", "EAN-13:7891000031131"},   // check digit added
        {TipoCodigo::EAN13, "7891000315507", "EAN-13:7891000315507"},
        {TipoCodigo::ITF, "12345678901234", "I2/5:12345678901234"},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const auto &c : casos) {
        Relatorio r;
        r.titulo().altura = 30;
        r.titulo().codigoBarras({10, 5, 120, 18}, c.tipo, QString::fromLatin1(c.texto));
        const QString arq = dir.filePath(QStringLiteral("codigo%1.pdf").arg(++n));
        ASSERT_TRUE(r.prepara().salvaPDF(arq));
        FerramentasPdf::Guarda(arq, QStringLiteral("Codigo%1.pdf").arg(n));
        // Comparing with a one-item list also fails if the reader finds no symbol or an extra one.
        EXPECT_EQ(FerramentasPdf::LeCodigos(arq, 1), QStringList{QString::fromLatin1(c.lido)}) << c.texto;
    }
}

TEST(Codigos, QRCodeDecodesBackToItsTextWithAccentsAndUrl)
{
    const QString url = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=3526011234567800019065"
                                       "0010000000011000000010|2|2|1|ABCDEF0123456789");
    QTemporaryDir dir;
    Relatorio r;
    r.titulo().altura = 60;
    r.titulo().codigoQR({10, 5, 40, 40}, url);
    // Accents, the ordinal sign and the long dash test the text encoding, which plain ASCII would
    // not.
    r.titulo().codigoQR({80, 5, 30, 30}, QStringLiteral("Conferência nº 7 — ação"));
    const QString arq = dir.filePath(QStringLiteral("qr.pdf"));
    ASSERT_TRUE(r.prepara().salvaPDF(arq));
    FerramentasPdf::Guarda(arq, QStringLiteral("QRCode.pdf"));
    QStringList lidos = FerramentasPdf::LeCodigos(arq, 1);
    // The order in which the reader reports the two symbols is not relied on; sorting puts the
    // capital C before the h of the address.
    lidos.sort();
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("QR-Code:Conferência nº 7 — ação"), QStringLiteral("QR-Code:") + url}));
}

TEST(Codigos, Code128PacksRunsOfDigitsInPairs)
{
    // Set C carries two digits per symbol: fourteen digits take far fewer
    // modules than fourteen letters.
    const Simbolo digitos = GeraCodigoBarras(TipoCodigo::Code128, QStringLiteral("12345678901234"));
    // Letters cost one symbol each, so fourteen of them with start and check make 16 x 11 + 13 +
    // 20 = 209 modules, against 132 for the digits.
    const Simbolo letras = GeraCodigoBarras(TipoCodigo::Code128, QStringLiteral("ABCDEFGHIJKLMN"));
    // Checked first, because the width of a symbol that failed to generate would prove nothing.
    ASSERT_TRUE(digitos.modulos && letras.modulos);
    // start + 7 pairs + check + stop = 10 symbols of 11 modules (stop 13), plus quiet zones.
    EXPECT_EQ(digitos.largura, 11 * 9 + 13 + 20);
    EXPECT_LT(digitos.largura, letras.largura);
}

TEST(Codigos, TextsASymbologyCannotCarryAreRefusedWithAReason)
{
    // The texts fail for different reasons: length, check digit, characters outside the set, an
    // odd count and no text at all. In the second row the right check digit would be 1, not 8.
    const struct {
        TipoCodigo tipo;
        const char *texto;
    } casos[] = {
        {TipoCodigo::EAN13, "78910000311"},     // 11 digits
        {TipoCodigo::EAN13, "7891000031138"},   // wrong check digit
        {TipoCodigo::EAN13, "78910000311A"},
        {TipoCodigo::ITF, "12AB"},
        {TipoCodigo::ITF, "12345"},              // odd: would read back as 012345
        {TipoCodigo::Code39, "minúscula é"},
        {TipoCodigo::Code128, ""},
    };
    for (const auto &c : casos) {
        QString erro;
        const Simbolo s = GeraCodigoBarras(c.tipo, QString::fromUtf8(c.texto), &erro);
        EXPECT_FALSE(s.modulos) << c.texto;
        // A refusal must also fill the message, so the caller has something to show.
        EXPECT_FALSE(erro.isEmpty()) << c.texto;
    }
    QString erro;
    EXPECT_FALSE(GeraCodigoQR(QString(), CodigoQR::Nivel::M, &erro).modulos);
    // 8000 characters exceed even the 7089 digits that the largest QR code holds at its lowest
    // correction level, so no size can fit them.
    EXPECT_FALSE(GeraCodigoQR(QString(8000, u'x'), CodigoQR::Nivel::H, &erro).modulos);
}

TEST(Codigos, ABarCodeTakesItsTextFromTheCurrentRow)
{
    // The leading zeros of 00123 must survive, which shows that the value is carried as text and
    // not as a number.
    FonteTabela dados{{QStringLiteral("CPROD")}};
    dados.adiciona({QStringLiteral("00123")});
    dados.adiciona({QStringLiteral("ABC-9")});
    Relatorio r;
    r.setFonte(&dados);
    r.detalhe().altura = 40;
    // The fixed text is empty and campo names the column, so each detail row has to supply its own
    // code.
    CodigoBarras &b = r.detalhe().codigoBarras({10, 5, 80, 25}, TipoCodigo::Code39, QString());
    b.campo = QStringLiteral("CPROD");
    // This also prints the value as readable text, which the search in the PDF's text at the end
    // relies on.
    b.mostraTexto = true;
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("etiquetas.pdf"));
    ASSERT_TRUE(r.prepara().salvaPDF(arq));
    FerramentasPdf::Guarda(arq, QStringLiteral("Etiquetas.pdf"));
    QStringList lidos = FerramentasPdf::LeCodigos(arq, 1);
    lidos.sort();
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("CODE-39:00123"), QStringLiteral("CODE-39:ABC-9")}));
    const QString texto = FerramentasPdf::Texto(arq);
    EXPECT_TRUE(texto.contains(QStringLiteral("00123")) && texto.contains(QStringLiteral("ABC-9")));
}

} // namespace
