// The authority's protocol group read by each answer reader under its own rule:
// strict or lenient environment, time zone always, by version or never required,
// and the authority's message inside infProt or in infFisco beside it. The same
// group put to every reader shows that none takes another's rule.
#include "cte/webservices/ZIDeCTeWebServices.h"
#include "dfe/messages/ZIDeConsReciDFe.h"
#include "dfe/messages/ZIDeConsSitNFe.h"
#include "dfe/xml/ZIDeLeitor.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Stands in as the event type that TRetConsSitNFeT is instantiated with. Its LerXml accepts
// without reading anything, so events can't change a result that should depend on the protocol
// group alone.
struct EventosIgnoradosProtocolo {
    QString XmlRetorno;
    QString XmlEvento;
    bool LerXml() { return true; }
};

// One key serves chCTe, chNFe and chMDFe alike, so the test compares what was read with a single
// value whichever reader ran.
const QString kChaveGrupo = QStringLiteral("41240312345678000195570010000000011000000010");

// An infProt (`inf` replaces its fields when given) and what follows it in the protocol element.
struct GrupoProtocolo {
    // The defaults form a group that the five readers accept; a case changes only what it is
    // about, so a refusal can be traced to that change.
    QString versao = QStringLiteral("4.00");
    QString tpAmb = QStringLiteral("2");
    QString dhRecbto = QStringLiteral("2024-03-05T07:08:09-03:00");
    QString extraInf;   // inside infProt, after xMotivo
    QString aoLado;     // after infProt
};

// Builds the group as raw markup: tag "CTe" with tagChave "chCTe" gives protCTe holding chCTe.
// Nothing is escaped, which is what lets extraInf and aoLado carry whole elements. The eight
// values go through one arg call, so a percent sign inside a value is not taken for a placeholder.
QString ProtocoloGrupo(const QString &tag, const QString &tagChave, const GrupoProtocolo &g)
{
    return QStringLiteral("<prot%1 versao=\"%2\"><infProt><tpAmb>%3</tpAmb><verAplic>SP</verAplic><%4>%5</%4>"
                          "<dhRecbto>%6</dhRecbto><nProt>141240000000001</nProt><digVal>abc=</digVal>"
                          "<cStat>100</cStat><xMotivo>Autorizado</xMotivo>%7</infProt>%8</prot%1>")
        .arg(tag, g.versao, g.tpAmb, tagChave, kChaveGrupo, g.dhRecbto, g.extraInf, g.aoLado);
}

using LerGrupo = std::function<bool(const GrupoProtocolo &g, TCamposProtocolo &lido)>;

// The answer's own environment stays 2 in all cases, so only the tpAmb inside the protocol varies.
QString CabecalhoGrupo() { return QStringLiteral("<tpAmb>2</tpAmb><verAplic>PR</verAplic>"); }

LerGrupo LeitorEnvioCTeGrupo()
{
    return [](const GrupoProtocolo &g, TCamposProtocolo &lido) {
        cte::TRetEnvioCTe r;
        const bool ok = r.LerXml(QStringLiteral("<retCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">")
                                 + CabecalhoGrupo() + QStringLiteral("<cUF>41</cUF><cStat>100</cStat><xMotivo>ok</xMotivo>")
                                 + ProtocoloGrupo(QStringLiteral("CTe"), QStringLiteral("chCTe"), g)
                                 + QStringLiteral("</retCTe>"));
        // Copied even when the reading failed; the caller must check the returned bool before
        // using lido.
        lido = r.prot;
        return ok;
    };
}

// The returned lambda keeps copies of the pointers, not of the text, so tag and ns must outlive
// it; string literals do.
LerGrupo LeitorSituacaoGrupo(TNomesSituacao (*nomes)(), const char *tag, const char *ns)
{
    return [=](const GrupoProtocolo &g, TCamposProtocolo &lido) {
        TRetConsSitNFeT<EventosIgnoradosProtocolo> r(QStringLiteral("4.00"), nomes());
        const QString t = QString::fromLatin1(tag);
        // Each arg call binds to the literal just before it, ahead of the +, so it can't touch
        // placeholders in the other pieces.
        r.XmlRetorno = QStringLiteral("<retConsSit%1 xmlns=\"http://www.portalfiscal.inf.br/%2\" versao=\"4.00\">")
                           .arg(t, QString::fromLatin1(ns))
                       + CabecalhoGrupo()
                       + QStringLiteral("<cStat>100</cStat><xMotivo>ok</xMotivo><cUF>41</cUF><ch%1>%2</ch%1>")
                             .arg(t, kChaveGrupo)
                       + ProtocoloGrupo(t, QStringLiteral("ch") + t, g) + QStringLiteral("</retConsSit%1>").arg(t);
        const bool ok = r.LerXml();
        lido = r.protNFe();
        return ok;
    };
}

LerGrupo LeitorReciboGrupo()
{
    return [](const GrupoProtocolo &g, TCamposProtocolo &lido) {
        TRetConsReciDFe r(QStringLiteral("NFe"));
        r.Leitor().setArquivo(QStringLiteral("<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                                             "versao=\"4.00\">")
                              + CabecalhoGrupo()
                              + QStringLiteral("<nRec>411000012345678</nRec><cStat>104</cStat><xMotivo>ok</xMotivo>"
                                               "<cUF>41</cUF>")
                              + ProtocoloGrupo(QStringLiteral("NFe"), QStringLiteral("chNFe"), g)
                              + QStringLiteral("</retConsReciNFe>"));
        const bool ok = r.LerXml();
        // A refused answer may leave the list empty; lido then keeps its defaults. Had the answer
        // been accepted with no protocol, the key comparison in the test would fail.
        if (r.ProtDFe().Count() > 0)
            lido = *r.ProtDFe().GetItem(0);
        return ok;
    };
}

// What a reader makes of a group: refused (-1), or the message code read.
constexpr int kGrupoRecusado = -1;

// The values in esperado follow the order of leitores in the test, matched by index. A row with
// fewer than five would be padded with 0, which means accepted with no message.
struct CasoGrupo {
    const char *nome;
    GrupoProtocolo grupo;
    // envio CT-e, situação NF-e, situação CT-e, situação MDF-e, recibo
    int esperado[5];
};

std::vector<CasoGrupo> CasosGrupo()
{
    // Applies one change to a fresh default group, so no case inherits from another.
    auto g = [](auto muda) {
        GrupoProtocolo x;
        muda(x);
        return x;
    };
    // The last column shows that the receipt reader takes nothing from infFisco: code 7 there
    // reads as 0, and the unreadable 7x, refused by the other four, does it no harm.
    return {
        {"Valido", GrupoProtocolo{}, {0, 0, 0, 0, 0}},
        {"MensagemDentro", g([](auto &x) { x.extraInf = QStringLiteral("<cMsg>8</cMsg><xMsg>m</xMsg>"); }),
         {8, 8, 8, 8, 8}},
        {"MensagemNoFiscoAoLado",
         g([](auto &x) { x.aoLado = QStringLiteral("<infFisco><cMsg>7</cMsg><xMsg>m</xMsg></infFisco>"); }),
         {7, 7, 7, 7, 0}},
        {"CodigoDaMensagemNoFiscoIlegivel",
         g([](auto &x) { x.aoLado = QStringLiteral("<infFisco><cMsg>7x</cMsg></infFisco>"); }),
         {kGrupoRecusado, kGrupoRecusado, kGrupoRecusado, kGrupoRecusado, 0}},
        {"AmbienteDesconhecido", g([](auto &x) { x.tpAmb = QStringLiteral("9"); }), {kGrupoRecusado, 0, kGrupoRecusado, kGrupoRecusado, 0}},
        // A field given twice is refused by every reader: neither value is chosen.
        {"ProtocoloRepetido", g([](auto &x) { x.extraInf = QStringLiteral("<nProt>141240000000002</nProt>"); }),
         {kGrupoRecusado, kGrupoRecusado, kGrupoRecusado, kGrupoRecusado, kGrupoRecusado}},
        {"HoraLocalEmLeiauteQueExigeFuso", g([](auto &x) { x.dhRecbto = QStringLiteral("2024-03-05T07:08:09"); }),
         {kGrupoRecusado, 0, kGrupoRecusado, kGrupoRecusado, kGrupoRecusado}},
        {"HoraLocalEmLeiauteAntigo",
         g([](auto &x) {
             // Only the group's version drops to 2.00; the enclosing answer still says 4.00.
             // Against the previous case, the CT-e and MDF-e status readers and the receipt reader
             // go from refusing to accepting, while CT-e sending refuses both and NF-e status
             // accepts both.
             x.versao = QStringLiteral("2.00");
             x.dhRecbto = QStringLiteral("2024-03-05T07:08:09");
         }),
         {kGrupoRecusado, 0, 0, 0, 0}},
        {"HoraIlegivel", g([](auto &x) { x.dhRecbto = QStringLiteral("2024-13-05T07:08:09-03:00"); }),
         {kGrupoRecusado, kGrupoRecusado, kGrupoRecusado, kGrupoRecusado, kGrupoRecusado}},
    };
}

class RegrasGrupoProtocolo : public ::testing::TestWithParam<CasoGrupo>
{
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of CasoGrupo; without
// it a failure would print the raw bytes of the struct.
void PrintTo(const CasoGrupo &c, std::ostream *os) { *os << c.nome; }

TEST_P(RegrasGrupoProtocolo, CadaLeitorComSuaRegra)
{
    const CasoGrupo &c = GetParam();
    // Keep this order and length in step with esperado, which the loop indexes with the same i.
    const std::vector<std::pair<const char *, LerGrupo>> leitores = {
        {"envio CT-e", LeitorEnvioCTeGrupo()},
        {"situação NF-e", LeitorSituacaoGrupo(&TNomesSituacao::NomesNFe, "NFe", "nfe")},
        {"situação CT-e", LeitorSituacaoGrupo(&TNomesSituacao::NomesCTe, "CTe", "cte")},
        {"situação MDF-e", LeitorSituacaoGrupo(&TNomesSituacao::NomesMDFe, "MDFe", "mdfe")},
        {"recibo", LeitorReciboGrupo()},
    };
    for (size_t i = 0; i < leitores.size(); ++i) {
        SCOPED_TRACE(leitores[i].first);
        // Declared inside the loop so that values read by one reader can't satisfy the checks on
        // the next.
        TCamposProtocolo lido;
        const bool ok = leitores[i].second(c.grupo, lido);
        if (c.esperado[i] == kGrupoRecusado) {
            EXPECT_FALSE(ok);
            continue;
        }
        // A failure here leaves the test at once, so the remaining readers are not tried for this
        // case.
        ASSERT_TRUE(ok);
        EXPECT_EQ(lido.cMsg, c.esperado[i]);
        EXPECT_EQ(lido.chDFe, kChaveGrupo);
        EXPECT_EQ(lido.nProt, QStringLiteral("141240000000001"));
        EXPECT_EQ(lido.cStat, 100);
        // A lenient reader turns an unknown environment into production: tpAmb 9 is expected as
        // taProducao, and 2 as taHomologacao.
        EXPECT_EQ(lido.tpAmb, c.grupo.tpAmb == QStringLiteral("2") ? TZIDeTipoAmbiente::taHomologacao
                                                                   : TZIDeTipoAmbiente::taProducao);
        // Only the day is compared, which holds for the accepted cases both with and without an
        // offset; the hour is not checked.
        EXPECT_EQ(lido.dhRecbto.date(), QDate(2024, 3, 5));
    }
}

// The case name becomes the test name's suffix, as in CadaLeitorComSuaRegra/Valido, so it must be
// unique and use only ASCII letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Leitores, RegrasGrupoProtocolo, ::testing::ValuesIn(CasosGrupo()),
                         [](const auto &info) { return std::string(info.param.nome); });

} // namespace
