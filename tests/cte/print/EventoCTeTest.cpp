// The CT-e event printout: what each event type shows, with and without its CT-e,
// and how the print component pairs events with the loaded documents.
#include "AjudaImpressaoCTe.h"
#include "FerramentasPdf.h"
#include "cte/print/ZIDeCTeDAEventoRL.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cte;
using namespace AjudaImpressaoCTe;

namespace {

// Wires a CT-e component, its report and one filled CT-e over a temporary folder. googletest
// builds a new fixture for each test, so the event list starts without leftovers from another
// test. Members are destroyed in reverse order, which means componente outlives the report that
// was given its address, and the folder goes last, after whatever was using its files.
class EventoCTe : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TZIDeCTe componente;
    TZIDeCTeDACTeRL dacte;
    TCTe cte;
    void SetUp() override
    {
        // The program folder is static state shared by the reports, not a setting of dacte, so it
        // outlasts this fixture unless TearDown clears it.
        TZIDeDFeReport::setPastaPrograma(dir.path());
        dacte.setPathPDF(dir.path() + QStringLiteral("/pdf"));
        dacte.MostraPreview = false;
        dacte.Sistema = QStringLiteral("Trovex");
        dacte.Usuario = QStringLiteral("ana");
        // Links the report and the component. Tests rely on it from both ends: they print through
        // componente and then read the file names from dacte.
        dacte.SetZIDeCTE(&componente);
        Preenche(cte, 4567);
    }
    // Without this reset the static folder would still name the temporary directory after dir has
    // removed it, and a later test in the same process would start with a dead path.
    void TearDown() override { TZIDeDFeReport::setPastaPrograma({}); }
    // A new event of the component's list on the CT-e's key.
    TInfEventoCollectionItem &Evento(TZIDeTipoEvento tipo, TZIDeTipoAmbiente amb = TZIDeTipoAmbiente::taProducao,
                                     int nCT = 4567)
    {
        // The item belongs to the component's list and callers keep the reference. Some tests
        // still use the first event after adding a second, so New must give out items whose
        // address survives the growth of the list.
        TInfEventoCollectionItem &e = *componente.EventoCTe().Evento.New();
        e.InfEvento.tpEvento = tipo;
        e.InfEvento.tpAmb = amb;
        e.InfEvento.chCTe = Chave(nCT);
        e.InfEvento.nSeqEvento = 1;
        e.InfEvento.dhEvento = QDateTime(QDate(2024, 12, 15), QTime(8, 30, 0));
        // The Id varies with the type and the key, and the PDF names are derived from it. The
        // final 01 is fixed: a test that changes nSeqEvento afterwards leaves it as is, so two
        // events of one type on one key share the same Id.
        e.InfEvento.Id = QStringLiteral("ID") + QString::number(int(tipo) + 110110) + Chave(nCT) + QStringLiteral("01");
        e.RetInfEvento.cStat = 135;
        e.RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a CT-e");
        e.RetInfEvento.nProt = QStringLiteral("141240000099999");
        e.RetInfEvento.dhRegEvento = QDateTime(QDate(2024, 12, 15), QTime(8, 30, 9));
        return e;
    }
    // Builds the form directly, without the component's pairing of events and documents. The three
    // pointers must be set before Montar, which fills the bands from them. The form keeps the
    // addresses, so the event and the CT-e must outlive it, and a null c stands for an event whose
    // CT-e is not loaded. Tests that change the data call Form again to get a freshly mounted
    // report.
    std::unique_ptr<TfrmCTeDAEventoRLRetrato> Form(const TInfEventoCollectionItem &e, const TCTe *c)
    {
        auto f = std::make_unique<TfrmCTeDAEventoRLRetrato>();
        f->fpDACTe = &dacte;
        f->fpEventoCTe = &e;
        f->fpCTe = c;
        f->Montar();
        return f;
    }
    // Keeps two results apart: a visible label without text gives an empty string, while a label
    // that is hidden or does not exist gives the <ausente> marker. Tests rely on this difference
    // to tell an empty memo from one that was switched off.
    static QString Valor(const TfrmCTeDAEventoRLRetrato &f, const QString &nome)
    {
        const relatorio::Texto *t = f.Rotulo(nome);
        return t && t->visivel ? t->texto : QStringLiteral("<ausente>");
    }
    QString Grava(const relatorio::Documento &d, const QString &nome)
    {
        const QString arq = dir.path() + QLatin1Char('/') + nome;
        // A failed save is recorded without stopping the test, and the path is returned either
        // way; the caller's checks on the PDF then fail too.
        EXPECT_TRUE(d.salvaPDF(arq));
        FerramentasPdf::Guarda(arq, nome);
        return arq;
    }
};

TEST_F(EventoCTe, CartaDeCorrecaoEmProducao)
{
    TInfEventoCollectionItem &e = Evento(TZIDeTipoEvento::teCCe);
    for (auto [g, c, v] : {std::tuple{"ide", "natOp", "PRESTACAO DE SERVICO"}, std::tuple{"rem", "xNome", "NOVO NOME"}}) {
        TInfCorrecaoCollectionItem &i = *e.InfEvento.detEvento.infCorrecao.New();
        i.grupoAlterado = QString::fromUtf8(g);
        i.campoAlterado = QString::fromUtf8(c);
        i.valorAlterado = QString::fromUtf8(v);
        // New has already added the row, so Count gives 1 for the first correction and 2 for the
        // second, which is the numbering expected in rlmNumItemAlterado below.
        i.nroItemAlterado = e.InfEvento.detEvento.infCorrecao.Count();
    }
    auto f = Form(e, &cte);
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTituloEvento")), QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTituloCondicoes")), QStringLiteral("CONDIÇÕES DE USO"));
    const QStringList linhas = Valor(*f, QStringLiteral("rlmCondicoes")).split(u'\n');
    // A fatal check, because linhas[4] below would be out of range if the memo had fewer lines.
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("A Carta de Correção e disciplinada pelo Art. 58-B")));
    EXPECT_EQ(linhas[4], QStringLiteral("III - a data de emissão ou de saída."));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllHomologacao")), QStringLiteral("<ausente>"));
    EXPECT_TRUE(f->rlb_06_Condicoes->visivel);
    EXPECT_TRUE(f->rlb_07_Correcao->visivel);
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmNumItemAlterado")), QStringLiteral("1\n2"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmGrupoAlterado")), QStringLiteral("ide\nrem"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmValorAlterado")), QStringLiteral("PRESTACAO DE SERVICO\nNOVO NOME"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTipoAmbiente")), QStringLiteral("PRODUÇÃO"));
    // The number is padded to nine digits and grouped in threes: 4567 becomes 000.004.567.
    EXPECT_EQ(Valor(*f, QStringLiteral("rllNumCTe")), QStringLiteral("000.004.567"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllEmissao")), QStringLiteral("14/12/2024 10:20:30"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllCNPJEmitente")), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllCEPEmitente")), QStringLiteral("80010-000"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllFoneEmitente")), QStringLiteral("(41)3333-4444"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllMunicipioEmitente")), QStringLiteral("Curitiba - PR"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllRazaoTomador")), QStringLiteral("Indústria Remetente SA"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllCEPTomador")), QStringLiteral("01310-100"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllStatus")), QStringLiteral("135 - Evento registrado e vinculado a CT-e"));
    // The time printed beside the protocol is the registration time, 08:30:09, and not the event's
    // own 08:30:00. The nine seconds between them in the fixture exist to make a mix-up visible.
    EXPECT_EQ(Valor(*f, QStringLiteral("rllProtocolo")), QStringLiteral("141240000099999 15/12/2024 08:30:09"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllSistema")), QStringLiteral("Trovex - ana"));
    // The job title carries 1 and not the CT-e's number, 4567.
    EXPECT_EQ(f->RLCTeEvento.tituloDocumento, QStringLiteral("Evento: 000.000.001"));

    // The checks so far read the mounted form. From here the report is laid out and saved, and the
    // text is read back from the PDF, which shows that the bands reach the page.
    const QString pdf = Grava(f->RLCTeEvento.prepara(), QStringLiteral("evento-cce.pdf"));
    const QString texto = FerramentasPdf::Texto(pdf);
    for (const char *s : {"CARTA DE CORREÇÃO ELETRÔNICA", "CONDIÇÕES DE USO", "CORREÇÃO", "EMITENTE", "TOMADOR DO SERVIÇO",
                          "NOVO NOME", "III - a data de emissão ou de saída."})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s;
    // Reads the bar code from the first page of the saved file, so both its symbology and its
    // content are checked against the access key.
    EXPECT_TRUE(FerramentasPdf::LeCodigos(pdf, 1).contains(QStringLiteral("CODE-128:") + Chave(4567)));
}

// Corrections beyond what one page holds go on on the next page, row by row, under
// the page's title; the document, its parties and the event print once.
TEST_F(EventoCTe, CartaDeCorrecaoLongaContinuaNaPaginaSeguinte)
{
    TInfEventoCollectionItem &e = Evento(TZIDeTipoEvento::teCCe);
    // Four copies of a 62 character phrase make 248 characters, enough to wrap over several lines
    // of the column. The phrase ends in a space, so the FIMnn marker added below stays a word of
    // its own.
    const QString longo = QStringLiteral("VALOR CORRIGIDO DE UM CAMPO QUE OCUPA VARIAS LINHAS DA TABELA ").repeated(4);
    for (int i = 1; i <= 20; ++i) {
        TInfCorrecaoCollectionItem &k = *e.InfEvento.detEvento.infCorrecao.New();
        // The two digit padding matters for the counts below. Without it, a search for grupo1
        // would also hit grupo10 to grupo19 and count 11 instead of 1.
        k.grupoAlterado = QStringLiteral("grupo%1").arg(i, 2, 10, QLatin1Char('0'));
        k.campoAlterado = QStringLiteral("campo%1").arg(i, 2, 10, QLatin1Char('0'));
        k.valorAlterado = longo + QStringLiteral("FIM%1").arg(i, 2, 10, QLatin1Char('0'));
        k.nroItemAlterado = i;
    }
    auto f = Form(e, &cte);
    // Each row starts on one line in the four columns, whatever its value wraps into.
    const QStringList grupos = Valor(*f, QStringLiteral("rlmGrupoAlterado")).split(u'\n');
    const QStringList valores = Valor(*f, QStringLiteral("rlmValorAlterado")).split(u'\n');
    // The value column wraps and the group column does not, so equal line counts mean the short
    // column was filled up with blank lines. The index of grupo02 in one list is then the line
    // where the second value must begin in the other.
    ASSERT_EQ(grupos.size(), valores.size());
    EXPECT_TRUE(valores.at(grupos.indexOf(QStringLiteral("grupo02"))).startsWith(QStringLiteral("VALOR CORRIGIDO")));

    const QString pdf = Grava(f->RLCTeEvento.prepara(), QStringLiteral("evento-cce-longa.pdf"));
    const int paginas = FerramentasPdf::Paginas(pdf);
    // With a single page there would be no break to test and the counts below would prove nothing
    // about it.
    ASSERT_GE(paginas, 2);
    const QString tudo = FerramentasPdf::Texto(pdf);
    for (int i = 1; i <= 20; ++i) {
        const QString n = QString::number(i).rightJustified(2, u'0');
        // A count of exactly 1 covers both ways a page break can go wrong: a row lost between the
        // pages gives 0, a row repeated on the next page gives 2. The FIM marker does the same for
        // the tail of each value.
        EXPECT_EQ(tudo.count(QStringLiteral("grupo") + n), 1) << i;
        EXPECT_EQ(tudo.count(QStringLiteral("campo") + n), 1) << i;
        EXPECT_EQ(tudo.count(QStringLiteral("FIM") + n), 1) << i;
    }
    EXPECT_TRUE(FerramentasPdf::Texto(pdf, paginas).contains(QStringLiteral("FIM20")));
    EXPECT_EQ(tudo.count(QStringLiteral("TOMADOR DO SERVIÇO")), 1);
    EXPECT_EQ(tudo.count(QStringLiteral("CONDIÇÕES DE USO")), 1);
    EXPECT_EQ(tudo.count(QStringLiteral("Não possui valor fiscal")), paginas) << "o título abre cada página";
}

TEST_F(EventoCTe, CancelamentoEmHomologacao)
{
    TInfEventoCollectionItem &e = Evento(TZIDeTipoEvento::teCancelamento, TZIDeTipoAmbiente::taHomologacao);
    // This is the protocol of the CT-e being cancelled, and it differs from the event's own
    // protocol set in Evento, so the memo below shows which of the two was used.
    e.InfEvento.detEvento.nProt = QStringLiteral("141240000012345");
    e.InfEvento.detEvento.xJust = QStringLiteral("Erro no valor do frete informado");
    auto f = Form(e, &cte);
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTituloEvento")), QStringLiteral("CANCELAMENTO"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllHomologacao")), QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTituloCondicoes")), QStringLiteral("DESCRIÇÃO"));
    // The three captions are padded to 26 characters before the colon. "Motivo do Cancelamento"
    // has 22 and gets four spaces, while "Protocolo do CTe Cancelado" already has 26.
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmCondicoes")),
              QStringLiteral("Protocolo do CTe Cancelado: 141240000012345\n"
                             "Motivo do Cancelamento    : Erro no valor do frete informado\n"
                             "Chave do CTe Cancelado    : ")
                  + Chave(4567));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTipoAmbiente")), QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    EXPECT_FALSE(f->rlb_07_Correcao->visivel);
    const QString texto = FerramentasPdf::Texto(Grava(f->RLCTeEvento.prepara(), QStringLiteral("evento-cancelamento.pdf")));
    EXPECT_TRUE(texto.contains(QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")));
    // The padded labels line up in the monospaced font.
    const int a = int(texto.indexOf(QStringLiteral("Protocolo do CTe Cancelado:")));
    const int b = int(texto.indexOf(QStringLiteral("Motivo do Cancelamento    :")));
    // Both captions must be found first. If both were missing, a and b would be -1, their columns
    // would come out equal and the last check would pass for nothing.
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Column of a position within its line, counted from 1: the distance back to the previous line
    // break. On the first line lastIndexOf gives -1, so position 0 is still column 1.
    const auto coluna = [&](int i) { return i - int(texto.lastIndexOf(u'\n', i)); };
    EXPECT_EQ(coluna(a), coluna(b));
}

TEST_F(EventoCTe, EPECComValoresEUFs)
{
    TInfEventoCollectionItem &e = Evento(TZIDeTipoEvento::teEPEC);
    TDetEvento &d = e.InfEvento.detEvento;
    d.xJust = QStringLiteral("Falha de comunicação com a SEFAZ");
    d.vICMS = Currency(120);
    // A quarter of the scale is 0.25 in raw units, which adds the cents without going through
    // floating point. The memo prints the sum as 1000,25, with no thousands separator.
    d.vTPrest = Currency(1000) + Currency::fromRaw(Currency::Escala / 4);
    d.vCarga = Currency(25000);
    d.UFIni = QStringLiteral("PR");
    d.UFFim = QStringLiteral("SP");
    auto f = Form(e, &cte);
    // The page title carries the EPEC suffix, while the title inside the event's box, checked
    // next, leaves it out.
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTituloEvento")), QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTituloEventoCaixa")), QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmCondicoes")),
              QStringLiteral("Motivo do EPEC     : Falha de comunicação com a SEFAZ\n"
                             "Valor do ICMS      : 120,00\n"
                             "Valor da Prestação : 1000,25\n"
                             "Valor da Carga     : 25000,00\n"
                             "UF de inicio/fim da prestação: PR / SP"));
}

struct CasoMotivo {
    TtpMotivo motivo;
    const char *esperado;
};

// Joins the fixture with googletest's parameter interface, so each reason runs as a separate test
// with its own component and event list.
class InsucessoCTe : public EventoCTe, public ::testing::WithParamInterface<CasoMotivo>
{};

TEST_P(InsucessoCTe, LinhaDoMotivo)
{
    TInfEventoCollectionItem &e = Evento(TZIDeTipoEvento::teInsucessoEntregaCTe);
    TDetEvento &d = e.InfEvento.detEvento;
    d.nProt = QStringLiteral("141240000011111");
    d.dhTentativaEntrega = QDateTime(QDate(2024, 12, 16), QTime(14, 0, 0));
    d.nTentativa = 2;
    d.latitude = -25.4284;
    d.longitude = -49.2733;
    d.tpMotivo = GetParam().motivo;
    // The free text is set in all three cases on purpose. Only tmOutro may print it; the two named
    // reasons must show their fixed wording and ignore it.
    d.xJustMotivo = QStringLiteral("Portão fechado");
    auto f = Form(e, &cte);
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTituloEvento")), QStringLiteral("INSUCESSO NA ENTREGA"));
    const QStringList l = Valor(*f, QStringLiteral("rlmCondicoes")).split(u'\n');
    // Guards the indexes below, of which the highest is 5. The first and fifth lines are counted
    // here but their text is not compared.
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[1], QStringLiteral("Data/Hora: 16/12/2024 14:00:00"));
    EXPECT_EQ(l[2], QStringLiteral("Tentativa: 2"));
    // Coordinates print with a decimal comma and six decimals, so -25.4284 is filled up to
    // -25,428400.
    EXPECT_EQ(l[3], QStringLiteral("Latitude : -25,428400"));
    EXPECT_EQ(l[5], QStringLiteral("Motivo   : ") + QString::fromUtf8(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(Motivos, InsucessoCTe,
                         ::testing::Values(CasoMotivo{TtpMotivo::tmRecusa, "Recusa"},
                                           CasoMotivo{TtpMotivo::tmNaoEncontrado, "Não Encontrado"},
                                           CasoMotivo{TtpMotivo::tmOutro, "Portão fechado"}));

// A null CT-e hides the bands that draw their data from it, those of the document, the issuer and
// the payer, while title, event, description and system remain. The PDF title is empty as well,
// and the page must still be produced.
TEST_F(EventoCTe, SemCTeSoAsBandasDoEvento)
{
    TInfEventoCollectionItem &e = Evento(TZIDeTipoEvento::teCancelamento);
    auto f = Form(e, nullptr);
    EXPECT_TRUE(f->rlb_01_Titulo->visivel);
    EXPECT_FALSE(f->rlb_02_Documento->visivel);
    EXPECT_FALSE(f->rlb_03_Emitente->visivel);
    EXPECT_FALSE(f->rlb_04_Tomador->visivel);
    EXPECT_TRUE(f->rlb_05_Evento->visivel);
    EXPECT_TRUE(f->rlb_06_Condicoes->visivel);
    EXPECT_TRUE(f->rlb_10_Sistema->visivel);
    const relatorio::Documento d = f->RLCTeEvento.prepara();
    ASSERT_EQ(d.quantidade(), 1);
    const QString texto = TextoTudo(d);
    EXPECT_FALSE(texto.contains(QStringLiteral("EMITENTE")));
    EXPECT_TRUE(texto.contains(QStringLiteral("CANCELAMENTO")));
    EXPECT_EQ(f->TituloPDF(), QString());
}

TEST_F(EventoCTe, TipoSemTextoProprioSoTemABandaEmHomologacao)
{
    TInfEventoCollectionItem &e = Evento(TZIDeTipoEvento::teEncerramento);
    // In production a type without a text of its own has nothing to put in this band, so the band
    // is hidden. The temporary form lives until the end of the statement, long enough for the
    // check.
    EXPECT_FALSE(Form(e, &cte)->rlb_06_Condicoes->visivel);
    // The same event is changed in place and mounted again. The band now appears because it also
    // holds the homologation warning.
    e.InfEvento.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    auto f = Form(e, &cte);
    EXPECT_TRUE(f->rlb_06_Condicoes->visivel);
    EXPECT_EQ(Valor(*f, QStringLiteral("rllHomologacao")), QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTituloCondicoes")), QStringLiteral("CONDICÕES DE USO"));
    // The memo itself stays hidden here, unlike the GTV case, where it is visible and empty.
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmCondicoes")), QStringLiteral("<ausente>"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTituloEvento")), QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA"));
}

// With no items the GTV still gets its caption, and its memo is shown without text: Valor returns
// an empty string, not <ausente>.
TEST_F(EventoCTe, GTVSemItensTituloEMemoVazio)
{
    auto f = Form(Evento(TZIDeTipoEvento::teGTV), &cte);
    EXPECT_EQ(Valor(*f, QStringLiteral("rllTituloCondicoes")), QStringLiteral("INFORMAÇÕES DO GTV"));
    EXPECT_EQ(Valor(*f, QStringLiteral("rlmCondicoes")), QString());
}

TEST_F(EventoCTe, TomadorPeloModelo)
{
    TInfEventoCollectionItem &e = Evento(TZIDeTipoEvento::teCCe);
    // Model 67 takes the payer from cte.toma. The 11 digit document below is printed in the CPF
    // mask, as 123.456.789-09.
    cte.ide.mod = 67;
    cte.toma.xNome = QStringLiteral("Tomador do Serviço OS");
    cte.toma.CNPJCPF = QStringLiteral("12345678909");
    EXPECT_EQ(Valor(*Form(e, &cte), QStringLiteral("rllRazaoTomador")), QStringLiteral("Tomador do Serviço OS"));
    EXPECT_EQ(Valor(*Form(e, &cte), QStringLiteral("rllCNPJTomador")), QStringLiteral("123.456.789-09"));
    cte.ide.mod = 57;
    // Under model 57 the payer is chosen through the toma03 and toma4 groups. cte.toma is still
    // filled from the steps above, so the empty labels also show that its data does not leak into
    // this model.
    cte.ide.toma03.toma = TpcteTomador::tmOutros;
    auto f = Form(e, &cte);
    EXPECT_TRUE(f->rlb_04_Tomador->visivel);
    for (const char *n : {"rllRazaoTomador", "rllCNPJTomador", "rllCEPTomador", "rllMunicipioTomador", "rllFoneTomador"})
        EXPECT_EQ(Valor(*f, QString::fromUtf8(n)), QString()) << n;
    cte.ide.toma4.CNPJCPF = QStringLiteral("98765432000110");
    cte.ide.toma4.xNome = QStringLiteral("Tomador Quatro");
    EXPECT_EQ(Valor(*Form(e, &cte), QStringLiteral("rllRazaoTomador")), QStringLiteral("Tomador Quatro"));
}

TEST_F(EventoCTe, MarcaDaguaSoComArquivoExistente)
{
    TInfEventoCollectionItem &e = Evento(TZIDeTipoEvento::teCCe);
    // Each call mounts a new form, so it sees the watermark path as it stands at that moment. The
    // three calls cover no path set, a path with no file behind it, and a real image.
    const auto marca = [&] {
        auto f = Form(e, &cte);
        return f->Controle(QStringLiteral("rliMarcaDagua1"))->visivel;
    };
    EXPECT_FALSE(marca());
    dacte.MarcadAgua = dir.path() + QStringLiteral("/nao-existe.png");
    EXPECT_FALSE(marca());
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::gray);
    ASSERT_TRUE(img.save(dir.path() + QStringLiteral("/marca.png")));
    dacte.MarcadAgua = dir.path() + QStringLiteral("/marca.png");
    EXPECT_TRUE(marca());
}

// ---------------------------------------------------------------- through the print component

TEST_F(EventoCTe, DoisEventosDoisArquivosNomesPorCRLF)
{
    TInfEventoCollectionItem &a = Evento(TZIDeTipoEvento::teCCe);
    TInfEventoCollectionItem &b = Evento(TZIDeTipoEvento::teCancelamento);
    // The sequence changes but the Id does not. The two file names stay distinct because the event
    // types differ.
    b.InfEvento.nSeqEvento = 2;
    // Filled with the same number as the events, 4567, so their key leads to this document and the
    // CT-e bands can be checked below.
    Preenche(componente.Conhecimentos().Add()->CTe(), 4567);
    componente.ImprimirEventoPDF();
    const QString pasta = dir.path() + QStringLiteral("/pdf/");
    const QString na = pasta + ZIDeDFeUtil::CaracteresChave(a.InfEvento.Id) + QStringLiteral("-procEventoCTe.pdf");
    const QString nb = pasta + ZIDeDFeUtil::CaracteresChave(b.InfEvento.Id) + QStringLiteral("-procEventoCTe.pdf");
    // The list of generated files keeps the order of the events, joined by CRLF with none at the
    // end.
    EXPECT_EQ(dacte.ArquivoPDF(), na + QStringLiteral("\r\n") + nb);
    ASSERT_TRUE(QFile::exists(na));
    FerramentasPdf::Guarda(na, QStringLiteral("evento-componente.pdf"));
    ASSERT_TRUE(QFile::exists(nb));
    EXPECT_TRUE(FerramentasPdf::Texto(nb).contains(QStringLiteral("CANCELAMENTO")));
    // The loaded document matched by its key digits: the CT-e bands are there.
    EXPECT_TRUE(FerramentasPdf::Texto(na).contains(QStringLiteral("EMITENTE")));
    EXPECT_EQ(InfoPdf(na, QStringLiteral("Title")), QStringLiteral("DACTE - Conhecimento nº 000.004.567"));
    EXPECT_TRUE(InfoPdf(na, QStringLiteral("Subject")).startsWith(QStringLiteral("Número:000.004.567; Data de emissão: 14/12/2024")));
}

TEST_F(EventoCTe, NomeDocumentoComDoisEventosNaoSobrescreve)
{
    Evento(TZIDeTipoEvento::teCCe);
    // No document is loaded in this test, so both events print without a CT-e; only the file names
    // matter here.
    Evento(TZIDeTipoEvento::teCancelamento).InfEvento.nSeqEvento = 2;
    dacte.setNomeDocumento(QStringLiteral("eventos.pdf"));
    dacte.ImprimirEVENTOPDF();
    const QStringList nomes = dacte.ArquivoPDF().split(QStringLiteral("\r\n"));
    ASSERT_EQ(nomes.size(), 2);
    // One fixed name is given for two events. If it were used as it is for both, the second file
    // would replace the first, and the existence checks alone would not notice.
    EXPECT_NE(nomes[0], nomes[1]);
    for (const QString &n : nomes)
        EXPECT_TRUE(QFile::exists(n)) << n.toStdString();
}

// Printing compares the stored key: a formatted key finds no document.
TEST_F(EventoCTe, ImprimirComparaAChaveComoArmazenada)
{
    // Must exist before printing starts, as it collects the print jobs that are examined below.
    SaidaGravada saida;
    Preenche(componente.Conhecimentos().Add()->CTe(), 4567);
    Evento(TZIDeTipoEvento::teCCe);
    Evento(TZIDeTipoEvento::teCCe).InfEvento.chCTe = ZIDeDFeUtil::FormatarChaveAcesso(Chave(4567));
    componente.ImprimirEvento();
    // Both events are printed. A key that matches no document costs the event its CT-e bands, not
    // its place in the output.
    ASSERT_EQ(saida.pedidos.size(), 2u);
    EXPECT_TRUE(TextoTudo(saida.pedidos[0].documento).contains(QStringLiteral("EMITENTE")));
    EXPECT_FALSE(TextoTudo(saida.pedidos[1].documento).contains(QStringLiteral("EMITENTE")));
    EXPECT_EQ(saida.pedidos[0].titulo, QStringLiteral("Evento: 000.000.001"));
}

// Several events in a stream used to come out as PDFs glued one after the other:
// now the stream holds one PDF with every event, in order.
TEST_F(EventoCTe, StreamComDocumentosCarregadosUmPDFComTodosOsEventos)
{
    Preenche(componente.Conhecimentos().Add()->CTe(), 4567);
    Evento(TZIDeTipoEvento::teCCe);
    // Number 9999 has no loaded document, so the second page must come out without the issuer,
    // even though the first event did have one.
    Evento(TZIDeTipoEvento::teCancelamento, TZIDeTipoAmbiente::taProducao, 9999);
    QBuffer s;
    s.open(QIODevice::ReadWrite);
    dacte.ImprimirEVENTOPDF(&s);
    // One document: one header (its information may follow as an update).
    EXPECT_TRUE(s.data().startsWith("%PDF-"));
    EXPECT_EQ(s.data().count("%PDF-"), 1);
    const QString arq = dir.path() + QStringLiteral("/eventos.pdf");
    // The PDF helpers read from a path, so the stream is copied to a file, which is closed first
    // to have all its bytes written out.
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(s.data());
    f.close();
    ASSERT_EQ(FerramentasPdf::Paginas(arq), 2);
    EXPECT_TRUE(FerramentasPdf::Texto(arq, 1).contains(QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA")));
    EXPECT_TRUE(FerramentasPdf::Texto(arq, 1).contains(QStringLiteral("EMITENTE")));
    EXPECT_TRUE(FerramentasPdf::Texto(arq, 2).contains(QStringLiteral("CANCELAMENTO")));
    EXPECT_FALSE(FerramentasPdf::Texto(arq, 2).contains(QStringLiteral("EMITENTE")));
}

TEST_F(EventoCTe, StreamComCTeDadoSoOEventoDaSuaChave)
{
    // The event of another key comes first on purpose: code that just took the first event of the
    // list would print the cancellation and fail the last check.
    Evento(TZIDeTipoEvento::teCancelamento, TZIDeTipoAmbiente::taProducao, 1111);
    Evento(TZIDeTipoEvento::teCCe);
    QBuffer s;
    s.open(QIODevice::ReadWrite);
    // The CT-e is handed over directly and none is loaded in the component. Its key selects the
    // events, so one page comes out of a list of two.
    dacte.ImprimirEVENTOPDF(&s, &cte);
    const QString arq = dir.path() + QStringLiteral("/um.pdf");
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(s.data());
    f.close();
    ASSERT_EQ(FerramentasPdf::Paginas(arq), 1);
    EXPECT_TRUE(FerramentasPdf::Texto(arq).contains(QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA")));
}

// The bands of a kind are handed out in printing order, the report's own first;
// another kind starts again at the report's own band of it.
TEST(BandasImpressao, DistribuidasNaOrdemDeImpressao)
{
    using relatorio::Banda;
    using relatorio::TipoBanda;
    relatorio::Relatorio r;
    Banda *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
    // The list holds the addresses of the pointers, which Distribuir fills in. They start null, so
    // one left unfilled would fail the comparisons below.
    ZIDeBandasImpressao::Distribuir(r, TipoBanda::CabecalhoColunas, {&a, &b, &c});
    ZIDeBandasImpressao::Distribuir(r, TipoBanda::RodapeColunas, {&d, &e});
    EXPECT_EQ(a, &r.cabecalhoColunas());
    EXPECT_EQ(r.bandas(TipoBanda::CabecalhoColunas), (std::vector<Banda *>{a, b, c}));
    EXPECT_EQ(d, &r.rodapeColunas());
    EXPECT_EQ(r.bandas(TipoBanda::RodapeColunas), (std::vector<Banda *>{d, e}));
    for (Banda *x : {b, c})
        EXPECT_EQ(x->tipo(), TipoBanda::CabecalhoColunas);
    EXPECT_EQ(e->tipo(), TipoBanda::RodapeColunas);
}

// A box in a given format: the frame, the caption and the value where the format
// puts them, at its sizes, named after the box; the event's format is the default.
TEST(BandasImpressao, CaixaNoFormatoDado)
{
    using TDFeReportFortes::TFormatoCaixa;
    const struct {
        const char *nome;
        TFormatoCaixa formato;
    } casos[] = {
        {"evento", TFormatoCaixa{}},
        {"inutilizacao", TFormatoCaixa{9, 2.6, 5.5, 3.6, 5, 10}},
        {"outro", TFormatoCaixa{12, 3, 6, 4, 7, 11}},
    };
    for (const auto &c : casos) {
        // Adds the case's name to failure messages, since the same checks run for each format.
        SCOPED_TRACE(c.nome);
        const TFormatoCaixa &f = c.formato;
        relatorio::Banda b(relatorio::TipoBanda::Detalhe);
        relatorio::Texto &v = TDFeReportFortes::Caixa(b, f, 10, 20, 50, QStringLiteral("TÍTULO"), QStringLiteral("valor"),
                                                      QStringLiteral("rllCampo"));
        ASSERT_EQ(b.elementos().size(), 3u);
        // The frame comes first among the three elements and takes the whole box, 50 wide at (10,
        // 20), with the height of the format.
        EXPECT_EQ(b.elementos()[0]->ret, QRectF(10, 20, 50, f.altura));
        // The caption is found under the box's name plus Titulo. The cast gives null for a missing
        // element or one that is not text, which the fatal check below stops before it is used.
        const auto *t = dynamic_cast<const relatorio::Texto *>(b.elemento(QStringLiteral("rllCampoTitulo")));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->texto, QStringLiteral("TÍTULO"));
        // Texts are inset by 0.8 on each side: x goes from 10 to 10.8 and the width from 50 to
        // 48.4. The caption starts 0.3 below the top in each format. QRectF compares
        // approximately, so rounding in these sums does no harm.
        EXPECT_EQ(t->ret, QRectF(10.8, 20.3, 48.4, f.alturaTitulo));
        EXPECT_DOUBLE_EQ(t->fonte.pointSizeF(), f.tamanhoTitulo);
        // The returned reference is the very element held by the band, not a copy, so a caller can
        // adjust the value after the box is made.
        EXPECT_EQ(b.elemento(QStringLiteral("rllCampo")), &v);
        EXPECT_EQ(v.texto, QStringLiteral("valor"));
        EXPECT_EQ(v.ret, QRectF(10.8, 20 + f.topoValor, 48.4, f.alturaValor));
        EXPECT_DOUBLE_EQ(v.fonte.pointSizeF(), f.tamanhoValor);
    }
    // The event's box keeps its format.
    const TFormatoCaixa evento;
    // Ties the default format to the constant, so the two cannot drift apart without this test
    // failing.
    EXPECT_EQ(evento.altura, TDFeReportFortes::kAlturaCaixaEvento);
    relatorio::Banda b(relatorio::TipoBanda::Detalhe);
    const relatorio::Texto &v = TDFeReportFortes::CaixaEvento(b, 0, 0, 40, QStringLiteral("T"), QStringLiteral("V"),
                                                              QStringLiteral("rllX"));
    // A box 40 wide at the origin leaves 38.4 for the value, by the same inset as above. The
    // literal numbers pin the default format, where the loop compares against the format's own
    // fields and would follow a change in it.
    EXPECT_EQ(v.ret, QRectF(0.8, 3.4, 38.4, 4.3));
    EXPECT_DOUBLE_EQ(v.fonte.pointSizeF(), 8.5);
}

} // namespace
