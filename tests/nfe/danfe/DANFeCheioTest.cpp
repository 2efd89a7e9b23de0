// The fullest NF-e each DANFE and NFC-e layout must hold, and the fullest event and
// voiding printouts: every text at its schema size in wide letters and the item list
// long, checked on the laid-out pages by where each text lies (inside the sheet and
// its box, clear of other texts and of the frames) and by every value printed once.
#include "FerramentasPdf.h"
#include "GeometriaImpressao.h"
#include "NotasTeste.h"
#include "nfe/danfe/ZIDeDANFCeFortesFr.h"
#include "nfe/danfe/ZIDeDANFCeFortesFrA4.h"
#include "nfe/danfe/ZIDeNFeDAInutRL.h"
#include "nfe/danfe/ZIDeNFeDANFeEventoRLRetrato.h"
#include "nfe/danfe/ZIDeNFeDANFeRLRetrato.h"
#include "nfe/danfe/ZIDeNFeDANFeRLSimplificado.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Passes the tag and the length on to the shared text maker. Fields of one note get different
// tags, so two fields of the same length still hold different texts, and a text found on the page
// can be traced to its field.
QString Largo(const QString &tag, int n) { return GeometriaImpressao::TextoLargo(tag, n); }

// Picks both how the note is filled and which form is laid out. The two NFC-e values make Cheia
// build a model 65 note, and the last three print an event or a voiding, whose expected texts
// replace those of the note.
enum class Leiaute { Retrato, Paisagem, Simplificado, NFCe80, NFCeA4, CartaCorrecao, Cancelamento, Inutilizacao };

// One row of the table of layouts. The name becomes both the test's suffix and the PDF's file
// name, so it must be unique and hold only characters that gtest accepts in a test name.
struct Caso {
    const char *nome;
    Leiaute leiaute;
    int itens;
    int paginas; // 0: any
};

// Long item lists go to the layouts that print items; the event and voiding rows need just one, as
// they print none of the values Cheia collects. NFCe80mm wants 60 items on a single page, which
// holds because its test turns continuous paper on.
const Caso kCasos[] = {
    {"Retrato", Leiaute::Retrato, 40, 0},
    {"NFCeA4", Leiaute::NFCeA4, 60, 0},
    {"Simplificado", Leiaute::Simplificado, 60, 0},
    {"CartaCorrecao", Leiaute::CartaCorrecao, 1, 1},
    {"Cancelamento", Leiaute::Cancelamento, 1, 1},
    {"Paisagem", Leiaute::Paisagem, 40, 0},
    {"NFCe80mm", Leiaute::NFCe80, 60, 1},
    {"Inutilizacao", Leiaute::Inutilizacao, 1, 1},
};

// The fullest authorised note of the model; the values that must print once.
QStringList Cheia(TNFe &n, const Caso &caso)
{
    // Both consumer layouts share model 65, and this flag also keeps the carrier, the tax
    // authority's notes, the instalments and the items' additional data out of the note further
    // down.
    const bool nfce = caso.leiaute == Leiaute::NFCe80 || caso.leiaute == Leiaute::NFCeA4;
    QStringList valores;
    n.ide.mod = nfce ? 65 : 55;
    n.ide.natOp = Largo(QStringLiteral("NATOP"), 60);
    n.emit.xNome = Largo(QStringLiteral("EMIT"), 60);
    n.emit.xFant = Largo(QStringLiteral("FANT"), 60);
    n.emit.enderEmit.xLgr = Largo(QStringLiteral("ELGR"), 60);
    n.emit.enderEmit.nro = Largo(QStringLiteral("ENRO"), 60);
    n.emit.enderEmit.xCpl = Largo(QStringLiteral("ECPL"), 60);
    n.emit.enderEmit.xBairro = Largo(QStringLiteral("EBAI"), 60);
    n.emit.enderEmit.xMun = Largo(QStringLiteral("EMUN"), 60);
    n.dest.CNPJCPF = QStringLiteral("98765432000110");
    n.dest.xNome = Largo(QStringLiteral("DEST"), 60);
    n.dest.IE = QStringLiteral("98765432100011");
    n.dest.enderDest.xLgr = Largo(QStringLiteral("DLGR"), 60);
    n.dest.enderDest.nro = Largo(QStringLiteral("DNRO"), 60);
    n.dest.enderDest.xCpl = Largo(QStringLiteral("DCPL"), 60);
    n.dest.enderDest.xBairro = Largo(QStringLiteral("DBAI"), 60);
    n.dest.enderDest.xMun = Largo(QStringLiteral("DMUN"), 60);
    n.dest.enderDest.UF = QStringLiteral("SP");
    n.dest.enderDest.CEP = 13010000;
    n.infAdic.infCpl = Largo(QStringLiteral("CPL"), 5000);
    // Names and addresses are filled but not listed here: they still count for the checks of
    // position and overlap, while the returned list is kept for the long texts that must be found
    // once.
    valores << n.infAdic.infCpl;
    if (!nfce) {
        // The group is replaced by an empty one, so that a model 55 note carries nothing the base
        // note may have had there.
        n.infNFeSupl = TinfNFeSupl();
        n.transp.transporta.xNome = Largo(QStringLiteral("TRANSP"), 60);
        n.transp.transporta.CNPJCPF = QStringLiteral("11222333000181");
        n.transp.transporta.xEnder = Largo(QStringLiteral("TEND"), 60);
        n.transp.transporta.xMun = Largo(QStringLiteral("TMUN"), 60);
        n.infAdic.infAdFisco = Largo(QStringLiteral("FISCO"), 2000);
        // The simplified form prints the taxpayer's additional data only.
        if (caso.leiaute != Leiaute::Simplificado)
            valores << n.infAdic.infAdFisco;
        // Thirty instalments, numbered DUP001 to DUP030 by padding the counter to three digits.
        for (int i = 0; i < 30; ++i)
            n.cobr.dup.New()->nDup = QStringLiteral("DUP%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    }
    for (int i = 0; i < n.det.Count(); ++i) {
        TDetCollectionItem *d = n.det.GetItem(i);
        d->prod.NCM = QStringLiteral("84713012");
        d->prod.CFOP = QStringLiteral("5102");
        // The counter is padded to 57 digits, which with the three letters of COD makes 60
        // characters: item 1 gets COD, 56 zeros and a 1.
        d->prod.cProd = QStringLiteral("COD%1").arg(i + 1, 57, 10, QLatin1Char('0'));
        // The item number is part of the tag (P001, P002 and so on), so each description differs
        // from the others and one printed twice or left out shows up as that item's fault.
        d->prod.xProd = Largo(QStringLiteral("P%1").arg(i + 1, 3, 10, QLatin1Char('0')), 120);
        valores << d->prod.xProd;
        if (!nfce) {
            d->infAdProd = Largo(QStringLiteral("AD%1").arg(i + 1, 3, 10, QLatin1Char('0')), 500);
            valores << d->infAdProd;
        }
    }
    return valores;
}

// Holds what the forms point to while they are laid out. Members are destroyed in reverse order,
// so danfe goes before the origem it was given, and the temporary folder goes last.
class DANFeCheio : public ::testing::TestWithParam<Caso>
{
protected:
    QTemporaryDir dir;
    NotasTeste::Origem origem;
    TZIDeNFeDANFeRL danfe;
    // The path and the data source are set before any form is built, and the preview is switched
    // off so that the run needs nobody to close a window.
    void SetUp() override
    {
        danfe.setPathPDF(dir.path());
        danfe.SetZIDeNFe(&origem);
        danfe.MostraPreview = false;
    }
    // Works for any form class with the members fpNFe, fpDANFe, RLNFe and Montar. The pointers and
    // the margins must be in place before Montar lays the controls out, and prepara comes last
    // because it turns those controls into pages. The form ends with the call; the returned
    // document is what the test goes on with.
    template <class F>
    relatorio::Documento Danfe(const TNFe &n)
    {
        F f;
        f.fpNFe = &n;
        f.fpDANFe = &danfe;
        TDFeReportFortes::AplicarMargens(f.RLNFe, danfe);
        f.Montar();
        return f.RLNFe.prepara();
    }
    // The fullest event of the kind on the note: the longest correction or justification.
    relatorio::Documento Evento(const TNFe &n, bool carta, QStringList &valores)
    {
        NFeEvento::TInfEventoCollectionItem ev;
        // Dropping the first three characters of Id removes its NFe prefix and leaves the bare
        // access key, which is what the event refers to.
        NotasTeste::EventoRegistrado(ev, n.infNFe.Id.mid(3), 20);
        if (carta) {
            ev.infEvento.tpEvento = TZIDeTipoEvento::teCCe;
            ev.infEvento.detEvento.descEvento = QStringLiteral("Carta de Correcao");
            ev.infEvento.detEvento.xCondUso = NFeEvento::XCondUsoCartaCorrecao;
            ev.infEvento.detEvento.xCorrecao = Largo(QStringLiteral("CORRECAO"), 1000);
            valores << ev.infEvento.detEvento.xCorrecao;
        } else {
            ev.infEvento.tpEvento = TZIDeTipoEvento::teCancelamento;
            ev.infEvento.detEvento.descEvento = QStringLiteral("Cancelamento");
            ev.infEvento.detEvento.nProt = QStringLiteral("135260000012345");
            ev.infEvento.detEvento.xJust = Largo(QStringLiteral("JUST"), 255);
            valores << ev.infEvento.detEvento.xJust;
        }
        // The event form has its own report member, RLEvento, and needs the event as well as the
        // note, so it cannot go through Danfe. It reads ev by pointer, which is why the pages are
        // prepared before this function returns.
        TfrlDANFeEventoRLRetrato f;
        f.fpDANFe = &danfe;
        f.fpEvento = &ev;
        f.fpNFe = &n;
        TDFeReportFortes::AplicarMargens(f.RLEvento, danfe);
        f.Montar();
        return f.RLEvento.prepara();
    }
    relatorio::Documento Inutilizacao(QStringList &valores)
    {
        // A reference, so the values set below land in origem itself, and the form is then given
        // the address of that same object.
        TinutNFe &i = origem.inutilizacao;
        NotasTeste::Inutilizacao(i);
        // The widest range of the largest series, the longest justification.
        TRetInutNFe &a = i.retInutNFe;
        // Ten numbers, 999999990 to 999999999, so both ends of the range have nine digits and take
        // the most room.
        a.serie = 999;
        a.nNFIni = 999999990;
        a.nNFFin = 999999999;
        a.tpAmb = TZIDeTipoAmbiente::taProducao;
        a.xJust = Largo(QStringLiteral("JUST"), 255);
        valores << a.xJust;
        TfrmNFeDAInutRLRetrato f;
        f.fpDANFe = &danfe;
        f.fpInutNFe = &i;
        f.Montar();
        return f.RLNFeInut.prepara();
    }
};

TEST_P(DANFeCheio, CadaTextoDentroDaFolhaEDoSeuQuadroSemSobreporEUmaVezSo)
{
    const Caso &caso = GetParam();
    auto n = NotasTeste::Nota(caso.itens, 4321);
    // The note is filled for the event and voiding cases too, because the event form prints from
    // it; its list of expected texts is dropped later in those branches.
    QStringList valores = Cheia(*n, caso);
    relatorio::Documento doc;
    switch (caso.leiaute) {
    case Leiaute::Retrato: doc = Danfe<TfrlDANFeRLRetrato>(*n); break;
    case Leiaute::Paisagem:
        // The type is set on the component before the form is made, so the component and the form
        // class agree on the layout.
        danfe.SetTipoDANFE(TZIDeTipoImpressao::tiPaisagem);
        doc = Danfe<TfrlDANFeRLPaisagem>(*n);
        break;
    case Leiaute::Simplificado:
        danfe.SetTipoDANFE(TZIDeTipoImpressao::tiSimplificado);
        doc = Danfe<TfrlDANFeRLSimplificado>(*n);
        break;
    case Leiaute::NFCe80: {
        TZIDeNFeDANFCeFortes cupom;
        // Without continuous paper the 60 items would be split by page length, and this case
        // expects exactly one page.
        cupom.FormularioContinuo = true;
        doc = cupom.Montar(*n, false, false);
        break;
    }
    case Leiaute::NFCeA4: {
        TZIDeNFeDANFCeFortesA4 a4;
        doc = a4.Montar(*n);
        break;
    }
    case Leiaute::CartaCorrecao:
    case Leiaute::Cancelamento:
        // The additional data and the items' texts belong to the DANFE, not to the event printout.
        // Left in the list, they would be reported as missing.
        valores.clear();
        doc = Evento(*n, caso.leiaute == Leiaute::CartaCorrecao, valores);
        break;
    case Leiaute::Inutilizacao:
        valores.clear();
        doc = Inutilizacao(valores);
        break;
    }
    const QString arq = dir.filePath(QString::fromLatin1(caso.nome) + QStringLiteral(".pdf"));
    // A document that cannot be saved ends the test here. The geometry below is read from the
    // document in memory, not from this PDF, which is there to be looked at.
    ASSERT_TRUE(doc.salvaPDF(arq, QStringLiteral("DANFE"), QStringLiteral("Trovex")));
    FerramentasPdf::Guarda(arq, QStringLiteral("danfe-cheio-") + QString::fromLatin1(caso.nome) + QStringLiteral(".pdf"));
    // The result has one entry for each fault found, and they are joined by line breaks so that a
    // failing layout shows them together.
    const QStringList problemas = GeometriaImpressao::Problemas(doc, valores, caso.paginas);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Leiautes, DANFeCheio, ::testing::ValuesIn(kCasos),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
