// NFC-e security-code administration: request text and answer reading.
#include "nfe/messages/ZIDeAdmCSCNFCe.h"

#include <gtest/gtest.h>

// Checks both directions of the CSC administration exchange on literal text, with no network
// involved. Each request is built from plain fields and compared as a whole string, so element
// order counts as well as content. An answer goes into XmlRetorno first and LerXml then fills the
// fields, its boolean telling whether the text could be read. One answer object is read twice on
// purpose, to show that nothing of the first reading stays behind.
TEST(PedidoCSC, RevogarLevaOCodigoEConsultarNao)
{
    struct Caso {
        TIndOperacaoCSC op;
        const char *esperado;
    } casos[] = {
        {TIndOperacaoCSC::iocConsultar,
         "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>1</indOp>"
         "<raizCNPJ>12345678</raizCNPJ></admCscNFCe>"},
        {TIndOperacaoCSC::iocSolicitarNovo,
         "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>2</indOp>"
         "<raizCNPJ>12345678</raizCNPJ></admCscNFCe>"},
        {TIndOperacaoCSC::iocRevogar,
         "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>3</indOp>"
         "<raizCNPJ>12345678</raizCNPJ><dadosCsc><idCsc>000002</idCsc><codigoCsc>A1B2&amp;C3</codigoCsc></dadosCsc>"
         "</admCscNFCe>"},
    };
    // Id and code are filled for all three operations, so only indOp can explain why dadosCsc is
    // absent from the first two texts.
    for (const Caso &c : casos) {
        TAdmCSCNFCe p;
        p.Versao = QStringLiteral("1.00");
        p.tpAmb = TZIDeTipoAmbiente::taHomologacao;
        p.indOp = c.op;
        p.raizCNPJ = QStringLiteral("12345678");
        // Written padded to six digits: 2 becomes 000002.
        p.idCsc = 2;
        p.codigoCsc = QStringLiteral("A1B2&C3");
        EXPECT_EQ(p.GerarXml(), QString::fromUtf8(c.esperado)) << int(c.op);
    }
}

TEST(RespostaCSC, CodigosEmOrdemESegundaLeituraSubstitui)
{
    TRetAdmCSCNFCe r;
    r.XmlRetorno = QStringLiteral(
        "<retAdmCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>1</indOp>"
        "<cStat>150</cStat><xMotivo>Consulta realizada com sucesso</xMotivo>"
        "<dadosCsc><idCsc>000001</idCsc><codigoCsc>AAAA1111</codigoCsc></dadosCsc>"
        "<dadosCsc><idCsc>000002</idCsc><codigoCsc>BBBB2222</codigoCsc></dadosCsc></retAdmCscNFCe>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("1.00"));
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.indOp, TIndOperacaoCSC::iocConsultar);
    EXPECT_EQ(r.cStat, 150);
    // Asserted, because the GetItem calls below need both entries to exist.
    ASSERT_EQ(r.dadosCsc().Count(), 2);
    EXPECT_EQ(r.dadosCsc().GetItem(0)->idCsc, 1);
    EXPECT_EQ(r.dadosCsc().GetItem(0)->CSC, QStringLiteral("AAAA1111"));
    EXPECT_EQ(r.dadosCsc().GetItem(1)->idCsc, 2);
    EXPECT_EQ(r.dadosCsc().GetItem(1)->CSC, QStringLiteral("BBBB2222"));

    r.XmlRetorno = QStringLiteral("<retAdmCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>x</tpAmb><indOp>3</indOp><cStat>151</cStat>"
                                  "<xMotivo>Revogação realizada</xMotivo></retAdmCscNFCe>");
    ASSERT_TRUE(r.LerXml());
    // The first reading left taHomologacao here, so the unreadable "x" gives a default instead of
    // keeping the old value.
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taProducao) << "ambiente leniente";
    EXPECT_EQ(r.indOp, TIndOperacaoCSC::iocRevogar);
    EXPECT_EQ(r.dadosCsc().Count(), 0) << "sem dadosCsc a lista fica vazia";
}

TEST(RespostaCSC, VazioOuMalFormadoFalso)
{
    TRetAdmCSCNFCe r;
    EXPECT_FALSE(r.LerXml());
    r.XmlRetorno = QStringLiteral("<retAdmCscNFCe><cStat>150</cStat>");
    EXPECT_FALSE(r.LerXml());
    // The cut text does contain cStat 150, yet a failed reading leaves the field at 0.
    EXPECT_EQ(r.cStat, 0);
}
