// The groups after infDoc: insurance by issuer kind, main product and its places,
// totals as stored, seals, authorised readers, additional data, and the technical
// responsible with the hash of its code.
#include "AjudaMDFe.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace mdfe;

namespace {

// Feeds the failure messages, so a failed expectation prints the alerts of that write, one per
// line.
QString Alertas(const EscritaMDFe &e) { return e.alertas.join(QLatin1Char('\n')); }

// Gives each test a fresh manifest with the minimum data plus the closing groups. The tests change
// m and write it again several times, so a later check inside one test sees the changes made
// before it.
class FechamentoMDFe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PreencherMinimo(m);
        PreencherFechamento(m);
    }
    TMDFe m;
};

} // namespace

TEST_F(FechamentoMDFe, OrdemDosGruposNo300)
{
    // The dummy signature goes in before writing because the last check validates the whole MDFe
    // text against the schema.
    AssinaturaFicticia(m);
    const EscritaMDFe e = EscreverMDFe(m, 1, kCSRTTeste);
    ASSERT_TRUE(e.alertas.isEmpty()) << Alertas(e).toStdString();
    // Each following-sibling::*[1][self::...] step accepts just the very next element, so a
    // swapped, missing or extra group brings the count to 0. It relies on the fixture holding one
    // seal and one reader: a second lacres would stand where autXML is looked for.
    EXPECT_EQ(ContarMDFe(e.xml, "/m:MDFe/m:infMDFe/*[5][self::m:seg]/following-sibling::*[1][self::m:prodPred]"
                                "/following-sibling::*[1][self::m:tot]/following-sibling::*[1][self::m:lacres]"
                                "/following-sibling::*[1][self::m:autXML]/following-sibling::*[1][self::m:infAdic]"
                                "/following-sibling::*[1][self::m:infRespTec]"),
              1);
    // Comparing the validator's text with "" makes a failure print what it reported.
    EXPECT_EQ(ValidarSchemaMDFe(e.xml, QStringLiteral("mdfe_v3.00.xsd")).toStdString(), "");
}

TEST_F(FechamentoMDFe, Leiaute100SemSeguroProdutoEResponsavel)
{
    // The same data and the same CSRT arguments as in the 3.00 test, so the layout version alone
    // makes the three groups disappear.
    m.infMDFe.versao = 1.0;
    const EscritaMDFe e = EscreverMDFe(m, 1, kCSRTTeste);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:seg|//m:prodPred|//m:infRespTec"), 0);
    // The union counts nodes: one each of tot, lacres, autXML and infAdic gives 4. More seals or
    // readers in the fixture would change this number.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:tot|//m:lacres|//m:autXML|//m:infAdic"), 4);
}

// comDados keeps the insurer's name and CNPJ from the fixture, infSeg is the expected presence of
// the group. The expected alert and CNPJ are worked out from these two in the test body.
struct CasoSeguro {
    const char *nome;
    TTpEmitenteMDFe tpEmit;
    bool comDados;
    bool infSeg;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failure would show the raw bytes of the case.
void PrintTo(const CasoSeguro &c, std::ostream *os) { *os << c.nome; }
class SeguradoraPeloEmitente : public ::testing::TestWithParam<CasoSeguro> {};

TEST_P(SeguradoraPeloEmitente, InfSegQuandoOEmitentePedeOuHaDados)
{
    const CasoSeguro &c = GetParam();
    TMDFe m;
    PreencherMinimo(m);
    PreencherFechamento(m);
    m.ide.tpEmit = c.tpEmit;
    // Points at the item inside m, so clearing its fields changes what is written next.
    TSegCollectionItem *s = m.seg.GetItem(0);
    if (!c.comDados) {
        s->xSeg.clear();
        s->CNPJ.clear();
    }
    const EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:seg/m:infSeg"), c.infSeg ? 1 : 0);
    const bool alertaVazio = TemAlertaMDFe(e.alertas, QStringLiteral("ID:#130/xSeg(Nome da Seguradora) - Nenhum valor informado"));
    // Checks both directions: the alert must appear when the group is written without data, and
    // must not appear for CargaPropriaSemDados, where the group is left out altogether.
    EXPECT_EQ(alertaVazio, c.infSeg && !c.comDados) << Alertas(e).toStdString();
    if (c.infSeg) {
        // An empty CNPJ in a required group is still written, as fourteen zeros, beside the alert
        // about the missing name.
        EXPECT_EQ(UmMDFe(e.xml, "//m:infSeg/m:CNPJ"), c.comDados ? QStringLiteral("11222333000181")
                                                                 : QStringLiteral("00000000000000"));
    }
}

// Two issuer kinds demand the group even without data. Own cargo appears twice, to show that there
// the data alone decide. The lambda turns nome into the test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Emitentes, SeguradoraPeloEmitente,
    ::testing::Values(CasoSeguro{"TransportadoraSemDados", TTpEmitenteMDFe::teTransportadora, false, true},
                      CasoSeguro{"GlobalizadoSemDados", TTpEmitenteMDFe::teTranspCTeGlobalizado, false, true},
                      CasoSeguro{"CargaPropriaSemDados", TTpEmitenteMDFe::teTranspCargaPropria, false, false},
                      CasoSeguro{"CargaPropriaComDados", TTpEmitenteMDFe::teTranspCargaPropria, true, true}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(FechamentoMDFe, ResponsavelPeloSeguroEAverbacoes)
{
    // The fixture already has AV0001 and AV0002, so a third one shows that list order is kept.
    m.seg.GetItem(0)->aver.New()->nAver = QStringLiteral("AV0003");
    EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(XPathMDFe(e.xml, "//m:seg/m:infResp/*"), (QStringList{QStringLiteral("2"), QStringLiteral("11444777000161")}));
    EXPECT_EQ(XPathMDFe(e.xml, "//m:seg/m:nApol/following-sibling::*"),
              (QStringList{QStringLiteral("AV0001"), QStringLiteral("AV0002"), QStringLiteral("AV0003")}));
    // Together with the check above: three siblings follow nApol and three of them are nAver, so
    // nothing else comes after the policy.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:seg/m:nApol/following-sibling::m:nAver"), 3);

    // The issuer as responsible: no document; an empty contracting document writes nothing.
    m.seg.GetItem(0)->respSeg = TRspSegMDFe::rsEmitente;
    e = EscreverMDFe(m);
    EXPECT_EQ(XPathMDFe(e.xml, "//m:seg/m:infResp/*"), QStringList{QStringLiteral("1")});
    m.seg.GetItem(0)->respSeg = TRspSegMDFe::rsTomadorServico;
    m.seg.GetItem(0)->CNPJCPF.clear();
    e = EscreverMDFe(m);
    EXPECT_EQ(XPathMDFe(e.xml, "//m:seg/m:infResp/*"), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(e.alertas.isEmpty()) << Alertas(e).toStdString();
}

TEST_F(FechamentoMDFe, LocaisDoProdutoPredominante)
{
    EscritaMDFe e = EscreverMDFe(m);
    // infLotacao is filtered out because its places are checked separately below.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:prodPred/*[not(self::m:infLotacao)]"),
              (QStringList{QStringLiteral("05"), QStringLiteral("PECAS AUTOMOTIVAS"), QStringLiteral("7891234567895"),
                           QStringLiteral("87089990")}));
    // The two places cover both forms: loading is given by CEP alone, unloading by coordinates
    // alone.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infLocalCarrega/*"), QStringList{QStringLiteral("80020310")});
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infLocalDescarrega/*"),
              (QStringList{QStringLiteral("-23.550520"), QStringLiteral("-46.633308")}));

    // Coordinates are padded to six decimals: -25.4284 becomes -25.428400.
    m.prodPred.infLocalDescarrega.latitude = -25.4284;
    e = EscreverMDFe(m);
    EXPECT_EQ(UmMDFe(e.xml, "//m:infLocalDescarrega/m:latitude"), QStringLiteral("-25.428400"));

    // No place at all: no infLotacao.
    m.prodPred.infLocalCarrega = TinfLocal();
    m.prodPred.infLocalDescarrega = TinfLocal();
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:prodPred"), 1);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infLotacao"), 0);

    // Only one place: the schema takes them only together, so no infLotacao, and the
    // missing place is told.
    m.prodPred.infLocalDescarrega.CEP = 1310100;
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infLotacao"), 0);
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#141/infLocalCarrega(CEP) - Nenhum valor informado")))
        << Alertas(e).toStdString();
    // Now the reverse: the unloading place is emptied and the loading one has coordinates. The
    // alert still names CEP for the missing place.
    m.prodPred.infLocalDescarrega = TinfLocal();
    m.prodPred.infLocalCarrega.latitude = -25.4284;
    m.prodPred.infLocalCarrega.longitude = -49.2733;
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infLotacao"), 0);
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#141/infLocalDescarrega(CEP) - Nenhum valor informado")))
        << Alertas(e).toStdString();

    // Without a description, no main product.
    m.prodPred.xProd.clear();
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:prodPred"), 0);
}

TEST_F(FechamentoMDFe, TotaisComoGuardados)
{
    // A zero count is left out, so value, unit and quantity remain, with two decimals for the
    // value and four for the quantity.
    m.tot.qNFe = 0;
    EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(XPathMDFe(e.xml, "//m:tot/*"),
              (QStringList{QStringLiteral("15000.50"), QStringLiteral("01"), QStringLiteral("12500.1234")}));
    // Counts are not taken from infDoc.
    m.tot.qCTe = 7;
    m.tot.qMDFe = 123456;
    e = EscreverMDFe(m);
    EXPECT_EQ(UmMDFe(e.xml, "//m:tot/m:qCTe"), QStringLiteral("7"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:tot/m:qMDFe"), QStringLiteral("123456"));
    EXPECT_FALSE(TemAlertaMDFe(e.alertas, QStringLiteral("qMDFe"))) << Alertas(e).toStdString();
    // The 3.00 totals are in kilograms or tons.
    m.tot.cUnid = TUnidMed::uLITROS;
    e = EscreverMDFe(m);
    EXPECT_EQ(UmMDFe(e.xml, "//m:tot/m:cUnid"), QString());
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#075/cUnid(Código da unidade de medida) - Conteúdo inválido")))
        << Alertas(e).toStdString();
}

TEST_F(FechamentoMDFe, OnzeLeitoresAutorizados)
{
    // One reader from the fixture plus ten makes eleven. The repeated CNPJ is not merged, as the
    // counts below show.
    for (int i = 0; i < 10; ++i)
        m.autXML.New()->CNPJCPF = QStringLiteral("11444777000161");
    const QString alerta = QStringLiteral("ID:#304/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10");
    EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:autXML"), 10);
    // filter matches by substring; one hit means the excess is reported once per write, not once
    // per reader.
    EXPECT_EQ(e.alertas.filter(alerta).size(), 1) << Alertas(e).toStdString();
    // The fixture's reader keeps first place and has eleven digits, so it goes into CPF.
    EXPECT_EQ(UmMDFe(e.xml, "//m:autXML[1]/m:CPF"), QStringLiteral("52998224725"));
    m.infMDFe.versao = 1.0;
    e = EscreverMDFe(m);
    // Layout 1.00 writes all eleven but still gives the alert, whereas 3.00 stops at ten.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:autXML"), 11);
    EXPECT_EQ(e.alertas.filter(alerta).size(), 1);
}

TEST_F(FechamentoMDFe, LacresEInformacoesAdicionais)
{
    m.lacres.New()->nLacre = QString(30, QLatin1Char('L'));
    // A line break inside the text comes out as a semicolon.
    m.infAdic.infCpl = QStringLiteral("LINHA 1\nLINHA 2");
    EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infMDFe/m:lacres/m:nLacre"), 2);
    EXPECT_FALSE(TemAlertaMDFe(e.alertas, QStringLiteral("nLacre"))) << Alertas(e).toStdString();
    EXPECT_EQ(UmMDFe(e.xml, "//m:infAdic/m:infCpl"), QStringLiteral("LINHA 1;LINHA 2"));

    // Spaces and tabs count as empty, and with both texts blank not even an empty infAdic is
    // written.
    m.infAdic.infAdFisco = QStringLiteral("   ");
    m.infAdic.infCpl = QStringLiteral(" \t ");
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infAdic"), 0);
}

TEST_F(FechamentoMDFe, HashDoCodigoDoResponsavelIgualAoDoOpenssl)
{
    const EscritaMDFe e = EscreverMDFe(m, 1, kCSRTTeste);
    // Takes the first five children, with identifier 1 padded to 001. The hash comes after them
    // and is checked on its own because it depends on the access key.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infRespTec/*").mid(0, 5),
              (QStringList{QStringLiteral("11444777000161"), QStringLiteral("SUPORTE TROVEX"),
                           QStringLiteral("suporte@trovex.test"), QStringLiteral("4133334444"), QStringLiteral("001")}));
    const QString hash = UmMDFe(e.xml, "//m:infRespTec/m:hashCSRT");
    // SHA-1 gives 20 bytes, and base64 turns them into 7 blocks of 4 characters, 28 in all.
    ASSERT_EQ(hash.size(), 28);
    EXPECT_FALSE(e.xml.contains(kCSRTTeste.toLatin1()));

    QProcess p;
    // Needs sh, openssl and base64 on the machine. With -binary the raw digest is encoded, not its
    // hexadecimal text.
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("openssl dgst -sha1 -binary | base64")});
    ASSERT_TRUE(p.waitForStarted());
    // The order is part of the rule: code first, then the 44-digit key, with no line break at the
    // end, or the hash differs.
    p.write((kCSRTTeste + e.chave).toLatin1());
    // openssl reads until its input ends; without closing the channel it would wait until the time
    // limit.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    // base64 ends its output with a line break, which trimmed removes.
    EXPECT_EQ(hash, QString::fromLatin1(p.readAllStandardOutput()).trimmed());

    // Another manifest number, another key, another hash.
    m.ide.nMDF += 1;
    EXPECT_NE(UmMDFe(EscreverMDFe(m, 1, kCSRTTeste).xml, "//m:infRespTec/m:hashCSRT"), hash);
    // Without the code or its identifier, neither element; the model's own fields play no part.
    m.infRespTec.idCSRT = 9;
    m.infRespTec.hashCSRT = QStringLiteral("ignorado");
    EXPECT_EQ(ContarMDFe(EscreverMDFe(m, 1, {}).xml, "//m:idCSRT|//m:hashCSRT"), 0);
    EXPECT_EQ(ContarMDFe(EscreverMDFe(m, 0, kCSRTTeste).xml, "//m:idCSRT|//m:hashCSRT"), 0);
    // No responsible without its CNPJ.
    m.infRespTec.CNPJ.clear();
    EXPECT_EQ(ContarMDFe(EscreverMDFe(m, 1, kCSRTTeste).xml, "//m:infRespTec"), 0);
}

TEST_F(FechamentoMDFe, CNPJDoResponsavelInvalido)
{
    // Differs from the valid 11444777000161 in the last check digit alone.
    m.infRespTec.CNPJ = QStringLiteral("11444777000162");
    const EscritaMDFe e = EscreverMDFe(m);
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#311/CNPJ(CNPJ(MF)) - Conteúdo inválido"))) << Alertas(e).toStdString();
}
