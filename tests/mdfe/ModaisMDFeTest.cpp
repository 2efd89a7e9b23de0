// The air, water and rail groups: complete manifests signed and checked by the
// official schemas and xmlsec1, and the rules of each mode in layouts 3.00 and 1.00.
#include "AjudaMDFe.h"

#include "dfe/ssl/ZIDeDFeSSL.h"
#include "testutil/PkiTeste.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace mdfe;

namespace {

// One row for each mode: nome ends the test's name and begins the sample files' names, preencher
// fills the manifest, grupo is the element expected under infModal, and schema is the file that
// checks that element on its own.
struct CasoModal {
    const char *nome;
    void (*preencher)(TMDFe &);
    const char *grupo;
    const char *schema;
};

// googletest finds this overload through the argument's namespace and shows the name in its
// messages instead of the struct's raw bytes.
void PrintTo(const CasoModal &c, std::ostream *os) { *os << c.nome; }

class ManifestoCompleto : public ::testing::TestWithParam<CasoModal> {};

const CasoModal kModais[] = {
    {"Aereo", PreencherAereo, "aereo", "mdfeModalAereo_v3.00.xsd"},
    {"Aquaviario", PreencherAquaviario, "aquav", "mdfeModalAquaviario_v3.00.xsd"},
    {"Ferroviario", PreencherFerroviario, "ferrov", "mdfeModalFerroviario_v3.00.xsd"},
};

// Puts one alert on each line, for the message of a failed check.
QString Alertas(const EscritaMDFe &e) { return e.alertas.join(QLatin1Char('\n')); }

} // namespace

TEST_P(ManifestoCompleto, AssinadoValidoNosDoisSchemasEVerificado)
{
    // Without the test PKI's folder the case ends here, and the message gives the PKI's own error
    // in place of a later signing failure.
    ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    const CasoModal &c = GetParam();
    TMDFe m;
    c.preencher(m);
    const EscritaMDFe e = EscreverMDFe(m, 1, kCSRTTeste);
    ASSERT_TRUE(e.alertas.isEmpty()) << Alertas(e).toStdString();
    // The two counts work together: one element bears the expected name, and infModal has one
    // child in all, so no other mode's group is present. The joined path is a temporary that lives
    // until the end of the full expression, long enough for the call to read it.
    EXPECT_EQ(ContarMDFe(e.xml, (QByteArray("//m:infModal/m:") + c.grupo).constData()), 1);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infModal/*"), 1);

    auto ssl = AssinadorDaPkiTeste();
    const QByteArray assinado = ssl->Assinar(e.xml, QStringLiteral("MDFe"), QStringLiteral("infMDFe"));
    // The checks from here on take the signed bytes, not e.xml, so they cover the document as it
    // stands after signing. An empty string from the validator means no errors.
    EXPECT_EQ(ValidarSchemaMDFe(assinado, QStringLiteral("mdfe_v3.00.xsd")).toStdString(), "") << assinado.constData();
    // The mode's group is cut out of the signed document and validated against its own schema; an
    // empty cut stops the case before there is nothing to validate.
    const QByteArray trecho = TrechoModal(assinado, c.grupo);
    ASSERT_FALSE(trecho.isEmpty());
    EXPECT_EQ(ValidarSchemaMDFe(trecho, QLatin1String(c.schema)).toStdString(), "") << trecho.constData();
    QString saida;
    // The expected value is 0, the success status; saida is filled during the call and read only
    // if the check fails.
    EXPECT_EQ(VerificarComXmlsec1(assinado, QStringLiteral("infMDFe"), saida), 0) << saida.toStdString();
    // The EXPECT checks above do not end the test, so the samples are saved even when one of them
    // fails, while a failed ASSERT leaves none. The air case gives Aereo-mdfe.xml, Aereo-aereo.xml
    // and Aereo-chave.txt.
    GuardarAmostra(QLatin1String(c.nome) + QStringLiteral("-mdfe.xml"), assinado);
    GuardarAmostra(QLatin1String(c.nome) + QStringLiteral("-") + QLatin1String(c.grupo) + QStringLiteral(".xml"), trecho);
    GuardarAmostra(QLatin1String(c.nome) + QStringLiteral("-chave.txt"), e.chave.toLatin1());
}

// The lambda turns nome into the last part of the test's name, so each nome must be unique and
// made of characters googletest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Modais, ManifestoCompleto, ::testing::ValuesIn(kModais),
                         [](const auto &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- air

TEST(AereoMDFe, DataDoVooSoQuandoInformada)
{
    TMDFe m;
    PreencherAereo(m);
    // A null date stands for "not informed": the element is left out, and its absence raises no
    // alert.
    m.aereo.dVoo = QDateTime();
    EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:aereo/m:dVoo"), 0);
    EXPECT_TRUE(e.alertas.isEmpty()) << Alertas(e).toStdString();
    m.aereo.dVoo = QDateTime(QDate(2024, 3, 15), QTime(0, 0));
    e = EscreverMDFe(m);
    // Comparing the whole list of children fixes their order and number as well as their values,
    // with the flight date last and reduced to its day.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:aereo/*"),
              (QStringList{QStringLiteral("PR"), QStringLiteral("ABC123"), QStringLiteral("AB1234"),
                           QStringLiteral("SBCT"), QStringLiteral("SBGR"), QStringLiteral("2024-03-15")}));
}

TEST(AereoMDFe, NumeroDoVooCurtoEAlertado)
{
    TMDFe m;
    PreencherAereo(m);
    m.aereo.nVoo = QStringLiteral("AB12");
    const EscritaMDFe e = EscreverMDFe(m);
    // The short value is still written as given; the alert reports the problem but does not remove
    // the field.
    EXPECT_EQ(UmMDFe(e.xml, "//m:aereo/m:nVoo"), QStringLiteral("AB12"));
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#04/nVoo(Número do Vôo) - Tamanho menor que o mínimo permitido")))
        << Alertas(e).toStdString();
}

// ---------------------------------------------------------------- water

TEST(AquaviarioMDFe, Leiaute300EscreveIrinE100AAgenciaSemOsGruposNovos)
{
    TMDFe m;
    PreencherAquaviario(m);
    // The agency is set while the layout is still 3.00, to show that the layout decides whether it
    // is written: the same manifest gives no CNPJAgeNav now and gives it once versao becomes 1.0.
    m.aquav.CNPJAgeNav = QStringLiteral("11444777000161");
    EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(UmMDFe(e.xml, "//m:aquav/m:irin"), QStringLiteral("PP1234"));
    EXPECT_EQ(ContarMDFe(e.xml, "//m:aquav/m:CNPJAgeNav"), 0);
    EXPECT_EQ(UmMDFe(e.xml, "//m:aquav/m:tpNav"), QStringLiteral("1"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:aquav/m:prtTrans"), QStringLiteral("ITAJAI"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:infEmbComb/m:xBalsa"), QStringLiteral("BALSA UM"));
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infUnidTranspVazia"), 1);
    // MMSI closes the group.
    EXPECT_EQ(UmMDFe(e.xml, "//m:aquav/*[last()][self::m:MMSI]"), QStringLiteral("710000123"));

    m.infMDFe.versao = 1.0;
    e = EscreverMDFe(m);
    // The path takes the first child and then tests its name, so it finds nothing if CNPJAgeNav is
    // present but in another position.
    EXPECT_EQ(UmMDFe(e.xml, "//m:aquav/*[1][self::m:CNPJAgeNav]"), QStringLiteral("11444777000161"));
    // The union counts the nodes of all five paths together, so a total of 0 proves each of them
    // absent.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:aquav/m:irin|//m:aquav/m:prtTrans|//m:aquav/m:tpNav|//m:xBalsa"
                                "|//m:infUnidTranspVazia"),
              0);
    EXPECT_EQ(UmMDFe(e.xml, "//m:infEmbComb/m:cEmbComb"), QStringLiteral("BAL01"));
}

// More terminals than the schema's five: the 3.00 document keeps five, the 1.00 one
// all six; both say so.
TEST(AquaviarioMDFe, SeisTerminaisDeCarregamento)
{
    TMDFe m;
    PreencherAquaviario(m);
    // Starts at 2 because the filler has already added one terminal; five more make six, one above
    // the limit.
    for (int i = 2; i <= 6; ++i) {
        auto *t = m.aquav.infTermCarreg.New();
        t->cTermCarreg = QStringLiteral("T%1").arg(i);
        t->xTermCarreg = QStringLiteral("TERMINAL %1").arg(i);
    }
    const QString alerta = QStringLiteral("ID:#12/infTermCarreg() - Número de ocorrências maior que o máximo permitido - Máximo 5");
    EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infTermCarreg"), 5);
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, alerta)) << Alertas(e).toStdString();
    // The single alert also shows that the rest of the manifest raises none.
    EXPECT_EQ(e.alertas.size(), 1);
    m.infMDFe.versao = 1.0;
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infTermCarreg"), 6);
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, alerta));
}

TEST(AquaviarioMDFe, UnidadeVaziaQueOSchemaNaoConheceNaoEGerada)
{
    TMDFe m;
    PreencherAquaviario(m);
    // The filler has already added one empty unit, so only its type is changed here, to one the
    // schema does not accept.
    m.aquav.infUnidTranspVazia.GetItem(0)->tpUnidTranspVazia = TUnidTransp::utNavio;
    const EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(UmMDFe(e.xml, "//m:infUnidTranspVazia/m:tpUnidTranspVazia"), QString());
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("tpUnidTranspVazia(Tipo de Unidade de Transporte) - Conteúdo inválido")))
        << Alertas(e).toStdString();
}

// ---------------------------------------------------------------- rail

TEST(FerroviarioMDFe, MomentoDoTremComFusoOuFora)
{
    TMDFe m;
    PreencherFerroviario(m);
    EscritaMDFe e = EscreverMDFe(m);
    // Layout 3.00 writes the offset after the time; the last check of this test shows 1.00 writing
    // the same 12:30 without it.
    EXPECT_EQ(UmMDFe(e.xml, "//m:trem/m:dhTrem"), QStringLiteral("2024-05-02T12:30:00-03:00"));
    // Not set: the 3.00 schema takes moments of this century only, so none is written.
    m.ferrov.dhTrem = QDateTime();
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:trem/m:dhTrem"), 0);
    EXPECT_TRUE(e.alertas.isEmpty()) << Alertas(e).toStdString();
    // A null moment is left out in 1.00 too, so the text expected further down comes from the
    // value set next.
    m.infMDFe.versao = 1.0;
    e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:trem/m:dhTrem"), 0);
    m.ferrov.dhTrem = QDateTime(QDate(2024, 5, 2), QTime(12, 30), QTimeZone(-3 * 3600));
    e = EscreverMDFe(m);
    EXPECT_EQ(UmMDFe(e.xml, "//m:trem/m:dhTrem"), QStringLiteral("2024-05-02T12:30:00"));
}

// One prefix under one layout; alerta holds only the end of the expected message, since the test
// puts the field's part in front of it.
struct CasoPrefixo {
    double versao;
    const char *prefixo;
    const char *alerta; // empty: none
};

class PrefixoDoTrem : public ::testing::TestWithParam<CasoPrefixo> {};

TEST_P(PrefixoDoTrem, TamanhoPeloLeiaute)
{
    const CasoPrefixo &c = GetParam();
    TMDFe m;
    PreencherFerroviario(m);
    m.infMDFe.versao = c.versao;
    m.ferrov.xPref = QLatin1String(c.prefixo);
    const EscritaMDFe e = EscreverMDFe(m);
    // The prefix is written unchanged in all four cases, including the ones that raise an alert.
    EXPECT_EQ(UmMDFe(e.xml, "//m:trem/m:xPref"), QLatin1String(c.prefixo));
    // The alert texts have accented letters, which take two bytes each in UTF-8, so they cannot be
    // read as Latin-1 the way the plain ASCII prefixes are.
    const QString esperado = QString::fromUtf8(c.alerta);
    if (esperado.isEmpty())
        EXPECT_FALSE(TemAlertaMDFe(e.alertas, QStringLiteral("xPref"))) << Alertas(e).toStdString();
    else
        EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("/xPref(Prefixo do Trem) - ") + esperado))
            << Alertas(e).toStdString();
}

// The 10-character prefix appears under both layouts: it fits 3.00 but is too short for 1.00.
// Eleven characters are too many for 3.00, and 14 are accepted by 1.00.
INSTANTIATE_TEST_SUITE_P(Leiautes, PrefixoDoTrem,
                         ::testing::Values(CasoPrefixo{3.0, "R1A0234567", ""},
                                           CasoPrefixo{3.0, "R1A02345678", "Tamanho maior que o máximo permitido"},
                                           CasoPrefixo{1.0, "R1A0234567ABCD", ""},
                                           CasoPrefixo{1.0, "R1A0234567", "Tamanho menor que o mínimo permitido"}));

TEST(FerroviarioMDFe, PesosDoVagaoSoNo300ComTresCasas)
{
    TMDFe m;
    PreencherFerroviario(m);
    EscritaMDFe e = EscreverMDFe(m);
    // The values must come in document order and with three decimals, so 12.5 appears as 12.500.
    // They also agree with each other: 12.500 + 67.625 = 80.125.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:vag[1]/*"),
              (QStringList{QStringLiteral("12.500"), QStringLiteral("80.125"), QStringLiteral("HFE"),
                           QStringLiteral("ABC"), QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("67.625")}));
    // A weight beyond seven digits: written, and the alert carries the layout's "****".
    m.ferrov.vag.GetItem(1)->pesoR = Currency::parseC(QStringLiteral("12345.678"));
    // 12345.678 has eight digits, one too many. GetItem counts from 0, so the changed wagon is the
    // second, which XPath would call vag[2].
    e = EscreverMDFe(m);
    EXPECT_TRUE(TemAlertaMDFe(e.alertas, QStringLiteral("ID:#10/pesoR(****) - Tamanho maior que o máximo permitido")))
        << Alertas(e).toStdString();
    m.infMDFe.versao = 1.0;
    e = EscreverMDFe(m);
    // The second wagon still has its overlong weight, yet 1.00 writes neither weight for any
    // wagon; TU remains, once for each of the two.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:vag/m:pesoBC|//m:vag/m:pesoR|//m:vag/m:tpVag"), 0);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:vag/m:TU"), 2);
}

TEST(FerroviarioMDFe, SequenciaZeroNaoEGerada)
{
    TMDFe m;
    PreencherFerroviario(m);
    // Zero stands for no sequence number. GetItem(0) is the wagon XPath calls vag[1]; the second
    // one keeps its number, so the omission is decided wagon by wagon.
    m.ferrov.vag.GetItem(0)->nSeq = 0;
    const EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:vag[1]/m:nSeq"), 0);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:vag[2]/m:nSeq"), 1);
}
