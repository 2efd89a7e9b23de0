// The manifest model: defaults, lists that own their items and nested groups.
#include "mdfe/model/MDFeClasses.h"

#include <gtest/gtest.h>

using namespace mdfe;

// The lists must start empty because the fillers and tests append to them with New and then count
// from zero.
TEST(ModeloMDFe, NovoManifestoTemGruposVaziosEPadroes)
{
    TMDFe m;
    EXPECT_EQ(m.ide.indCanalVerde, TIndicador::tiNao);
    EXPECT_EQ(m.ide.indCarregaPosterior, TIndicador::tiNao);
    EXPECT_EQ(m.ide.infMunCarrega.Count(), 0);
    EXPECT_EQ(m.rodo.veicReboque.Count(), 0);
    EXPECT_EQ(m.aquav.infTermCarreg.Count(), 0);
    EXPECT_EQ(m.ferrov.vag.Count(), 0);
    EXPECT_EQ(m.infDoc.infMunDescarga.Count(), 0);
    // An issue moment that was not set is null, not the current time, so whoever fills the
    // manifest has to supply it.
    EXPECT_TRUE(m.ide.dhEmi.isNull());
    // The protocol envelope of the framework, named for the MDF-e.
    EXPECT_EQ(m.procMDFe.TagProc, QStringLiteral("mdfeProc"));
    EXPECT_EQ(m.procMDFe.TagDFe, QStringLiteral("MDFe"));
    EXPECT_EQ(m.procMDFe.Versao, QStringLiteral("3.00"));
    // The value is the whole attribute, with its name and quotes, not just the namespace address.
    EXPECT_EQ(m.procMDFe.AtributoNamespace, QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/mdfe\""));
}

// Goes down one level at a time: each item made by New is checked before the next is made inside
// it, so a default that is wrong at any of these levels shows up there.
TEST(ModeloMDFe, NewCriaListasInternasVaziasEPadroes)
{
    TMDFe m;
    auto *mun = m.infDoc.infMunDescarga.New();
    EXPECT_EQ(mun->infCTe.Count(), 0);
    EXPECT_EQ(mun->infMDFeTransp.Count(), 0);
    auto *cte = mun->infCTe.New();
    // This indicator belongs to another type, TIndicadorEx, and starts at tieNenhum, unlike the
    // tiNao of the TIndicador fields checked in this file.
    EXPECT_EQ(cte->indPrestacaoParcial, TIndicadorEx::tieNenhum);
    EXPECT_EQ(cte->infUnidTransp.Count(), 0);
    EXPECT_EQ(cte->infNFePrestParcial.Count(), 0);
    auto *unid = cte->infUnidTransp.New();
    EXPECT_EQ(unid->lacUnidTransp.Count(), 0);
    EXPECT_EQ(unid->infUnidCarga.Count(), 0);

    auto *pag = m.rodo.infANTT.infPag.New();
    EXPECT_EQ(pag->indAntecipaAdiant, TIndicador::tiNao);
    EXPECT_EQ(pag->Comp.Count(), 0);
    EXPECT_EQ(pag->infPrazo.Count(), 0);
    EXPECT_TRUE(pag->infBanc.PIX.isEmpty() && pag->infBanc.codBanco.isEmpty() && pag->infBanc.CNPJIPEF.isEmpty());
    // New returns the item it has just added, so the check can go straight on into the nested
    // contract; its value must equal a default-constructed Currency.
    EXPECT_EQ(m.rodo.infANTT.infContratante.New()->infContrato.vContratoGlobal, Currency());
}

TEST(ModeloMDFe, ListasIrmasSaoIndependentes)
{
    TMDFe m;
    // The two toll-voucher groups.
    m.rodo.valePed.disp.New()->CNPJForn = QStringLiteral("11444777000161");
    EXPECT_EQ(m.rodo.valePed.disp.Count(), 1);
    EXPECT_EQ(m.rodo.infANTT.valePed.disp.Count(), 0);
    // Two items go here against one in the other group, so the counts would differ from 1 if both
    // groups shared a list.
    m.rodo.infANTT.valePed.disp.New();
    m.rodo.infANTT.valePed.disp.New();
    EXPECT_EQ(m.rodo.valePed.disp.Count(), 1);
    // A trailer's owner is its own, not the tractor's.
    auto *r = m.rodo.veicReboque.New();
    r->prop.xNome = QStringLiteral("DONO DO REBOQUE");
    // The name set on the trailer must not show up on the tractor; the next check compares
    // addresses, which proves two separate objects even if their contents were equal.
    EXPECT_TRUE(m.rodo.veicTracao.prop.xNome.isEmpty());
    EXPECT_NE(&r->prop, &m.rodo.veicTracao.prop);
    // GetItem gives back the same pointer New returned, not a copy, so changes made through either
    // reach the manifest. With one item, index 1 is the first invalid one and throws instead of
    // returning null.
    EXPECT_EQ(m.rodo.veicReboque.GetItem(0), r);
    EXPECT_THROW(m.rodo.veicReboque.GetItem(1), std::out_of_range);
}

// Run under ASan/LSan: every item of every level belongs to its list and goes with
// the manifest; a leak or a double free fails the program.
TEST(ModeloMDFe, ManifestoAninhadoEmTodosOsNiveisLiberaTudo)
{
    // Kept on the heap so that the test itself chooses when the whole tree is destroyed. The
    // pointers New returns are only borrowed: nothing here deletes them.
    auto m = std::make_unique<TMDFe>();
    // Three municipalities with two passes each give six CT-e, each with its own transport unit,
    // cargo unit and seals, so lists are released at several depths and with more than one item.
    for (int i = 0; i < 3; ++i) {
        auto *mun = m->infDoc.infMunDescarga.New();
        for (int k = 0; k < 2; ++k) {
            auto *cte = mun->infCTe.New();
            auto *u = cte->infUnidTransp.New();
            u->lacUnidTransp.New()->nLacre = QStringLiteral("L%1").arg(k);
            auto *uc = u->infUnidCarga.New();
            uc->lacUnidCarga.New()->nLacre = QStringLiteral("C%1").arg(k);
            cte->peri.New()->nONU = QStringLiteral("1203");
            cte->infNFePrestParcial.New()->chNFe = QStringLiteral("1");
            // These chains do the same for the other kinds of document, whose lists hang from the
            // municipality beside the CT-e.
            mun->infCT.New()->infUnidTransp.New()->infUnidCarga.New();
            mun->infNFe.New()->peri.New();
            mun->infNF.New()->infUnidTransp.New();
            mun->infMDFeTransp.New()->infUnidTransp.New()->lacUnidTransp.New();
        }
    }
    m->ide.infMunCarrega.New();
    m->ide.infPercurso.New();
    m->seg.New()->aver.New();
    m->lacres.New();
    m->autXML.New();
    m->rodo.infANTT.infCIOT.New();
    m->rodo.infANTT.infContratante.New();
    m->rodo.infANTT.valePed.disp.New();
    auto *pag = m->rodo.infANTT.infPag.New();
    pag->Comp.New();
    pag->infPrazo.New();
    m->rodo.veicTracao.condutor.New();
    m->rodo.veicReboque.New();
    m->rodo.valePed.disp.New();
    m->rodo.lacRodo.New();
    m->aquav.infTermCarreg.New();
    m->aquav.infTermDescarreg.New();
    m->aquav.infEmbComb.New();
    m->aquav.infUnidCargaVazia.New();
    m->aquav.infUnidTranspVazia.New();
    m->ferrov.vag.New();
    // Reads the last item of both loops, municipality 2 and CT-e 1. Each pass made a new CT-e with
    // one transport unit and one cargo unit, hence a count of 1 and not 2 or 6.
    EXPECT_EQ(m->infDoc.infMunDescarga.GetItem(2)->infCTe.GetItem(1)->infUnidTransp.GetItem(0)->infUnidCarga.Count(),
              1);
    // Destroys the manifest inside the test, after its last use; mun, cte, pag and the other
    // pointers taken from it are invalid from here on.
    m.reset();
}
