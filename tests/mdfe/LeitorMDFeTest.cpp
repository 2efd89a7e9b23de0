// TMDFeXmlReader: write -> read -> write byte for byte for every mode, the envelope
// and its protocol, the frame errors, the reading rules of the groups, strict values
// and hostile input.
#include "AjudaMDFe.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "mdfe/xml/MDFeXmlReader.h"
#include "testutil/Excecao.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <stdexcept>

using namespace mdfe;

namespace {

// Fills the protocol as an authorised answer. Call it after AssinaturaFicticia, because digVal is
// copied from the signature, and after a first write, because the key comes from what the writer
// returns.
void ComProtocolo(TMDFe &m, const QString &chave)
{
    m.procMDFe.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    m.procMDFe.verAplic = QStringLiteral("SVRS202405021015");
    m.procMDFe.chDFe = chave;
    // The offset is given in seconds: -3 * 3600 is -03:00.
    m.procMDFe.dhRecbto = QDateTime(QDate(2024, 5, 2), QTime(10, 16, 5), QTimeZone(-3 * 3600));
    m.procMDFe.nProt = QStringLiteral("941240000012345");
    m.procMDFe.digVal = m.signature.DigestValue;
    m.procMDFe.cStat = 100;
    m.procMDFe.xMotivo = QStringLiteral("Autorizado o uso do MDF-e");
}

// The base of most reading tests: the complete road manifest plus the closing groups. Both fillers
// contribute a seal, which is why tests further down count two.
void PreencherRodoviario(TMDFe &m)
{
    PreencherCompleto(m);
    PreencherFechamento(m);
}

// The 1.00 form keeps RNTRC, CIOT and the toll vouchers directly in rodo, while the 3.00 tests
// below find the vouchers in rodo.infANTT. PreencherFechamento is not called here.
void PreencherRodoviario100(TMDFe &m)
{
    PreencherCompleto(m);
    m.infMDFe.versao = 1.0;
    m.rodo.RNTRC = QStringLiteral("12345678");
    m.rodo.CIOT = QStringLiteral("123456789012");
    auto *d = m.rodo.valePed.disp.New();
    d->CNPJForn = QStringLiteral("11444777000161");
    d->CNPJPg = QStringLiteral("11222333000181");
    d->nCompra = QStringLiteral("55");
}

// A manifest to fill and whether it goes through the loop inside the envelope with its protocol.
struct CasoIda {
    const char *nome;
    // A plain function pointer, so the fillers of the helper header and the two above can stand in
    // the same table.
    void (*preencher)(TMDFe &);
    bool protocolo;
};
void PrintTo(const CasoIda &c, std::ostream *os) { *os << c.nome; }

class IdaEVolta : public ::testing::TestWithParam<CasoIda> {};

// The message of what reading raises; "<leu>" when it reads.
QString Falha(const QByteArray &xml, TMDFe &m)
{
    // m belongs to the caller, so after a failure a test can check that the model kept its values.
    // Both kinds of exception become text, which lets the tests compare one string whatever was
    // thrown.
    try {
        LerMDFe(xml, m);
    } catch (const ZAZOdAzududiza &e) {
        return e.Mensagem();
    } catch (const std::exception &e) {
        // what() gives bytes, and the expected messages carry accents, hence the UTF-8 conversion.
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<leu>");
}

// Replaces the first occurrence only. Where a tag occurs more than once, the search text must
// include a neighbour that singles out the right one.
QByteArray Trocar(QByteArray xml, const QByteArray &de, const QByteArray &para)
{
    const qsizetype p = xml.indexOf(de);
    // A pattern that is not found marks the test as failed, so a changed fixture cannot turn a
    // case into a reading of the unchanged text. EXPECT is used because ASSERT needs a function
    // that returns void.
    EXPECT_GE(p, 0) << de.constData();
    return p < 0 ? xml : xml.replace(p, de.size(), para);
}

// Builds the road manifest as text, bare by default or inside mdfeProc with its protocol. It
// starts from a new model each time and gives the same text for the same argument, which some
// tests below rely on when they reuse a position.
QByteArray Rodoviario(bool protocolo = false)
{
    TMDFe m;
    PreencherRodoviario(m);
    AssinaturaFicticia(m);
    // The ampersand is there on purpose: it is the character that would break the XML if the text
    // were written without protection.
    m.infMDFeSupl.qrCodMDFe = QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=1&tpAmb=2");
    const EscritaMDFe e = EscreverMDFe(m, 1, kCSRTTeste);
    if (!protocolo)
        return e.xml;
    // Two writes are needed: the first yields the access key, which the protocol must carry, and
    // the second writes the envelope around the same manifest.
    ComProtocolo(m, e.chave);
    return EscreverMDFe(m, 1, kCSRTTeste).xml;
}

} // namespace

// Writes a manifest, reads it into an empty model and writes that model again. A field the reader
// drops, or reads into another form, shows up as a difference between the two texts, without one
// check per field.
TEST_P(IdaEVolta, LidoEEscritoDeNovoDaOMesmoTexto)
{
    const CasoIda &c = GetParam();
    TMDFe origem;
    c.preencher(origem);
    AssinaturaFicticia(origem);
    origem.infMDFeSupl.qrCodMDFe = QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=1&tpAmb=2");
    EscritaMDFe primeira = EscreverMDFe(origem, 1, kCSRTTeste);
    // The key is known only after the first write, so processed cases fill the protocol now and
    // write once more.
    if (c.protocolo) {
        ComProtocolo(origem, primeira.chave);
        primeira = EscreverMDFe(origem, 1, kCSRTTeste);
    }
    // Stops here on any alert, since a manifest written with faults would prove nothing about the
    // reader.
    ASSERT_TRUE(primeira.alertas.isEmpty()) << primeira.alertas.join(QLatin1Char('\n')).toStdString();

    TMDFe lido;
    ASSERT_EQ(Falha(primeira.xml, lido), QStringLiteral("<leu>"));
    // Same identifier and code as the first write: the writer computes the hash from these
    // arguments and the key, not from the hash that was read.
    const EscritaMDFe segunda = EscreverMDFe(lido, 1, kCSRTTeste);
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(segunda.xml.toStdString(), primeira.xml.toStdString());
    EXPECT_EQ(lido.infMDFe.Id, origem.infMDFe.Id);
    EXPECT_EQ(lido.signature.X509Certificate, origem.signature.X509Certificate);
    // The reader also keeps the hash in the model: 28 characters in 3.00, none in 1.00, where the
    // technical responsible is not written.
    EXPECT_EQ(lido.infRespTec.hashCSRT.size(), origem.infMDFe.versao >= 3.0 ? 28 : 0);
}

// Five manifests, each bare and with its protocol. Adding a mode means adding both rows.
INSTANTIATE_TEST_SUITE_P(Modais, IdaEVolta,
                         ::testing::Values(CasoIda{"Rodoviario", PreencherRodoviario, false},
                                           CasoIda{"RodoviarioProcessado", PreencherRodoviario, true},
                                           CasoIda{"Aereo", PreencherAereo, false},
                                           CasoIda{"AereoProcessado", PreencherAereo, true},
                                           CasoIda{"Aquaviario", PreencherAquaviario, false},
                                           CasoIda{"AquaviarioProcessado", PreencherAquaviario, true},
                                           CasoIda{"Ferroviario", PreencherFerroviario, false},
                                           CasoIda{"FerroviarioProcessado", PreencherFerroviario, true},
                                           CasoIda{"Rodoviario100", PreencherRodoviario100, false},
                                           CasoIda{"Rodoviario100Processado", PreencherRodoviario100, true}),
                         [](const auto &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- envelope and protocol

TEST(LeitorMDFe, ManifestoSemEnvelopeNaoMexeNoProtocolo)
{
    TMDFe m;
    // A marker value: a bare manifest brings no protocol, so whatever the model held must still be
    // there afterwards.
    m.procMDFe.nProt = QStringLiteral("antes");
    LerMDFe(Rodoviario(), m);
    EXPECT_EQ(m.procMDFe.nProt, QStringLiteral("antes"));
    EXPECT_EQ(m.emit.xNome, QStringLiteral("TRANSPORTES TESTE LTDA"));
    // The QR text comes back without the CDATA markers.
    EXPECT_EQ(m.infMDFeSupl.qrCodMDFe, QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=1&tpAmb=2"));
}

// The root may be spelled mdfeProc or MDFeProc; both must load the manifest and the protocol
// alike.
TEST(LeitorMDFe, EnvelopeComProtocoloNasDuasGrafias)
{
    const QByteArray proc = Rodoviario(true);
    for (const QByteArray &raiz : {QByteArray("mdfeProc"), QByteArray("MDFeProc")}) {
        QByteArray xml = proc;
        // The writer uses the first spelling, so that pass changes nothing. The space after the
        // name ties the first replacement to the start tag and its attributes.
        xml.replace("<mdfeProc ", "<" + raiz + " ").replace("</mdfeProc>", "</" + raiz + ">");
        TMDFe m;
        ASSERT_EQ(Falha(xml, m), QStringLiteral("<leu>")) << raiz.constData();
        EXPECT_EQ(m.procMDFe.cStat, 100);
        EXPECT_EQ(m.procMDFe.nProt, QStringLiteral("941240000012345"));
        EXPECT_EQ(m.procMDFe.tpAmb, TZIDeTipoAmbiente::taHomologacao);
        EXPECT_EQ(m.procMDFe.dhRecbto, QDateTime(QDate(2024, 5, 2), QTime(10, 16, 5), QTimeZone(-3 * 3600)));
        // Id is the word MDFe followed by the key, so skipping four characters leaves the 44
        // digits that the protocol repeats.
        EXPECT_EQ(m.procMDFe.chDFe, m.infMDFe.Id.mid(4));
        EXPECT_EQ(m.ide.nMDF, 1234);
    }
}

// The authority's message to the issuer sits in infFisco beside infProt, as the
// schema puts it.
TEST(LeitorMDFe, MensagemDoFiscoAoLadoDoInfProt)
{
    QByteArray xml = Rodoviario(true);
    const qsizetype fim = xml.indexOf("</protMDFe>");
    ASSERT_GT(fim, 0);
    // Inserting at the closing tag puts infFisco after infProt, as its sibling inside protMDFe.
    xml.insert(fim, "<infFisco><cMsg>321</cMsg><xMsg>Regularize o cadastro</xMsg></infFisco>");
    TMDFe m;
    ASSERT_EQ(Falha(xml, m), QStringLiteral("<leu>"));
    // The message has its own code, 321, and must not overwrite the status that came from infProt.
    EXPECT_EQ(m.procMDFe.cStat, 100);
    EXPECT_EQ(m.procMDFe.cMsg, 321);
    EXPECT_EQ(m.procMDFe.xMsg, QStringLiteral("Regularize o cadastro"));
}

// Takes the same processed text apart in two ways. A protMDFe without infProt is accepted and
// leaves the protocol fields alone; an envelope without its manifest is refused.
TEST(LeitorMDFe, ProtocoloSemInfProtEEnvelopeSemManifesto)
{
    QByteArray xml = Rodoviario(true);
    const qsizetype ini = xml.indexOf("<infProt>");
    // Adds the ten characters of the closing tag, so the removal takes the whole element.
    const qsizetype fim = xml.indexOf("</infProt>") + 10;
    TMDFe m;
    m.procMDFe.nProt = QStringLiteral("antes");
    // Works on a copy, because the second half of the test needs the full text again.
    ASSERT_EQ(Falha(QByteArray(xml).remove(ini, fim - ini), m), QStringLiteral("<leu>"));
    EXPECT_EQ(m.procMDFe.nProt, QStringLiteral("antes"));
    // The manifest itself is loaded even though the protocol brought nothing.
    EXPECT_EQ(m.ide.nMDF, 1234);

    // Only the protocol: no manifest to load as authorised, so refused, nothing written.
    const qsizetype iniM = xml.indexOf("<MDFe");
    const qsizetype fimM = xml.indexOf("</MDFe>") + 7;
    TMDFe soProtocolo;
    EXPECT_EQ(Falha(QByteArray(xml).remove(iniM, fimM - iniM), soProtocolo),
              QStringLiteral("Arquivo xml incorreto: mdfeProc sem MDFe."));
    // The protocol was present and well formed, yet none of it may reach the model when there is
    // no manifest to go with it.
    EXPECT_TRUE(soProtocolo.procMDFe.nProt.isEmpty());
    EXPECT_EQ(soProtocolo.procMDFe.cStat, 0);
    EXPECT_TRUE(soProtocolo.infMDFe.Id.isEmpty());
}

TEST(LeitorMDFe, ProtocoloDeOutroManifestoRecusado)
{
    QByteArray xml = Rodoviario(true);
    // Starts looking at protMDFe to land on the protocol's key, then skips the eight characters of
    // the tag.
    const qsizetype i = xml.indexOf("<chMDFe>", xml.indexOf("<protMDFe ")) + 8;
    // Changes one digit to another digit: 9 becomes 8, anything else becomes 9. The key keeps its
    // 44 digits, so the refusal is about the mismatch and not the length.
    xml[i + 30] = xml[i + 30] == '9' ? '8' : '9';
    TMDFe m;
    m.procMDFe.nProt = QStringLiteral("antes");
    const QString outra = QString::fromLatin1(xml.mid(i, 44));
    // The expected message quotes the protocol's key first and the manifest's second. The right
    // key is taken from a freshly built text at the same position, which holds because the builder
    // repeats itself exactly.
    EXPECT_EQ(Falha(xml, m), QStringLiteral("Arquivo xml incorreto: o protocolo é da chave \"%1\", não do MDF-e de "
                                            "chave \"%2\".")
                                 .arg(outra, QString::fromLatin1(Rodoviario(true).mid(i, 44))));
    EXPECT_EQ(m.procMDFe.nProt, QStringLiteral("antes"));
}

// The envelope built from the manifest's file and a receipt answer file: the protocol
// of this manifest (not the first of the batch), with its own status, and a text the
// program reads back.
TEST(LeitorMDFe, EnvelopeDoReciboLidoDeVolta)
{
    // TProcDFe takes file paths, so the texts must be on disk. The folder goes away with this
    // object, which therefore has to outlive both envelopes.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The file is closed when f is destroyed at the end of the call, so its content is complete
    // before the returned path is used.
    const auto gravar = [&](const char *nome, const QByteArray &texto) {
        QFile f(pasta.filePath(QLatin1String(nome)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        return f.fileName();
    };
    const QByteArray manifesto = Rodoviario();
    TMDFe escrito;
    // Reading the manifest back is how the test gets its key, needed for the receipt.
    LerMDFe(manifesto, escrito);
    const QString chave = escrito.infMDFe.Id.mid(4);
    QString outra = chave;
    // Same trick as above: a different key of the same length.
    outra[30] = outra[30] == QLatin1Char('9') ? QLatin1Char('8') : QLatin1Char('9');
    // Builds one protocol of the receipt. The same arguments give the same bytes, which is what
    // lets the last part of the test find this protocol and cut it out.
    const auto protocolo = [](const QString &ch, const char *nProt, int cStat, const char *motivo) {
        return QStringLiteral("<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>SVRS1</verAplic><chMDFe>%1"
                              "</chMDFe><dhRecbto>2024-05-02T10:16:05-03:00</dhRecbto><nProt>%2</nProt><digVal>ZGln"
                              "</digVal><cStat>%3</cStat><xMotivo>%4</xMotivo></infProt></protMDFe>")
            .arg(ch, QLatin1String(nProt), QString::number(cStat), QLatin1String(motivo))
            .toUtf8();
    };
    // The other manifest's protocol comes first, so code that took the first one would return
    // number ...001 instead of ...002. The batch status is 104 and the protocol's is 100, so a
    // mix-up of the two would also show.
    const QByteArray recibo = "<retConsReciMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>2"
                              "</tpAmb><verAplic>SVRS1</verAplic><nRec>411000012345678</nRec><cStat>104</cStat>"
                              "<xMotivo>Lote processado</xMotivo><cUF>41</cUF>"
                              + protocolo(outra, "941240000000001", 100, "Autorizado o uso do MDF-e")
                              + protocolo(chave, "941240000000002", 100, "Autorizado o uso do MDF-e")
                              + "</retConsReciMDFe>";
    TProcDFe p(QStringLiteral("3.00"), QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/mdfe\""),
               QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
    // Both paths must be set before GerarXml, which reads the two files.
    p.PathDFe = gravar("mdfe.xml", manifesto);
    p.PathRetConsReciDFe = gravar("recibo.xml", recibo);
    const QString envelope = p.GerarXml();
    ASSERT_FALSE(envelope.isEmpty());
    // GerarXml leaves the number of the protocol it chose in the object, besides returning the
    // text.
    EXPECT_EQ(p.nProt, QStringLiteral("941240000000002"));

    TMDFe lido;
    // The envelope goes through the same reader as the writer's own, so it must meet the same
    // rules on namespace, order and matching key.
    ASSERT_EQ(Falha(envelope.toUtf8(), lido), QStringLiteral("<leu>"));
    EXPECT_EQ(lido.procMDFe.chDFe, chave);
    EXPECT_EQ(lido.procMDFe.nProt, QStringLiteral("941240000000002"));
    EXPECT_EQ(lido.procMDFe.cStat, 100);
    EXPECT_EQ(lido.procMDFe.xMotivo, QStringLiteral("Autorizado o uso do MDF-e"));
    EXPECT_EQ(lido.procMDFe.dhRecbto, QDateTime(QDate(2024, 5, 2), QTime(10, 16, 5), QTimeZone(-3 * 3600)));
    EXPECT_EQ(lido.ide.nMDF, escrito.ide.nMDF);

    // A receipt holding only another manifest's protocol gives no envelope.
    TProcDFe alheio(QStringLiteral("3.00"), QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/mdfe\""),
                    QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
    alheio.PathDFe = p.PathDFe;
    // Removes this manifest's protocol from a copy of the receipt, leaving the other one in place.
    alheio.PathRetConsReciDFe =
        gravar("outro.xml", QByteArray(recibo).replace(protocolo(chave, "941240000000002", 100, "Autorizado o uso do MDF-e"),
                                                       QByteArray()));
    // No matching protocol is signalled by an empty text, and nProt stays empty too.
    EXPECT_EQ(alheio.GerarXml(), QString());
    EXPECT_TRUE(alheio.nProt.isEmpty());
}

// ---------------------------------------------------------------- frame errors

struct CasoErro {
    const char *nome;
    // A function rather than a ready text: the manifest is then built while the test runs, where a
    // failed EXPECT inside the builders is reported under that test.
    QByteArray (*texto)();
    const char *mensagem;
};
void PrintTo(const CasoErro &c, std::ostream *os) { *os << c.nome; }
// Documents whose outer frame is wrong: root, namespace, number and order of the parts, required
// attributes, signature. The reader must refuse them before it changes the model.
class ErroDeQuadro : public ::testing::TestWithParam<CasoErro> {};

TEST_P(ErroDeQuadro, MensagemEModeloIntocado)
{
    const CasoErro &c = GetParam();
    TMDFe m;
    // Values the fixture does not use (its manifest number is 1234), so a partial load would be
    // noticed in either the manifest or the protocol.
    m.ide.nMDF = 77;
    m.procMDFe.nProt = QStringLiteral("antes");
    // The whole message is compared, so any change of wording in the reader needs a change in the
    // table.
    EXPECT_EQ(Falha(c.texto(), m), QString::fromUtf8(c.mensagem));
    EXPECT_EQ(m.ide.nMDF, 77);
    EXPECT_EQ(m.procMDFe.nProt, QStringLiteral("antes"));
}

// NamespaceAlheio changes the address throughout the text and fails at the root.
// ManifestoEmOutroNamespace changes it on the inner MDFe alone, which shows that the manifest is
// checked separately from its envelope.
INSTANTIATE_TEST_SUITE_P(
    Quadro, ErroDeQuadro,
    ::testing::Values(
        CasoErro{"OutroDocumento", [] { return QByteArray("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe/></NFe>"); },
                 "Arquivo xml incorreto: o elemento <NFe> não é de um MDF-e (mdfeProc, MDFeProc, MDFe)."},
        CasoErro{"NamespaceAlheio",
                 [] { return QByteArray(Rodoviario(true)).replace("http://www.portalfiscal.inf.br/mdfe", "urn:outro"); },
                 "Arquivo xml incorreto: o elemento <mdfeProc> está no namespace \"urn:outro\", e não no do MDF-e "
                 "(\"http://www.portalfiscal.inf.br/mdfe\")."},
        CasoErro{"ManifestoEmOutroNamespace",
                 [] { return Trocar(Rodoviario(true), "<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"",
                                    "<MDFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""); },
                 "Arquivo xml incorreto: o elemento <MDFe> está no namespace \"http://www.portalfiscal.inf.br/nfe\", e não "
                 "no do MDF-e (\"http://www.portalfiscal.inf.br/mdfe\")."},
        // An authorisation followed by a denial: neither is taken.
        CasoErro{"DoisProtocolos",
                 [] {
                     QByteArray x = Rodoviario(true);
                     const qsizetype i = x.indexOf("<protMDFe ");
                     const qsizetype fim = x.indexOf("</protMDFe>") + 11;
                     // The second protocol is a copy with status 110 in place of 100, so the two
                     // contradict each other and choosing either would be a guess.
                     const QByteArray negado = QByteArray(x.mid(i, fim - i))
                                                   .replace("<cStat>100</cStat>", "<cStat>110</cStat>");
                     return x.insert(fim, negado);
                 },
                 "A tag <protMDFe> aparece mais de uma vez em <mdfeProc>."},
        CasoErro{"DoisManifestos",
                 [] {
                     QByteArray x = Rodoviario(true);
                     const qsizetype i = x.indexOf("<MDFe ");
                     const qsizetype fim = x.indexOf("</MDFe>") + 7;
                     // The inserted copy is identical to the first manifest; a repetition is
                     // refused even when it adds nothing different.
                     return x.insert(fim, x.mid(i, fim - i));
                 },
                 "A tag <MDFe> aparece mais de uma vez em <mdfeProc>."},
        CasoErro{"EnvelopeSemManifesto",
                 [] {
                     QByteArray x = Rodoviario(true);
                     const qsizetype i = x.indexOf("<MDFe");
                     return x.remove(i, x.indexOf("</MDFe>") + 7 - i);
                 },
                 "Arquivo xml incorreto: mdfeProc sem MDFe."},
        CasoErro{"Prefixado",
                 [] {
                     QByteArray x = Rodoviario();
                     // The QR text is wrapped in CDATA, and the replacements below would break its
                     // opening mark, so the whole element is cut first.
                     const qsizetype i = x.indexOf("<infMDFeSupl>");
                     x.remove(i, x.indexOf("</infMDFeSupl>") + 14 - i);
                     // Order matters: first each "<" gains the prefix, which turns closing tags
                     // into "<m:/", then those are put right. With xmlns:m declared, elements keep
                     // their namespaces, yet the reader refuses prefixed names.
                     x.replace("<", "<m:").replace("<m:/", "</m:").replace("xmlns=", "xmlns:m=");
                     return x;
                 },
                 "Arquivo xml incorreto."},
        CasoErro{"SemId", [] { return Trocar(Rodoviario(), " Id=\"MDFe", " xId=\"MDFe"); }, "Não encontrei o atributo: Id"},
        CasoErro{"SemVersao", [] { return Trocar(Rodoviario(), " versao=\"3.00\">", ">"); },
                 "Não encontrei o atributo: versao"},
        CasoErro{"EnvelopeSemProtocolo",
                 [] {
                     QByteArray x = Rodoviario(true);
                     // Cuts off everything from the protocol on and closes the root by hand, so
                     // the text stays well formed and the missing protocol is the one fault.
                     return x.left(x.indexOf("<protMDFe ")) + "</mdfeProc>";
                 },
                 "Arquivo xml incorreto: mdfeProc sem protMDFe."},
        CasoErro{"ProtocoloAntesDoManifesto",
                 [] {
                     QByteArray x = Rodoviario(true);
                     const qsizetype i = x.indexOf("<protMDFe ");
                     const qsizetype fim = x.indexOf("</protMDFe>") + 11;
                     const QByteArray prot = x.mid(i, fim - i);
                     x.remove(i, fim - i);
                     // Takes the protocol out and puts it back ahead of the manifest. The position
                     // is looked up after the removal, so it is valid for the shortened text.
                     return x.insert(x.indexOf("<MDFe"), prot);
                 },
                 "Arquivo xml incorreto: o protocolo vem antes do MDF-e no documento processado."},
        CasoErro{"AssinaturaSemReference",
                 [] {
                     QByteArray x = Rodoviario(true);
                     const qsizetype i = x.indexOf("<Reference ");
                     // Removes the element together with its closing tag, leaving a signature that
                     // is present but incomplete, which is refused rather than read in part.
                     return x.remove(i, x.indexOf("</Reference>") + 12 - i);
                 },
                 "Assinatura do MDF-e incompleta: falta SignedInfo/Reference."},
        CasoErro{"AssinaturaSemX509Data",
                 [] {
                     QByteArray x = Rodoviario(true);
                     const qsizetype i = x.indexOf("<X509Data>");
                     return x.remove(i, x.indexOf("</X509Data>") + 11 - i);
                 },
                 "Assinatura do MDF-e incompleta: falta KeyInfo/X509Data."}),
    [](const auto &info) { return std::string(info.param.nome); });

// What the layout gives once, given twice, and the keys of the unloaded documents
// that are no keys: refused, naming the element.
struct CasoRecusa {
    const char *nome;
    // Built while the test runs, as in the table above.
    QByteArray (*texto)();
    const char *mensagem;
};
void PrintTo(const CasoRecusa &c, std::ostream *os) { *os << c.nome; }
// Faults found inside the manifest rather than in its frame. A fragment of the message is enough
// here, and the model is not checked afterwards.
class ManifestoRecusado : public ::testing::TestWithParam<CasoRecusa> {};

// A manifest unloading, in its first town, a document of the given group (infCTe,
// infMDFeTransp) whose key element holds `chave`.
QByteArray ComDocumento(const char *grupo, const char *tag, const char *chave)
{
    // Inserted right after the first town's name. For infCTe and chCTe the result is an infCTe
    // element with a single chCTe inside, and no other data.
    return Trocar(Rodoviario(), "</xMunDescarga>",
                  QByteArray("</xMunDescarga><") + grupo + "><" + tag + ">" + chave + "</" + tag + "></" + grupo + ">");
}

TEST_P(ManifestoRecusado, DizOQueRecusou)
{
    TMDFe m;
    const QString msg = Falha(GetParam().texto(), m);
    EXPECT_TRUE(msg.contains(QString::fromUtf8(GetParam().mensagem))) << msg.toStdString();
}

// A repeated element is refused instead of letting one of the two values win. The keys fail in two
// separate ways, by length (43 characters) and by check digit, and the message says which.
INSTANTIATE_TEST_SUITE_P(
    Leitura, ManifestoRecusado,
    ::testing::Values(
        CasoRecusa{"DuasIde", [] { return Trocar(Rodoviario(), "</ide>", "</ide><ide><cUF>41</cUF></ide>"); },
                   "A tag <ide> aparece mais de uma vez em <infMDFe>."},
        CasoRecusa{"DoisInfMDFe",
                   [] { return Trocar(Rodoviario(), "</infMDFe>", "</infMDFe><infMDFe Id=\"MDFe1\" versao=\"3.00\"/>"); },
                   "A tag <infMDFe> aparece mais de uma vez em <MDFe>."},
        // The modal the identification names must have its group: an air manifest carrying
        // only the road group is no road manifest either.
        CasoRecusa{"AereoComOGrupoRodoviario", [] { return Trocar(Rodoviario(), "<modal>1</modal>", "<modal>2</modal>"); },
                   "Arquivo xml incorreto: o grupo <rodo> de <infModal> não é o do modal 2 (<aereo>)."},
        CasoRecusa{"DoisModais", [] { return Trocar(Rodoviario(), "<modal>1</modal>", "<modal>1</modal><modal>2</modal>"); },
                   "A tag <modal> aparece mais de uma vez em <ide>."},
        CasoRecusa{"DoisVCarga",
                   [] {
                       QByteArray x = Rodoviario();
                       const qsizetype tot = x.indexOf("<tot>");
                       // The search starts at tot, so a vCarga placed earlier in the manifest
                       // would not be copied by mistake.
                       const qsizetype i = x.indexOf("<vCarga>", tot);
                       const qsizetype fim = x.indexOf("</vCarga>", i) + 9;
                       return x.insert(fim, x.mid(i, fim - i));
                   },
                   "A tag <vCarga> aparece mais de uma vez em <tot>."},
        CasoRecusa{"ChaveDoCTeCom43Caracteres",
                   [] { return ComDocumento("infCTe", "chCTe", "4124121122233300018157001000000001100000001"); },
                   "Chave de acesso inválida em <chCTe>: '4124121122233300018157001000000001100000001' tem 43 caracteres, "
                   "e não 44."},
        CasoRecusa{"ChaveDoCTeComDigitoErrado",
                   [] { return ComDocumento("infCTe", "chCTe", "41241211222333000181570010000000011000000018"); },
                   "Chave de acesso inválida em <chCTe>: '41241211222333000181570010000000011000000018' o dígito "
                   "verificador não confere."},
        CasoRecusa{"ChaveDaNFeCom43Caracteres",
                   [] {
                       QByteArray x = Rodoviario();
                       const qsizetype i = x.indexOf("<chNFe>") + 7;
                       // Positions run from 0 to 43, so this drops the last digit and leaves 43.
                       return x.remove(i + 43, 1);
                   },
                   "Chave de acesso inválida em <chNFe>"},
        CasoRecusa{"ChaveDoMDFeTransportado",
                   [] { return ComDocumento("infMDFeTransp", "chMDFe", "41240511222333000181580010000000011000000011"); },
                   "Chave de acesso inválida em <chMDFe>: '41240511222333000181580010000000011000000011' o dígito "
                   "verificador não confere."}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(LeitorMDFe, SemDestinoOuSemTexto)
{
    // A null destination is accepted by the constructor and reported when reading starts. The text
    // is supplied so that the destination is the one thing missing.
    TMDFeXmlReader semDestino(nullptr);
    semDestino.setArquivo(QStringLiteral("<MDFe/>"));
    EXPECT_EXCECAO(std::runtime_error, semDestino.LerXml(), "Destino não informado, informe a classe [TMDFe] de destino.");
    TMDFe m;
    // The reverse: a destination but no text, because setArquivo is not called.
    TMDFeXmlReader semTexto(&m);
    EXPECT_EXCECAO(std::runtime_error, semTexto.LerXml(), "Arquivo xml da MDFe não carregado.");
}

// ---------------------------------------------------------------- reading rules

TEST(LeitorMDFe, IndicadoresSoNo300)
{
    QByteArray xml = Rodoviario();
    TMDFe m;
    // Set to yes beforehand, to show that in 3.00 an absent indicator is read as no instead of
    // keeping the old value.
    m.ide.indCanalVerde = TIndicador::tiSim;
    LerMDFe(xml, m);
    EXPECT_EQ(m.ide.indCanalVerde, TIndicador::tiNao);
    xml = Trocar(xml, "</UFFim>", "</UFFim><indCanalVerde>1</indCanalVerde>");
    LerMDFe(xml, m);
    EXPECT_EQ(m.ide.indCanalVerde, TIndicador::tiSim);
    // A 1.00 manifest leaves both as they were.
    TMDFe v1;
    v1.ide.indCarregaPosterior = TIndicador::tiSim;
    // The text still carries indCanalVerde 1 from above, but under 1.00 it is not read: the model
    // keeps the no it started with. The first versao attribute in a bare manifest is the one of
    // infMDFe, so the replacement hits the layout version.
    LerMDFe(Trocar(xml, "versao=\"3.00\"", "versao=\"1.00\""), v1);
    EXPECT_EQ(v1.ide.indCarregaPosterior, TIndicador::tiSim);
    EXPECT_EQ(v1.ide.indCanalVerde, TIndicador::tiNao);
}

TEST(LeitorMDFe, SoOGrupoDoModalDaIdentificacao)
{
    // Puts an air group ahead of the road one while modal still says 1. Position must not decide
    // which group is read.
    const QByteArray xml = Trocar(Rodoviario(), "<infModal versaoModal=\"3.00\">",
                                  "<infModal versaoModal=\"3.00\"><aereo><nac>PR</nac></aereo>");
    TMDFe m;
    LerMDFe(xml, m);
    EXPECT_EQ(m.rodo.veicTracao.placa, QStringLiteral("ABC1D23"));
    EXPECT_TRUE(m.aereo.nac.isEmpty());

    TMDFe aereo;
    // The same two groups with modal 2: now the air group is read and the road one is left alone.
    // This passes because aereo is present; with rodo alone the reading is refused, as the table
    // above shows.
    LerMDFe(Trocar(xml, "<modal>1</modal>", "<modal>2</modal>"), aereo);
    EXPECT_EQ(aereo.aereo.nac, QStringLiteral("PR"));
    EXPECT_TRUE(aereo.rodo.veicTracao.placa.isEmpty());
}

TEST(LeitorMDFe, ListasEsvaziadasEGruposAusentesMantidos)
{
    const QByteArray xml = Rodoviario();
    TMDFe m;
    LerMDFe(xml, m);
    // Reads into the same model a second time. Lists that were not emptied first would double, for
    // instance four trailers instead of two.
    LerMDFe(xml, m);
    EXPECT_EQ(m.rodo.veicReboque.Count(), 2);
    EXPECT_EQ(m.rodo.veicTracao.condutor.Count(), 2);
    EXPECT_EQ(m.seg.Count(), 1);
    EXPECT_EQ(m.seg.GetItem(0)->aver.Count(), 2);
    EXPECT_EQ(m.lacres.Count(), 2);

    // Without prodPred, infAdic, seals and readers: the groups keep their values, the
    // seal, insurance and reader lists are emptied.
    QByteArray sem = xml;
    // Removes each group wherever it occurs. The search for "<name>" works because these tags
    // carry no attributes.
    for (const char *g : {"prodPred", "infAdic", "lacres", "autXML", "seg"}) {
        const QByteArray abre = QByteArray("<") + g + ">";
        // Makes sure the group was there to begin with, otherwise the checks below would say
        // nothing.
        ASSERT_GE(sem.indexOf(abre), 0) << g;
        // Searches again after each removal, since positions shift and lacres occurs twice. The
        // closing tag is one character longer than the opening one, hence size plus 1.
        for (qsizetype i = sem.indexOf(abre); i >= 0; i = sem.indexOf(abre))
            sem.remove(i, sem.indexOf(QByteArray("</") + g + ">") + abre.size() + 1 - i);
    }
    LerMDFe(sem, m);
    // The texts come from the earlier readings: a missing single group leaves the model as it was,
    // while a missing list is emptied. A caller that wants no leftovers has to start from a new
    // model.
    EXPECT_EQ(m.prodPred.xProd, QStringLiteral("PECAS AUTOMOTIVAS"));
    EXPECT_EQ(m.infAdic.infCpl, QStringLiteral("ENTREGA EM HORARIO COMERCIAL"));
    EXPECT_EQ(m.lacres.Count(), 0);
    EXPECT_EQ(m.autXML.Count(), 0);
    EXPECT_EQ(m.seg.Count(), 0);
}

TEST(LeitorMDFe, FormasDoRodoviarioDeOutrosLeiautes)
{
    QByteArray xml = Rodoviario();
    // veicPrincipal (1.00) fills the tractor.
    xml.replace("<veicTracao>", "<veicPrincipal>").replace("</veicTracao>", "</veicPrincipal>");
    // A toll voucher paid by a person.
    xml = Trocar(xml, "<CNPJPg>11222333000181</CNPJPg>", "<CPFPg>52998224725</CPFPg>");
    // A cash payment that still lists an instalment, and the advance indicator.
    xml = Trocar(xml, "<indPag>1</indPag>", "<indPag>0</indPag><indAntecipaAdiant>1</indAntecipaAdiant>");
    TMDFe m;
    LerMDFe(xml, m);
    EXPECT_EQ(m.rodo.veicTracao.placa, QStringLiteral("ABC1D23"));
    EXPECT_EQ(m.rodo.veicTracao.condutor.Count(), 2);
    // The payer's CPF goes into the same field as a CNPJ, so the number of digits tells them
    // apart.
    EXPECT_EQ(m.rodo.infANTT.valePed.disp.GetItem(0)->CNPJPg, QStringLiteral("52998224725"));
    const TinfPagCollectionItem *p = m.rodo.infANTT.infPag.GetItem(0);
    EXPECT_EQ(p->indPag, TIndPag::ipVista);
    // The instalments are kept as the document has them, even though the payment now says it is in
    // cash.
    EXPECT_EQ(p->infPrazo.Count(), 2);
    EXPECT_EQ(p->infPrazo.GetItem(1)->nParcela, 2);
    EXPECT_EQ(p->indAntecipaAdiant, TIndicador::tiSim);

    // The untouched manifest lacks the advance indicator, and that is read as no.
    TMDFe semIndicador;
    LerMDFe(Rodoviario(), semIndicador);
    EXPECT_EQ(semIndicador.rodo.infANTT.infPag.GetItem(0)->indAntecipaAdiant, TIndicador::tiNao);
}

TEST(LeitorMDFe, AquaviarioEFerroviarioLidos)
{
    // Written with the default arguments and read back at once. The values are compared with
    // constants, because a round trip alone would not notice a field that writer and reader both
    // lose.
    TMDFe agua;
    PreencherAquaviario(agua);
    TMDFe lido;
    LerMDFe(EscreverMDFe(agua).xml, lido);
    EXPECT_EQ(lido.aquav.nViag, QStringLiteral("2024051"));
    EXPECT_EQ(lido.aquav.tpNav, TTipoNavegacao::tnCabotagem);
    // Reaches four levels down, town, carried manifest, transport unit and its type, to show that
    // nested lists are filled.
    EXPECT_EQ(lido.infDoc.infMunDescarga.GetItem(0)->infMDFeTransp.GetItem(0)->infUnidTransp.GetItem(0)->tpUnidTransp,
              TUnidTransp::utBalsa);

    TMDFe trem;
    PreencherFerroviario(trem);
    TMDFe lidoTrem;
    LerMDFe(EscreverMDFe(trem).xml, lidoTrem);
    EXPECT_EQ(lidoTrem.ferrov.vag.Count(), 2);
    // Compared as Currency built from text, which avoids a floating-point value in the
    // expectation.
    EXPECT_EQ(lidoTrem.ferrov.vag.GetItem(0)->pesoBC, Currency::parseC(QStringLiteral("12.5")));
    EXPECT_EQ(lidoTrem.ferrov.dhTrem, QDateTime(QDate(2024, 5, 2), QTime(12, 30), QTimeZone(-3 * 3600)));
    // The coordinate is a double written with six decimals; the comparison allows for the last
    // bits lost in conversion.
    EXPECT_DOUBLE_EQ(lidoTrem.prodPred.infLocalDescarrega.longitude, -46.633308);
}

// ---------------------------------------------------------------- strict values

struct CasoEstrito {
    const char *nome;
    // de must match the written text exactly, and its first occurrence is the one changed.
    const char *de;
    const char *para;
    const char *trecho; // the message names the element
    QByteArray (*base)() = nullptr; // the manifest changed; null: the road one with its protocol
};

// The railway manifest is the one that has dhTrem, which the road base lacks.
QByteArray FerroviarioEscrito()
{
    TMDFe m;
    PreencherFerroviario(m);
    return EscreverMDFe(m).xml;
}
void PrintTo(const CasoEstrito &c, std::ostream *os) { *os << c.nome; }
// One value at a time is made wrong in an otherwise good manifest. The reader must refuse it and
// name the element, instead of falling back to zero or to a default.
class ValorEstrito : public ::testing::TestWithParam<CasoEstrito> {};

TEST_P(ValorEstrito, RecusadoNomeandoOElemento)
{
    const CasoEstrito &c = GetParam();
    // The default base includes the protocol, so cases can also change cStat, dhRecbto and the
    // protocol's tpAmb.
    const QByteArray xml = Trocar(c.base ? c.base() : Rodoviario(true), c.de, c.para);
    TMDFe m;
    const QString msg = Falha(xml, m);
    EXPECT_TRUE(msg.contains(QString::fromUtf8(c.trecho))) << msg.toStdString();
}

// tpAmb occurs in both ide and infProt, so each case adds a neighbouring tag to reach its own.
// EmissaoEmZ names the same moment as the original, 13:15 in Z being 10:15 at -03:00, and is
// refused all the same: the offset must be written as a number.
INSTANTIATE_TEST_SUITE_P(
    Estritos, ValorEstrito,
    ::testing::Values(
        CasoEstrito{"InteiroComLetra", "<nMDF>1234</nMDF>", "<nMDF>12a4</nMDF>", "<nMDF>"},
        CasoEstrito{"InteiroNegativo", "<tara>8500</tara>", "<tara>-8500</tara>", "<tara>"},
        CasoEstrito{"DinheiroComVirgula", "<vCarga>15000.50</vCarga>", "<vCarga>15000,50</vCarga>", "<vCarga>"},
        CasoEstrito{"QuantidadeComExpoente", "<qCarga>12500.1234</qCarga>", "<qCarga>1e3</qCarga>", "<qCarga>"},
        CasoEstrito{"CoordenadaComLetra", "<latitude>-23.550520</latitude>", "<latitude>-23.5x</latitude>",
                    "<latitude>"},
        CasoEstrito{"DataHoraTruncada", "<dhEmi>2024-05-02T10:15:00-03:00</dhEmi>", "<dhEmi>2024-05-02T10:</dhEmi>",
                    "<dhEmi>"},
        CasoEstrito{"DataImpossivel", "<dVenc>2024-06-10</dVenc>", "<dVenc>2024-13-10</dVenc>", "<dVenc>"},
        CasoEstrito{"CodigoDeEmissao", "<tpEmis>1</tpEmis>", "<tpEmis>0</tpEmis>", "<tpEmis>"},
        CasoEstrito{"AmbienteDaIdentificacao", "<tpAmb>2</tpAmb><tpEmit>", "<tpAmb>3</tpAmb><tpEmit>", "<tpAmb>"},
        CasoEstrito{"TipoDeCarga", "<tpCarga>05</tpCarga>", "<tpCarga>99</tpCarga>", "<tpCarga>"},
        CasoEstrito{"Carroceria", "<tpCar>02</tpCar>", "<tpCar>X</tpCar>", "<tpCar>"},
        CasoEstrito{"CanalVerde", "</UFFim>", "</UFFim><indCanalVerde>2</indCanalVerde>", "<indCanalVerde>"},
        CasoEstrito{"StatusDoProtocolo", "<cStat>100</cStat>", "<cStat>cem</cStat>", "<cStat>"},
        CasoEstrito{"RecebimentoDoProtocolo", "<dhRecbto>2024-05-02T10:16:05-03:00</dhRecbto>",
                    "<dhRecbto>ontem</dhRecbto>", "<dhRecbto>"},
        // Moments whose layout type requires the UTC offset.
        CasoEstrito{"EmissaoSemFuso", "<dhEmi>2024-05-02T10:15:00-03:00</dhEmi>", "<dhEmi>2024-05-02T10:15:00</dhEmi>",
                    "<dhEmi>: '2024-05-02T10:15:00' não traz o fuso horário (UTC)"},
        CasoEstrito{"EmissaoEmZ", "<dhEmi>2024-05-02T10:15:00-03:00</dhEmi>", "<dhEmi>2024-05-02T13:15:00Z</dhEmi>",
                    "<dhEmi>: '2024-05-02T13:15:00Z' não traz o fuso horário (UTC)"},
        CasoEstrito{"RecebimentoSemFuso", "<dhRecbto>2024-05-02T10:16:05-03:00</dhRecbto>",
                    "<dhRecbto>2024-05-02T10:16:05</dhRecbto>",
                    "<dhRecbto>: '2024-05-02T10:16:05' não traz o fuso horário (UTC)"},
        CasoEstrito{"InicioDaViagemSemFuso", "</UFFim>", "</UFFim><dhIniViagem>2024-05-02T11:00:00</dhIniViagem>",
                    "<dhIniViagem>: '2024-05-02T11:00:00' não traz o fuso horário (UTC)"},
        CasoEstrito{"TremSemFuso", "<dhTrem>2024-05-02T12:30:00-03:00</dhTrem>", "<dhTrem>2024-05-02T12:30:00</dhTrem>",
                    "<dhTrem>: '2024-05-02T12:30:00' não traz o fuso horário (UTC)", FerroviarioEscrito},
        CasoEstrito{"AmbienteDoProtocolo", "<infProt><tpAmb>2</tpAmb>", "<infProt><tpAmb>3</tpAmb>",
                    "Valor string inválido para TZIDeTipoAmbiente: 3"},
        CasoEstrito{"VersaoComVirgula", "versao=\"3.00\"><ide>", "versao=\"3,00\"><ide>", "<infMDFe versao>"}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(LeitorMDFe, ElementoAusenteContinuaVazio)
{
    // Old values in groups that are present in the document. An element missing from such a group
    // is reset, 9 becoming 0, unlike a group that is missing as a whole, which keeps what the
    // model had.
    TMDFe m;
    m.tot.qCTe = 9;
    m.ide.tpTransp = TTransportadorMDFe::ttTAC;
    LerMDFe(Rodoviario(), m);
    EXPECT_EQ(m.tot.qCTe, 0);
    EXPECT_EQ(m.ide.tpTransp, TTransportadorMDFe::ttNenhum);
    // A default QDateTime is the mark for a start of travel that was not given.
    EXPECT_EQ(m.ide.dhIniViagem, QDateTime());
}

// ---------------------------------------------------------------- hostile input

struct CasoHostil {
    const char *nome;
    QByteArray (*texto)();
    // Compared without regard to case, as part of these messages comes from the XML parser itself.
    const char *trecho;
};
void PrintTo(const CasoHostil &c, std::ostream *os) { *os << c.nome; }
class EntradaHostil : public ::testing::TestWithParam<CasoHostil> {};

TEST_P(EntradaHostil, ExcecaoQueDizOProblema)
{
    const CasoHostil &c = GetParam();
    TMDFe m;
    const QString msg = Falha(c.texto(), m);
    // Separates a text that was read after all from one refused with an unexpected message.
    EXPECT_NE(msg, QStringLiteral("<leu>"));
    EXPECT_TRUE(msg.contains(QString::fromUtf8(c.trecho), Qt::CaseInsensitive)) << msg.toStdString();
}

// Both Doctype and EntidadeExterna must fail on the DOCTYPE itself, the first without even using
// its entity. EntidadeSemDeclaracao has no DOCTYPE, so its failure comes from the unknown entity.
INSTANTIATE_TEST_SUITE_P(
    Hostis, EntradaHostil,
    ::testing::Values(
        CasoHostil{"Truncado", [] { const QByteArray x = Rodoviario(); return x.left(x.size() / 2); }, "Premature end of data"},
        CasoHostil{"LixoAntesDaRaiz", [] { return QByteArray("lixo") + Rodoviario(); }, "Start tag expected"},
        CasoHostil{"Doctype",
                   [] { return QByteArray("<!DOCTYPE MDFe [<!ENTITY x \"y\">]>") + Rodoviario(); }, "DOCTYPE"},
        CasoHostil{"EntidadeExterna",
                   [] {
                       // The entity is declared and also used inside a name, so a reader that
                       // resolved it would carry the content of a local file into the model.
                       return QByteArray("<!DOCTYPE MDFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>")
                              + Trocar(Rodoviario(), "<xNome>TRANSPORTES", "<xNome>&x;TRANSPORTES");
                   },
                   "DOCTYPE"},
        CasoHostil{"EntidadeSemDeclaracao", [] { return Trocar(Rodoviario(), "<xNome>TRANSPORTES", "<xNome>&x;TRANSPORTES"); },
                   "Entity 'x' not defined"},
        CasoHostil{"AninhamentoProfundo",
                   [] {
                       // Opens and closes the same number of elements, 100000 deep. The text is
                       // well formed, so depth is the one reason to refuse it.
                       QByteArray abre, fecha;
                       for (int i = 0; i < 100000; ++i) {
                           abre += "<a>";
                           fecha += "</a>";
                       }
                       return Trocar(Rodoviario(), "<infCpl>", "<infCpl>" + abre + fecha);
                   },
                   "depth"}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(LeitorMDFe, CemMilLacresLidosInteiros)
{
    // Plenty of siblings instead of depth: size alone must not lead to a refusal or to a shortened
    // list.
    QByteArray lacres;
    // The longest entry, with L99999, takes 40 bytes, so the buffer does not have to grow inside
    // the loop.
    lacres.reserve(100000 * 40);
    for (int i = 0; i < 100000; ++i)
        lacres += "<lacres><nLacre>L" + QByteArray::number(i) + "</nLacre></lacres>";
    // The same seal text occurs twice in the base, and Trocar replaces just the first, so the
    // total is 100000 + 1.
    const QByteArray xml = Trocar(Rodoviario(), "<lacres><nLacre>M-0001</nLacre></lacres>", lacres);
    TMDFe m;
    LerMDFe(xml, m);
    // The manifest's second seal follows the hundred thousand.
    ASSERT_EQ(m.lacres.Count(), 100001);
    EXPECT_EQ(m.lacres.GetItem(0)->nLacre, QStringLiteral("L0"));
    // Indexes start at 0, so the last of the new seals is 99999 and the original one sits at
    // 100000.
    EXPECT_EQ(m.lacres.GetItem(99999)->nLacre, QStringLiteral("L99999"));
    EXPECT_EQ(m.lacres.GetItem(100000)->nLacre, QStringLiteral("M-0001"));
}

// Every cut of a processed manifest, and every byte turned into '<' at a stride: an
// exception or a reading, never a crash (run under ASan).
TEST(LeitorMDFe, CortesEBytesTrocadosNaoDerrubam)
{
    // The processed form is used so that cuts and changed bytes also fall in the protocol and the
    // signature.
    const QByteArray xml = Rodoviario(true);
    int lidos = 0;
    // A step of 37 takes samples along the text, which keeps the run short. It starts at 0, so an
    // empty text is tried as well.
    for (qsizetype corte = 0; corte < xml.size(); corte += 37) {
        TMDFe m;
        // Each cut leaves out at least the last byte, so no piece is a whole document and none may
        // be read.
        if (Falha(xml.left(corte), m) == QStringLiteral("<leu>"))
            ++lidos;
        QByteArray trocado = xml;
        // A single changed byte may leave a readable text, for example one that was already '<',
        // so the answer is not checked; what counts is that the call returns.
        trocado[corte] = '<';
        TMDFe n;
        Falha(trocado, n);
    }
    EXPECT_EQ(lidos, 0);
}
