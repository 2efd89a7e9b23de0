/*
 * Keeps one table of ICMS tags, each with its format, size limits and description, and turns an
 * entry into the type and size a value is written with. CampoDe and Conhece look a tag up in that
 * table, which is built on the first lookup and never changes afterwards. FormaDeEscrita does not
 * touch the table: it works on the entry the caller obtained from CampoDe. The choice of decimal
 * places for rates is made there, per call, so the same table serves layouts with two and with
 * four places.
 */
#include "dfe/xml/ZIDeCamposICMS.h"

#include <QHash>

namespace CamposICMS {

namespace {

using F = Formato;

// The key is the tag alone, so a tag has one format and size for all callers; a layout that needs
// another size cannot get it by adding a second entry.
const QHash<QString, Campo> &Catalogo()
{
    // Initialisation of a function-local static runs once even when threads race for it, and the
    // table is const from then on, so lookups need no lock.
    static const QHash<QString, Campo> c = [] {
        QHash<QString, Campo> t;
        // The values fill Campo by position. min and max are both int, so swapping them here or in
        // the struct would still compile.
        const auto def = [&t](const char *tag, F f, int min, int max, const char *dsc) {
            // insert replaces an existing key, so a tag defined twice silently keeps the later
            // entry. Descriptions hold accented letters and need fromUtf8; the tags are plain
            // ASCII.
            t.insert(QString::fromLatin1(tag), Campo{f, min, max, QString::fromUtf8(dsc)});
        };
        def("orig", F::Texto, 1, 1, "Origem da mercadoria");
        def("CST", F::Texto, 2, 2, "Código da situação tributária ");
        def("CSOSN", F::Texto, 3, 3, "Código de Situação da Operação – Simples Nacional");
        def("modBC", F::Texto, 1, 1, "Modalidade de determinação da BC do ICMS");
        def("vBC", F::Dec2, 1, 15, "Valor da BC do ICMS");
        // The 0, 0 of a Percent entry is a placeholder: FormaDeEscrita ignores it and supplies 1-5
        // or 1-7. Code reading min and max straight from the entry would see zeros.
        def("pRedBC", F::Percent, 0, 0, "Percentual da Redução de BC");
        def("cBenefRBC", F::Texto, 8, 10, "Código de Benefício Fiscal na UF aplicado ao item quando houver RBC.");
        def("pICMS", F::Percent, 0, 0, "Alíquota do imposto");
        def("vICMSOp", F::Dec2, 1, 15, "Valor do ICMS");
        def("pDif", F::Percent, 0, 0, "Percentual do diferimento");
        def("vICMSDif", F::Dec2, 1, 15, "Valor do ICMS");
        def("vICMS", F::Dec2, 1, 15, "Valor do ICMS");
        def("vBCFCP", F::Dec2, 1, 15, "Valor da Base de Cálculo do FCP");
        def("pFCP", F::Percent, 0, 0, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
        def("vFCP", F::Dec2, 1, 15, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
        def("pFCPDif", F::Percent, 0, 0,
            "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
        def("vFCPDif", F::Dec2, 1, 15, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido");
        def("vFCPEfet", F::Dec2, 1, 15, "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
        def("modBCST", F::Texto, 1, 1, "Modalidade de determinação da BC do ICMS ST");
        def("pMVAST", F::Percent, 0, 0, "Percentual da margem de valor Adicionado do ICMS ST");
        def("pRedBCST", F::Percent, 0, 0, "Percentual da Redução de BC do ICMS ST");
        def("vBCST", F::Dec2, 1, 15, "Valor da BC do ICMS ST");
        def("pICMSST", F::Percent, 0, 0, "Alíquota do imposto do ICMS ST");
        def("vICMSST", F::Dec2, 1, 15, "Valor do ICMS Substituição Tributaria");
        def("vBCFCPST", F::Dec2, 1, 15, "Valor da Base de Cálculo do FCP por Substituição Tributária");
        def("pFCPST", F::Percent, 0, 0, "Percentual do FCP retido por Substituição Tributária");
        def("vFCPST", F::Dec2, 1, 15, "Valor do FCP retido por Substituição Tributária");
        def("pBCOp", F::Percent, 0, 0, "Percentual da BC operação própria");
        def("UFST", F::Texto, 2, 2, "UF para qual é devido o ICMS ST");
        def("vBCSTRet", F::Dec2, 1, 15, "Valor da BC do ICMS ST Retido");
        def("pST", F::Percent, 0, 0, "Alíquota suportada pelo Consumidor Final");
        def("vICMSSubstituto", F::Dec2, 1, 15, "Valor do ICMS Substituto");
        def("vICMSSTRet", F::Dec2, 1, 15, "Valor do ICMS Substituição Tributaria Retido");
        def("vBCFCPSTRet", F::Dec2, 1, 15, "Valor da Base de Cálculo do FCP por Substituição Tributária");
        def("pFCPSTRet", F::Percent, 0, 0, "Percentual do FCP retido anteriormente por Substituição Tributária");
        def("vFCPSTRet", F::Dec2, 1, 15, "Valor do FCP retido por Substituição Tributária");
        def("vBCSTDest", F::Dec2, 1, 15, "BC do ICMS ST da UF de destino");
        def("vICMSSTDest", F::Dec2, 1, 15, "BC do ICMS ST da UF de destino");
        def("pRedBCEfet", F::Percent, 0, 0, "Percentual de redução da base de cálculo efetiva");
        def("vBCEfet", F::Dec2, 1, 15, "Valor da base de cálculo efetiva");
        def("pICMSEfet", F::Percent, 0, 0, "Alíquota do ICMS efetiva");
        def("vICMSEfet", F::Dec2, 1, 15, "Valor do ICMS efetivo");
        def("vICMSDeson", F::Dec2, 1, 15, "Valor do ICMS Desoneração");
        def("motDesICMS", F::Texto, 1, 2, "Motivo da desoneração do ICMS");
        def("indDeduzDeson", F::Texto, 1, 1, "");
        def("vICMSSTDeson", F::Dec2, 1, 15, "Valor do ICMS- ST desonerado");
        def("motDesICMSST", F::Texto, 1, 2, "Motivo da desoneração do ICMS- ST");
        def("pCredSN", F::Percent, 0, 0, "Alíquota aplicável de cálculo do crédito (Simples Nacional).");
        def("vCredICMSSN", F::Dec2, 1, 15,
            "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)");
        def("qBCMono", F::Dec4, 1, 15, "Quantidade tributada");
        def("adRemICMS", F::Dec4, 1, 5, "Alíquota ad rem do imposto");
        def("vICMSMono", F::Dec2, 1, 15, "Valor do ICMS próprio");
        def("qBCMonoReten", F::Dec4, 1, 15, "Quantidade tributada sujeita a retenção");
        def("adRemICMSReten", F::Dec4, 1, 5, "Alíquota ad rem do imposto com retenção ");
        def("vICMSMonoReten", F::Dec2, 1, 15, "Valor do ICMS com retenção");
        // Declared Dec2 and not Percent, so it stays at 2 places and size 1-5 even when the layout
        // asks for four-place rates.
        def("pRedAdRem", F::Dec2, 1, 5, "Percentual de redução do valor da alíquota adrem do ICMS");
        def("motRedAdRem", F::Texto, 1, 1, "Motivo da redução do adrem");
        def("vICMSMonoOp", F::Dec2, 1, 15, "Valor do ICMS da operação");
        def("vICMSMonoDif", F::Dec2, 1, 15, "Valor do ICMS diferido");
        def("qBCMonoRet", F::Dec4, 1, 15, "Quantidade tributada retida anteriormente");
        def("adRemICMSRet", F::Dec4, 1, 5, "Alíquota ad rem do imposto retido anteriormente");
        def("vICMSMonoRet", F::Dec2, 1, 15, "Valor do ICMS retido anteriormente");
        // The CT-e's own: the retained rate, the granted credit and the groups of
        // another state.
        def("pICMSSTRet", F::Percent, 0, 0, "Alíquota do imposto");
        def("vCred", F::Dec2, 1, 15, "Valor do Crédito outorgado/presumido");
        def("pRedBCOutraUF", F::Percent, 0, 0, "Percentual da Redução de BC");
        def("vBCOutraUF", F::Dec2, 1, 15, "Valor da BC do ICMS");
        def("pICMSOutraUF", F::Percent, 0, 0, "Alíquota do imposto");
        def("vICMSOutraUF", F::Dec2, 1, 15, "Valor do ICMS");
        return t;
    }();
    return c;
}

} // namespace

// The match is exact and case-sensitive. A mistyped tag raises nothing: its default entry passes
// through FormaDeEscrita as tvTexto with sizes 0 and 0, so use Conhece to tell it apart.
Campo CampoDe(const QString &tag) { return Catalogo().value(tag); }

bool Conhece(const QString &tag) { return Catalogo().contains(tag); }

// Only Percent depends on percentualQuatroCasas: pICMS gives tvDecimal4 with 1-7 when it is true
// and tvDecimal2 with 1-5 when false, while vBC gives tvDecimal2 with 1-15 either way.
Escrita FormaDeEscrita(const Campo &campo, bool percentualQuatroCasas)
{
    // There is no default label, so compilers that check enum switches can warn when a new Formato
    // has no case.
    switch (campo.formato) {
    case Formato::Texto: return {TTipoValorXml::tvTexto, campo.min, campo.max};
    case Formato::Dec2: return {TTipoValorXml::tvDecimal2, campo.min, campo.max};
    case Formato::Dec4: return {TTipoValorXml::tvDecimal4, campo.min, campo.max};
    case Formato::Percent:
        if (percentualQuatroCasas)
            return {TTipoValorXml::tvDecimal4, 1, 7};
        return {TTipoValorXml::tvDecimal2, 1, 5};
    }
    // Reached only by a value outside the four formats; the result is then tvTexto with sizes 0
    // and 0.
    return {};
}

} // namespace CamposICMS
