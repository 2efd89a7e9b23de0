// The bands of particular kinds of CT-e on the A4 DACTE (complemented keys,
// annulled and substituted CT-e, dangerous goods, new vehicles, cargo flow, the
// CT-e OS service and vehicle) and the modal bands, and every modal printed on A4
// and A5 from a document the writer takes as valid, read back as a person would.
#include "../AjudaCTe.h"
#include "../DocumentosValidos.h"
#include "AjudaImpressaoCTe.h"
#include "FerramentasPdf.h"
#include "cte/print/ZIDeCTeDACTeRLRetrato.h"
#include "cte/print/ZIDeCTeDACTeRLRetratoA5.h"
#include "dfe/codes/ZIDeChaveAcesso.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace cte;
using namespace AjudaImpressaoCTe;

namespace {

// Lays out a CT-e on the A4 form and lets the tests question two places: the form, by control or
// band name, and doc, the drawn pages. GoogleTest builds a new fixture for each test, so a setting
// changed on dacte does not leak into the next one. The Form calls of one test share doc, so text
// of a layout is read from it before the next call. Members are destroyed in reverse order, so the
// temporary directory goes last, after the objects that were given its path.
class DACTeDetalhes : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TZIDeCTeDACTeRL dacte;
    relatorio::Documento doc;
    void SetUp() override
    {
        // Both sizes are registered because the modal test at the end names no form class: it sets
        // TamanhoPapel on dacte and prints.
        TfrmDACTeRLRetrato::Registrar();
        TfrmDACTeRLRetratoA5::Registrar();
        dacte.setPathPDF(dir.path());
        dacte.MostraPreview = false;
    }
    std::unique_ptr<TfrmDACTeRLRetrato> Form(const TCTe &c) { return Monta<TfrmDACTeRLRetrato>(c, dacte, doc); }
    static QString Texto(const TfrmDACTeRLRetrato &f, const QString &nome) { return TextoDe(f, nome); }
    // Looks through the pairs of band name and page and ignores the page, so a band found on
    // whichever page counts as printed. A name that matches nothing also gives false; a check that
    // a band is absent therefore needs the name spelled exactly as in the layout.
    static bool Impressa(const TfrmDACTeRLRetrato &f, const QString &banda)
    {
        for (const auto &[nome, pagina] : f.BandasImpressas())
            if (nome == banda)
                return true;
        return false;
    }
};

// ---------------------------------------------------------------- annulled and substituted

struct CasoAnulSubst {
    // Becomes the last part of the test's name through the generator lambda below, so it may hold
    // just letters, digits and underscores and must differ between cases.
    const char *nome;
    // 67 gives titles that say "CT-E OS", 57 titles that say "CT-E"; the keys printed do not
    // depend on it, as the two substitute cases show.
    int modelo;
    TpcteTipoCTe tipo;
    const char *titulo1, *titulo2; // the second empty when it does not show
};

// Joins the fixture's form helpers with GoogleTest's parameter access, so that GetParam() and
// Form() can be used in one body.
class AnuladoSubstituido : public DACTeDetalhes, public ::testing::WithParamInterface<CasoAnulSubst>
{
};

TEST_P(AnuladoSubstituido, CabecalhosENumeroSobreCadaChave)
{
    // All three keys are filled in each case, with different numbers, so the test shows which ones
    // the band picks. A substitute prints 302 (the substituted CT-e) and 303 (its annulment) on
    // two lines; an annulment prints 301 on the first line and hides the second heading.
    const CasoAnulSubst &k = GetParam();
    TCTe c;
    Rodoviario(c);
    c.ide.mod = k.modelo;
    c.ide.tpCTe = k.tipo;
    c.infCteAnu.chCte = Chave(301);
    c.infCTeNorm.infCteSub.chCte = Chave(302);
    c.infCTeNorm.infCteSub.refCteAnu = Chave(303);
    auto f = Form(c);
    ASSERT_TRUE(Impressa(*f, QStringLiteral("rlb_Cte_Anulado_Substituido")));
    // The heading is compared blank by blank: 18 blanks follow the word NÚMERO, and two stand
    // between CHAVE and the title.
    const auto cabecalho = [](const char *fim) {
        return QStringLiteral("NÚMERO") + QString(18, u' ') + QStringLiteral("CHAVE  ") + QString::fromUtf8(fim);
    };
    // Builds the expected line under a heading: the number filled with zeros to nine digits, 8
    // blanks, then the key in blocks. For 302 it starts with "000000302".
    const auto linha = [](int n) {
        return QString::number(n).rightJustified(9, u'0') + QString(8, u' ') + Grupos(Chave(n));
    };
    EXPECT_EQ(Texto(*f, QStringLiteral("rlblChaveCteSubstituido")), cabecalho(k.titulo1));
    const bool substituto = k.tipo == TpcteTipoCTe::tcSubstituto;
    EXPECT_EQ(Texto(*f, QStringLiteral("rlChaveCteSerAnulSubst")), linha(substituto ? 302 : 301));
    // The second heading is checked by its visibility first, and its text and key are compared
    // just for a substitute, the case in which it has something to show.
    EXPECT_EQ(f->Controle(QStringLiteral("rlblChaveCteAnulacao"))->visivel, substituto);
    if (substituto) {
        EXPECT_EQ(Texto(*f, QStringLiteral("rlblChaveCteAnulacao")), cabecalho(k.titulo2));
        EXPECT_EQ(Texto(*f, QStringLiteral("rlChaveCteAnulacao")), linha(303));
    }
    // The exact blanks were settled on the control above; here both sides go through Plano, since
    // this check is about the heading having been drawn at all.
    EXPECT_TRUE(Plano(TextoTudo(doc)).contains(Plano(cabecalho(k.titulo1))));
}

INSTANTIATE_TEST_SUITE_P(
    DACTe, AnuladoSubstituido,
    ::testing::Values(CasoAnulSubst{"substitutoOS", 67, TpcteTipoCTe::tcSubstituto, "CT-E OS  SUBSTITUÍDO",
                                    "CT-E OS  DE ANULAÇÃO"},
                      CasoAnulSubst{"substituto", 57, TpcteTipoCTe::tcSubstituto, "CT-E  SUBSTITUÍDO",
                                    "CT-E  DE ANULAÇÃO"},
                      CasoAnulSubst{"anulacao", 57, TpcteTipoCTe::tcAnulacao, "CT-E  ANUALADO", ""}),
    [](const ::testing::TestParamInfo<CasoAnulSubst> &i) { return std::string(i.param.nome); });

TEST_F(DACTeDetalhes, NormalNaoImprimeAnuladoSubstituido)
{
    // A plain road CT-e, with neither the type nor the three keys set, is the counterpart of the
    // cases above: the band must be missing from the form and its caption from the drawn pages.
    TCTe c;
    Rodoviario(c);
    auto f = Form(c);
    EXPECT_FALSE(Impressa(*f, QStringLiteral("rlb_Cte_Anulado_Substituido")));
    EXPECT_FALSE(TextoTudo(doc).contains(QStringLiteral("ANULADO / SUBSTITUÍDO")));
}

// ---------------------------------------------------------------- complemented keys

TEST_F(DACTeDetalhes, TresChavesComplementadasDuasAEsquerdaUmaADireita)
{
    TCTe c;
    Rodoviario(c);
    c.ide.tpCTe = TpcteTipoCTe::tcComplemento;
    // The keys are dealt out in turn, left then right: 401 left, 402 right, 403 left again. The
    // left memo thus holds the first and third, joined by a line break, and the right one the
    // second.
    for (int n : {401, 402, 403})
        c.infCteCompLista.New()->chCTe = Chave(n);
    c.infCteComp.chCTe = Chave(499); // the single key of the older layouts is not read
    auto f = Form(c);
    ASSERT_TRUE(Impressa(*f, QStringLiteral("rlb_05_Complemento")));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmComplChave1")), Chave(401) + u'\n' + Chave(403));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmComplChave2")), Chave(402));
    const QString t = TextoTudo(doc);
    EXPECT_TRUE(t.contains(QStringLiteral("CT-e COMPLEMENTADO")));
    EXPECT_FALSE(t.contains(Chave(499)));
    // Layout 3.00: the single complemented key, left.
    c.infCte.versao = 3.0;
    // The same CT-e still carries the three keys of the list, and just the version changed.
    // Getting 499 alone on the left and an empty right column shows that the version decides the
    // source, not which of the two is filled.
    auto g = Form(c);
    EXPECT_EQ(Texto(*g, QStringLiteral("rlmComplChave1")), Chave(499));
    EXPECT_EQ(Texto(*g, QStringLiteral("rlmComplChave2")), QString());
}

// ---------------------------------------------------------------- CT-e OS

TEST_F(DACTeDetalhes, VeiculoDoCTeOSComESemProprietario)
{
    TCTe c;
    Rodoviario(c, 777);
    c.ide.mod = 67;
    c.infCTeNorm.infServico.xDescServ = QStringLiteral("FRETAMENTO EVENTUAL");
    c.infCTeNorm.infServico.qCarga = Currency(42);
    TRodoOS &os = c.infCTeNorm.rodoOS;
    os.TAF = QStringLiteral("TAF-EMITENTE");
    os.NroRegEstadual = QStringLiteral("REG-EMITENTE");
    os.veic.placa = QStringLiteral("ABC1D23");
    os.veic.RENAVAM = QStringLiteral("123456789");
    // The owner's CNPJ is set from the start, yet the first layout must not print it: with the
    // owner's TAF and registration both empty, the three values of the band come from the emitter.
    os.veic.prop.CNPJCPF = QStringLiteral("99888777000166");
    {
        auto f = Form(c);
        ASSERT_TRUE(Impressa(*f, QStringLiteral("rlb_10_ModRodFracionado")));
        // The CT-e OS has no band of its own for this: it uses the road band and gives its cells
        // other titles. Title and value are therefore checked in pairs, since a title left over
        // from the road CT-e would label the wrong datum.
        EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloRntrc")), QStringLiteral("TERMO AUTORIZAÇÃO DE FRETAMENTO"));
        EXPECT_EQ(Texto(*f, QStringLiteral("rllRntrcEmpresa")), QStringLiteral("TAF-EMITENTE"));
        EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloCIOT")), QStringLiteral("Nº DE REGISTRO ESTADUAL"));
        EXPECT_EQ(Texto(*f, QStringLiteral("rllCIOT")), QStringLiteral("REG-EMITENTE"));
        EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloLotacaoCampo")), QStringLiteral("PLACA DO VEÍCULO"));
        EXPECT_EQ(Texto(*f, QStringLiteral("rllLotacao")), QStringLiteral("ABC1D23"));
        EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloDtPrev")), QStringLiteral("RENAVAM DO VEÍCULO"));
        EXPECT_EQ(Texto(*f, QStringLiteral("rllDtPrevEntrega")), QStringLiteral("123456789"));
        EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloMsgModal")), QStringLiteral("CNPJ/CPF"));
        // Without an owner's TAF or registration the emitter's CNPJ, unformatted.
        EXPECT_EQ(Texto(*f, QStringLiteral("rllMsgModal")), QStringLiteral("11222333000181"));
        EXPECT_TRUE(f->Controle(QStringLiteral("RLDraw36"))->visivel);
        // The service line: quantity with four places, 25 blanks, the description.
        EXPECT_EQ(Texto(*f, QStringLiteral("rlDocOrig_tpDoc3")),
                  QStringLiteral("  42,0000") + QString(25, u' ') + QStringLiteral("FRETAMENTO EVENTUAL"));
        EXPECT_TRUE(Impressa(*f, QStringLiteral("rlb_CTeOS_PrestacaoServico")));
    }
    // With the owner's TAF and registration filled, the band changes sides as a whole: TAF,
    // registration and CNPJ are now the owner's. The CNPJ was there before, so it is these two
    // fields that bring about the change.
    os.veic.prop.TAF = QStringLiteral("TAF-DONO");
    os.veic.prop.NroRegEstadual = QStringLiteral("REG-DONO");
    // Without the number, the two blanks that stood before "42,0000" remain and are followed by
    // the usual 25, which makes the 27 blanks expected below. The description moves left by the
    // width of the number.
    c.infCTeNorm.infServico.qCarga = Currency(0);
    auto f = Form(c);
    EXPECT_EQ(Texto(*f, QStringLiteral("rllRntrcEmpresa")), QStringLiteral("TAF-DONO"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllCIOT")), QStringLiteral("REG-DONO"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllMsgModal")), QStringLiteral("99888777000166"));
    // A zero quantity prints nothing before the description.
    EXPECT_EQ(Texto(*f, QStringLiteral("rlDocOrig_tpDoc3")), QString(27, u' ') + QStringLiteral("FRETAMENTO EVENTUAL"));
    const QString t = Plano(TextoTudo(doc));
    EXPECT_TRUE(t.contains(QStringLiteral("TAF-DONO")));
    EXPECT_TRUE(t.contains(QStringLiteral("RENAVAM DO VEÍCULO")));
}

TEST_F(DACTeDetalhes, SeguroDaViagemDoCTeOSPorApolice)
{
    TCTe c;
    Rodoviario(c, 777);
    c.ide.mod = 67;
    // Adds one policy to the CT-e's list. New() puts the entry in the list and returns a pointer
    // to fill, which the test does not delete.
    const auto seg = [&c](TpcteRspSeg r, const QString &nome, const QString &apolice) {
        auto *s = c.infCTeNorm.seg.New();
        s->respSeg = r;
        s->xSeg = nome;
        s->nApol = apolice;
    };
    seg(TpcteRspSeg::rsEmitenteCTe, QStringLiteral("Seguradora A"), QStringLiteral("AP-1"));
    seg(TpcteRspSeg::rsTomadorServico, QStringLiteral("Seguradora B"), QStringLiteral("AP-2"));
    auto f = Form(c);
    ASSERT_TRUE(Impressa(*f, QStringLiteral("rlb_Dados_Seguradora")));
    // Each policy gives one line in each of the three memos, in list order. Line n of the memos
    // belongs to the same policy, so a change that drops a line in one of them would pair an
    // insurer with another's policy number.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllResponsavelSeguro")), QStringLiteral("Emitente\nTomador"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllNomeSeguradora")), QStringLiteral("Seguradora A\nSeguradora B"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllApolice")), QStringLiteral("AP-1\nAP-2"));
}

// ---------------------------------------------------------------- road

TEST_F(DACTeDetalhes, LotacaoDoLeiaute200ComLacresVeiculosEMotorista)
{
    TCTe c;
    Rodoviario(c);
    // The band for the load's vehicles needs this older layout as well as ltSim: the next test
    // sets ltSim without lowering the version and the band does not print.
    c.infCte.versao = 2.0;
    TRodo &r = c.infCTeNorm.rodo;
    r.lota = TpcteLotacao::ltSim;
    r.CIOT = QStringLiteral("123456789012");
    r.dPrev = QDateTime(QDate(2024, 12, 20), QTime());
    r.lacRodo.New()->nLacre = QStringLiteral("L-10");
    r.lacRodo.New()->nLacre = QStringLiteral("L-11");
    auto *v = r.veic.New();
    v->tpVeic = TpcteTipoVeiculo::tvTracao;
    v->placa = QStringLiteral("AAA1111");
    v->UF = QStringLiteral("PR");
    v->prop.RNTRC = QStringLiteral("00112233");
    // The trailer is left without an RNTRC on purpose. Its empty line must stay in the memo, which
    // is why "00112233\n" ends with a break: type, plate, state and RNTRC are read across, line by
    // line.
    auto *rb = r.veic.New();
    rb->tpVeic = TpcteTipoVeiculo::tvReboque;
    rb->placa = QStringLiteral("BBB2222");
    rb->UF = QStringLiteral("SC");
    auto *vp = r.valePed.New();
    vp->CNPJForn = QStringLiteral("11222333000181");
    vp->nCompra = QStringLiteral("C-77");
    vp->CNPJPg = QStringLiteral("12345678000195");
    auto *m = r.moto.New();
    m->xNome = QStringLiteral("João da Estrada");
    m->CPF = QStringLiteral("12345678909");
    // A second driver is added to show that the driver's cells hold the first one's name and CPF
    // and are not joined like the lists of vehicles.
    r.moto.New()->xNome = QStringLiteral("Segundo Motorista");
    auto f = Form(c);
    ASSERT_TRUE(Impressa(*f, QStringLiteral("rlb_11_ModRodLot104")));
    // Each seal is followed by a slash, the last one too. The barges of the waterway band are
    // joined differently, with a slash between them and none at the end.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllLacres2")), QStringLiteral("L-10/L-11/"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmTipo2")), QStringLiteral("Tração\nReboque"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmPlaca2")), QStringLiteral("AAA1111\nBBB2222"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmUF2")), QStringLiteral("PR\nSC"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmRNTRC2")), QStringLiteral("00112233\n"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmCNPJForn")), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmNumCompra")), QStringLiteral("C-77"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllNomeMotorista2")), QStringLiteral("João da Estrada"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllCPFMotorista2")), QStringLiteral("123.456.789-09"));
    // The road band of a full load before 3.00.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloLotacao")), QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO - LOTAÇÃO"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllLotacao")), QStringLiteral("SIM"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllCIOT")), QStringLiteral("123456789012"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllDtPrevEntrega")), QStringLiteral("20/12/2024"));
    EXPECT_TRUE(Plano(TextoTudo(doc)).contains(QStringLiteral("L-10/L-11/")));
}

TEST_F(DACTeDetalhes, RodoviarioDe300EmDianteDataDaEntregaSemCIOTNemLotacao)
{
    TCTe c;
    Rodoviario(c);
    // The fields of the older layout are filled although they should not print, so the empty cells
    // expected below come from the version and not from missing data.
    c.infCTeNorm.rodo.CIOT = QStringLiteral("123456789012");
    c.infCTeNorm.rodo.lota = TpcteLotacao::ltSim;
    c.infCTeNorm.rodo.dPrev = QDateTime(QDate(2024, 12, 20), QTime()); // not read from 3.00 on
    auto f = Form(c);
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloLotacao")), QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllCIOT")), QString());
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTituloCIOT")), QString());
    EXPECT_EQ(Texto(*f, QStringLiteral("rllLotacao")), QString());
    EXPECT_FALSE(f->Controle(QStringLiteral("rlsCIOT"))->visivel);
    EXPECT_FALSE(f->Controle(QStringLiteral("RLDraw36"))->visivel);
    EXPECT_EQ(Texto(*f, QStringLiteral("rllDtPrevEntrega")), QString());
    EXPECT_FALSE(Impressa(*f, QStringLiteral("rlb_11_ModRodLot104")));
    // From 3.00 the delivery date comes from the delivery data of the complement. The first form
    // stays as it was laid out; the new date shows on a second form made from the changed CT-e.
    c.compl.Entrega.comData.dProg = QDateTime(QDate(2024, 12, 23), QTime());
    auto g = Form(c);
    EXPECT_EQ(Texto(*g, QStringLiteral("rllDtPrevEntrega")), QStringLiteral("23/12/2024"));
    EXPECT_TRUE(TextoTudo(doc).contains(QStringLiteral("23/12/2024")));
}

// ---------------------------------------------------------------- dangerous goods, new vehicles

TEST_F(DACTeDetalhes, ProdutosPerigososEVeiculosNovosUmaLinhaCada)
{
    TCTe c;
    Rodoviario(c);
    // The parameters are plain literals with accented letters, such as "AMÔNIA ANIDRA", hence the
    // explicit fromUtf8 on each.
    const auto perigoso = [&c](const char *onu, const char *nome, const char *classe, const char *grupo, const char *qtd) {
        auto *p = c.infCTeNorm.peri.New();
        p->nONU = QString::fromUtf8(onu);
        p->xNomeAE = QString::fromUtf8(nome);
        p->xClaRisco = QString::fromUtf8(classe);
        p->grEmb = QString::fromUtf8(grupo);
        p->qTotProd = QString::fromUtf8(qtd);
    };
    perigoso("1203", "GASOLINA", "3", "II", "200 L");
    // The second product has no packing group. The memo must still end with an empty line for it
    // ("II\n"), or the columns would no longer match product by product.
    perigoso("1005", "AMÔNIA ANIDRA", "2.3 (8)", "", "50 KG");
    const auto veiculo = [&c](const char *chassi, const char *cor, const char *mod, Currency unit, Currency frete) {
        auto *v = c.infCTeNorm.veicNovos.New();
        v->chassi = QString::fromUtf8(chassi);
        v->cCor = QString::fromUtf8(cor);
        v->xCor = QStringLiteral("PRATA");
        v->cMod = QString::fromUtf8(mod);
        v->vUnit = unit;
        v->vFrete = frete;
    };
    // The four amounts cover the ways a number can print here: whole (85000 and 800), one decimal
    // place (1234.5, printed "1234,5") and two (99999.99, printed "99999,99").
    veiculo("9BWZZZ377VT004251", "05", "GOL 1.0", Currency(85000), Currency::parse(QStringLiteral("1234.5")));
    veiculo("9BWZZZ377VT004252", "05", "POLO", Currency::parse(QStringLiteral("99999.99")), Currency(800));
    auto f = Form(c);
    ASSERT_TRUE(Impressa(*f, QStringLiteral("rlb_06_ProdutosPerigosos")));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmNumONU")), QStringLiteral("1203\n1005"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmNomeApropriado")), QStringLiteral("GASOLINA\nAMÔNIA ANIDRA"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmClasse")), QStringLiteral("3\n2.3 (8)"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmGrupoEmbalagem")), QStringLiteral("II\n"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmQtdeProduto")), QStringLiteral("200 L\n50 KG"));
    ASSERT_TRUE(Impressa(*f, QStringLiteral("rlb_06_VeiculosNovos")));
    EXPECT_EQ(Texto(*f, QStringLiteral("CHASSI")), QStringLiteral("9BWZZZ377VT004251\n9BWZZZ377VT004252"));
    EXPECT_EQ(Texto(*f, QStringLiteral("COR")), QStringLiteral("05 - PRATA\n05 - PRATA"));
    EXPECT_EQ(Texto(*f, QStringLiteral("MODELO")), QStringLiteral("GOL 1.0\nPOLO"));
    // Plain numbers: a comma, no grouping, no fixed places.
    EXPECT_EQ(Texto(*f, QStringLiteral("VUNIT")), QStringLiteral("85000\n99999,99"));
    EXPECT_EQ(Texto(*f, QStringLiteral("VFRETE")), QStringLiteral("1234,5\n800"));
    // The band fits its lines, and its column lines reach its foot.
    const relatorio::Banda *b = f->Banda(QStringLiteral("rlb_06_VeiculosNovos"));
    // CHASSI is the memo the height is measured from: the band must end 5 layout pixels, turned
    // into millimetres, below the memo's foot. With two vehicles this shows that the band grew
    // with its text.
    const relatorio::Elemento *chassi = f->Controle(QStringLiteral("CHASSI"));
    EXPECT_NEAR(b->altura, chassi->ret.bottom() + TDFeReportFortes::PxParaMm(5), 1e-6);
    // The band's elements are of mixed kinds, so the cast picks the lines, and zero width picks
    // the vertical ones among them. Those separate the columns and must grow with the band;
    // horizontal lines are left out of the check.
    for (const auto &e : b->elementos())
        if (dynamic_cast<const relatorio::Linha *>(e.get()) && e->ret.width() == 0) {
            EXPECT_NEAR(e->ret.bottom(), b->altura, 1e-6);
        }
    const QString t = TextoTudo(doc);
    for (const char *s : {"INFORMAÇÕES SOBRE OS PRODUTOS PERIGOSOS", "AMÔNIA ANIDRA",
                          "INFORMAÇÕES SOBRE OS VEÍCULOS NOVOS TRANSPORTADOS", "9BWZZZ377VT004252", "99999,99"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // Without either list neither band prints.
    TCTe r;
    // A fresh CT-e is used because c already has both lists filled.
    Rodoviario(r);
    auto g = Form(r);
    EXPECT_FALSE(Impressa(*g, QStringLiteral("rlb_06_ProdutosPerigosos")));
    EXPECT_FALSE(Impressa(*g, QStringLiteral("rlb_06_VeiculosNovos")));
}

// ---------------------------------------------------------------- air and waterway

TEST_F(DACTeDetalhes, AereoComFluxoDaCargaETarifa)
{
    TCTe c;
    Rodoviario(c);
    c.ide.modal = TModal::mdAereo;
    c.ide.retira = TpcteRetira::rtSim;
    c.ide.xDetRetira = QStringLiteral("Retirar no terminal 2");
    c.compl.fluxo.xOrig = QStringLiteral("CWB");
    // Two stops between origin and destination show that the passage cell takes one code per line,
    // while origin and destination hold one each.
    c.compl.fluxo.pass.New()->xPass = QStringLiteral("GRU");
    c.compl.fluxo.pass.New()->xPass = QStringLiteral("BSB");
    c.compl.fluxo.xDest = QStringLiteral("MAO");
    c.compl.xCaracAd = QStringLiteral("FRÁGIL");
    c.compl.xCaracSer = QStringLiteral("EXPRESSO");
    TAereo &a = c.infCTeNorm.aereo;
    a.nOCA = QStringLiteral("12345678901");
    // The number is printed with ten digits, so 4321 must come out as "0000004321".
    a.nMinu = 4321;
    a.IdT = QStringLiteral("CC-9");
    a.xLAgEmi = QStringLiteral("Loja Aeroporto");
    a.tarifa.CL = QStringLiteral("G");
    a.tarifa.cTar = QStringLiteral("T1");
    a.tarifa.vTar = Currency::parse(QStringLiteral("1850.4"));
    auto f = Form(c);
    ASSERT_TRUE(Impressa(*f, QStringLiteral("rlb_Fluxo_Carga")));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllSiglaOrigem")), QStringLiteral("CWB"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllSiglaPassagem")), QStringLiteral("GRU\nBSB"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllSiglaDestino")), QStringLiteral("MAO"));
    ASSERT_TRUE(Impressa(*f, QStringLiteral("rlb_12_ModAereo")));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllAWB")), QStringLiteral("12345678901"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllMinuta")), QStringLiteral("0000004321"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTarifaValor")), QStringLiteral("1.850,40"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTarifaCL")), QStringLiteral("G"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllRetira")), QStringLiteral("SIM"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllDadosRetira")), QStringLiteral("Retirar no terminal 2"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllCaracAdTransporte")), QStringLiteral("FRÁGIL"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllCaracAdServico")), QStringLiteral("EXPRESSO"));
    // No cargo flow before 3.00, nor for the CT-e OS.
    c.infCte.versao = 2.0;
    // The modal is still air and the flow is still filled, so the missing band can come just from
    // the version lowered above.
    auto g = Form(c);
    EXPECT_FALSE(Impressa(*g, QStringLiteral("rlb_Fluxo_Carga")));
}

TEST_F(DACTeDetalhes, AquaviarioDuasBalsasComUmaBarraSo)
{
    TCTe c;
    Rodoviario(c);
    c.ide.modal = TModal::mdAquaviario;
    TAquav &a = c.infCTeNorm.aquav;
    a.vPrest = Currency::parse(QStringLiteral("1500.5"));
    a.vAFRMM = Currency::parse(QStringLiteral("37.51"));
    a.prtEmb = QStringLiteral("PARANAGUÁ");
    a.prtDest = QStringLiteral("MANAUS");
    a.xNavio = QStringLiteral("NAVIO TESTE");
    a.tpNav = TTipoNavegacao::tnInterior;
    a.direc = TpcteDirecao::drOeste;
    // Two barges are needed to see the separator: "BALSA 1/BALSA 2" has one slash, between the
    // names.
    a.balsa.New()->xBalsa = QStringLiteral("BALSA 1");
    a.balsa.New()->xBalsa = QStringLiteral("BALSA 2");
    auto f = Form(c);
    ASSERT_TRUE(Impressa(*f, QStringLiteral("rlb_13_ModAquaviario")));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllIndBalsas")), QStringLiteral("BALSA 1/BALSA 2"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllBCAFRMM")), QStringLiteral("1.500,50"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllValorAFRMM")), QStringLiteral("37,51"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTipoNav")), QStringLiteral("INTERIOR"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllDirecao")), QStringLiteral("OESTE"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllIndConteiners")), QString());
    // The band keeps its 92 layout pixels with two barges, as they share one line.
    EXPECT_DOUBLE_EQ(f->Banda(QStringLiteral("rlb_13_ModAquaviario"))->altura, TDFeReportFortes::PxParaMm(92));
    // a refers into c, so emptying the list here changes the CT-e that the next form is made from.
    // No barge must give an empty cell, without a stray slash.
    a.balsa.Clear();
    auto g = Form(c);
    EXPECT_EQ(Texto(*g, QStringLiteral("rllIndBalsas")), QString());
}

// ---------------------------------------------------------------- every modal, A4 and A5

struct CasoModal {
    const char *nome;
    // Turns the valid road document into one of another modal. It is empty for the road case,
    // which needs no change, and calling an empty std::function would throw; the test asks before
    // it calls.
    std::function<void(TCTe &)> modal;
    const char *faixaA4; // a caption of the modal's own band; empty when it has none
    const char *faixaA5;
};

class TodosOsModais : public DACTeDetalhes, public ::testing::WithParamInterface<CasoModal>
{
};

TEST_P(TodosOsModais, ImpressosEmA4EA5DeUmDocumentoValido)
{
    // The document makes a full round: loaded from XML, filled with valid data, switched to the
    // modal, written, and read into a new object, which is the one printed. Data that the writer
    // or the reader loses would therefore be missing from the PDF too. Both paper sizes are then
    // printed from that one object.
    const CasoModal &k = GetParam();
    // The document as the writer's tests make it, written and read back.
    TCTe origem;
    Carregar(origem, "cte-normal.xml");
    DocumentosValidos::DadosValidos(origem);
    if (k.modal)
        k.modal(origem);
    const Escrita e = Escrever(origem, 1, QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"));
    // Stops the case if the writer has alerts, because the pages below are meant to come from a
    // document it accepts. The alerts are shown in the failure message.
    ASSERT_TRUE(e.alertas.isEmpty()) << e.alertas.join(u'\n').toStdString();
    TCTe c;
    LerCTe(e.xml, c);
    // The protocol is set on the object read back, so it does not pass through the writer. The
    // status 100 with a number gives the authorization caption that is looked for in the text.
    c.procCTe.cStat = 100;
    c.procCTe.nProt = QStringLiteral("141240000054321");
    c.procCTe.dhRecbto = QDateTime(QDate(2024, 12, 14), QTime(11, 0));
    // The key is taken from the Id of the document read back, not from a value fixed in the test.
    // It must have 44 characters before it is used as the expected text and barcode.
    const QString chave = ZIDeDFeUtil::CaracteresChave(c.infCte.Id);
    ASSERT_EQ(chave.size(), 44);
    for (const TpcnTamanhoPapel papel : {TpcnTamanhoPapel::tpA4, TpcnTamanhoPapel::tpA5}) {
        const bool a5 = papel == TpcnTamanhoPapel::tpA5;
        dacte.TamanhoPapel = papel;
        // The paper goes into the file name, so the A5 print does not replace the A4 one of the
        // same modal.
        const QString nome = QStringLiteral("dacte-%1-%2.pdf").arg(QLatin1String(k.nome), a5 ? QStringLiteral("a5") : QStringLiteral("a4"));
        dacte.setNomeDocumento(dir.path() + u'/' + nome);
        dacte.ImprimirDACTEPDF(&c);
        const QString pdf = dacte.ArquivoPDF();
        FerramentasPdf::Guarda(pdf, nome);
        const QSizeF folha = FerramentasPdf::TamanhoPagina(pdf);
        // Page sizes are in PDF points, 72 to the inch. A4 is 210 by 297 mm, about 595 by 842; the
        // A5 sheet lies on its side with the same width and half the height, about 420. One point
        // of tolerance takes up the rounding.
        EXPECT_NEAR(folha.width(), 595, 1) << nome.toStdString();
        EXPECT_NEAR(folha.height(), a5 ? 420 : 842, 1) << nome.toStdString();
        const QString t = Plano(FerramentasPdf::Texto(pdf));
        EXPECT_TRUE(t.contains(Grupos(chave))) << nome.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"))) << nome.toStdString();
        EXPECT_TRUE(t.contains(c.rem.xNome)) << nome.toStdString();
        const char *faixa = a5 ? k.faixaA5 : k.faixaA4;
        // An empty caption means there is nothing to look for on this paper, so the first
        // character is tested before the search.
        if (*faixa) {
            EXPECT_TRUE(t.contains(QString::fromUtf8(faixa))) << nome.toStdString() << " " << faixa;
        }
        // Reads the barcodes back from the first page. The symbol holds the key without blanks,
        // whereas the text above shows it in blocks, so the two checks use different forms of the
        // same key.
        const QStringList codigos = FerramentasPdf::LeCodigos(pdf, 1);
        EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + chave)) << codigos.join(u' ').toStdString();
    }
}

// Captions are given for each paper because the two layouts differ: the waterway case looks for a
// barge name on A4 and a title on A5, and the multimodal one has a caption on A4 alone. The rail
// and pipeline cases expect none, so they rest on the page size, key, protocol, sender and
// barcode.
INSTANTIATE_TEST_SUITE_P(
    DACTe, TodosOsModais,
    ::testing::Values(CasoModal{"rodoviario", {}, "DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO", "RNTRC DA EMPRESA"},
                      CasoModal{"aereo", DocumentosValidos::Aereo, "INFORMAÇÕES ESPECÍFICAS DO MODAL AÉREO",
                                "INFORMAÇÕES ESPECÍFICAS DO MODAL AÉREO"},
                      CasoModal{"aquaviario", DocumentosValidos::Aquaviario, "BALSA 1",
                                "DADOS ESPECÍFICOS DO MODAL AQUAVIÁRIO"},
                      CasoModal{"ferroviario", DocumentosValidos::Ferroviario, "", ""},
                      CasoModal{"dutoviario", DocumentosValidos::Dutoviario, "", ""},
                      CasoModal{"multimodal", DocumentosValidos::Multimodal, "SEGURO DA VIAGEM", ""}),
    [](const ::testing::TestParamInfo<CasoModal> &i) { return std::string(i.param.nome); });

} // namespace
