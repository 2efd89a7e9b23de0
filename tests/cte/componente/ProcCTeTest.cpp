// The processed envelope: built with the XML library, never from a missing or broken
// half; and assembled from files and fields.
#include "AjudaComponenteCTe.h"

#include "dfe/xml/ZIDeGerador.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace cte;

namespace {

// Builds processed envelopes with TProcCTe and checks the resulting XML, the fields filled on the
// way and the alerts left on failure. The document and its protocol come either as strings or,
// through the ProcCTeArquivos fixture, from files and single fields. GerarXML returns whether the
// envelope was made; its text and alerts are then read from Gerador(). The failure cases pin down
// that a bad half leaves earlier output untouched and that a protocol of another key is not used.
// Documento and kChave supply the document shared by most cases.
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/cte");
// The 44 digits carry the number 000001234, in agreement with the nCT of Documento.
const QString kChave = QStringLiteral("41241211222333000181570010000012341000012345");

// The caller gives the whole opening tag, so it can choose attributes and prefix; raiz must repeat
// the same element name, prefix included, or the closing tag will not match.
QString Documento(const QString &abertura, const QString &raiz = QStringLiteral("CTe"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + abertura + QStringLiteral("<infCte Id=\"CTe")
           + kChave + QStringLiteral("\" versao=\"4.00\"><ide><nCT>1234</nCT></ide></infCte></") + raiz
           + QLatin1Char('>');
}

// Joins the alerts so that one contains() searches them all and a failed assertion can print them.
QString Alertas(TProcCTe &p) { return p.Gerador().ListaDeAlertas().join(QLatin1Char('\n')); }

TEST(ProcCTe, DocumentoEProtocoloComoDados)
{
    TProcCTe p;
    p.Versao = QStringLiteral("4.00");
    // The namespace need not be the first attribute, nor the default prefix.
    p.XMLDocumento = Documento(QStringLiteral("<CTeOS versao=\"4.00\" xmlns=\"") + kNs + QStringLiteral("\">"),
                               QStringLiteral("CTeOS"));
    p.XMLProtocolo = ProtocoloAutorizacao(kChave, QStringLiteral("AAAA"));
    ASSERT_TRUE(p.GerarXML()) << Alertas(p).toStdString();
    const QString xml = p.Gerador().ArquivoFormatoXML();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteOSProc versao=\"4.00\" "
                                              "xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTeOS ")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<nCT>1234</nCT>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<nProt>141240000012345</nProt>")));
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</protCTe></cteOSProc>"))) << xml.toStdString();
    // The document arrives with its own XML declaration, which must be dropped when it is nested,
    // since a declaration is legal only at the start.
    EXPECT_EQ(xml.count(QStringLiteral("<?xml")), 1);
    // The key comes out as bare digits, without the "CTe" that precedes it in the Id attribute.
    EXPECT_EQ(p.chCTe, kChave);

    TProcCTe q;
    q.Versao = QStringLiteral("4.00");
    // With only the prefix c bound, an unprefixed infCte would fall outside the namespace, so both
    // its tags are renamed. The ide group is removed instead of being prefixed too.
    q.XMLDocumento = Documento(QStringLiteral("<c:CTe xmlns:c=\"") + kNs + QStringLiteral("\">"), QStringLiteral("c:CTe"))
                         .replace(QStringLiteral("<infCte"), QStringLiteral("<c:infCte"))
                         .replace(QStringLiteral("</infCte>"), QStringLiteral("</c:infCte>"))
                         .replace(QStringLiteral("<ide><nCT>1234</nCT></ide>"), QString());
    q.XMLProtocolo = ProtocoloAutorizacao(kChave, QStringLiteral("AAAA"));
    ASSERT_TRUE(q.GerarXML()) << Alertas(q).toStdString();
    EXPECT_TRUE(q.Gerador().ArquivoFormatoXML().contains(QStringLiteral("<cteProc versao=\"4.00\"")));
    EXPECT_EQ(q.chCTe, kChave);
}

TEST(ProcCTe, ElementoDoDocumentoDaOEnvelope)
{
    // Pairs a document root with the envelope element expected around it.
    struct Caso {
        const char *raiz, *envelope;
    };
    // The envelope name cannot be derived by one rule: CTe and CTeOS become cteProc and cteOSProc
    // in lower case, while GTVe keeps its capitals in GTVeProc.
    for (const Caso &k : {Caso{"CTe", "cteProc"}, Caso{"GTVe", "GTVeProc"}, Caso{"CTeSimp", "cteSimpProc"},
                          Caso{"CTeOS", "cteOSProc"}}) {
        TProcCTe p;
        p.Versao = QStringLiteral("4.00");
        p.XMLDocumento = Documento(QLatin1Char('<') + QLatin1String(k.raiz) + QStringLiteral(" xmlns=\"") + kNs
                                       + QStringLiteral("\">"),
                                   QLatin1String(k.raiz));
        p.XMLProtocolo = ProtocoloAutorizacao(kChave, QStringLiteral("AAAA"));
        // A fatal failure here ends the whole loop, so the root is printed to tell which case
        // stopped it.
        ASSERT_TRUE(p.GerarXML()) << k.raiz << Alertas(p).toStdString();
        EXPECT_TRUE(p.Gerador().ArquivoFormatoXML().contains(QLatin1Char('<') + QLatin1String(k.envelope)
                                                             + QStringLiteral(" versao=\"4.00\"")))
            << k.raiz;
    }
}

TEST(ProcCTe, DocumentoJaProcessadoERefeitoComONovoProtocolo)
{
    TProcCTe p;
    p.Versao = QStringLiteral("4.00");
    // mid(38) cuts the XML declaration, which is exactly 38 characters long, because it may not
    // appear inside another element. The inner CTe has no xmlns of its own and depends on the
    // envelope for it.
    p.XMLDocumento = QStringLiteral("<cteProc versao=\"4.00\" xmlns=\"") + kNs + QStringLiteral("\">")
                     + Documento(QStringLiteral("<CTe>")).mid(38)
                     + ProtocoloAutorizacao(kChave, QStringLiteral("AAAA"), 100, QStringLiteral("141240000000001"))
                     + QStringLiteral("</cteProc>");
    // The new protocol has a number ending in 2 against 1 in the old one, so the output shows
    // which was kept.
    p.XMLProtocolo = ProtocoloAutorizacao(kChave, QStringLiteral("AAAA"), 101, QStringLiteral("141240000000002"));
    ASSERT_TRUE(p.GerarXML()) << Alertas(p).toStdString();
    const QString xml = p.Gerador().ArquivoFormatoXML();
    // The search text has no slash, so closing tags are not counted; two matches would mean the
    // old protocol survived beside the new.
    EXPECT_EQ(xml.count(QStringLiteral("<protCTe")), 1) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("141240000000002")));
    // The document inside kept the CT-e namespace it had from its envelope.
    EXPECT_TRUE(xml.contains(QStringLiteral("<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\">"))) << xml.toStdString();
}

// One broken input and a fragment of the alert it must raise. The name becomes part of the test
// name, so it must be unique and use only letters and digits.
struct Defeito {
    const char *nome;
    const char *documento; // "ok" for a good one
    const char *protocolo; // "ok" for a good one
    const char *alerta;
};

// Needs no state of its own; it only gives the parameterised cases a suite to attach to.
class EnvelopeDefeituoso : public ::testing::TestWithParam<Defeito>
{
};

TEST_P(EnvelopeDefeituoso, NadaEscritoEFalsoComAlerta)
{
    const Defeito &d = GetParam();
    TProcCTe p;
    p.Versao = QStringLiteral("4.00");
    // Seeds the output with a marker, so that both a partial write and a clearing on failure would
    // be noticed at the end.
    p.Gerador().setArquivoFormatoXML(QStringLiteral("anterior"));
    // "ok" stands for a well-formed half, which leaves the other half as the only cause of the
    // failure.
    p.XMLDocumento = QByteArray(d.documento) == "ok" ? Documento(QStringLiteral("<CTe xmlns=\"") + kNs + QStringLiteral("\">"))
                                                    : QString::fromUtf8(d.documento);
    p.XMLProtocolo = QByteArray(d.protocolo) == "ok" ? ProtocoloAutorizacao(kChave, QStringLiteral("AAAA"))
                                                    : QString::fromUtf8(d.protocolo);
    // Only the case with both halves empty gets here. It names a file that does not exist, which
    // separates its XR04 from the XR01 raised when just one half is given.
    if (p.XMLDocumento.isEmpty() && p.XMLProtocolo.isEmpty())
        p.ArquivoCTe = QStringLiteral("/nao/existe-cte.xml");
    EXPECT_FALSE(p.GerarXML());
    // The expected fragments contain accented letters, hence the conversion from UTF-8.
    EXPECT_TRUE(Alertas(p).contains(QString::fromUtf8(d.alerta))) << Alertas(p).toStdString();
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML(), QStringLiteral("anterior"));
}

// The cases run from absent halves, through malformed XML, to well-formed XML with the wrong
// element or namespace. For instance, a CTe without xmlns is reported as not found, not as
// invalid.
INSTANTIATE_TEST_SUITE_P(
    Casos, EnvelopeDefeituoso,
    ::testing::Values(
        Defeito{"SemProtocolo", "ok", "", "XR01"},
        Defeito{"SemDocumento", "", "ok", "XR01"},
        Defeito{"NenhumDosDoisNemArquivo", "", "", "XR04"},
        Defeito{"DocumentoMalFormado", "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte>", "ok", "XML inválido"},
        Defeito{"DocumentoSemElementoCTe", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>", "ok",
                "não encontrado"},
        Defeito{"CTeForaDoNamespace", "<CTe><infCte Id=\"CTe1\"/></CTe>", "ok", "não encontrado"},
        Defeito{"CTeSemConteudo", "<CTe xmlns</CTe>", "ok", "XML inválido"},
        Defeito{"ProtocoloMalFormado", "ok", "<protCTe versao=\"4.00\"><infProt>", "XML inválido"},
        Defeito{"ProtocoloQueNaoEProtCTe", "ok", "<retCTe versao=\"4.00\"/>", "protCTe não encontrado"}),
    [](const ::testing::TestParamInfo<Defeito> &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- assembled from files and fields

class ProcCTeArquivos : public ::testing::Test
{
protected:
    // Created anew for each test and deleted with the fixture, so fixed file names do not clash
    // between tests.
    QTemporaryDir dir;
    QString Gravar(const QString &nome, const QString &texto)
    {
        // The file is closed, and its buffer flushed, when f goes out of scope on return, so the
        // caller gets the path of a complete file. Writing the same name again replaces the
        // content.
        QFile f(dir.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(texto.toUtf8());
        return f.fileName();
    }
    QString doc() { return Gravar(QStringLiteral("doc.xml"), Documento(QStringLiteral("<CTe xmlns=\"") + kNs + QStringLiteral("\">"))); }
    // The authority's answer of that root (retConsReciCTe, retConsSitCTe) around `corpo`.
    static QString Resposta(const QString &raiz, const QString &corpo)
    {
        // corpo is inserted as it is, so it must already be escaped XML. Its unprefixed elements
        // inherit the CT-e namespace from this root.
        return QLatin1Char('<') + raiz + QStringLiteral(" xmlns=\"") + kNs + QStringLiteral("\" versao=\"4.00\">") + corpo
               + QStringLiteral("</") + raiz + QLatin1Char('>');
    }
    // The authorisation of another CT-e of the issuer, under protocol 141240000000008.
    static QString ProtocoloDeOutra()
    {
        // This key shares its first 30 digits with kChave and differs from the number onwards
        // (9999 against 1234), so comparing only the issuer's part would not tell them apart.
        return ProtocoloAutorizacao(QStringLiteral("41241211222333000181570010000099991000099999"), QStringLiteral("BBBB"),
                                    100, QStringLiteral("141240000000008"));
    }
};

// No protocol text and no answer file is given, so the protocol has to be composed from the fields
// set here.
TEST_F(ProcCTeArquivos, DosCamposSemInfFisco)
{
    TProcCTe p;
    p.Versao = QStringLiteral("4.00");
    p.ArquivoCTe = doc();
    p.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    p.verAplic = QStringLiteral("PR-1");
    // Single-digit month, day, hour and second show the zero padding: 2024-03-05T14:07:09, with no
    // time zone.
    p.dhRecbto = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    p.nProt = QStringLiteral("141240000000003");
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso do CT-e");
    ASSERT_TRUE(p.GerarXML()) << Alertas(p).toStdString();
    // GerarXML leaves the protocol it composed in XMLProtocolo. The key was never set on p, so it
    // has to come from the document; digVal stays as an empty element because that document has no
    // signature, and no infFisco is written as its fields are unset.
    EXPECT_EQ(p.XMLProtocolo,
              QStringLiteral("<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>PR-1</verAplic><chCTe>") + kChave
                  + QStringLiteral("</chCTe><dhRecbto>2024-03-05T14:07:09</dhRecbto><nProt>141240000000003</nProt>"
                                   "<digVal></digVal><cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo>"
                                   "</infProt></protCTe>"));
    EXPECT_TRUE(p.Gerador().ArquivoFormatoXML().contains(QStringLiteral("<cteProc versao=\"4.00\"")));
}

TEST_F(ProcCTeArquivos, DoRetornoDoReciboPelaChave)
{
    // The other CT-e's protocol is placed first, so code that simply took the first protCTe would
    // pick 141240000000008 and fail.
    const QString recibo = Resposta(QStringLiteral("retConsReciCTe"),
                                    ProtocoloDeOutra()
                                        + ProtocoloAutorizacao(kChave, QStringLiteral("AAAA"), 100,
                                                               QStringLiteral("141240000000009")));
    TProcCTe p;
    p.Versao = QStringLiteral("4.00");
    p.ArquivoCTe = doc();
    p.ArquivoRetRecibo = Gravar(QStringLiteral("rec.xml"), recibo);
    ASSERT_TRUE(p.GerarXML()) << Alertas(p).toStdString();
    // The number read from the answer is also copied to the field, not just to the XML.
    EXPECT_EQ(p.nProt, QStringLiteral("141240000000009"));
    EXPECT_TRUE(p.Gerador().ArquivoFormatoXML().contains(QStringLiteral("<nProt>141240000000009</nProt>")));
    EXPECT_FALSE(p.Gerador().ArquivoFormatoXML().contains(QStringLiteral("141240000000008")));
}

TEST_F(ProcCTeArquivos, DaSituacaoCanceladaUsaInfCanc)
{
    // The answer has no protCTe, only infCanc, whose data must be recast as one. It also lacks
    // verAplic, and its message contains an escaped ampersand.
    const QString situacao =
        Resposta(QStringLiteral("retConsSitCTe"),
                 QStringLiteral("<cStat>101</cStat><infCanc Id=\"ID141\"><tpAmb>2</tpAmb><chCTe>") + kChave
                     + QStringLiteral("</chCTe><nProt>141240000000010</nProt><cStat>101</cStat>"
                                      "<xMotivo>Cancelado</xMotivo><cMsg>5</cMsg><xMsg>A &amp; B</xMsg></infCanc>"));
    TProcCTe p;
    p.Versao = QStringLiteral("4.00");
    p.ArquivoCTe = doc();
    p.ArquivoRetSituacao = Gravar(QStringLiteral("sit.xml"), situacao);
    ASSERT_TRUE(p.GerarXML()) << Alertas(p).toStdString();
    // The Id of infCanc moves to infProt, and the absent verAplic becomes an empty element instead
    // of being left out.
    EXPECT_TRUE(p.XMLProtocolo.startsWith(QStringLiteral("<protCTe versao=\"4.00\"><infProt Id=\"ID141\"><tpAmb>2</tpAmb>"
                                                         "<verAplic></verAplic>")))
        << p.XMLProtocolo.toStdString();
    // The ampersand must be escaped exactly once: neither a bare & nor a doubled &amp;amp; would
    // match.
    EXPECT_TRUE(p.XMLProtocolo.endsWith(QStringLiteral("<infFisco><cMsg>5</cMsg><xMsg>A &amp; B</xMsg></infFisco></protCTe>")))
        << p.XMLProtocolo.toStdString();
}

TEST_F(ProcCTeArquivos, SituacaoDeOutraChaveNaoDaProtocolo)
{
    // The answer reports status 100, yet its only protocol belongs to another key, so a good
    // status alone must not be enough.
    const QString situacao = Resposta(QStringLiteral("retConsSitCTe"), QStringLiteral("<cStat>100</cStat>") + ProtocoloDeOutra());
    TProcCTe p;
    p.Versao = QStringLiteral("4.00");
    p.ArquivoCTe = doc();
    p.ArquivoRetSituacao = Gravar(QStringLiteral("sit.xml"), situacao);
    EXPECT_FALSE(p.GerarXML());
    // The rejected protocol must not remain in the object, where a later call could take it as
    // given.
    EXPECT_TRUE(p.XMLProtocolo.isEmpty()) << p.XMLProtocolo.toStdString();
    EXPECT_TRUE(Alertas(p).contains(QStringLiteral("não do CT-e de chave"))) << Alertas(p).toStdString();
    EXPECT_FALSE(p.Gerador().ArquivoFormatoXML().contains(QStringLiteral("141240000000008")));
}

TEST_F(ProcCTeArquivos, ArquivosAusentes)
{
    // The document is good and only the receipt answer is absent, so the failure concerns the
    // protocol half.
    TProcCTe p;
    p.Versao = QStringLiteral("4.00");
    p.ArquivoCTe = doc();
    p.ArquivoRetRecibo = dir.filePath(QStringLiteral("nao-existe.xml"));
    EXPECT_FALSE(p.GerarXML());
    EXPECT_TRUE(Alertas(p).contains(QStringLiteral("XR06"))) << Alertas(p).toStdString();
    EXPECT_TRUE(Alertas(p).contains(QStringLiteral("PROTOCOLO")));

    // Here infCte has no Id, so there is no key to take from the document, and no answer file is
    // named either.
    TProcCTe s;
    s.ArquivoCTe = Gravar(QStringLiteral("semchave.xml"), QStringLiteral("<CTe xmlns=\"") + kNs
                                                            + QStringLiteral("\"><infCte versao=\"4.00\"/></CTe>"));
    EXPECT_FALSE(s.GerarXML());
    EXPECT_TRUE(Alertas(s).contains(QStringLiteral("XR01"))) << Alertas(s).toStdString();
    // Both alerts are expected from the same call, so the first problem must not stop the second
    // from being reported.
    EXPECT_TRUE(Alertas(s).contains(QStringLiteral("XR06"))) << Alertas(s).toStdString();
}

} // namespace
