// The CT-e model: what a new tree holds, and how its lists own their items.
#include "AjudaCTe.h"
#include "cte/model/CTeClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace cte;

// The starting values follow two rules: enums with a "none" or empty member, such as CRT,
// classDuto and the tax situations, begin there, and the others begin at an ordinary choice such
// as normal, road or sender. A writer or reader that relies on "not set" depends on this.
TEST(ModeloCTe, ArvoreNovaTemValoresIniciais)
{
    auto cte = std::make_unique<TCTe>();
    EXPECT_EQ(cte->ide.indGlobalizado, TIndicador::tiNao);
    EXPECT_EQ(cte->infCTeNorm.infCteSub.indAlteraToma, TIndicador::tiNao);
    EXPECT_EQ(cte->infCteSub.indAlteraToma, TIndicador::tiNao);
    EXPECT_EQ(cte->ide.tpCTe, TpcteTipoCTe::tcNormal);
    EXPECT_EQ(cte->ide.modal, TModal::mdRodoviario);
    EXPECT_EQ(cte->ide.toma03.toma, TpcteTomador::tmRemetente);
    EXPECT_EQ(cte->emit.CRT, TCRT::crtNenhum);
    EXPECT_EQ(cte->imp.ICMS.GrupoICMS, TCSTIcms::cstVazio);
    EXPECT_EQ(cte->imp.IBSCBS.CST, TCSTIBSCBS::cstNenhum);
    EXPECT_EQ(cte->imp.IBSCBS.indDoacao, TIndicadorEx::tieNenhum);
    EXPECT_EQ(cte->infCTeNorm.rodoOS.infFretamento.tpFretamento, TtpFretamento::tfNenhum);
    EXPECT_EQ(cte->infCTeNorm.duto.classDuto, TclassDuto::tcdNenhum);
    EXPECT_EQ(cte->infCTeNorm.duto.tpContratacao, TtpContratacao::tcNenhum);
    EXPECT_EQ(cte->rem.enderReme.cPais, 0);
    // Unset moments are null rather than some early date, which lets a caller tell "not informed"
    // apart from a real value.
    EXPECT_TRUE(cte->ide.dhEmi.isNull());
    EXPECT_TRUE(cte->infCte.Id.isEmpty());
    EXPECT_EQ(cte->infCte.versao, 0.0);
    EXPECT_EQ(cte->vPrest.vTPrest, Currency());
    // Every list of every document kind exists and is empty.
    EXPECT_EQ(cte->det.Count(), 0);
    EXPECT_EQ(cte->detGTV.infEspecie.Count(), 0);
    EXPECT_EQ(cte->infCTeNorm.rodo.veic.Count(), 0);
    EXPECT_EQ(cte->infCTeNorm.ferrov.detVag.Count(), 0);
    EXPECT_EQ(cte->autXML.Count(), 0);
    EXPECT_EQ(cte->infCteCompLista.Count(), 0);
}

// An item made by New gets starting values just as the tree does, down to its nested owner.
TEST(ModeloCTe, ItemNovoDeVeiculoTemPrimeirosValores)
{
    TCTe cte;
    auto *v = cte.infCTeNorm.rodo.veic.New();
    EXPECT_EQ(v->tpProp, TpcteTipoPropriedade::tpProprio);
    EXPECT_EQ(v->tpVeic, TpcteTipoVeiculo::tvTracao);
    EXPECT_EQ(v->tpRod, TTipoRodado::trNaoAplicavel);
    EXPECT_EQ(v->tpCar, TTipoCarroceria::tcNaoAplicavel);
    EXPECT_EQ(v->prop.tpProp, TtpProp::tpTACAgregado);
}

// Lists count from zero and check both ends: an index equal to the count, or a negative one,
// throws instead of returning null.
TEST(ModeloCTe, NewEGetItemIndexamDeZero)
{
    TCTe cte;
    auto &lista = cte.compl.ObsCont;
    EXPECT_THROW(lista.GetItem(0), std::out_of_range);
    auto *a = lista.New();
    a->xCampo = QStringLiteral("A");
    // New returns the very object the list holds, not a copy, so writing through the pointer
    // changes the item in the tree.
    EXPECT_EQ(lista.GetItem(0), a);
    auto *b = lista.New();
    b->xCampo = QStringLiteral("B");
    // Adding a second item must not disturb the order or content of the first.
    EXPECT_EQ(lista.GetItem(0)->xCampo, QStringLiteral("A"));
    EXPECT_EQ(lista.GetItem(1)->xCampo, QStringLiteral("B"));
    EXPECT_THROW(lista.GetItem(2), std::out_of_range);
    EXPECT_THROW(lista.GetItem(-1), std::out_of_range);
    EXPECT_EQ(cte.compl.ObsFisco.Count(), 0); // a separate list of the same class
    EXPECT_THROW(cte.infCTeNorm.ferrov.detVag.GetItem(0), std::out_of_range);
}

// Lists nested in a new item are usable at once, so a caller can chain New calls down the levels
// without creating anything in between.
TEST(ModeloCTe, ItemNovoJaTemSuasListasVazias)
{
    TCTe cte;
    auto *nf = cte.infCTeNorm.infDoc.infNF.New();
    EXPECT_EQ(nf->infUnidTransp.Count(), 0);
    auto *ut = nf->infUnidTransp.New();
    auto *uc = ut->infUnidCarga.New();
    uc->lacUnidCarga.New()->nLacre = QStringLiteral("L1");
    ut->lacUnidTransp.New()->nLacre = QStringLiteral("T1");
    cte.infCTeNorm.rodo.lacRodo.New()->nLacre = QStringLiteral("R1");
    // Four independent lists of the one seal class.
    EXPECT_EQ(uc->lacUnidCarga.Count(), 1);
    EXPECT_EQ(ut->lacUnidTransp.Count(), 1);
    EXPECT_EQ(cte.infCTeNorm.rodo.lacRodo.Count(), 1);
    // The new container's seal list is empty although three seals of the same class already exist
    // elsewhere in the tree.
    EXPECT_EQ(cte.infCTeNorm.aquav.detCont.New()->lacre.Count(), 0);

    auto *d = cte.det.New();
    EXPECT_EQ(d->Comp.Count(), 0);
    EXPECT_EQ(d->infNFe.Count(), 0);
    EXPECT_EQ(d->infDocAnt.New()->infNFeTranspParcial.Count(), 0);
}

// The root and infCTeNorm have groups with the same names and classes, and they must not share
// storage. Only the root side is written here, and the other side must remain empty.
TEST(ModeloCTe, GruposDoCTeSimplificadoSaoOutrosObjetos)
{
    TCTe cte;
    cte.cobr.fat.nFat = QStringLiteral("1");
    cte.infModal.rodo.RNTRC = QStringLiteral("12345678");
    cte.infCarga.proPred = QStringLiteral("X");
    EXPECT_TRUE(cte.infCTeNorm.cobr.fat.nFat.isEmpty());
    EXPECT_TRUE(cte.infCTeNorm.rodo.RNTRC.isEmpty());
    EXPECT_TRUE(cte.infCTeNorm.infCarga.proPred.isEmpty());
    // The same holds inside the taxes: the CBS reduction and the state IBS reduction are separate
    // objects, so 1.5 in one leaves 0.0 in the other.
    cte.imp.IBSCBS.gIBSCBS.gCBS.gRed.pAliqEfet = 1.5;
    EXPECT_EQ(cte.imp.IBSCBS.gIBSCBS.gIBSUF.gRed.pAliqEfet, 0.0);
}

// The pipeline tariff has six places in the layout: they survive a write and a read.
TEST(ModeloCTe, TarifaDoDutoGuardaSeisCasas)
{
    TCTe cte;
    Carregar(cte);
    // The sample document is switched to the pipeline modal, since the tariff is looked for inside
    // the duto group of the written XML.
    cte.ide.modal = TModal::mdDutoviario;
    cte.infCTeNorm.duto.vTar = 1.234567;
    // A valid date with an empty QTime gives midnight of that day.
    cte.infCTeNorm.duto.dIni = QDateTime(QDate(2024, 12, 1), QTime());
    cte.infCTeNorm.duto.dFim = QDateTime(QDate(2024, 12, 31), QTime());
    const Escrita e = Escrever(cte);
    EXPECT_EQ(Um(e.xml, "//c:duto/c:vTar"), QStringLiteral("1.234567"));
    // Reading into a fresh tree makes sure the value comes from the XML and not from what was set
    // above.
    TCTe relido;
    LerCTe(e.xml, relido);
    EXPECT_DOUBLE_EQ(relido.infCTeNorm.duto.vTar, 1.234567);
    EXPECT_EQ(Um(Escrever(relido).xml, "//c:duto/c:vTar"), QStringLiteral("1.234567"));
}

TEST(ModeloCTe, DocumentoNovoNaoTemEntrega)
{
    const TEntrega e;
    // Both selectors start as "not informed", and a writer must be able to take that to mean there
    // is no delivery group.
    EXPECT_EQ(e.tipoDataEntrega, TpcteTipoDataPeriodo::tdNaoInformado);
    EXPECT_EQ(e.tipoHoraEntrega, TpcteTipoHorarioIntervalo::thNaoInformado);
}

// Freed with items in lists at several depths: LeakSanitizer reports any item left behind.
TEST(ModeloCTe, LiberarArvoreLiberaOsItens)
{
    // The tree lives on the heap so that the test can choose the moment it is destroyed.
    auto cte = std::make_unique<TCTe>();
    auto *emi = cte->infCTeNorm.docAnt.emiDocAnt.New();
    emi->idDocAnt.New()->idDocAntPap.New()->nDoc = QStringLiteral("1");
    cte->infCTeNorm.infDoc.infNFe.New()->infUnidCarga.New()->lacUnidCarga.New();
    cte->det.New()->infDocAnt.New()->infNFeTranspParcial.New();
    cte->infCTeNorm.infGTVe.New()->Comp.New();
    cte->infCTeNorm.aereo.natCarga.cInfManu.New();
    // Clearing a list that never had items must be harmless and leave it ready for New.
    cte->infCTeNorm.infDoc.infNF.Clear();
    cte->infCTeNorm.infDoc.infNF.New();
    EXPECT_EQ(cte->infCTeNorm.docAnt.emiDocAnt.Count(), 1);
    // Frees the whole tree inside the test; from here on emi and the other item pointers point to
    // freed memory.
    cte.reset();
}
