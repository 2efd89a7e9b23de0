// The signed document built from the NF rows.
#include "BancoFiscal.h"

#include "AjudaComponente.h"
#include "dfe/codes/ZIDeConversaoEventoNFe.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

Currency C(const char *s) { return Currency::parseC(QString::fromLatin1(s)); }

class GerarNFe : public BancoFiscal
{
protected:
    void SetUp() override
    {
        BancoFiscal::SetUp();
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        ASSERT_TRUE(schemas.isValid());
        // The settings name the folder above "NFe".
        ASSERT_TRUE(QFile::link(Ambiente::pastaRecursos() + QStringLiteral("/schemas/nfe"),
                                schemas.filePath(QStringLiteral("NFe"))));
        TConfig &c = *term.config;
        c.setNF_Local_Schemas(schemas.path());
        c.setNF_Local_Arquivos(schemas.path());
        c.setNF_CertA1(true);
        c.setNF_LocalCertA1(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
        c.setNF_Senha_Cert(PkiTeste::senha());
        c.setNF_ID_CSC(QStringLiteral("2"));
        c.setNF_CSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
        c.setCNPJEmissor(QStringLiteral("11222333000181"));
        c.setIE_Emissor(QStringLiteral("9012345678"));
        c.setRazaoEmissor(QStringLiteral("LOJA DE TESTE LTDA"));
        c.setFantasiaEmissor(QStringLiteral("LOJA"));
        c.setLogradouroEmissor(QStringLiteral("RUA DAS FLORES"));
        c.setNumeroEmissor(QStringLiteral("100"));
        c.setBairroEmissor(QStringLiteral("CENTRO"));
        c.setMunicipioEmissor(QStringLiteral("FLORIANOPOLIS"));
        c.setCodMunEmissor(4205407);
        c.setUFEmissor(QStringLiteral("SC"));
        c.setCEP_Emissor(88010000);
        c.setCRT_Emissor(1);
    }

    // An NF of model `modelo` with one item of `qcom` x `vuncom` and the given ICMS code.
    int nota(int modelo, Currency qcom, Currency vuncom, int cst, Currency ibptFed = Currency(),
             Currency ibptEst = Currency())
    {
        executa(QStringLiteral("UPDATE OR INSERT INTO IBPT (NCM, DESCR, FED, EST) VALUES ('09012100', 'CAFE', :F, :E) "
                               "MATCHING (NCM)"),
                {{"F", ibptFed}, {"E", ibptEst}});
        TFiscal f(term.dm.get(), term.config.get());
        f.Modelo = modelo;
        f.NATOP = QStringLiteral("VENDA");
        EXPECT_TRUE(f.CriarNF());
        const int id = f.ID_NF;
        f.LimparCampos();
        f.ID_NF = id;
        f.CPROD = QStringLiteral("001");
        f.XPROD = QStringLiteral("CAFE TORRADO 500G");
        f.CEAN = f.CEANTRIB = QStringLiteral("SEM GTIN");
        f.NCM = QStringLiteral("09012100");
        f.CFOP = QStringLiteral("5102");
        f.UCOM = f.UTRIB = QStringLiteral("UN");
        f.QCOM = f.QTRIB = qcom;
        f.VUNCOM = vuncom;
        f.INDTOT = 1;
        f.ORIG = 2;
        f.CSOSN_CST = cst;
        const int item = f.InserirItem();
        f.LimparCampos();
        f.ID_NF = id;
        f.ID_Item = item;
        f.VBC = C("99.99"); // a stray base that CSOSN 102 must not carry into the totals
        f.SalvarICMS();
        f.LimparCampos();
        f.ID_NF = id;
        f.ID_Item = item;
        f.PIS = 49;
        f.SalvarPIS();
        f.LimparCampos();
        f.ID_NF = id;
        f.ID_Item = item;
        f.COFINS = 49;
        f.SalvarCOFINS();
        return id;
    }
    void pagamento(int idNF, int tpag, Currency v)
    {
        TFiscal f(term.dm.get(), term.config.get());
        f.ID_NF = idNF;
        f.TPag = tpag;
        f.TBand = -1;
        f.VPag = v;
        f.InserirPagamento();
    }
    QString xml(TZIDeNFe &nfe) { return nfe.NotasFiscais().Items(0)->XMLAssinado(); }
    static QString tag(const QString &xml, const QString &nome)
    {
        const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(nome));
        return re.match(xml).captured(1);
    }

    QTemporaryDir schemas;
};

TEST_F(GerarNFe, NFCeAssinadaValidaComTrocoEImpostosAproximados)
{
    // 3 x 3.3333 = 10.00; federal 13.45% and state 18% of it.
    const int id = nota(65, C("3"), C("3.3333"), 102, C("13.45"), C("18"));
    pagamento(id, 1, C("20"));
    TZIDeNFe nfe;
    TFiscal f(term.dm.get(), term.config.get());
    f.ID_NF = id;
    f.GerarNFe(nfe, true);
    ASSERT_EQ(nfe.NotasFiscais().Count(), 1);
    const QString x = xml(nfe);
    QString saida;
    EXPECT_EQ(VerificarComXmlsec(x.toUtf8(), QStringLiteral("infNFe"), saida), 0) << saida.toStdString();
    EXPECT_EQ(tag(x, QStringLiteral("natOp")), QStringLiteral("VENDA PARA CONSUMIDOR FINAL"));
    EXPECT_EQ(tag(x, QStringLiteral("vProd")), QStringLiteral("10.00"));
    EXPECT_EQ(tag(x, QStringLiteral("vNF")), QStringLiteral("10.00"));
    EXPECT_EQ(tag(x, QStringLiteral("vTroco")), QStringLiteral("10.00"));
    // CSOSN 102 writes no ICMS base, so the totals carry none.
    EXPECT_EQ(tag(x, QStringLiteral("vBC")), QStringLiteral("0.00"));
    // The goods' origin from the item.
    EXPECT_EQ(tag(x, QStringLiteral("orig")), QStringLiteral("2"));
    // Approximate taxes: round2(10.00 x 13.45 / 100) = 1.34 (the rate is not cut to 0.13 first) and 1.80.
    EXPECT_EQ(tag(x, QStringLiteral("vTotTrib")), QStringLiteral("3.14"));
    EXPECT_TRUE(tag(x, QStringLiteral("infCpl")).contains(QStringLiteral("Trib aprox R$ 1,34 Federal, R$ 1,80 Estadual")))
        << x.toStdString();
    // The issuer's own state and its code, no fixed one.
    EXPECT_EQ(tag(x, QStringLiteral("cUF")), QStringLiteral("42"));
    EXPECT_TRUE(x.contains(QStringLiteral("<UF>SC</UF>")));
    // The key's code is the one kept on the NF.
    EXPECT_EQ(tag(x, QStringLiteral("cNF")).toInt(),
              valor(QStringLiteral("SELECT CNF FROM NF WHERE ID = :ID"), {{"ID", id}}).asInteger());
    // Without a configured technician code there is no idCSRT.
    EXPECT_FALSE(x.contains(QStringLiteral("idCSRT")));
    // Totals stored on the row.
    EXPECT_EQ(valor(QStringLiteral("SELECT VNF FROM NF WHERE ID = :ID"), {{"ID", id}}).asCurrency(), C("10"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VBC FROM NF WHERE ID = :ID"), {{"ID", id}}).asCurrency(), Currency());
}

TEST_F(GerarNFe, PagamentoAbaixoDoTotalRecebeOComplemento)
{
    const int id = nota(65, C("1"), C("45.50"), 102);
    pagamento(id, 1, C("30"));
    TZIDeNFe nfe;
    TFiscal f(term.dm.get(), term.config.get());
    f.ID_NF = id;
    f.GerarNFe(nfe, true);
    const TNFe &n = nfe.NotasFiscais().Items(0)->NFe();
    ASSERT_EQ(n.pag.Count(), 2);
    EXPECT_EQ(FormaPagamentoToStr(n.pag[1]->tPag), QStringLiteral("05"));
    EXPECT_EQ(n.pag[1]->vPag, C("15.50"));
    EXPECT_EQ(n.pag.vTroco, Currency());
}

} // namespace
