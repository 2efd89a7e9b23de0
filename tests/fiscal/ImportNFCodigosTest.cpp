// The table of codes of the XML import, over every enumerator of the NF-e model.
#include "fiscal/libImportNF.h"
#include "nfe/model/NFeClasses.h"
#include "platform/sql/ErroBanco.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using CodigosImportacao::Codigo;
using CodigosImportacao::Tabela;

// Tells numeric layout codes from the rest. The sweep below expects 0 for an enumerator whose text
// does not pass here.
bool SoDigitos(const QString &t)
{
    // Without this an empty text would fall through the loop and count as a number.
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

// Every enumerator of every coded field is stored as the number of its layout
// code, and nothing is lost: the stored number, written back with the code's
// width, is the very code; an enumerator without a numeric code stores 0.
TEST(CodigosImportacao, CadaEnumeradorGuardaONumeroDoSeuCodigoSemPerda)
{
    // An empty table would let the loops below pass without a single comparison.
    ASSERT_FALSE(Tabela().isEmpty());
    for (const CodigosImportacao::Campo &c : Tabela()) {
        // Starts anew for each field, because the same number may stand in different fields: 1 is
        // a payment form and also an origin flag.
        QHash<int, QString> vistos;
        for (int o : c.ordinais) {
            const QString texto = c.textoCodigo(o);
            // The text and the stored number are asked for separately, by ordinal and by field
            // name, so the two can be compared.
            const int n = Codigo(c.xml, o);
            if (!SoDigitos(texto)) {
                // These enumerators skip the duplicate check as well. Several of them may store 0,
                // even beside a real code 0 such as CST 00.
                EXPECT_EQ(n, 0) << c.xml.toStdString() << " ordinal " << o;
                continue;
            }
            // Padding with zeros to the width of the text rebuilds the code: 0 with width 2 is
            // "00", and 102 with width 3 is "102". A CST 40 stored as 0 would come back as "00"
            // and fail.
            EXPECT_EQ(QString::number(n).rightJustified(texto.size(), QLatin1Char('0')), texto)
                << c.xml.toStdString() << " ordinal " << o;
            // Two different codes never share a stored number.
            if (vistos.contains(n)) {
                // A repeated number is allowed when the text is the same, as with cst41 and
                // cstRep41, which both store 41. Texts such as "1" and "01" in one field would
                // clash here.
                EXPECT_EQ(vistos.value(n), texto) << c.xml.toStdString() << " " << n;
            }
            vistos.insert(n, texto);
        }
    }
}

// One expected pair: campo is the field's key in the table, ordinal the enumerator cast to int,
// and codigo the number written here by hand.
struct Caso {
    const char *campo;
    int ordinal;
    int codigo;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Caso.
// Without it a failed case would be printed as raw bytes.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.campo << "#" << c.ordinal; }

class CodigosConhecidos : public ::testing::TestWithParam<Caso>
{
};

// An own test suite for the hand-written cases, so a wrong code fails under its own name and does
// not hide among the others.
TEST_P(CodigosConhecidos, GuardadoComoSeuNumero)
{
    EXPECT_EQ(Codigo(QLatin1String(GetParam().campo), GetParam().ordinal), GetParam().codigo);
}

// The sweep above takes its expected text from the table itself, so a wrong text there could agree
// with itself. The numbers below do not depend on the table. A new enumerator deserves a line here
// when its code is not evident from its name.
INSTANTIATE_TEST_SUITE_P(
    Importacao, CodigosConhecidos,
    ::testing::Values(
        // Exempt, untaxed and suspended ICMS keep their CST (they never become 00).
        Caso{"ICMS/CST", int(TCSTIcms::cst00), 0}, Caso{"ICMS/CST", int(TCSTIcms::cst40), 40},
        Caso{"ICMS/CST", int(TCSTIcms::cst41), 41}, Caso{"ICMS/CST", int(TCSTIcms::cst45), 45},
        Caso{"ICMS/CST", int(TCSTIcms::cst50), 50}, Caso{"ICMS/CST", int(TCSTIcms::cst80), 80},
        Caso{"ICMS/CST", int(TCSTIcms::cst02), 2}, Caso{"ICMS/CST", int(TCSTIcms::cst61), 61},
        Caso{"ICMS/CST", int(TCSTIcms::cstPart90), 90}, Caso{"ICMS/CST", int(TCSTIcms::cstRep41), 41},
        Caso{"ICMS/CST", int(TCSTIcms::cstICMSSN), 0}, Caso{"ICMS/CST", int(TCSTIcms::cstVazio), 0},
        Caso{"ICMS/CST", int(TCSTIcms::cst74), 74},
        // Every CSOSN, the ones without credit included.
        Caso{"ICMS/CSOSN", int(TCSOSNIcms::csosn102), 102}, Caso{"ICMS/CSOSN", int(TCSOSNIcms::csosn103), 103},
        Caso{"ICMS/CSOSN", int(TCSOSNIcms::csosn300), 300}, Caso{"ICMS/CSOSN", int(TCSOSNIcms::csosn400), 400},
        Caso{"ICMS/CSOSN", int(TCSOSNIcms::csosn900), 900},
        // Origins 0 to 8.
        Caso{"ICMS/orig", int(TOrigemMercadoria::oeNacionalConteudoImportacaoSuperior40), 3},
        Caso{"ICMS/orig", int(TOrigemMercadoria::oeNacionalConteudoImportacaoSuperior70), 8},
        Caso{"ICMS/orig", int(TOrigemMercadoria::oeVazio), 0},
        // Every payment form, the newer ones too.
        Caso{"detPag/tPag", int(TFormaPagamento::pagDinheiro), 1},
        Caso{"detPag/tPag", int(TFormaPagamento::pagDuplicataMercantil), 14},
        Caso{"detPag/tPag", int(TFormaPagamento::pagPIXDinamico), 17},
        Caso{"detPag/tPag", int(TFormaPagamento::pagPIXEstatico), 20},
        Caso{"detPag/tPag", int(TFormaPagamento::pagCreditoLoja), 21},
        Caso{"detPag/tPag", int(TFormaPagamento::pagPagamentoPosterior), 91},
        Caso{"detPag/tPag", int(TFormaPagamento::pagRegimeEspecialNFF), 98},
        Caso{"detPag/tPag", int(TFormaPagamento::pagOutro), 99},
        Caso{"card/tBand", int(TBandeiraCartao::bandOutros), 99}, Caso{"card/tBand", int(TBandeiraCartao::bandTicket), 27},
        Caso{"emit/CRT", int(TCRTNFe::crtnMEI), 4}, Caso{"emit/CRT", int(TCRTNFe::crtnSimplesNacional), 1},
        Caso{"ide/indPres", int(TIndPres::iprOutros), 9}, Caso{"ide/finNFe", int(TpcnFinalidadeNFe::fnDebito), 6},
        Caso{"ide/indIntermed", int(TindIntermed::iiSemOperacao), 0},
        Caso{"ide/indIntermed", int(TindIntermed::iiOperacaoComIntermediador), 1},
        Caso{"transp/modFrete", int(TpcnModalidadeFrete::mfSemFrete), 9},
        Caso{"dest/indIEDest", int(TindIEDest::inNaoContribuinte), 9},
        Caso{"ICMS/modBCST", int(TModBCST::mbstNenhum), 0}, Caso{"ICMS/modBCST", int(TModBCST::mbstValorOperacao), 6},
        Caso{"ICMS/motDesICMS", int(TMotDesICMS::mdi12), 12}, Caso{"ICMS/motDesICMS", int(TMotDesICMS::mdi90), 90},
        Caso{"IPI/CST", int(TCSTIPI::ipi55), 55}, Caso{"PIS/CST", int(TCSTPis::pis99), 99},
        Caso{"COFINS/CST", int(TCSTCofins::cof75), 75},
        Caso{"PISST/indSomaPISST", int(TIndSomaPISST::ispNenhum), 0},
        Caso{"COFINSST/indSomaCOFINSST", int(TIndSomaCOFINSST::iscSoma), 1},
        Caso{"prod/indTot", int(TIndTot::itSomaTotal), 1}, Caso{"veicProd/condVeic", int(TpcnCondicaoVeiculo::cvSemiAcabado), 3},
        Caso{"veicProd/tpOp", int(TpcnTipoOperacao::toOutros), 0},
        Caso{"origComb/indImport", int(TindImport::iiImportado), 1}));

// The table lists every enumerator: the last one of each type is there.
TEST(CodigosImportacao, TabelaCobreOUltimoEnumeradorDeCadaTipo)
{
    // An enumerator appended to a type without being added to the table would not be met by the
    // sweep, which walks the table's own ordinals. This list therefore has to follow the types
    // when they grow.
    const QList<std::pair<const char *, int>> ultimos{
        {"emit/CRT", int(TCRTNFe::crtnMEI)}, {"ide/finNFe", int(TpcnFinalidadeNFe::fnDebito)},
        {"ide/indPres", int(TIndPres::iprOutros)}, {"transp/modFrete", int(TpcnModalidadeFrete::mfSemFrete)},
        {"detPag/tPag", int(TFormaPagamento::pagPagamentoPosterior)}, {"card/tBand", int(TBandeiraCartao::bandNenhum)},
        {"ICMS/orig", int(TOrigemMercadoria::oeVazio)}, {"ICMS/CST", int(TCSTIcms::cst74)},
        {"ICMS/CSOSN", int(TCSOSNIcms::csosn900)}, {"ICMS/modBC", int(TModBC::mbcNenhum)},
        {"ICMS/modBCST", int(TModBCST::mbstNenhum)}, {"ICMS/motDesICMS", int(TMotDesICMS::mdiNenhum)},
        {"IPI/CST", int(TCSTIPI::ipi55)}, {"PIS/CST", int(TCSTPis::pis99)}, {"COFINS/CST", int(TCSTCofins::cof99)},
        {"veicProd/tpOp", int(TpcnTipoOperacao::toOutros)}, {"veicProd/condVeic", int(TpcnCondicaoVeiculo::cvSemiAcabado)}};
    for (const auto &[campo, ultimo] : ultimos) {
        // Stays false when the field is missing from the table as well as when its ordinals lack
        // the value, so both cases fail with the field's name.
        bool achou = false;
        for (const CodigosImportacao::Campo &c : Tabela())
            if (c.xml == QLatin1String(campo))
                achou = c.ordinais.contains(ultimo);
        EXPECT_TRUE(achou) << campo;
    }
    // An unknown field must throw. Returning 0 would pass for a real code 0.
    EXPECT_THROW(Codigo(QStringLiteral("ide/naoExiste"), 0), ErroBanco);
}

} // namespace
