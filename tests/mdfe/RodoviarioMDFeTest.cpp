// The road group of the 3.00 layout: when infANTT is written, the toll vouchers, the
// contracting parties and payments, the vehicles and their owners, the list limits.
#include "AjudaMDFe.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace mdfe;

namespace {

// Each TEST_F gets its own instance, so a test can edit m freely before it calls Escrever. The
// parameterised suites below do not inherit from this class and therefore fill a TMDFe of their
// own with PreencherMinimo.
class RodoviarioMDFe : public ::testing::Test
{
protected:
    void SetUp() override { PreencherMinimo(m); }
    // Writes m as it stands at the moment of the call. A test may change m and call again to
    // compare two outputs, since the result comes back by value with the XML and the list of
    // alerts.
    EscritaMDFe Escrever() { return EscreverMDFe(m); }
    // Payer name, document and contract value are set here so that a test only touches the fields
    // it is about. The item already sits in m's payment list, and edits through the returned
    // pointer reach the next Escrever.
    TinfPagCollectionItem *NovoPagamento()
    {
        auto *p = m.rodo.infANTT.infPag.New();
        p->xNome = QStringLiteral("PAGADOR");
        p->CNPJCPF = QStringLiteral("11444777000161");
        p->vContrato = Currency(100);
        return p;
    }
    QString Alertas(const EscritaMDFe &e) const { return e.alertas.join(QLatin1Char('\n')); }
    TMDFe m;
};

} // namespace

TEST_F(RodoviarioMDFe, InfANTTSoComDadosDaAgencia)
{
    // The minimal manifest is the baseline: with no agency data at all, the group must be absent.
    EscritaMDFe e = Escrever();
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infANTT"), 0);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:rodo/m:RNTRC | //m:rodo/m:CIOT"), 0);
    m.rodo.RNTRC = QStringLiteral("87654321");
    m.rodo.CIOT = QStringLiteral("123456789012");
    // The dot has to disappear on the way out: "1234.5678" is expected as "12345678".
    m.rodo.infANTT.RNTRC = QStringLiteral("1234.5678");
    e = Escrever();
    // The path takes every child of infANTT, so this also proves that the registration is the only
    // thing written inside the group.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infANTT/*"), QStringList{QStringLiteral("12345678")});
    // The direct 1.00 fields are never written in 3.00.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:rodo/m:RNTRC | //m:rodo/m:CIOT"), 0);
    // Only the category of the toll vouchers also opens it.
    TMDFe outro;
    PreencherMinimo(outro);
    // The category by itself leaves the group out, so f has no infANTT. It comes out as "02" in g
    // only because the CIOT entry added further down makes the writer open the group.
    outro.rodo.infANTT.valePed.categCombVeic = TcategCombVeic::tcVeicCom2Eixos;
    const EscritaMDFe f = EscreverMDFe(outro);
    EXPECT_EQ(ContarMDFe(f.xml, "//m:infANTT"), 0) << "categoria sozinha não abre infANTT";
    outro.rodo.infANTT.infCIOT.New()->CIOT = QStringLiteral("123456789012");
    const EscritaMDFe g = EscreverMDFe(outro);
    EXPECT_EQ(UmMDFe(g.xml, "//m:infANTT/m:valePed/m:categCombVeic"), QStringLiteral("02"));
    // A CIOT owner left empty is written as a CNPJ of zeros.
    EXPECT_EQ(UmMDFe(g.xml, "//m:infANTT/m:infCIOT/m:CNPJ"), QStringLiteral("00000000000000"));
}

// One payer document as typed, and how many elements of each kind must come out of it.
struct CasoPagador {
    const char *CNPJPg;
    // Expected element counts, 0 or 1 each. Both are 0 when no payer is given, because the payer
    // is then left out instead of being written as zeros.
    int cnpj, cpf;
};

class PagadorDoValePedagio : public ::testing::TestWithParam<CasoPagador>
{
};

TEST_P(PagadorDoValePedagio, CNPJOuCPFPeloTamanho)
{
    TMDFe m;
    PreencherMinimo(m);
    auto *d = m.rodo.infANTT.valePed.disp.New();
    d->CNPJForn = QStringLiteral("11444777000161");
    d->CNPJPg = QLatin1String(GetParam().CNPJPg);
    d->vValePed = Currency::parseC(QStringLiteral("250.4"));
    const EscritaMDFe e = EscreverMDFe(m);
    // Both names are counted in every case, so a writer that put the same number under both, or
    // under the wrong one, would fail.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:disp/m:CNPJPg"), GetParam().cnpj);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:disp/m:CPFPg"), GetParam().cpf);
    // Decimals always with two places; none of the optional codes when unset.
    EXPECT_EQ(UmMDFe(e.xml, "//m:disp/m:vValePed"), QStringLiteral("250.40"));
    EXPECT_EQ(ContarMDFe(e.xml, "//m:disp/m:tpValePed | //m:valePed/m:categCombVeic"), 0);
}

// Eleven digits give CPFPg, fourteen give CNPJPg, and an empty text gives neither.
INSTANTIATE_TEST_SUITE_P(Pagadores, PagadorDoValePedagio,
                         ::testing::Values(CasoPagador{"52998224725", 0, 1}, CasoPagador{"11222333000181", 1, 0},
                                           CasoPagador{"", 0, 0}));

TEST_F(RodoviarioMDFe, TipoDeValePedagioForaDoSchemaNaoEGerado)
{
    auto *d = m.rodo.infANTT.valePed.disp.New();
    d->CNPJForn = QStringLiteral("11444777000161");
    d->vValePed = Currency(10);
    // The coupon has a code in our table, 02, but the 3.00 layout does not take it. The second
    // voucher below carries a type the layout accepts, which shows that the refusal is per item.
    d->tpValePed = TtpValePed::tvpCupom;
    auto *d2 = m.rodo.infANTT.valePed.disp.New();
    d2->CNPJForn = QStringLiteral("11444777000161");
    d2->vValePed = Currency(10);
    d2->tpValePed = TtpValePed::tvpLeituraPlaca;
    const EscritaMDFe e = Escrever();
    // Two vouchers and a single tpValePed: the coupon's element is dropped and the plate reading
    // keeps its "04".
    EXPECT_EQ(XPathMDFe(e.xml, "//m:disp/m:tpValePed"), QStringList{QStringLiteral("04")});
    // contains() on a string list matches whole entries, so tag number, description and the
    // refused code in brackets must all agree to the letter.
    EXPECT_TRUE(e.alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#27/tpValePed(Tipo de Vale Pedágio) - Conteúdo "
                                                  "inválido (código fora do leiaute 3.00, não gerado) [02].")))
        << Alertas(e).toStdString();
}

TEST_F(RodoviarioMDFe, ContratanteEstrangeiroSemDocumentoEContratoSemValor)
{
    // This party has both a foreign identifier and a CNPJ, plus a contract number without a value,
    // to show which of them survive.
    auto *c = m.rodo.infANTT.infContratante.New();
    c->xNome = QStringLiteral("FOREIGN CO");
    c->idEstrangeiro = QStringLiteral("AR-778899");
    c->CNPJCPF = QStringLiteral("11444777000161");
    c->infContrato.NroContrato = QStringLiteral("C-1");
    auto *c2 = m.rodo.infANTT.infContratante.New();
    c2->xNome = QStringLiteral("SEM DOCUMENTO");
    c2->infContrato.NroContrato = QStringLiteral("C-22");
    c2->infContrato.vContratoGlobal = Currency::parseC(QStringLiteral("1234.5"));
    const EscritaMDFe e = Escrever();
    // Exactly two children are expected: the foreign identifier wins over the CNPJ, and
    // infContrato is left out because only its number was filled.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infContratante[1]/*"),
              (QStringList{QStringLiteral("FOREIGN CO"), QStringLiteral("AR-778899")}));
    // With neither document given, the party still gets a CNPJ element, filled with fourteen
    // zeros.
    EXPECT_EQ(UmMDFe(e.xml, "//m:infContratante[2]/m:CNPJ"), QStringLiteral("00000000000000"));
    // With number and value both present the contract is written, the value padded to two
    // decimals: 1234.5 becomes "1234.50".
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infContratante[2]/m:infContrato/*"),
              (QStringList{QStringLiteral("C-22"), QStringLiteral("1234.50")}));
}

TEST_F(RodoviarioMDFe, PagamentoAVistaNaoGeraParcelasEAPrazoNumeraAsParcelas)
{
    auto *vista = NovoPagamento();
    vista->indPag = TIndPag::ipVista;
    // The first value of the indicator is "yes": a new payment claims high performance.
    vista->indAltoDesemp = TIndicador::tiNao;
    // A cash payment is given an instalment on purpose, and the writer must ignore it: the count
    // for infPag[1] below is 0.
    vista->infPrazo.New()->nParcela = 1;
    auto *prazo = NovoPagamento();
    prazo->indPag = TIndPag::ipPrazo;
    prazo->indAltoDesemp = TIndicador::tiSim;
    prazo->indAntecipaAdiant = TIndicador::tiSim;
    prazo->vAdiant = Currency(30);
    // The counter serves as both instalment number and day of June, so the second one is number 2,
    // due on 2024-06-02.
    for (int i = 1; i <= 2; ++i) {
        auto *p = prazo->infPrazo.New();
        p->nParcela = i;
        p->dVenc = QDateTime(QDate(2024, 6, i), QTime(0, 0));
        p->vParcela = Currency(35);
    }
    const EscritaMDFe e = Escrever();
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infPag[1]/m:infPrazo"), 0);
    EXPECT_EQ(UmMDFe(e.xml, "//m:infPag[1]/m:indPag"), QStringLiteral("0"));
    // A "no" is expressed by leaving the element out, not by writing a code for it. A "yes" is
    // written as "1", as the second payment shows.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infPag[1]/m:indAltoDesemp | //m:infPag[1]/m:indAntecipaAdiant"), 0);
    // Instalment numbers are padded with zeros to three digits: 1 becomes "001".
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infPag[2]/m:infPrazo/m:nParcela"),
              (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
    // Only the date part is written, although dVenc also holds a time.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:infPag[2]/m:infPrazo/m:dVenc"),
              (QStringList{QStringLiteral("2024-06-01"), QStringLiteral("2024-06-02")}));
    EXPECT_EQ(UmMDFe(e.xml, "//m:infPag[2]/m:indAltoDesemp"), QStringLiteral("1"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:infPag[2]/m:indAntecipaAdiant"), QStringLiteral("1"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:infPag[2]/m:vAdiant"), QStringLiteral("30.00"));
}

// One payment per bank form: the PIX key wins over the payment institution, which
// wins over the bank and branch; an empty group still writes bank and branch.
TEST_F(RodoviarioMDFe, PrecedenciaDosDadosBancarios)
{
    // This payment has all three forms filled, the next one two of them, and the third only bank
    // and branch, so each step of the precedence is decided by what the others lack.
    auto *pix = NovoPagamento();
    pix->infBanc.PIX = QStringLiteral("chave@pix.com.br");
    pix->infBanc.CNPJIPEF = QStringLiteral("11444777000161");
    pix->infBanc.codBanco = QStringLiteral("001");
    auto *ipef = NovoPagamento();
    ipef->infBanc.CNPJIPEF = QStringLiteral("11444777000161");
    ipef->infBanc.codBanco = QStringLiteral("001");
    auto *banco = NovoPagamento();
    banco->infBanc.codBanco = QStringLiteral("341");
    banco->infBanc.codAgencia = QStringLiteral("0001");
    // Its bank data stays untouched, which gives the empty group of the fourth case.
    NovoPagamento();
    const EscritaMDFe e = Escrever();
    QByteArray obtido;
    // The lazy match keeps the groups apart; a greedy one would swallow everything from the first
    // opening tag to the last closing tag. The dot does not match a line break, so each group has
    // to be written on one line.
    static const QRegularExpression grupo(QStringLiteral("<infBanc>.*?</infBanc>"));
    // The groups are compared as raw text, so tag names and their order count as well as the
    // values.
    for (auto it = grupo.globalMatch(QString::fromUtf8(e.xml)); it.hasNext();)
        obtido += it.next().captured(0).toUtf8() + '\n';
    // Only alerts that mention a "/cod" element are kept, so alerts about other elements do not
    // disturb the reference data.
    for (const QString &a : e.alertas)
        if (a.contains(QLatin1String("/cod")))
            obtido += a.toUtf8() + '\n';
    // The comparison is byte for byte: first the groups in payment order, then the alerts, each on
    // a line of its own.
    EXPECT_EQ(obtido, LerDadoMDFe("infBanc-precedencia.txt"));
}

TEST_F(RodoviarioMDFe, ReboquesEMotoristasAlemDoLimiteDoSchema)
{
    // One trailer more than the schema allows. The plates run from REB0000 to REB0003, so the list
    // of plates below shows which one was cut.
    for (int i = 0; i < 4; ++i) {
        auto *r = m.rodo.veicReboque.New();
        r->placa = QStringLiteral("REB000%1").arg(i);
        r->tara = 5000;
    }
    // These ten come on top of the driver the minimal manifest already has (RegrasDoNo edits item
    // 0 without adding one), so the list goes past the limit of 10.
    for (int i = 0; i < 10; ++i) {
        auto *c = m.rodo.veicTracao.condutor.New();
        c->xNome = QStringLiteral("MOTORISTA %1").arg(i);
        c->CPF = QStringLiteral("11144477735");
    }
    const EscritaMDFe e = Escrever();
    // The first three are kept in list order, and the fourth is dropped.
    EXPECT_EQ(XPathMDFe(e.xml, "//m:veicReboque/m:placa"),
              (QStringList{QStringLiteral("REB0000"), QStringLiteral("REB0001"), QStringLiteral("REB0002")}));
    EXPECT_EQ(ContarMDFe(e.xml, "//m:condutor"), 10);
    EXPECT_TRUE(e.alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#15/veicReboque() - Número de ocorrências maior "
                                                  "que o máximo permitido - Máximo 3.")))
        << Alertas(e).toStdString();
    EXPECT_TRUE(e.alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#18/condutor() - Número de ocorrências maior que "
                                                  "o máximo permitido - Máximo 10.")));
    // Because the excess is cut and not merely reported, the road group must still pass the
    // schema; an empty result means no error.
    EXPECT_EQ(ValidarSchemaMDFe(TrechoRodo(e.xml), QStringLiteral("mdfeModalRodoviario_v3.00.xsd")).toStdString(), "");
}

TEST_F(RodoviarioMDFe, CapacidadesDoCavaloEDoReboque)
{
    auto *r = m.rodo.veicReboque.New();
    r->placa = QStringLiteral("REB0001");
    r->tara = 5000;
    // Four digits, the smallest volume that no longer fits.
    r->capM3 = 1000;
    EscritaMDFe e = Escrever();
    // The tractor gets neither capacity element, while the trailer writes its weight capacity as
    // "0" even though this test never sets it.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:veicTracao/m:capKG | //m:veicTracao/m:capM3"), 0);
    EXPECT_EQ(UmMDFe(e.xml, "//m:veicReboque/m:capKG"), QStringLiteral("0"));
    // Three digits at most in the schema: a larger volume is left out with the length alert.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:veicReboque/m:capM3"), 0);
    EXPECT_TRUE(e.alertas.contains(QStringLiteral(
        "TAG:%TAGNIVEL% ID:#09/capM3(Capacidade em m3) - Tamanho maior que o máximo permitido [1000].")))
        << Alertas(e).toStdString();
    // The largest value of three digits: the same trailer now writes its volume.
    r->capM3 = 999;
    e = Escrever();
    EXPECT_EQ(UmMDFe(e.xml, "//m:veicReboque/m:capM3"), QStringLiteral("999"));
}

TEST_F(RodoviarioMDFe, RodadoNaoAplicavelNaoExisteNo300)
{
    m.rodo.veicTracao.tpRod = TTipoRodado::trNaoAplicavel;
    const EscritaMDFe e = Escrever();
    EXPECT_EQ(UmMDFe(e.xml, "//m:veicTracao/m:tpRod"), QString());
    // The alert quotes the refused code, 00, in brackets at the end, as it does for the toll
    // voucher types.
    EXPECT_TRUE(e.alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#21/tpRod(Tipo de Rodado) - Conteúdo inválido "
                                                  "(código fora do leiaute 3.00, não gerado) [00].")))
        << Alertas(e).toStdString();
}

// The state registration as typed and the text expected in the XML.
struct CasoIE {
    const char *IE;
    const char *escrito;
};

class InscricaoDoProprietario : public ::testing::TestWithParam<CasoIE>
{
};

TEST_P(InscricaoDoProprietario, IsentoDigitosOuVazio)
{
    TMDFe m;
    PreencherMinimo(m);
    // A reference, so the assignments below land in the manifest that is written.
    Tprop &p = m.rodo.veicTracao.prop;
    p.CNPJCPF = QStringLiteral("52998224725");
    p.RNTRC = QStringLiteral("12345678");
    p.xNome = QStringLiteral("DONO");
    p.UF = QStringLiteral("PR");
    p.IE = QLatin1String(GetParam().IE);
    const EscritaMDFe e = EscreverMDFe(m);
    EXPECT_EQ(UmMDFe(e.xml, "//m:veicTracao/m:prop/m:IE"), QLatin1String(GetParam().escrito));
    EXPECT_EQ(UmMDFe(e.xml, "//m:veicTracao/m:prop/m:CPF"), QStringLiteral("52998224725"));
    // The list must be wholly empty: a complete owner raises no alert in any of the three forms,
    // the missing registration included.
    EXPECT_TRUE(e.alertas.isEmpty()) << e.alertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ValidarSchemaMDFe(TrechoRodo(e.xml), QStringLiteral("mdfeModalRodoviario_v3.00.xsd")).toStdString(), "");
}

// The word ISENTO passes unchanged, "90.123.456-78" is reduced to "9012345678", and an empty
// registration stays empty.
INSTANTIATE_TEST_SUITE_P(Formas, InscricaoDoProprietario,
                         ::testing::Values(CasoIE{"ISENTO", "ISENTO"}, CasoIE{"90.123.456-78", "9012345678"},
                                           CasoIE{"", ""}));

// The schema takes the owner's IE and UF only as a pair with a state: an owner
// without a state writes neither, and the missing state is told.
TEST_F(RodoviarioMDFe, ProprietarioSemUFSemOParIEUF)
{
    Tprop &p = m.rodo.veicTracao.prop;
    p.CNPJCPF = QStringLiteral("52998224725");
    p.RNTRC = QStringLiteral("12345678");
    p.xNome = QStringLiteral("DONO");
    // The same manifest is written twice and differs only in the registration, to show that giving
    // one does not bring the pair back while the state is missing.
    for (const char *ie : {"", "9012345678"}) {
        p.IE = QLatin1String(ie);
        const EscritaMDFe e = Escrever();
        // The owner itself is still written; only the pair is left out.
        EXPECT_EQ(ContarMDFe(e.xml, "//m:veicTracao/m:prop"), 1) << ie;
        EXPECT_EQ(ContarMDFe(e.xml, "//m:veicTracao/m:prop/m:IE"), 0) << ie;
        EXPECT_EQ(ContarMDFe(e.xml, "//m:veicTracao/m:prop/m:UF"), 0) << ie;
        EXPECT_TRUE(e.alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#16/UF(Código IBGE da UF) - Nenhum valor informado.")))
            << e.alertas.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ValidarSchemaMDFe(TrechoRodo(e.xml), QStringLiteral("mdfeModalRodoviario_v3.00.xsd")).toStdString(), "")
            << ie;
    }
}

TEST_F(RodoviarioMDFe, ProprietarioSoComDadosEUFValidada)
{
    EXPECT_EQ(ContarMDFe(Escrever().xml, "//m:prop"), 0);
    // Very little data is enough to make the writer open the owner group, which the untouched
    // manifest does not have.
    m.rodo.veicTracao.prop.RNTRC = QStringLiteral("12345678");
    // Two different invalid states, one on the owner and one on the tractor. Their alerts have the
    // same wording and are told apart only by the tag number, #16 and #23.
    m.rodo.veicTracao.prop.UF = QStringLiteral("ZZ");
    m.rodo.veicTracao.UF = QStringLiteral("QQ");
    const EscritaMDFe e = Escrever();
    EXPECT_EQ(ContarMDFe(e.xml, "//m:veicTracao/m:prop"), 1);
    EXPECT_TRUE(e.alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#16/UF(Sigla da UF) - Conteúdo inválido.")));
    EXPECT_TRUE(e.alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#23/UF(Sigla da UF) - Conteúdo inválido.")));
    // Once the group is open its required fields are checked, so the name that was never filled is
    // reported.
    EXPECT_TRUE(e.alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#14/xNome(Razão social ou Nome) - Nenhum valor informado.")));
}

// The rules every element goes through, seen on road elements: a required empty
// value, lengths (the maximum wins), cleaning of the text and the seals.
TEST_F(RodoviarioMDFe, RegrasDoNo)
{
    m.rodo.veicTracao.placa.clear();
    // Twenty characters. The XML is expected to keep the text whole, unlike the trailer volume,
    // which is dropped when too long.
    m.rodo.veicTracao.cInt = QStringLiteral("CODIGO-INTERNO-LONGO");
    // One character is never "too short"; five are.
    m.rodo.veicTracao.RENAVAM = QStringLiteral("1");
    auto *r = m.rodo.veicReboque.New();
    r->placa = QStringLiteral("REB0001");
    r->tara = 1;
    r->RENAVAM = QStringLiteral("12345");
    // Leading, trailing and doubled spaces go, and accented letters lose their accents, which
    // gives "JOSE DA CONCEICAO".
    m.rodo.veicTracao.condutor.GetItem(0)->xNome = QStringLiteral("  JOSÉ  DA   CONCEIÇÃO ");
    // A line break inside a text is written as a semicolon.
    m.rodo.codAgPorto = QStringLiteral("AG\nPORTO");
    m.rodo.lacRodo.New()->nLacre = QStringLiteral("LACRE 1");
    const EscritaMDFe e = Escrever();
    // The whole list is compared with the data file, so an additional alert, a missing one or a
    // change of order fails the test. The last line break is added because join() puts none at the
    // end.
    EXPECT_EQ(LerDadoMDFe("regras-do-no.txt"), (e.alertas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // The predicate counts elements that are present and empty: the required plate is written
    // without content instead of being left out.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:veicTracao/m:placa[.='']"), 1);
    EXPECT_EQ(UmMDFe(e.xml, "//m:veicTracao/m:cInt"), QStringLiteral("CODIGO-INTERNO-LONGO"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:condutor/m:xNome"), QStringLiteral("JOSE DA CONCEICAO"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:rodo/m:codAgPorto"), QStringLiteral("AG;PORTO"));
    EXPECT_EQ(UmMDFe(e.xml, "//m:rodo/m:lacRodo/m:nLacre"), QStringLiteral("LACRE 1"));
}
