// Every ICMS group of the item, model -> XML -> model: each field the group
// carries is given a value of its own, the note is written, checked against the
// schema and read back, and the item's ICMS must come back equal. The writer
// and the reader take their value fields from one tag-to-field table, so a tag
// bound to the wrong field, or a field one direction forgets, shows here.
#include "IdaEVolta.h"

#include "nfe/xml/NFeICMSValores.h"
#include "dfe/xml/ZIDeCamposICMS.h"

#include <QStringList>
#include <gtest/gtest.h>

using NFeICMS::ValorICMS;

namespace {

struct CasoICMS {
    const char *nome;
    TCRTNFe crt;
    TCSTIcms cst;
    TCSOSNIcms csosn;
    const char *grupo;  // the element written under <ICMS>
    const char *campos; // every tag the group carries besides orig and CST/CSOSN
};

void PrintTo(const CasoICMS &c, std::ostream *os) { *os << c.nome; }

constexpr auto RN = TCRTNFe::crtnRegimeNormal;
constexpr auto SN = TCRTNFe::crtnSimplesNacional;
constexpr auto SEM_CSOSN = TCSOSNIcms::csosnVazio;
constexpr auto SEM_CST = TCSTIcms::cstVazio;

#define PROPRIO "modBC vBC pICMS vICMS "
#define FCP "vBCFCP pFCP vFCP "
#define ST "modBCST pMVAST pRedBCST vBCST pICMSST vICMSST "
#define FCPST "vBCFCPST pFCPST vFCPST "
#define DESON "vICMSDeson motDesICMS indDeduzDeson "
#define DESONST "vICMSSTDeson motDesICMSST "
#define EFETIVO "pRedBCEfet vBCEfet pICMSEfet vICMSEfet "
#define RETIDO "vBCSTRet pST vICMSSubstituto vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet " EFETIVO

const CasoICMS kCasos[] = {
    {"CST00", RN, TCSTIcms::cst00, SEM_CSOSN, "ICMS00", PROPRIO "pFCP vFCP"},
    {"CST10", RN, TCSTIcms::cst10, SEM_CSOSN, "ICMS10", PROPRIO FCP ST FCPST DESONST},
    {"CST20", RN, TCSTIcms::cst20, SEM_CSOSN, "ICMS20", PROPRIO "pRedBC " FCP DESON},
    {"CST30", RN, TCSTIcms::cst30, SEM_CSOSN, "ICMS30", ST FCPST DESON},
    {"CST40", RN, TCSTIcms::cst40, SEM_CSOSN, "ICMS40", DESON},
    {"CST41", RN, TCSTIcms::cst41, SEM_CSOSN, "ICMS40", DESON},
    {"CST50", RN, TCSTIcms::cst50, SEM_CSOSN, "ICMS40", DESON},
    {"CST51", RN, TCSTIcms::cst51, SEM_CSOSN, "ICMS51",
     PROPRIO "pRedBC cBenefRBC vICMSOp pDif vICMSDif " FCP "pFCPDif vFCPDif vFCPEfet"},
    {"CST60", RN, TCSTIcms::cst60, SEM_CSOSN, "ICMS60", RETIDO},
    {"CST70", RN, TCSTIcms::cst70, SEM_CSOSN, "ICMS70", PROPRIO "pRedBC " FCP ST FCPST DESON DESONST},
    {"CST90", RN, TCSTIcms::cst90, SEM_CSOSN, "ICMS90", PROPRIO "pRedBC " FCP ST FCPST DESON DESONST},
    {"Partilha10", RN, TCSTIcms::cstPart10, SEM_CSOSN, "ICMSPart", PROPRIO "pRedBC " ST FCPST "pBCOp UFST"},
    {"Partilha90", RN, TCSTIcms::cstPart90, SEM_CSOSN, "ICMSPart", PROPRIO "pRedBC " ST "pBCOp UFST"},
    {"Repasse41", RN, TCSTIcms::cstRep41, SEM_CSOSN, "ICMSST",
     "vBCSTRet pST vICMSSubstituto vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet vBCSTDest vICMSSTDest " EFETIVO},
    {"Repasse60", RN, TCSTIcms::cstRep60, SEM_CSOSN, "ICMSST",
     "vBCSTRet pST vICMSSubstituto vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet vBCSTDest vICMSSTDest " EFETIVO},
    {"Mono02", RN, TCSTIcms::cst02, SEM_CSOSN, "ICMS02", "qBCMono adRemICMS vICMSMono"},
    {"Mono15", RN, TCSTIcms::cst15, SEM_CSOSN, "ICMS15",
     "qBCMono adRemICMS vICMSMono qBCMonoReten adRemICMSReten vICMSMonoReten pRedAdRem motRedAdRem"},
    {"Mono53", RN, TCSTIcms::cst53, SEM_CSOSN, "ICMS53", "qBCMono adRemICMS vICMSMonoOp pDif vICMSMonoDif vICMSMono"},
    {"Mono61", RN, TCSTIcms::cst61, SEM_CSOSN, "ICMS61", "qBCMonoRet adRemICMSRet vICMSMonoRet"},
    {"CSOSN101", SN, SEM_CST, TCSOSNIcms::csosn101, "ICMSSN101", "pCredSN vCredICMSSN"},
    {"CSOSN102", SN, SEM_CST, TCSOSNIcms::csosn102, "ICMSSN102", ""},
    {"CSOSN103", SN, SEM_CST, TCSOSNIcms::csosn103, "ICMSSN102", ""},
    {"CSOSN300", SN, SEM_CST, TCSOSNIcms::csosn300, "ICMSSN102", ""},
    {"CSOSN400", SN, SEM_CST, TCSOSNIcms::csosn400, "ICMSSN102", ""},
    {"CSOSN201", SN, SEM_CST, TCSOSNIcms::csosn201, "ICMSSN201", ST FCPST "pCredSN vCredICMSSN"},
    {"CSOSN202", SN, SEM_CST, TCSOSNIcms::csosn202, "ICMSSN202", ST FCPST},
    {"CSOSN203", SN, SEM_CST, TCSOSNIcms::csosn203, "ICMSSN202", ST FCPST},
    {"CSOSN500", SN, SEM_CST, TCSOSNIcms::csosn500, "ICMSSN500", RETIDO},
    {"CSOSN900", SN, SEM_CST, TCSOSNIcms::csosn900, "ICMSSN900", PROPRIO "pRedBC " ST FCPST "pCredSN vCredICMSSN"},
};

#undef PROPRIO
#undef FCP
#undef ST
#undef FCPST
#undef DESON
#undef DESONST
#undef EFETIVO
#undef RETIDO

// A value of its own for the i-th field of the table, in the field's format and
// size: amounts with two places, rates with two (some groups write them with two
// only), quantities and ad rem rates with four.
Currency ValorProprio(const ValorICMS &v, int i)
{
    const CamposICMS::Campo campo = CamposICMS::CampoDe(QLatin1String(v.tag));
    QString texto;
    switch (campo.formato) {
    case CamposICMS::Formato::Dec4: texto = QStringLiteral("%1.%2").arg(1 + i % 9).arg(1001 + i); break;
    case CamposICMS::Formato::Percent: texto = QStringLiteral("%1.%2").arg(1 + i % 60).arg(11 + i); break;
    default: // a short amount (a reduction rate) stays within its size
        texto = QStringLiteral("%1.%2").arg(campo.max <= 5 ? 1 + i % 60 : 1000 + i).arg(11 + i);
        break;
    }
    return Currency::parse(texto);
}

// Sets the code or text field of a tag outside the value table; false for a tag
// this test does not know.
bool PreencherCodigo(TICMS &c, const QString &tag)
{
    if (tag == QLatin1String("modBC"))
        c.modBC = TModBC::mbcValorOperacao;
    else if (tag == QLatin1String("modBCST"))
        c.modBCST = TModBCST::mbstMargemValorAgregado;
    else if (tag == QLatin1String("motDesICMS"))
        c.motDesICMS = TMotDesICMS::mdi9;
    else if (tag == QLatin1String("motDesICMSST"))
        c.motDesICMSST = TMotDesICMS::mdi12;
    else if (tag == QLatin1String("indDeduzDeson"))
        c.indDeduzDeson = TIndicadorEx::tieSim;
    else if (tag == QLatin1String("UFST"))
        c.UFST = QStringLiteral("SP");
    else if (tag == QLatin1String("cBenefRBC"))
        c.cBenefRBC = QStringLiteral("PR800001");
    else if (tag == QLatin1String("motRedAdRem"))
        c.motRedAdRem = TmotRedAdRem::motOutros;
    else
        return false;
    return true;
}

class IdaEVoltaICMS : public ::testing::TestWithParam<CasoICMS>
{
};

} // namespace

TEST_P(IdaEVoltaICMS, GrupoVoltaIgualEValidoNoSchema)
{
    const CasoICMS &caso = GetParam();
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.emit.CRT = caso.crt;
    TICMS &c = nfe.det.GetItem(0)->imposto.ICMS;
    c = TICMS{};
    // A code the group has no place for reads back as not informed.
    c.modBC = TModBC::mbcNenhum;
    c.modBCST = TModBCST::mbstNenhum;
    c.motDesICMS = TMotDesICMS::mdiNenhum;
    c.motDesICMSST = TMotDesICMS::mdiNenhum;
    c.orig = TOrigemMercadoria::oeEstrangeiraAdquiridaBrasil;
    c.CST = caso.cst;
    c.CSOSN = caso.csosn;

    const QStringList campos = QString::fromLatin1(caso.campos).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::vector<ValorICMS> &tabela = NFeICMS::Valores();
    for (const QString &tag : campos) {
        bool achou = PreencherCodigo(c, tag);
        for (size_t i = 0; i < tabela.size() && !achou; ++i)
            if (tag == QLatin1String(tabela[i].tag)) {
                c.*tabela[i].membro = ValorProprio(tabela[i], int(i));
                achou = true;
            }
        ASSERT_TRUE(achou) << "tag desconhecida no caso: " << tag.toStdString();
    }
    const TICMS original = c;

    const NotaIdaEVolta n = EscreverValidarELer(nfe);
    ConsultaXml q(n.xml);
    ASSERT_TRUE(q.Valido());
    const QString grupo = QStringLiteral("//n:det/n:imposto/n:ICMS/n:") + QLatin1String(caso.grupo);
    ASSERT_EQ(q.Conta(grupo), 1) << n.xml.toStdString();
    for (const QString &tag : campos)
        EXPECT_EQ(q.Conta(grupo + QStringLiteral("/n:") + tag), 1) << tag.toStdString() << " fora do grupo";
    ASSERT_EQ(n.lida->det.Count(), 1);
    const TICMS &v = n.lida->det.GetItem(0)->imposto.ICMS;
    for (const ValorICMS &campo : tabela)
        EXPECT_EQ(v.*campo.membro, original.*campo.membro) << campo.tag;
    EXPECT_EQ(v.orig, original.orig);
    EXPECT_EQ(v.CST, original.CST);
    EXPECT_EQ(v.CSOSN, original.CSOSN);
    EXPECT_EQ(v.modBC, original.modBC);
    EXPECT_EQ(v.modBCST, original.modBCST);
    EXPECT_EQ(v.motDesICMS, original.motDesICMS);
    EXPECT_EQ(v.motDesICMSST, original.motDesICMSST);
    EXPECT_EQ(v.indDeduzDeson, original.indDeduzDeson);
    EXPECT_EQ(v.UFST, original.UFST);
    EXPECT_EQ(v.cBenefRBC, original.cBenefRBC);
    EXPECT_EQ(v.motRedAdRem, original.motRedAdRem);
}

INSTANTIATE_TEST_SUITE_P(TodosOsGrupos, IdaEVoltaICMS, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoICMS> &i) { return std::string(i.param.nome); });

// The writer's value fields come only from the shared table: a tag the table
// does not hold is a fault of the writer and stops the generation loudly
// instead of writing a zero.
TEST(IdaEVoltaICMSTabela, TagForaDaTabelaRecusada)
{
    TICMS c;
    c.vBC = Currency::parse(QStringLiteral("12345678901234.56"));
    EXPECT_EQ(NFeICMS::Valor(c, QStringLiteral("vBC")), c.vBC);
    EXPECT_THROW(NFeICMS::Valor(c, QStringLiteral("modBC")), std::logic_error);
    EXPECT_THROW(NFeICMS::Valor(c, QStringLiteral("vBCOutraUF")), std::logic_error);
}
