/*
 * Pins the exact XML and TXT text that TGerador writes and the alerts it collects. A test that
 * needs a generator builds a fresh one, changes Opcoes() or its setters where the case calls for
 * it, and calls GerarGrupo and GerarCampo in document order. Output, alerts and the open-group
 * path accumulate inside the generator, so an expected string holds everything written since
 * construction, and the order of calls matters. One test also sends the same field through a
 * TZIDeXmlWriter subclass, so that the alert rules of both writers stay equal.
 */
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeXmlWriter.h"

#include "platform/core/Currency.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

const QString kAlertaPadrao = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

// Uses a new generator for each value, so no option, open group or alert carries over; the alerts
// are lost with it. The defaults matter to callers: min 0 avoids zero-padding, and ocorrencia 1
// makes the field mandatory, so an empty value still shows as an empty tag, while 0 drops it.
QString Campo(TTipoValorXml tipo, const QVariant &valor, int min = 0, int max = 99, int ocorrencia = 1)
{
    TGerador g;
    g.GerarCampo(tipo, QStringLiteral("X01"), QStringLiteral("v"), min, max, ocorrencia, valor);
    return g.ArquivoFormatoXML();
}

// The writer base, for comparing its alerts with the generator's.
class EscritorDeUmCampo : public TZIDeXmlWriter
{
public:
    // The comparison calls AdicionarNo directly, so there is no document to build here.
    bool GerarXml() override { return true; }

protected:
    // Plain base options, left at their defaults, as the generator's are in the comparison.
    std::unique_ptr<TZIDeXmlWriterOptions> CriarOpcoes() override { return std::make_unique<TZIDeXmlWriterOptions>(); }
};

} // namespace

// Indentation is three spaces per open level and each line ends in CRLF, whatever the platform. A
// group is closed by passing its name with a leading slash, which must bring the level back to 0.
TEST(Gerador, IndentacaoComCRLF)
{
    TGerador g;
    g.Opcoes().IdentarXML = true;
    g.GerarGrupo(QStringLiteral("infProt"));
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("PR01"), QStringLiteral("nProt"), 1, 15, 1, QStringLiteral("141"));
    g.GerarGrupo(QStringLiteral("/infProt"));
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<infProt>\r\n   <nProt>141</nProt>\r\n</infProt>\r\n"));
    EXPECT_EQ(g.Opcoes().NivelIdentacao(), 0);
}

// The prefix belongs to element names only: it goes after the opening bracket, or after the slash
// of a closing tag, and the versao attribute stays without it. The caller passes unprefixed names.
TEST(Gerador, PrefixoNosGruposENosCampos)
{
    TGerador g;
    g.setPrefixo(QStringLiteral("ns2:"));
    g.GerarGrupo(QStringLiteral("grupo versao=\"1.00\""));
    g.GerarCampo(TTipoValorXml::tvInteiro, QString(), QStringLiteral("n"), 1, 3, 1, 7);
    g.GerarGrupo(QStringLiteral("/grupo"));
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<ns2:grupo versao=\"1.00\"><ns2:n>7</ns2:n></ns2:grupo>"));
}

TEST(Gerador, CampoObrigatorioVazio)
{
    TGerador g;
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("A"), QStringLiteral("tag"), 0, 10, 1, QString());
    // Options are read at each call: the field already written keeps its short form and only the
    // next one gets separate opening and closing tags.
    g.Opcoes().TagVaziaNoFormatoResumido = false;
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("A"), QStringLiteral("tag"), 0, 10, 1, QString());
    // With ocorrencia 0 the empty field leaves no trace, so opc is missing from the expected text.
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("A"), QStringLiteral("opc"), 0, 10, 0, QString());
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<tag/><tag></tag>"));
    // Minimum 0: empty is not an alert.
    EXPECT_TRUE(g.ListaDeAlertas().isEmpty());

    TGerador h;
    h.Opcoes().IdentarXML = true;
    // Minimum 1 turns the empty value into an alert, yet the tag is still written. With IdentarXML
    // on, the empty tag is expected without its attribute, unlike the unindented case in
    // AtributoDoCampo.
    h.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("A"), QStringLiteral("tag"), 1, 10, 1, QString(), QStringLiteral("Desc"),
                 true, QStringLiteral("a=\"1\""));
    EXPECT_EQ(h.ArquivoFormatoXML(), QStringLiteral("<tag/>\r\n"));
    ASSERT_EQ(h.ListaDeAlertas().size(), 1);
    // No group is open, so nothing stands between "TAG:" and " ID:". Code, tag and description
    // follow, then the message.
    EXPECT_EQ(h.ListaDeAlertas().at(0), QStringLiteral("TAG: ID:A/tag(Desc) - Nenhum valor informado."));
}

// The attribute text may come with or without outer spaces; exactly one space must separate it
// from the tag name, and none may remain before the end of the tag. It is kept on empty and filled
// fields alike.
TEST(Gerador, AtributoDoCampo)
{
    TGerador g;
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("A"), QStringLiteral("vazio"), 0, 10, 1, QString(), {}, true,
                 QStringLiteral(" nItem=\"1\" "));
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("A"), QStringLiteral("det"), 0, 10, 1, QStringLiteral("x"), {},
                 true, QStringLiteral("nItem=\"2\""));
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<vazio nItem=\"1\"/><det nItem=\"2\">x</det>"));
}

// The same length rule as the writer base: characters of the text as written,
// the minimum checked from two characters up.
TEST(Gerador, TamanhoComoOEscritorBase)
{
    TGerador g;
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, QStringLiteral("4"),
                 QStringLiteral("Código da UF"));
    EXPECT_TRUE(g.ListaDeAlertas().isEmpty());
    // Two characters do reach the minimum check, and 2 < 3 alerts, while the single "4" above
    // passed against a minimum of 2.
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("B02"), QStringLiteral("xNome"), 3, 60, 1, QStringLiteral("ab"),
                 QStringLiteral("Nome"));
    ASSERT_EQ(g.ListaDeAlertas().size(), 1);
    EXPECT_EQ(g.ListaDeAlertas().at(0),
              QStringLiteral("TAG: ID:B02/xNome(Nome) - Tamanho menor que o mínimo permitido [ab]."));
    // Four characters against a maximum of 3. The missing description leaves empty parentheses in
    // the alert.
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("B03"), QStringLiteral("x"), 0, 3, 1, QStringLiteral("abcd"));
    EXPECT_EQ(g.ListaDeAlertas().at(1), QStringLiteral("TAG: ID:B03/x() - Tamanho maior que o máximo permitido [abcd]."));
    // Characters, not UTF-8 bytes: "é" counts one.
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("B04"), QStringLiteral("y"), 0, 3, 1, QStringLiteral("aéb"));
    // Still two alerts: "aéb" is 3 characters but 4 UTF-8 bytes, so counting bytes would break the
    // maximum of 3.
    EXPECT_EQ(g.ListaDeAlertas().size(), 2);
}

// One field, the same alerts from the text generator and the writer base.
TEST(Gerador, MesmosAlertasQueOEscritorBase)
{
    // Values picked where two ways of counting would disagree. "a  b  c" has 7 characters raw and
    // 5 with the double spaces collapsed, against a maximum of 5; " ab  " has 5 raw and 2 trimmed,
    // against 3; "a&b" has 3 raw and 7 once escaped, against a minimum of 5. The others cover a
    // single character, accents at and over the maximum, and an empty value.
    struct Caso {
        int min, max;
        QString valor;
    } casos[] = {{2, 2, QStringLiteral("4")},      {3, 60, QStringLiteral("ab")},  {1, 3, QStringLiteral("ação")},
                 {1, 4, QStringLiteral("ação")},   {2, 60, QString()},             {1, 5, QStringLiteral("a  b  c")},
                 {1, 3, QStringLiteral(" ab  ")},  {5, 9, QStringLiteral("a&b")}};
    for (const Caso &c : casos) {
        TGerador g;
        g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("X01"), QStringLiteral("t"), c.min, c.max, 1, c.valor);
        EscritorDeUmCampo w;
        w.AdicionarNo(TTipoValorXml::tvTexto, QStringLiteral("X01"), QStringLiteral("t"), c.min, c.max, 1, c.valor);
        // The message after the field's path (the writer base has no open-group path).
        auto mensagens = [](const QStringList &alertas) {
            QStringList r;
            for (const QString &a : alertas)
                r << a.mid(a.indexOf(QLatin1String(" - ")));
            return r;
        };
        // Whole lists are compared, so the number and order of alerts must match as well as their
        // wording. The streamed value and range identify the failing case.
        EXPECT_EQ(mensagens(g.ListaDeAlertas()), mensagens(w.ListaDeAlertas()))
            << c.valor.toStdString() << " " << c.min << "-" << c.max;
    }
}

// The last argument of the second call turns escaping off and the ampersand goes out raw, so a
// caller passing false must supply text that is already valid XML. With the default, quotes and
// apostrophes are escaped too, the apostrophe as a numeric reference.
TEST(Gerador, EscapaOTextoSoComFiltro)
{
    TGerador g;
    g.GerarCampo(TTipoValorXml::tvTexto, QString(), QStringLiteral("x"), 0, 60, 1, QStringLiteral("a & b <c> \"d\" 'e'"));
    g.GerarCampo(TTipoValorXml::tvTexto, QString(), QStringLiteral("y"), 0, 60, 1, QStringLiteral("a & b"), {}, false);
    EXPECT_EQ(g.ArquivoFormatoXML(),
              QStringLiteral("<x>a &amp; b &lt;c&gt; &quot;d&quot; &#39;e&#39;</x><y>a & b</y>"));
}

TEST(Gerador, FiltroDeTexto)
{
    // Outer spaces go, the run of three becomes one and accents are dropped. The CRLF is removed
    // with nothing in its place, which is why "e" and "linha" join.
    EXPECT_EQ(FiltrarTextoGerador(true, QStringLiteral("  Ação   e\r\nlinha  ")), QStringLiteral("Acao elinha"));
    // With a replacement given, a lone LF and a lone CR each become one ";".
    EXPECT_EQ(FiltrarTextoGerador(true, QStringLiteral("a\nb\rc"), true, true, QStringLiteral(";")), QStringLiteral("a;b;c"));
    // With both flags false the accents and the double space survive.
    EXPECT_EQ(FiltrarTextoGerador(false, QStringLiteral("Ação  x"), false), QStringLiteral("Ação  x"));
    EXPECT_EQ(EscaparTextoXml(QStringLiteral("<a href=\"x&y\">")), QStringLiteral("&lt;a href=&quot;x&amp;y&quot;&gt;"));
}

// The same joining as in FiltroDeTexto, now through GerarCampo with default options: "1" and
// "linha" end up side by side.
TEST(Gerador, QuebraDeLinhaSomePorPadrao)
{
    EXPECT_EQ(Campo(TTipoValorXml::tvTexto, QStringLiteral("linha 1\r\nlinha 2")), QStringLiteral("<v>linha 1linha 2</v>"));
}

// The alert path lists the open groups from the outside in, with the attributes they were opened
// with, so a reader of the alert can tell which repeated group failed.
TEST(Gerador, AlertaComCaminhoDosGrupos)
{
    TGerador g;
    g.GerarGrupo(QStringLiteral("infInut Id=\"ID41\""));
    g.GerarGrupo(QStringLiteral("ide"));
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("DP05"), QStringLiteral("xJust"), 15, 255, 1, QStringLiteral("curta"),
                 QStringLiteral("Justificativa"));
    // Closing ide removes it from the path, so the next alert names infInut alone.
    g.GerarGrupo(QStringLiteral("/ide"));
    // 123 has three digits against a maximum of 2.
    g.GerarCampo(TTipoValorXml::tvInteiro, QStringLiteral("DP06"), QStringLiteral("ano"), 2, 2, 1, 123);
    ASSERT_EQ(g.ListaDeAlertas().size(), 2);
    EXPECT_EQ(g.ListaDeAlertas().at(0),
              QStringLiteral("TAG:<infInut Id=\"ID41\"><ide> ID:DP05/xJust(Justificativa) - Tamanho menor que o mínimo "
                             "permitido [curta]."));
    EXPECT_TRUE(g.ListaDeAlertas().at(1).startsWith(QStringLiteral("TAG:<infInut Id=\"ID41\"> ID:DP06/ano")));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<infInut Id=\"ID41\">"));
}

// Closing det while prod is still open cuts the path back to before det, so both disappear and
// infNFe remains.
TEST(Gerador, FechamentoDeDetCortaOCaminho)
{
    TGerador g;
    g.GerarGrupo(QStringLiteral("infNFe"));
    g.GerarGrupo(QStringLiteral("det nItem=\"1\""));
    g.GerarGrupo(QStringLiteral("prod"));
    g.GerarGrupo(QStringLiteral("/det"));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<infNFe>"));
    // Names listed between bars never enter the path. The match ignores attributes: "Signature" is
    // enough for a group opened with an xmlns.
    g.setGruposSemNivel(QStringLiteral("|Signature|"));
    g.GerarGrupo(QStringLiteral("Signature xmlns=\"x\""));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<infNFe>"));
}

TEST(Gerador, FormatosPorTipo)
{
    const QDateTime dh(QDate(2024, 3, 5), QTime(7, 8, 9));
    // Each row goes through Campo as a mandatory field, so a value that counts as empty shows as
    // an empty tag. 2.675 is stored slightly below its decimal value and must still round up to
    // 2.68; raw 12345000 is 1234.5 because Currency keeps four decimals; -0.00001 must not leave a
    // minus sign on zero. The date 1899-12-30 counts as no date. tvDecimal7 and tvLogico write an
    // empty tag even for a real value.
    struct {
        const char *nome;
        TTipoValorXml tipo;
        QVariant valor;
        const char *esperado;
    } casos[] = {
        {"decimal1", TTipoValorXml::tvDecimal1, 2.5, "<v>2.5</v>"},
        {"decimal2 arredonda", TTipoValorXml::tvDecimal2, 2.675, "<v>2.68</v>"},
        {"decimal2 moeda", TTipoValorXml::tvDecimal2, QVariant::fromValue(Currency::fromRaw(12345000)),
         "<v>1234.50</v>"},
        {"decimal4 negativo", TTipoValorXml::tvDecimal4, -0.00001, "<v>0.0000</v>"},
        {"decimal7 vazio", TTipoValorXml::tvDecimal7, 1.5, "<v/>"},
        {"inteiro", TTipoValorXml::tvInteiro, QStringLiteral("42"), "<v>42</v>"},
        {"inteiro invalido", TTipoValorXml::tvInteiro, QStringLiteral("x"), "<v>0</v>"},
        {"data", TTipoValorXml::tvData, dh, "<v>2024-03-05</v>"},
        {"data vazia", TTipoValorXml::tvData, QDate(1899, 12, 30), "<v/>"},
        {"datahora", TTipoValorXml::tvDataHora, dh, "<v>2024-03-05T07:08:09</v>"},
        {"datahora compacta", TTipoValorXml::tvDataHoraCompacta, dh, "<v>20240305070809</v>"},
        {"data DMA", TTipoValorXml::tvDataDMA, dh, "<v>05/03/2024</v>"},
        {"hora", TTipoValorXml::tvHora, dh, "<v>07:08:09</v>"},
        {"hora compacta", TTipoValorXml::tvHoraCompacta, QTime(7, 8, 9), "<v>070809</v>"},
        {"logico legado", TTipoValorXml::tvLogicoLegado, false, "<v>false</v>"},
        {"logico", TTipoValorXml::tvLogico, true, "<v/>"},
        {"digitos", TTipoValorXml::tvDigitos, QStringLiteral("0012"), "<v>0012</v>"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Campo(c.tipo, c.valor), QLatin1String(c.esperado)) << c.nome;
    // Optional zero decimals and the optional decimal7 write nothing.
    EXPECT_EQ(Campo(TTipoValorXml::tvDecimal2, 0.0, 0, 15, 0), QString());
    EXPECT_EQ(Campo(TTipoValorXml::tvDecimal7, 1.5, 0, 15, 0), QString());
    // An optional integer 0 is also treated as empty.
    EXPECT_EQ(Campo(TTipoValorXml::tvInteiro, 0, 0, 15, 0), QString());
    // Integers are zero-padded to the minimum.
    EXPECT_EQ(Campo(TTipoValorXml::tvInteiro, 7, 3, 3), QStringLiteral("<v>007</v>"));
}

// SuprimirDecimais drops decimals only when they are all zero: 5.0 becomes 5, but 5.25 stays
// whole.
TEST(Gerador, DecimaisSuprimidosEVirgula)
{
    TGerador g;
    g.Opcoes().SuprimirDecimais = true;
    g.GerarCampo(TTipoValorXml::tvDecimal2, QString(), QStringLiteral("a"), 1, 15, 1, 5.0);
    g.GerarCampo(TTipoValorXml::tvDecimal2, QString(), QStringLiteral("b"), 1, 15, 1, 5.25);
    // Switched off again so that field c shows the effect of DecimalChar alone.
    g.Opcoes().SuprimirDecimais = false;
    g.Opcoes().DecimalChar = QLatin1Char(',');
    g.GerarCampo(TTipoValorXml::tvDecimal2, QString(), QStringLiteral("c"), 1, 15, 1, 5.25);
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<a>5</a><b>5.25</b><c>5,25</c>"));
}

TEST(Gerador, DigitosInvalidosEAlertaImediato)
{
    TGerador g;
    // Seven characters satisfy both limits of 7, so the letter is the only reason for the single
    // alert.
    g.GerarCampo(TTipoValorXml::tvDigitos, QStringLiteral("C01"), QStringLiteral("cMun"), 7, 7, 1, QStringLiteral("41A6902"),
                 QStringLiteral("Município"));
    ASSERT_EQ(g.ListaDeAlertas().size(), 1);
    EXPECT_EQ(g.ListaDeAlertas().at(0), QStringLiteral("TAG: ID:C01/cMun(Município) - Conteúdo inválido."));
}

// SomenteValidar still runs the checks but writes no text.
TEST(Gerador, SomenteValidarNaoEscreve)
{
    TGerador g;
    g.Opcoes().SomenteValidar = true;
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("A"), QStringLiteral("t"), 1, 2, 1, QStringLiteral("abc"));
    EXPECT_TRUE(g.ArquivoFormatoXML().isEmpty());
    EXPECT_EQ(g.ListaDeAlertas().size(), 1);
    // The same three-character value against a maximum of 2, now with ocorrencia -1: it adds no
    // alert, so the count stays at 1.
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("A"), QStringLiteral("t"), 1, 2, -1, QStringLiteral("abc"));
    EXPECT_EQ(g.ListaDeAlertas().size(), 1);
}

// The listed entry holds the start of the attribute as well as the name, and still matches
// whatever value follows. Matching groups get no leading spaces but keep their CRLF.
TEST(Gerador, GruposSemIdentacao)
{
    TGerador g;
    g.Opcoes().IdentarXML = true;
    g.setGruposSemIdentacao(QStringLiteral("|Transform Algorithm|"));
    g.GerarGrupo(QStringLiteral("Transforms"));
    g.GerarGrupo(QStringLiteral("Transform Algorithm=\"a\"/"));
    g.GerarGrupo(QStringLiteral("Transform Algorithm=\"b\"/"));
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<Transforms>\r\n<Transform Algorithm=\"a\"/>\r\n"
                                                    "<Transform Algorithm=\"b\"/>\r\n"));
    // Only Transforms is open; the two self-closing groups, whose names end in a slash, leave the
    // level as it was.
    EXPECT_EQ(g.Opcoes().NivelIdentacao(), 1);
}

// The TXT is built beside the XML by the same calls. A group's ID selects the layout line starting
// with that ID, and each field replaces the placeholder made of its name in capitals plus the ¨
// mark. Lines end in a lone CR.
TEST(Gerador, TextoTXTPeloLayout)
{
    TGerador g;
    g.LayoutArquivoTXT() << QStringLiteral("<B01>B|CUF¨|NNF¨|") << QStringLiteral("<C01>C|XNOME¨|");
    g.GerarGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    g.GerarCampo(TTipoValorXml::tvInteiro, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, 41);
    g.GerarCampo(TTipoValorXml::tvInteiro, QStringLiteral("B08"), QStringLiteral("nNF"), 1, 9, 1, 2580);
    g.GerarGrupo(QStringLiteral("/ide"));
    g.GerarGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    // An empty field must still clear its placeholder, or the mark would stay in the text; that
    // gives the two adjacent bars.
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("C03"), QStringLiteral("xNome"), 0, 60, 1, QString());
    EXPECT_EQ(g.ArquivoFormatoTXT(), QStringLiteral("<B01>B|41|2580|\r<C01>C||\r"));
    // The ID comes from the last group opened with one; closing ide passed none.
    EXPECT_EQ(g.IDNivel(), QStringLiteral("C01"));
}
