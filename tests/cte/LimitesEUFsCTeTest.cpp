// What the layout refuses is never written in silence: lists of the previous and
// carried documents beyond their limits, and invalid states in the road modals,
// each give their alert (and the document is still written whole).
#include "AjudaCTe.h"

#include "dfe/codes/ZIDeDFeUtil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cte;

namespace {

// One generated key serves for all the electronic documents added below. The cases count
// occurrences, so it does not matter that the same key is repeated.
const QString kChaveCTe = ZIDeDFeUtil::GerarChaveAcesso(42, QDateTime(QDate(2024, 11, 1), QTime(8, 0)),
                                                        QStringLiteral("11222333000181"), 1, 1, 1, 1000001, 57);

// One change to a loaded CT-e, the alert it must cause and the number of elements that must still
// be written. The lambda changes the model and not the XML, since it is the writer that is tested
// here.
struct CasoAlerta {
    const char *nome;
    const char *fixture;
    std::function<void(TCTe &)> preparar;
    const char *alerta;   // the alert's text from the element on
    const char *contagem; // XPath of what is still written whole
    // Counts what the fixture already has plus what preparar adds, for instance 1 + 990 = 991.
    int quantos;
};

void PrintTo(const CasoAlerta &c, std::ostream *os) { *os << c.nome; }

// Gives the first previous emitter by reference, so changes go straight into the model. The
// fixture must already have one, because nothing is created here.
TEmiDocAntCollectionItem &Emissor(TCTe &c) { return *c.infCTeNorm.docAnt.emiDocAnt.GetItem(0); }

void Repetir(int n, const std::function<void()> &f)
{
    for (int i = 0; i < n; ++i)
        f();
}

// Road modal of layout 2.00 with a full vehicle, to reach veic and prop.
void Rodo200(TCTe &c)
{
    // The version is set on the model already loaded, so the writer treats the document as layout
    // 2.00 even though the fixture was read in another one.
    c.infCte.versao = 2.0;
    TRodo &r = c.infCTeNorm.rodo;
    r.lota = TpcteLotacao::ltSim;
    auto *v = r.veic.New();
    v->RENAVAM = QStringLiteral("123456789");
    v->placa = QStringLiteral("ABC1234");
    // Both states start out valid. A case then spoils only one of them, so the alert it expects
    // can be traced to the vehicle or to its owner.
    v->UF = QStringLiteral("PR");
    v->prop.CNPJCPF = QStringLiteral("11222333000181");
    v->prop.RNTRC = QStringLiteral("12345678");
    v->prop.xNome = QStringLiteral("DONO DO CAMINHAO");
    v->prop.IE = QStringLiteral("1234567890");
    v->prop.UF = QStringLiteral("PR");
}

class AlertaDoEscritor : public ::testing::TestWithParam<CasoAlerta> {};

// The document is written twice, before and after the change. The first writing proves that the
// alert is not there already, and the second that the change causes it. The XPath count then shows
// that the excess or invalid content was written and not cut.
TEST_P(AlertaDoEscritor, AlertaEEscreveTudo)
{
    const CasoAlerta &c = GetParam();
    TCTe cte;
    Carregar(cte, c.fixture);
    const Escrita antes = Escrever(cte);
    EXPECT_FALSE(TemAlerta(antes.alertas, QString::fromUtf8(c.alerta))) << "a fixture já alerta";
    c.preparar(cte);
    const Escrita e = Escrever(cte);
    EXPECT_TRUE(TemAlerta(e.alertas, QString::fromUtf8(c.alerta)))
        << c.alerta << "\n" << e.alertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(XPath(e.xml, c.contagem).size(), c.quantos);
}

// The limits are passed by the smallest amount: three documents where two are allowed, 991 where
// 990 are. Lists in which the fixture already has one item get 990 more, and the others get 991.
INSTANTIATE_TEST_SUITE_P(
    LimitesEUFsCTe, AlertaDoEscritor,
    ::testing::Values(
        CasoAlerta{"TresDocumentosAnterioresDeUmEmissor", "cte-normal.xml",
                   [](TCTe &c) {
                       Repetir(2, [&] { Emissor(c).idDocAnt.New()->idDocAntEle.New()->chCTe = kChaveCTe; });
                   },
                   "/idDocAnt(Documentos de transporte anterior) - Número de ocorrências maior que o máximo "
                   "permitido - Máximo 02",
                   "//c:emiDocAnt/c:idDocAnt", 3},
        CasoAlerta{"EmissoresAnterioresAlemDe990", "cte-normal.xml",
                   [](TCTe &c) {
                       Repetir(990, [&] {
                           auto *e = c.infCTeNorm.docAnt.emiDocAnt.New();
                           e->CNPJCPF = QStringLiteral("11222333000181");
                           e->UF = QStringLiteral("SC");
                           e->xNome = QStringLiteral("TRANSP ANTERIOR");
                           e->idDocAnt.New()->idDocAntEle.New()->chCTe = kChaveCTe;
                       });
                   },
                   "/emiDocAnt(Emissor do documento anterior) - Número de ocorrências maior que o máximo permitido - "
                   "Máximo 990",
                   "//c:emiDocAnt", 991},
        CasoAlerta{"DocumentosAnterioresDePapelAlemDe990", "cte-normal.xml",
                   [](TCTe &c) {
                       auto *id = Emissor(c).idDocAnt.GetItem(0);
                       // The electronic documents of the fixture are removed first, so this group
                       // holds paper documents only and the 991 counted are the ones added here.
                       id->idDocAntEle.Clear();
                       Repetir(991, [&] {
                           auto *p = id->idDocAntPap.New();
                           p->serie = QStringLiteral("1");
                           p->nDoc = QStringLiteral("10");
                           // With a valid date and a null time, QDateTime takes midnight, so the
                           // value is still a valid moment.
                           p->dEmi = QDateTime(QDate(2024, 11, 1), QTime());
                       });
                   },
                   "/idDocAntPap(Documentos de transporte anterior de Papel) - Número de ocorrências maior que o "
                   "máximo permitido - Máximo 990",
                   "//c:idDocAntPap", 991},
        CasoAlerta{"DocumentosAnterioresEletronicosAlemDe990", "cte-normal.xml",
                   [](TCTe &c) {
                       Repetir(990, [&] { Emissor(c).idDocAnt.GetItem(0)->idDocAntEle.New()->chCTe = kChaveCTe; });
                   },
                   "/idDocAntEle(Documentos de transporte anterior eletrônicos) - Número de ocorrências maior que o "
                   "máximo permitido - Máximo 990",
                   "//c:idDocAntEle", 991},
        CasoAlerta{"DCeAlemDe990", "cte-normal.xml",
                   [](TCTe &c) { Repetir(991, [&] { c.infCTeNorm.infDoc.infDCe.New()->chave = kChaveCTe; }); },
                   "/infDCe(Informações da Nota Fiscal Eletrônica) - Número de ocorrências maior que o máximo "
                   "permitido - Máximo 990",
                   "//c:infDCe", 991},
        CasoAlerta{"UFDoVeiculoRodoviario", "cte-normal.xml",
                   [](TCTe &c) {
                       // Must come first: it creates the vehicle that GetItem(0) then takes, and
                       // setting the state earlier would be overwritten by PR.
                       Rodo200(c);
                       c.infCTeNorm.rodo.veic.GetItem(0)->UF = QStringLiteral("XX");
                   },
                   "ID:#32/UF(Sigla da UF) - Conteúdo inválido", "//c:rodo/c:veic/c:UF", 1},
        CasoAlerta{"UFDoProprietarioRodoviario", "cte-normal.xml",
                   [](TCTe &c) {
                       Rodo200(c);
                       c.infCTeNorm.rodo.veic.GetItem(0)->prop.UF = QStringLiteral("XX");
                   },
                   "ID:#39/UF(Sigla da UF) - Conteúdo inválido", "//c:rodo/c:veic/c:prop/c:UF", 1},
        CasoAlerta{"UFDoProprietarioDoCTeOS", "cteos.xml",
                   [](TCTe &c) { c.infCTeNorm.rodoOS.veic.prop.UF = QStringLiteral("XX"); },
                   "ID:#14/UF(Sigla da UF) - Conteúdo inválido", "//c:rodoOS/c:veic/c:prop/c:UF", 1},
        CasoAlerta{"UFDoVeiculoDoCTeOS", "cteos.xml",
                   [](TCTe &c) { c.infCTeNorm.rodoOS.veic.UF = QStringLiteral("XX"); },
                   "ID:#16/UF(Sigla da UF) - Conteúdo inválido", "//c:rodoOS/c:veic/c:UF", 1}),
    [](const auto &i) { return std::string(i.param.nome); });

// The other side of the cases above: what is just within the rules must stay silent. Two previous
// documents of one emitter are exactly the maximum, and a blank vehicle state is left out of the
// XML instead of being reported as invalid.
TEST(LimitesEUFsCTe, DoisDocumentosAnterioresPorEmissorEUFDoVeiculoEmBrancoNaoAlertam)
{
    TCTe cte;
    Carregar(cte);
    // The fixture has one document for this emitter, so adding one gives two, the last number
    // accepted.
    Emissor(cte).idDocAnt.New()->idDocAntEle.New()->chCTe = kChaveCTe;
    Escrita e = Escrever(cte);
    EXPECT_EQ(XPath(e.xml, "//c:emiDocAnt/c:idDocAnt").size(), 2);
    EXPECT_FALSE(TemAlerta(e.alertas, QStringLiteral("/idDocAnt(")));

    TCTe os;
    Carregar(os, "cteos.xml");
    os.infCTeNorm.rodoOS.veic.UF.clear();
    e = Escrever(os);
    // The absence of the element is checked along with that of the alert, since an empty UF
    // written in silence would also give no alert.
    EXPECT_TRUE(XPath(e.xml, "//c:rodoOS/c:veic/c:UF").isEmpty());
    EXPECT_FALSE(TemAlerta(e.alertas, QStringLiteral("ID:#16/")));
}

} // namespace
