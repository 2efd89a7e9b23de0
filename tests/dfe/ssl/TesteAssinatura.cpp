/*
 * Exercises XML signing from end to end: a sample is signed through the facade, then judged by
 * xmlsec1, by the facade's own ValidarAssinatura, or by looking for exact fragments in the
 * returned bytes. Parameterised suites vary the kind of document, the digest and the content,
 * while the Assinatura fixture covers single behaviours such as line breaks, declarations,
 * tampering, failures and documents built in memory. The string checks are byte-exact, so a change
 * in how the signer serialises XML will show here even when the signature stays valid.
 */
#include "Comum.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeSSLXmlSignLibXml2.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "testutil/PkiTeste.h"

#include <gtest/gtest.h>

#include <libxml/tree.h>

namespace {

// One signing case: the sample to load, the element that receives the signature, the element whose
// Id is referenced, and the digest to use. The element names must match the sample, because they
// are passed to Assinar as they stand.
struct Documento
{
    const char *nome;
    const char *arquivo;
    const char *docElement;
    const char *infElement;
    TSSLDgst digest;
};

// GoogleTest finds this overload by the type's namespace, so it must stay beside Documento;
// without it a failing case is printed as raw bytes.
void PrintTo(const Documento &d, std::ostream *os) { *os << d.nome; }

class AssinaturaDocumento : public ::testing::TestWithParam<Documento>
{
protected:
    // Without the test PKI no certificate can be loaded, so the fatal assertion stops the test
    // here and shows the reason the PKI is absent.
    void SetUp() override { ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString(); }
};

} // namespace

// Every signed document is checked by the independent xmlsec1 on the very bytes we return.
TEST_P(AssinaturaDocumento, XmlsecVerificaOsBytesProduzidos)
{
    const Documento d = GetParam();
    auto ssl = TesteSSL::facade();
    ssl->setSSLDgst(d.digest);
    const QByteArray xml = TesteSSL::dados(QString::fromLatin1(d.arquivo));
    // dados returns an empty array when the file cannot be opened, so a missing sample stops here
    // and not as an obscure signing error.
    ASSERT_FALSE(xml.isEmpty());

    const QByteArray assinado = ssl->Assinar(xml, QString::fromLatin1(d.docElement), QString::fromLatin1(d.infElement));

    const auto v = TesteSSL::xmlsec(assinado, QString::fromLatin1(d.infElement));
    EXPECT_TRUE(v.ok) << v.saida.toStdString() << "\n" << assinado.toStdString();
    // The space after the name matters: "<SignatureValue>" and "<SignatureMethod" also begin with
    // "<Signature" but must not be counted.
    EXPECT_EQ(TesteSSL::contar(assinado, "<Signature "), 1);
    EXPECT_FALSE(assinado.contains('\n'));
    // The signature is the last child of the document element.
    const QByteArray fim = "</Signature></" + QByteArray(d.docElement) + ">";
    EXPECT_TRUE(assinado.contains(fim)) << assinado.toStdString();
    // The closing "<" proves that the root follows the declaration directly, with no line break
    // between them.
    EXPECT_TRUE(assinado.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><"));

    QString msg;
    EXPECT_TRUE(ssl->ValidarAssinatura(assinado, msg, QString::fromLatin1(d.infElement))) << msg.toStdString();
}

// The NFe sample is signed with all three digests, while the other two documents vary the element
// names under SHA-1. The name becomes part of the test's name, so it must be unique and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Documentos, AssinaturaDocumento,
    ::testing::Values(Documento{"NFe_SHA1", "nfe.xml", "NFe", "infNFe", dgstSHA1},
                      Documento{"NFe_SHA256", "nfe.xml", "NFe", "infNFe", dgstSHA256},
                      Documento{"NFe_SHA512", "nfe.xml", "NFe", "infNFe", dgstSHA512},
                      Documento{"Cancelamento", "evento-cancelamento.xml", "evento", "infEvento", dgstSHA1},
                      Documento{"Inutilizacao", "inutilizacao.xml", "inutNFe", "infInut", dgstSHA1}),
    [](const ::testing::TestParamInfo<Documento> &i) { return std::string(i.param.nome); });

// GoogleTest builds a new fixture object for each test, so a digest or a hook set on ssl in one
// test does not reach the next. Tests that alter the note work on a copy of nfe.
class Assinatura : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString(); }
    std::unique_ptr<TDFeSSL> ssl = TesteSSL::facade();
    QByteArray nfe = TesteSSL::dados(QStringLiteral("nfe.xml"));
};

TEST_F(Assinatura, ReferenciaApontaParaIdDoInfNFeEValoresUsamOAlgoritmoPedido)
{
    ssl->setSSLDgst(dgstSHA256);
    const QByteArray a = ssl->Assinar(nfe, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // The URI is "#" followed by the Id attribute of infNFe, so this literal must change together
    // with the sample.
    EXPECT_TRUE(a.contains("<Reference URI=\"#NFe35261211222333000181550010000000011123456780\">"));
    EXPECT_TRUE(a.contains("Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\""));
    EXPECT_TRUE(a.contains("Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\""));
    // A SHA-256 digest in Base64 has 44 characters.
    const qsizetype i = a.indexOf("<DigestValue>") + 13;
    // The 13 added above is the length of "<DigestValue>". SHA-256 gives 32 bytes, and Base64
    // writes 4 characters for each started group of 3: 11 groups, 44 characters.
    EXPECT_EQ(a.indexOf("</DigestValue>") - i, 44);
}

TEST_F(Assinatura, AssinaturaVemDepoisDoInfNFeSupl)
{
    QByteArray xml = nfe;
    // The extra block goes between infNFe and the end of NFe, outside the referenced element. It
    // shows that the signature is placed after the last existing child and not right after infNFe.
    xml.replace("</infNFe></NFe>",
                "</infNFe><infNFeSupl><qrCode><![CDATA[https://exemplo.test/qr?p=1|2]]></qrCode>"
                "<urlChave>https://exemplo.test</urlChave></infNFeSupl></NFe>");
    const QByteArray a = ssl->Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // indexOf gives -1 for a missing text, but the endsWith check below guarantees that the
    // signature is there.
    EXPECT_LT(a.indexOf("</infNFeSupl>"), a.indexOf("<Signature "));
    EXPECT_TRUE(a.endsWith("</Signature></NFe>"));
    const auto v = TesteSSL::xmlsec(a, QStringLiteral("infNFe"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
}

TEST_F(Assinatura, AssinarDeNovoSubstituiAAssinaturaExistente)
{
    const QByteArray uma = ssl->Assinar(nfe, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // The digest is switched between the two calls so that the algorithm in the result tells which
    // signature survived.
    ssl->setSSLDgst(dgstSHA256);
    const QByteArray duas = ssl->Assinar(uma, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // One signature, with SHA-256 and no trace of SHA-1, means that the old block was taken out
    // and not merely followed by a new one.
    EXPECT_EQ(TesteSSL::contar(duas, "<Signature "), 1);
    EXPECT_TRUE(duas.contains("rsa-sha256"));
    EXPECT_FALSE(duas.contains("rsa-sha1\""));
    const auto v = TesteSSL::xmlsec(duas, QStringLiteral("infNFe"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
}

// Line breaks are taken out before digesting: an indented input, and a justification
// typed with a line break, still give a valid signature over the returned bytes.
TEST_F(Assinatura, QuebrasDeLinhaNaoInvalidamAAssinatura)
{
    QByteArray xml = TesteSSL::dados(QStringLiteral("inutilizacao.xml"));
    // A break inside text is removed and not turned into a space, so "Numeracao\r\npulada" must
    // come out as "Numeracaopulada". The second replacement puts a break and an indent between
    // adjacent tags.
    xml.replace("<xJust>Numeracao pulada", "<xJust>Numeracao\r\npulada");
    xml.replace("><", ">\n  <");
    const QByteArray a = ssl->Assinar(xml, QStringLiteral("inutNFe"), QStringLiteral("infInut"));
    EXPECT_FALSE(a.contains('\n'));
    EXPECT_FALSE(a.contains('\r'));
    EXPECT_TRUE(a.contains("<xJust>Numeracaopulada"));
    const auto v = TesteSSL::xmlsec(a, QStringLiteral("infInut"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
}

// Whatever the kind of line break (alone, paired, doubled, before the
// declaration), the signed bytes are those of the same note written without them.
TEST_F(Assinatura, CadaTipoDeQuebraDeLinhaSaiComoSeNaoHouvesse)
{
    // RSA signatures of this kind (PKCS#1 v1.5) are deterministic: the same key and the same bytes
    // give the same value. That is why whole outputs can be compared below, signature included.
    const QByteArray semQuebras = ssl->Assinar(nfe, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    for (const char *quebra : {"\r\n", "\r", "\n", "\n\r", "\r\r\n", "\n\n"}) {
        QByteArray xml = nfe;
        xml.replace("><", ">" + QByteArray(quebra) + "<");
        // An XML declaration is only legal at the very start of a document, so a break ahead of it
        // would make the parser refuse the text unless it is removed before parsing.
        xml.prepend(quebra);
        xml.append(quebra);
        // The break is shown in hexadecimal on failure, for example 0d0a for "\r\n", since the
        // characters themselves would not be visible.
        EXPECT_EQ(ssl->Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe")), semQuebras)
            << QByteArray(quebra).toHex().toStdString();
    }
}

TEST_F(Assinatura, DeclaracaoDaEntradaEPreservada)
{
    QByteArray minuscula = nfe;
    // Only the case of the encoding name changes, so the output shows whether the declaration was
    // copied from the input or written anew.
    minuscula.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    const QByteArray a = ssl->Assinar(minuscula, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    EXPECT_TRUE(a.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe ")) << a.left(80).toStdString();
    // Guards against a second declaration being put in front of the one that was kept.
    EXPECT_EQ(TesteSSL::contar(a, "<?xml"), 1);

    QByteArray semDeclaracao = nfe;
    // Cuts everything ahead of the root element; the output must then start at the root too, with
    // no declaration added.
    semDeclaracao.remove(0, semDeclaracao.indexOf("<NFe"));
    const QByteArray b = ssl->Assinar(semDeclaracao, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    EXPECT_TRUE(b.startsWith("<NFe ")) << b.left(80).toStdString();
    const auto v = TesteSSL::xmlsec(b, QStringLiteral("infNFe"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
}

// Only a declaration at the head of the note is a declaration: the same marks
// inside a note's text (a CDATA section) are signed as they stand, with or without
// a declaration at the head.
TEST_F(Assinatura, DeclaracaoDentroDoTextoFicaNoTexto)
{
    // The fake declaration is followed by "<r/>" and not by "<NFe", which lets the last check of
    // this test tell it from a declaration at the head.
    const QByteArray cdata = "<![CDATA[<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>]]>";
    QByteArray comTexto = nfe;
    comTexto.replace("<verProc>Trovex 0.1</verProc>", "<verProc>Trovex 0.1</verProc><extra>" + cdata + "</extra>");
    // replace does nothing when its text is not found, so this assertion proves that the sample
    // really received the extra element.
    ASSERT_TRUE(comTexto.contains(cdata));
    QByteArray semDeclaracao = comTexto;
    semDeclaracao.remove(0, semDeclaracao.indexOf("<NFe"));
    QByteArray latina = comTexto;
    // Only the declaration at the head says UTF-8, so the one inside the CDATA section is left as
    // it was.
    latina.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    for (const QByteArray &xml : {comTexto, semDeclaracao, latina}) {
        const QByteArray a = ssl->Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        // Both spellings carry the same characters to a parser, so either is accepted: escaped
        // text, as canonical XML writes it, or the CDATA section kept whole.
        EXPECT_TRUE(a.contains("<extra>&lt;?xml version=\"1.0\" encoding=\"ISO-8859-1\"?&gt;&lt;r/&gt;</extra>") ||
                    a.contains("<extra>" + cdata + "</extra>"))
            << a.toStdString();
        // Holds for the third input too: a head that declared ISO-8859-1 must not come back with
        // that encoding.
        EXPECT_FALSE(a.contains("encoding=\"ISO-8859-1\"?><NFe")) << a.left(80).toStdString();
    }
}

TEST_F(Assinatura, ElementoVazioSaiComMarcaDeInicioEFim)
{
    QByteArray xml = nfe;
    xml.replace("<verProc>Trovex 0.1</verProc>", "<verProc>Trovex 0.1</verProc><vazio/>");
    const QByteArray a = ssl->Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    EXPECT_TRUE(a.contains("<vazio></vazio>"));
    // Looks at the whole output, so the empty elements inside the signature block must also be
    // written as a start and an end tag.
    EXPECT_FALSE(a.contains("/>"));
}

TEST_F(Assinatura, TextoComCaracteresEspeciaisContinuaIntegro)
{
    const QByteArray a = ssl->Assinar(nfe, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // The ampersand must stay escaped exactly once, and the accented letters must come out as
    // UTF-8 bytes and not as character references.
    EXPECT_TRUE(a.contains("<infCpl>Café &amp; açúcar: documento de teste</infCpl>"));
}

TEST_F(Assinatura, ConteudoAlteradoDepoisDeAssinarEDetectado)
{
    const QByteArray a = ssl->Assinar(nfe, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    QByteArray alterado = a;
    // The amount changes after signing while SignedInfo stays untouched, so the digest recomputed
    // over infNFe no longer matches and the message must name the digest, not the signature value.
    alterado.replace("<vNF>31.00</vNF>", "<vNF>13.00</vNF>");
    QString msg;
    EXPECT_FALSE(ssl->ValidarAssinatura(alterado, msg, QStringLiteral("infNFe")));
    EXPECT_EQ(msg, QStringLiteral("DigestValue não confere. Conteúdo de \"infNFe\" foi alterado"));
    EXPECT_FALSE(TesteSSL::xmlsec(alterado, QStringLiteral("infNFe")).ok);
}

// A DigestValue that merely contains the right digest is refused (exact comparison).
TEST_F(Assinatura, DigestQueApenasContemOValorCertoERecusado)
{
    const QByteArray a = ssl->Assinar(nfe, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const qsizetype i = a.indexOf("<DigestValue>") + 13;
    const qsizetype f = a.indexOf("</DigestValue>");
    const QByteArray bruto = QByteArray::fromBase64(a.mid(i, f - i));
    QByteArray adulterado = a;
    // The digest is decoded, wrapped in "xx" and "yy" and encoded again, so the element holds
    // well-formed Base64 whose bytes are four longer but still contain the right digest. A check
    // by containment would let it through.
    adulterado.replace(i, f - i, (QByteArray("xx") + bruto + QByteArray("yy")).toBase64());
    QString msg;
    EXPECT_FALSE(ssl->ValidarAssinatura(adulterado, msg, QStringLiteral("infNFe")));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("DigestValue não confere")));
}

TEST_F(Assinatura, AssinaturaAdulteradaERecusada)
{
    QByteArray a = ssl->Assinar(nfe, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const qsizetype i = a.indexOf("<SignatureValue>") + 16;
    // The 16 above is the length of "<SignatureValue>". One Base64 character inside the value is
    // swapped for another that surely differs, "A" becoming "B" and anything else becoming "A".
    // The length and the alphabet stay valid and the digest still matches, so the refusal has to
    // come from the signature value itself.
    a[i + 5] = a[i + 5] == 'A' ? 'B' : 'A';
    QString msg;
    EXPECT_FALSE(ssl->ValidarAssinatura(a, msg, QStringLiteral("infNFe")));
    EXPECT_EQ(msg, QStringLiteral("SignatureValue não confere"));
}

TEST_F(Assinatura, AntesDeAssinarQueAlteraOXmlSubstituiAAssinatura)
{
    // The hook receives the document by reference. When it changes the text, Assinar returns that
    // text as it stands and adds no signature, which lets a caller sign by other means.
    ssl->setAntesDeAssinar([](QByteArray &xml, const QString &doc, const QString &inf, const QString &,
                              const QString &, const QString &) {
        if (doc == QLatin1String("NFe") && inf == QLatin1String("infNFe"))
            xml = "<assinado-por-fora/>";
    });
    EXPECT_EQ(ssl->Assinar(nfe, QStringLiteral("NFe"), QStringLiteral("infNFe")), QByteArray("<assinado-por-fora/>"));

    // A hook that leaves the text alone does not suppress signing. It also replaces the first
    // hook, or the result would still be the substitute.
    ssl->setAntesDeAssinar([](QByteArray &, const QString &, const QString &, const QString &, const QString &,
                              const QString &) {});
    EXPECT_TRUE(ssl->Assinar(nfe, QStringLiteral("NFe"), QStringLiteral("infNFe")).contains("<SignatureValue>"));
}

TEST_F(Assinatura, IdSignatureEIdSignatureValueFicamNasMarcas)
{
    // The identifiers are passed as ready attribute text and written right after the element name,
    // so the leading space has to be part of the argument.
    const QByteArray a = ssl->Assinar(nfe, QStringLiteral("NFe"), QStringLiteral("infNFe"), QString(), QString(),
                                      QStringLiteral(" Id=\"Ass1\""), QString(), QStringLiteral(" Id=\"Val1\""));
    EXPECT_TRUE(a.contains("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"Ass1\">"));
    EXPECT_TRUE(a.contains("<SignatureValue Id=\"Val1\">"));
}

// Each signature has the form asked for it (identifiers, digest), whatever form was
// signed before it in the same thread.
TEST_F(Assinatura, FormasDiferentesSeguidasNaMesmaThread)
{
    struct Forma
    {
        const char *nome;
        TSSLDgst digest;
        const char *idSignature;
        const char *idSignatureValue;
    };
    // The order of the rows is the point of the test: each differs from the one before it in
    // digest or identifiers, and the last repeats the first, so a form kept from an earlier call
    // would show up.
    const Forma formas[] = {
        {"simples", dgstSHA1, "", ""},
        {"com os dois Id", dgstSHA1, " Id=\"Ass1\"", " Id=\"Val1\""},
        {"SHA-256", dgstSHA256, "", ""},
        {"SHA-256 com outro Id", dgstSHA256, " Id=\"Ass2\"", ""},
        {"só o Id do valor", dgstSHA1, "", " Id=\"Val2\""},
        {"simples de novo", dgstSHA1, "", ""},
    };
    for (const Forma &f : formas) {
        ssl->setSSLDgst(f.digest);
        const QByteArray a = ssl->Assinar(nfe, QStringLiteral("NFe"), QStringLiteral("infNFe"), QString(), QString(),
                                          QString::fromLatin1(f.idSignature), QString(),
                                          QString::fromLatin1(f.idSignatureValue));
        EXPECT_TRUE(a.contains("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"" + QByteArray(f.idSignature) + ">"))
            << f.nome << "\n" << a.toStdString();
        EXPECT_TRUE(a.contains("<SignatureValue" + QByteArray(f.idSignatureValue) + ">")) << f.nome;
        // Looks for remains of an earlier row: a row without an identifier must contain none, and
        // a row with one must contain it exactly once.
        EXPECT_EQ(TesteSSL::contar(a, " Id=\"Ass"), QByteArray(f.idSignature).isEmpty() ? 0 : 1) << f.nome;
        EXPECT_EQ(TesteSSL::contar(a, " Id=\"Val"), QByteArray(f.idSignatureValue).isEmpty() ? 0 : 1) << f.nome;
        // Compares two booleans, so it fails both when SHA-256 is missing from a row that asked
        // for it and when it appears in a row that did not.
        EXPECT_EQ(a.contains("xmldsig-more#rsa-sha256"), f.digest == dgstSHA256) << f.nome;
        // A SHA-1 digest in Base64 has 28 characters, a SHA-256 one 44.
        const qsizetype i = a.indexOf("<DigestValue>") + 13;
        // SHA-1 gives 20 bytes, which is 7 started groups of 3 and so 28 characters; the 32 bytes
        // of SHA-256 make 11 groups and 44 characters.
        EXPECT_EQ(a.indexOf("</DigestValue>") - i, f.digest == dgstSHA256 ? 44 : 28) << f.nome;
    }
}

// A document built in memory and signed there: each element made without a namespace
// takes the default one in scope, as its text read back would give it (the nearest
// default declaration above it, never a prefixed one), and the signature holds.
TEST_F(Assinatura, DocumentoEmMemoriaTomaONamespacePadraoDoEscopo)
{
    const QString nsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    TZIDeXmlDocument d(QStringLiteral("NFe"), nsNFe);
    d.setOpcoesGravacao({TOpcaoGravacaoXml::ogSemDeclaracao, TOpcaoGravacaoXml::ogSemTagVazia});
    TZIDeXmlNode *inf = d.Raiz()->AdicionarFilho(QStringLiteral("infNFe"));
    inf->DefinirAtributo(QStringLiteral("Id"), QStringLiteral("NFe1"));
    TZIDeXmlNode *ide = inf->AdicionarFilho(QStringLiteral("ide"));
    TZIDeXmlNode *cUF = ide->AdicionarFilho(QStringLiteral("cUF"));
    cUF->AdicionarConteudo(QStringLiteral("35"));
    // A note names its issuer, the holder of the signing certificate.
    TZIDeXmlNode *emit = inf->AdicionarFilho(QStringLiteral("emit"));
    emit->AdicionarFilho(QStringLiteral("CNPJ"))->AdicionarConteudo(QStringLiteral("11222333000181"));
    // Declares its own default namespace, which its child "dentro" must take in place of the one
    // on the root.
    TZIDeXmlNode *outro = inf->AdicionarFilho(QStringLiteral("outro"), QStringLiteral("urn:outro"));
    TZIDeXmlNode *dentroOutro = outro->AdicionarFilho(QStringLiteral("dentro"));
    TZIDeXmlNode *prefixado = inf->AdicionarFilho(QStringLiteral("prefixado"), QStringLiteral("urn:p"), QStringLiteral("p"));
    // nsDef is the first declaration made on the node, here prefix "p", and xmlSetNs makes the
    // node itself use it. Its child is given no namespace and must fall back to the root's
    // default, because a prefixed declaration does not apply to unprefixed names.
    xmlSetNs(prefixado->NoLibXml(), prefixado->NoLibXml()->nsDef);
    TZIDeXmlNode *dentroPrefixado = prefixado->AdicionarFilho(QStringLiteral("dentro"));
    // Comes after the siblings that declare other namespaces and must get the root's, which proves
    // that a scope ends with its element.
    TZIDeXmlNode *depois = inf->AdicionarFilho(QStringLiteral("depois"));

    TValoresAssinatura valores;
    // Signs the tree in place, so the node pointers gathered above are still used below to read
    // the namespaces that signing gave them.
    ASSERT_TRUE(ssl->AssinarDocumento(d, QStringLiteral("NFe"), QStringLiteral("infNFe"), valores));

    const struct
    {
        const char *nome;
        TZIDeXmlNode *no;
        QString ns;
    } esperados[] = {
        {"infNFe", inf, nsNFe},          {"ide", ide, nsNFe},
        {"cUF", cUF, nsNFe},             {"outro", outro, QStringLiteral("urn:outro")},
        {"dentro de outro", dentroOutro, QStringLiteral("urn:outro")},
        {"prefixado", prefixado, QStringLiteral("urn:p")},
        {"dentro do prefixado", dentroPrefixado, nsNFe},
        {"depois", depois, nsNFe},
    };
    for (const auto &e : esperados)
        EXPECT_EQ(e.no->ObterNamespace(), e.ns) << e.nome;
    QString msg;
    // The written text is parsed afresh by the checker, so this also proves that the namespaces
    // held in memory agree with those a reader would derive.
    EXPECT_TRUE(ssl->ValidarAssinatura(d.ObterXml(), msg, QStringLiteral("infNFe"))) << msg.toStdString();
}

// A document built in memory that declares a relative namespace somewhere deep in it
// is refused as the canonicaliser refuses it, not signed.
TEST_F(Assinatura, DocumentoEmMemoriaComNamespaceRelativoERecusado)
{
    for (const bool noAssinado : {true, false}) {
        TZIDeXmlDocument d(QStringLiteral("NFe"), QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
        d.setOpcoesGravacao({TOpcaoGravacaoXml::ogSemDeclaracao, TOpcaoGravacaoXml::ogSemTagVazia});
        TZIDeXmlNode *inf = d.Raiz()->AdicionarFilho(QStringLiteral("infNFe"));
        inf->DefinirAtributo(QStringLiteral("Id"), QStringLiteral("NFe1"));
        // The bad declaration is put once inside the signed infNFe and once in a sibling outside
        // it; the document must be refused in both places.
        TZIDeXmlNode *pai = noAssinado ? inf->AdicionarFilho(QStringLiteral("ide")) : d.Raiz()->AdicionarFilho(QStringLiteral("infNFeSupl"));
        // "relativo/ns" has no scheme, which makes it a relative URI, and canonical XML requires
        // such namespaces to be reported as an error. It sits two levels below pai, so looking
        // only at the upper nodes would miss it.
        pai->AdicionarFilho(QStringLiteral("x"))->AdicionarFilho(QStringLiteral("rel"), QStringLiteral("relativo/ns"));
        TValoresAssinatura valores;
        try {
            ssl->AssinarDocumento(d, QStringLiteral("NFe"), QStringLiteral("infNFe"), valores);
            ADD_FAILURE() << (noAssinado ? "no elemento assinado" : "fora dele") << ": assinado";
        } catch (const EZIDeDFeException &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Erro ao aplicar transformação C14N")) << e.Message().toStdString();
        }
    }
}

struct Falha
{
    const char *nome;
    QByteArray xml;
    const char *docElement;
    const char *infElement;
    // Only the beginning is given, because the parser's own text may follow it.
    const char *inicioMensagem;
};

TEST_F(Assinatura, FalhasDaAssinaturaTemMensagensClaras)
{
    // The rows fail at different stages, which the messages show: the unquoted Id is caught while
    // the reference is being looked up and not as a parsing error, whereas the unclosed infNFe and
    // the document type with an external entity are both reported as parsing failures. The two
    // middle rows use the good sample and ask for elements it does not have.
    const Falha casos[] = {
        {"malformado", "<NFe><infNFe Id=\"NFe1\"></NFe>", "NFe", "infNFe", "Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> "},
        {"sem infElement", nfe, "NFe", "infCte", "Erro: Falha ao localizar o nó de Assinatura"},
        {"sem docElement", nfe, "CTe", "infNFe", "Nenhum elemento encontrado"},
        {"doctype", "<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><NFe><infNFe Id=\"NFe1\">&x;</infNFe></NFe>",
         "NFe", "infNFe", "Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> "},
        {"aspas", "<NFe><infNFe Id=NFe1></infNFe></NFe>", "NFe", "infNFe", "Não encontrei inicio do URI: aspas inicial"},
    };
    for (const Falha &c : casos) {
        try {
            ssl->Assinar(c.xml, QString::fromLatin1(c.docElement), QString::fromLatin1(c.infElement));
            // Runs only when Assinar returned normally; other exception types are not caught here
            // and fail the test by themselves.
            ADD_FAILURE() << c.nome << ": não falhou";
        } catch (const EZIDeDFeException &e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.inicioMensagem)))
                << c.nome << ": " << e.Message().toStdString();
        }
    }
}

TEST(ModeloAssinatura, UriVaziaEscreveAtributoVazio)
{
    // With no identifier the attribute is still written, but empty and without "#", which in XML
    // signatures refers to the whole document.
    EXPECT_TRUE(GerarModeloAssinatura(QString(), true, QString(), dgstSHA1, QString()).contains("<Reference URI=\"\">"));
    const QString m = GerarModeloAssinatura(QStringLiteral("NFe1"), false, QString(), dgstSHA1, QString());
    EXPECT_TRUE(m.contains(QStringLiteral("<Reference URI=\"#NFe1\">")));
    // The model is a text still to be filled in, so KeyInfo is empty at this stage.
    EXPECT_TRUE(m.contains(QStringLiteral("<KeyInfo></KeyInfo>")));
    EXPECT_TRUE(m.contains(QStringLiteral("<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />")));
}

TEST(ModeloAssinatura, ObterURIReferencia)
{
    const QByteArray xml = "<NFe><infNFe versao=\"4.00\" Id=\"NFe3526\"></infNFe></NFe>";
    // Id is not the first attribute of the element, so the search must go by name. An element that
    // is absent gives an empty string, and the third argument chooses another attribute, here
    // "versao" with "4.00".
    EXPECT_EQ(ObterURIReferencia(xml, QStringLiteral("NFe")), QStringLiteral("NFe3526"));
    EXPECT_EQ(ObterURIReferencia(xml, QStringLiteral("CTe")), QString());
    EXPECT_EQ(ObterURIReferencia(xml, QStringLiteral("NFe"), QStringLiteral("versao")), QStringLiteral("4.00"));
}

// Without an identifier the whole document is signed (empty reference URI).
TEST_F(Assinatura, SemIdentificadorAssinaODocumentoInteiro)
{
    const QByteArray xml = "<lote xmlns=\"urn:teste\"><dados><valor>1 &lt; 2</valor></dados></lote>";
    const QByteArray a = ssl->Assinar(xml, QStringLiteral("lote"), QStringLiteral("dados"));
    // The element "dados" carries no Id, so the reference is left empty and the signature covers
    // the document apart from the signature itself.
    EXPECT_TRUE(a.contains("<Reference URI=\"\">"));
    EXPECT_TRUE(a.endsWith("</Signature></lote>"));
    const auto v = TesteSSL::xmlsec(a, QStringLiteral("dados"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
    QString msg;
    EXPECT_TRUE(ssl->ValidarAssinatura(a, msg, QStringLiteral("dados"))) << msg.toStdString();
    QByteArray alterado = a;
    // Confirms that the empty reference really covers the content: one changed digit must be
    // enough for refusal.
    alterado.replace("1 &lt; 2", "1 &lt; 3");
    EXPECT_FALSE(ssl->ValidarAssinatura(alterado, msg, QStringLiteral("dados")));
}

namespace {

// A replacement applied to nfe.xml before signing. Both texts must leave well-formed XML, and the
// name must be valid as part of a GoogleTest name.
struct ConteudoCanonico
{
    const char *nome;
    const char *de;   // text of nfe.xml replaced
    const char *para; // by this
};

void PrintTo(const ConteudoCanonico &c, std::ostream *os) { *os << c.nome; }

class AssinaturaConteudo : public ::testing::TestWithParam<ConteudoCanonico>
{
protected:
    void SetUp() override { ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString(); }
};

} // namespace

// Canonical forms of plain trees are written by our own code and of the others by
// libxml2: whichever did it, the independent xmlsec1 and our checker (which always
// canonicalises through libxml2) must accept the signature of the very bytes returned.
TEST_P(AssinaturaConteudo, XmlsecEOVerificadorAceitam)
{
    const ConteudoCanonico c = GetParam();
    auto ssl = TesteSSL::facade();
    QByteArray xml = TesteSSL::dados(QStringLiteral("nfe.xml"));
    // Without a match, replace would leave the note as it was and the case would pass without
    // testing its content.
    ASSERT_TRUE(xml.contains(c.de));
    xml.replace(c.de, c.para);
    const QByteArray assinado = ssl->Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const auto v = TesteSSL::xmlsec(assinado, QStringLiteral("infNFe"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString() << "\n" << assinado.toStdString();
    QString msg;
    EXPECT_TRUE(ssl->ValidarAssinatura(assinado, msg, QStringLiteral("infNFe"))) << msg.toStdString();
}

// The rows aim at the rules of canonical XML. Attributes written as nItem, z, b, a must be sorted,
// "<cx/>" becomes a pair of tags, CDATA becomes escaped text and the comment drops out of the
// digest. The "&#13;" is a reference and not a raw break, so it stays in the text. In the last row
// the prefix is declared on NFe yet must appear on infNFe when that element is digested, because
// inclusive canonicalisation carries the namespaces in scope.
INSTANTIATE_TEST_SUITE_P(
    Conteudos, AssinaturaConteudo,
    ::testing::Values(
        ConteudoCanonico{"TextoComEscapes", "<natOp>VENDA DE MERCADORIA</natOp>",
                         "<natOp>A &amp; B &lt; C &gt; D &quot;E&quot; 'F' &#13; G&#9;H</natOp>"},
        ConteudoCanonico{"CDATA", "<xNome>EMPRESA TESTE LTDA</xNome>",
                         "<xNome><![CDATA[A & B < C > D \"E\"]]></xNome>"},
        ConteudoCanonico{"AtributosComEscapes", "<det nItem=\"1\">",
                         "<det nItem=\"1\" z=\"&quot;a&amp;b&lt;c&gt;\" b=\"x&#9;y&#10;z&#13;w\" a=\"\">"},
        ConteudoCanonico{"AtributoAcentuado", "<det nItem=\"1\">", "<det nItem=\"1\" obs=\"água\">"},
        ConteudoCanonico{"VazioEAcentos", "<xPais>BRASIL</xPais></enderEmit>",
                         "<xPais>BRASÍL ÇÃO</xPais><fone></fone><cx/></enderEmit>"},
        ConteudoCanonico{"Comentario", "<CRT>1</CRT>", "<CRT>1</CRT><!-- nota -->"},
        ConteudoCanonico{"Prefixo", "<CRT>1</CRT>", "<CRT>1</CRT><x:e xmlns:x=\"urn:x\" x:a=\"1\">t</x:e>"},
        ConteudoCanonico{"NamespaceInterno", "<CRT>1</CRT>", "<CRT>1</CRT><e xmlns=\"urn:outro\">t</e>"},
        ConteudoCanonico{"PrefixoNoTopo", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">",
                         "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" xmlns:xsi=\"urn:xsi\">"}),
    [](const ::testing::TestParamInfo<ConteudoCanonico> &i) { return std::string(i.param.nome); });
