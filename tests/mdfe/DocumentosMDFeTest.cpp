// infDoc: which documents each issuer lists, later loading, keys checked as stored,
// transport and cargo units with their seals, dangerous goods, partial delivery,
// and the paper documents that exist in layout 1.00 only.
#include "AjudaMDFe.h"

#include "dfe/codes/ZIDeDFeUtil.h"

#include <gtest/gtest.h>

using namespace mdfe;

namespace {

QString Alertas(const EscritaMDFe &e) { return e.alertas.join(QLatin1Char('\n')); }

// A municipality holding one CT-e and one NF-e, whatever the issuer.
void ComosDoisTipos(TMDFe &m)
{
    // Needs PreencherMinimo to have run: it supplies the municipality at index 0 and the NF-e in
    // it, and only the CT-e is added here.
    auto *mun = m.infDoc.infMunDescarga.GetItem(0);
    mun->infCTe.New()->chCTe = ChaveDocumento(57, 501);
    // The total is kept in step with the CT-e just added.
    m.tot.qCTe = 1;
}

// cte and nfe are the numbers of elements expected in the text, not the numbers held by the model,
// which has one of each in all the cases.
struct CasoEmitente {
    const char *nome;
    TTpEmitenteMDFe tpEmit;
    int cte;
    int nfe;
};
// GoogleTest finds this by argument lookup and prints the case name in its messages instead of the
// bytes of the struct.
void PrintTo(const CasoEmitente &c, std::ostream *os) { *os << c.nome; }

class DocumentosDoEmitente : public ::testing::TestWithParam<CasoEmitente> {};

} // namespace

TEST_P(DocumentosDoEmitente, SoOsDoTipoDoEmitente)
{
    const CasoEmitente &c = GetParam();
    TMDFe m;
    PreencherMinimo(m);
    ComosDoisTipos(m);
    // Set after both documents are in place, so a count of zero shows that the writer left one out
    // by issuer type and not that the model lacked it.
    m.ide.tpEmit = c.tpEmit;
    // The schema requires a signature block, so without these values the validation at the end
    // would fail whatever the documents are.
    AssinaturaFicticia(m);
    const EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infMunDescarga/m:infCTe"), c.cte);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infMunDescarga/m:infNFe"), c.nfe);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infMunDescarga/m:infMDFeTransp"), 0);
    EXPECT_EQ(ValidarSchemaMDFe(e.xml, QStringLiteral("mdfe_v3.00.xsd")).toStdString(), "");
}

// The globalised CT-e issuer lists NF-e like the own-cargo one, although its name speaks of CT-e;
// only the carrier lists CT-e.
INSTANTIATE_TEST_SUITE_P(Emitentes, DocumentosDoEmitente,
                         ::testing::Values(CasoEmitente{"Transportadora", TTpEmitenteMDFe::teTransportadora, 1, 0},
                                           CasoEmitente{"CargaPropria", TTpEmitenteMDFe::teTranspCargaPropria, 0, 1},
                                           CasoEmitente{"CTeGlobalizado", TTpEmitenteMDFe::teTranspCTeGlobalizado, 0, 1}),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST(DocumentosMDFe, CarregamentoPosteriorSoMunicipioEOsMDFeDoAquaviario)
{
    TMDFe m;
    PreencherAquaviario(m);
    // The model keeps its CT-e; the indicator alone makes the writer leave it out, while the
    // carried MDF-e and the municipality stay.
    m.ide.indCarregaPosterior = TIndicador::tiSim;
    EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infMunDescarga/m:infCTe|//m:infMunDescarga/m:infNFe"), 0);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infMunDescarga/m:infMDFeTransp"), 1);
    // The union counts one code and one name, so the single municipality is still identified when
    // its documents are left out.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infMunDescarga/m:cMunDescarga|//m:infMunDescarga/m:xMunDescarga"), 2);

    // Carried manifests belong to the water mode only.
    m.ide.modal = TModalMDFe::moRodoviario;
    // Later loading is switched off again so that the missing MDF-e can come only from the change
    // of mode; the CT-e returning confirms it.
    m.ide.indCarregaPosterior = TIndicador::tiNao;
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infMDFeTransp"), 0);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infMunDescarga/m:infCTe"), 1);
}

TEST(DocumentosMDFe, MunicipioDeDescargaInvalidoEAlertado)
{
    TMDFe m;
    PreencherMinimo(m);
    m.infDoc.infMunDescarga.GetItem(0)->cMunDescarga = 3550309;
    const EscritaMDFe e = EscreverMDFe(m);
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#045/cMunDescarga(Código IBGE do município) - Conteúdo inválido")))
        << Alertas(e).toStdString();
}

// The key of a referenced CT-e: `guardada` the key as stored (from a valid
// numeric one and a valid one of an alphanumeric CNPJ), `escrita` what the
// manifest must carry (letters of an alphanumeric CNPJ kept).
struct CasoChave {
    const char *nome;
    // Plain function pointers, so the lambdas given below cannot capture anything. Each receives
    // both keys and uses the one its case is about.
    QString (*guardada)(const QString &numerica, const QString &alfanumerica);
    QString (*escrita)(const QString &numerica, const QString &alfanumerica);
    // Whether alert #049 is expected. It is independent of `escrita`, since a key that raises the
    // alert is still written.
    bool alerta;
};
void PrintTo(const CasoChave &c, std::ostream *os) { *os << c.nome; }
class ChaveDoCTe : public ::testing::TestWithParam<CasoChave> {};

TEST_P(ChaveDoCTe, EscritaPelosCaracteresDaChaveEConferidaComoGuardada)
{
    const CasoChave &c = GetParam();
    const QString numerica = ChaveDocumento(57, 501);
    // Built like a real key but with letters in the CNPJ part, and with the same model and number
    // as the numeric one.
    const QString alfanumerica = ZIDeDFeUtil::GerarChaveAcesso(41, QDateTime(QDate(2026, 7, 20), QTime(8, 0)),
                                                               QStringLiteral("12ABC34501DE35"), 1, 501, 1, 10000501, 57);
    // Stops the test at once if the generated key is not valid, because the cases that expect no
    // alert would then prove nothing.
    ASSERT_TRUE(ZIDeDFeUtil::ValidarChaveAcesso(alfanumerica)) << alfanumerica.toStdString();
    TMDFe m;
    PreencherMinimo(m);
    ComosDoisTipos(m);
    // Only the carrier's manifest lists CT-e; with another issuer type there would be no chCTe to
    // compare.
    m.ide.tpEmit = TTpEmitenteMDFe::teTransportadora;
    m.infDoc.infMunDescarga.GetItem(0)->infCTe.GetItem(0)->chCTe = c.guardada(numerica, alfanumerica);
    const EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(UmMDFe(e.xml, "//m:infCTe/m:chCTe"), c.escrita(numerica, alfanumerica));
    EXPECT_EQ(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#049/chCTe(Chave de acesso do CT-e referenciado) - Conteúdo inválido")),
              c.alerta)
        << Alertas(e).toStdString();
}

// DigitoErrado keeps the first 43 characters and moves the check digit one up, modulo 10: a 9
// becomes 0, so it stays one digit and always differs. ComLetras inserts "AB" after the tenth
// character, which makes the 44 characters 46; the key is written as it is, letters included, with
// the alert. ComEspacos stores the formatted key: the spaces are dropped in the text and raise no
// alert, so formatting alone does not make a key invalid.
INSTANTIATE_TEST_SUITE_P(
    Chaves, ChaveDoCTe,
    ::testing::Values(
        CasoChave{"Valida", [](const QString &k, const QString &) { return k; },
                  [](const QString &k, const QString &) { return k; }, false},
        CasoChave{"DigitoErrado",
                  [](const QString &k, const QString &) { return k.left(43) + QString::number((k.right(1).toInt() + 1) % 10); },
                  [](const QString &k, const QString &) { return k.left(43) + QString::number((k.right(1).toInt() + 1) % 10); },
                  true},
        CasoChave{"ComLetras", [](const QString &k, const QString &) { return k.left(10) + QStringLiteral("AB") + k.mid(10); },
                  [](const QString &k, const QString &) { return k.left(10) + QStringLiteral("AB") + k.mid(10); }, true},
        CasoChave{"CNPJAlfanumerico", [](const QString &, const QString &a) { return a; },
                  [](const QString &, const QString &a) { return a; }, false},
        CasoChave{"CNPJAlfanumericoComEspacos",
                  [](const QString &, const QString &a) { return ZIDeDFeUtil::FormatarChaveAcesso(a); },
                  [](const QString &, const QString &a) { return a; }, false}),
    [](const auto &info) { return std::string(info.param.nome); });

// Paper CT and NF are not in the 3.00 schema: left out with an alert, counts too;
// layout 1.00 writes them.
TEST(DocumentosMDFe, PapelSoNoLeiaute100)
{
    TMDFe m;
    PreencherMinimo(m);
    // This pointer is used again further down to add the paper CT to the same municipality.
    auto *mun = m.infDoc.infMunDescarga.GetItem(0);
    auto *nf = mun->infNF.New();
    nf->CNPJ = QStringLiteral("11444777000161");
    nf->UF = QStringLiteral("PR");
    nf->nNF = 4567;
    nf->serie = 1;
    nf->dEmi = QDateTime(QDate(2024, 4, 30), QTime(0, 0));
    nf->vNF = Currency::parseC(QStringLiteral("980.10"));
    // Filled so that the total is seen to follow the paper document: left out with its own alert
    // in 3.00, written in 1.00.
    m.tot.qNF = 1;
    AssinaturaFicticia(m);
    EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infNF|//m:tot/m:qNF"), 0);
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#048/infNF(Documento em papel) - Conteúdo inválido")))
        << Alertas(e).toStdString();
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#072/qNF(")));
    // Leaving out both the document and its count keeps the 3.00 text valid, even though alerts
    // were raised.
    EXPECT_EQ(ValidarSchemaMDFe(e.xml, QStringLiteral("mdfe_v3.00.xsd")).toStdString(), "");

    // Only the version changes; the same model, written again, now carries the paper NF.
    m.infMDFe.versao = 1.0;
    e = EscreverMDFe(m);
    // The list fixes the order of the children as well as their values: CNPJ, UF, number, series,
    // date without time, and value.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infNF/*"),
              (QStringList{QStringLiteral("11444777000161"), QStringLiteral("PR"), QStringLiteral("4567"),
                           QStringLiteral("1"), QStringLiteral("2024-04-30"), QStringLiteral("980.10")}));
    EXPECT_EQ(UmMDFe(e.xml, "//m:tot/m:qNF"), QStringLiteral("1"));
    EXPECT_FALSE(TemAlertaMDFe(e.alertas, QStringLiteral("infNF")));

    // The carrier's paper CT likewise.
    m.ide.tpEmit = TTpEmitenteMDFe::teTransportadora;
    // Added after the issuer becomes a carrier, because the paper CT follows the same issuer rule
    // as the CT-e.
    auto *ct = mun->infCT.New();
    ct->nCT = QStringLiteral("123");
    ct->serie = 2;
    ct->subser = 1;
    ct->dEmi = QDateTime(QDate(2024, 4, 29), QTime(0, 0));
    ct->vCarga = Currency::parseC(QStringLiteral("50"));
    e = EscreverMDFe(m);
    // The amount entered as "50" is written with two decimals, "50.00".
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infCT/*"),
              (QStringList{QStringLiteral("123"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2024-04-29"),
                           QStringLiteral("50.00")}));
    // Back to 3.00 with the same model, so the version alone removes the paper CT and brings the
    // alert.
    m.infMDFe.versao = 3.0;
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infCT"), 0);
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#048/infCT(")));
}

TEST(DocumentosMDFe, Leiaute100CTeSoComChaveCodigoDeBarrasEUnidades)
{
    TMDFe m;
    // The air manifest is filled with 3.00 groups on purpose: they are in the model, and the count
    // of two children below shows that they are left out.
    PreencherAereo(m);
    m.infMDFe.versao = 1.0;
    const EscritaMDFe e = EscreverMDFe(m);
    // No reentry indicator, dangerous goods or partial delivery in 1.00.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infCTe/*"), 2);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infCTe/m:chCTe"), 1);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infCTe/m:infUnidTransp"), 1);
}

TEST(DocumentosMDFe, EntregaParcialSoNoAereoEComQuantidade)
{
    TMDFe m;
    PreencherAereo(m);
    EscritaMDFe e = EscreverMDFe(m);
    // The total comes first and then the part delivered, both with four decimals.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infCTe/m:infEntregaParcial/*"),
              (QStringList{QStringLiteral("10.0000"), QStringLiteral("4.0000")}));
    EXPECT_EQ(UmMDFe(e.xml, "//m:infCTe/m:indPrestacaoParcial"), QStringLiteral("1"));
    // The order of the CT-e's children after its units.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infCTe/m:peri/following-sibling::*[1][self::m:infEntregaParcial]"
                                "/following-sibling::*[1][self::m:indPrestacaoParcial]"
                                "/following-sibling::*[1][self::m:infNFePrestParcial]"),
              1);

    m.ide.modal = TModalMDFe::moRodoviario;
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infEntregaParcial"), 0);

    // The air mode is restored first, so that the next absence can be due only to the quantities.
    m.ide.modal = TModalMDFe::moAereo;
    auto *cte = m.infDoc.infMunDescarga.GetItem(0)->infCTe.GetItem(0);
    // A default Currency is zero. With both quantities at zero the whole group is left out, rather
    // than written with zeros.
    cte->infEntregaParcial.qtdTotal = Currency();
    cte->infEntregaParcial.qtdParcial = Currency();
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infEntregaParcial"), 0);
}

TEST(DocumentosMDFe, UnidadesRateioELacresContadosPorUnidade)
{
    TMDFe m;
    PreencherFerroviario(m);
    auto *nfe = m.infDoc.infMunDescarga.GetItem(0)->infNFe.GetItem(0);
    EscritaMDFe e = EscreverMDFe(m);
    // The seals are excluded from the selection, which leaves type, identification and apportioned
    // quantity in their written order.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infNFe/m:infUnidTransp/m:infUnidCarga/*[not(self::m:lacUnidCarga)]"),
              (QStringList{QStringLiteral("1"), QStringLiteral("CONT1001"), QStringLiteral("1.50")}));
    EXPECT_EQ(UmMDFe(e.xml, "//m:infNFe/m:infUnidTransp/m:qtdRat"), QStringLiteral("2.25"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:infNFe/m:infUnidTransp/m:tpUnidTransp"), QStringLiteral("6"));

    // Without apportioned quantity: none on the transport unit, 0.00 on the cargo unit.
    auto *u = nfe->infUnidTransp.GetItem(0);
    // Zero is treated differently on the two levels: the transport unit drops the element, while
    // the cargo unit still writes it.
    u->qtdRat = Currency();
    u->infUnidCarga.GetItem(0)->qtdRat = Currency();
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infUnidTransp/m:qtdRat"), 0);
    EXPECT_EQ(UmMDFe(e.xml, "//m:infUnidCarga/m:qtdRat"), QStringLiteral("0.00"));

    // 991 seals on one cargo unit: all written, one alert; 600 on each of two units: none.
    for (int i = 0; i < 990; ++i)
        u->infUnidCarga.GetItem(0)->lacUnidCarga.New()->nLacre = QStringLiteral("S%1").arg(i);
    // PreencherFerroviario already gave this unit one seal, so the 990 added make 991, just one
    // over the maximum.
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:lacUnidCarga"), 991);
    const QString alerta = QStringLiteral("ID:#059/lacUnidCarga() - Número de ocorrências maior que o máximo permitido - Máximo 990");
    // Exactly one is required: the alert is raised once for the list, not for each seal above the
    // maximum.
    EXPECT_EQ(e.alertas.filter(alerta).size(), 1) << Alertas(e).toStdString();

    // Removes the 991 seals so that the first unit starts from none and ends with exactly 600.
    u->infUnidCarga.GetItem(0)->lacUnidCarga.Clear();
    for (int c = 0; c < 2; ++c) {
        // The first pass reuses the existing cargo unit and the second adds another to the same
        // transport unit.
        auto *carga = c == 0 ? u->infUnidCarga.GetItem(0) : u->infUnidCarga.New();
        carga->idUnidCarga = QStringLiteral("C%1").arg(c);
        for (int i = 0; i < 600; ++i)
            carga->lacUnidCarga.New()->nLacre = QStringLiteral("S%1").arg(i);
    }
    e = EscreverMDFe(m);
    // 1200 seals together exceed 990, but neither unit does with its 600. A counter kept across
    // units would raise an alert here.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:lacUnidCarga"), 1200);
    EXPECT_FALSE(TemAlertaMDFe(e.alertas, QStringLiteral("lacUnidCarga"))) << Alertas(e).toStdString();
}

TEST(DocumentosMDFe, PerigososSoNo300)
{
    TMDFe m;
    PreencherAereo(m);
    EscritaMDFe e = EscreverMDFe(m);
    // All six fields are compared in order, which also shows that this complete entry comes from
    // PreencherAereo.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infCTe/m:peri/*"),
              (QStringList{QStringLiteral("1203"), QStringLiteral("GASOLINA"), QStringLiteral("3"), QStringLiteral("II"),
                           QStringLiteral("20 L"), QStringLiteral("1 BOMBONA")}));
    // Clearing a single field is enough for an alert: in 3.00 the total quantity must be given for
    // each dangerous product.
    m.infDoc.infMunDescarga.GetItem(0)->infCTe.GetItem(0)->peri.GetItem(0)->qTotProd.clear();
    e = EscreverMDFe(m);
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#94/qTotProd(Quantidade total por produto) - Nenhum valor informado")))
        << Alertas(e).toStdString();
    // The product stays in the model with its quantity cleared; in 1.00 the group is not written
    // at all.
    m.infMDFe.versao = 1.0;
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:peri"), 0);
}
