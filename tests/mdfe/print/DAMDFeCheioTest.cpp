// The fullest manifest the DAMDFE must hold: the issuer's name, the observation at
// its schema size, ten drivers, vouchers and insurers, a long documents list;
// checked on the laid-out pages by where each text lies and by every value once.
#include "AjudaImpressaoMDFe.h"
#include "FerramentasPdf.h"
#include "GeometriaImpressao.h"

#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRLRetrato.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mdfe;
using namespace AjudaImpressaoMDFe;
using GeometriaImpressao::TextoLargo;

TEST(DAMDFeCheio, CadaTextoDentroDaFolhaEDoSeuQuadroSemSobreporEUmaVezSo)
{
    TMDFe m;
    Preenche(m);
    PreencheNFe(m, 120);
    m.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    m.emit.xNome = TextoLargo(QStringLiteral("EMIT"), 60);
    m.infAdic.infCpl = TextoLargo(QStringLiteral("OBS"), 5000);
    QStringList valores{m.infAdic.infCpl, QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                        QStringLiteral("MDF-e CANCELADO")};
    auto &condutores = m.rodo.veicTracao.condutor;
    condutores.Clear();
    for (int i = 0; i < 10; ++i) {
        auto *c = condutores.New();
        c->xNome = TextoLargo(QStringLiteral("MOT%1").arg(i), 60);
        c->CPF = QStringLiteral("5299822472%1").arg(i);
        valores << c->xNome;
    }
    auto &vales = m.rodo.infANTT.valePed.disp;
    vales.Clear();
    for (int i = 0; i < 10; ++i) {
        auto *d = vales.New();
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
    f.fpMDFe = &m;
    f.fpDAMDFe = &damdfe;
    f.Montar();
    const relatorio::Documento doc = f.RLMDFe.prepara();
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("damdfe-cheio.pdf"));
    ASSERT_TRUE(doc.salvaPDF(arq, QStringLiteral("DAMDFE"), QStringLiteral("Trovex")));
    FerramentasPdf::Guarda(arq, QStringLiteral("damdfe-cheio.pdf"));
    const QStringList problemas = GeometriaImpressao::Problemas(doc, valores, 0);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u'\n').toStdString();
}
