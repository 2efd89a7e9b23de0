// Money and versions of a received CT-e read strictly, with the cases the NF-e
// reader's tests use: exact values, garbled texts refused naming the element.
#include "AjudaCTe.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "testutil/CasosLeituraXml.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace cte;
using namespace CasosLeituraXml;

namespace {

// The message of what reading raises; empty when it reads.
QString Falha(const QByteArray &xml, TCTe &c)
{
    try {
        LerCTe(xml, c);
    } catch (const ZAZOdAzududiza &e) {
        return e.Mensagem();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QByteArray Trocar(QByteArray xml, const QByteArray &de, const QByteArray &para)
{
    const qsizetype p = xml.indexOf(de);
    EXPECT_GE(p, 0) << de.constData();
    return p < 0 ? xml : xml.replace(p, de.size(), para);
}

class ValorCTe : public ::testing::TestWithParam<CasoValor> {};
class VersaoCTe : public ::testing::TestWithParam<CasoVersao> {};

} // namespace

TEST_P(ValorCTe, LidoExatamenteOuRecusadoComONomeDaTag)
{
    const CasoValor &c = GetParam();
    const QByteArray xml = Trocar(LerDado("cte-normal.xml"), "<vTPrest>1500.50</vTPrest>",
                                  QByteArray("<vTPrest>") + c.texto + "</vTPrest>");
    TCTe cte;
    const QString msg = Falha(xml, cte);
    if (c.aceito) {
        ASSERT_EQ(msg, QString());
        EXPECT_EQ(cte.vPrest.vTPrest.raw(), c.bruto);
    } else {
        EXPECT_TRUE(msg.contains(QLatin1String("<vTPrest>"))) << msg.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(LeituraEstrita, ValorCTe, ::testing::ValuesIn(kValores),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_P(VersaoCTe, SoDigitosComUmPonto)
{
    const CasoVersao &c = GetParam();
    const QByteArray original = LerDado("cte-normal.xml");
    const qsizetype inf = original.indexOf("<infCte ");
    ASSERT_GE(inf, 0);
    QByteArray xml = original;
    const qsizetype v = xml.indexOf("versao=\"4.00\"", inf);
    ASSERT_GT(v, inf);
    xml.replace(v, 13, QByteArray("versao=\"") + c.texto + "\"");
    TCTe cte;
    const QString msg = Falha(xml, cte);
    if (c.aceito) {
        ASSERT_EQ(msg, QString());
        EXPECT_DOUBLE_EQ(cte.infCte.versao, c.valor);
    } else {
        EXPECT_TRUE(msg.contains(QLatin1String("<infCte versao>"))) << msg.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(LeituraEstrita, VersaoCTe, ::testing::ValuesIn(kVersoes),
                         [](const auto &info) { return std::string(info.param.nome); });
