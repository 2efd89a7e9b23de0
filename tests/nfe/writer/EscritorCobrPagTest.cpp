// Billing (cobr/fat/dup) and payment (pag/detPag/card/vTroco).
#include "AjudaEscritor.h"

#include "nfe/xml/NFeXmlWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The callback changes the writer's options before GerarXml runs, since an option set afterwards
// could not affect the document already built. GerarXml's return value is ignored, so a caller who
// cares about problems must pass alertas. The XML is returned by value because the writer dies
// with this function.
QByteArray GerarCom(TNFe &nfe, const std::function<void(TNFeXmlWriterOptions &)> &opcoes, QStringList *alertas = nullptr)
{
    TNFeXmlWriter w(&nfe);
    opcoes(*w.Opcoes());
    w.GerarXml();
    if (alertas)
        *alertas = w.ListaDeAlertas();
    return w.Documento()->ObterXml();
}

// One row of the billing table: preencher edits the bill of an otherwise minimal note, and
// filhosCobr lists the expected children of cobr in document order, with a repeated element named
// once per occurrence.
struct CasoCobr {
    const char *nome;
    std::function<void(TCobr &)> preencher;
    QStringList filhosCobr; // empty: no cobr at all
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as CasoCobr. Without it a failing case would be printed as raw bytes instead of by
// name.
void PrintTo(const CasoCobr &c, std::ostream *os) { *os << c.nome; }

class EscritorCobr : public ::testing::TestWithParam<CasoCobr>
{
};

} // namespace

// Runs one row: fill the minimal note, let the row change the bill, write, then compare the group.
// The row must touch nothing but the bill, because the rest of the note comes from
// PreencherNotaMinima.
TEST_P(EscritorCobr, GrupoConformeFaturaEDuplicatas)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    GetParam().preencher(nfe.cobr);
    ConsultaXml x(GerarXml(nfe));
    const QString cobr = QStringLiteral("/n:NFe/n:infNFe/n:cobr");
    // The count is needed besides the child list: a missing cobr and an empty one would both give
    // an empty list, and just the count tells them apart.
    EXPECT_EQ(x.Conta(cobr), GetParam().filhosCobr.isEmpty() ? 0 : 1);
    EXPECT_EQ(x.Filhos(cobr), GetParam().filhosCobr);
}

// Covers what opens the group. A number made of three blanks counts as no number, and a discount
// of -1 does not open fat, while a net value of 10 alone does. Installments open cobr without any
// fat, and when both exist fat comes first.
INSTANTIATE_TEST_SUITE_P(
    Casos, EscritorCobr,
    ::testing::Values(
        CasoCobr{"vazio", [](TCobr &) {}, {}},
        CasoCobr{"numeroSoComBrancos", [](TCobr &c) { c.fat.nFat = QStringLiteral("   "); }, {}},
        CasoCobr{"valorNegativo", [](TCobr &c) { c.fat.vDesc = Currency(-1); }, {}},
        CasoCobr{"soNumero", [](TCobr &c) { c.fat.nFat = QStringLiteral("001"); }, {"fat"}},
        CasoCobr{"soValorLiquido", [](TCobr &c) { c.fat.vLiq = Currency(10); }, {"fat"}},
        CasoCobr{"soDuplicatas",
                 [](TCobr &c) {
                     // New appends an item to the collection and returns a pointer to it, so two
                     // calls give two dup elements in the order of insertion.
                     c.dup.New()->vDup = Currency(10);
                     c.dup.New()->vDup = Currency(15);
                 },
                 {"dup", "dup"}},
        CasoCobr{"faturaEDuplicata",
                 [](TCobr &c) {
                     c.fat.nFat = QStringLiteral("001");
                     c.dup.New()->vDup = Currency(25);
                 },
                 {"fat", "dup"}}),
    [](const ::testing::TestParamInfo<CasoCobr> &i) { return std::string(i.param.nome); });

// The invoice fields are all required at 4.00 with the setting on (its default).
TEST(EscritorCobrPag, CamposDaFaturaObrigatoriosConformeAOpcaoEAVersao)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // The discount is deliberately left at zero. It is the one field whose presence depends on the
    // option and the version, so it shows which rule was applied in the three runs below.
    nfe.cobr.fat.nFat = QStringLiteral("001");
    nfe.cobr.fat.vOrig = Currency(25);
    nfe.cobr.fat.vLiq = Currency(25);
    const QString fat = QStringLiteral("//n:cobr/n:fat");
    {
        ConsultaXml x(GerarCom(nfe, [](TNFeXmlWriterOptions &o) { o.CamposFatObrigatorios = true; }));
        EXPECT_EQ(x.Filhos(fat), (QStringList{"nFat", "vOrig", "vDesc", "vLiq"}));
        // A required field with no value is written as a formatted zero, not as an empty element.
        EXPECT_EQ(x.Texto(fat + QStringLiteral("/n:vDesc")), QStringLiteral("0.00"));
    }
    {
        ConsultaXml x(GerarCom(nfe, [](TNFeXmlWriterOptions &o) { o.CamposFatObrigatorios = false; }));
        EXPECT_EQ(x.Filhos(fat), (QStringList{"nFat", "vOrig", "vLiq"}));
    }
    // Same note and same option as the first run, with just the version lowered to 3.10. The zero
    // discount disappears again, which proves that the option has no effect on vDesc at that
    // version.
    nfe.infNFe.versao = 3.10;
    ConsultaXml x(GerarCom(nfe, [](TNFeXmlWriterOptions &o) { o.CamposFatObrigatorios = true; }));
    EXPECT_EQ(x.Filhos(fat), (QStringList{"nFat", "vOrig", "vLiq"}));
}

// A bill without a number leaves nFat out, even with the invoice fields required:
// an empty <nFat/> is refused by the schema.
TEST(EscritorCobrPag, FaturaSemNumeroDeixaNFatDeFora)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.cobr.fat.vOrig = Currency(25);
    nfe.cobr.fat.vLiq = Currency(25);
    QStringList alertas;
    ConsultaXml x(GerarCom(nfe, [](TNFeXmlWriterOptions &o) { o.CamposFatObrigatorios = true; }, &alertas));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:cobr/n:fat")), (QStringList{"vOrig", "vDesc", "vLiq"}));
    // Leaving the number out must also be silent. An alert for Y03 here would mean the writer
    // treated the missing number as an error rather than as an allowed absence.
    EXPECT_FALSE(TemAlerta(alertas, QStringLiteral("Y03"), QStringLiteral("Nenhum valor informado"))) << alertas.join(u'\n').toStdString();
}

// Unlike nFat in the invoice, an empty nDup is still written as an empty element, and the problem
// is reported through an alert for Y08.
TEST(EscritorCobrPag, DuplicataComDataEValorEAlertaDoNumeroVazio)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TDupCollectionItem *d = nfe.cobr.dup.New();
    // Qt turns an invalid QTime into midnight when the date is valid, so this is a usable date and
    // time. The writer keeps just the date part, 2024-02-15.
    d->dVenc = QDateTime(QDate(2024, 2, 15), QTime());
    // One decimal goes in and two come out: 12.5 is written as 12.50.
    d->vDup = Currency::parse(QStringLiteral("12.5"));
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:dup")), (QStringList{"nDup", "dVenc", "vDup"}));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:dup/n:nDup")), QStringLiteral(""));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:dup/n:dVenc")), QStringLiteral("2024-02-15"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:dup/n:vDup")), QStringLiteral("12.50"));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("Y08"), QStringLiteral("Nenhum valor informado")));
}

TEST(EscritorCobrPag, MaisDe120DuplicatasTodasEscritasComUmAlerta)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // 121 is the smallest count above the limit of 120. Number, date and value are all filled so
    // that the items themselves are complete.
    for (int i = 0; i < 121; ++i) {
        TDupCollectionItem *d = nfe.cobr.dup.New();
        // Pads to three digits, so i = 0 gives 001 and i = 120 gives 121.
        d->nDup = QString::number(i + 1).rightJustified(3, QLatin1Char('0'));
        d->dVenc = QDateTime(QDate(2024, 2, 1), QTime());
        d->vDup = Currency(1);
    }
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    // Exceeding the limit truncates nothing: all 121 elements are in the XML and the alert is the
    // sole sign of the excess.
    EXPECT_EQ(x.Conta(QStringLiteral("//n:cobr/n:dup")), 121);
    EXPECT_EQ(alertas.filter(QStringLiteral("ID:Y07/dup")).size(), 1);
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("Y07"), QStringLiteral("Máximo 120")));
    // Now the boundary from below: exactly 120 must not raise the limit alert. These items have no
    // number, so other alerts may appear, which is why the check filters by the Y07 text. The zero
    // count also relies on GerarXml replacing the contents of alertas, since the earlier run left
    // one match there.
    nfe.cobr.dup.Clear();
    for (int i = 0; i < 120; ++i)
        nfe.cobr.dup.New()->vDup = Currency(1);
    GerarXml(nfe, &alertas);
    EXPECT_EQ(alertas.filter(QStringLiteral("ID:Y07/dup")).size(), 0);
}

TEST(EscritorCobrPag, Versao400UmPagComDetPagETroco)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // PreencherNotaMinima already adds one payment, which would otherwise come first and shift the
    // detPag positions checked below.
    nfe.pag.Clear();
    TpagCollectionItem *dinheiro = nfe.pag.New();
    dinheiro->indPag = TpcnIndicadorPagamento::ipVista;
    dinheiro->tPag = TFormaPagamento::pagDinheiro;
    dinheiro->vPag = Currency(20);
    // indPag stays unset here, and the second detPag has no such element. In the first one ipVista
    // is written as 0, so an unset indicator and the code 0 are different states.
    TpagCollectionItem *outro = nfe.pag.New();
    outro->tPag = TFormaPagamento::pagOutro;
    outro->xPag = QStringLiteral("PERMUTA");
    outro->vPag = Currency(10);
    outro->dPag = QDateTime(QDate(2024, 1, 15), QTime());
    nfe.pag.vTroco = Currency(5);
    ConsultaXml x(GerarXml(nfe));
    const QString pag = QStringLiteral("/n:NFe/n:infNFe/n:pag");
    EXPECT_EQ(x.Conta(pag), 1);
    // Both payments share a single pag, and the change follows them as a sibling of detPag, not as
    // a child of the last one.
    EXPECT_EQ(x.Filhos(pag), (QStringList{"detPag", "detPag", "vTroco"}));
    EXPECT_EQ(x.Filhos(pag + QStringLiteral("/n:detPag[1]")), (QStringList{"indPag", "tPag", "vPag"}));
    EXPECT_EQ(x.Texto(pag + QStringLiteral("/n:detPag[1]/n:indPag")), QStringLiteral("0"));
    EXPECT_EQ(x.Texto(pag + QStringLiteral("/n:detPag[1]/n:tPag")), QStringLiteral("01"));
    EXPECT_EQ(x.Filhos(pag + QStringLiteral("/n:detPag[2]")), (QStringList{"tPag", "xPag", "vPag", "dPag"}));
    EXPECT_EQ(x.Texto(pag + QStringLiteral("/n:detPag[2]/n:tPag")), QStringLiteral("99"));
    EXPECT_EQ(x.Texto(pag + QStringLiteral("/n:detPag[2]/n:dPag")), QStringLiteral("2024-01-15"));
    EXPECT_EQ(x.Texto(pag + QStringLiteral("/n:vTroco")), QStringLiteral("5.00"));
}

TEST(EscritorCobrPag, SemPagamentosUmPagVazio)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.pag.Clear();
    ConsultaXml x(GerarXml(nfe));
    // The count matters, because the empty child list checked next would also be the result if pag
    // were missing.
    EXPECT_EQ(x.Conta(QStringLiteral("/n:NFe/n:infNFe/n:pag")), 1);
    EXPECT_TRUE(x.Filhos(QStringLiteral("/n:NFe/n:infNFe/n:pag")).isEmpty());
}

TEST(EscritorCobrPag, CNPJTransacionalLevaAUFMesmoVazia)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Filling the CNPJ alone is enough to bring UFPag along. With no state given the element is
    // empty and YA03d is alerted, so the pair is kept together even when incomplete.
    nfe.pag.GetItem(0)->CNPJPag = QStringLiteral("11222333000181");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:detPag")), (QStringList{"tPag", "vPag", "CNPJPag", "UFPag"}));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:detPag/n:UFPag")), QStringLiteral(""));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("YA03d"), QStringLiteral("Nenhum valor informado")));
}

TEST(EscritorCobrPag, CartaoSoComTipoDeIntegracao)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TpagCollectionItem *p = nfe.pag.GetItem(0);
    p->tPag = TFormaPagamento::pagCartaoCredito;
    p->CNPJ = QStringLiteral("11222333000181");
    p->tBand = TBandeiraCartao::bandMasterCard;
    p->cAut = QStringLiteral("123456");
    {
        // CNPJ, brand and authorization are all filled, yet no card group appears while tpIntegra
        // is unset. Setting it further down releases the same data.
        ConsultaXml x(GerarXml(nfe));
        EXPECT_EQ(x.Conta(QStringLiteral("//n:card")), 0);
    }
    p->tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    p->idTermPag = QStringLiteral("TERM01");
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:detPag")), (QStringList{"tPag", "vPag", "card"}));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:card")), (QStringList{"tpIntegra", "CNPJ", "tBand", "cAut", "idTermPag"}));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:card/n:tpIntegra")), QStringLiteral("2"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:card/n:tBand")), QStringLiteral("02"));
}

// At 3.10 the layout depends on the model: none of the payments appear for 55, while for 65 each
// payment becomes its own pag with the fields directly inside, without detPag.
TEST(EscritorCobrPag, Versao310PagSoNaNFCeUmPorPagamento)
{
    for (int modelo : {55, 65}) {
        TNFe nfe;
        PreencherNotaMinima(nfe, modelo);
        nfe.infNFe.versao = 3.10;
        // Set so that its absence means something: indPag is filled, but the first pag below has
        // just tPag and vPag. The change set below is dropped in the same way.
        nfe.pag.GetItem(0)->indPag = TpcnIndicadorPagamento::ipPrazo;
        TpagCollectionItem *p = nfe.pag.New();
        p->tPag = TFormaPagamento::pagCartaoDebito;
        p->vPag = Currency(5);
        nfe.pag.vTroco = Currency(1);
        ConsultaXml x(GerarXml(nfe));
        const QString pag = QStringLiteral("/n:NFe/n:infNFe/n:pag");
        if (modelo == 55) {
            EXPECT_EQ(x.Conta(pag), 0);
            continue;
        }
        EXPECT_EQ(x.Conta(pag), 2);
        EXPECT_EQ(x.Filhos(pag + QStringLiteral("[1]")), (QStringList{"tPag", "vPag"}));
        EXPECT_EQ(x.Texto(pag + QStringLiteral("[2]/n:tPag")), QStringLiteral("04"));
        EXPECT_EQ(x.Conta(QStringLiteral("//n:vTroco")), 0);
        EXPECT_EQ(x.Conta(QStringLiteral("//n:detPag")), 0);
    }
}

TEST(EscritorCobrPag, MaisDe100PagamentosUmAlerta)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // The minimal note has one payment already, so 100 more make 101, one above the limit. As with
    // the installments, all of them are written and the excess is reported by an alert.
    for (int i = 0; i < 100; ++i)
        nfe.pag.New()->vPag = Currency(1);
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Conta(QStringLiteral("//n:detPag")), 101);
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("YA01"), QStringLiteral("Máximo 100")));
}
