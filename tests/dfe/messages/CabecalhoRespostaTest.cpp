// The answer header: the rules by which a reader takes it, the services' field sets
// taking it whole from their reader and emptying it, and the protocol of a document
// taken whole from a receipt answer and carried by the NF-e's processed form.
#include "Apoio.h"

#include "dfe/messages/ZIDeCabecalhoResposta.h"
#include "dfe/messages/ZIDeConsReciDFe.h"
#include "dfe/messages/ZIDeConsStatServ.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/messages/ZIDeProcNFe.h"
#include "dfe/messages/ZIDeRetEnvDFe.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeLeitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// A header reader reached from outside: reads `xml` with the rules, the header in
// the root or in its child `grupo`.
class LeitorCabecalho : public TCabecalhoResposta
{
public:
    // False here is what the cases count as a refusal. The lambda's own answer is a fixed true and
    // the result of LerCabecalho is not used, so a refusal has to reach LerRaiz by some other way
    // than a return value.
    bool Ler(const QString &xml, const TRegrasCabecalho &regras, const char *grupo = nullptr)
    {
        return LeituraResposta::LerRaiz(xml, [&](const TZIDeXmlNode *raiz) {
            // With no group the fields are looked for in the root itself. The root goes in even
            // when there is a group, because the version is the root's in both forms.
            LerCabecalho(raiz, regras, grupo ? LeituraXml::No(raiz, grupo) : nullptr);
            return true;
        });
    }
};

// Both values are text so that a case can write what a number or an enum could not hold, such as
// an empty tpAmb or a cStat of 10x. The other fields are fixed, and the test compares them with
// the same literals.
QString RespostaComCabecalho(const char *tpAmb, const char *cStat)
{
    return QStringLiteral("<retX xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>%1</tpAmb>"
                          "<verAplic>SP-2</verAplic><cStat>%2</cStat><xMotivo>Ok</xMotivo><cUF>35</cUF></retX>")
        .arg(QLatin1String(tpAmb), QLatin1String(cStat));
}

// A plain value standing for a rule set, so that a case stays a simple table row; RegrasDoCaso
// makes the TRegrasCabecalho object when the test runs.
enum class RegraCabecalho { Convertidas, Lenientes, Estritas };

TRegrasCabecalho RegrasDoCaso(RegraCabecalho r)
{
    switch (r) {
    case RegraCabecalho::Convertidas:
        return TRegrasCabecalho::Convertidas();
    case RegraCabecalho::Lenientes:
        return TRegrasCabecalho::Lenientes();
    // Estritas leaves the switch and uses the return below it, which also gives the function a
    // result for a value that has no case of its own.
    case RegraCabecalho::Estritas:
        break;
    }
    return TRegrasCabecalho::Estritas();
}

struct CasoRegra {
    const char *nome;
    RegraCabecalho regra;
    const char *tpAmb;
    const char *cStat;
    // The result expected from Ler. When it is false the two fields below hold the fillers {} and
    // 0, which the test does not compare.
    bool lido;
    // When read.
    TZIDeTipoAmbiente ambiente;
    int status;
};

// GoogleTest finds this function through the namespace of the argument and prints the case by its
// name in a failure, in place of the bytes of the struct.
void PrintTo(const CasoRegra &c, std::ostream *os) { *os << c.nome; }

class RegrasDoCabecalho : public ::testing::TestWithParam<CasoRegra>
{
};

} // namespace

TEST_P(RegrasDoCabecalho, AmbienteEStatusComoARegraDoLeitor)
{
    const CasoRegra &c = GetParam();
    LeitorCabecalho h;
    ASSERT_EQ(h.Ler(RespostaComCabecalho(c.tpAmb, c.cStat), RegrasDoCaso(c.regra)), c.lido);
    // The version comes first: it stands whatever is refused after it.
    EXPECT_EQ(h.versao, QStringLiteral("4.00"));
    // A refused answer has its version compared and nothing more; what the other fields hold after
    // a refusal is left open here.
    if (!c.lido)
        return;
    EXPECT_EQ(h.tpAmb, c.ambiente);
    EXPECT_EQ(h.cStat, c.status);
    EXPECT_EQ(h.verAplic, QStringLiteral("SP-2"));
    EXPECT_EQ(h.xMotivo, QStringLiteral("Ok"));
    EXPECT_EQ(h.cUF, 35);
}

// The rule sets part at tpAmb: an empty or unknown value is refused under Convertidas and
// Estritas, but under Lenientes it becomes production, so "9" reads as taProducao. A cStat that is
// not a plain number is refused under the three of them: "10x" with Convertidas, "abc" with
// Lenientes, "+100" with Estritas. The name of a case becomes part of the test's name, so it has
// to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Regras, RegrasDoCabecalho,
    ::testing::Values(
        CasoRegra{"ConvertidasHomologacao", RegraCabecalho::Convertidas, "2", "107", true, TZIDeTipoAmbiente::taHomologacao, 107},
        CasoRegra{"ConvertidasAmbienteVazio", RegraCabecalho::Convertidas, "", "107", false, {}, 0},
        CasoRegra{"ConvertidasAmbienteTres", RegraCabecalho::Convertidas, "3", "107", false, {}, 0},
        CasoRegra{"ConvertidasStatusVazio", RegraCabecalho::Convertidas, "1", "", false, {}, 0},
        CasoRegra{"ConvertidasStatusAdulterado", RegraCabecalho::Convertidas, "1", "10x", false, {}, 0},
        CasoRegra{"LenientesAmbienteVazioEhProducao", RegraCabecalho::Lenientes, "", "104", true, TZIDeTipoAmbiente::taProducao, 104},
        CasoRegra{"LenientesAmbienteDesconhecidoEhProducao", RegraCabecalho::Lenientes, "9", "104", true,
                  TZIDeTipoAmbiente::taProducao, 104},
        CasoRegra{"LenientesHomologacao", RegraCabecalho::Lenientes, "2", "104", true, TZIDeTipoAmbiente::taHomologacao, 104},
        CasoRegra{"LenientesStatusAdulterado", RegraCabecalho::Lenientes, "2", "abc", false, {}, 0},
        CasoRegra{"EstritasProducao", RegraCabecalho::Estritas, "1", "100", true, TZIDeTipoAmbiente::taProducao, 100},
        CasoRegra{"EstritasAmbienteVazio", RegraCabecalho::Estritas, "", "100", false, {}, 0},
        CasoRegra{"EstritasAmbienteTres", RegraCabecalho::Estritas, "3", "100", false, {}, 0},
        CasoRegra{"EstritasStatusComSinal", RegraCabecalho::Estritas, "1", "+100", false, {}, 0},
        CasoRegra{"EstritasStatusVazio", RegraCabecalho::Estritas, "1", "", false, {}, 0}),
    [](const ::testing::TestParamInfo<CasoRegra> &i) { return std::string(i.param.nome); });

TEST(CabecalhoResposta, GrupoDaRespostaComVersaoDaRaiz)
{
    // The header inside a group (as infInut holds it): every field the group's, the
    // version the root's; a value of the root beside the group is not read.
    const QString xml = QStringLiteral(
        "<retX xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><cStat>999</cStat><cUF>11</cUF>"
        "<infX versao=\"9.99\"><tpAmb>2</tpAmb><verAplic>RS-1</verAplic><cStat>102</cStat>"
        "<xMotivo>Inutilizado</xMotivo><cUF>43</cUF></infX></retX>");
    LeitorCabecalho h;
    // The text holds decoys: cStat 999 and cUF 11 in the root, versao 9.99 in the group. A field
    // taken from the wrong level would therefore differ from the 102, 43 and 4.00 expected below.
    ASSERT_TRUE(h.Ler(xml, TRegrasCabecalho::Convertidas(), "infX"));
    EXPECT_EQ(h.versao, QStringLiteral("4.00"));
    EXPECT_EQ(h.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(h.verAplic, QStringLiteral("RS-1"));
    EXPECT_EQ(h.cStat, 102);
    EXPECT_EQ(h.xMotivo, QStringLiteral("Inutilizado"));
    EXPECT_EQ(h.cUF, 43);
}

namespace {

// The service field sets reached from outside.
class CamposStatus : public TCamposStatusServico
{
public:
    using TCamposStatusServico::CopiarResposta;
    using TCamposStatusServico::LimparCampos;
};

class CamposEnvio : public TCamposEnvioLote
{
public:
    using TCamposEnvioLote::CopiarResposta;
    using TCamposEnvioLote::LimparCampos;
};

class CamposRecibo : public TCamposRetornoRecibo
{
public:
    using TCamposRetornoRecibo::CopiarResposta;
    using TCamposRetornoRecibo::LimparCampos;
};

// Every header field with a value none of them has by default.
const char kTextoCabecalho[] = "versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>MG-3.1</verAplic><cStat>%1</cStat>"
                          "<xMotivo>Motivo %1</xMotivo><cUF>31</cUF>";

// Leaves the root element open: the caller appends the fields of its own service and the closing
// tag. The root's name and cStat go in by separate arg calls on separate texts, since both texts
// use %1. In the second one the mark appears twice, so 107 gives both the cStat 107 and the
// xMotivo "Motivo 107".
QString TextoCabecalho(const char *raiz, int cStat)
{
    return QStringLiteral("<%1 xmlns=\"http://www.portalfiscal.inf.br/nfe\" ").arg(QLatin1String(raiz))
           + QString::fromLatin1(kTextoCabecalho).arg(cStat);
}

// Takes the common base by reference, so one check serves the field sets of the three services.
// The literals mirror kTextoCabecalho and have to change together with it.
void ExigirCabecalho(const TCabecalhoResposta &h, int cStat)
{
    EXPECT_EQ(h.versao, QStringLiteral("4.00"));
    EXPECT_EQ(h.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(h.verAplic, QStringLiteral("MG-3.1"));
    EXPECT_EQ(h.cStat, cStat);
    EXPECT_EQ(h.xMotivo, QStringLiteral("Motivo %1").arg(cStat));
    EXPECT_EQ(h.cUF, 31);
}

// An emptied header is not all blanks: the environment and the state are the ones handed to
// LimparCampos. The tests hand over states 52, 29 and 43, none of them the 31 of the answer, so a
// cUF left behind is noticed.
void ExigirVazio(const TCabecalhoResposta &h, TZIDeTipoAmbiente ambiente, int uf)
{
    EXPECT_EQ(h.versao, QString());
    EXPECT_EQ(h.tpAmb, ambiente);
    EXPECT_EQ(h.verAplic, QString());
    EXPECT_EQ(h.cStat, 0);
    EXPECT_EQ(h.xMotivo, QString());
    EXPECT_EQ(h.cUF, uf);
}

// The same moment the answers write as 2026-12-15T09:30:00-03:00. The offset is given in seconds:
// -3 * 3600 = -10800.
const QDateTime kRecebidoCabecalho(QDate(2026, 12, 15), QTime(9, 30, 0), Qt::OffsetFromUTC, -3 * 3600);

} // namespace

TEST(CamposDoServico, StatusTomaOCabecalhoInteiroEOEsvazia)
{
    TRetConsStatServ r;
    // LerXml takes its text from XmlRetorno, so this has to be filled before the call.
    r.XmlRetorno = TextoCabecalho("retConsStatServ", 107)
                   + QStringLiteral("<dhRecbto>2026-12-15T09:30:00-03:00</dhRecbto><tMed>2</tMed>"
                                    "<dhRetorno>2026-12-15T11:00:00-03:00</dhRetorno><xObs>Obs</xObs></retConsStatServ>");
    ASSERT_TRUE(r.LerXml());
    CamposStatus s;
    s.CopiarResposta(r);
    ExigirCabecalho(s, 107);
    EXPECT_EQ(s.dhRecbto, kRecebidoCabecalho);
    EXPECT_EQ(s.TMed, 2);
    // 09:30 plus 90 minutes is the 11:00 written in dhRetorno.
    EXPECT_EQ(s.dhRetorno, kRecebidoCabecalho.addSecs(90 * 60));
    EXPECT_EQ(s.xObs, QStringLiteral("Obs"));

    // Production and 52 are both unlike the homologation and 31 just copied, so the check tells
    // the values handed over from values left behind.
    s.LimparCampos(TZIDeTipoAmbiente::taProducao, 52);
    ExigirVazio(s, TZIDeTipoAmbiente::taProducao, 52);
    EXPECT_FALSE(s.dhRecbto.isValid());
    EXPECT_EQ(s.TMed, 0);
    EXPECT_FALSE(s.dhRetorno.isValid());
    EXPECT_EQ(s.xObs, QString());
}

TEST(CamposDoServico, EnvioTomaOCabecalhoEORecebimentoEAoEsvaziarGuardaOLote)
{
    TretEnvDFe r;
    // nRec is written with a space on either side; Recibo is expected below without them.
    r.XmlRetorno = TextoCabecalho("retEnviNFe", 103)
                   + QStringLiteral("<dhRecbto>2026-12-15T09:30:00-03:00</dhRecbto><infRec><nRec> 311000000000042 </nRec>"
                                    "<tMed>4</tMed></infRec></retEnviNFe>");
    ASSERT_TRUE(r.LerXml());
    CamposEnvio s;
    // This answer carries none of these three, so they are given values by hand to show which of
    // them survive the emptying.
    s.Lote = QStringLiteral("17");
    s.Sincrono = true;
    s.Protocolo = QStringLiteral("anterior");
    s.CopiarResposta(r);
    ExigirCabecalho(s, 103);
    EXPECT_EQ(s.dhRecbto, kRecebidoCabecalho);
    EXPECT_EQ(s.TMed, 4);
    EXPECT_EQ(s.Recibo, QStringLiteral("311000000000042"));

    // Emptying splits the set: the receipt, the times and the earlier protocol go, while Lote and
    // Sincrono stay. A caller that clears the fields before a new answer can still count on those
    // two.
    s.LimparCampos(TZIDeTipoAmbiente::taHomologacao, 29);
    ExigirVazio(s, TZIDeTipoAmbiente::taHomologacao, 29);
    EXPECT_FALSE(s.dhRecbto.isValid());
    EXPECT_EQ(s.TMed, 0);
    EXPECT_EQ(s.Recibo, QString());
    EXPECT_EQ(s.Protocolo, QString());
    EXPECT_EQ(s.Lote, QStringLiteral("17"));
    EXPECT_TRUE(s.Sincrono);
}

TEST(CamposDoServico, ReciboTomaOCabecalhoEAMensagemEAoEsvaziarGuardaReciboEProtocolo)
{
    TRetConsReciDFe r(QStringLiteral("NFe"));
    // This type gets its text through its reader, not through XmlRetorno as the two above; here
    // too it has to be in place before LerXml.
    r.Leitor().setArquivo(TextoCabecalho("retConsReciNFe", 105)
                          + QStringLiteral("<cMsg>7</cMsg><xMsg>Aviso</xMsg></retConsReciNFe>"));
    ASSERT_TRUE(r.LerXml());
    CamposRecibo s;
    // In this set the receipt and the protocol outlive LimparCampos, the reverse of what the
    // sending set does with them. They are filled before the copy, so the checks at the end show
    // that CopiarResposta leaves them alone as well.
    s.Recibo = QStringLiteral("311000000000042");
    s.Protocolo = QStringLiteral("131000000000001");
    s.CopiarResposta(r);
    ExigirCabecalho(s, 105);
    EXPECT_EQ(s.cMsg, 7);
    EXPECT_EQ(s.xMsg, QStringLiteral("Aviso"));

    s.LimparCampos(TZIDeTipoAmbiente::taProducao, 43);
    ExigirVazio(s, TZIDeTipoAmbiente::taProducao, 43);
    EXPECT_EQ(s.cMsg, 0);
    EXPECT_EQ(s.xMsg, QString());
    EXPECT_EQ(s.Recibo, QStringLiteral("311000000000042"));
    EXPECT_EQ(s.Protocolo, QStringLiteral("131000000000001"));
}

TEST(CamposDoServico, ProtocoloDoReciboTomadoInteiroComSeuTexto)
{
    const QString chave = QStringLiteral("31261212345678000195550010000000421000000420");
    // The protocol repeats fields of the answer's header with other values: verAplic MG-P against
    // MG-3.1, cStat 100 against 104, and another xMotivo. A value read from the wrong level would
    // show.
    const QString prot = QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID131000000000001\"><tpAmb>2</tpAmb>"
                                        "<verAplic>MG-P</verAplic><chNFe>%1</chNFe>"
                                        "<dhRecbto>2026-12-15T09:30:00-03:00</dhRecbto><nProt>131000000000001</nProt>"
                                        "<digVal>ZGlnZXN0</digVal><cStat>100</cStat><xMotivo>Autorizado o uso</xMotivo>"
                                        "<cMsg>3</cMsg><xMsg>Nota</xMsg></infProt></protNFe>")
                             .arg(chave);
    TRetConsReciDFe r(QStringLiteral("NFe"));
    r.Leitor().setArquivo(TextoCabecalho("retConsReciNFe", 104) + prot + QStringLiteral("</retConsReciNFe>"));
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.ProtDFe().Count(), 1);
    const TProtDFeCollectionItem &item = *r.ProtDFe().GetItem(0);
    EXPECT_EQ(item.Id, QStringLiteral("ID131000000000001"));

    // What a service writes into its document: the protocol as one value.
    const TDadosProtocolo p = item;
    EXPECT_EQ(p.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(p.verAplic, QStringLiteral("MG-P"));
    EXPECT_EQ(p.chDFe, chave);
    EXPECT_EQ(p.dhRecbto, kRecebidoCabecalho);
    EXPECT_EQ(p.nProt, QStringLiteral("131000000000001"));
    EXPECT_EQ(p.digVal, QStringLiteral("ZGlnZXN0"));
    EXPECT_EQ(p.cStat, 100);
    EXPECT_EQ(p.xMotivo, QStringLiteral("Autorizado o uso"));
    EXPECT_EQ(p.cMsg, 3);
    EXPECT_EQ(p.xMsg, QStringLiteral("Nota"));
    // The protocol's own text travels with the value, so a service can store it without building
    // it again. Its beginning and one inner element are checked, not equality with prot, which
    // leaves the exact form of the text free.
    EXPECT_EQ(p.xml, item.XMLprotDFe);
    EXPECT_TRUE(p.xml.startsWith(QStringLiteral("<protNFe")));
    EXPECT_TRUE(p.xml.contains(QStringLiteral("<nProt>131000000000001</nProt>")));
}

TEST(ProtocoloDaNFe, CopiaLevaOProtocoloEAChaveDeCadaUmaEhSua)
{
    const QDateTime momento(QDate(2026, 12, 15), QTime(9, 30, 0), Qt::OffsetFromUTC, -3 * 3600);
    const QString chave = QStringLiteral("31261212345678000195550010000000421000000420");
    TProcNFe a;
    a.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    a.verAplic = QStringLiteral("MG-P");
    a.chNFe = chave;
    a.dhRecbto = momento;
    a.nProt = QStringLiteral("131000000000001");
    a.digVal = QStringLiteral("ZGlnZXN0");
    a.cStat = 100;
    a.xMotivo = QStringLiteral("Autorizado o uso");
    a.cMsg = 3;
    a.xMsg = QStringLiteral("Nota");
    a.Id = QStringLiteral("ID131000000000001");
    a.XmlProt = QStringLiteral("<protNFe/>");
    // The NF-e's name of the key and the protocol's are one value.
    EXPECT_EQ(a.chDFe, chave);

    // Compares with literals and with the locals above, not with the object a, so a copy that
    // altered its source could not pass by matching it.
    auto exigirIgual = [&](const TProcNFe &b) {
        EXPECT_EQ(b.tpAmb, TZIDeTipoAmbiente::taHomologacao);
        EXPECT_EQ(b.verAplic, QStringLiteral("MG-P"));
        EXPECT_EQ(b.chNFe, chave);
        EXPECT_EQ(b.chDFe, chave);
        EXPECT_EQ(b.dhRecbto, momento);
        EXPECT_EQ(b.nProt, QStringLiteral("131000000000001"));
        EXPECT_EQ(b.digVal, QStringLiteral("ZGlnZXN0"));
        EXPECT_EQ(b.cStat, 100);
        EXPECT_EQ(b.xMotivo, QStringLiteral("Autorizado o uso"));
        EXPECT_EQ(b.cMsg, 3);
        EXPECT_EQ(b.xMsg, QStringLiteral("Nota"));
        EXPECT_EQ(b.Id, QStringLiteral("ID131000000000001"));
        EXPECT_EQ(b.XmlProt, QStringLiteral("<protNFe/>"));
    };

    TProcNFe copia(a);
    exigirIgual(copia);
    // Built empty first and assigned on a line of its own: an initialisation with "=" would call
    // the copy constructor again and leave the assignment operator untested.
    TProcNFe atribuida;
    atribuida = a;
    exigirIgual(atribuida);

    // Each object's key is its own: changing a copy's leaves the original as it was.
    copia.chNFe = QStringLiteral("outra");
    atribuida.chNFe = QStringLiteral("mais outra");
    // Written through chNFe and read through chDFe: in a copy the two names have to meet in the
    // copy's own value, not in the one it was copied from.
    EXPECT_EQ(copia.chDFe, QStringLiteral("outra"));
    EXPECT_EQ(atribuida.chDFe, QStringLiteral("mais outra"));
    EXPECT_EQ(a.chNFe, chave);
}
