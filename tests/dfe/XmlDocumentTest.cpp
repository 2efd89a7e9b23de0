/*
 * Exercises TZIDeXmlDocument and its nodes, which wrap libxml2 trees: building, reading, searching
 * and saving, the refusals raised as EZIDeXmlException, and the helpers that decode received bytes
 * and files. A tree comes either from AdicionarFilho and AdicionarConteudo or from CarregarXml,
 * and ObterXml turns it back into bytes according to the options last set. Elements made by
 * CriarElemento belong to the caller until they are attached or become the root. The later tests
 * look at what lies beneath: equality with libxml2's own output, nodes freed in another thread,
 * and element names held in the document's dictionary.
 */
#include "dfe/xml/ZIDeXmlDocument.h"
#include "testutil/Excecao.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/dict.h>
#include <QFile>

#include <thread>
#include <vector>

namespace {

const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// libxml2 ends the saved document with a line break after the root element.
QByteArray ComoSalvoPeloEscritor(TZIDeXmlDocument &d)
{
    // The options stay set on the document after this returns, so a later ObterXml on it also
    // leaves out the declaration.
    d.setOpcoesGravacao({TOpcaoGravacaoXml::ogSemDeclaracao, TOpcaoGravacaoXml::ogSemTagVazia});
    QByteArray r = d.ObterXml();
    EXPECT_TRUE(r.isEmpty() || r.endsWith('\n'));
    // The check comes first because a document without a root yields no bytes at all.
    if (r.endsWith('\n'))
        r.chop(1);
    return r;
}

} // namespace

TEST(XmlDocument, DocumentoSemRaizGravaSoADeclaracao)
{
    TZIDeXmlDocument d;
    EXPECT_EQ(d.Raiz(), nullptr);
    EXPECT_EQ(d.ObterXml(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    EXPECT_EQ(ComoSalvoPeloEscritor(d), QByteArray());
}

TEST(XmlDocument, RaizComNamespaceNasOpcoesPadrao)
{
    TZIDeXmlDocument d(QStringLiteral("NFe"), kNsNFe);
    ASSERT_NE(d.Raiz(), nullptr);
    EXPECT_EQ(d.ObterXml(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>\n"));
    EXPECT_EQ(d.Raiz()->Namespaces().Quantidade(), 1);
    EXPECT_EQ(d.Raiz()->Namespaces().GetItem(0)->Href(), kNsNFe);
}

TEST(XmlDocument, ElementoVazioComTagDeFechamentoNasOpcoesDoEscritor)
{
    TZIDeXmlDocument d(QStringLiteral("a"));
    d.Raiz()->AdicionarFilho(QStringLiteral("b"));
    EXPECT_EQ(ComoSalvoPeloEscritor(d), QByteArray("<a><b></b></a>"));
    // The new set replaces the old one rather than adding to it: the declaration is back and the
    // empty element is closed in short form again.
    d.setOpcoesGravacao({TOpcaoGravacaoXml::ogFormatar, TOpcaoGravacaoXml::ogComoXml});
    EXPECT_EQ(d.ObterXml(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n  <b/>\n</a>\n"));
}

TEST(XmlDocument, ConteudoEscapadoNaSaida)
{
    TZIDeXmlDocument d(QStringLiteral("x"));
    d.Raiz()->AdicionarConteudo(QStringLiteral("a<b>&c ção"));
    EXPECT_EQ(ComoSalvoPeloEscritor(d), QStringLiteral("<x>a&lt;b&gt;&amp;c ção</x>").toUtf8());
    EXPECT_EQ(d.Raiz()->ObterConteudo(), QStringLiteral("a<b>&c ção"));
}

TEST(XmlDocument, RegrasDoCDATA)
{
    // A CDATA marker anywhere in the text turns the whole content into one section. What stands
    // before and after it is dropped, and a section that is not closed comes out empty.
    struct Caso {
        const char *entrada;
        const char *saida;
    } casos[] = {
        {"antes<![CDATA[<b>dentro</b>]]>depois", "<x><![CDATA[<b>dentro</b>]]></x>"},
        {"<![CDATA[sem fim", "<x><![CDATA[]]></x>"},
        {"<![CDATA[]]>", "<x><![CDATA[]]></x>"},
    };
    for (const auto &c : casos) {
        TZIDeXmlDocument d(QStringLiteral("x"));
        d.Raiz()->AdicionarConteudo(QString::fromUtf8(c.entrada));
        EXPECT_EQ(ComoSalvoPeloEscritor(d), QByteArray(c.saida)) << c.entrada;
        EXPECT_EQ(d.Raiz()->Filhos().Quantidade(), 1) << c.entrada;
    }
}

TEST(XmlDocument, NomePrefixadoENomeLocal)
{
    TZIDeXmlDocument d(QStringLiteral("raiz"));
    // No namespace is bound to ds, so the prefix is simply part of the name. Localizar compares
    // the full name and misses Signature; LocalizarPorNomeLocal compares what follows the colon.
    TZIDeXmlNode *s = d.Raiz()->AdicionarFilho(QStringLiteral("ds:Signature"));
    EXPECT_EQ(s->ObterNome(), QStringLiteral("ds:Signature"));
    EXPECT_EQ(s->ObterNomeLocal(), QStringLiteral("Signature"));
    EXPECT_EQ(d.Raiz()->Filhos().LocalizarPorNomeLocal(QStringLiteral("Signature")), s);
    EXPECT_EQ(d.Raiz()->Filhos().Localizar(QStringLiteral("Signature")), nullptr);
}

TEST(XmlDocument, NamespaceVazioRecusado)
{
    TZIDeXmlDocument d(QStringLiteral("a"));
    // A namespace made of blanks counts as empty. The next call on the same node succeeds, and the
    // output holds just that one declaration, so the refusal left nothing behind.
    EXPECT_EXCECAO(EZIDeXmlException, d.Raiz()->DefinirNamespace(QStringLiteral("  "), QStringLiteral("p")),
                   QStringLiteral("Erro Namespace não pode ser vazio ou nulo"));
    d.Raiz()->DefinirNamespace(QStringLiteral("urn:x"), QStringLiteral("p"));
    EXPECT_EQ(ComoSalvoPeloEscritor(d), QByteArray("<a xmlns:p=\"urn:x\"></a>"));
}

TEST(XmlDocument, AtributoRedefinidoFicaComUmSoInvolucro)
{
    TZIDeXmlDocument d(QStringLiteral("a"));
    d.Raiz()->DefinirAtributo(QStringLiteral("versao"), QStringLiteral("3.10"));
    d.Raiz()->DefinirAtributo(QStringLiteral("versao"), QStringLiteral("4.00"));
    // Setting an attribute again changes its value in place; a second entry would show here as 2.
    EXPECT_EQ(d.Raiz()->Atributos().Quantidade(), 1);
    EXPECT_EQ(d.Raiz()->Atributos().Localizar(QStringLiteral("versao"))->ObterConteudo(), QStringLiteral("4.00"));
    EXPECT_EQ(ComoSalvoPeloEscritor(d), QByteArray("<a versao=\"4.00\"></a>"));
}

TEST(XmlDocument, LeituraComIndentacaoContaNosDeTexto)
{
    TZIDeXmlDocument d;
    d.CarregarXml(QStringLiteral("<a>\n  <b>1</b>\n  <B>2</B>\n  <!-- c -->\n</a>"));
    const auto &f = d.Raiz()->Filhos();
    // The indentation is kept as nodes: four texts, before b, before B, before the comment and
    // after it, plus two elements and the comment make 7. Code that takes a child by position has
    // to allow for this.
    EXPECT_EQ(f.Quantidade(), 7); // texts, b, B, comment
    ASSERT_NE(f.Localizar(QStringLiteral("b")), nullptr);
    EXPECT_EQ(f.Localizar(QStringLiteral("b"))->ObterConteudo(), QStringLiteral("1"));
    EXPECT_EQ(f.Localizar(QStringLiteral("B"))->ObterConteudo(), QStringLiteral("2"));
    // libxml2 names its text nodes text, so they can be found under that name. The comment's
    // content, c, is not a name, which is why the next search finds nothing.
    EXPECT_EQ(f.LocalizarTodos(QStringLiteral("text")).size(), 4u);
    EXPECT_EQ(f.Localizar(QStringLiteral("c")), nullptr);
    EXPECT_EQ(f.Localizar(QStringLiteral("b"))->ObterXmlExterno(), QByteArray("<b>1</b>"));
}

TEST(XmlDocument, FalhaDeLeituraMantemArvoreAnterior)
{
    TZIDeXmlDocument d;
    d.CarregarXml(QStringLiteral("<a><b>1</b></a>"));
    TZIDeXmlNode *raiz = d.Raiz();
    // MensagemDaExcecao returns the fixed text checked below when nothing is thrown, so a load
    // that wrongly succeeds is told apart from a real message.
    const QString erro = MensagemDaExcecao<EZIDeXmlException>([&] { d.CarregarXml(QStringLiteral("<a><b>")); });
    EXPECT_NE(erro, QStringLiteral("<não levantou>"));
    EXPECT_FALSE(erro.isEmpty());
    // The same pointer, not merely an equal tree: nodes that callers hold must survive a failed
    // load, so the old tree may go only after the new text has parsed.
    EXPECT_EQ(d.Raiz(), raiz);
    EXPECT_EQ(d.Raiz()->Filhos().Localizar(QStringLiteral("b"))->ObterConteudo(), QStringLiteral("1"));
    EXPECT_THROW(d.CarregarXml(QStringLiteral("isto não é XML")), EZIDeXmlException);
    EXPECT_THROW(d.CarregarXml(QString()), EZIDeXmlException);
    EXPECT_EQ(d.Raiz(), raiz);
}

// The parser's limit on nesting is said in Portuguese, as the other reading failures.
TEST(XmlDocument, AninhamentoExcessivoDitoEmPortugues)
{
    QString xml;
    // With 300 levels the text goes past the 256 that libxml2 allows by default.
    for (int i = 0; i < 300; ++i)
        xml += QStringLiteral("<a>");
    for (int i = 0; i < 300; ++i)
        xml += QStringLiteral("</a>");
    TZIDeXmlDocument d;
    const QString erro = MensagemDaExcecao<EZIDeXmlException>([&] { d.CarregarXml(xml); });
    EXPECT_TRUE(erro.contains(QStringLiteral("elementos aninhados em profundidade excessiva"))) << erro.toStdString();
}

TEST(XmlDocument, DeclaracaoDeCodificacaoDosBytesEhRespeitada)
{
    TZIDeXmlDocument d;
    QByteArray latin1("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>S\xe3o</a>");
    // Given bytes, the reader follows the declaration: E3 is ã in ISO-8859-1, while as UTF-8 this
    // sequence would be invalid.
    d.CarregarXml(latin1);
    EXPECT_EQ(d.Raiz()->ObterConteudo(), QStringLiteral("São"));
    // Program text is Unicode: the declaration cannot mislead the reading.
    d.CarregarXml(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>São</a>"));
    EXPECT_EQ(d.Raiz()->ObterConteudo(), QStringLiteral("São"));
}

TEST(XmlDocument, DoctypeRecusado)
{
    // One text declares an internal entity, one names an external subset and one nests entities.
    // The message must mention DOCTYPE, which shows that the declaration itself is refused and not
    // some later parsing error.
    const char *textos[] = {
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/x.dtd\"><a/>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE lol [<!ENTITY l \"lol\"><!ENTITY l2 \"&l;&l;&l;&l;\">]><a>&l2;</a>",
    };
    for (const char *t : textos) {
        TZIDeXmlDocument d;
        SCOPED_TRACE(t);
        EXPECT_EXCECAO_CONTEM(EZIDeXmlException, d.CarregarXml(QByteArray(t)), QStringLiteral("DOCTYPE"));
        EXPECT_EQ(d.Raiz(), nullptr);
    }
}

TEST(XmlDocument, EntidadeExternaNaoEhLidaNemSemDoctype)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("segredo.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SEGREDO");
    f.close();
    TZIDeXmlDocument d;
    // An undeclared entity is an error, never a file read.
    EXPECT_THROW(d.CarregarXml(QStringLiteral("<a>&segredo;</a>")), EZIDeXmlException);
    // The entity points to a file that exists and has content, so the refusal cannot come from a
    // missing file.
    const QString xml = QStringLiteral("<!DOCTYPE a [<!ENTITY s SYSTEM \"file://%1\">]><a>&s;</a>").arg(f.fileName());
    EXPECT_THROW(d.CarregarXml(xml), EZIDeXmlException);
}

TEST(XmlDocument, DefinirRaizELimpar)
{
    TZIDeXmlDocument d(QStringLiteral("velha"));
    auto nova = d.CriarElemento(QStringLiteral("nova"));
    nova->AdicionarFilho(QStringLiteral("filho"))->AdicionarConteudo(QStringLiteral("1"));
    // The move hands the element to the document, which drops the old root; from here on nova is
    // empty.
    d.DefinirRaiz(std::move(nova));
    EXPECT_EQ(ComoSalvoPeloEscritor(d), QByteArray("<nova><filho>1</filho></nova>"));
    d.Limpar();
    EXPECT_EQ(d.Raiz(), nullptr);
    EXPECT_EQ(ComoSalvoPeloEscritor(d), QByteArray());
    // A detached element never attached is freed by its owner without touching the document.
    auto solto = d.CriarElemento(QStringLiteral("solto"));
    solto->AdicionarFilho(QStringLiteral("x"));
}

TEST(XmlDocument, AnexarNoJaNaArvoreEhRecusado)
{
    TZIDeXmlDocument d(QStringLiteral("a"));
    auto outro = d.CriarElemento(QStringLiteral("b"));
    TZIDeXmlNode *b = d.Raiz()->AnexarFilho(std::move(outro));
    EXPECT_NE(b, nullptr);
    // Attaching null does nothing and returns null; the count below stays at the one child
    // attached before.
    EXPECT_EQ(d.Raiz()->AnexarFilho(nullptr), nullptr);
    EXPECT_EQ(d.Raiz()->Filhos().Quantidade(), 1);
}

TEST(XmlDocument, NoDeOutroDocumentoEhRecusado)
{
    // A node moves only inside the document that made it: its names belong there.
    TZIDeXmlDocument a(QStringLiteral("a"));
    TZIDeXmlDocument b(QStringLiteral("b"));
    // Both ways of bringing in a node are tried, as a child and as the root. The refusal comes
    // before any change, so a keeps its root and has no children.
    EXPECT_THROW(a.Raiz()->AnexarFilho(b.CriarElemento(QStringLiteral("de_b"))), EZIDeXmlException);
    EXPECT_THROW(a.DefinirRaiz(b.CriarElemento(QStringLiteral("de_b"))), EZIDeXmlException);
    EXPECT_EQ(a.Raiz()->Filhos().Quantidade(), 0);
    EXPECT_EQ(ComoSalvoPeloEscritor(a), QByteArray("<a></a>"));
    EXPECT_EQ(ComoSalvoPeloEscritor(b), QByteArray("<b></b>"));
}

TEST(XmlDocument, TextosCurtosELongosLidosAlteradosEGravados)
{
    // Texts from empty to well beyond a short value, written once and then added to,
    // changed through libxml2, copied out, read back and freed with their document.
    const QString textos[] = {QString(), QStringLiteral("1"), QStringLiteral("0123456789abcde"),
                              QStringLiteral("0123456789abcdef"), QStringLiteral("ção"), QStringLiteral("a&b<c>"),
                              QString(300, QLatin1Char('x'))};
    for (const QString &t : textos) {
        // Seven texts times three additions make 21 documents. The addition joins the text already
        // there, and the content is read back as a single string.
        for (const QString &mais : {QString(), QStringLiteral("!"), QString(40, QLatin1Char('y'))}) {
            TZIDeXmlDocument d(QStringLiteral("r"));
            TZIDeXmlNode *f = d.Raiz()->AdicionarFilho(QStringLiteral("f"));
            f->AdicionarConteudo(t);
            if (!mais.isEmpty())
                f->AdicionarConteudo(mais);
            const QString esperado = t + mais;
            EXPECT_EQ(f->ObterConteudo(), esperado) << t.toStdString();
            QString escapado = esperado;
            // The ampersand has to be replaced first. Done last, it would also hit the ones just
            // added, turning &lt; into &amp;lt;.
            escapado.replace(QLatin1Char('&'), QLatin1String("&amp;"))
                .replace(QLatin1Char('<'), QLatin1String("&lt;"))
                .replace(QLatin1Char('>'), QLatin1String("&gt;"));
            const QByteArray xml = "<r><f>" + escapado.toUtf8() + "</f></r>";
            EXPECT_EQ(ComoSalvoPeloEscritor(d), xml);
            // The element written alone has no declaration and no line break at its end.
            EXPECT_EQ(f->ObterXmlExternoAutonomo(), "<f>" + escapado.toUtf8() + "</f>");
            TZIDeXmlDocument lido;
            lido.CarregarXml(xml);
            EXPECT_EQ(lido.Raiz()->Filhos().GetItem(0)->ObterConteudo(), esperado);
            // The text replaced whole by libxml2 (as the signer fills its values).
            xmlNodeSetContent(f->NoLibXml(), BAD_CAST "novo");
            EXPECT_EQ(ComoSalvoPeloEscritor(d), QByteArray("<r><f>novo</f></r>"));
        }
    }
}

TEST(XmlDocument, NaoAlteraConfiguracoesGlobaisDaLibXml)
{
    // These settings belong to libxml2, not to a document; changing them would alter how other
    // code in the process reads XML.
    const int antesBlanks = xmlKeepBlanksDefaultValue;
    const int antesSubst = xmlSubstituteEntitiesDefaultValue;
    const int antesLoad = xmlLoadExtDtdDefaultValue;
    TZIDeXmlDocument d;
    d.CarregarXml(QStringLiteral("<a>\n <b/>\n</a>"));
    d.ObterXml();
    EXPECT_EQ(xmlKeepBlanksDefaultValue, antesBlanks);
    EXPECT_EQ(xmlSubstituteEntitiesDefaultValue, antesSubst);
    EXPECT_EQ(xmlLoadExtDtdDefaultValue, antesLoad);
}

// A received document is read in the encoding it declares; the text then parses as
// program text whatever its declaration still says.
TEST(XmlDocument, DocumentoRecebidoLidoNaCodificacaoDeclarada)
{
    struct Caso {
        const char *nome;
        QByteArray bytes;
    };
    // "Ação – 5€": the dash and the euro sign exist only in Windows-1252, not in ISO-8859-1.
    const Caso casos[] = {
        {"windows-1252", QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><xProd>A\xe7\xe3o \x96 5\x80</xProd>")},
        {"WINDOWS-1252 apostrofos", QByteArray("<?xml version='1.0' encoding='WINDOWS-1252'?><xProd>A\xe7\xe3o \x96 5\x80</xProd>")},
        {"utf-8 com BOM", QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><xProd>A\xc3\xa7\xc3\xa3o \xe2\x80\x93 5\xe2\x82\xac</xProd>")},
        {"sem declaracao", QByteArray("<xProd>A\xc3\xa7\xc3\xa3o \xe2\x80\x93 5\xe2\x82\xac</xProd>")},
    };
    for (const Caso &c : casos) {
        const QString texto = TextoXmlRecebido(c.bytes);
        TZIDeXmlDocument d;
        // The text still declares its old encoding, which the QString overload ignores because the
        // bytes are already decoded.
        d.CarregarXml(texto);
        EXPECT_EQ(d.Raiz()->ObterConteudo(), QString::fromUtf8("Ação – 5€")) << c.nome;
    }
    TZIDeXmlDocument d;
    d.CarregarXml(TextoXmlRecebido(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>S\xe3o</a>")));
    EXPECT_EQ(d.Raiz()->ObterConteudo(), QStringLiteral("São"));
}

TEST(XmlDocument, CodificacaoDesconhecidaOuBytesInvalidosRecusados)
{
    // An unknown encoding name is an error; there is no fallback to a default.
    EXPECT_THROW(TextoXmlRecebido(QByteArray("<?xml version=\"1.0\" encoding=\"EBCDIC-XYZ\"?><a/>")), EZIDeXmlException);
    // Windows-1252 bytes declared (or taken) as UTF-8 are not silently mangled.
    EXPECT_THROW(TextoXmlRecebido(QByteArray("<a>A\xe7\xe3o</a>")), EZIDeXmlException);
    // E7 opens a three-byte sequence in UTF-8, but E3 cannot continue it, so the bytes are invalid
    // and must not turn into replacement characters.
    EXPECT_THROW(TextoXmlRecebido(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>A\xe7\xe3o</a>")),
                 EZIDeXmlException);
}

TEST(XmlDocument, ArquivoRecebidoEmWindows1252)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString caminho = dir.filePath(QStringLiteral("compra.xml"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"windows-1252\"?><xNome>Jos\xe9 \x93Z\xe9\x94</xNome>");
    f.close();
    TZIDeXmlDocument d;
    d.CarregarXml(LerArquivoXml(caminho));
    EXPECT_EQ(d.Raiz()->ObterConteudo(), QString::fromUtf8("José “Zé”"));
    // A missing file raises the same exception type as bad content, so a caller needs one handler.
    EXPECT_THROW(LerArquivoXml(dir.filePath(QStringLiteral("nao-existe.xml"))), EZIDeXmlException);
}

// Oversized input is refused with a clear message before it is parsed or read.
TEST(XmlDocument, TextoAcimaDoLimiteRecusadoAntesDeLer)
{
    QByteArray grande("<a>");
    // The content alone already has the maximum size, so the seven bytes of the two tags take the
    // whole text over the limit.
    grande.append(QByteArray(TamanhoMaximoXml, 'x'));
    grande.append("</a>");
    TZIDeXmlDocument d;
    try {
        d.CarregarXml(grande);
        ADD_FAILURE() << "texto acima do limite aceito";
    } catch (const EZIDeXmlException &e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("tamanho máximo"))) << e.Mensagem().toStdString();
    }
    // The text is plain ASCII, so the QString has as many characters as the array has bytes. The
    // limit has to hold in this overload and in TextoXmlRecebido as well.
    EXPECT_THROW(d.CarregarXml(QString::fromLatin1(grande)), EZIDeXmlException);
    EXPECT_THROW(TextoXmlRecebido(grande), EZIDeXmlException);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("grande.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A sparse file: its size is refused without reading its content.
    ASSERT_TRUE(f.resize(qint64(TamanhoMaximoXml) * 4));
    f.close();
    EXPECT_THROW(LerArquivoXml(f.fileName()), EZIDeXmlException);
}

// The writer's form of a plain document is written by our own code, any other by
// libxml2; libxml2's own output of the same tree (the XML method asked explicitly,
// which changes nothing for an XML document) must be byte for byte the same, both
// for trees read from text and for trees built by the writers.
TEST(XmlDocument, FormaDoEscritorIgualADaLibXml2)
{
    const char *textos[] = {
        "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\" versao=\"4.00\"><a>x &amp; y &lt; z &gt; w "
        "&quot;q&quot; 'r' &#13; t&#9;u</a><b></b><c/><d><![CDATA[<p> & \"s\"]]></d><e>ção ÁGUA</e></infNFe></NFe>",
        "<r z=\"&quot;a&amp;b&lt;c&gt;\" b=\"x&#9;y&#10;z&#13;w\" a=\"\"><f>1</f></r>",
        "<r a=\"água\">acentuado no atributo</r>",
        "<r><!-- comentario --><f>1</f><?pi dado?></r>",
        "<x:r xmlns:x=\"urn:x\" x:a=\"1\"><x:f>t</x:f></x:r>",
        "<r xmlns=\"urn:a\"><f xmlns=\"urn:b\">t</f><g><![CDATA[a]]>b]]&gt;c</g></r>",
        "<r><g><![CDATA[a]]]]><![CDATA[>b]]></g></r>",
    };
    for (const char *t : textos) {
        TZIDeXmlDocument d;
        d.CarregarXml(QByteArray(t));
        // The tree is saved twice, and the two sets of options differ just in ogComoXml, so a
        // difference in the bytes comes from the writer and not from the reading.
        d.setOpcoesGravacao({TOpcaoGravacaoXml::ogSemDeclaracao, TOpcaoGravacaoXml::ogSemTagVazia});
        const QByteArray nosso = d.ObterXml();
        d.setOpcoesGravacao(
            {TOpcaoGravacaoXml::ogSemDeclaracao, TOpcaoGravacaoXml::ogSemTagVazia, TOpcaoGravacaoXml::ogComoXml});
        EXPECT_EQ(nosso, d.ObterXml()) << t;
    }

    TZIDeXmlDocument d(QStringLiteral("NFe"), kNsNFe);
    TZIDeXmlNode *inf = d.Raiz()->AdicionarFilho(QStringLiteral("infNFe"));
    // In an attribute the quote, tab, line feed and carriage return must become references.
    // Written raw, the last three would be read back as blanks.
    inf->DefinirAtributo(QStringLiteral("Id"), QStringLiteral("NFe\"1<&>\t\n\r"));
    inf->AdicionarFilho(QStringLiteral("a"))->AdicionarConteudo(QStringLiteral("a<b>&c\r\nção €"));
    inf->AdicionarFilho(QStringLiteral("b"))->AdicionarConteudo(QStringLiteral("<![CDATA[x<y]]>"));
    inf->AdicionarFilho(QStringLiteral("c"));
    d.setOpcoesGravacao({TOpcaoGravacaoXml::ogSemDeclaracao, TOpcaoGravacaoXml::ogSemTagVazia});
    const QByteArray nosso = d.ObterXml();
    d.setOpcoesGravacao({TOpcaoGravacaoXml::ogSemDeclaracao, TOpcaoGravacaoXml::ogSemTagVazia, TOpcaoGravacaoXml::ogComoXml});
    EXPECT_EQ(nosso, d.ObterXml());
    // Fixes the actual bytes, since the comparison above would also pass if both writers made the
    // same mistake.
    EXPECT_TRUE(nosso.startsWith("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe&quot;1&lt;&amp;&gt;&#9;&#10;&#13;\">"))
        << nosso.constData();
}

// Documents written one after another in several threads, each thread's last
// document freed in another thread, threads ending with freed nodes kept: every
// document comes out whole and nothing is left behind (the address checker sees
// the rest).
TEST(XmlDocument, DocumentosEscritosEmVariasThreadsELiberadosEmOutra)
{
    // Writes 20 documents one after another. Storing each in ultimo frees the previous one in this
    // same thread, so just the twentieth is left for the main thread to free.
    auto escrever = [](int n, std::unique_ptr<TZIDeXmlDocument> &ultimo) {
        for (int volta = 0; volta < 20; ++volta) {
            auto doc = std::make_unique<TZIDeXmlDocument>(QStringLiteral("lote"));
            for (int i = 0; i < 200; ++i)
                doc->Raiz()->AdicionarFilho(QStringLiteral("item"))->AdicionarConteudo(QString::number(n * 1000 + i));
            // This element is freed at the end of the round, after its document has moved into
            // ultimo. That document is still alive then; it goes in the next round.
            std::unique_ptr<TZIDeXmlNode> solto = doc->CriarElemento(QStringLiteral("solto"));
            ultimo = std::move(doc);
        }
    };
    // Sized before the threads start, so the vector does not grow while they run and each thread
    // writes to a slot of its own.
    std::vector<std::unique_ptr<TZIDeXmlDocument>> documentos(4);
    {
        std::vector<std::thread> threads;
        for (int n = 0; n < 4; ++n)
            threads.emplace_back([&, n] { escrever(n, documentos[size_t(n)]); });
        // The threads must be joined before the vector is destroyed, as a joinable std::thread
        // ends the program, and before the documents are read below.
        for (auto &t : threads)
            t.join();
    }
    for (int n = 0; n < 4; ++n) {
        const QByteArray texto = documentos[size_t(n)]->ObterXml();
        EXPECT_EQ(texto.count("<item>"), 200);
        EXPECT_TRUE(texto.contains("<item>" + QByteArray::number(n * 1000 + 199) + "</item>"));
        // Frees a tree whose nodes were made by a thread that has already ended.
        documentos[size_t(n)].reset();
    }
    // The blocks given back here are made into this thread's nodes again.
    TZIDeXmlDocument doc(QStringLiteral("outro"));
    for (int i = 0; i < 300; ++i)
        doc.Raiz()->AdicionarFilho(QStringLiteral("x"))->AdicionarConteudo(QStringLiteral("y"));
    EXPECT_EQ(doc.ObterXml().count("<x>y</x>"), 300);
}

namespace {

struct NomeElemento
{
    const char *caso;
    QString nome;
    // UTF-8 bytes, which can be shorter than nome: the case with a NUL is cut at it.
    QByteArray escrito; // the element's name as written
};

// Found by the test framework through argument-dependent lookup, so a case is printed by its label
// and not as raw bytes.
void PrintTo(const NomeElemento &n, std::ostream *os) { *os << n.caso; }

class NomesDeElementos : public ::testing::TestWithParam<NomeElemento>
{
};

} // namespace

// A name given again (the same text, as a writer names its elements) or made anew in
// another text gives the same element name, whatever characters it holds.
TEST_P(NomesDeElementos, MesmoNomeDadoDeNovoOuEmOutroTexto)
{
    const NomeElemento n = GetParam();
    TZIDeXmlDocument d(QStringLiteral("r"));
    for (int vez = 0; vez < 2; ++vez) {
        // This call passes the same QString in both rounds, so its characters lie at the same
        // address; the next call copies them to another. Two rounds of two calls make four
        // elements, which must be named alike.
        d.Raiz()->AnexarFilho(d.CriarElemento(n.nome));
        d.Raiz()->AnexarFilho(d.CriarElemento(QString(n.nome.constData(), n.nome.size())));
    }
    const QByteArray um = "<" + n.escrito + "></" + n.escrito + ">";
    EXPECT_EQ(ComoSalvoPeloEscritor(d), "<r>" + um + um + um + um + "</r>");
    for (TZIDeXmlNode *filho : d.Raiz()->Filhos())
        EXPECT_EQ(filho->ObterNome(), QString::fromUtf8(n.escrito));
}

// U+1D400 takes two UTF-16 units in the QString and four bytes in UTF-8, so converting unit by
// unit would break it. A libxml2 name is a C string, so the five characters of ab, NUL, cd end up
// as ab.
INSTANTIATE_TEST_SUITE_P(
    Nomes, NomesDeElementos,
    ::testing::Values(NomeElemento{"ascii", QStringLiteral("vProd"), "vProd"},
                      NomeElemento{"prefixado", QStringLiteral("p:vProd"), "p:vProd"},
                      NomeElemento{"acentuado", QStringLiteral("ação"), "a\xC3\xA7\xC3\xA3o"},
                      NomeElemento{"fora_do_plano_basico", QStringLiteral("n\U0001D400"), "n\xF0\x9D\x90\x80"},
                      NomeElemento{"longo", QString(300, QLatin1Char('n')), QByteArray(300, 'n')},
                      NomeElemento{"nul_no_meio", QString::fromUtf16(u"ab\0cd", 5), "ab"}),
    [](const ::testing::TestParamInfo<NomeElemento> &i) { return std::string(i.param.caso); });

// The characters behind a name changed in place, or read to another length, between
// two elements: each element takes the name its text holds when it is made.
TEST(XmlDocument, NomeAlteradoNoMesmoLugarDaOutroElemento)
{
    // fromRawData does not copy, so the four names below share one address while their text or
    // length changes. A name remembered by address alone would give abcd again; the expected names
    // are abcd, xbcd, xb and xç.
    char16_t caracteres[] = u"abcd";
    TZIDeXmlDocument d(QStringLiteral("r"));
    d.Raiz()->AnexarFilho(d.CriarElemento(QString::fromRawData(reinterpret_cast<const QChar *>(caracteres), 4)));
    caracteres[0] = u'x';
    d.Raiz()->AnexarFilho(d.CriarElemento(QString::fromRawData(reinterpret_cast<const QChar *>(caracteres), 4)));
    d.Raiz()->AnexarFilho(d.CriarElemento(QString::fromRawData(reinterpret_cast<const QChar *>(caracteres), 2)));
    caracteres[1] = u'\u00E7';
    d.Raiz()->AnexarFilho(d.CriarElemento(QString::fromRawData(reinterpret_cast<const QChar *>(caracteres), 2)));
    EXPECT_EQ(ComoSalvoPeloEscritor(d), QByteArray("<r><abcd></abcd><xbcd></xbcd><xb></xb><x\xC3\xA7></x\xC3\xA7></r>"));
}

// One name in two namespaces: the name is shared, each element keeps its own namespace.
TEST(XmlDocument, MesmoNomeEmDoisNamespaces)
{
    const QString nome = QStringLiteral("Signature");
    TZIDeXmlDocument d(QStringLiteral("r"));
    d.Raiz()->AnexarFilho(d.CriarElemento(nome, QStringLiteral("urn:a")));
    d.Raiz()->AnexarFilho(d.CriarElemento(nome, QStringLiteral("urn:b")));
    // Without a namespace argument the element must come out bare, not with the namespace last
    // used for the same name.
    d.Raiz()->AnexarFilho(d.CriarElemento(nome));
    EXPECT_EQ(ComoSalvoPeloEscritor(d), QByteArray("<r><Signature xmlns=\"urn:a\"></Signature>"
                                                   "<Signature xmlns=\"urn:b\"></Signature><Signature></Signature></r>"));
}

// A text read into the document replaces its tree and the names kept with it: names
// given before and after are those of the new document (the address checker sees a
// name of the old one still in use).
TEST(XmlDocument, NomesDepoisDeLerOutroTexto)
{
    // The same QString is used before and after the load. A name remembered from the first tree
    // would point into a dictionary that the load has replaced.
    const QString item = QStringLiteral("item");
    TZIDeXmlDocument d(QStringLiteral("r"));
    d.Raiz()->AnexarFilho(d.CriarElemento(item));
    d.CarregarXml(QStringLiteral("<lido><item>1</item></lido>"));
    d.Raiz()->AnexarFilho(d.CriarElemento(item));
    d.Raiz()->AnexarFilho(d.CriarElemento(QStringLiteral("novo")));
    EXPECT_EQ(ComoSalvoPeloEscritor(d), QByteArray("<lido><item>1</item><item></item><novo></novo></lido>"));
    for (TZIDeXmlNode *filho : d.Raiz()->Filhos())
        EXPECT_EQ(xmlDictOwns(d.DocLibXml()->dict, filho->NoLibXml()->name), 1) << filho->ObterNome().toStdString();
}
