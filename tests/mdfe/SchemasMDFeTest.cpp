// Our MDF-e code tables (and the shared ones the MDF-e writes) against the
// xs:enumeration values of the official MDF-e 3.00 schemas.
#include "mdfe/model/ZIDeConversaoMDFe.h"

#include "testutil/Ambiente.h"
#include "testutil/schemas/EnumeracoesSchema.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace mdfe;

namespace {

class SchemasMDFe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString recursos = Ambiente::pastaRecursos();
        const QStringList arquivos = {QStringLiteral("tiposGeralMDFe_v3.00.xsd"),
                                      QStringLiteral("mdfeTiposBasico_v3.00.xsd"),
                                      QStringLiteral("mdfeModalRodoviario_v3.00.xsd")};
        if (recursos.isEmpty() || !s.Carregar(QDir(recursos).filePath(QStringLiteral("schemas/mdfe")), arquivos))
            GTEST_FAIL() << "Pasta de schemas MDF-e ausente.";
    }
    EnumeracoesSchema s;
};

} // namespace

TEST_F(SchemasMDFe, TabelasDoManifesto)
{
    IGUAIS(s.Valores("tpEmit"), Codigos<TTpEmitenteMDFe>(TpEmitenteParaStr, 3));
    IGUAIS(s.Valores("modal"), Codigos<TModalMDFe>(mdfe::ModalParaStr, 4));
    // "0" stands for "none" and is never written.
    Conjunto transp = Codigos<TTransportadorMDFe>(TransportadorParaStr, 4);
    transp.remove(QStringLiteral("0"));
    IGUAIS(s.Valores("tpTransp"), transp);
    IGUAIS(s.Valores("respSeg"), Codigos<TRspSegMDFe>(RspSegParaStr, 2));
    IGUAIS(s.Valores("tpCarga"), Codigos<TCarga>(CargaParaStr, 12));
    IGUAIS(s.Valores("indCanalVerde"), Conjunto{IndicadorParaStr(TIndicador::tiSim)});
    IGUAIS(s.Valores("indCarregaPosterior"), Conjunto{IndicadorParaStr(TIndicador::tiSim)});
}

TEST_F(SchemasMDFe, TabelasDoRodoviario)
{
    IGUAIS(s.Valores("indPag"), Codigos<TIndPag>(IndPagParaStr, 2));
    IGUAIS(s.Valores("tpComp"), Codigos<TComp>(CompParaStr, 5));
    IGUAIS(s.Valores("categCombVeic"), Codigos<TcategCombVeic>(CategCombVeicParaStr, 11));
    IGUAIS(s.Valores("tpAntecip"), Codigos<TtpAntecip>(TpAntecipParaStr, 4));
    IGUAIS(s.Valores("indAltoDesemp"), Codigos<TIndicador>(IndAltoDesempParaStr, 2));
    IGUAIS(s.Valores("tpProp", "veicTracao"), Codigos<TtpProp>(TpPropParaStr, 3));
    IGUAIS(s.Valores("tpCar", "veicReboque"), Codigos<TTipoCarroceria>(TpCarParaStr, 6));
    // The schema knows the tag ("01") and the plate reading ("04") only: the writer
    // leaves the coupon and card codes out with an alert.
    CONTIDO(s.Valores("tpValePed"), Codigos<TtpValePed>(TpValePedParaStr, 5));
    EXPECT_FALSE(s.Valores("tpValePed").contains(TpValePedParaStr(TtpValePed::tvpCupom)));
    // The shared wheelset table keeps "00" (not applicable), which the 3.00 tractor
    // does not take: the writer leaves it out with an alert.
    CONTIDO(s.Valores("tpRod"), Codigos<TTipoRodado>(TpRodParaStr, 7));
    EXPECT_FALSE(s.Valores("tpRod").contains(TpRodParaStr(TTipoRodado::trNaoAplicavel)));
}

TEST_F(SchemasMDFe, TabelasCompartilhadasDosDocumentos)
{
    IGUAIS(s.Tipo("TtipoUnidTransp"), Codigos<TUnidTransp>(TpUnidTranspParaStr, 7));
    IGUAIS(s.Tipo("TtipoUnidCarga"), Codigos<TUnidCarga>(TpUnidCargaParaStr, 4));
    // The totals take the kilogram and the ton only.
    CONTIDO(s.Valores("cUnid", "tot"), Codigos<TUnidMed>(CUnidParaStr, 6));
}
