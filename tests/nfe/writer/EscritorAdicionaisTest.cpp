// Closing groups: intermediary, additional information, export, purchase,
// sugar cane and the responsible technician with its code hash.
#include "AjudaEscritor.h"

#include "nfe/xml/NFeXmlWriter.h"

#include <gtest/gtest.h>

namespace {

// Each step carries the n prefix because XPath 1.0 matches a bare name only outside a namespace. A
// forgotten prefix would find nothing, and a check that expects zero elements would then pass for
// the wrong reason.
const QString kInfNFe = QStringLiteral("/n:NFe/n:infNFe");

} // namespace

TEST(EscritorAdicionais, SemConteudoNenhumGrupoDeFechamento)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Blank text must count as not filled in, or these groups would go out with empty content. The
    // technician's group is checked too, though none of its fields is touched here.
    nfe.infAdic.infCpl = QStringLiteral("   ");
    nfe.infAdic.infAdFisco = QStringLiteral(" ");
    nfe.exporta.UFSaidaPais = QStringLiteral(" ");
    nfe.compra.xPed = QStringLiteral("  ");
    nfe.cana.safra = QStringLiteral("  ");
    nfe.infIntermed.idCadIntTran = QStringLiteral(" ");
    ConsultaXml x(GerarXml(nfe));
    const QStringList filhos = x.Filhos(kInfNFe);
    for (const char *g : {"infAdic", "exporta", "compra", "cana", "infIntermed", "infRespTec"})
        EXPECT_FALSE(filhos.contains(QLatin1String(g))) << g;
}

TEST(EscritorAdicionais, InfAdicCompletoNaOrdem)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TInfAdic &a = nfe.infAdic;
    a.infAdFisco = QStringLiteral("FISCO");
    a.infCpl = QStringLiteral("OBRIGADO PELA PREFERENCIA");
    // New() adds an item to the note's own list and returns it to be filled in place, so nothing
    // has to be added afterwards.
    TobsContCollectionItem *c = a.obsCont.New();
    c->xCampo = QStringLiteral("PEDIDO");
    c->xTexto = QStringLiteral("123");
    TobsFiscoCollectionItem *f = a.obsFisco.New();
    f->xCampo = QStringLiteral("REGIME");
    f->xTexto = QStringLiteral("ESPECIAL");
    TprocRefCollectionItem *p = a.procRef.New();
    p->nProc = QStringLiteral("PROC-1");
    p->indProc = TIndProc::iprocOutros;
    p->tpAto = TtpAto::taConvenioICMS;
    // The second process leaves tpAto unset, to show below that the element is then left out and
    // not written with a default value.
    TprocRefCollectionItem *p2 = a.procRef.New();
    p2->nProc = QStringLiteral("PROC-2");
    p2->indProc = TIndProc::iprocSEFAZ;
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    const QString g = kInfNFe + QStringLiteral("/n:infAdic");
    // The children are compared as an ordered list because the schema fixes their sequence; the
    // same elements in another order would make the XML invalid.
    EXPECT_EQ(x.Filhos(g), (QStringList{"infAdFisco", "infCpl", "obsCont", "obsFisco", "procRef", "procRef"}));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:obsCont/@xCampo")), QStringLiteral("PEDIDO"));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:obsCont/n:xTexto")), QStringLiteral("123"));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:obsFisco/@xCampo")), QStringLiteral("REGIME"));
    EXPECT_EQ(x.Filhos(g + QStringLiteral("/n:procRef[1]")), (QStringList{"nProc", "indProc", "tpAto"}));
    // The enums go out as their fiscal codes, here 9 for the process origin and 15 for the kind of
    // act.
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:procRef[1]/n:indProc")), QStringLiteral("9"));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:procRef[1]/n:tpAto")), QStringLiteral("15"));
    EXPECT_EQ(x.Filhos(g + QStringLiteral("/n:procRef[2]")), (QStringList{"nProc", "indProc"}));
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join('\n').toStdString();
}

TEST(EscritorAdicionais, NomeDoCampoLongoOuVazioGeraAlertaComIdDeLetraO)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    const QString longo = QStringLiteral("CAMPO_COM_VINTE_E_CINCO_X"); // 25 characters
    TobsContCollectionItem *c = nfe.infAdic.obsCont.New();
    c->xCampo = longo;
    c->xTexto = QStringLiteral("A");
    TobsContCollectionItem *vazio = nfe.infAdic.obsCont.New();
    vazio->xTexto = QStringLiteral("B");
    TobsFiscoCollectionItem *f = nfe.infAdic.obsFisco.New();
    f->xCampo = longo;
    f->xTexto = QStringLiteral("C");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    // The long name is written whole. The writer only raises an alert and does not cut the value.
    EXPECT_EQ(x.Texto(QStringLiteral("//n:obsCont[1]/@xCampo")), longo);
    // Counting the attribute proves that it is there; the text check after it shows that it is
    // empty. The missing name is thus written and reported, not skipped.
    EXPECT_EQ(x.Conta(QStringLiteral("//n:obsCont[2]/@xCampo")), 1);
    EXPECT_EQ(x.Texto(QStringLiteral("//n:obsCont[2]/@xCampo")), QStringLiteral(""));
    // These ids have the letter O in the middle, while the alerts for too many items, such as Z04,
    // have the digit zero. A search with the wrong character finds nothing.
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("ZO5"), QStringLiteral("Tamanho maior que o máximo permitido")));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("ZO5"), QStringLiteral("Nenhum valor informado")));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("ZO8"), QStringLiteral("Tamanho maior que o máximo permitido")));
    // One alert for each fault: two long names and one empty one. The exact count would show an
    // alert raised twice or one raised for the texts.
    EXPECT_EQ(alertas.size(), 3) << alertas.join('\n').toStdString();
}

namespace {

// One list with an upper limit. quantidade must be greater than maximo, or the first half of the
// test would wait for an alert that never comes.
struct CasoLista {
    const char *nome;
    int quantidade;
    const char *id;
    // Kept as text because it is searched for in the alert message; the test turns it into a
    // number for the run at the limit, so both halves use the same value.
    const char *maximo;
    const char *xpath;
    std::function<void(TNFe &, int)> preencher;
};

// It has to stay in the same unnamed namespace as CasoLista, since the lookup goes by the type of
// the argument.
void PrintTo(const CasoLista &c, std::ostream *os) { *os << c.nome; }

class EscritorListasFechamento : public ::testing::TestWithParam<CasoLista>
{
};

} // namespace

TEST_P(EscritorListasFechamento, TodosEscritosEUmAlertaDeMaximo)
{
    const CasoLista &c = GetParam();
    TNFe nfe;
    PreencherNotaMinima(nfe);
    c.preencher(nfe, c.quantidade);
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    // Passing the limit does not shorten the list: with 11 notes for a limit of 10, all 11 are in
    // the XML and the alert is the only sign of the excess.
    EXPECT_EQ(x.Conta(QLatin1String(c.xpath)), c.quantidade);
    EXPECT_TRUE(TemAlerta(alertas, QLatin1String(c.id), QStringLiteral("Máximo ") + QLatin1String(c.maximo)))
        << alertas.join('\n').toStdString();
    // A second note is needed because the fillers add to the lists. Filling the first one again
    // would give 11 + 10 items instead of exactly 10.
    TNFe noLimite;
    PreencherNotaMinima(noLimite);
    c.preencher(noLimite, QString::fromLatin1(c.maximo).toInt());
    // The same alert list is handed over again, so the check below holds only while GerarXml
    // replaces its content and does not add to it.
    GerarXml(noLimite, &alertas);
    // Only the alert about the maximum is ruled out, as the sparsely filled items may raise
    // others.
    EXPECT_FALSE(TemAlerta(alertas, QLatin1String(c.id), QStringLiteral("Máximo")));
}

// Each case goes one past its limit, the smallest excess that must raise the alert, and the test
// then runs the limit itself. Together they catch a comparison that is off by one.
INSTANTIATE_TEST_SUITE_P(
    Listas, EscritorListasFechamento,
    ::testing::Values(CasoLista{"obsCont", 11, "Z04", "10", "//n:infAdic/n:obsCont",
                                [](TNFe &n, int q) {
                                    for (int i = 0; i < q; ++i) {
                                        auto *o = n.infAdic.obsCont.New();
                                        o->xCampo = QStringLiteral("C");
                                        o->xTexto = QStringLiteral("T");
                                    }
                                }},
                      CasoLista{"obsFisco", 11, "Z07", "10", "//n:infAdic/n:obsFisco",
                                [](TNFe &n, int q) {
                                    for (int i = 0; i < q; ++i) {
                                        auto *o = n.infAdic.obsFisco.New();
                                        o->xCampo = QStringLiteral("C");
                                        o->xTexto = QStringLiteral("T");
                                    }
                                }},
                      CasoLista{"procRef", 101, "Z10", "100", "//n:infAdic/n:procRef",
                                [](TNFe &n, int q) {
                                    for (int i = 0; i < q; ++i)
                                        n.infAdic.procRef.New()->nProc = QStringLiteral("P");
                                }},
                      CasoLista{"forDia", 32, "ZC04", "31", "//n:cana/n:forDia",
                                [](TNFe &n, int q) {
                                    n.cana.safra = QStringLiteral("2023/2024");
                                    // The remainder keeps each day between 1 and 31: the 32nd item
                                    // has i = 31, and 31 % 31 + 1 gives day 1 again. Only the
                                    // number of items is wrong, not a day.
                                    for (int i = 0; i < q; ++i)
                                        n.cana.forDia.New()->dia = i % 31 + 1;
                                }},
                      CasoLista{"deduc", 11, "ZC10", "10", "//n:cana/n:deduc",
                                [](TNFe &n, int q) {
                                    // No harvest is set here, since deductions alone are enough
                                    // for the cana group to be written.
                                    for (int i = 0; i < q; ++i)
                                        n.cana.deduc.New()->xDed = QStringLiteral("TAXA");
                                }}),
    [](const ::testing::TestParamInfo<CasoLista> &i) { return std::string(i.param.nome); });

TEST(EscritorAdicionais, ExportacaoConformeAVersao)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // The fields of both layouts are filled at once, so the version alone decides which go out,
    // and those of the other layout must be left out without a trace.
    TExporta &e = nfe.exporta;
    e.UFSaidaPais = QStringLiteral("PR");
    e.xLocExporta = QStringLiteral("PORTO DE PARANAGUA");
    e.xLocDespacho = QStringLiteral("CURITIBA");
    e.UFEmbarq = QStringLiteral("SP");
    e.xLocEmbarq = QStringLiteral("SANTOS");
    {
        // The inner block ends the life of this x, so the same name can serve for the second XML.
        ConsultaXml x(GerarXml(nfe));
        EXPECT_EQ(x.Filhos(kInfNFe + QStringLiteral("/n:exporta")),
                  (QStringList{"UFSaidaPais", "xLocExporta", "xLocDespacho"}));
        EXPECT_EQ(x.Texto(kInfNFe + QStringLiteral("/n:exporta/n:UFSaidaPais")), QStringLiteral("PR"));
    }
    // The same note is written again with only its version changed. In 3.00 the state and place of
    // embarkation take the place of the three exit fields.
    nfe.infNFe.versao = 3.00;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(kInfNFe + QStringLiteral("/n:exporta")), (QStringList{"UFEmbarq", "xLocEmbarq"}));
    EXPECT_EQ(x.Texto(kInfNFe + QStringLiteral("/n:exporta/n:xLocEmbarq")), QStringLiteral("SANTOS"));
}

TEST(EscritorAdicionais, ExportacaoComUFInvalidaEAlertaDoLocalVazio)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.exporta.UFSaidaPais = QStringLiteral("XX");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    // The unknown state is still written, and the required place goes out empty, each with its own
    // alert. xLocDespacho is optional, so it is left out and does not appear in the list.
    EXPECT_EQ(x.Filhos(kInfNFe + QStringLiteral("/n:exporta")), (QStringList{"UFSaidaPais", "xLocExporta"}));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("ZA02"), QStringLiteral("Conteúdo inválido")));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("ZA03"), QStringLiteral("Nenhum valor informado")));
}

TEST(EscritorAdicionais, IntermediadorSoDesdeA400)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.infIntermed.CNPJ = QStringLiteral("11222333000181");
    nfe.infIntermed.idCadIntTran = QStringLiteral("LOJA-XYZ");
    {
        ConsultaXml x(GerarXml(nfe));
        EXPECT_EQ(x.Filhos(kInfNFe + QStringLiteral("/n:infIntermed")), (QStringList{"CNPJ", "idCadIntTran"}));
    }
    // The intermediary's data stay in the note, so the group can only vanish because of the
    // version.
    nfe.infNFe.versao = 3.10;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Conta(kInfNFe + QStringLiteral("/n:infIntermed")), 0);
}

TEST(EscritorAdicionais, CompraSoComOQueFoiPreenchido)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.compra.xPed = QStringLiteral("PED-77");
    ConsultaXml x(GerarXml(nfe));
    // The other fields of the purchase are optional and must not appear as empty elements next to
    // the order number.
    EXPECT_EQ(x.Filhos(kInfNFe + QStringLiteral("/n:compra")), QStringList{QStringLiteral("xPed")});
}

TEST(EscritorAdicionais, CanaSoComDeducoesTemTotaisZerados)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TDeducCollectionItem *d = nfe.cana.deduc.New();
    d->xDed = QStringLiteral("FUNRURAL");
    d->vDed = Currency::parse(QStringLiteral("1.5"));
    ConsultaXml x(GerarXml(nfe));
    const QString c = kInfNFe + QStringLiteral("/n:cana");
    // Once the group is open its totals are required, so they are written even at zero, while the
    // unset harvest, reference and daily supplies are left out. The deductions come between the
    // quantities and the money values.
    EXPECT_EQ(x.Filhos(c), (QStringList{"qTotMes", "qTotAnt", "qTotGer", "deduc", "vFor", "vTotDed", "vLiqFor"}));
    // Quantities have ten decimals and money has two, so the two zeros look different.
    EXPECT_EQ(x.Texto(c + QStringLiteral("/n:qTotMes")), QStringLiteral("0.0000000000"));
    EXPECT_EQ(x.Texto(c + QStringLiteral("/n:qTotGer")), QStringLiteral("0.0000000000"));
    EXPECT_EQ(x.Texto(c + QStringLiteral("/n:vFor")), QStringLiteral("0.00"));
    EXPECT_EQ(x.Texto(c + QStringLiteral("/n:deduc/n:vDed")), QStringLiteral("1.50"));
}

TEST(EscritorAdicionais, CanaComFornecimentoDiario)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    Tcana &c = nfe.cana;
    c.safra = QStringLiteral("2023/2024");
    c.ref = QStringLiteral("01/2024");
    TForDiaCollectionItem *f = c.forDia.New();
    f->dia = 5;
    f->qtde = Currency::parse(QStringLiteral("1234.5678"));
    // The daily quantity is a Currency and the monthly total is set from a floating-point number.
    // Both must come out as the same text with ten decimals, with no rounding noise from the
    // second.
    c.qTotMes = 1234.5678;
    c.vFor = Currency(100);
    c.vLiqFor = Currency(100);
    ConsultaXml x(GerarXml(nfe));
    const QString g = kInfNFe + QStringLiteral("/n:cana");
    EXPECT_EQ(x.Filhos(g), (QStringList{"safra", "ref", "forDia", "qTotMes", "qTotAnt", "qTotGer", "vFor", "vTotDed",
                                        "vLiqFor"}));
    // The day is an attribute of forDia, not a child element, and is written without a zero in
    // front.
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:forDia/@dia")), QStringLiteral("5"));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:forDia/n:qtde")), QStringLiteral("1234.5678000000"));
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:qTotMes")), QStringLiteral("1234.5678000000"));
}

namespace {

// Drives the writer directly, because the CSRT and its id are set on the writer and not on the
// note. Both must be set before GerarXml, and the key and alerts are read after it. chave and
// alertas are optional: a null pointer skips them. The XML is returned by value, as the writer
// ends with this function.
QByteArray GerarComCSRT(TNFe &nfe, int id, const QString &csrt, QString *chave = nullptr,
                        QStringList *alertas = nullptr)
{
    TNFeXmlWriter w(&nfe);
    w.setIdCSRT(id);
    w.setCSRT(csrt);
    w.GerarXml();
    if (chave)
        *chave = w.ChaveNFe();
    if (alertas)
        *alertas = w.ListaDeAlertas();
    return w.Documento()->ObterXml();
}

// Fills what the group takes from the note. The CSRT and its id are left to each test, which
// passes them to GerarComCSRT.
void PreencherRespTec(TNFe &nfe)
{
    nfe.infRespTec.CNPJ = QStringLiteral("11222333000181");
    nfe.infRespTec.xContato = QStringLiteral("SUPORTE");
    nfe.infRespTec.email = QStringLiteral("suporte@exemplo.com.br");
    nfe.infRespTec.fone = QStringLiteral("4133334444");
}

} // namespace

// The reference value was computed apart: printf '%s' CSRT+key | openssl dgst -sha1 -binary | base64
TEST(EscritorRespTec, HashCSRTEhBase64DoSHA1DoCodigoSeguidoDaChave)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherRespTec(nfe);
    QString chave;
    QStringList alertas;
    ConsultaXml x(GerarComCSRT(nfe, 1, QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"), &chave, &alertas));
    // The hash covers the access key, so a different key would make the comparison below fail for
    // another reason. ASSERT stops the test here and points to the real cause.
    ASSERT_EQ(chave, QStringLiteral("41240111222333000181550010000025801876543219"));
    const QString g = kInfNFe + QStringLiteral("/n:infRespTec");
    EXPECT_EQ(x.Filhos(g), (QStringList{"CNPJ", "xContato", "email", "fone", "idCSRT", "hashCSRT"}));
    // The id is a number in the writer but goes out with two digits, so 1 becomes 01.
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:idCSRT")), QStringLiteral("01"));
    // Base64 is taken over the 20 raw bytes of the SHA-1, which gives 28 characters with one
    // equals sign at the end. Encoding the 40 hexadecimal digits instead would give 56.
    EXPECT_EQ(x.Texto(g + QStringLiteral("/n:hashCSRT")), QStringLiteral("ubpROG2fXow0tfJkpbHu8qLJVFE="));
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join('\n').toStdString();
}

TEST(EscritorRespTec, SemCodigoOuSemIdentificadorTerminaNoTelefone)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherRespTec(nfe);
    // The first pair has an id without a code, the second a code with id 0. Either gap drops both
    // idCSRT and hashCSRT, since one is of no use without the other, and the rest of the group
    // stays.
    for (const auto &[id, csrt] : {std::pair{1, QString()}, std::pair{0, QStringLiteral("ABCDEF")}}) {
        ConsultaXml x(GerarComCSRT(nfe, id, csrt));
        EXPECT_EQ(x.Filhos(kInfNFe + QStringLiteral("/n:infRespTec")), (QStringList{"CNPJ", "xContato", "email", "fone"}));
    }
}

TEST(EscritorRespTec, SemCNPJNaoHaGrupoECNPJInvalidoGeraAlerta)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    PreencherRespTec(nfe);
    // The CNPJ decides whether the group exists: without it, the contact data and a complete CSRT
    // are not enough.
    nfe.infRespTec.CNPJ.clear();
    {
        ConsultaXml x(GerarComCSRT(nfe, 1, QStringLiteral("ABCDEF")));
        EXPECT_EQ(x.Conta(kInfNFe + QStringLiteral("/n:infRespTec")), 0);
    }
    // The same company number with 00 in place of its check digits 81. It is filled in, so it gets
    // past the test for an empty CNPJ and must raise the alert for invalid content.
    nfe.infRespTec.CNPJ = QStringLiteral("11222333000100");
    QStringList alertas;
    GerarComCSRT(nfe, 1, QStringLiteral("ABCDEF"), nullptr, &alertas);
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("#82"), QStringLiteral("Conteúdo inválido")))
        << alertas.join('\n').toStdString();
    // The CNPJ is still filled in at this point, so it is the older version that keeps the group
    // out.
    nfe.infNFe.versao = 3.10;
    ConsultaXml x(GerarComCSRT(nfe, 1, QStringLiteral("ABCDEF")));
    EXPECT_EQ(x.Conta(kInfNFe + QStringLiteral("/n:infRespTec")), 0);
}
