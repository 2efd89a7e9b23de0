// The fullest CT-e each DACTE layout must hold: every text at its schema size in
// wide letters and every list long, checked on the laid-out pages by where each
// text lies (inside the sheet and its box, clear of other texts and of the frames)
// and by every value printed once.
#include "AjudaImpressaoCTe.h"
#include "FerramentasPdf.h"
#include "GeometriaImpressao.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRLRetrato.h"
#include "cte/print/ZIDeCTeDACTeRLRetratoA5.h"
#include "cte/print/ZIDeCTeDAEventoRL.h"
#include "cte/print/ZIDeCTeDAInutRL.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>


using namespace cte;
using namespace AjudaImpressaoCTe;

namespace {

// Each call within one document passes a tag of its own, so the values that must print once stay
// distinct from one another.
QString Largo(const QString &tag, int n) { return GeometriaImpressao::TextoLargo(tag, n); }

enum class Leiaute { A4, A5, CartaCorrecao, Cancelamento, Inutilizacao };

// The layout picks the form the test builds, while the two flags shape only the CT-e that Cheio
// fills. Event and voiding cases leave both false, because that CT-e is just their background.
struct Caso {
    const char *nome;
    Leiaute leiaute;
    bool os;          // CT-e OS (model 67)
    bool veiculos;    // new vehicles carried (their colours wrap)
    // Handed on to GeometriaImpressao::Problemas with the laid-out document; the A5 cases pass 0
    // where the others pass 1 to 3.
    int paginas;
};

// The fullest road CT-e (or CT-e OS) and the values that must print once.
QStringList Cheio(TCTe &c, const Caso &caso)
{
    // The base document has to come first: the lines below overwrite its names and empty or extend
    // its lists.
    Rodoviario(c);
    QStringList valores;
    c.emit.xNome = Largo(QStringLiteral("EMIT"), 60);
    c.rem.xNome = Largo(QStringLiteral("REME"), 60);
    c.dest.xNome = Largo(QStringLiteral("DEST"), 60);
    c.compl.xObs = Largo(QStringLiteral("OBS"), 2000);
    // The sender is the taker: its name prints twice.
    valores << c.compl.xObs;
    // A CT-e OS does not expect the recipient's name; its own branch below adds the taker's name
    // instead.
    if (!caso.os)
        valores << c.dest.xNome;
    // The expected value is field and text joined by a colon and a space, so the layout must keep
    // the pair together as one text, for i = 3 the C3 text, ": " and the T3 text.
    for (int i = 0; i < 10; ++i) {
        auto *o = c.compl.ObsCont.New();
        o->xCampo = Largo(QStringLiteral("C%1").arg(i), 20);
        o->xTexto = Largo(QStringLiteral("T%1").arg(i), 160);
        valores << o->xCampo + QStringLiteral(": ") + o->xTexto;
    }
    if (caso.os) {
        c.ide.mod = 67;
        // Removes whatever cargo quantities the base document brought, as this document describes
        // a service instead.
        c.infCTeNorm.infCarga.infQ.Clear();
        c.toma.xNome = Largo(QStringLiteral("TOMA"), 60);
        c.toma.CNPJCPF = QStringLiteral("33444555000166");
        c.infCTeNorm.infServico.xDescServ = Largo(QStringLiteral("SERV"), 30);
        c.infCTeNorm.rodoOS.veic.placa = QStringLiteral("ABC1D23");
        c.infCTeNorm.rodoOS.veic.prop.CNPJCPF = QStringLiteral("44555666000177");
        c.infCTeNorm.rodoOS.veic.prop.TAF = QStringLiteral("123456789012");
        // Of the fields filled in this branch, just the taker's name and the vehicle owner's CNPJ
        // are expected once; plate, TAF and service description add content without being listed.
        valores << c.toma.xNome << c.infCTeNorm.rodoOS.veic.prop.CNPJCPF;
    } else {
        ChavesNFe(c, 30);
    }
    if (caso.veiculos)
        for (int i = 0; i < 10; ++i) {
            auto *v = c.infCTeNorm.veicNovos.New();
            // The index is padded to two digits, so i = 7 ends in 07 and each chassis has the full
            // 17 characters, all different.
            v->chassi = QStringLiteral("9BWZZZ377VT0042%1").arg(i, 2, 10, QLatin1Char('0'));
            v->cCor = QStringLiteral("C%1").arg(i);
            v->xCor = Largo(QStringLiteral("COR%1").arg(i), 40);
            v->cMod = QStringLiteral("MOD%1").arg(i);
            v->vUnit = Currency(85000 + i);
            v->vFrete = Currency(900 + i);
            // Colour code and colour name are expected as one text, "C3 - " followed by the wide
            // name for i = 3.
            valores << v->chassi << v->cCor + QStringLiteral(" - ") + v->xCor;
        }
    return valores;
}

const Caso kCasos[] = {
    {"A4Rodoviario", Leiaute::A4, false, false, 2},
    {"A4VeiculosNovos", Leiaute::A4, false, true, 2},
    {"A4CTeOS", Leiaute::A4, true, false, 2},
    {"A5Rodoviario", Leiaute::A5, false, false, 0},
    {"A5CTeOS", Leiaute::A5, true, false, 0},
    {"EventoCartaCorrecao", Leiaute::CartaCorrecao, false, false, 3},
    {"EventoCancelamento", Leiaute::Cancelamento, false, false, 1},
    {"Inutilizacao", Leiaute::Inutilizacao, false, false, 1},
};

// The fullest event of the kind on the CT-e: twenty corrections of the largest
// value, or the longest justification.
TInfEventoCollectionItem &EventoCheio(TZIDeCTe &componente, const TCTe &c, bool carta, QStringList &valores)
{
    // The event lives in the component's collection, so the returned reference is good only while
    // the component exists.
    TInfEventoCollectionItem &e = *componente.EventoCTe().Evento.New();
    e.InfEvento.tpEvento = carta ? TZIDeTipoEvento::teCCe : TZIDeTipoEvento::teCancelamento;
    e.InfEvento.tpAmb = TZIDeTipoAmbiente::taProducao;
    // Id carries a three-character prefix before the access key; mid(3) drops it.
    e.InfEvento.chCTe = c.infCte.Id.mid(3);
    e.InfEvento.nSeqEvento = 20;
    e.InfEvento.dhEvento = QDateTime(QDate(2024, 12, 15), QTime(8, 30, 0));
    e.InfEvento.Id = QStringLiteral("ID110110") + c.infCte.Id.mid(3) + QStringLiteral("20");
    e.RetInfEvento.cStat = 135;
    e.RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a CT-e");
    e.RetInfEvento.nProt = QStringLiteral("141240000099999");
    e.RetInfEvento.dhRegEvento = QDateTime(QDate(2024, 12, 15), QTime(8, 30, 9));
    if (carta) {
        // Twenty corrections with three listed texts each give 60 expected values; the item number
        // is filled but not listed.
        for (int i = 1; i <= 20; ++i) {
            TInfCorrecaoCollectionItem &k = *e.InfEvento.detEvento.infCorrecao.New();
            k.grupoAlterado = Largo(QStringLiteral("G%1").arg(i), 20);
            k.campoAlterado = Largo(QStringLiteral("K%1").arg(i), 20);
            k.valorAlterado = Largo(QStringLiteral("VALOR%1").arg(i), 500);
            k.nroItemAlterado = i;
            valores << k.grupoAlterado << k.campoAlterado << k.valorAlterado;
        }
    } else {
        e.InfEvento.detEvento.nProt = QStringLiteral("141240000012345");
        e.InfEvento.detEvento.xJust = Largo(QStringLiteral("JUST"), 255);
        valores << e.InfEvento.detEvento.xJust;
    }
    return e;
}

// The fullest voiding: the widest range of the largest series, the longest
// justification and the environment's longer caption.
QStringList InutilizacaoCheia(TinutCTe &i)
{
    // Fills the base voiding first: the protocol and the reason returned below come from it, since
    // neither is set here.
    Inutilizacao(i);
    TRetInutCTe &a = i.RetInutCTe();
    a.serie = 999;
    a.nCTIni = 999999990;
    a.nCTFin = 999999999;
    a.xJust = Largo(QStringLiteral("JUST"), 255);
    // The range is expected as a single text with both ends, not as two separate numbers.
    return {a.xJust, QStringLiteral("999999990 a 999999999"), a.nProt, a.xMotivo};
}

class DACTeCheio : public ::testing::TestWithParam<Caso>
{
protected:
    QTemporaryDir dir;
    // The forms keep a pointer to this object, so it belongs to the fixture and outlives each form
    // built in the test body.
    TZIDeCTeDACTeRL dacte;
};

// Fills the CT-e, lays it out with the form of the case and keeps the pages in doc. The geometry
// check reads those pages rather than the saved PDF, which is written as a separate step.
TEST_P(DACTeCheio, CadaTextoDentroDaFolhaEDoSeuQuadroSemSobreporEUmaVezSo)
{
    const Caso &caso = GetParam();
    TCTe c;
    QStringList valores = Cheio(c, caso);
    dacte.setPathPDF(dir.path());
    dacte.MostraPreview = false;
    // Declared outside the branches because each form is destroyed at the end of its own branch,
    // while the pages are still needed below.
    relatorio::Documento doc;
    if (caso.leiaute == Leiaute::A4) {
        auto f = Monta<TfrmDACTeRLRetrato>(c, dacte, doc);
    } else if (caso.leiaute == Leiaute::A5) {
        // The paper size goes in before Monta, which receives dacte and does the layout.
        dacte.TamanhoPapel = TpcnTamanhoPapel::tpA5;
        auto f = Monta<TfrmDACTeRLRetratoA5>(c, dacte, doc);
    } else if (caso.leiaute == Leiaute::Inutilizacao) {
        TZIDeCTe componente;
        // Replaces the list from Cheio, none of whose values belong to a voiding.
        valores = InutilizacaoCheia(componente.InutCTe());
        TfrmCTeDAInutRLRetrato f;
        f.fpDACTe = &dacte;
        f.fpInutCTe = &componente.InutCTe();
        f.Montar();
        doc = f.RLCTeInut.prepara();
    } else {
        TZIDeCTe componente;
        QStringList doEvento;
        const TInfEventoCollectionItem &e =
            EventoCheio(componente, c, caso.leiaute == Leiaute::CartaCorrecao, doEvento);
        // The event's own texts replace the list from Cheio. The sender's name, left out for the
        // CT-e itself, is expected exactly once here.
        valores = doEvento << c.rem.xNome;
        // Declared after the component, so it is destroyed first and its pointer to the event
        // never outlives the event.
        TfrmCTeDAEventoRLRetrato f;
        f.fpDACTe = &dacte;
        f.fpEventoCTe = &e;
        f.fpCTe = &c;
        f.Montar();
        doc = f.RLCTeEvento.prepara();
    }
    const QString arq = dir.filePath(QString::fromLatin1(caso.nome) + QStringLiteral(".pdf"));
    // An assertion, so a failed save ends the test before the path is passed on to Guarda.
    ASSERT_TRUE(doc.salvaPDF(arq, QStringLiteral("DACTE"), QStringLiteral("Trovex")));
    FerramentasPdf::Guarda(arq, QStringLiteral("dacte-cheio-") + QString::fromLatin1(caso.nome) + QStringLiteral(".pdf"));
    // Returns one text per problem found; the case passes on an empty list, and a failure prints
    // them all together.
    const QStringList problemas = GeometriaImpressao::Problemas(doc, valores, caso.paginas);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u'\n').toStdString();
}

// The nome of each case becomes part of the test name, so it must be unique in kCasos and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Leiautes, DACTeCheio, ::testing::ValuesIn(kCasos),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
