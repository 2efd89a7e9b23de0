// The event printout: what each event type shows, with and without its note.
#include "FerramentasPdf.h"
#include "NotasTeste.h"
#include "nfe/danfe/ZIDeNFeDANFeEventoRLRetrato.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The cancellation test reads note data back out of this key: 2612 after the first two digits
// prints as 12/26, and after the next fourteen digits come 55, 001 and 000004321, printed as
// model, series and 000.004.321.
const QString ChaveNFe = QStringLiteral("35261212345678000195550010000043211123456786");

// Checks the event printout mostly by building its layout in memory and reading the labels by
// name. SetUp fills ev with a registered event, each test overwrites the fields that its event
// type needs, and Form then fills the layout from ev, so those changes must come before the call.
// Only the last test leaves ev aside and prints through the component, from the events held by
// origem.
class EventoRetrato : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    NotasTeste::Origem origem;
    TZIDeNFeDANFeRL danfe;
    NFeEvento::TInfEventoCollectionItem ev;
    void SetUp() override
    {
        TfrlDANFeEventoRLRetrato::Registrar();
        danfe.setPathPDF(dir.path());
        danfe.SetZIDeNFe(&origem);
        // Also supplies the authority's answer: the status 135 and registration time expected by
        // the cancellation test come from here.
        NotasTeste::EventoRegistrado(ev, ChaveNFe, 1);
    }
    // Without an argument the form has no note and must manage with the event alone. A note passed
    // in is kept as a raw pointer, so it has to outlive the form.
    std::unique_ptr<TfrlDANFeEventoRLRetrato> Form(const TNFe *nfe = nullptr)
    {
        auto f = std::make_unique<TfrlDANFeEventoRLRetrato>();
        f->fpDANFe = &danfe;
        f->fpEvento = &ev;
        f->fpNFe = nfe;
        TDFeReportFortes::AplicarMargens(f->RLEvento, danfe);
        f->Montar();
        return f;
    }
    // Gives the same marker for a label that does not exist and for one that is hidden, which
    // keeps both apart from a visible label with empty text.
    QString Valor(const TfrlDANFeEventoRLRetrato &f, const QString &nome)
    {
        const relatorio::Texto *t = f.Rotulo(nome);
        return t && t->visivel ? t->texto : QStringLiteral("<ausente>");
    }
};

TEST_F(EventoRetrato, CartaDeCorrecaoQuebraAsCondicoesPorItem)
{
    ev.infEvento.tpEvento = TZIDeTipoEvento::teCCe;
    ev.infEvento.detEvento.descEvento = QStringLiteral("Carta de Correcao");
    ev.infEvento.detEvento.xCondUso = NFeEvento::XCondUsoCartaCorrecao;
    ev.infEvento.detEvento.xCorrecao = QStringLiteral("Peso bruto correto: 10 kg;Volumes: 2");
    auto f = Form();
    const QString cond = Valor(*f, QStringLiteral("rlmCondicoes"));
    EXPECT_TRUE(cond.contains(QStringLiteral("com:\nI - as variaveis"))) << cond.toStdString();
    EXPECT_FALSE(cond.contains(QStringLiteral(": I")));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllCondicoes")), QStringLiteral("CONDIÇÕES DE USO"));
    // In the correction text the semicolon becomes a line break, while the colon in "correto: 10
    // kg" stays as it is.
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmCorrecao")), QStringLiteral("Peso bruto correto: 10 kg\nVolumes: 2"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllCorrecao")), QStringLiteral("CORREÇÃO"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmJustificativa")), QStringLiteral("<ausente>"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTitulo")), QStringLiteral("Carta de Correcao"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllNomeEvento")), QStringLiteral("Carta de Correcao"));
}

TEST_F(EventoRetrato, CancelamentoSemNotaIdentificaANotaPelaChave)
{
    ev.infEvento.tpEvento = TZIDeTipoEvento::teCancelamento;
    ev.infEvento.detEvento.descEvento = QStringLiteral("Cancelamento");
    ev.infEvento.detEvento.xJust = QStringLiteral("Pedido desfeito pelo cliente antes da entrega");
    auto f = Form();
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmJustificativa")), ev.infEvento.detEvento.xJust);
    // With no note there is no issuer or recipient name to show, and a cancellation has no
    // conditions or correction, so these labels must all be absent.
    for (const QString &nome : {QStringLiteral("rlmCondicoes"), QStringLiteral("rllCorrecao"), QStringLiteral("rlmCorrecao"),
                                QStringLiteral("rllEmitNome"), QStringLiteral("rllDestNome")})
        EXPECT_EQ(Valor(*f, nome), QStringLiteral("<ausente>")) << nome.toStdString();
    // Model, series, number and month of issue are still printed without a note, since the key
    // contains them.
    EXPECT_EQ(Valor(*f, QStringLiteral("rllModelo")), QStringLiteral("55"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllSerie")), QStringLiteral("001"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllNumNFe")), QStringLiteral("000.004.321"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllEmissao")), QStringLiteral("12/26"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllOrgao")), QStringLiteral("35"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllStatus")), QStringLiteral("135 - Evento registrado e vinculado a NF-e"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllDataHoraRegistro")), QStringLiteral("14/12/2026 09:00:09"));

    // With the note: issuer and recipient boxes.
    auto n = NotasTeste::Nota(1, 4321);
    n->dest.xNome = QStringLiteral("CLIENTE FINAL");
    // Same event, now with a note, so the boxes that were absent above appear.
    auto g = Form(n.get());
    EXPECT_EQ(Valor(*g, QStringLiteral("rllEmitNome")), QStringLiteral("MERCADINHO BOA VISTA LTDA"));
    EXPECT_EQ(Valor(*g, QStringLiteral("rllEmitEndereco")), QStringLiteral("RUA DAS FLORES, 100"));
    EXPECT_EQ(Valor(*g, QStringLiteral("rllDestNome")), QStringLiteral("CLIENTE FINAL"));
}

// The recipient's "not recognised" event carries an optional justification: it is printed.
TEST_F(EventoRetrato, DesconhecimentoDaOperacaoMostraAJustificativa)
{
    ev.infEvento.tpEvento = TZIDeTipoEvento::teManifDestDesconhecimento;
    ev.infEvento.detEvento.descEvento = QStringLiteral("Desconhecimento da Operacao");
    ev.infEvento.detEvento.xJust = QStringLiteral("Nao reconheco essa compra, erro do fornecedor.");
    auto f = Form();
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmJustificativa")), ev.infEvento.detEvento.xJust);
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTitulo")), QStringLiteral("Desconhecimento da Operacao"));
}

// EPEC reuses the conditions memo for its own four lines, under the heading DESCRIÇÃO. The
// captions are padded to 16 characters so that the colons line up.
TEST_F(EventoRetrato, EPECComQuatroLinhasESemCorrecao)
{
    ev.infEvento.tpEvento = TZIDeTipoEvento::teEPECNFe;
    auto &d = ev.infEvento.detEvento;
    d.dest.CNPJCPF = QStringLiteral("98765432000110");
    d.vNF = Currency(1234);
    d.vICMS = Currency(222);
    // A zero amount still gets its line, printed as 0,00, so the memo keeps four lines.
    d.vST = Currency(0);
    auto f = Form();
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTitulo")), QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllCondicoes")), QStringLiteral("DESCRIÇÃO"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmCondicoes")),
              QStringLiteral("Destinatário    : 98765432000110\nValor da Nota   : 1.234,00\nValor do ICMS   : 222,00\n"
                             "Valor do ICMS ST: 0,00"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllCorrecao")), QStringLiteral("<ausente>"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmCorrecao")), QStringLiteral("<ausente>"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmJustificativa")), QStringLiteral("<ausente>"));
}

TEST_F(EventoRetrato, RespostaVaziaEHomologacao)
{
    ev.infEvento.tpEvento = TZIDeTipoEvento::teCancelamento;
    ev.infEvento.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    // SetUp left a registered answer, so both fields are reset to stand for an event with no
    // reply. 30/12/1899 at midnight is the zero value of a Delphi TDateTime and must be treated as
    // no date, not printed.
    ev.RetInfEvento.cStat = 0;
    ev.RetInfEvento.dhRegEvento = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    auto f = Form();
    EXPECT_EQ(Valor(*f, QStringLiteral("rllStatus")), QStringLiteral("<ausente>"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllDataHoraRegistro")), QStringLiteral("<ausente>"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllAmbiente")), QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
}

TEST_F(EventoRetrato, InsucessoDeEntregaSoComJustificativa)
{
    ev.infEvento.tpEvento = TZIDeTipoEvento::teInsucessoEntregaNFe;
    // This event type takes its text from xJustMotivo rather than xJust, but it ends up in the
    // same justification memo.
    ev.infEvento.detEvento.xJustMotivo = QStringLiteral("Destinatario ausente");
    auto f = Form();
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmJustificativa")), QStringLiteral("Destinatario ausente"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmCondicoes")), QStringLiteral("<ausente>"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmCorrecao")), QStringLiteral("<ausente>"));
}

TEST_F(EventoRetrato, CourierUmPontoMenor)
{
    ev.infEvento.tpEvento = TZIDeTipoEvento::teCCe;
    // Must be built before the font changes: both forms use the same danfe, and this one keeps the
    // sizes it was built with as the reference.
    auto times = Form();
    danfe.Fonte.Nome = TNomeFonte::nfCourierNew;
    auto courier = Form();
    for (const QString &nome : {QStringLiteral("rllTitulo"), QStringLiteral("rllLinha1"), QStringLiteral("rllChave"),
                                QStringLiteral("rlmCondicoes")}) {
        // Compared with the other form instead of a fixed size, so changing a label's base size
        // does not break the test as long as Courier New stays one point smaller.
        EXPECT_DOUBLE_EQ(courier->Rotulo(nome)->fonte.pointSizeF(), times->Rotulo(nome)->fonte.pointSizeF() - 1)
            << nome.toStdString();
        EXPECT_EQ(courier->Rotulo(nome)->fonte.family(), QStringLiteral("Courier New"));
    }
}

TEST_F(EventoRetrato, PDFDoComponenteComCodigoDaChave)
{
    // The component takes its events from origem, so this one is filled from scratch and gets
    // nothing from EventoRegistrado.
    auto *e = origem.eventos.evento.New();
    e->infEvento.chNFe = ChaveNFe;
    e->infEvento.tpEvento = TZIDeTipoEvento::teCCe;
    // The key sits between an eight-character prefix and a two-digit ending, 54 characters in all.
    // The barcode check at the end expects the 44-digit key alone, not this Id.
    e->infEvento.Id = QStringLiteral("ID110110") + ChaveNFe + QStringLiteral("01");
    e->infEvento.detEvento.descEvento = QStringLiteral("Carta de Correcao");
    e->infEvento.detEvento.xCorrecao = QStringLiteral("Texto da correcao");
    // The cast gives the null pointer the type TNFe *; the event has to print without a note.
    danfe.ImprimirEVENTOPDF(static_cast<TNFe *>(nullptr));
    const QString pdf = danfe.ArquivoPDF();
    FerramentasPdf::Guarda(pdf, QStringLiteral("evento-cce.pdf"));
    const QString t = FerramentasPdf::Texto(pdf).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    EXPECT_TRUE(t.contains(QStringLiteral("Não possui valor fiscal. Simples representação do evento indicado abaixo.")));
    EXPECT_TRUE(t.contains(QStringLiteral("Texto da correcao")));
    EXPECT_TRUE(FerramentasPdf::LeCodigos(pdf, 1).contains(QStringLiteral("CODE-128:") + ChaveNFe));
}

} // namespace
