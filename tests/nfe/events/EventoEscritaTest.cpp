// The event model's derived values and the envEvento request.
#include "ApoioEventos.h"

#include "nfe/model/NFeEnumeracoes.h"
#include "testutil/FusoDaMaquina.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace ApoioEventos;
using namespace NFeEvento;
using E = TZIDeTipoEvento;

namespace {

// Returns the text of the first element with this tag, attributes allowed. The text may not
// contain "<", so only elements without children match, and entities such as &amp; come back still
// escaped.
QString Trecho(const QByteArray &xml, const char *tag)
{
    const QRegularExpression re(QStringLiteral("<%1[^>]*>([^<]*)</%1>").arg(QLatin1String(tag)));
    const auto m = re.match(QString::fromUtf8(xml));
    // A missing element gives a null string, which compares equal to an empty one. Tests that must
    // tell absence from emptiness search the raw XML instead.
    return m.hasMatch() ? m.captured(1) : QString();
}

TEST(ModeloEvento, OrgaoPelaChave)
{
    // An explicit cOrgao wins over the key (91 stays 91 with a key of state 41). With cOrgao 0 the
    // first two characters of the key decide, so "4125..." gives 41, while an empty key or one
    // starting with letters gives 0.
    struct {
        int cOrgao;
        const char *chave;
        int esperado;
    } casos[] = {{0, "41250311222333000181550010000012341123456780", 41}, {91, "41250311", 91}, {0, "", 0}, {0, "AB12", 0}};
    for (const auto &c : casos) {
        TInfEvento e;
        e.cOrgao = c.cOrgao;
        e.chNFe = QString::fromLatin1(c.chave);
        EXPECT_EQ(e.ObterCOrgao(), c.esperado) << c.chave;
    }
}

// Two different event types share the description "EPEC", so a description cannot be turned back
// into one type. Types with no description here, tePrestDesacordo and the unmapped one, yield an
// empty string rather than an error.
TEST(ModeloEvento, DescricoesECodigos)
{
    TInfEvento e;
    e.tpEvento = E::teEPECNFe;
    EXPECT_EQ(e.ObterDescEvento(), QStringLiteral("EPEC"));
    e.tpEvento = E::teEPEC;
    EXPECT_EQ(e.ObterDescEvento(), QStringLiteral("EPEC"));
    e.tpEvento = E::tePrestDesacordo;
    EXPECT_TRUE(e.ObterDescEvento().isEmpty());
    e.tpEvento = E::teNaoMapeado;
    EXPECT_TRUE(e.ObterDescEvento().isEmpty());
    e.tpEvento = E::teImobilizacaoItem;
    EXPECT_EQ(e.ObterDescEvento(), QStringLiteral("Imobilização de Item"));
    e.tpEvento = E::teCCe;
    EXPECT_EQ(e.ObterTpEventoStr(), QStringLiteral("110110"));
}

// An empty argument selects the built-in conditions text, and any other text is stored as given.
// The length is checked along with both ends, so a change in the middle that adds or drops a
// character is noticed too.
TEST(ModeloEvento, CondicoesDeUsoDaCartaDeCorrecao)
{
    TDetEvento d;
    d.DefinirXCondUso(QString());
    EXPECT_EQ(d.xCondUso.size(), 525);
    EXPECT_TRUE(d.xCondUso.startsWith(QStringLiteral("A Carta de Correcao e disciplinada")));
    EXPECT_TRUE(d.xCondUso.endsWith(QStringLiteral("III - a data de emissao ou de saida.")));
    d.DefinirXCondUso(QStringLiteral("outro texto"));
    EXPECT_EQ(d.xCondUso, QStringLiteral("outro texto"));
}

// New items must start out empty, because the writer decides from such values whether to emit a
// group: cpNenhum, for instance, leaves a presumed-credit group out of the XML.
TEST(ModeloEvento, ItensNovosVazios)
{
    TInfEventoCollection lista;
    TInfEventoCollectionItem *item = lista.New();
    EXPECT_TRUE(item->Signature.URI.isEmpty());
    EXPECT_EQ(item->RetInfEvento.cStat, 0);
    EXPECT_EQ(item->RetInfEvento.chNFePend.Count(), 0);
    TgCredPresCollection cred;
    EXPECT_EQ(cred.New()->gIBS.cCredPres, TcCredPres::cpNenhum);
    EXPECT_EQ(cred.GetItem(0)->gCBS.cCredPres, TcCredPres::cpNenhum);
    // Indexes start at 0, so with one item in the list index 1 is already past the end and throws.
    EXPECT_THROW(lista.GetItem(1), std::out_of_range);
}

// The Id is "ID", the event code, the key and the sequence padded to at least two digits. For code
// 110110 and sequence 1 that is 2 + 6 + 44 + 2 = 54 characters. Sequence 100 takes three digits,
// giving 55, and still raises no alert. The unmapped code -99999 also fills six places.
TEST(PedidoEvento, IdComCodigoChaveESequencia)
{
    const QString chave = Chave();
    struct {
        E tipo;
        int seq;
        QString id;
        bool alerta;
    } casos[] = {
        {E::teCCe, 1, QStringLiteral("ID110110") + chave + QStringLiteral("01"), false},
        {E::teCCe, 100, QStringLiteral("ID110110") + chave + QStringLiteral("100"), false},
        {E::teNaoMapeado, 1, QStringLiteral("ID-99999") + chave + QStringLiteral("01"), false},
    };
    for (const auto &c : casos) {
        TEventoNFe lote;
        TInfEvento &e = NovoEvento(lote, c.tipo);
        e.nSeqEvento = c.seq;
        // Whatever Id the caller left is overwritten by GerarXml. The reference e still points
        // into the batch, so the new value can be read through it after Gerar.
        e.Id = QStringLiteral("lixo");
        const QByteArray xml = Gerar(lote);
        EXPECT_EQ(e.Id, c.id);
        EXPECT_TRUE(xml.contains(("Id=\"" + c.id + "\"").toUtf8()));
        EXPECT_EQ(TemAlerta(lote.ListaDeAlertas(), QStringLiteral("HP07"), QStringLiteral("ID de Evento inválido")), c.alerta);
    }
    // The key of an alphanumeric CNPJ keeps its letters in the Id.
    {
        const QString alfanumerica = Chave(41, 55, 1, QStringLiteral("12ABC34501DE35"));
        TEventoNFe lote;
        TInfEvento &e = NovoEvento(lote, E::teCancelamento, alfanumerica);
        const QByteArray xml = Gerar(lote);
        EXPECT_EQ(e.Id, QStringLiteral("ID110111") + alfanumerica + QStringLiteral("01"));
        EXPECT_TRUE(xml.contains(("Id=\"ID110111" + alfanumerica + "01\"").toUtf8())) << xml.constData();
        EXPECT_FALSE(TemAlerta(lote.ListaDeAlertas(), QStringLiteral("HP07"), QStringLiteral("ID de Evento inválido")));
    }
    // A key written with separators: digits in the Id, the text as given in chNFe, and the length alert.
    TEventoNFe lote;
    // The dot is dropped for the Id only: ID + 110111 + 41250311 + 01. With 8 digits in place of
    // 44 the Id is too short, so both the Id and the key are reported, yet the XML is still
    // produced.
    TInfEvento &e = NovoEvento(lote, E::teCancelamento, QStringLiteral("4125.0311"));
    const QByteArray xml = Gerar(lote);
    EXPECT_EQ(e.Id, QStringLiteral("ID110111412503110" "1"));
    EXPECT_EQ(Trecho(xml, "chNFe"), QStringLiteral("4125.0311"));
    EXPECT_TRUE(TemAlerta(lote.ListaDeAlertas(), QStringLiteral("HP07"), QStringLiteral("ID de Evento inválido")));
    EXPECT_TRUE(TemAlerta(lote.ListaDeAlertas(), QStringLiteral("HP12"), QStringLiteral("Chave de NF-e inválida")));
}

// A type without a detail routine is still written with its numeric code, but the whole detEvento
// group is left out, not written empty.
TEST(PedidoEvento, SemDetalheParaTiposSemRotina)
{
    TEventoNFe lote;
    NovoEvento(lote, E::teNaoMapeado);
    const QByteArray xml = Gerar(lote);
    EXPECT_EQ(Trecho(xml, "tpEvento"), QStringLiteral("-99999"));
    EXPECT_FALSE(xml.contains("detEvento"));
}

// The author's document comes from CNPJCPF when given and from the issuer in the key when empty.
// Punctuation is removed, and the element name, CNPJ or CPF, follows from the result. Each case
// also requires that no HP10 alert is raised, so the document chosen must pass its own check.
TEST(PedidoEvento, DocumentoDoAutor)
{
    // Series 920 belongs to the range for issuers identified by CPF. That is what lets a 14-digit
    // "00052998224725" be cut to the 11-digit CPF for a cancellation; the recipient's awareness
    // event with the same key keeps its 14-digit CNPJ whole.
    const QString chaveCPF = Chave(41, 55, 920, QStringLiteral("52998224725"));
    struct {
        const char *nome;
        E tipo;
        QString chave;
        QString informado;
        const char *tag;
        QString esperado;
    } casos[] = {
        {"CNPJInformado", E::teCancelamento, Chave(), QStringLiteral("11.444.777/0001-61"), "CNPJ", QStringLiteral("11444777000161")},
        {"VazioTomaDaChave", E::teCancelamento, Chave(), QString(), "CNPJ", QStringLiteral("11222333000181")},
        {"VazioTomaCPFDaChave", E::teCancelamento, chaveCPF, QString(), "CPF", QStringLiteral("52998224725")},
        {"SerieDeCPFCorta14Digitos", E::teCancelamento, chaveCPF, QStringLiteral("00052998224725"), "CPF",
         QStringLiteral("52998224725")},
        {"ManifestacaoMantemCNPJ", E::teManifDestCiencia, chaveCPF, QStringLiteral("11444777000161"), "CNPJ",
         QStringLiteral("11444777000161")},
        // A company whose CNPJ has letters is the author with the whole CNPJ, given or taken from the key.
        {"CNPJAlfanumericoInformado", E::teCancelamento, Chave(41, 55, 1, QStringLiteral("12ABC34501DE35")),
         QStringLiteral("12.ABC.345/01DE-35"), "CNPJ", QStringLiteral("12ABC34501DE35")},
        {"CNPJAlfanumericoDaChave", E::teCCe, Chave(41, 55, 1, QStringLiteral("12ABC34501DE35")), QString(), "CNPJ",
         QStringLiteral("12ABC34501DE35")},
    };
    for (const auto &c : casos) {
        TEventoNFe lote;
        // NovoEvento returns the event inside the batch, so this assignment changes what Gerar
        // writes.
        NovoEvento(lote, c.tipo, c.chave).CNPJCPF = c.informado;
        const QByteArray xml = Gerar(lote);
        EXPECT_EQ(Trecho(xml, c.tag), c.esperado) << c.nome;
        EXPECT_FALSE(TemAlerta(lote.ListaDeAlertas(), QStringLiteral("HP10"), QStringLiteral("Conteúdo inválido"))) << c.nome;
    }
    TEventoNFe lote;
    // The right check digits for this root are 81, so the ending 00 has the correct length but
    // fails validation.
    NovoEvento(lote, E::teCancelamento).CNPJCPF = QStringLiteral("11222333000100");
    Gerar(lote);
    EXPECT_TRUE(TemAlerta(lote.ListaDeAlertas(), QStringLiteral("HP10"), QStringLiteral("Conteúdo inválido")));
}

// The offset follows the agency that receives the event, and the instant is kept: 08:30-03:00
// becomes 07:30-04:00 for state 13. With cOrgao 91 the state in the key no longer counts, so a key
// of state 12 is still written at -03:00.
TEST(PedidoEvento, MomentoComFusoDoOrgao)
{
    struct {
        int cUF;
        int cOrgao;
        const char *esperado;
    } casos[] = {{35, 0, "2025-03-11T08:30:00-03:00"},
                 {13, 0, "2025-03-11T07:30:00-04:00"},
                 {12, 91, "2025-03-11T08:30:00-03:00"},
                 {41, 0, "2025-03-11T08:30:00-03:00"}};
    for (const auto &c : casos) {
        TEventoNFe lote;
        NovoEvento(lote, E::teCancelamento, Chave(c.cUF)).cOrgao = c.cOrgao;
        const QByteArray xml = Gerar(lote);
        EXPECT_EQ(Trecho(xml, "dhEvento"), QLatin1String(c.esperado)) << c.cUF;
        // The written agency is the explicit one, or else the state of the key, the same choice
        // that selects the offset above.
        EXPECT_EQ(Trecho(xml, "cOrgao").toInt(), c.cOrgao ? c.cOrgao : c.cUF);
    }
}

// The event's moment from the clock of a machine in UTC or abroad is written in
// the time of the state of the key: 11:30:00Z is 08:30-03:00 in SP, 07:30-04:00 in AM and MT.
TEST(PedidoEvento, MomentoDoRelogioConvertidoParaOFusoDoEstado)
{
    const QDateTime instante(QDate(2025, 3, 11), QTime(11, 30, 0), Qt::UTC);
    struct {
        int cUF;
        const char *esperado;
    } casos[] = {{35, "2025-03-11T08:30:00-03:00"}, {13, "2025-03-11T07:30:00-04:00"}, {51, "2025-03-11T07:30:00-04:00"}};
    for (const char *tz : {"UTC", "Asia/Tokyo"}) {
        // The machine's zone has to be in place before toLocalTime is called and stay so until the
        // XML is written, since a local QDateTime is interpreted through it. In Tokyo the clock
        // reads 20:30 for this instant, and the output must still be 08:30-03:00 for state 35.
        FusoDaMaquina maquina(tz);
        for (const auto &c : casos) {
            TEventoNFe lote;
            NovoEvento(lote, E::teCancelamento, Chave(c.cUF)).dhEvento = instante.toLocalTime();
            EXPECT_EQ(Trecho(Gerar(lote), "dhEvento"), QLatin1String(c.esperado)) << tz << " " << c.cUF;
        }
    }
}

// Exceeding the limit of 20 only adds an alert: the batch is not cut, and all 21 events reach the
// XML. Callers that must respect the limit have to look at the alerts.
TEST(PedidoEvento, LoteDe21EventosGeraUmAlerta)
{
    TEventoNFe lote;
    for (int i = 0; i < 21; ++i)
        NovoEvento(lote, E::teManifDestCiencia);
    const QByteArray xml = Gerar(lote);
    // The trailing space keeps the count to opening tags with attributes, so neither envEvento nor
    // the closing tags are counted.
    EXPECT_EQ(xml.count("<evento "), 21);
    EXPECT_TRUE(TemAlerta(lote.ListaDeAlertas(), QStringLiteral("#1"),
                          QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 20")));
}

// A line break in the correction text must not survive into the request, and markup characters
// must become entities, or the text could open elements of its own.
TEST(PedidoEvento, CartaDeCorrecaoSemQuebrasDeLinhaEComTextoEscapado)
{
    TEventoNFe lote;
    TInfEvento &e = NovoEvento(lote, E::teCCe);
    e.detEvento.xCorrecao = QStringLiteral("Peso bruto correto:\n12 kg & embalagem <caixa>");
    // An empty argument loads the standard conditions, which then have to arrive in the XML at
    // their full 525 characters.
    e.detEvento.DefinirXCondUso({});
    const QByteArray xml = Gerar(lote);
    EXPECT_FALSE(xml.contains('\n'));
    EXPECT_TRUE(xml.startsWith("<?xml"));
    EXPECT_TRUE(xml.contains("<descEvento>Carta de Correcao</descEvento>"));
    EXPECT_TRUE(xml.contains("&amp; embalagem &lt;caixa&gt;")) << xml.constData();
    EXPECT_EQ(Trecho(xml, "xCondUso").size(), 525);
    EXPECT_TRUE(xml.contains("<verEvento>1.00</verEvento>"));
}

// The model is read from the key, as nothing else in the event tells 65 from 55. For 65 the dest
// group and vST are absent, and vNF and vICMS follow IE directly inside detEvento.
TEST(PedidoEvento, EPECDoModelo65SemDestinatario)
{
    TEventoNFe lote;
    TInfEvento &e = NovoEvento(lote, E::teEPECNFe, Chave(41, 65));
    e.detEvento.cOrgaoAutor = 41;
    e.detEvento.verAplic = QStringLiteral("1.0");
    e.detEvento.dhEmi = QDateTime(QDate(2025, 3, 10), QTime(9, 0), QTimeZone("America/Sao_Paulo"));
    e.detEvento.IE = QStringLiteral("9012345678");
    e.detEvento.vNF = Currency::fromDouble(10.5);
    const QByteArray xml = Gerar(lote);
    EXPECT_FALSE(xml.contains("<dest>"));
    EXPECT_TRUE(xml.contains("</IE><vNF>10.50</vNF><vICMS>0.00</vICMS></detEvento>")) << xml.constData();
    EXPECT_FALSE(xml.contains("vST"));
    // The test never sets tpAutor, so this checks the default of a new event.
    EXPECT_EQ(Trecho(xml, "tpAutor"), QStringLiteral("1"));
    EXPECT_EQ(Trecho(xml, "dhEmi"), QStringLiteral("2025-03-10T09:00:00-03:00"));
}

// For model 55 the dest group is written even with almost nothing filled in. UF "EX" selects
// idEstrangeiro in place of a CNPJ or CPF, it stays as an empty element, and the amounts move
// inside dest as 0.00. The gaps show up as alerts, not as missing elements.
TEST(PedidoEvento, EPECDoModelo55SempreComDestinatario)
{
    TEventoNFe lote;
    TInfEvento &e = NovoEvento(lote, E::teEPECNFe, Chave(41, 55));
    e.detEvento.dest.UF = QStringLiteral("EX");
    const QByteArray xml = Gerar(lote);
    EXPECT_TRUE(xml.contains("<dest><UF>EX</UF><idEstrangeiro/><vNF>0.00</vNF><vICMS>0.00</vICMS><vST>0.00</vST></dest>"))
        << xml.constData();
    EXPECT_TRUE(TemAlerta(lote.ListaDeAlertas(), QStringLiteral("HP30"), QStringLiteral("Nenhum valor informado")));
}

// The conditions text accompanies only the permission (1). A refusal is written as 0 without it,
// and taNaoInformar writes neither.
TEST(PedidoEvento, AtorInteressadoAutorizacao)
{
    struct {
        TAutorizacao tp;
        const char *tpXml;
        bool condUso;
    } casos[] = {{TAutorizacao::taNaoInformar, nullptr, false},
                 {TAutorizacao::taPermite, "1", true},
                 {TAutorizacao::taNaoPermite, "0", false}};
    for (const auto &c : casos) {
        TEventoNFe lote;
        TInfEvento &e = NovoEvento(lote, E::teAtorInteressadoNFe);
        e.detEvento.tpAutor = TTipoAutor::tau2;
        e.detEvento.tpAutorizacao = c.tp;
        e.detEvento.autXML.New()->CNPJCPF = QStringLiteral("11444777000161");
        e.detEvento.autXML.New()->CNPJCPF = QStringLiteral("52998224725");
        const QByteArray xml = Gerar(lote);
        // A null tpXml stands for "no element expected"; Trecho then returns an empty string.
        EXPECT_EQ(Trecho(xml, "tpAutorizacao"), c.tpXml ? QString::fromLatin1(c.tpXml) : QString());
        EXPECT_EQ(xml.contains("<xCondUso>O emitente ou destinatário"), c.condUso);
        EXPECT_EQ(Trecho(xml, "tpAutor"), QStringLiteral("2"));
        EXPECT_EQ(xml.count("<autXML>"), 2);
        // Two autXML entries are both written although the limit is 1, and the excess is reported
        // as an alert.
        EXPECT_TRUE(TemAlerta(lote.ListaDeAlertas(), QStringLiteral("#1"), QStringLiteral("Máximo 1")));
    }
}

TEST(PedidoEvento, ChaveSemAcentoAteOEventoQueOsMantem)
{
    // Accent removal is switched off by the first accent-keeping event and stays off.
    TEventoNFe lote;
    // The order of the three events is the point of this test: the same text is written once
    // before and once after the event that keeps accents, and must come out differently.
    TInfEvento &antes = NovoEvento(lote, E::teCCe);
    antes.detEvento.xCorrecao = QStringLiteral("Correção do endereço");
    NovoEvento(lote, E::teCancConcFinanceira).detEvento.nProtEvento = QStringLiteral("141250000000001");
    TInfEvento &depois = NovoEvento(lote, E::teCCe);
    depois.detEvento.xCorrecao = QStringLiteral("Correção do endereço");
    const QByteArray xml = Gerar(lote);
    const QString texto = QString::fromUtf8(xml);
    EXPECT_EQ(texto.count(QStringLiteral("<xCorrecao>Correcao do endereco</xCorrecao>")), 1) << xml.constData();
    EXPECT_EQ(texto.count(QStringLiteral("<xCorrecao>Correção do endereço</xCorrecao>")), 1);
    EXPECT_TRUE(texto.contains(QStringLiteral("<descEvento>Cancelamento Conciliação Financeira</descEvento>")));
    // The switch is an option of the batch itself, so it is still off after writing has finished.
    EXPECT_FALSE(lote.GetOpcoes()->RetirarAcentos);
}

TEST(PedidoEvento, InsucessoDeEntregaComFusoDaUF)
{
    TEventoNFe lote;
    TInfEvento &e = NovoEvento(lote, E::teInsucessoEntregaNFe);
    TDetEvento &d = e.detEvento;
    d.cOrgaoAutor = 41;
    d.verAplic = QStringLiteral("APP 1");
    // The UF only chooses the offset of the delivery attempt and is not written. The key is of
    // state 41, whose offset would have turned this time into 08:00-03:00.
    d.UF = QStringLiteral("MT");
    d.dhTentativaEntrega = QDateTime(QDate(2025, 3, 11), QTime(7, 0), QTimeZone("America/Cuiaba"));
    // The attempt number is padded to three digits, so 2 is written as 002.
    d.nTentativa = 2;
    d.tpMotivo = TtpMotivo::tmOutro;
    d.xJustMotivo = QStringLiteral("Portaria fechada no horario comercial");
    d.hashTentativaEntrega = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    const QByteArray xml = Gerar(lote);
    EXPECT_EQ(Trecho(xml, "dhTentativaEntrega"), QStringLiteral("2025-03-11T07:00:00-04:00"));
    EXPECT_EQ(Trecho(xml, "nTentativa"), QStringLiteral("002"));
    EXPECT_EQ(Trecho(xml, "tpMotivo"), QStringLiteral("4"));
    EXPECT_FALSE(xml.contains("<UF>"));
    // The justification text is still set, but it belongs only with tmOutro. Writing the same
    // batch again with another reason must leave it out.
    d.tpMotivo = TtpMotivo::tmRecusa;
    EXPECT_FALSE(Gerar(lote).contains("xJustMotivo"));
}

// Optional codes set to their "none" value, indPag and tBand, disappear from detPag. UFReceb is
// different: beside a filled CNPJReceb it is written even when empty. The exact text also fixes
// the order of the elements.
TEST(PedidoEvento, ConciliacaoFinanceiraPagamentos)
{
    TEventoNFe lote;
    TInfEvento &e = NovoEvento(lote, E::teConcFinanceira);
    e.detEvento.verAplic = QStringLiteral("APP");
    TdetPagCollectionItem *p = e.detEvento.detPag.New();
    p->indPag = TpcnIndicadorPagamento::ipNenhum;
    p->tPag = TFormaPagamento::pagPIXDinamico;
    p->vPag = Currency::fromDouble(99.9);
    // Only the date part is written, without time or offset.
    p->dPag = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    p->CNPJReceb = QStringLiteral("11444777000161");
    p->tBand = TBandeiraCartao::bandNenhum;
    const QByteArray xml = Gerar(lote);
    EXPECT_TRUE(xml.contains("<detPag><tPag>17</tPag><vPag>99.90</vPag><dPag>2025-03-01</dPag>"
                             "<CNPJReceb>11444777000161</CNPJReceb><UFReceb/></detPag>"))
        << xml.constData();
}

} // namespace
