// The processed document: nfeProc around NFe, followed by protNFe.
#include "AjudaEscritor.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Gives the note a complete protocol, so that each test changes just the field it is about. nProt
// matters most, because it decides whether the wrapper is written.
void PreencherProtocolo(TNFe &nfe)
{
    TProcNFe &p = nfe.protNFe;
    p.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    p.verAplic = QStringLiteral("PR-v4_7_30");
    p.chNFe = QStringLiteral("41240111222333000181550010000025801876543219");
    // The zone is named so that the expected offset does not depend on the machine's own clock
    // settings.
    p.dhRecbto = QDateTime(QDate(2024, 1, 15), QTime(10, 21, 5), QTimeZone("America/Sao_Paulo"));
    p.nProt = QStringLiteral("141240000012345");
    p.digVal = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
}

// Starts at the root, so a query through it finds nothing unless the nfeProc wrapper is there too.
const QString kInfProt = QStringLiteral("/n:nfeProc/n:protNFe/n:infProt");

} // namespace

// Only nProt is cleared; the other protocol fields stay filled and still do not bring out protNFe.
// NFe is then the root itself.
TEST(EscritorProtocolo, SemNumeroDeProtocoloNaoHaInvolucro)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherProtocolo(nfe);
    nfe.protNFe.nProt.clear();
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Conta(QStringLiteral("/n:NFe")), 1);
    EXPECT_EQ(x.Conta(QStringLiteral("//n:protNFe")), 0);
    EXPECT_EQ(x.Conta(QStringLiteral("//n:nfeProc")), 0);
}

// Both versao attributes follow the version of the note, and protNFe comes after NFe.
TEST(EscritorProtocolo, ProtocoloCompletoNaOrdem)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherProtocolo(nfe);
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Texto(QStringLiteral("/n:nfeProc/@versao")), QStringLiteral("4.00"));
    EXPECT_EQ(x.Texto(QStringLiteral("/n:nfeProc/n:protNFe/@versao")), QStringLiteral("4.00"));
    EXPECT_EQ(x.Filhos(QStringLiteral("/n:nfeProc")), (QStringList{"NFe", "protNFe"}));
    EXPECT_EQ(x.Filhos(kInfProt),
              (QStringList{"tpAmb", "verAplic", "chNFe", "dhRecbto", "nProt", "digVal", "cStat", "xMotivo"}));
    EXPECT_EQ(x.Texto(kInfProt + QStringLiteral("/n:tpAmb")), QStringLiteral("2"));
    EXPECT_EQ(x.Texto(kInfProt + QStringLiteral("/n:dhRecbto")), QStringLiteral("2024-01-15T10:21:05-03:00"));
    EXPECT_EQ(x.Texto(kInfProt + QStringLiteral("/n:cStat")), QStringLiteral("100"));
    EXPECT_EQ(x.Texto(kInfProt + QStringLiteral("/n:xMotivo")), QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join('\n').toStdString();
}

// The protocol is copied as received: empty fields stay as empty elements, no alert.
TEST(EscritorProtocolo, CamposVaziosViramElementosVaziosSemAlerta)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherProtocolo(nfe);
    nfe.protNFe.digVal.clear();
    nfe.protNFe.xMotivo.clear();
    nfe.protNFe.verAplic = QString(30, QLatin1Char('V')); // longer than the layout allows
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    // The count is needed because in Qt an empty string equals a null one, so comparing the text
    // alone may not tell an empty element from an absent one.
    EXPECT_EQ(x.Conta(kInfProt + QStringLiteral("/n:digVal")), 1);
    EXPECT_EQ(x.Texto(kInfProt + QStringLiteral("/n:digVal")), QStringLiteral(""));
    EXPECT_EQ(x.Texto(kInfProt + QStringLiteral("/n:xMotivo")), QStringLiteral(""));
    // All 30 characters come back: the value is neither cut nor reported.
    EXPECT_EQ(x.Texto(kInfProt + QStringLiteral("/n:verAplic")), QString(30, QLatin1Char('V')));
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join('\n').toStdString();
}

// The receipt time is converted to the clock of the state in cUF, whatever zone it was given in,
// and the version decides whether the offset follows it.
TEST(EscritorProtocolo, VersaoEFusoDoEstado)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherProtocolo(nfe);
    // 3.1 has to come out with two decimals, as "3.10".
    nfe.infNFe.versao = 3.1;
    nfe.ide.cUF = 51; // MT, four hours behind
    {
        ConsultaXml x(GerarXml(nfe));
        EXPECT_EQ(x.Texto(QStringLiteral("/n:nfeProc/@versao")), QStringLiteral("3.10"));
        EXPECT_EQ(x.Texto(QStringLiteral("/n:nfeProc/n:protNFe/@versao")), QStringLiteral("3.10"));
        // 10:21:05 in Brasília is 09:21:05 in Cuiabá.
        EXPECT_EQ(x.Texto(kInfProt + QStringLiteral("/n:dhRecbto")), QStringLiteral("2024-01-15T09:21:05-04:00"));
    }
    // A moment given in UTC is shown on the state's clock.
    nfe.protNFe.dhRecbto = QDateTime(QDate(2024, 1, 15), QTime(14, 0, 0), Qt::UTC);
    {
        ConsultaXml x(GerarXml(nfe));
        // 14:00 UTC less four hours is 10:00.
        EXPECT_EQ(x.Texto(kInfProt + QStringLiteral("/n:dhRecbto")), QStringLiteral("2024-01-15T10:00:00-04:00"));
    }
    // Before 3.10 the offset is not written.
    nfe.infNFe.versao = 3.00;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Texto(QStringLiteral("/n:nfeProc/@versao")), QStringLiteral("3.00"));
    // Without the offset the time is still the state's: 10:00:00, not the 14:00:00 given in UTC.
    EXPECT_EQ(x.Texto(kInfProt + QStringLiteral("/n:dhRecbto")), QStringLiteral("2024-01-15T10:00:00"));
}
