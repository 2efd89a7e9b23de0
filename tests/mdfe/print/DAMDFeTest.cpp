// The DAMDFE: what each band prints from the manifest, the status messages, the
// documents list in two columns over several pages, and the PDF as a person and
// a reader of codes find it.
#include "AjudaImpressaoMDFe.h"
#include "FerramentasPdf.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRLRetrato.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace mdfe;
using namespace AjudaImpressaoMDFe;

namespace {

// A DAMDFE form built for the manifest with the print component's settings.
struct Formulario {
    // Ties a print component to a form so that a test can set options on damdfe, call Monta, and
    // then read single labels with Texto or the laid-out pages from the returned document. Options
    // must be set before Monta, because the labels are filled there. The form keeps a pointer to
    // damdfe, which is declared first and so outlives it.
    TZIDeMDFeDAMDFeRL damdfe;
    TfrlDAMDFeRLRetrato f;
    relatorio::Documento Monta(const TMDFe &m)
    {
        // The form keeps the manifest's address, so the manifest passed in must outlive any later
        // use of the form.
        f.fpMDFe = &m;
        f.fpDAMDFe = &damdfe;
        f.Montar();
        return f.RLMDFe.prepara();
    }
    QString Texto(const QString &nome) const
    {
        const relatorio::Texto *t = f.Rotulo(nome);
        // A label that does not exist gives a text with its name in it, so a misspelt name fails
        // visibly and cannot pass for a label that is merely empty.
        return t ? t->texto : QStringLiteral("<sem %1>").arg(nome);
    }
};

// Returns the count as text, so it is compared with a string such as "2".
QString Ocorrencias(const QString &texto, const QString &trecho) { return QString::number(texto.count(trecho)); }

} // namespace

// ---------------------------------------------------------------- status messages

struct CasoMensagem {
    const char *nome;
    // The protocol status drives most of the choice: 0 is a manifest not sent, 100 authorized, 101
    // cancelled, 110 denied, and 204 stands here for a rejection.
    int cStat;
    TZIDeTipoAmbiente tpAmb;
    // Flags set on the print component, apart from what the manifest's own protocol says.
    bool cancelada, encerrado;
    // msg1 is the text of the label for sending and environment, msg2 the text of the label for
    // the manifest's situation. They are separate, so one page can show both.
    const char *msg1, *msg2;
};

class MensagensDAMDFe : public ::testing::TestWithParam<CasoMensagem>
{
};

// Checks each message twice, in its label and on the first laid-out page, since a label can hold
// text without being printed. Then it checks that no other fixed message is on the page.
TEST_P(MensagensDAMDFe, ImprimeAsDuasMensagensDaSituacao)
{
    const CasoMensagem &c = GetParam();
    TMDFe m;
    Preenche(m);
    m.procMDFe.cStat = c.cStat;
    // The rejection reason is present in all cases but expected only for status 204, so the other
    // cases also show that it does not displace their own message.
    m.procMDFe.xMotivo = QStringLiteral("Rejeicao: Duplicidade de MDF-e");
    m.ide.tpAmb = c.tpAmb;
    Formulario f;
    f.damdfe.Cancelada = c.cancelada;
    f.damdfe.Encerrado = c.encerrado;
    const relatorio::Documento d = f.Monta(m);
    const QStringList textos = Textos(d, 0);
    // The expected texts are UTF-8 literals with accented letters, which fromLatin1 would break
    // into wrong characters.
    const QString msg1 = QString::fromUtf8(c.msg1), msg2 = QString::fromUtf8(c.msg2);
    EXPECT_EQ(f.Texto(QStringLiteral("rllMsg1")), msg1);
    EXPECT_EQ(f.Texto(QStringLiteral("rllMsg2")), msg2);
    // What prints is exactly the messages that are set.
    for (const QString &msg : {msg1, msg2}) {
        // An empty message has nothing to be found on the page; the label comparison above already
        // covers it.
        if (!msg.isEmpty()) {
            EXPECT_TRUE(textos.contains(msg)) << msg.toStdString();
        }
    }
    for (const char *outra : {"MDF-E NÃO ENVIADO PARA SEFAZ", "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL",
                              "MDF-e CANCELADO", "MDF-e ENCERRADO", "MDF-e DENEGADO"}) {
        const QString o = QString::fromUtf8(outra);
        if (o != msg1 && o != msg2) {
            EXPECT_FALSE(textos.contains(o)) << outra;
        }
    }
}

// The cases fix the precedence. Status 0 wins over both flags and over the environment: with
// cancelada and encerrado set, only the not-sent message is expected. With status 100, encerrado
// wins over cancelada. Cancellation can come from status 101 or from the flag with status 100. The
// homologation message shares the page with the situation message, as in EncerradoVenceCancelada.
INSTANTIATE_TEST_SUITE_P(
    Situacoes, MensagensDAMDFe,
    ::testing::Values(
        CasoMensagem{"NaoEnviado", 0, TZIDeTipoAmbiente::taHomologacao, false, false, "MDF-E NÃO ENVIADO PARA SEFAZ", ""},
        CasoMensagem{"NaoEnviadoMesmoMarcadoCancelado", 0, TZIDeTipoAmbiente::taProducao, true, true,
                     "MDF-E NÃO ENVIADO PARA SEFAZ", ""},
        CasoMensagem{"AutorizadoEmProducao", 100, TZIDeTipoAmbiente::taProducao, false, false, "", ""},
        CasoMensagem{"AutorizadoEmHomologacao", 100, TZIDeTipoAmbiente::taHomologacao, false, false,
                     "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", ""},
        CasoMensagem{"Cancelado101", 101, TZIDeTipoAmbiente::taProducao, false, false, "", "MDF-e CANCELADO"},
        CasoMensagem{"CanceladaPelaImpressao", 100, TZIDeTipoAmbiente::taProducao, true, false, "", "MDF-e CANCELADO"},
        CasoMensagem{"Encerrado", 100, TZIDeTipoAmbiente::taProducao, false, true, "", "MDF-e ENCERRADO"},
        CasoMensagem{"EncerradoVenceCancelada", 100, TZIDeTipoAmbiente::taHomologacao, true, true,
                     "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", "MDF-e ENCERRADO"},
        CasoMensagem{"Denegado", 110, TZIDeTipoAmbiente::taProducao, false, false, "", "MDF-e DENEGADO"},
        CasoMensagem{"RejeitadoMostraOMotivo", 204, TZIDeTipoAmbiente::taProducao, false, false, "",
                     "Rejeicao: Duplicidade de MDF-e"}),
    [](const ::testing::TestParamInfo<CasoMensagem> &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- protocol box

TEST(ProtocoloDAMDFe, ContingenciaSemProtocoloMostraOPainelEAsCentoESessentaEOitoHoras)
{
    TMDFe m;
    Preenche(m);
    m.ide.tpEmis = TZIDeTipoEmissao::teContingencia;
    // Without a protocol number and with status 0 the manifest counts as not yet authorized, which
    // is what brings up the contingency text in place of the protocol.
    m.procMDFe.nProt.clear();
    m.procMDFe.cStat = 0;
    Formulario f;
    f.Monta(m);
    // The date in parentheses is the moment of issue, to the minute, not the end of the 168 hours.
    EXPECT_EQ(f.Texto(QStringLiteral("rlmProtocolo")),
              QStringLiteral("EMISSÃO EM CONTINGÊNCIA. Obrigatória a autorização em 168 horas após esta Emissão "
                             "(02/05/2024 10:15)"));
    // The panel is a separate control from the text, so its visibility is checked on its own; the
    // next test expects it hidden.
    EXPECT_TRUE(f.f.Controle(QStringLiteral("pnlContingencia"))->visivel);
}

TEST(ProtocoloDAMDFe, ContingenciaJaAutorizadaMostraOProtocoloEAData)
{
    TMDFe m;
    Preenche(m);
    m.ide.tpEmis = TZIDeTipoEmissao::teContingencia;
    Formulario f;
    // This text would win in normal emission, as the next test shows. In contingency the
    // manifest's own protocol must be printed in spite of it.
    f.damdfe.Protocolo = QStringLiteral("IGNORADO NA CONTINGENCIA");
    f.Monta(m);
    EXPECT_EQ(f.Texto(QStringLiteral("rlmProtocolo")), QStringLiteral("941240000012345   02/05/2024 10:16:30"));
    EXPECT_FALSE(f.f.Controle(QStringLiteral("pnlContingencia"))->visivel);
}

TEST(ProtocoloDAMDFe, EmissaoNormalPrefereOProtocoloDaImpressao)
{
    TMDFe m;
    Preenche(m);
    Formulario f;
    f.Monta(m);
    EXPECT_EQ(f.Texto(QStringLiteral("rlmProtocolo")), QStringLiteral("941240000012345   02/05/2024 10:16:30"));
    // A new form for each variant keeps the settings and labels of one from leaking into the next;
    // the manifest is shared and changed between them.
    Formulario g;
    g.damdfe.Protocolo = QStringLiteral("999 01/01/2024");
    g.Monta(m);
    EXPECT_EQ(g.Texto(QStringLiteral("rlmProtocolo")), QStringLiteral("999 01/01/2024"));
    // Not sent: no protocol and no date.
    m.procMDFe.nProt.clear();
    m.procMDFe.dhRecbto = QDateTime();
    Formulario h;
    h.Monta(m);
    EXPECT_EQ(h.Texto(QStringLiteral("rlmProtocolo")), QString());
}

// ---------------------------------------------------------------- header and road data

TEST(CabecalhoDAMDFe, IdentificacaoTotaisEEmitente)
{
    TMDFe m;
    Preenche(m);
    // The phone, the complement, the site and the e-mail are filled because the expected issuer
    // block below has a place for each of them.
    m.emit.enderEmit.fone = QStringLiteral("4133334444");
    m.emit.enderEmit.xCpl = QStringLiteral("SALA 2");
    Formulario f;
    f.damdfe.Site = QStringLiteral("www.teste.com.br");
    f.damdfe.Email = QStringLiteral("mdfe@teste.com.br");
    f.Monta(m);
    EXPECT_EQ(f.Texto(QStringLiteral("rllModelo")), QStringLiteral("58"));
    // Numbers are padded to a fixed width: the series to three digits, and the number 1234 to nine
    // with dots, giving 000.001.234.
    EXPECT_EQ(f.Texto(QStringLiteral("rllSerie")), QStringLiteral("001"));
    EXPECT_EQ(f.Texto(QStringLiteral("rllNumero")), QStringLiteral("000.001.234"));
    EXPECT_EQ(f.Texto(QStringLiteral("rllEmissao")), m.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    EXPECT_EQ(f.Texto(QStringLiteral("rllUFCarrega")), QStringLiteral("PR"));
    EXPECT_EQ(f.Texto(QStringLiteral("rllUFDescarrega")), QStringLiteral("SP"));
    EXPECT_EQ(f.Texto(QStringLiteral("rllModal")), QStringLiteral("MODAL RODOVIÁRIO DE CARGA"));
    EXPECT_EQ(f.Texto(QStringLiteral("rllqNFeTitulo")), QStringLiteral("QTDE NF-e"));
    EXPECT_EQ(f.Texto(QStringLiteral("rllPesoTotalTitulo")), QStringLiteral("PESO TOTAL (Kg)"));
    // Brazilian separators, with a dot for thousands and a comma before the four decimals.
    EXPECT_EQ(f.Texto(QStringLiteral("rllPesoTotal")), QStringLiteral("12.500,1234"));
    EXPECT_EQ(f.Texto(QStringLiteral("rllChave")), ZIDeDFeUtil::FormatarChaveAcesso(Chave(1234)));
    EXPECT_EQ(f.Texto(QStringLiteral("rlmEmitente")), QStringLiteral("TRANSPORTES TESTE LTDA"));
    // The block is compared whole, so line breaks, the order of the parts and the runs of spaces
    // count too. The ten-digit phone 4133334444 comes out as (41)3333-4444.
    EXPECT_EQ(f.Texto(QStringLiteral("rlmDadosEmitente")),
              QStringLiteral("RUA XV DE NOVEMBRO, CENTRO, 100\nSALA 2\nCURITIBA - PR   CEP: 80020-310\n"
                             "CNPJ: 11.222.333/0001-81   IE: 9012345678\nTEL.: (41)3333-4444\n"
                             "www.teste.com.br  mdfe@teste.com.br"));
    // No logo: the issuer data takes the name's left edge and width.
    EXPECT_EQ(f.f.Controle(QStringLiteral("rlmDadosEmitente"))->ret.x(), f.f.Controle(QStringLiteral("rlmEmitente"))->ret.x());
}

TEST(CabecalhoDAMDFe, MDFeCarregadosEToneladasTrocamAsLegendas)
{
    TMDFe m;
    Preenche(m);
    // A count of carried manifests makes the NF-e box show MDF-e instead, so both its title and
    // its number change.
    m.tot.qMDFe = 3;
    m.tot.cUnid = TUnidMed::uTON;
    Formulario f;
    f.Monta(m);
    EXPECT_EQ(f.Texto(QStringLiteral("rllqNFeTitulo")), QStringLiteral("QTDE MDF-e"));
    EXPECT_EQ(f.Texto(QStringLiteral("rllqNFe")), QStringLiteral("3"));
    EXPECT_EQ(f.Texto(QStringLiteral("rllPesoTotalTitulo")), QStringLiteral("PESO TOTAL (Ton)"));
}

struct CasoRNTRC {
    const char *nome;
    double versao;
    // Whether the owner of the vehicle has a number of its own, for the tractor and the trailers
    // alike.
    bool donoComRNTRC;
    const char *esperado; // every vehicle's line
};

class RNTRCDAMDFe : public ::testing::TestWithParam<CasoRNTRC>
{
};

TEST_P(RNTRCDAMDFe, CadaVeiculoTemSuaLinha)
{
    const CasoRNTRC &c = GetParam();
    TMDFe m;
    Preenche(m);
    m.infMDFe.versao = c.versao;
    // Each possible source gets a different number, so the printed one tells which source was
    // used.
    m.rodo.RNTRC = QStringLiteral("11110000");
    m.rodo.infANTT.RNTRC = QStringLiteral("12345678");
    m.rodo.veicTracao.prop.RNTRC = c.donoComRNTRC ? QStringLiteral("55550000") : QString();
    for (TveicReboqueCollectionItem *r : m.rodo.veicReboque)
        r->prop.RNTRC = c.donoComRNTRC ? QStringLiteral("55550000") : QString();
    Formulario f;
    f.Monta(m);
    // The tractor plus the trailers; the sample manifest must have two trailers for the count of
    // three asserted next.
    const int veiculos = 1 + m.rodo.veicReboque.Count();
    ASSERT_EQ(veiculos, 3);
    const QStringList linhas = f.Texto(QStringLiteral("rlmRNTRC")).split(u'\n');
    // The constructor repeats the expected number once per vehicle. Here that is three equal
    // lines, so a missing line fails as much as a wrong number does.
    EXPECT_EQ(linhas, QStringList(veiculos, QString::fromLatin1(c.esperado)));
    // Plates and RNTRC numbers are parallel columns, and a row reads correctly only if both have
    // one line per vehicle.
    EXPECT_EQ(f.Texto(QStringLiteral("rlmPlaca")).split(u'\n').size(), veiculos);
}

// The owner's number comes first. Without it, layout 3.00 takes the one in infANTT, 12345678, and
// layout 1.00 the one directly in rodo, 11110000.
INSTANTIATE_TEST_SUITE_P(Origens, RNTRCDAMDFe,
                         ::testing::Values(CasoRNTRC{"DoProprietario", 3.0, true, "55550000"},
                                           CasoRNTRC{"DaANTTNoLeiaute300", 3.0, false, "12345678"},
                                           CasoRNTRC{"DoRodoNoLeiaute100", 1.0, false, "11110000"}),
                         [](const ::testing::TestParamInfo<CasoRNTRC> &i) { return std::string(i.param.nome); });

TEST(RodoviarioDAMDFe, CondutoresValesPedagioESeguro)
{
    TMDFe m;
    Preenche(m);
    Formulario f;
    f.Monta(m);
    const auto &cond = m.rodo.veicTracao.condutor;
    // The lines below are compared with items 0 and 1, so the count is asserted before they are
    // read.
    ASSERT_EQ(cond.Count(), 2);
    // CPF and name are two separate labels whose lines pair up by position, so both are checked in
    // driver order. The outer parentheses keep the macro from splitting the braced list at its
    // comma.
    EXPECT_EQ(f.Texto(QStringLiteral("rlmCPF")).split(u'\n'),
              (QStringList{ZIDeUtilImpressao::FormatarCPF(cond.GetItem(0)->CPF),
                           ZIDeUtilImpressao::FormatarCPF(cond.GetItem(1)->CPF)}));
    EXPECT_EQ(f.Texto(QStringLiteral("rlmCondutor")).split(u'\n'),
              (QStringList{cond.GetItem(0)->xNome, cond.GetItem(1)->xNome}));
    // The vouchers of the 3.00 layout, as no short-form voucher is filled.
    ASSERT_EQ(m.rodo.valePed.disp.Count(), 0);
    const auto &disp = m.rodo.infANTT.valePed.disp;
    ASSERT_GT(disp.Count(), 0);
    // Only the first line is compared here and in the two insurance labels; the count asserted
    // before makes item 0 valid to read.
    EXPECT_EQ(f.Texto(QStringLiteral("rlmNumComprovante")).split(u'\n').first(), disp.GetItem(0)->nCompra);
    ASSERT_GT(m.seg.Count(), 0);
    EXPECT_EQ(f.Texto(QStringLiteral("rllResponsavelSeguro")), RspSegParaDescricao(m.seg.GetItem(0)->respSeg));
    EXPECT_EQ(f.Texto(QStringLiteral("rlmNomeSeguradora")).split(u'\n').first(), m.seg.GetItem(0)->xSeg);
    EXPECT_EQ(f.Texto(QStringLiteral("rlmNumeroApolice")).split(u'\n').first(), m.seg.GetItem(0)->nApol);
}

TEST(RodoviarioDAMDFe, OutroModalEscondeABandaRodoviaria)
{
    TMDFe m;
    PreencherAquaviario(m);
    m.infMDFe.Id = QStringLiteral("MDFe") + Chave(77);
    Formulario f;
    const relatorio::Documento d = f.Monta(m);
    // The bands swap: the road one is hidden and the waterway one shown. The page texts are
    // checked afterwards, because the flags alone do not show what was laid out.
    EXPECT_FALSE(f.f.rlb_2_Rodo->visivel);
    EXPECT_TRUE(f.f.rlb_4_Aquav->visivel);
    EXPECT_EQ(f.Texto(QStringLiteral("rllModal")), QStringLiteral("MODAL AQUAVIÁRIO DE CARGA"));
    const QStringList textos = Textos(d, 0);
    // An exact match on a whole text: the column title of the road band must be gone.
    EXPECT_FALSE(textos.contains(QStringLiteral("Condutor")));
    EXPECT_TRUE(textos.contains(m.aquav.xEmbar));
    EXPECT_TRUE(textos.contains(QStringLiteral("Nome do Terminal de Carregamento")));
}

// ---------------------------------------------------------------- documents list

TEST(DocumentosDAMDFe, CincoChavesEmTresLinhas)
{
    TMDFe m;
    Preenche(m);
    PreencheNFe(m, 5);
    // Called on the class without any form, so the pairing can be tested apart from the layout.
    // The second argument picks the discharge municipality.
    const QStringList linhas = TfrlDAMDFeRLRetrato::LinhasDocumentos(m, 0);
    ASSERT_EQ(linhas.size(), 3);
    // The document type fills 14 characters before the key: four letters and ten spaces for NF-e.
    const auto entrada = [](int i) {
        return QStringLiteral("NF-e          ") + ZIDeDFeUtil::FormatarChaveAcesso(ChaveDocumento(55, i));
    };
    const QString nove(9, u' ');
    EXPECT_EQ(linhas.at(0), entrada(1) + nove + entrada(2));
    EXPECT_EQ(linhas.at(1), entrada(3) + nove + entrada(4));
    // Five keys make two full lines and one half line. The odd last entry keeps the nine spaces of
    // the column gap although nothing follows it.
    EXPECT_EQ(linhas.at(2), entrada(5) + nove);
}

TEST(DocumentosDAMDFe, DozeDocumentosDeTodosOsTiposEmDuasColunasNaOrdem)
{
    TMDFe m;
    Preenche(m);
    auto &mun = *m.infDoc.infMunDescarga.GetItem(0);
    // The sample notes are removed first; an extra one would shift every later pair by one place.
    mun.infNFe.Clear();
    // Added out of order on purpose: the list goes CT-e, CT, NF-e, NF, MDF-e.
    for (int i = 1; i <= 2; ++i)
        mun.infMDFeTransp.New()->chMDFe = ChaveDocumento(58, 900 + i);
    for (int i = 1; i <= 3; ++i)
        mun.infNFe.New()->chNFe = ChaveDocumento(55, 500 + i);
    for (int i = 1; i <= 2; ++i) {
        auto *nf = mun.infNF.New();
        nf->CNPJ = QStringLiteral("12345678000195");
        nf->serie = 2;
        nf->nNF = 700 + i;
    }
    for (int i = 1; i <= 3; ++i)
        mun.infCTe.New()->chCTe = ChaveDocumento(57, 100 + i);
    for (int i = 1; i <= 2; ++i) {
        auto *ct = mun.infCT.New();
        // No CNPJ is set for a CT, and its expected line shows the issuer's 11.222.333/0001-81,
        // while an NF shows the CNPJ given to it above.
        ct->serie = 1;
        ct->nCT = QString::number(300 + i);
    }
    const auto k = [](int mod, int n) { return ZIDeDFeUtil::FormatarChaveAcesso(ChaveDocumento(mod, n)); };
    // The entries in expected order, 3 + 2 + 3 + 2 + 2 = 12. Each type is padded to the same 14
    // characters, so the second part starts in the same column.
    const QStringList entradas{
        QStringLiteral("CT-e          ") + k(57, 101), QStringLiteral("CT-e          ") + k(57, 102),
        QStringLiteral("CT-e          ") + k(57, 103), QStringLiteral("CT            11.222.333/0001-81 - 1-301"),
        QStringLiteral("CT            11.222.333/0001-81 - 1-302"), QStringLiteral("NF-e          ") + k(55, 501),
        QStringLiteral("NF-e          ") + k(55, 502), QStringLiteral("NF-e          ") + k(55, 503),
        QStringLiteral("NF            12.345.678/0001-95 - 2-701"), QStringLiteral("NF            12.345.678/0001-95 - 2-702"),
        QStringLiteral("MDF-e         ") + k(58, 901), QStringLiteral("MDF-e         ") + k(58, 902)};
    const QStringList linhas = TfrlDAMDFeRLRetrato::LinhasDocumentos(m, 0);
    ASSERT_EQ(linhas.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(linhas.at(i), entradas.at(2 * i) + QString(9, u' ') + entradas.at(2 * i + 1)) << "linha " << i;

    // On paper: the lines under the titles, in that order, one blank line after them.
    Formulario f;
    const relatorio::Documento d = f.Monta(m);
    const QStringList textos = Textos(d, 0);
    int anterior = int(textos.indexOf(QStringLiteral("Relação dos Documentos Fiscais Eletrônicos")));
    ASSERT_GE(anterior, 0);
    for (const QString &l : linhas) {
        const int i = int(textos.indexOf(l));
        // A line missing from the page gives index -1, which is not greater than anterior, so this
        // one comparison catches both absence and wrong order.
        EXPECT_GT(i, anterior) << l.toStdString();
        anterior = i;
    }
    // The default text is not blank, so the check also fails if the list of texts ends right after
    // the last document.
    EXPECT_TRUE(textos.value(anterior + 1, QStringLiteral("<fim>")).trimmed().isEmpty());
}

TEST(DocumentosDAMDFe, MunicipioDeDescarregamentoSoQuandoPedido)
{
    TMDFe m;
    Preenche(m);
    // A second municipality is needed to show that each gets its own heading; the first, SAO
    // PAULO, comes from the sample manifest.
    auto *outro = m.infDoc.infMunDescarga.New();
    outro->xMunDescarga = QStringLiteral("CAMPINAS");
    outro->infNFe.New()->chNFe = ChaveDocumento(55, 42);
    Formulario sem;
    EXPECT_FALSE(TextoTudo(sem.Monta(m)).contains(QStringLiteral("Município de Descarregamento")));
    Formulario com;
    com.damdfe.ExibirMunicipioDescarregamento = true;
    const QStringList textos = Textos(com.Monta(m), 0);
    // indexOf compares whole texts, so the space at the end of the heading is part of what is
    // expected.
    const int sp = int(textos.indexOf(QStringLiteral("Município de Descarregamento: SAO PAULO ")));
    const int campinas = int(textos.indexOf(QStringLiteral("Município de Descarregamento: CAMPINAS ")));
    ASSERT_GE(sp, 0);
    ASSERT_GT(campinas, sp);
    // Each municipality lists its own documents.
    const QString chave42 = ZIDeDFeUtil::FormatarChaveAcesso(ChaveDocumento(55, 42));
    // Key 42 was added to CAMPINAS only, so a line with it must come after that heading and not
    // under SAO PAULO.
    for (int i = 0; i < textos.size(); ++i)
        if (textos.at(i).contains(chave42)) {
            EXPECT_GT(i, campinas);
        }
}

TEST(DocumentosDAMDFe, SemRelacaoDFeNemTitulosNemLista)
{
    TMDFe m;
    Preenche(m);
    Formulario f;
    // The assignment replaces the whole set, which leaves deRelacaoDFe out; an insert would keep
    // whatever was already there.
    f.damdfe.ImprimeDadosExtras = {TDadosExtrasMDFe::deValorTotal};
    const QString tudo = TextoTudo(f.Monta(m));
    EXPECT_FALSE(tudo.contains(QStringLiteral("Relação dos Documentos Fiscais Eletrônicos")));
    EXPECT_FALSE(tudo.contains(QStringLiteral("Tp. Doc.")));
    // The ten spaces tell a list entry from the box title QTDE NF-e, which stays on the page.
    EXPECT_FALSE(tudo.contains(QStringLiteral("NF-e          ")));
    // Shows that the page was still laid out and that only the documents part is gone.
    EXPECT_TRUE(tudo.contains(QStringLiteral("Observação")));
}

TEST(DocumentosDAMDFe, DuasMilChavesEmVariasFolhasComCabecalho)
{
    TMDFe m;
    Preenche(m);
    PreencheNFe(m, 2000);
    Formulario f;
    const relatorio::Documento d = f.Monta(m);
    const int paginas = d.quantidade();
    ASSERT_GT(paginas, 5);
    QStringList todas;
    for (int p = 0; p < paginas; ++p) {
        const QStringList t = Textos(d, p);
        // The manifest's header, its page number and the list titles on every page.
        EXPECT_TRUE(t.contains(QStringLiteral("FOLHA"))) << "folha " << p + 1;
        EXPECT_TRUE(t.contains(QStringLiteral("DAMDFE"))) << "folha " << p + 1;
        EXPECT_TRUE(t.contains(QStringLiteral("000.001.234"))) << "folha " << p + 1;
        EXPECT_TRUE(t.contains(QStringLiteral("Tp. Doc."))) << "folha " << p + 1;
        // Pages are indexed from 0 but numbered from 1, and each carries the final total,
        // including those laid out before the last one.
        EXPECT_EQ(d.pagina(p).numero, p + 1);
        EXPECT_EQ(d.pagina(p).total, paginas);
        // The key, the road data and the observation on the first page only.
        EXPECT_EQ(t.contains(QStringLiteral("MODAL RODOVIÁRIO DE CARGA")), p == 0) << "folha " << p + 1;
        EXPECT_EQ(t.contains(QStringLiteral("Condutor")), p == 0) << "folha " << p + 1;
        EXPECT_EQ(t.contains(QStringLiteral("Observação")), p == 0) << "folha " << p + 1;
        for (const QString &s : t)
            if (s.startsWith(QStringLiteral("NF-e ")))
                todas << s;
    }
    // Every key once, in order, across the pages.
    ASSERT_EQ(todas.size(), 1000);
    const QString nove(9, u' ');
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(todas.at(i), QStringLiteral("NF-e          ") + ZIDeDFeUtil::FormatarChaveAcesso(ChaveDocumento(55, 2 * i + 1))
                                   + nove + QStringLiteral("NF-e          ")
                                   + ZIDeDFeUtil::FormatarChaveAcesso(ChaveDocumento(55, 2 * i + 2)))
            << "linha " << i;
    // Later pages use the room the first page's footer held.
    int linhasP1 = 0, linhasP2 = 0;
    for (const QString &s : Textos(d, 0))
        linhasP1 += s.startsWith(QStringLiteral("NF-e "));
    for (const QString &s : Textos(d, 1))
        linhasP2 += s.startsWith(QStringLiteral("NF-e "));
    // The first page also holds the road data and the observation, so the second must fit more
    // than twice as many lines.
    EXPECT_GT(linhasP2, 2 * linhasP1);
}

// ---------------------------------------------------------------- observation and QR

TEST(ObservacaoDAMDFe, QuebrasDeLinhaPeloMarcadorEPeloBR)
{
    TMDFe m;
    Preenche(m);
    // Three separators give four lines: the escaped br in lower case, the bar, and the escaped br
    // in upper case, so the match must ignore case.
    m.infAdic.infCpl = QStringLiteral("PRIMEIRA&lt;br&gt;SEGUNDA|TERCEIRA&LT;BR&GT;QUARTA");
    Formulario f;
    const relatorio::Documento d = f.Monta(m);
    EXPECT_EQ(f.Texto(QStringLiteral("rlmObservacao")), QStringLiteral("PRIMEIRA\nSEGUNDA\nTERCEIRA\nQUARTA"));
    const QStringList textos = Textos(d, 0);
    // Each part must be a laid-out text of its own, as contains on a list wants the whole text to
    // be equal.
    for (const char *l : {"PRIMEIRA", "SEGUNDA", "TERCEIRA", "QUARTA"})
        EXPECT_TRUE(textos.contains(QString::fromLatin1(l))) << l;
}

TEST(ObservacaoDAMDFe, DataDaImpressaoUsuarioESistema)
{
    TMDFe m;
    Preenche(m);
    Formulario f;
    f.damdfe.Usuario = QStringLiteral("MARIA");
    f.damdfe.Sistema = QStringLiteral("Trovex");
    f.Monta(m);
    // The time comes from the clock at printing, so only its shape is checked. The anchors make
    // the user name the end of the label.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^DATA / HORA DA IMPRESSÃO: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - MARIA$"))
                    .match(f.Texto(QStringLiteral("rllDataHoraImpressao")))
                    .hasMatch())
        << f.Texto(QStringLiteral("rllDataHoraImpressao")).toStdString();
    EXPECT_EQ(f.Texto(QStringLiteral("rllSistema")), QStringLiteral("Trovex"));
}

TEST(QRCodeDAMDFe, SemTextoNaoHaQRCode)
{
    TMDFe m;
    Preenche(m);
    // Three spaces, not an empty text, so blanks alone must also count as no QR code.
    m.infMDFeSupl.qrCodMDFe = QStringLiteral("   ");
    Formulario f;
    const relatorio::Documento d = f.Monta(m);
    EXPECT_FALSE(f.f.Controle(QStringLiteral("imgQRCode"))->visivel);
    int modulos = 0;
    // QR code and bar code are both drawn as primitives of type Modulos, so a QR code still on the
    // page would raise the count to 2.
    for (const relatorio::Primitiva &p : d.pagina(0).itens)
        modulos += p.tipo == relatorio::Primitiva::Tipo::Modulos;
    EXPECT_EQ(modulos, 1); // the bar code alone
}

// ---------------------------------------------------------------- the PDF, read by tools

class PdfDAMDFe : public ::testing::Test
{
protected:
    // Each test gets its own folder, component and manifest, and the folder is deleted with its
    // PDFs when the test ends.
    QTemporaryDir pasta;
    TZIDeMDFeDAMDFeRL damdfe;
    TMDFe m;
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        // The closing slash is needed because the file name is expected directly after it.
        damdfe.setPathPDF(pasta.path() + QLatin1Char('/'));
        Preenche(m);
    }
    // Prints the fixture's manifest through the component, keeps a copy under nome and returns the
    // path of the PDF. Changes to m and damdfe must be made before the call.
    QString Gera(const QString &nome)
    {
        damdfe.ImprimirDAMDFePDF(&m);
        FerramentasPdf::Guarda(damdfe.ArquivoPDF(), nome);
        return damdfe.ArquivoPDF();
    }
};

TEST_F(PdfDAMDFe, QRCodeEhOTextoDoManifestoECodigo128EhAChave)
{
    const QString pdf = Gera(QStringLiteral("damdfe-autorizado.pdf"));
    // The file is named after the access key with -mdfe.pdf added, so two manifests with different
    // keys do not overwrite each other.
    EXPECT_EQ(pdf, pasta.path() + QLatin1Char('/') + Chave(1234) + QStringLiteral("-mdfe.pdf"));
    const QStringList codigos = FerramentasPdf::LeCodigos(pdf, 1);
    EXPECT_TRUE(codigos.contains(QStringLiteral("QR-Code:") + m.infMDFeSupl.qrCodMDFe)) << codigos.join(u'|').toStdString();
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + Chave(1234))) << codigos.join(u'|').toStdString();
    // Together with the two checks above, this rules out a third code and a code read twice.
    EXPECT_EQ(codigos.size(), 2) << codigos.join(u'|').toStdString();
}

TEST_F(PdfDAMDFe, TextoTituloEAssuntoParaQuemLeOPdf)
{
    m.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    damdfe.Encerrado = true;
    const QString pdf = Gera(QStringLiteral("damdfe-encerrado.pdf"));
    const QString texto = FerramentasPdf::Texto(pdf);
    // If the text tool is absent, the text is empty and the test fails here with a clear reason
    // instead of failing for each caption.
    ASSERT_FALSE(texto.isEmpty()) << "pdftotext ausente ou falhou";
    for (const char *legenda :
         {"DAMDFE", "Documento Auxiliar de Manifesto Eletrônico de", "MODELO", "SÉRIE", "NÚMERO",
          "FOLHA", "DATA E HORA DE EMISSÃO", "UF Carrega", "UF Descar.", "QTDE CT-e", "QTDE NF-e", "PESO TOTAL (Kg)",
          "Controle do Fisco", "Chave de acesso", "Protocolo de autorização de uso", "Consulte em:", "Veículo",
          "Condutor", "Placa", "RNTRC", "CPF", "Nome", "Vale Pedágio", "Responsável CNPJ", "Fornecedor CNPJ",
          "N. Comprovante", "Responsável pelo Seguro -", "Nome da Seguradora", "Número da Apólice",
          "Relação dos Documentos Fiscais Eletrônicos", "Tp. Doc.", "CNPJ/CPF Emitente", "Série/Nro. Documento",
          "Observação", "MODAL RODOVIÁRIO DE CARGA", "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", "MDF-e ENCERRADO",
          "DATA / HORA DA IMPRESSÃO:", "1/1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(legenda))) << legenda;
    // The list has two columns, and each repeats the titles.
    EXPECT_EQ(Ocorrencias(texto, QStringLiteral("Série/Nro. Documento")), QStringLiteral("2"));
    EXPECT_TRUE(texto.contains(ZIDeDFeUtil::FormatarChaveAcesso(Chave(1234))));
    EXPECT_EQ(FerramentasPdf::Info(pdf, QStringLiteral("Title")), QStringLiteral("DAMDFe - MDFe nº 000.001.234"));
    // Here the CNPJ is bare digits and the date has no time, unlike in the printed header.
    EXPECT_EQ(FerramentasPdf::Info(pdf, QStringLiteral("Subject")),
              QStringLiteral("Número:000.001.234; Data de emissão: 02/05/2024; CNPJ: 11222333000181"));
    EXPECT_EQ(FerramentasPdf::Paginas(pdf), 1);
    const QSizeF a4 = FerramentasPdf::TamanhoPagina(pdf);
    // A4 is 210 by 297 mm; at 72 points to 25.4 mm that is 595.3 by 841.9 points, with one point
    // allowed for rounding.
    EXPECT_NEAR(a4.width(), 595.3, 1);
    EXPECT_NEAR(a4.height(), 841.9, 1);
}

TEST_F(PdfDAMDFe, ContingenciaECanceladoParaOlharAsFolhas)
{
    m.ide.tpEmis = TZIDeTipoEmissao::teContingencia;
    m.procMDFe.nProt.clear();
    m.procMDFe.cStat = 0;
    const QString cont = Gera(QStringLiteral("damdfe-contingencia.pdf"));
    // The long text can be broken over lines in the extracted output; simplified turns every run
    // of white space into one space, so the phrases can be found.
    const QString t1 = FerramentasPdf::Texto(cont).simplified();
    EXPECT_TRUE(t1.contains(QStringLiteral("EMISSÃO EM CONTINGÊNCIA."))) << t1.toStdString();
    EXPECT_TRUE(t1.contains(QStringLiteral("MDF-E NÃO ENVIADO PARA SEFAZ")));
    TMDFe c;
    // The other key number gives this PDF another name. ArquivoPDF is read only after this second
    // print, because it then refers to the cancelled manifest's file.
    Preenche(c, 1235);
    c.procMDFe.cStat = 101;
    c.procMDFe.xMotivo = QStringLiteral("Cancelamento de MDF-e homologado");
    damdfe.ImprimirDAMDFePDF(&c);
    FerramentasPdf::Guarda(damdfe.ArquivoPDF(), QStringLiteral("damdfe-cancelado.pdf"));
    EXPECT_TRUE(FerramentasPdf::Texto(damdfe.ArquivoPDF()).contains(QStringLiteral("MDF-e CANCELADO")));
}

TEST_F(PdfDAMDFe, DuasMilChavesFolhaPorFolha)
{
    PreencheNFe(m, 2000);
    const QString pdf = Gera(QStringLiteral("damdfe-2000.pdf"));
    const int paginas = FerramentasPdf::Paginas(pdf);
    ASSERT_GT(paginas, 5);
    // The PDF tools number pages from 1, unlike the laid-out document, so page p must carry the
    // text p/paginas and the protocol box belongs to p == 1.
    for (int p = 1; p <= paginas; ++p) {
        const QString t = FerramentasPdf::Texto(pdf, p);
        EXPECT_TRUE(t.contains(QStringLiteral("FOLHA"))) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("%1/%2").arg(p).arg(paginas))) << p;
        EXPECT_EQ(t.contains(QStringLiteral("Protocolo de autorização de uso")), p == 1) << p;
    }
    // The bar code only where the key is: the first page.
    EXPECT_TRUE(FerramentasPdf::LeCodigos(pdf, 1, 200).contains(QStringLiteral("CODE-128:") + Chave(1234)));
    EXPECT_FALSE(FerramentasPdf::LeCodigos(pdf, 2, 200).contains(QStringLiteral("CODE-128:") + Chave(1234)));
}
