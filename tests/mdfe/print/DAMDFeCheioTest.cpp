// The fullest manifest the DAMDFE must hold: the issuer's name, the observation at
// its schema size, ten drivers, vouchers and insurers, a long documents list;
// checked on the laid-out pages by where each text lies and by every value once.
#include "AjudaImpressaoMDFe.h"
#include "FerramentasPdf.h"
#include "GeometriaImpressao.h"

#include "mdfe/print/ZIDeMDFeDAEventoRL.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRLRetrato.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mdfe;
using namespace AjudaImpressaoMDFe;
using GeometriaImpressao::TextoLargo;

// Builds one crowded manifest, lays it out and hands the pages to Problemas together with the
// texts they must hold. A value added to the manifest is checked for its presence only if it also
// goes into valores.
TEST(DAMDFeCheio, CadaTextoDentroDaFolhaEDoSeuQuadroSemSobreporEUmaVezSo)
{
    TMDFe m;
    Preenche(m);
    PreencheNFe(m, 120);
    m.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    m.emit.xNome = TextoLargo(QStringLiteral("EMIT"), 60);
    m.infAdic.infCpl = TextoLargo(QStringLiteral("OBS"), 5000);
    // Both status messages are expected at once: the first comes from the homologation environment
    // set above, the second from damdfe.Cancelada below.
    QStringList valores{m.infAdic.infCpl, QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                        QStringLiteral("MDF-e CANCELADO")};
    auto &condutores = m.rodo.veicTracao.condutor;
    condutores.Clear();
    for (int i = 0; i < 10; ++i) {
        auto *c = condutores.New();
        // The index in the prefix makes each name different, which a check for one occurrence per
        // text depends on.
        c->xNome = TextoLargo(QStringLiteral("MOT%1").arg(i), 60);
        c->CPF = QStringLiteral("5299822472%1").arg(i);
        valores << c->xNome;
    }
    auto &vales = m.rodo.infANTT.valePed.disp;
    vales.Clear();
    for (int i = 0; i < 10; ++i) {
        auto *d = vales.New();
        // The two CNPJs are the same in all ten vouchers, so they stay out of valores; only the
        // purchase number can be looked for once. It is 11 letters plus 9 padded digits, as in
        // COMPROVANTE000000003.
        d->CNPJForn = QStringLiteral("11222333000181");
        d->CNPJPg = QStringLiteral("44555666000177");
        d->nCompra = QStringLiteral("COMPROVANTE%1").arg(i, 9, 10, QLatin1Char('0'));
        valores << d->nCompra;
    }
    m.seg.Clear();
    for (int i = 0; i < 10; ++i) {
        auto *s = m.seg.New();
        s->respSeg = TRspSegMDFe::rsEmitente;
        s->xSeg = TextoLargo(QStringLiteral("SEG%1").arg(i), 30);
        s->nApol = QStringLiteral("APOLICE%1").arg(i, 13, 10, QLatin1Char('0'));
        valores << s->xSeg << s->nApol;
    }
    TZIDeMDFeDAMDFeRL damdfe;
    damdfe.Cancelada = true;
    damdfe.ImprimeDadosExtras.insert(TDadosExtrasMDFe::deRelacaoDFe);
    TfrlDAMDFeRLRetrato f;
    // The form works through pointers to m and damdfe, so both must be complete before Montar and
    // stay alive while the form uses them. prepara comes last, as it lays out what Montar filled
    // in.
    f.fpMDFe = &m;
    f.fpDAMDFe = &damdfe;
    f.Montar();
    const relatorio::Documento doc = f.RLMDFe.prepara();
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("damdfe-cheio.pdf"));
    // A failed save ends the test here, before Guarda is given a file that does not exist. The
    // temporary folder goes away with dir at the end of the test.
    ASSERT_TRUE(doc.salvaPDF(arq, QStringLiteral("DAMDFE"), QStringLiteral("Trovex")));
    FerramentasPdf::Guarda(arq, QStringLiteral("damdfe-cheio.pdf"));
    const QStringList problemas = GeometriaImpressao::Problemas(doc, valores, 0);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u'\n').toStdString();
}

namespace {

// The fullest event printouts of the manifest: the longest justification, the longest
// driver's name, and a DF-e inclusion of many keys (its list goes on to a new page).
struct CasoEventoCheio {
    const char *nome;
    TZIDeTipoEvento tipo;
    // Handed to Problemas as its page argument: 1 for the two events that fit one page, 0 for the
    // DF-e inclusion, whose list runs on.
    int paginas;
};

class DAMDFeEventoCheio : public ::testing::TestWithParam<CasoEventoCheio>
{
};

TEST_P(DAMDFeEventoCheio, CadaTextoDentroDaFolhaEDoSeuQuadroSemSobreporEUmaVezSo)
{
    const CasoEventoCheio &caso = GetParam();
    TMDFe m;
    Preenche(m, 1);
    m.emit.xNome = TextoLargo(QStringLiteral("EMIT"), 60);
    TInfEventoCollectionItem ev;
    PreencheEncerramento(ev, Chave(1));
    ev.InfEvento.tpAmb = TZIDeTipoAmbiente::taProducao;
    ev.InfEvento.tpEvento = caso.tipo;
    TDetEvento &d = ev.InfEvento.detEvento;
    // Every case fills all these fields, but only the one that belongs to its event type is added
    // to valores.
    d.xJust = TextoLargo(QStringLiteral("JUST"), 255);
    d.CPF = QStringLiteral("52998224725");
    d.xNome = TextoLargo(QStringLiteral("MOT"), 60);
    d.xMunCarrega = TextoLargo(QStringLiteral("CARREGA"), 60);
    QStringList valores{m.emit.xNome};
    if (caso.tipo == TZIDeTipoEvento::teCancelamento)
        valores << d.xJust;
    else if (caso.tipo == TZIDeTipoEvento::teInclusaoCondutor)
        valores << d.xNome;
    else
        for (int i = 1; i <= 120; ++i) {
            auto *doc = d.infDoc.New();
            // The 31 fixed digits and the index padded to 13 make the 44 digits of an access key.
            doc->chNFe = QStringLiteral("4124051144477700016155001000000%1").arg(i, 13, 10, QLatin1Char('0'));
            // Padding keeps one prefix from beginning another: DESC001 and DESC010, where plain
            // DESC1 would also start DESC10.
            doc->xMunDescarga = TextoLargo(QStringLiteral("DESC%1").arg(i, 3, 10, QLatin1Char('0')), 60);
            valores << doc->xMunDescarga;
        }
    TZIDeMDFeDAMDFeRL damdfe;
    TfrmMDFeDAEventoRLRetrato f;
    f.fpDAMDFe = &damdfe;
    f.fpEventoMDFe = &ev;
    f.fpMDFe = &m;
    f.Montar();
    const relatorio::Documento doc = f.RLMDFeEvento.prepara();
    QTemporaryDir dir;
    const QString arq = dir.filePath(QString::fromLatin1(caso.nome) + QStringLiteral(".pdf"));
    ASSERT_TRUE(doc.salvaPDF(arq, QStringLiteral("DAMDFE"), QStringLiteral("Trovex")));
    FerramentasPdf::Guarda(arq, QStringLiteral("damdfe-evento-cheio-") + QString::fromLatin1(caso.nome)
                                    + QStringLiteral(".pdf"));
    const QStringList problemas = GeometriaImpressao::Problemas(doc, valores, caso.paginas);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u'\n').toStdString();
}

// The case name serves as test suffix and as PDF file name, so it must be unique and use only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Eventos, DAMDFeEventoCheio,
                         ::testing::Values(CasoEventoCheio{"Cancelamento", TZIDeTipoEvento::teCancelamento, 1},
                                           CasoEventoCheio{"InclusaoCondutor", TZIDeTipoEvento::teInclusaoCondutor, 1},
                                           CasoEventoCheio{"InclusaoDFe", TZIDeTipoEvento::teInclusaoDFe, 0}),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
