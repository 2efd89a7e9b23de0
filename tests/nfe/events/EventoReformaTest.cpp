// The tax-reform events: their detEvento groups, and each one written, read
// back and written again unchanged.
#include "ApoioEventos.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ApoioEventos;
using namespace NFeEvento;
using E = TZIDeTipoEvento;

namespace {

// Adds to NovoEvento the author fields that the tax-reform details carry. Callers go on to fill
// the groups of their own event type through the reference returned.
TInfEvento &Reforma(TEventoNFe &lote, E tipo)
{
    TInfEvento &e = NovoEvento(lote, tipo);
    e.detEvento.cOrgaoAutor = 41;
    e.detEvento.tpAutor = TTipoAutor::tau2;
    e.detEvento.verAplic = QStringLiteral("Trovex 1.0");
    return e;
}

// Only gCBS is filled. In gIBS the code stays at cpNenhum, and that alone must keep the group out,
// although the item has a base value.
TEST(EventoReforma, CreditoPresumidoSoComOsGruposInformados)
{
    TEventoNFe lote;
    TgCredPresCollectionItem *i = Reforma(lote, E::teSolicApropCredPres).detEvento.gCredPres.New();
    i->nItem = 3;
    i->vBC = 100;
    i->gCBS.cCredPres = TcCredPres::cp01;
    i->gCBS.pCredPres = 1.5;
    i->gCBS.vCredPres = 1.5;
    const QByteArray xml = Gerar(lote);
    EXPECT_TRUE(xml.contains("<gCredPres nItem=\"3\"><vBC>100.00</vBC><gCBS><cCredPres>01</cCredPres><pCredPres>1.50</pCredPres>"
                             "<vCredPres>1.50</vCredPres></gCBS></gCredPres>"))
        << xml.constData();
    EXPECT_FALSE(xml.contains("<gIBS>"));
    EXPECT_TRUE(xml.contains("<cOrgaoAutor>41</cOrgaoAutor><tpAutor>2</tpAutor><verAplic>Trovex 1.0</verAplic>"));
}

// The referenced document is mandatory in this event, so it is written even when the test leaves
// it blank: an empty key and item 0, with an alert on HP31.
TEST(EventoReforma, ConsumoPessoalSempreComDocumentoReferenciado)
{
    TEventoNFe lote;
    TgConsumoCollectionItem *i = Reforma(lote, E::teDestItemConsPessoal).detEvento.gConsumo.New();
    i->nItem = 1;
    i->gControleEstoque.uConsumo = QStringLiteral("UN");
    const QByteArray xml = Gerar(lote);
    EXPECT_TRUE(xml.contains("<DFeReferenciado><chaveAcesso/><nItem>0</nItem></DFeReferenciado>")) << xml.constData();
    EXPECT_TRUE(TemAlerta(lote.ListaDeAlertas(), QStringLiteral("HP31"), QStringLiteral("Nenhum valor informado")));
}

// Acceptance is written as 0 or 1 according to the value set. The last case differs: the
// full-payment event writes indQuitacao as 1 even though iaNaoAceite was set, so the value has no
// influence there.
TEST(EventoReforma, IndicadoresDeAceitacaoEQuitacao)
{
    struct {
        E tipo;
        TIndAceitacao valor;
        const char *trecho;
    } casos[] = {
        {E::teAceiteDebitoApuracaoNotaCredito, TIndAceitacao::iaNaoAceite, "<indAceitacao>0</indAceitacao>"},
        {E::teAceiteDebitoApuracaoNotaCredito, TIndAceitacao::iaAceite, "<indAceitacao>1</indAceitacao>"},
        {E::teManifPedTransfCredIBSSucessao, TIndAceitacao::iaAceite, "<indAceitacao>1</indAceitacao>"},
        {E::teManifPedTransfCredCBSSucessao, TIndAceitacao::iaNaoAceite, "<indAceitacao>0</indAceitacao>"},
        {E::tePagIntegLibCredPresAdq, TIndAceitacao::iaNaoAceite, "<indQuitacao>1</indQuitacao>"},
    };
    for (const auto &c : casos) {
        TEventoNFe lote;
        Reforma(lote, c.tipo).detEvento.DefinirIndAceitacao(c.valor);
        EXPECT_TRUE(Gerar(lote).contains(c.trecho)) << c.trecho;
    }
}

// One item more than the limit of 990 shows that the list is written whole and the excess only
// reported.
TEST(EventoReforma, ListaAcimaDe990ItensEscritaInteiraComAlerta)
{
    TEventoNFe lote;
    TDetEvento &d = Reforma(lote, E::teImobilizacaoItem).detEvento;
    for (int n = 1; n <= 991; ++n)
        d.gImobilizacao.New()->nItem = n;
    const QByteArray xml = Gerar(lote);
    EXPECT_EQ(xml.count("<gImobilizacao "), 991);
    EXPECT_TRUE(TemAlerta(lote.ListaDeAlertas(), QStringLiteral("#1"),
                          QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 990")));
}

// This description keeps its accents and is not shortened although it exceeds the length allowed
// for P19. The alert is the only sign of the excess.
TEST(EventoReforma, DescricoesComAcentosEInteiras)
{
    TEventoNFe lote;
    Reforma(lote, E::teSolicApropCredBensServicos);
    const QString xml = QString::fromUtf8(Gerar(lote));
    EXPECT_TRUE(xml.contains(QStringLiteral("<descEvento>Solicitação de Apropriação de Crédito para bens e serviços que "
                                            "dependem de atividade do adquirente</descEvento>")));
    EXPECT_TRUE(TemAlerta(lote.ListaDeAlertas(), QStringLiteral("P19"), QStringLiteral("Tamanho maior que o máximo permitido")));
}

// One round-trip case: preencher fills the detail of a new event, and marca is a piece of XML that
// must appear in the first writing, proving that the values reached the output.
struct CasoReforma {
    const char *nome;
    E tipo;
    std::function<void(TDetEvento &)> preencher;
    const char *marca;
};

// One entry for each event type under test. Amounts within an entry mostly differ, so that two
// swapped fields change the text. Where preencher is empty, the defaults alone must give a valid
// marker, as with SucessaoCBS, which writes indAceitacao 0.
const CasoReforma kReforma[] = {
    {"PagamentoIntegral", E::tePagIntegLibCredPresAdq, [](TDetEvento &) {}, "<indQuitacao>"},
    {"ImportacaoZFM", E::teImporALCZFM,
     [](TDetEvento &d) {
         // Two items with different IBS values, 1.25 and 2.50, show that reading back keeps both
         // the number of items and their order.
         for (int n = 1; n <= 2; ++n) {
             auto *i = d.gConsumoZFM.New();
             i->nItem = n;
             i->vIBS = 1.25 * n;
             i->vCBS = 3.5;
             // Quantities carry four decimals, so 2.1234 must pass through without rounding;
             // amounts of money have two.
             i->gControleEstoque.qtde = 2.1234;
             i->gControleEstoque.unidade = QStringLiteral("KG");
         }
     },
     "<qtde>2.1234</qtde>"},
    {"PerecimentoFornecedor", E::tePerecPerdaRouboFurtoTranspContratFornec,
     [](TDetEvento &d) {
         auto *i = d.gPerecimentoForn.New();
         i->nItem = 1;
         i->vIBS = 1;
         i->vCBS = 2;
         // The braces fill the fields in declaration order, which is not the order in the XML: the
         // marker shows that 0.5 lands in vCBS and 0.25 in vIBS. Reordering the fields of that
         // struct would silently swap the amounts.
         i->gControleEstoque = {5.5, QStringLiteral("CX"), 0.5, 0.25};
     },
     "<uPerecimento>CX</uPerecimento><vIBS>0.25</vIBS><vCBS>0.50</vCBS>"},
    {"NaoFornecido", E::teFornecNaoRealizPagAntec,
     [](TDetEvento &d) {
         auto *i = d.gItemNaoFornecido.New();
         i->nItem = 1;
         // A whole quantity still gets its four decimals, so 7 is written as 7.0000.
         i->gControleEstoque = {7, QStringLiteral("UN")};
     },
     "<qNaoFornecida>7.0000</qNaoFornecida>"},
    {"PrevisaoEntrega", E::teAtualizacaoDataPrevisaoEntrega,
     [](TDetEvento &d) { d.dPrevEntrega = QDateTime(QDate(2025, 4, 30), QTime(0, 0)); },
     "<dPrevEntrega>2025-04-30</dPrevEntrega>"},
    {"CreditoPresumido", E::teSolicApropCredPres,
     [](TDetEvento &d) {
         auto *i = d.gCredPres.New();
         i->nItem = 1;
         i->vBC = 10;
         // IBS and CBS get different codes, 13 and 02. The marker covers the first, and the
         // comparison after reading back covers the second.
         i->gIBS = {TcCredPres::cp13, 2.5, 0.25};
         i->gCBS = {TcCredPres::cp02, 3, 0.3};
     },
     "<cCredPres>13</cCredPres>"},
    {"ConsumoPessoal", E::teDestItemConsPessoal,
     [](TDetEvento &d) {
         auto *i = d.gConsumo.New();
         i->nItem = 1;
         i->vIBS = 0.1;
         i->vCBS = 0.9;
         i->gControleEstoque = {1.5, QStringLiteral("L")};
         // The referenced document has an item number of its own. It is 2 here while the consuming
         // item is 1, so the marker fails if the two are mixed up.
         i->DFeReferenciado = {QStringLiteral("41250311222333000181550010000012341123456780"), 2};
     },
     "<chaveAcesso>41250311222333000181550010000012341123456780</chaveAcesso><nItem>2</nItem>"},
    {"PerecimentoAdquirente", E::tePerecPerdaRouboFurtoTranspContratAqu,
     [](TDetEvento &d) {
         auto *i = d.gPerecimento.New();
         i->nItem = 1;
         i->gControleEstoque = {3, QStringLiteral("KG")};
     },
     "<qPerecimento>3.0000</qPerecimento>"},
    {"AceiteDebito", E::teAceiteDebitoApuracaoNotaCredito,
     [](TDetEvento &d) { d.DefinirIndAceitacao(TIndAceitacao::iaAceite); }, "<indAceitacao>1</indAceitacao>"},
    {"Imobilizacao", E::teImobilizacaoItem,
     [](TDetEvento &d) {
         auto *i = d.gImobilizacao.New();
         i->nItem = 1;
         i->gControleEstoque = {1, QStringLiteral("UN")};
     },
     "<uImobilizado>UN</uImobilizado>"},
    {"Combustivel", E::teSolicApropCredCombustivel,
     [](TDetEvento &d) {
         auto *i = d.gConsumoComb.New();
         i->nItem = 1;
         // The fuel quantity also has four decimals: 40.5 becomes 40.5000.
         i->gControleEstoque = {40.5, QStringLiteral("L")};
     },
     "<qComb>40.5000</qComb>"},
    {"BensEServicos", E::teSolicApropCredBensServicos,
     [](TDetEvento &d) {
         auto *i = d.gCredito.New();
         i->nItem = 1;
         i->vCredIBS = 12.34;
         i->vCredCBS = 56.78;
     },
     "<vCredCBS>56.78</vCredCBS>"},
    {"SucessaoIBS", E::teManifPedTransfCredIBSSucessao,
     [](TDetEvento &d) { d.DefinirIndAceitacao(TIndAceitacao::iaAceite); }, "<indAceitacao>1</indAceitacao>"},
    {"SucessaoCBS", E::teManifPedTransfCredCBSSucessao, [](TDetEvento &) {}, "<indAceitacao>0</indAceitacao>"},
};

// GoogleTest finds this overload through the namespace of the type. It makes a failing case show
// its name in place of the raw bytes of the struct.
void PrintTo(const CasoReforma &c, std::ostream *os) { *os << c.nome; }

class IdaEVoltaReforma : public ::testing::TestWithParam<CasoReforma> {};

// Writes an event, reads the text into a new batch and writes that again. Equal texts mean that
// the reader recovers everything the writer emits, without a comparison for each field.
TEST_P(IdaEVoltaReforma, EscritoLidoEEscritoIgual)
{
    TEventoNFe original;
    GetParam().preencher(Reforma(original, GetParam().tipo).detEvento);
    const QByteArray primeiro = Gerar(original);
    // This check comes first because a group missing from the first text would be missing from the
    // second as well, and the final comparison would still pass.
    ASSERT_TRUE(primeiro.contains(GetParam().marca)) << primeiro.constData();

    TEventoNFe lido;
    ASSERT_TRUE(lido.LerXMLFromString(QString::fromUtf8(primeiro)));
    // The count must be asserted before GetItem(0), which throws when the list is empty.
    ASSERT_EQ(lido.evento.Count(), 1);
    EXPECT_EQ(lido.evento.GetItem(0)->infEvento.tpEvento, GetParam().tipo);
    // Gerar leaves the version and batch number alone when reading has filled them, so they take
    // part in the comparison too.
    EXPECT_EQ(Gerar(lido).toStdString(), primeiro.toStdString());
}

// The case name becomes part of the test name, so it must be unique and consist only of ASCII
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EventoReforma, IdaEVoltaReforma, ::testing::ValuesIn(kReforma),
                         [](const auto &info) { return std::string(info.param.nome); });

} // namespace
