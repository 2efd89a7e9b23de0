// det/imposto/ICMS: one case per CST, CSOSN and mono-phase code, with the
// guards of each block, the decimal places by layout and the forced tags.
#include "AjudaEscritor.h"
#include "ResumoGrupo.h"
#include "nfe/xml/NFeXmlWriter.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Reads amounts with decimals from text, so that 33.33 or 14.40 never passes through a binary
// double, which can hold neither exactly.
Currency C(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

using Preparo = std::function<void(TNFe &, TICMS &, TNFeXmlWriterOptions &)>;

// One row of the tables below, filled by aggregate initialisation, so the order of the fields
// matters: CASO supplies the first two, the expected text comes third and the alert pair may be
// left off.
struct CasoICMS {
    // Ends the googletest name of the case, so it must be unique within its table and hold only
    // letters, digits and underscores; registration fails otherwise.
    const char *nome;
    Preparo preparar;
    // The whole group in one line, in document order: a parent with its children in brackets, a
    // leaf as name=value. A leaf with nothing after the equals sign, such as modBC=, is written
    // but empty, which is not the same as a tag missing from the text.
    const char *esperado;
    // An alert expected among the ICMS ones (id N...); none at all when null.
    const char *alertaId = nullptr;
    const char *alertaTexto = nullptr;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoICMS. Without it a failing case would be shown as the bytes of the struct.
void PrintTo(const CasoICMS &c, std::ostream *os) { *os << c.nome; }

// Regime normal, layout 4.00, production, final consumer.
struct ResultadoICMS {
    QString resumo;
    QStringList alertas; // only those of the ICMS ids (N..)
};

ResultadoICMS GerarICMS(const Preparo &preparar)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // A default only, set before preparar so that a case can replace it, as CASOSN does. The CRT
    // decides which code picks the group: crt2SegueRegimeNormal and meiSegueSimples both fill CST
    // and CSOSN, and get ICMS00 and ICMSSN102.
    nfe.emit.CRT = TCRTNFe::crtnRegimeNormal;
    TICMS &icms = nfe.det.GetItem(0)->imposto.ICMS;
    // Drops any ICMS values the minimal note came with, so that a tag in the result comes from the
    // case or from the writer. No CST is chosen after this, which cstVazioAlerta depends on, and
    // the origin is written as orig=0.
    icms = TICMS{};
    // The writer has to exist before preparar runs, because the case edits its options. It holds
    // the address of the note, so changes made to nfe afterwards still reach GerarXml.
    TNFeXmlWriter w(&nfe);
    preparar(nfe, icms, *w.Opcoes());
    w.GerarXml();
    ResultadoICMS r;
    r.resumo = ResumoGrupo(w.Documento()->ObterXml(), QStringLiteral("//n:det[1]/n:imposto/n:ICMS"));
    // Keeps ids that begin with N but not with NA: ID:N17a passes, ID:B12 does not. Other parts of
    // the minimal note can therefore raise alerts without failing a case here.
    for (const QString &a : w.ListaDeAlertas())
        if (a.contains(QLatin1String(" ID:N")) && !a.contains(QLatin1String(" ID:NA")))
            r.alertas << a;
    return r;
}

class EscritorICMS : public testing::TestWithParam<CasoICMS>
{
};

TEST_P(EscritorICMS, GrupoEscrito)
{
    const CasoICMS &caso = GetParam();
    const ResultadoICMS r = GerarICMS(caso.preparar);
    EXPECT_EQ(r.resumo.toStdString(), std::string(caso.esperado));
    // The branches are not equally strict. With an id, the alert must be in the list and others
    // may stand beside it; without one, a single ICMS alert fails the case, so a row that raises
    // one must name it.
    if (caso.alertaId)
        EXPECT_TRUE(TemAlerta(r.alertas, QString::fromLatin1(caso.alertaId), QString::fromUtf8(caso.alertaTexto)))
            << r.alertas.join('\n').toStdString();
    else
        EXPECT_TRUE(r.alertas.isEmpty()) << r.alertas.join('\n').toStdString();
}

std::string NomeCaso(const testing::TestParamInfo<CasoICMS> &info) { return info.param.nome; }

// Own ICMS of 100 at 18%.
void Proprio(TICMS &c)
{
    // Written as modBC=3. The writer copies amounts and does not work them out: cst00ComFCPSemBase
    // has a base of 100 and pFCP=2, yet vFCP comes out as 0.00. That is why vICMS is filled here
    // too.
    c.modBC = TModBC::mbcValorOperacao;
    c.vBC = Currency(100);
    c.pICMS = Currency(18);
    c.vICMS = Currency(18);
}

// ST of 150 at 18% over a margin of 40%.
void SubstTrib(TICMS &c)
{
    // Written as modBCST=4. A margin of zero is left out while the rest of the block stays, which
    // csosn900Completo shows by setting pMVAST back to 0.
    c.modBCST = TModBCST::mbstMargemValorAgregado;
    c.pMVAST = Currency(40);
    c.vBCST = Currency(150);
    c.pICMSST = Currency(18);
    // The tax on the ST base less the issuer's own: 150.00 at 18% is 27.00, and taking off 18.00
    // leaves 9.00.
    c.vICMSST = C("9.00");
}

// Expands to the name as a string and a lambda holding the statements. The preprocessor splits
// arguments at commas outside parentheses, so corpo must have no bare comma; semicolons are fine.
// The lambda captures nothing and sees only nfe, c and o, and the casts to void silence
// unused-parameter warnings.
#define CASO(nome, corpo) #nome, [](TNFe & nfe, TICMS & c, TNFeXmlWriterOptions & o) { (void)nfe; (void)o; corpo; }

// Percentages normally have four places in layout 4.00 and two in 3.00: a pICMS of 18 gives
// 18.0000 in cst00 and 18.00 in cst00Layout300, which also loses pFCP. At 4.00, pRedBC of ICMSPart
// and pMVAST of ICMS90 still have two. One filled value can bring its neighbours along as zeros:
// vFCPST=1.50 in ICMS10 also writes vBCFCPST=0.00 and pFCPST=0.0000. ICMS90 does not do this for
// FCP, where pFCP is written alone.
const CasoICMS kRegimeNormal[] = {
    {CASO(cst00, c.CST = TCSTIcms::cst00; Proprio(c)),
     "ICMS(ICMS00(orig=0 CST=00 modBC=3 vBC=100.00 pICMS=18.0000 vICMS=18.00))"},
    {CASO(cst00SemModalidadeAlerta, c.CST = TCSTIcms::cst00; Proprio(c); c.modBC = TModBC::mbcNenhum),
     "ICMS(ICMS00(orig=0 CST=00 modBC= vBC=100.00 pICMS=18.0000 vICMS=18.00))", "N13", "Nenhum valor informado"},
    {CASO(cst30SemModalidadeSTAlerta, c.CST = TCSTIcms::cst30; SubstTrib(c); c.modBCST = TModBCST::mbstNenhum),
     "ICMS(ICMS30(orig=0 CST=30 modBCST= pMVAST=40.0000 vBCST=150.00 pICMSST=18.0000 vICMSST=9.00))", "N18",
     "Nenhum valor informado"},
    {CASO(cst00ComFCPSemBase, c.CST = TCSTIcms::cst00; Proprio(c); c.pFCP = Currency(2)),
     "ICMS(ICMS00(orig=0 CST=00 modBC=3 vBC=100.00 pICMS=18.0000 vICMS=18.00 pFCP=2.0000 vFCP=0.00))"},
    {CASO(cst00Layout300, c.CST = TCSTIcms::cst00; Proprio(c); c.pFCP = Currency(2); nfe.infNFe.versao = 3.00),
     "ICMS(ICMS00(orig=0 CST=00 modBC=3 vBC=100.00 pICMS=18.00 vICMS=18.00))"},
    {CASO(cst00OrigemImportada, c.CST = TCSTIcms::cst00; Proprio(c);
          c.orig = TOrigemMercadoria::oeEstrangeiraImportacaoDireta),
     "ICMS(ICMS00(orig=1 CST=00 modBC=3 vBC=100.00 pICMS=18.0000 vICMS=18.00))"},
    {CASO(cst10SemPartilha, c.CST = TCSTIcms::cst10; Proprio(c); SubstTrib(c); c.pRedBC = Currency(12)),
     "ICMS(ICMS10(orig=0 CST=10 modBC=3 vBC=100.00 pICMS=18.0000 vICMS=18.00 "
     "modBCST=4 pMVAST=40.0000 vBCST=150.00 pICMSST=18.0000 vICMSST=9.00))"},
    {CASO(cst10ComFCPEDesoneracaoST, c.CST = TCSTIcms::cst10; Proprio(c); SubstTrib(c); c.vBCFCP = Currency(100);
          c.pFCP = Currency(2); c.vFCP = Currency(2); c.vFCPST = C("1.50"); c.vICMSSTDeson = Currency(3);
          c.motDesICMSST = TMotDesICMS::mdi12),
     "ICMS(ICMS10(orig=0 CST=10 modBC=3 vBC=100.00 pICMS=18.0000 vICMS=18.00 vBCFCP=100.00 pFCP=2.0000 "
     "vFCP=2.00 modBCST=4 pMVAST=40.0000 vBCST=150.00 pICMSST=18.0000 vICMSST=9.00 vBCFCPST=0.00 "
     "pFCPST=0.0000 vFCPST=1.50 vICMSSTDeson=3.00 motDesICMSST=12))"},
    {CASO(cstPart10, c.CST = TCSTIcms::cstPart10; Proprio(c); SubstTrib(c); c.pRedBC = Currency(12);
          c.pBCOp = Currency(50); c.UFST = QStringLiteral("SP")),
     "ICMS(ICMSPart(orig=0 CST=10 modBC=3 vBC=100.00 pRedBC=12.00 pICMS=18.0000 vICMS=18.00 "
     "modBCST=4 pMVAST=40.0000 vBCST=150.00 pICMSST=18.0000 vICMSST=9.00 pBCOp=50.0000 UFST=SP))"},
    {CASO(cstPart10SemReducao, c.CST = TCSTIcms::cstPart10; Proprio(c); SubstTrib(c);
          c.UFST = QStringLiteral("SP")),
     "ICMS(ICMSPart(orig=0 CST=10 modBC=3 vBC=100.00 pICMS=18.0000 vICMS=18.00 "
     "modBCST=4 pMVAST=40.0000 vBCST=150.00 pICMSST=18.0000 vICMSST=9.00 pBCOp=0.0000 UFST=SP))"},
    {CASO(cst20ComDesoneracao, c.CST = TCSTIcms::cst20; Proprio(c); c.pRedBC = C("33.33");
          c.vICMSDeson = Currency(10); c.motDesICMS = TMotDesICMS::mdi9; c.indDeduzDeson = TIndicadorEx::tieSim),
     "ICMS(ICMS20(orig=0 CST=20 modBC=3 pRedBC=33.3300 vBC=100.00 pICMS=18.0000 vICMS=18.00 "
     "vICMSDeson=10.00 motDesICMS=9 indDeduzDeson=1))"},
    {CASO(cst20DesoneracaoLayout300, c.CST = TCSTIcms::cst20; Proprio(c); c.pRedBC = Currency(10);
          c.vICMSDeson = Currency(10); nfe.infNFe.versao = 3.00),
     "ICMS(ICMS20(orig=0 CST=20 modBC=3 pRedBC=10.00 vBC=100.00 pICMS=18.00 vICMS=18.00))"},
    {CASO(cst30, c.CST = TCSTIcms::cst30; SubstTrib(c); c.pFCPST = Currency(2); c.vICMSDeson = Currency(4);
          c.motDesICMS = TMotDesICMS::mdi90; c.indDeduzDeson = TIndicadorEx::tieNao),
     "ICMS(ICMS30(orig=0 CST=30 modBCST=4 pMVAST=40.0000 vBCST=150.00 pICMSST=18.0000 vICMSST=9.00 "
     "vBCFCPST=0.00 pFCPST=2.0000 vFCPST=0.00 vICMSDeson=4.00 motDesICMS=90 indDeduzDeson=0))"},
    {CASO(cst40, c.CST = TCSTIcms::cst40), "ICMS(ICMS40(orig=0 CST=40))"},
    {CASO(cst41ComDesoneracao, c.CST = TCSTIcms::cst41; c.vICMSDeson = Currency(10);
          c.motDesICMS = TMotDesICMS::mdi9),
     "ICMS(ICMS40(orig=0 CST=41 vICMSDeson=10.00 motDesICMS=9))"},
    {CASO(cst50Layout300, c.CST = TCSTIcms::cst50; c.vICMS = Currency(5); c.motDesICMS = TMotDesICMS::mdi7;
          nfe.infNFe.versao = 3.00),
     "ICMS(ICMS40(orig=0 CST=50 vICMS=5.00 motDesICMS=7))"},
    {CASO(cst51SemModalidade, c.CST = TCSTIcms::cst51; Proprio(c); c.modBC = TModBC::mbcNenhum;
          c.vICMSOp = Currency(18); c.pDif = Currency(100); c.vICMSDif = Currency(18); c.vICMS = Currency(0);
          c.cBenefRBC = QStringLiteral("PR800001")),
     "ICMS(ICMS51(orig=0 CST=51 pRedBC=0.0000 cBenefRBC=PR800001 vBC=100.00 pICMS=18.0000 vICMSOp=18.00 "
     "pDif=100.0000 vICMSDif=18.00 vICMS=0.00))"},
    {CASO(cst51ComFCPDiferido, c.CST = TCSTIcms::cst51; Proprio(c); c.pFCPDif = Currency(100);
          c.vFCPDif = Currency(2)),
     "ICMS(ICMS51(orig=0 CST=51 modBC=3 pRedBC=0.0000 vBC=100.00 pICMS=18.0000 vICMSOp=0.00 pDif=0.0000 "
     "vICMSDif=0.00 vICMS=18.00 pFCPDif=100.0000 vFCPDif=2.00))"},
    {CASO(cst60SemRetido, c.CST = TCSTIcms::cst60), "ICMS(ICMS60(orig=0 CST=60))"},
    {CASO(cst60ForcadoRejeicao938, c.CST = TCSTIcms::cst60;
          o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre),
     "ICMS(ICMS60(orig=0 CST=60 vBCSTRet=0.00 pST=0.0000 vICMSSubstituto=0.00 vICMSSTRet=0.00))"},
    {CASO(cst60ComRetidoEFCP, c.CST = TCSTIcms::cst60; c.vBCSTRet = Currency(80); c.pST = Currency(18);
          c.vICMSSTRet = C("14.40"); c.vFCPSTRet = C("1.60")),
     "ICMS(ICMS60(orig=0 CST=60 vBCSTRet=80.00 pST=18.0000 vICMSSTRet=14.40 vBCFCPSTRet=0.00 "
     "pFCPSTRet=0.0000 vFCPSTRet=1.60))"},
    {CASO(cst60EfetivoForcadoEmProducao, c.CST = TCSTIcms::cst60;
          o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSomenteProducao),
     "ICMS(ICMS60(orig=0 CST=60 pRedBCEfet=0.0000 vBCEfet=0.00 pICMSEfet=0.0000 vICMSEfet=0.00))"},
    {CASO(cst60EfetivoNaoForcadoEmHomologacao, c.CST = TCSTIcms::cst60;
          nfe.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
          o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSomenteProducao),
     "ICMS(ICMS60(orig=0 CST=60))"},
    {CASO(cst60EfetivoNaoForcadoSemConsumidorFinal, c.CST = TCSTIcms::cst60;
          nfe.ide.indFinal = TIndFinal::ifiNormal; o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSempre),
     "ICMS(ICMS60(orig=0 CST=60))"},
    {CASO(cst60Layout310, c.CST = TCSTIcms::cst60; c.vBCSTRet = Currency(80); c.vICMSSTRet = C("14.40");
          c.pST = Currency(18); c.vBCEfet = Currency(1); nfe.infNFe.versao = 3.10),
     "ICMS(ICMS60(orig=0 CST=60 vBCSTRet=80.00 vICMSSTRet=14.40))"},
    {CASO(cst70, c.CST = TCSTIcms::cst70; Proprio(c); SubstTrib(c); c.pRedBC = Currency(10);
          c.vFCP = Currency(2)),
     "ICMS(ICMS70(orig=0 CST=70 modBC=3 pRedBC=10.0000 vBC=100.00 pICMS=18.0000 vICMS=18.00 vBCFCP=0.00 "
     "pFCP=0.0000 vFCP=2.00 modBCST=4 pMVAST=40.0000 vBCST=150.00 pICMSST=18.0000 vICMSST=9.00))"},
    {CASO(cst70DesoneracaoLayout300, c.CST = TCSTIcms::cst70; Proprio(c); SubstTrib(c); c.pRedBC = Currency(10);
          c.vICMSDeson = Currency(3); c.motDesICMS = TMotDesICMS::mdi3; c.indDeduzDeson = TIndicadorEx::tieSim;
          nfe.infNFe.versao = 3.00),
     "ICMS(ICMS70(orig=0 CST=70 modBC=3 pRedBC=10.00 vBC=100.00 pICMS=18.00 vICMS=18.00 modBCST=4 "
     "pMVAST=40.00 vBCST=150.00 pICMSST=18.00 vICMSST=9.00 vICMSDeson=3.00 motDesICMS=3))"},
    {CASO(cst90Vazio, c.CST = TCSTIcms::cst90), "ICMS(ICMS90(orig=0 CST=90))"},
    {CASO(cst90Completo, c.CST = TCSTIcms::cst90; Proprio(c); SubstTrib(c); c.pRedBC = Currency(5);
          c.pFCP = Currency(1); c.vICMSDeson = Currency(2); c.motDesICMS = TMotDesICMS::mdi9),
     "ICMS(ICMS90(orig=0 CST=90 modBC=3 vBC=100.00 pRedBC=5.0000 pICMS=18.0000 vICMS=18.00 pFCP=1.0000 "
     "modBCST=4 pMVAST=40.00 vBCST=150.00 pICMSST=18.0000 vICMSST=9.00 vICMSDeson=2.00 motDesICMS=9))"},
    {CASO(cst90SoAliquotaST, c.CST = TCSTIcms::cst90; c.pICMSST = Currency(12)),
     "ICMS(ICMS90(orig=0 CST=90 modBCST=0 vBCST=0.00 pICMSST=12.0000 vICMSST=0.00))"},
    // ICMSPart has no FCP nor relieved ICMS: they are not written, and an alert says so.
    {CASO(cstPart90, c.CST = TCSTIcms::cstPart90; Proprio(c); c.pFCP = Currency(2); c.vICMSDeson = Currency(2);
          c.UFST = QStringLiteral("SC"); c.pBCOp = Currency(60)),
     "ICMS(ICMSPart(orig=0 CST=90 modBC=3 vBC=100.00 pICMS=18.0000 vICMS=18.00 pBCOp=60.0000 UFST=SC))", "N17a",
     "Não permitido no grupo ICMSPart (valor não gerado)"},
    {CASO(cstRep41, c.CST = TCSTIcms::cstRep41; c.vBCSTRet = Currency(80); c.vICMSSTRet = C("14.40");
          c.vBCSTDest = Currency(90); c.vICMSSTDest = Currency(9)),
     "ICMS(ICMSST(orig=0 CST=41 vBCSTRet=80.00 vICMSSTRet=14.40 vBCSTDest=90.00 vICMSSTDest=9.00))"},
    {CASO(cstRep41Forcado938, c.CST = TCSTIcms::cstRep41; c.pFCPSTRet = Currency(2);
          o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSomenteProducao),
     "ICMS(ICMSST(orig=0 CST=41 vBCSTRet=0.00 pST=0.0000 vICMSSubstituto=0.00 vICMSSTRet=0.00 "
     "pFCPSTRet=2.0000 vBCSTDest=0.00 vICMSSTDest=0.00))"},
    {CASO(cstRep60Layout400, c.CST = TCSTIcms::cstRep60; c.vBCSTRet = Currency(80); c.pST = Currency(18)),
     "ICMS(ICMSST(orig=0 CST=60 vBCSTRet=80.00 pST=18.0000 vICMSSTRet=0.00 vBCSTDest=0.00 vICMSSTDest=0.00))"},
    {CASO(cstRep60Layout310, c.CST = TCSTIcms::cstRep60; c.vBCSTRet = Currency(80); c.pST = Currency(18);
          nfe.infNFe.versao = 3.10),
     "ICMS(ICMS60(orig=0 CST=60 vBCSTRet=80.00 vICMSSTRet=0.00 vBCSTDest=0.00 vICMSSTDest=0.00))"},
    {CASO(cst80, c.CST = TCSTIcms::cst80; Proprio(c)), "ICMS(ICMS80(orig=0 CST=80))"},
    {CASO(cst81, c.CST = TCSTIcms::cst81), "ICMS(ICMS81(orig=0 CST=81))"},
    // A code without a group of the regime: no nested ICMS/ICMS (schema-invalid), an alert instead.
    {CASO(cst45SemGrupoProprio, c.CST = TCSTIcms::cst45; Proprio(c)), "ICMS=", "N12",
     "o CST não tem grupo de ICMS no regime do emitente (CRT)"},
    {CASO(cstSN, c.CST = TCSTIcms::cstICMSSN), "ICMS=", "N12", "o CST não tem grupo de ICMS no regime do emitente (CRT)"},
    {CASO(cstVazioAlerta, c.CSOSN = TCSOSNIcms::csosn102), "ICMS=", "N12",
     "o CST não tem grupo de ICMS no regime do emitente (CRT)"},
    {CASO(origemVaziaAlerta, c.CST = TCSTIcms::cst40; c.orig = TOrigemMercadoria::oeVazio),
     "ICMS(ICMS40(orig= CST=40))", "N11", "Nenhum valor informado"},
    {CASO(crt2SegueRegimeNormal, c.CST = TCSTIcms::cst00; c.CSOSN = TCSOSNIcms::csosn102; Proprio(c);
          nfe.emit.CRT = TCRTNFe::crtnSimplesExcessoSublimite),
     "ICMS(ICMS00(orig=0 CST=00 modBC=3 vBC=100.00 pICMS=18.0000 vICMS=18.00))"},
};

// Three cst60 rows vary one condition at a time around the effective-ICMS tags: fgtSomenteProducao
// writes them as zeros in production, nothing appears once tpAmb is homologation, and even
// fgtSempre writes nothing when indFinal is ifiNormal. The option for 938 likewise forces the
// retained block, including a zero vICMSSubstituto that cst60ComRetidoEFCP leaves out. cstRep60
// goes to ICMSST at 4.00 but to ICMS60 at 3.10, there without pST.
INSTANTIATE_TEST_SUITE_P(RegimeNormal, EscritorICMS, testing::ValuesIn(kRegimeNormal), NomeCaso);

// Sets the CRT before the body runs, over the regime normal that GerarICMS put there. The comma
// rule of CASO holds here too, since corpo is passed on to it.
#define CASOSN(nome, corpo) CASO(nome, nfe.emit.CRT = TCRTNFe::crtnSimplesNacional; corpo)

// Several codes share a group: 102, 103, 300 and 400 are written in ICMSSN102, 202 and 203 in
// ICMSSN202. ICMSSN202 drops a filled pCredSN, which ICMSSN201 writes. An empty 201 still carries
// its ST and credit tags as zeros, whereas 500 and 900 leave out blocks with nothing in them. An
// empty origin is skipped without an alert in 102 and 900, unlike CST 40, which writes orig= and
// raises N11. With no CSOSN the group has no number in its name and N12a is raised.
const CasoICMS kSimples[] = {
    {CASOSN(csosn101, c.CSOSN = TCSOSNIcms::csosn101; c.pCredSN = C("1.25"); c.vCredICMSSN = C("3.10")),
     "ICMS(ICMSSN101(orig=0 CSOSN=101 pCredSN=1.2500 vCredICMSSN=3.10))"},
    {CASOSN(csosn102SemOrigem, c.CSOSN = TCSOSNIcms::csosn102; c.orig = TOrigemMercadoria::oeVazio),
     "ICMS(ICMSSN102(CSOSN=102))"},
    {CASOSN(csosn102, c.CSOSN = TCSOSNIcms::csosn102; Proprio(c)), "ICMS(ICMSSN102(orig=0 CSOSN=102))"},
    {CASOSN(csosn103, c.CSOSN = TCSOSNIcms::csosn103), "ICMS(ICMSSN102(orig=0 CSOSN=103))"},
    {CASOSN(csosn300, c.CSOSN = TCSOSNIcms::csosn300), "ICMS(ICMSSN102(orig=0 CSOSN=300))"},
    {CASOSN(csosn400, c.CSOSN = TCSOSNIcms::csosn400), "ICMS(ICMSSN102(orig=0 CSOSN=400))"},
    {CASOSN(csosn201Vazio, c.CSOSN = TCSOSNIcms::csosn201),
     "ICMS(ICMSSN201(orig=0 CSOSN=201 modBCST=0 vBCST=0.00 pICMSST=0.0000 vICMSST=0.00 pCredSN=0.0000 "
     "vCredICMSSN=0.00))"},
    {CASOSN(csosn201, c.CSOSN = TCSOSNIcms::csosn201; SubstTrib(c); c.pCredSN = C("2.56");
            c.vCredICMSSN = C("2.56")),
     "ICMS(ICMSSN201(orig=0 CSOSN=201 modBCST=4 pMVAST=40.0000 vBCST=150.00 pICMSST=18.0000 vICMSST=9.00 "
     "pCredSN=2.5600 vCredICMSSN=2.56))"},
    {CASOSN(csosn202ComFCPST, c.CSOSN = TCSOSNIcms::csosn202; SubstTrib(c); c.vBCFCPST = Currency(150);
            c.pFCPST = Currency(2); c.vFCPST = Currency(3); c.pCredSN = Currency(1)),
     "ICMS(ICMSSN202(orig=0 CSOSN=202 modBCST=4 pMVAST=40.0000 vBCST=150.00 pICMSST=18.0000 vICMSST=9.00 "
     "vBCFCPST=150.00 pFCPST=2.0000 vFCPST=3.00))"},
    {CASOSN(csosn203, c.CSOSN = TCSOSNIcms::csosn203; SubstTrib(c); c.pCredSN = Currency(1)),
     "ICMS(ICMSSN202(orig=0 CSOSN=203 modBCST=4 pMVAST=40.0000 vBCST=150.00 pICMSST=18.0000 vICMSST=9.00))"},
    {CASOSN(csosn500SemRetido, c.CSOSN = TCSOSNIcms::csosn500), "ICMS(ICMSSN500(orig=0 CSOSN=500))"},
    {CASOSN(csosn500Forcado938EmHomologacao, c.CSOSN = TCSOSNIcms::csosn500;
            nfe.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
            o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSomenteHomologacao),
     "ICMS(ICMSSN500(orig=0 CSOSN=500 vBCSTRet=0.00 pST=0.0000 vICMSSubstituto=0.00 vICMSSTRet=0.00))"},
    {CASOSN(csosn500Completo, c.CSOSN = TCSOSNIcms::csosn500; c.vBCSTRet = Currency(80); c.pST = Currency(18);
            c.vICMSSubstituto = Currency(5); c.vICMSSTRet = C("14.40"); c.vBCFCPSTRet = Currency(80);
            c.pFCPSTRet = Currency(2); c.vFCPSTRet = C("1.60"); c.pRedBCEfet = Currency(10);
            c.vBCEfet = Currency(90); c.pICMSEfet = Currency(18); c.vICMSEfet = C("16.20")),
     "ICMS(ICMSSN500(orig=0 CSOSN=500 vBCSTRet=80.00 pST=18.0000 vICMSSubstituto=5.00 vICMSSTRet=14.40 "
     "vBCFCPSTRet=80.00 pFCPSTRet=2.0000 vFCPSTRet=1.60 pRedBCEfet=10.0000 vBCEfet=90.00 pICMSEfet=18.0000 "
     "vICMSEfet=16.20))"},
    {CASOSN(csosn900SoCredito, c.CSOSN = TCSOSNIcms::csosn900; c.pCredSN = C("1.25"); c.vCredICMSSN = C("3.10")),
     "ICMS(ICMSSN900(orig=0 CSOSN=900 pCredSN=1.2500 vCredICMSSN=3.10))"},
    {CASOSN(csosn900Completo, c.CSOSN = TCSOSNIcms::csosn900; Proprio(c); SubstTrib(c); c.pRedBC = Currency(5);
            c.pMVAST = Currency(0); c.vFCPST = Currency(1)),
     "ICMS(ICMSSN900(orig=0 CSOSN=900 modBC=3 vBC=100.00 pRedBC=5.0000 pICMS=18.0000 vICMS=18.00 modBCST=4 "
     "vBCST=150.00 pICMSST=18.0000 vICMSST=9.00 vBCFCPST=0.00 pFCPST=0.0000 vFCPST=1.00))"},
    {CASOSN(csosn900SemOrigem, c.CSOSN = TCSOSNIcms::csosn900; c.orig = TOrigemMercadoria::oeVazio),
     "ICMS(ICMSSN900(CSOSN=900))"},
    {CASOSN(csosnVazioAlerta, c.CST = TCSTIcms::cst00), "ICMS(ICMSSN(orig=0 CSOSN=))", "N12a",
     "Nenhum valor informado"},
    {CASO(meiSegueSimples, nfe.emit.CRT = TCRTNFe::crtnMEI; c.CSOSN = TCSOSNIcms::csosn102;
          c.CST = TCSTIcms::cst00),
     "ICMS(ICMSSN102(orig=0 CSOSN=102))"},
};

INSTANTIATE_TEST_SUITE_P(Simples, EscritorICMS, testing::ValuesIn(kSimples), NomeCaso);

// Values follow from quantity and rate: 1000 at 1.47 is 1470.00 and 20 at 1.12 is 22.40. In the
// partial deferral, 100 at 1.47 is 147.00 and 5% of that, 7.35, is deferred, leaving 139.65. pDif
// changes its places with the value: 100 is written as 100.00, 5 as 5.0000, and 33.3333 is kept in
// full but raises the length alert N15. In CST 15 the reduction is written in the row that has
// both an own quantity and a reason, and not in the row that has neither.
const CasoICMS kMonofasico[] = {
    {CASO(cst02, c.CST = TCSTIcms::cst02; c.qBCMono = Currency(1000); c.adRemICMS = C("1.4700");
          c.vICMSMono = Currency(1470)),
     "ICMS(ICMS02(orig=0 CST=02 qBCMono=1000.0000 adRemICMS=1.4700 vICMSMono=1470.00))"},
    {CASO(cst15SemQuantidadePropria, c.CST = TCSTIcms::cst15; c.pRedAdRem = Currency(10);
          c.qBCMonoReten = Currency(50)),
     "ICMS(ICMS15(orig=0 CST=15 qBCMono=0.0000 adRemICMS=0.0000 vICMSMono=0.00 qBCMonoReten=50.0000 "
     "adRemICMSReten=0.0000 vICMSMonoReten=0.00))"},
    {CASO(cst15ComReducao, c.CST = TCSTIcms::cst15; c.qBCMono = Currency(1000); c.pRedAdRem = Currency(10);
          c.motRedAdRem = TmotRedAdRem::motOutros),
     "ICMS(ICMS15(orig=0 CST=15 qBCMono=1000.0000 adRemICMS=0.0000 vICMSMono=0.00 qBCMonoReten=0.0000 "
     "adRemICMSReten=0.0000 vICMSMonoReten=0.00 pRedAdRem=10.00 motRedAdRem=9))"},
    {CASO(cst53DiferimentoTotal, c.CST = TCSTIcms::cst53; c.qBCMono = Currency(100); c.pDif = Currency(100);
          c.vICMSMonoDif = Currency(147)),
     "ICMS(ICMS53(orig=0 CST=53 qBCMono=100.0000 pDif=100.00 vICMSMonoDif=147.00))"},
    {CASO(cst53DiferimentoParcial, c.CST = TCSTIcms::cst53; c.qBCMono = Currency(100); c.adRemICMS = C("1.47");
          c.vICMSMonoOp = Currency(147); c.pDif = Currency(5); c.vICMSMono = C("139.65")),
     "ICMS(ICMS53(orig=0 CST=53 qBCMono=100.0000 adRemICMS=1.4700 vICMSMonoOp=147.00 pDif=5.0000 "
     "vICMSMono=139.65))"},
    {CASO(cst53DiferimentoLongoAlerta, c.CST = TCSTIcms::cst53; c.pDif = C("33.3333")),
     "ICMS(ICMS53(orig=0 CST=53 qBCMono=0.0000 pDif=33.3333))", "N15", "Tamanho maior que o máximo permitido"},
    {CASO(cst61, c.CST = TCSTIcms::cst61; c.qBCMonoRet = Currency(20); c.adRemICMSRet = C("1.12");
          c.vICMSMonoRet = C("22.40")),
     "ICMS(ICMS61(orig=0 CST=61 qBCMonoRet=20.0000 adRemICMSRet=1.1200 vICMSMonoRet=22.40))"},
    {CASO(cst61AntesDoCRTSimples, nfe.emit.CRT = TCRTNFe::crtnSimplesNacional; c.CST = TCSTIcms::cst61;
          c.CSOSN = TCSOSNIcms::csosn102),
     "ICMS(ICMS61(orig=0 CST=61 qBCMonoRet=0.0000 adRemICMSRet=0.0000 vICMSMonoRet=0.00))"},
};

// The last row pins the order of the decisions: CST 61 is looked at before the CRT, so an issuer
// of the Simples with CSOSN 102 filled still gets ICMS61 and no ICMSSN102.
INSTANTIATE_TEST_SUITE_P(Monofasico, EscritorICMS, testing::ValuesIn(kMonofasico), NomeCaso);

} // namespace

TEST(EscritorICMSDescricoes, AlertaLevaDescricaoDoCatalogo)
{
    // An empty UF of ICMSPart and an over-long pRedBC: each alert names its field.
    const ResultadoICMS r = GerarICMS([](TNFe &, TICMS &c, TNFeXmlWriterOptions &) {
        // UFST stays empty after the reset in GerarICMS, and ICMSPart requires it, which is what
        // raises N24.
        c.CST = TCSTIcms::cstPart10;
        // Four digits before the point are more than this percentage can take, so the alert is
        // about size and not about a missing value.
        c.pRedBC = C("1234.5");
    });
    EXPECT_TRUE(TemAlerta(r.alertas, QStringLiteral("N24"),
                          QStringLiteral("UFST(UF para qual é devido o ICMS ST) - Nenhum valor informado")))
        << r.alertas.join('\n').toStdString();
    EXPECT_TRUE(TemAlerta(r.alertas, QStringLiteral("N14"),
                          QStringLiteral("pRedBC(Percentual da Redução de BC) - Tamanho maior que o máximo permitido")))
        << r.alertas.join('\n').toStdString();
}

TEST(EscritorICMSDescricoes, ICMSSTTemDescricoesProprias)
{
    const ResultadoICMS r = GerarICMS([](TNFe &, TICMS &c, TNFeXmlWriterOptions &) {
        c.CST = TCSTIcms::cstRep41;
        c.vBCSTRet = Currency::fromInt64(10000000000000LL); // 14 digits before the point
        // Has to be set by itself: ICMSST can write one FCP field without the others, as
        // cstRep41Forcado938 shows with pFCPSTRet, so vBCSTRet would not bring this tag into the
        // XML.
        c.vBCFCPSTRet = Currency::fromInt64(10000000000000LL);
    });
    // Only the description in brackets is compared. The reason given in the alert may change
    // without failing this test; the wording for this group may not.
    EXPECT_TRUE(TemAlerta(r.alertas, QStringLiteral("N26"), QStringLiteral("(BC do ICMS ST retido)")))
        << r.alertas.join('\n').toStdString();
    EXPECT_TRUE(TemAlerta(r.alertas, QStringLiteral("N27a"), QStringLiteral("(Valor da Base de Cálculo do FCP)")))
        << r.alertas.join('\n').toStdString();
}
