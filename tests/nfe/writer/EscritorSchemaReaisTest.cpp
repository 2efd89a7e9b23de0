// Cases met with real notes where the writer used to give schema-invalid XML
// without a word: now it writes the valid form or raises an alert. Each case
// is checked against nfe_v4.00.xsd.
#include "AjudaEscritor.h"
#include "ResumoGrupo.h"
#include "dfe/codes/ZIDeDFeUtil.h"

#include <gtest/gtest.h>

namespace {

QString Schema(const QByteArray &xml) { return ValidarSchemaNFe(CompletarParaSchema(xml)); }

// Regime normal (CRT 3), item with its own ICMS.
void RegimeNormal(TNFe &nfe, TCSTIcms cst)
{
    nfe.emit.CRT = TCRTNFe::crtnRegimeNormal;
    TICMS &c = nfe.det.GetItem(0)->imposto.ICMS;
    c.CSOSN = TCSOSNIcms::csosnVazio;
    c.CST = cst;
    c.modBC = TModBC::mbcValorOperacao;
    c.vBC = Currency(25);
    c.pICMS = Currency(18);
    c.vICMS = Currency::parseC(QStringLiteral("4.50"));
    c.modBCST = TModBCST::mbstMargemValorAgregado;
    c.vBCST = Currency(35);
    c.pICMSST = Currency(18);
    c.vICMSST = Currency::parseC(QStringLiteral("1.80"));
}

} // namespace

// The selective tax of the item and its total are written where the schema puts
// them (IS before IBSCBS, ISTot after retTrib) and meet it.
TEST(EscritorSchemaReais, ImpostoSeletivoDoItemEDoTotal)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TgIS &is = nfe.det.GetItem(0)->imposto.IS;
    is.CSTIS = QStringLiteral("000");
    is.cClassTribIS = QStringLiteral("000001");
    is.vBCIS = 25;
    is.pIS = 10;
    is.uTrib = QStringLiteral("KG");
    is.qTrib = 0.5;
    is.vIS = 2.5;
    nfe.total.ISTot.vIS = 2.5;
    const NotaEscrita n = Escrever(nfe);
    EXPECT_EQ(n.Resumo(QStringLiteral("//n:det/n:imposto/n:IS")),
              QStringLiteral("IS(CSTIS=000 cClassTribIS=000001 vBCIS=25.00 pIS=10.0000 uTrib=KG qTrib=0.5000 vIS=2.50)"));
    EXPECT_EQ(n.Resumo(QStringLiteral("//n:total/n:ISTot")), QStringLiteral("ISTot(vIS=2.50)"));
    EXPECT_TRUE(n.alertas.isEmpty()) << n.alertas.join('\n').toStdString();
    const QString r = Schema(n.xml);
    if (r.isNull())
        GTEST_FAIL() << "schemas ausentes";
    EXPECT_TRUE(r.isEmpty()) << r.toStdString();

    // The codes alone (no calculation) are a valid group too; no code, no group.
    is = TgIS();
    is.CSTIS = QStringLiteral("000");
    is.cClassTribIS = QStringLiteral("000001");
    nfe.total.ISTot.vIS = 0;
    const NotaEscrita so = Escrever(nfe);
    EXPECT_EQ(so.Resumo(QStringLiteral("//n:IS")), QStringLiteral("IS(CSTIS=000 cClassTribIS=000001)"));
    EXPECT_EQ(so.Resumo(QStringLiteral("//n:ISTot")), QStringLiteral("ISTot(vIS=0.00)"));
    EXPECT_TRUE(Schema(so.xml).isEmpty());
    is = TgIS();
    const NotaEscrita sem = Escrever(nfe);
    EXPECT_EQ(ConsultaXml(sem.xml).Conta(QStringLiteral("//n:IS | //n:ISTot")), 0);
}

// Lengths are counted in characters: 59 accented characters fit a 60 limit
// (xNome), 61 do not.
TEST(EscritorSchemaReais, TamanhoContadoEmCaracteres)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.emit.xNome = QString(59, QChar(u'Ç'));
    QStringList alertas;
    GerarXml(nfe, &alertas);
    EXPECT_FALSE(TemAlerta(alertas, QStringLiteral("C03"), QStringLiteral("Tamanho maior que o máximo permitido")))
        << alertas.join('\n').toStdString();

    nfe.emit.xNome = QString(61, QChar(u'Ç'));
    GerarXml(nfe, &alertas);
    EXPECT_EQ(alertas.filter(QStringLiteral("/xNome(")).filter(QStringLiteral("maior que o máximo")).size(), 1)
        << alertas.join('\n').toStdString();
}

// With accent removal off, accented Latin-1 text is written as it is; a
// character above U+00FF (no schema takes it) gets an alert.
TEST(EscritorSchemaReais, CaractereForaDoLatin1ComAcentosMantidos)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.det.GetItem(0)->prod.xProd = QStringLiteral("CAFÉ TORRADO");
    NotaEscrita n = Escrever(nfe, [](TNFeXmlWriterOptions &o) { o.RetirarAcentos = false; });
    EXPECT_TRUE(n.alertas.isEmpty()) << n.alertas.join('\n').toStdString();
    EXPECT_TRUE(Schema(n.xml).isEmpty());

    nfe.det.GetItem(0)->prod.xProd = QStringLiteral("CAFÉ TORRADO \u20AC 500G");
    n = Escrever(nfe, [](TNFeXmlWriterOptions &o) { o.RetirarAcentos = false; });
    EXPECT_TRUE(TemAlerta(n.alertas, QStringLiteral("I04"), QStringLiteral("(caractere não permitido) [CAFÉ TORRADO \u20AC 500G]")))
        << n.alertas.join('\n').toStdString();
    EXPECT_FALSE(Schema(n.xml).isEmpty()); // the alert is not a false one

    // With accent removal on, the filter leaves a valid character and no alert.
    n = Escrever(nfe);
    EXPECT_TRUE(n.alertas.isEmpty()) << n.alertas.join('\n').toStdString();
    EXPECT_TRUE(Schema(n.xml).isEmpty());
}

// A 4.00 note without any payment cannot meet the schema (pag needs a detPag):
// the writer says so.
TEST(EscritorSchemaReais, NotaSemPagamentoGeraAlerta)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    NotaEscrita n = Escrever(nfe);
    EXPECT_FALSE(TemAlerta(n.alertas, QStringLiteral("YA01a"), QStringLiteral("Nenhum valor informado")));
    nfe.pag.Clear();
    n = Escrever(nfe);
    EXPECT_TRUE(TemAlerta(n.alertas, QStringLiteral("YA01a"), QStringLiteral("Nenhum valor informado")))
        << n.alertas.join('\n').toStdString();
    EXPECT_FALSE(Schema(n.xml).isEmpty());
}

// CRT 2 or 3 with a code that has no regime-normal group (a CSOSN left in the
// item): no nested ICMS/ICMS is written, and an alert says why.
TEST(EscritorSchemaReais, RegimeNormalComCSTSemGrupo)
{
    for (TCRTNFe crt : {TCRTNFe::crtnSimplesExcessoSublimite, TCRTNFe::crtnRegimeNormal}) {
        TNFe nfe;
        PreencherNotaMinima(nfe); // item with CSOSN 102 and no CST
        nfe.emit.CRT = crt;
        const NotaEscrita n = Escrever(nfe);
        EXPECT_EQ(ConsultaXml(n.xml).Conta(QStringLiteral("//n:ICMS/n:ICMS")), 0);
        EXPECT_TRUE(TemAlerta(n.alertas, QStringLiteral("N12"),
                              QStringLiteral("o CST não tem grupo de ICMS no regime do emitente (CRT)")))
            << n.alertas.join('\n').toStdString();
    }
}

// ICMSPart has no FCP fields: they are left out with an alert, and the group
// meets the schema.
TEST(EscritorSchemaReais, PartilhaComFCP)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    RegimeNormal(nfe, TCSTIcms::cstPart10);
    TICMS &c = nfe.det.GetItem(0)->imposto.ICMS;
    c.UFST = QStringLiteral("SP");
    c.pBCOp = Currency(100);
    c.vBCFCP = Currency(25);
    c.pFCP = Currency(2);
    c.vFCP = Currency::parseC(QStringLiteral("0.50"));
    const NotaEscrita n = Escrever(nfe);
    EXPECT_EQ(n.Resumo(QStringLiteral("//n:ICMSPart")).toStdString(),
              std::string("ICMSPart(orig=0 CST=10 modBC=3 vBC=25.00 pICMS=18.0000 vICMS=4.50 modBCST=4 vBCST=35.00 "
                          "pICMSST=18.0000 vICMSST=1.80 pBCOp=100.0000 UFST=SP)"));
    EXPECT_TRUE(TemAlerta(n.alertas, QStringLiteral("N17a"), QStringLiteral("Não permitido no grupo ICMSPart (valor não gerado)")))
        << n.alertas.join('\n').toStdString();
    const QString r = Schema(n.xml);
    EXPECT_TRUE(r.isEmpty()) << r.toStdString();
}

// UFST and pBCOp belong to the sharing group: an ICMS10 (or ICMS90) that carries
// them is written without them, with an alert, and stays valid.
TEST(EscritorSchemaReais, ICMS10ComUFST)
{
    for (TCSTIcms cst : {TCSTIcms::cst10, TCSTIcms::cst90}) {
        TNFe nfe;
        PreencherNotaMinima(nfe);
        RegimeNormal(nfe, cst);
        nfe.det.GetItem(0)->imposto.ICMS.UFST = QStringLiteral("SP");
        const NotaEscrita n = Escrever(nfe);
        ConsultaXml x(n.xml);
        EXPECT_EQ(x.Conta(QStringLiteral("//n:UFST | //n:pBCOp")), 0);
        EXPECT_EQ(x.Conta(QStringLiteral("//n:ICMSPart")), 0);
        EXPECT_TRUE(TemAlerta(n.alertas, QStringLiteral("N24"), QStringLiteral("(valor não gerado)")))
            << n.alertas.join('\n').toStdString();
        const QString r = Schema(n.xml);
        EXPECT_TRUE(r.isEmpty()) << r.toStdString();
    }
}

// The technical contact's phone is written with its digits only.
TEST(EscritorSchemaReais, TelefoneDoResponsavelTecnicoSoDigitos)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.infRespTec.CNPJ = QStringLiteral("11222333000181");
    nfe.infRespTec.xContato = QStringLiteral("SUPORTE");
    nfe.infRespTec.email = QStringLiteral("suporte@exemplo.com.br");
    nfe.infRespTec.fone = QStringLiteral("(41) 3333-4444");
    const NotaEscrita n = Escrever(nfe);
    EXPECT_EQ(ConsultaXml(n.xml).Texto(QStringLiteral("//n:infRespTec/n:fone")), QStringLiteral("4133334444"));
    EXPECT_TRUE(n.alertas.isEmpty()) << n.alertas.join('\n').toStdString();
    const QString r = Schema(n.xml);
    EXPECT_TRUE(r.isEmpty()) << r.toStdString();
}

// The framework's checks reach the note: a state written as a piece of the
// state list and a referenced key of an all-zero CNPJ are both refused.
TEST(EscritorSchemaReais, ValidadoresDoFramework)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.dest.enderDest.UF = QStringLiteral("AC.AL");
    const QString corpo = QStringLiteral("4124010000000000000055001000002580187654321");
    int digito = 0;
    ASSERT_TRUE(ZIDeDFeUtil::CalcularDigitoChave(digito, corpo));
    nfe.ide.NFref.New()->refNFe = corpo + QString::number(digito);
    const NotaEscrita n = Escrever(nfe);
    EXPECT_TRUE(TemAlerta(n.alertas, QStringLiteral("E12"), QStringLiteral("Conteúdo inválido")))
        << n.alertas.join('\n').toStdString();
    EXPECT_TRUE(TemAlerta(n.alertas, QStringLiteral("B13"), QStringLiteral("Conteúdo inválido")))
        << n.alertas.join('\n').toStdString();
}
