// Answers are read strictly: a text that is no answer of the service, or whose
// status code is garbled or missing, is refused instead of read as something else.
#include "Apoio.h"

#include "dfe/messages/ZIDeConsCad.h"
#include "dfe/messages/ZIDeConsReciDFe.h"
#include "dfe/messages/ZIDeConsSitNFe.h"
#include "dfe/messages/ZIDeConsStatServ.h"
#include "dfe/messages/ZIDeDistDFeInt.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/messages/ZIDeRetEnvDFe.h"
#include "dfe/messages/ZIDeRetInutNFe.h"
#include "dfe/xml/ZIDeLeitor.h"

#include <QRegularExpression>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Fills the %1 of each valid answer. The case without a namespace removes this same text together
// with its attribute, so the constant and the templates must stay in step.
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Smallest event reader that the TRetConsSitNFeT template accepts here: two text fields and a
// LerXml. It says yes to whatever it gets, so a refusal in these tests comes from the answer's own
// reading and not from an event.
struct LeitorEventoNulo {
    QString XmlRetorno;
    QString XmlEvento;
    bool LerXml() { return true; }
};

// One row of the table the mutation tests loop over. A test takes valida, fills in the namespace,
// damages one thing and hands the text to ler, so a new kind of answer is covered by these tests
// once it has a row here.
struct Leitor {
    const char *nome;
    // Receives the whole XML and gives back the result of LerXml. Each call builds its own reader,
    // so nothing kept from one mutation can influence the next.
    std::function<bool(const QString &)> ler;
    // An answer the reader accepts; its root and status code are mutated below.
    QString valida;
};

// The helpers below depend on the shape of these texts: the root name is followed by a space,
// xmlns comes right after that space, and there is exactly one <cStat> made of digits. Callers
// must fill %1 with a namespace before reading, as the root is checked against it.
std::vector<Leitor> Leitores()
{
    return {
        {"status",
         [](const QString &x) {
             TRetConsStatServ r;
             r.XmlRetorno = x;
             return r.LerXml();
         },
         QStringLiteral("<retConsStatServ xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR</verAplic>"
                        "<cStat>107</cStat><xMotivo>ok</xMotivo><cUF>41</cUF></retConsStatServ>")},
        {"envioDeLote",
         [](const QString &x) {
             TretEnvDFe r;
             r.XmlRetorno = x;
             return r.LerXml();
         },
         QStringLiteral("<retEnviNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR</verAplic>"
                        "<cStat>103</cStat><xMotivo>ok</xMotivo><cUF>41</cUF><infRec><nRec>411000012345678</nRec>"
                        "<tMed>1</tMed></infRec></retEnviNFe>")},
        {"recibo",
         [](const QString &x) {
             // This reader takes its text through Leitor().setArquivo and not through an
             // XmlRetorno field. The suffix "NFe" given here is what makes retConsReciNFe the
             // expected root.
             TRetConsReciDFe r(QStringLiteral("NFe"));
             r.Leitor().setArquivo(x);
             return r.LerXml();
         },
         QStringLiteral("<retConsReciNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR</verAplic>"
                        "<nRec>411000012345678</nRec><cStat>105</cStat><xMotivo>ok</xMotivo><cUF>41</cUF>"
                        "</retConsReciNFe>")},
        {"situacao",
         [](const QString &x) {
             TRetConsSitNFeT<LeitorEventoNulo> r(QStringLiteral("4.00"));
             r.XmlRetorno = x;
             return r.LerXml();
         },
         QStringLiteral("<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR</verAplic>"
                        "<cStat>217</cStat><xMotivo>ok</xMotivo><cUF>41</cUF></retConsSitNFe>")},
        {"inutilizacao",
         [](const QString &x) {
             // Here the status sits inside infInut and not directly under the root, so the
             // mutations also reach a reader that looks one level deeper. The registry answer
             // below does the same with infCons.
             TRetInutNFe r;
             r.XmlRetorno = x;
             return r.LerXml();
         },
         QStringLiteral("<retInutNFe xmlns=\"%1\" versao=\"4.00\"><infInut><tpAmb>2</tpAmb><verAplic>PR</verAplic>"
                        "<cStat>102</cStat><xMotivo>ok</xMotivo><cUF>41</cUF></infInut></retInutNFe>")},
        {"cadastro",
         [](const QString &x) {
             TRetConsCad r;
             r.XmlRetorno = x;
             return r.LerXml();
         },
         QStringLiteral("<retConsCad xmlns=\"%1\" versao=\"2.00\"><infCons><verAplic>PR</verAplic>"
                        "<cStat>111</cStat><xMotivo>ok</xMotivo><UF>PR</UF></infCons></retConsCad>")},
        {"distribuicao",
         [](const QString &x) {
             TRetDistDFeInt r(nullptr, QStringLiteral("NFe"));
             r.XmlRetorno = x;
             return r.LerXml();
         },
         QStringLiteral("<retDistDFeInt xmlns=\"%1\" versao=\"1.01\"><tpAmb>1</tpAmb><verAplic>PR</verAplic>"
                        "<cStat>137</cStat><xMotivo>ok</xMotivo></retDistDFeInt>")},
    };
}

// Takes the text between the opening '<' and the first space. In "<retConsCad xmlns=..." the space
// is at index 11, so 10 characters are taken from index 1, giving "retConsCad". The text must
// start with the root tag, with no XML declaration before it, and the root must have an attribute.
QString NomeRaiz(const QString &xml) { return xml.mid(1, xml.indexOf(QLatin1Char(' ')) - 1); }

// Renames the opening and the closing tag together, so the text stays well formed and a refusal
// can only be due to the name.
QString TrocarRaiz(const QString &xml, const QString &nome)
{
    const QString velho = NomeRaiz(xml);
    QString r = xml;
    // The space after the name is part of the match, so an element whose name merely begins with
    // the root's name is left alone. The closing tag is bounded by '>' for the same reason.
    r.replace(QLatin1Char('<') + velho + QLatin1Char(' '), QLatin1Char('<') + nome + QLatin1Char(' '));
    r.replace(QStringLiteral("</") + velho + QLatin1Char('>'), QStringLiteral("</") + nome + QLatin1Char('>'));
    return r;
}

// Puts conteudo in place of the whole status element, tags included; an empty conteudo therefore
// removes the element. Only a status made of digits is matched, so this must be given a valid
// answer and not one already damaged.
QString TrocarCStat(const QString &xml, const QString &conteudo)
{
    // The replacement edits its string in place, hence the copy: callers go on mutating the same
    // valid text.
    QString r = xml;
    return r.replace(QRegularExpression(QStringLiteral("<cStat>[0-9]+</cStat>")), conteudo);
}

} // namespace

TEST(LeituraEstrita, RespostaValidaEhLida)
{
    // Control for the refusals tested below: without it, a reader that refused everything would
    // pass them all.
    for (const Leitor &l : Leitores())
        EXPECT_TRUE(l.ler(l.valida.arg(kNs))) << l.nome;
}

TEST(LeituraEstrita, RaizOuNamespaceDeOutroDocumentoRecusados)
{
    for (const Leitor &l : Leitores()) {
        const QString valida = l.valida.arg(kNs);
        // A foreign document that happens to carry a status code.
        EXPECT_FALSE(l.ler(QStringLiteral("<foo><cStat>100</cStat></foo>"))) << l.nome;
        // Namespace, fields and status are still right here, so the root's name is the only ground
        // for refusal.
        EXPECT_FALSE(l.ler(TrocarRaiz(valida, QStringLiteral("foo")))) << l.nome;
        // This name begins with a root that the status reader does accept, so comparing only the
        // beginning of the name would let it through.
        EXPECT_FALSE(l.ler(TrocarRaiz(valida, QStringLiteral("retConsStatServX")))) << l.nome;
        // The root's name is right and the namespace is not: the two must match together.
        EXPECT_FALSE(l.ler(l.valida.arg(QStringLiteral("http://example.com/nfe")))) << l.nome << " namespace alheio";
        // Works on a copy because remove edits in place. The space before xmlns goes too, leaving
        // the root with versao as its only attribute.
        EXPECT_FALSE(l.ler(QString(valida).remove(QStringLiteral(" xmlns=\"") + kNs + QLatin1Char('"'))))
            << l.nome << " sem namespace";
    }
}

TEST(LeituraEstrita, CodigoDeStatusLidoEstritamente)
{
    for (const Leitor &l : Leitores()) {
        const QString valida = l.valida.arg(kNs);
        // Each text would pass under some loose conversion: dropping the letters of 1x0x4 or the
        // space of "10 4" gives 104, and a signed or decimal parse takes -104, +104 or 104.0.
        // 99999999999 does not fit a 32-bit int, whose largest value is 2147483647. The last,
        // empty text removes the tag, so a missing status is tried as well as an empty one.
        for (const char *ruim : {"<cStat>1x0x4</cStat>", "<cStat>-104</cStat>", "<cStat>+104</cStat>", "<cStat></cStat>",
                                 "<cStat>10 4</cStat>", "<cStat>104.0</cStat>", "<cStat>99999999999</cStat>", ""})
            EXPECT_FALSE(l.ler(TrocarCStat(valida, QLatin1String(ruim)))) << l.nome << " " << ruim;
    }
}

// A status given twice is never chosen between: every answer is refused, saying so.
TEST(LeituraEstrita, StatusDuplicadoRecusadoDizendoPorque)
{
    for (const Leitor &l : Leitores()) {
        const QString valida = l.valida.arg(kNs);
        // The match is kept for its position as well as its text: the second status has to go
        // right behind the first.
        const QRegularExpressionMatch status = QRegularExpression(QStringLiteral("<cStat>[0-9]+</cStat>")).match(valida);
        // Without a match capturedEnd() would be -1 and the insertion below would not build a
        // duplicate, so the test stops here.
        ASSERT_TRUE(status.hasMatch()) << l.nome;
        // Tries a second status with another code and then an exact repeat of the first, so
        // agreement between the two does not make the answer acceptable.
        for (const QString &segundo : {QStringLiteral("<cStat>100</cStat>"), status.captured()}) {
            QString duplicada = valida;
            // Inserting right after the first keeps both under the same parent, be it the root,
            // infInut or infCons. A status at another level, such as a protocol's, is not a
            // duplicate.
            duplicada.insert(status.capturedEnd(), segundo);
            EXPECT_FALSE(l.ler(duplicada)) << l.nome;
            // The reason is asked of LeituraResposta and not of the reader, so it must be looked
            // at before another answer is read. Only its beginning is compared.
            EXPECT_TRUE(LeituraResposta::MotivoUltimaRecusa().startsWith(QStringLiteral("A tag <cStat> aparece mais de uma vez")))
                << l.nome << " " << LeituraResposta::MotivoUltimaRecusa().toStdString();
        }
    }
}

// A key read from an answer is checked: its length and its check digit.
TEST(LeituraEstrita, ChaveDoProtocoloConferida)
{
    // A valid key: 44 digits, the last being the modulo 11 check digit. With weights 2 to 9
    // repeated from the right, the first 43 digits add up to 448; 448 mod 11 is 8, and 11 - 8
    // gives the final 3.
    const QString chave = QStringLiteral("41240312345678000195550010000000011000000013");
    // %1 is the key at the root and %2 the one inside infProt, so each can be damaged while the
    // other stays right.
    const QString modelo = QStringLiteral(
        "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR</verAplic>"
        "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>41</cUF><chNFe>%1</chNFe><protNFe versao=\"4.00\">"
        "<infProt><tpAmb>2</tpAmb><chNFe>%2</chNFe><dhRecbto>2024-03-05T07:08:09-03:00</dhRecbto><nProt>141240000012345</nProt>"
        "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></retConsSitNFe>");
    // An empty motivo marks the accepted row; the loop derives the expected result of LerXml from
    // it. The rows try a key one digit short, a last digit 4 where 3 is due, a short key at the
    // root, and a key written in groups, whose 10 spaces bring 44 characters to 54: spaces are
    // counted, not stripped.
    struct Caso {
        QString raiz, protocolo, motivo;
    } casos[] = {
        {chave, chave, {}},
        {chave, chave.left(43), QStringLiteral("Chave de acesso inválida em <chNFe>: '%1' tem 43 caracteres, e não 44.").arg(chave.left(43))},
        {chave, chave.left(43) + QLatin1Char('4'), QStringLiteral("Chave de acesso inválida em <chNFe>: '%1' o dígito verificador não confere.")
                                                       .arg(chave.left(43) + QLatin1Char('4'))},
        {chave.left(43), chave, QStringLiteral("Chave de acesso inválida em <chNFe>: '%1' tem 43 caracteres, e não 44.").arg(chave.left(43))},
        {chave, QStringLiteral("4124 0312 3456 7800 0195 5500 1000 0000 0110 0000 0013"),
         QStringLiteral("Chave de acesso inválida em <chNFe>: '4124 0312 3456 7800 0195 5500 1000 0000 0110 0000 0013' tem 54 "
                        "caracteres, e não 44.")},
    };
    for (const Caso &c : casos) {
        TRetConsSitNFeT<LeitorEventoNulo> r(QStringLiteral("4.00"));
        r.XmlRetorno = modelo.arg(c.raiz, c.protocolo);
        EXPECT_EQ(r.LerXml(), c.motivo.isEmpty()) << c.protocolo.toStdString();
        // Compared in full, and for the accepted row too: a successful read must leave the reason
        // empty.
        EXPECT_EQ(LeituraResposta::MotivoUltimaRecusa(), c.motivo);
    }
}

TEST(LeituraEstrita, StatusDeCadaFamiliaComSeuSufixo)
{
    // tag is the suffix given to the reader, while raiz and ns describe the answer it then gets. A
    // row is accepted only when both belong to that suffix; "CTe" and "Cte" each go with the root
    // spelled the same way, under one namespace.
    struct Caso {
        const char *tag;
        const char *raiz;
        const char *ns;
        bool aceita;
    } casos[] = {
        {"", "retConsStatServ", "http://www.portalfiscal.inf.br/nfe", true},
        {"CTe", "retConsStatServCTe", "http://www.portalfiscal.inf.br/cte", true},
        {"Cte", "retConsStatServCte", "http://www.portalfiscal.inf.br/cte", true},
        {"MDFe", "retConsStatServMDFe", "http://www.portalfiscal.inf.br/mdfe", true},
        {"MDFe", "retConsStatServ", "http://www.portalfiscal.inf.br/mdfe", false},
        // Another family's namespace is no answer of this one.
        {"CTe", "retConsStatServCTe", "http://www.portalfiscal.inf.br/nfe", false},
        {"MDFe", "retConsStatServMDFe", "http://www.portalfiscal.inf.br/cte", false},
        {"", "retConsStatServ", "http://www.portalfiscal.inf.br/mdfe", false},
        {"", "retConsSitNFe", "http://www.portalfiscal.inf.br/nfe", false},
    };
    for (const Caso &c : casos) {
        TRetConsStatServ r(QLatin1String(c.tag));
        // No verAplic, xMotivo or cUF is written, so the accepted rows also show that this reader
        // does not insist on them.
        r.XmlRetorno = QStringLiteral("<%1 xmlns=\"%2\" versao=\"4.00\"><tpAmb>1</tpAmb><cStat>107</cStat></%1>")
                           .arg(QLatin1String(c.raiz), QLatin1String(c.ns));
        EXPECT_EQ(r.LerXml(), c.aceita) << c.raiz;
    }
}

// The component renames the synchronous batch answer's root to the situation
// answer's before reading it; the original name is not an answer of this service.
TEST(LeituraEstrita, SituacaoAceitaARespostaSincronaRenomeadaENaoAOriginal)
{
    // Starts with a space and has no root, so a root name can be glued on in front and its closing
    // tag behind.
    const QString corpo = QStringLiteral(
        " xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR</verAplic>"
        "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>41</cUF><protNFe versao=\"4.00\"><infProt>"
        "<tpAmb>2</tpAmb><chNFe>41240312345678000195550010000000011000000013</chNFe><nProt>141240000012345</nProt>"
        "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>");
    QString original = QStringLiteral("<retEnviNFe") + corpo + QStringLiteral("</retEnviNFe>");
    TRetConsSitNFeT<LeitorEventoNulo> r(QStringLiteral("4.00"));
    r.XmlRetorno = original;
    // The same reader is used again after this refusal, so a refused answer must not keep it from
    // reading the next one.
    EXPECT_FALSE(r.LerXml());
    // One replacement changes the opening and the closing tag. It also alters original itself,
    // which is why the refused reading has to come first.
    r.XmlRetorno = original.replace(QStringLiteral("retEnviNFe"), QStringLiteral("retConsSitNFe"), Qt::CaseInsensitive);
    ASSERT_TRUE(r.LerXml());
    // The two statuses must not be mixed: 104 is the batch's, at the root, and 100 is the
    // document's, inside infProt. Being at different levels they do not count as a status given
    // twice.
    EXPECT_EQ(r.cStat, 104);
    EXPECT_EQ(r.protNFe().cStat, 100);
    EXPECT_EQ(r.protNFe().nProt, QStringLiteral("141240000012345"));
}

// The receipt answer is parsed: text that merely looks like a field is not one.
TEST(LeituraEstrita, ReciboNaoLeCampoEmComentarioCdataOuRespostaTruncada)
{
    // Deliberately without a status: each case below supplies it in its own way or leaves it out.
    const QString cabeca = QStringLiteral("<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                          "<tpAmb>2</tpAmb><nRec>411000012345678</nRec>");
    const QString protocolo = QStringLiteral(
        "<protNFe versao=\"4.00\"><infProt><chNFe>41240312345678000195550010000000011000000013</chNFe>"
        "<nProt>141240000012345</nProt><cStat>100</cStat><xMotivo>Autorizado</xMotivo></infProt></protNFe>");
    // In the truncated case, left(90) keeps 23 characters of the protNFe tag, 9 of infProt, 7 of
    // <chNFe> and the 44 of the key, which makes 83, and then "</chNFe" without its '>'. The cut
    // thus falls inside a tag, after a complete status.
    const QString casos[] = {
        cabeca + QStringLiteral("<!--<cStat>104</cStat>--><xMotivo>x</xMotivo>") + protocolo + QStringLiteral("</retConsReciNFe>"),
        cabeca + QStringLiteral("<xMotivo><![CDATA[<cStat>104</cStat>]]></xMotivo>") + protocolo + QStringLiteral("</retConsReciNFe>"),
        // Truncated in transit: the status is there, the end of the answer is not.
        cabeca + QStringLiteral("<cStat>104</cStat><xMotivo>Lote processado</xMotivo>") + protocolo.left(90),
        // The status only inside a protocol.
        cabeca + protocolo + QStringLiteral("</retConsReciNFe>"),
    };
    for (const QString &xml : casos) {
        TRetConsReciDFe r(QStringLiteral("NFe"));
        r.Leitor().setArquivo(xml);
        EXPECT_FALSE(r.LerXml()) << xml.toStdString();
        // A refusal alone is not enough: the 104 seen in the comment, the CDATA or the cut text
        // must not be left in the object, nor any protocol in its list.
        EXPECT_NE(r.cStat, 104) << xml.toStdString();
        EXPECT_EQ(r.ProtDFe().Count(), 0) << xml.toStdString();
    }
    // Control: the same header and protocol with a real status and a proper end are accepted, so
    // the refusals above come from those two things alone.
    TRetConsReciDFe r(QStringLiteral("NFe"));
    r.Leitor().setArquivo(cabeca + QStringLiteral("<cStat>104</cStat>") + protocolo + QStringLiteral("</retConsReciNFe>"));
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.ProtDFe().Count(), 1);
    EXPECT_EQ(r.ProtDFe().GetItem(0)->nProt, QStringLiteral("141240000012345"));
}

// A protocol without its status is no protocol: the whole answer is refused.
TEST(LeituraEstrita, ReciboComProtocoloSemStatusRecusado)
{
    TRetConsReciDFe r(QStringLiteral("NFe"));
    // The batch's own status is a good 104. The protocol's has the letter O between its digits, so
    // the refusal comes from the inner status.
    r.Leitor().setArquivo(QStringLiteral(
        "<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cStat>104</cStat>"
        "<protNFe versao=\"4.00\"><infProt><chNFe>41240312345678000195550010000000011000000013</chNFe>"
        "<cStat>1O0</cStat></infProt></protNFe></retConsReciNFe>"));
    EXPECT_FALSE(r.LerXml());
}
