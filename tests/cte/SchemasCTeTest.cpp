// Our CT-e code tables against the xs:enumeration values of the official CT-e schemas.
#include "cte/model/ZIDeConversaoCTe.h"

#include "dfe/xml/ZIDeXmlDocument.h"
#include "testutil/Ambiente.h"
#include "testutil/schemas/EnumeracoesSchema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

using namespace cte;

namespace {

// Loads the listed schema files afresh before each test and keeps their enumeration values in s,
// where the tests look them up by element name. GTEST_FAIL is fatal, so when the files cannot be
// loaded the test body does not run at all and no table is compared with an empty set.
class SchemasCTeTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString recursos = Ambiente::pastaRecursos();
        const QStringList arquivos = {
            QStringLiteral("cteTiposBasico_v4.00.xsd"),     QStringLiteral("cteModalAereo_v4.00.xsd"),
            QStringLiteral("cteModalAquaviario_v4.00.xsd"), QStringLiteral("cteModalDutoviario_v4.00.xsd"),
            QStringLiteral("cteModalFerroviario_v4.00.xsd"), QStringLiteral("cteModalRodoviario_v4.00.xsd"),
            QStringLiteral("cteModalRodoviarioOS_v4.00.xsd"), QStringLiteral("cteMultiModal_v4.00.xsd"),
            QStringLiteral("tiposGeralCTe_v4.00.xsd"),      QStringLiteral("GTVe_v4.00.xsd")};
        // The empty check comes first because, without a resource folder, the joined path would be
        // relative to whatever directory the test runs in.
        if (recursos.isEmpty() || !s.Carregar(QDir(recursos).filePath(QStringLiteral("schemas/cte")), arquivos))
            GTEST_FAIL() << "Pasta de schemas CT-e ausente.";
    }
    EnumeracoesSchema s;
};

} // namespace

TEST_F(SchemasCTeTeste, IdentificacaoEComplemento)
{
    // Voiding ("2") belongs to the older layouts.
    CONTIDO(s.Valores("tpCTe"), Codigos<TpcteTipoCTe>(TipoCTeToStr, 7));
    IGUAIS(s.Valores("tpServ"), Codigos<TpcteTipoServico>(TipoServicoToStr, 9));
    IGUAIS(s.Valores("retira"), Codigos<TpcteRetira>(RetiraToStr, 2));
    IGUAIS(s.Valores("toma"), Codigos<TpcteTomador>(TomadorToStr, 5));
    // "-1" stands for "no group" and is never written.
    CONTIDO(s.Valores("tpPer"), Codigos<TpcteTipoDataPeriodo>(TipoDataPeriodoToStr, 6));
    CONTIDO(s.Valores("tpHor"), Codigos<TpcteTipoHorarioIntervalo>(TipoHorarioIntervaloToStr, 6));
    IGUAIS(s.Valores("CRT"), Codigos<TCRT>(CRTCTeToStr, 5));
    CONTIDO(s.Valores("respSeg"), Codigos<TpcteRspSeg>(RspSegToStr, 6));
}

TEST_F(SchemasCTeTeste, DocumentosECarga)
{
    // tpDoc is the name of more than one element, each with its own list of codes. The second
    // argument narrows the lookup to the one under that parent: infOutros here, idDocAntPap on the
    // next line.
    IGUAIS(s.Valores("tpDoc", "infOutros"), Codigos<TpcteTipoDocumento>(TipoDocumentoToStr, 5));
    CONTIDO(s.Valores("tpDoc", "idDocAntPap"), Codigos<TpcteTipoDocumentoAnterior>(TipoDocumentoAnteriorToStr, 15));
    IGUAIS(s.Valores("cUnid", "infQ"), Codigos<TUnidMed>(CUnidParaStr, 6));
    // The opposite direction: each code the schema allows must also be accepted when read. ok
    // starts false on each pass so that an earlier success cannot hide a refusal. The returned
    // unit is not compared, so this shows acceptance, not that the code maps to the right unit.
    for (const QString &c : s.Valores("cUnid", "infQ")) {
        bool ok = false;
        StrToCUnidCTe(ok, c);
        EXPECT_TRUE(ok) << c.toStdString();
    }
    IGUAIS(s.Valores("tpPrest"), Codigos<TtpPrest>(tpPrestToStr, 2));
}

TEST_F(SchemasCTeTeste, Modais)
{
    IGUAIS(s.Valores("cInfManu"), Codigos<TpInfManu>(InfManuToStr, 16));
    IGUAIS(s.Valores("uniAP"), Codigos<TpUniMed>(UniMedToStr, 5));
    IGUAIS(s.Valores("direc"), Codigos<TpcteDirecao>(DirecaoToStr, 4));
    IGUAIS(s.Valores("tpTraf"), Codigos<TpcteTipoTrafego>(TipoTrafegoToStr, 4));
    // respFat and ferrEmi share one enum and one conversion, so a change to that table for one
    // element changes what is written for the other.
    IGUAIS(s.Valores("respFat"), Codigos<TpcteTrafegoMutuo>(TrafegoMutuoToStr, 2));
    IGUAIS(s.Valores("ferrEmi"), Codigos<TpcteTrafegoMutuo>(TrafegoMutuoToStr, 2));
    IGUAIS(s.Valores("classDuto"), Codigos<TclassDuto>(classDutoToStr, 4));
    IGUAIS(s.Valores("tpContratacao"), Codigos<TtpContratacao>(tpContratacaoToStr, 4));
    IGUAIS(s.Valores("indNegociavel"), Codigos<TpcnindNegociavel>(indNegociavelToStr, 2));
    IGUAIS(s.Valores("tpFretamento"), Codigos<TtpFretamento>(tpFretamentoToStr, 3));
}

TEST_F(SchemasCTeTeste, GTVeECTeOS)
{
    // The lookup goes by element name alone, without a parent, as for most elements in these
    // tests. An element whose name also occurs elsewhere with other codes needs the parent
    // argument, as tpDoc does.
    IGUAIS(s.Valores("tpEspecie"), Codigos<TEspecie>(EspecieToStr, 4));
    IGUAIS(s.Valores("tpNumerario"), Codigos<TtpNumerario>(tpNumerarioToStr, 2));
    IGUAIS(s.Valores("tpComp"), Codigos<TtpComp>(tpCompToStr, 6));
}
