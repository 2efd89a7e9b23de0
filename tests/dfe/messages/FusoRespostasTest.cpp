// The moments of the answers shared by the families: where the layout requires the
// UTC offset, a moment without it is refused naming its element; with it, the
// instant is the one written. Where the layout still lets the clock go alone, it reads.
#include "Apoio.h"

#include "dfe/messages/ZIDeConsReciDFe.h"
#include "dfe/messages/ZIDeConsSitNFe.h"
#include "dfe/messages/ZIDeConsStatServ.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/messages/ZIDeRetEnvDFe.h"
#include "dfe/messages/ZIDeRetInutNFe.h"
#include "dfe/xml/ZIDeLeitor.h"

#include <QTimeZone>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Fills the template parameter of TRetConsSitNFeT in Situacao. Its LerXml accepts whatever it
// holds, so an event can't cause a refusal, and the answers built by SituacaoTexto carry no event
// element anyway.
struct LeitorEventoIgnorado {
    QString XmlRetorno;
    QString XmlEvento;
    bool LerXml() { return true; }
};

// Reads `xml` and gives the moment read.
using LerMomento = std::function<bool(const QString &xml, QDateTime &lido)>;

// One row of the table. The test fills `modelo` with several moments and hands each text to `ler`;
// `elemento` is looked at only when `exigido` is true.
struct CasoFusoResposta {
    const char *nome;
    // Written without angle brackets; the test adds them when it searches the refusal reason.
    const char *elemento;
    bool exigido; // the layout requires the offset
    LerMomento ler;
    // Every "@" is replaced, so the model must hold that sign nowhere else.
    QString modelo; // the answer, "@" where the moment goes
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoFusoResposta. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const CasoFusoResposta &c, std::ostream *os) { *os << c.nome; }

// One 44-digit key serves all families, CT-e and MDF-e included, although its model digits are 55.
// It starts with 41, the same state code that the answers carry in cUF.
const QString kChaveNFe = QStringLiteral("41240312345678000195550010000000011000000013");

// The answer put into the reader and read.
template <class R>
bool LerResposta(R &r, const QString &xml)
{
    r.XmlRetorno = xml;
    return r.LerXml();
}

// Gives a reader for one of the two moments of a status answer: dhRetorno when `retorno` is true,
// dhRecbto otherwise. The pointer `tag` is captured, not its text, so it must outlive the returned
// function; the table passes string literals.
LerMomento StatusDe(const char *tag, bool retorno)
{
    return [tag, retorno](const QString &xml, QDateTime &lido) {
        // A new object for each reading, so no moment of an earlier text can remain in it.
        TRetConsStatServ r(QString::fromLatin1(tag));
        const bool ok = LerResposta(r, xml);
        lido = retorno ? r.dhRetorno : r.dhRecbto;
        return ok;
    };
}

// An answer with the children every one of them starts with, then `resto`.
QString RespostaTexto(const QString &raiz, const char *ns, const char *versao, int cStat, const QString &resto)
{
    // The arguments go in with a single arg() call, which replaces all markers in one pass: a
    // percent sign inside `resto` is not taken for a marker. That overload takes only strings,
    // hence QString::number for cStat.
    return QStringLiteral("<%1 xmlns=\"http://www.portalfiscal.inf.br/%2\" versao=\"%3\"><tpAmb>2</tpAmb>"
                          "<verAplic>PR</verAplic><cStat>%4</cStat><xMotivo>ok</xMotivo><cUF>41</cUF>%5</%1>")
        .arg(raiz, QLatin1String(ns), QLatin1String(versao), QString::number(cStat), resto);
}

// With `noRetorno` the "@" goes to dhRetorno and dhRecbto gets a fixed moment with offset, so that
// only the element under test can be refused for lacking one.
QString StatusTexto(const char *raiz, const char *ns, const char *versao, bool noRetorno)
{
    return RespostaTexto(QLatin1String(raiz), ns, versao, 107,
                         noRetorno ? QStringLiteral("<dhRecbto>2024-03-05T07:00:00-03:00</dhRecbto><tMed>1</tMed>"
                                                    "<dhRetorno>@</dhRetorno>")
                                   : QStringLiteral("<dhRecbto>@</dhRecbto><tMed>1</tMed>"));
}

// A protocol of the family `tag` whose moment is `momento`.
QString ProtocoloTexto(const QString &tag, const char *versao, const QString &momento)
{
    // The family tag completes the element names: "NFe" gives protNFe and chNFe.
    return QStringLiteral("<prot%1 versao=\"%2\"><infProt><tpAmb>2</tpAmb><verAplic>PR</verAplic><ch%1>%3</ch%1>"
                          "<dhRecbto>%4</dhRecbto><nProt>141240000000001</nProt><digVal>abc=</digVal>"
                          "<cStat>100</cStat><xMotivo>ok</xMotivo></infProt></prot%1>")
        .arg(tag, QLatin1String(versao), kChaveNFe, momento);
}

LerMomento Recibo(const char *tag)
{
    return [tag](const QString &xml, QDateTime &lido) {
        TRetConsReciDFe r(QString::fromLatin1(tag));
        // The text goes in through the Leitor here, not through XmlRetorno, which is why
        // LerResposta isn't used.
        r.Leitor().setArquivo(xml);
        const bool ok = r.LerXml();
        // A refused reading may leave the list empty. The count is checked before item 0 is taken,
        // and a null moment is given instead.
        lido = r.ProtDFe().Count() > 0 ? r.ProtDFe().GetItem(0)->dhRecbto : QDateTime();
        return ok;
    };
}

// The moment under test sits in the protocol, not under the root. "@" is passed on as the
// protocol's moment and so survives until the test replaces it.
QString ReciboTexto(const char *tag, const char *ns, const char *versao)
{
    const QString t = QString::fromLatin1(tag);
    return RespostaTexto(QStringLiteral("retConsReci") + t, ns, versao, 104,
                         QStringLiteral("<nRec>411000012345678</nRec>") + ProtocoloTexto(t, versao, QStringLiteral("@")));
}

LerMomento Inutilizacao()
{
    return [](const QString &xml, QDateTime &lido) {
        TRetInutNFe r;
        const bool ok = LerResposta(r, xml);
        lido = r.dhRecbto;
        return ok;
    };
}

// Doesn't build on RespostaTexto because here the common children lie inside infInut instead of
// directly under the root.
QString InutilizacaoTexto(const char *versao)
{
    return QStringLiteral("<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"%1\"><infInut>"
                          "<tpAmb>2</tpAmb><verAplic>PR</verAplic><cStat>102</cStat><xMotivo>ok</xMotivo><cUF>41</cUF>"
                          "<ano>24</ano><CNPJ>12345678000195</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni>"
                          "<nNFFin>12</nNFFin><dhRecbto>@</dhRecbto><nProt>141240000054321</nProt></infInut></retInutNFe>")
        .arg(QLatin1String(versao));
}

// The moment of the root (`doProtocolo` false) or of the protocol of a situation answer.
LerMomento Situacao(TNomesSituacao (*nomes)(), bool doProtocolo)
{
    return [nomes, doProtocolo](const QString &xml, QDateTime &lido) {
        // The constructor gets "4.00" in every case, even for answers of 3.00 or 1.00.
        // SituacaoMDFeProtocolo and SituacaoMDFe100Protocolo differ only in the versao written in
        // the text, yet expect opposite rules, so the answer's own version has to decide.
        TRetConsSitNFeT<LeitorEventoIgnorado> r(QStringLiteral("4.00"), nomes());
        const bool ok = LerResposta(r, xml);
        lido = doProtocolo ? r.protNFe().dhRecbto : r.dhRecbto;
        return ok;
    };
}

// An empty `raiz` leaves out both the root's dhRecbto and its key. The "@" may come in through
// either `raiz` or `prot`, and the other one then needs a complete moment or none.
QString SituacaoTexto(const char *tag, const char *ns, const char *versao, const QString &raiz, const QString &prot)
{
    const QString t = QString::fromLatin1(tag);
    return RespostaTexto(QStringLiteral("retConsSit") + t, ns, versao, 100,
                         (raiz.isEmpty() ? QString()
                                         : QStringLiteral("<dhRecbto>%1</dhRecbto><ch%2>%3</ch%2>").arg(raiz, t, kChaveNFe))
                             + ProtocoloTexto(t, versao, prot));
}

LerMomento EnvioDeLote()
{
    return [](const QString &xml, QDateTime &lido) {
        TretEnvDFe r;
        const bool ok = LerResposta(r, xml);
        // Taken from infRec in both cases: EnvioNFeRaiz writes the moment under the root and still
        // expects to find it here.
        lido = r.infRec().dhRecbto;
        return ok;
    };
}

// `noRecibo` moves the same dhRecbto element from before infRec to inside it, after nRec. The
// place matters: the table expects the offset to be required under the root but not in the
// receipt.
QString EnvioTexto(const char *tag, const char *ns, const char *versao, bool noRecibo)
{
    const QString momento = QStringLiteral("<dhRecbto>@</dhRecbto>");
    return RespostaTexto(QStringLiteral("retEnvi") + QLatin1String(tag), ns, versao, 103,
                         (noRecibo ? QString() : momento) + QStringLiteral("<infRec><nRec>411000012345678</nRec>")
                             + (noRecibo ? momento : QString()) + QStringLiteral("<tMed>1</tMed></infRec>"));
}

// Each family appears with a version that requires the offset, and several also with an older one
// that doesn't. StatusSemVersao cuts the versao attribute out of the text and still expects the
// offset to be required.
std::vector<CasoFusoResposta> CasosFusoResposta()
{
    // The moment for the element not under test. It has an offset, so it can't cause the refusal,
    // and its 07:00:00 differs from the 07:08:09 of the test, so reading the wrong element is
    // noticed.
    const QString c = QStringLiteral("2024-03-05T07:00:00-03:00");
    const auto nfe = &TNomesSituacao::NomesNFe;
    return {
        {"StatusNFeRecebimento", "dhRecbto", true, StatusDe("", false), StatusTexto("retConsStatServ", "nfe", "4.00", false)},
        {"StatusNFeRetorno", "dhRetorno", true, StatusDe("", true), StatusTexto("retConsStatServ", "nfe", "4.00", true)},
        {"StatusCTeRecebimento", "dhRecbto", true, StatusDe("CTe", false),
         StatusTexto("retConsStatServCTe", "cte", "4.00", false)},
        {"StatusCTeRetorno", "dhRetorno", true, StatusDe("CTe", true), StatusTexto("retConsStatServCTe", "cte", "4.00", true)},
        {"StatusMDFeRecebimento", "dhRecbto", true, StatusDe("MDFe", false),
         StatusTexto("retConsStatServMDFe", "mdfe", "3.00", false)},
        {"StatusMDFeRetorno", "dhRetorno", true, StatusDe("MDFe", true),
         StatusTexto("retConsStatServMDFe", "mdfe", "3.00", true)},
        {"StatusSemVersao", "dhRecbto", true, StatusDe("", false),
         StatusTexto("retConsStatServ", "nfe", "4.00", false).replace(QStringLiteral(" versao=\"4.00\""), QString())},
        // Layouts before 3.00 wrote the clock alone.
        {"StatusNFe200", "dhRecbto", false, StatusDe("", false), StatusTexto("retConsStatServ", "nfe", "2.00", false)},
        {"StatusMDFe100", "dhRetorno", false, StatusDe("MDFe", true), StatusTexto("retConsStatServMDFe", "mdfe", "1.00", true)},

        {"ReciboNFe", "dhRecbto", true, Recibo("NFe"), ReciboTexto("NFe", "nfe", "4.00")},
        {"ReciboMDFe", "dhRecbto", true, Recibo("MDFe"), ReciboTexto("MDFe", "mdfe", "3.00")},
        {"ReciboNFe200", "dhRecbto", false, Recibo("NFe"), ReciboTexto("NFe", "nfe", "2.00")},

        {"InutilizacaoNFe", "dhRecbto", true, Inutilizacao(), InutilizacaoTexto("4.00")},
        {"InutilizacaoNFe200", "dhRecbto", false, Inutilizacao(), InutilizacaoTexto("2.00")},

        {"SituacaoNFeRaiz", "dhRecbto", true, Situacao(nfe, false),
         SituacaoTexto("NFe", "nfe", "4.00", QStringLiteral("@"), c)},
        // The NF-e situation answer's protocol and the batch receipt of infRec are
        // plain date-times in their layouts.
        {"SituacaoNFeProtocolo", "dhRecbto", false, Situacao(nfe, true), SituacaoTexto("NFe", "nfe", "4.00", c, "@")},
        {"SituacaoCTeProtocolo", "dhRecbto", true, Situacao(&TNomesSituacao::NomesCTe, true),
         SituacaoTexto("CTe", "cte", "4.00", QString(), "@")},
        {"SituacaoMDFeProtocolo", "dhRecbto", true, Situacao(&TNomesSituacao::NomesMDFe, true),
         SituacaoTexto("MDFe", "mdfe", "3.00", QString(), "@")},
        {"SituacaoMDFe100Protocolo", "dhRecbto", false, Situacao(&TNomesSituacao::NomesMDFe, true),
         SituacaoTexto("MDFe", "mdfe", "1.00", QString(), "@")},

        {"EnvioNFeRaiz", "dhRecbto", true, EnvioDeLote(), EnvioTexto("NFe", "nfe", "4.00", false)},
        {"EnvioMDFeRecibo", "dhRecbto", false, EnvioDeLote(), EnvioTexto("MDFe", "mdfe", "3.00", true)},
    };
}

class FusoResposta : public ::testing::TestWithParam<CasoFusoResposta>
{
};

} // namespace

// Runs once for each row: first the moment with offset, which must be read in every layout, then
// the forms without a numeric offset, whose outcome depends on `exigido`.
TEST_P(FusoResposta, SemFusoRecusadoNomeandoOElementoComFusoNoInstanteEscrito)
{
    const CasoFusoResposta &c = GetParam();
    // Works on a copy, since QString::replace changes its object and the parameter is const.
    const QString com = QString(c.modelo).replace(QLatin1Char('@'), QStringLiteral("2024-03-05T07:08:09-03:00"));
    QDateTime lido;
    ASSERT_TRUE(c.ler(com, lido)) << LeituraResposta::MotivoUltimaRecusa().toStdString();
    // 07:08:09 at -03:00 is 10:08:09 in UTC. QDateTime equality compares instants and ignores how
    // they are expressed, so the offset kept needs its own check, -10800 seconds.
    EXPECT_EQ(lido, QDateTime(QDate(2024, 3, 5), QTime(10, 8, 9), QTimeZone::utc()));
    EXPECT_EQ(lido.offsetFromUtc(), -3 * 3600);

    // The "Z" form names the same instant as the text above, but counts as lacking the offset:
    // where the offset is required, it is refused like the bare clock.
    for (const char *sem : {"2024-03-05T07:08:09", "2024-03-05T10:08:09Z"}) {
        const QString xml = QString(c.modelo).replace(QLatin1Char('@'), QLatin1String(sem));
        // Clears the moment of the previous reading, so the validity check below speaks only of
        // this text.
        lido = QDateTime();
        const bool lida = c.ler(xml, lido);
        if (c.exigido) {
            EXPECT_FALSE(lida) << sem;
            // Fetched right after the refusal, since the call names no reader object and gives the
            // reason of the last one.
            const QString motivo = LeituraResposta::MotivoUltimaRecusa();
            // Both the element and the words about the offset must appear; a refusal for another
            // cause would not pass.
            EXPECT_TRUE(motivo.contains(QStringLiteral("<%1>").arg(QLatin1String(c.elemento)))) << motivo.toStdString();
            EXPECT_TRUE(motivo.contains(QStringLiteral("fuso horário"))) << motivo.toStdString();
        } else {
            EXPECT_TRUE(lida) << sem << ": " << LeituraResposta::MotivoUltimaRecusa().toStdString();
            EXPECT_TRUE(lido.isValid()) << sem;
        }
    }
    // Without offset, where the layout allows it, the clock is the one written.
    if (!c.exigido) {
        // Read again because the loop ended with the "Z" form. Date and time are compared apart,
        // not as an instant, so the result doesn't depend on the time zone given to a bare clock.
        ASSERT_TRUE(c.ler(QString(c.modelo).replace(QLatin1Char('@'), QStringLiteral("2024-03-05T07:08:09")), lido));
        EXPECT_EQ(lido.date(), QDate(2024, 3, 5));
        EXPECT_EQ(lido.time(), QTime(7, 8, 9));
    }
}

// The row's name becomes the end of the test's name, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Respostas, FusoResposta, ::testing::ValuesIn(CasosFusoResposta()),
                         [](const ::testing::TestParamInfo<CasoFusoResposta> &i) { return std::string(i.param.nome); });
