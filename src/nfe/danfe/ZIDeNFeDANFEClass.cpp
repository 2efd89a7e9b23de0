/*
 * Turns a fiscal note and the print settings into the composed texts of the DANFE and the NFC-e
 * receipt. For an item, separate builders return either nothing or a text that starts with the
 * detail separator, so TextoInfAdicionalProduto can simply chain them. For the whole note,
 * MontarDadosAdicionais chains blocks that end in a line-break mark or separator and turns the
 * marks into real line breaks at the very end. Settings are read on each call, so a change shows
 * in the next text built.
 */
#include "nfe/danfe/ZIDeNFeDANFEClass.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "nfe/model/ZIDeConversaoNFe.h"

using namespace ZIDeUtilImpressao;

namespace {

// An invalid date gives an empty value, but the caller still adds its label, so "FAB: " can appear
// with nothing after it.
QString Data(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Entries of a detail text: each is label + value followed by the separator;
// a text with content starts with the separator.
class Detalhe
{
public:
    // Collects entries for one item. With ";" as separator, adding "LOTE: " with A and "QTD: "
    // with 2 yields ";LOTE: A;QTD: 2;".
    explicit Detalhe(const QString &sep) : m_sep(sep) {}
    void add(const QString &rotulo, const QString &valor) { m_texto += rotulo + valor + m_sep; }
    // The leading separator is added only when there is an entry, so an item whose fields are all
    // switched off leaves no stray separator behind.
    QString texto() const { return m_texto.isEmpty() ? QString() : m_sep + m_texto; }

private:
    QString m_sep;
    QString m_texto;
};

} // namespace

// By default a vehicle shows 7 of its 24 possible fields, while the medicine, weapon, fuel and
// batch sets start with all their values.
TZIDeNFeDANFEClass::TZIDeNFeDANFEClass()
    : DetVeiculos{TDetVeiculo::dv_chassi, TDetVeiculo::dv_xCor, TDetVeiculo::dv_nSerie, TDetVeiculo::dv_tpComb,
                  TDetVeiculo::dv_nMotor, TDetVeiculo::dv_anoMod, TDetVeiculo::dv_anoFab}
    , DetMedicamentos{TDetMedicamento::dm_nLote, TDetMedicamento::dm_qLote, TDetMedicamento::dm_dFab,
                      TDetMedicamento::dm_dVal, TDetMedicamento::dm_vPMC}
    , DetArmamentos{TDetArmamento::da_tpArma, TDetArmamento::da_nSerie, TDetArmamento::da_nCano, TDetArmamento::da_descr}
    , DetCombustiveis{TDetCombustivel::dc_cProdANP, TDetCombustivel::dc_CODIF, TDetCombustivel::dc_qTemp,
                      TDetCombustivel::dc_UFCons, TDetCombustivel::dc_CIDE, TDetCombustivel::dc_qBCProd,
                      TDetCombustivel::dc_vAliqProd, TDetCombustivel::dc_vCIDE}
    , DetRastros{TDetRastro::dr_nLote, TDetRastro::dr_qLote, TDetRastro::dr_dFab, TDetRastro::dr_dVal,
                 TDetRastro::dr_cAgreg}
{
}

void TZIDeNFeDANFEClass::setTributosPercentual(TpcnPercentualTributos v)
{
    m_tributosPercentual = v;
    // Leaving the custom mode discards the custom percentage, so returning to that mode later
    // starts from 0.
    if (v != TpcnPercentualTributos::ptPersonalizado)
        m_personalizado = 0;
}

void TZIDeNFeDANFEClass::setTributosPercentualPersonalizado(double v)
{
    // The value is kept only while the custom mode is active, otherwise 0 is stored. Callers must
    // therefore set the mode first and the percentage second.
    m_personalizado = m_tributosPercentual == TpcnPercentualTributos::ptPersonalizado ? v : 0;
}

QString TZIDeNFeDANFEClass::TextoInfAdicionalProduto(const TNFe &nfe, int item) const
{
    // The pieces are joined without anything in between, because each builder brings its own
    // leading separator. The tax text is added even when the specific details are switched off.
    QString t = TZIDeDFeDANFeReport::TextoInfAdicionalProduto(nfe, item) + MontarTributosItem(nfe, item);
    if (ImprimeDetalhamentoEspecifico)
        t += MontarDetalhamentoVeiculo(nfe, item) + MontarDetalhamentoMedicamento(nfe, item)
            + MontarDetalhamentoRastro(nfe, item) + MontarDetalhamentoArmamento(nfe, item)
            + MontarDetalhamentoCombustivel(nfe, item);
    return t;
}

QString TZIDeNFeDANFEClass::MontarTributosItem(const TNFe &nfe, int item) const
{
    // The item check must come first, as the result of GetItem is dereferenced right after it. The
    // other item builders follow the same order.
    if (!ItemValido(nfe, item) || !ExibeTotalTributosItem)
        return {};
    const TDetCollectionItem &d = *nfe.det.GetItem(item);
    if (d.imposto.vTotTrib == Currency())
        return {};
    QString t = SeparadorDetalhamentos() + QStringLiteral("Val Aprox Tributos: ") + FormatFloatBr(d.imposto.vTotTrib);
    // The percentage is relative to the product value, also in the custom mode; only ptValorNF
    // widens the base. With taxes of 15 on a product of 100 the result is 15%, and with 10 of
    // freight and 15 of IPI added the base is 125 and the result 12%.
    Currency base = d.prod.vProd;
    if (m_tributosPercentual == TpcnPercentualTributos::ptValorNF)
        base += d.prod.vFrete + d.prod.vOutro + d.prod.vSeg + d.imposto.IPI.vIPI + d.imposto.ICMS.vICMSST;
    // A zero base would divide by zero, so the amount is then printed without a percentage.
    if (base != Currency())
        t += QStringLiteral(" (") + FormatFloatBr(d.imposto.vTotTrib.toDouble() * 100 / base.toDouble())
            + QStringLiteral("%)");
    return t;
}

QString TZIDeNFeDANFEClass::MontarDetalhamentoVeiculo(const TNFe &nfe, int item) const
{
    if (!ItemValido(nfe, item))
        return {};
    const TveicProd &v = nfe.det.GetItem(item)->prod.veicProd;
    // An empty chassis number marks an item without vehicle data, so no field is printed, whatever
    // DetVeiculos contains.
    if (v.chassi.isEmpty())
        return {};
    Detalhe d(SeparadorDetalhamentos());
    using D = TDetVeiculo;
    // The print order is fixed by the sequence of the lines below, since a QSet has no order. An
    // enabled field is printed even if its value is empty or zero, leaving just the label or a 0.
    const auto tem = [this](D x) { return DetVeiculos.contains(x); };
    if (tem(D::dv_tpOp)) d.add(QStringLiteral("TIPO DA OPERAÇÃO: "), VeiculoTipoOperacaoToDescricao(v.tpOp));
    if (tem(D::dv_chassi)) d.add(QStringLiteral("CHASSI: "), v.chassi);
    if (tem(D::dv_cCor)) d.add(QStringLiteral("CÓDIGO DA COR: "), v.cCor);
    if (tem(D::dv_xCor)) d.add(QStringLiteral("NOME DA COR: "), v.xCor);
    if (tem(D::dv_pot)) d.add(QStringLiteral("POTÊNCIA DO MOTOR: "), v.pot);
    if (tem(D::dv_cilin)) d.add(QStringLiteral("CILINDRADAS: "), v.cilin);
    if (tem(D::dv_pesoL)) d.add(QStringLiteral("PESO LÍQUIDO: "), v.pesoL);
    if (tem(D::dv_pesoB)) d.add(QStringLiteral("PESO BRUTO: "), v.pesoB);
    if (tem(D::dv_nSerie)) d.add(QStringLiteral("NÚMERO DE SÉRIE: "), v.nSerie);
    if (tem(D::dv_tpComb)) d.add(QStringLiteral("COMBUSTÍVEL: "), VeiculoCombustivelToDescricao(v.tpComb));
    if (tem(D::dv_nMotor)) d.add(QStringLiteral("NÚMERO DO MOTOR: "), v.nMotor);
    if (tem(D::dv_CMT)) d.add(QStringLiteral("CAP. MÁX. TRAÇÃO: "), v.CMT);
    if (tem(D::dv_dist)) d.add(QStringLiteral("DISTÂNCIA ENTRE EIXOS: "), v.dist);
    if (tem(D::dv_anoMod)) d.add(QStringLiteral("ANO DO MODELO: "), QString::number(v.anoMod));
    if (tem(D::dv_anoFab)) d.add(QStringLiteral("ANO DE FABRICAÇÃO: "), QString::number(v.anoFab));
    if (tem(D::dv_tpPint)) d.add(QStringLiteral("TIPO DE PINTURA: "), v.tpPint);
    if (tem(D::dv_tpVeic)) d.add(QStringLiteral("TIPO DE VEÍCULO: "), VeiculoTipoToDescricao(v.tpVeic));
    if (tem(D::dv_espVeic)) d.add(QStringLiteral("ESPÉCIE DO VEÍCULO: "), VeiculoEspecieToDescricao(v.espVeic));
    if (tem(D::dv_VIN)) d.add(QStringLiteral("VIN (CHASSI): "), VeiculoVINToDescricao(v.VIN));
    if (tem(D::dv_condVeic)) d.add(QStringLiteral("CONDIÇÃO DO VEÍCULO: "), VeiculoCondicaoToDescricao(v.condVeic));
    if (tem(D::dv_cMod)) d.add(QStringLiteral("CÓDIGO MARCA MODELO: "), v.cMod);
    if (tem(D::dv_cCorDENATRAN)) d.add(QStringLiteral("CÓDIGO COR DENATRAN: "), VeiculoCorToDescricao(v.cCorDENATRAN));
    if (tem(D::dv_lota)) d.add(QStringLiteral("CAPACIDADE MÁXIMA DE LOTAÇÃO: "), QString::number(v.lota));
    if (tem(D::dv_tpRest)) d.add(QStringLiteral("RESTRIÇÃO: "), VeiculoRestricaoToDescricao(v.tpRest));
    return d.texto();
}

// Lists all medicine entries of the item in one text, so the leading separator appears once and
// not once per entry.
QString TZIDeNFeDANFEClass::MontarDetalhamentoMedicamento(const TNFe &nfe, int item) const
{
    if (!ItemValido(nfe, item))
        return {};
    const TMedCollection &meds = nfe.det.GetItem(item)->prod.med;
    if (meds.Count() == 0)
        return {};
    Detalhe d(SeparadorDetalhamentos());
    using D = TDetMedicamento;
    for (auto *m : meds) {
        // From layout version 4 the ANVISA registration is printed regardless of DetMedicamentos,
        // and lot, quantity and dates are left out here. Older versions print those four as the
        // set allows.
        if (nfe.infNFe.versao >= 4) {
            d.add(QStringLiteral("Registro ANVISA "), m->cProdANVISA);
        } else {
            if (DetMedicamentos.contains(D::dm_nLote)) d.add(QStringLiteral("LOTE: "), m->nLote);
            if (DetMedicamentos.contains(D::dm_qLote)) d.add(QStringLiteral("QTD: "), FormatFloatBr(m->qLote, FloatMask(3)));
            if (DetMedicamentos.contains(D::dm_dFab)) d.add(QStringLiteral("FAB: "), Data(m->dFab));
            if (DetMedicamentos.contains(D::dm_dVal)) d.add(QStringLiteral("VAL: "), Data(m->dVal));
        }
        // The maximum price applies to both versions and is hidden when it is zero.
        if (DetMedicamentos.contains(D::dm_vPMC) && m->vPMC > Currency())
            d.add(QStringLiteral("PMC: R$"), FormatFloatBr(m->vPMC));
    }
    return d.texto();
}

QString TZIDeNFeDANFEClass::MontarDetalhamentoRastro(const TNFe &nfe, int item) const
{
    // With no batch field enabled the loop could add nothing, so the method leaves early.
    if (!ItemValido(nfe, item) || DetRastros.isEmpty())
        return {};
    const TRastroCollection &rs = nfe.det.GetItem(item)->prod.rastro;
    if (rs.Count() == 0)
        return {};
    Detalhe d(SeparadorDetalhamentos());
    using D = TDetRastro;
    // Batches follow one another in a single text, four of the fields being printed even when
    // blank.
    for (auto *r : rs) {
        if (DetRastros.contains(D::dr_nLote)) d.add(QStringLiteral("LOTE: "), r->nLote);
        if (DetRastros.contains(D::dr_qLote)) d.add(QStringLiteral("QTD: "), FormatFloatBr(r->qLote, FloatMask(3)));
        if (DetRastros.contains(D::dr_dFab)) d.add(QStringLiteral("FAB: "), FormatDateBr(r->dFab));
        if (DetRastros.contains(D::dr_dVal)) d.add(QStringLiteral("VAL: "), FormatDateBr(r->dVal));
        // The aggregation code is the exception: it needs a value as well as its switch, so no
        // bare label appears.
        if (DetRastros.contains(D::dr_cAgreg) && !r->cAgreg.isEmpty())
            d.add(QStringLiteral("C.AGREGAÇÃO: "), r->cAgreg);
    }
    return d.texto();
}

QString TZIDeNFeDANFEClass::MontarDetalhamentoArmamento(const TNFe &nfe, int item) const
{
    if (!ItemValido(nfe, item))
        return {};
    const TArmaCollection &as = nfe.det.GetItem(item)->prod.arma;
    if (as.Count() == 0)
        return {};
    Detalhe d(SeparadorDetalhamentos());
    using D = TDetArmamento;
    // Every weapon repeats the enabled labels, so two weapons with all four fields give eight
    // entries in one run.
    for (auto *a : as) {
        if (DetArmamentos.contains(D::da_tpArma)) d.add(QStringLiteral("TIPO DE ARMA: "), ArmaTipoToDescricao(a->tpArma));
        if (DetArmamentos.contains(D::da_nSerie)) d.add(QStringLiteral("No. SÉRIE ARMA: "), a->nSerie);
        if (DetArmamentos.contains(D::da_nCano)) d.add(QStringLiteral("No. SÉRIE CANO: "), a->nCano);
        if (DetArmamentos.contains(D::da_descr)) d.add(QStringLiteral("DESCRIÇÃO ARMA: "), a->descr);
    }
    return d.texto();
}

QString TZIDeNFeDANFEClass::MontarDetalhamentoCombustivel(const TNFe &nfe, int item) const
{
    if (!ItemValido(nfe, item))
        return {};
    const TComb &c = nfe.det.GetItem(item)->prod.comb;
    // A product code of zero or less means the item carries no fuel data, and nothing is printed
    // even if other fuel fields are filled.
    if (c.cProdANP <= 0)
        return {};
    Detalhe d(SeparadorDetalhamentos());
    using D = TDetCombustivel;
    // Each field obeys its switch. The CODIF and the quantity at ambient temperature also need a
    // value, while the consumption state is printed even when blank.
    const auto tem = [this](D x) { return DetCombustiveis.contains(x); };
    if (tem(D::dc_cProdANP)) d.add(QStringLiteral("CÓD. PRODUTO ANP: "), QString::number(c.cProdANP));
    if (tem(D::dc_CODIF) && !c.CODIF.isEmpty()) d.add(QStringLiteral("AUTORIZAÇÃO/CODIF: "), c.CODIF);
    if (tem(D::dc_qTemp) && c.qTemp > Currency())
        d.add(QStringLiteral("QTD. FATURADA TEMP. AMBIENTE: "), FormatFloatBr(c.qTemp, FloatMask(4)));
    if (tem(D::dc_UFCons)) d.add(QStringLiteral("UF DE CONSUMO: "), c.UFCons);
    // A positive base opens the CIDE group; within it each of the three figures still has its own
    // switch. An aliquot or amount without a base is not printed.
    if (c.CIDE.qBCProd > Currency()) {
        if (tem(D::dc_qBCProd)) d.add(QStringLiteral("BASE DE CÁLCULO CIDE: "), FormatFloatBr(c.CIDE.qBCProd, FloatMask(4)));
        if (tem(D::dc_vAliqProd)) d.add(QStringLiteral("ALÍQUOTA CIDE: "), FormatFloatBr(c.CIDE.vAliqProd, FloatMask(4)));
        if (tem(D::dc_vCIDE)) d.add(QStringLiteral("VALOR CIDE: "), FormatFloatBr(c.CIDE.vCIDE));
    }
    // The pump readings depend on a nozzle number above zero and not on DetCombustiveis, so
    // clearing that set does not hide them.
    if (c.encerrante.nBico > 0) {
        // An entry with an empty value serves as a heading, followed by the separator like any
        // other entry.
        d.add(QStringLiteral("ENCERRANTE"), QString());
        d.add(QStringLiteral("BICO: "), QString::number(c.encerrante.nBico));
        // The pump number is optional, whereas the tank is printed even when it is 0.
        if (c.encerrante.nBomba > 0)
            d.add(QStringLiteral("BOMBA: "), QString::number(c.encerrante.nBomba));
        d.add(QStringLiteral("TANQUE: "), QString::number(c.encerrante.nTanque));
        d.add(QStringLiteral("NO INÍCIO: "), FormatFloatBr(c.encerrante.vEncIni, FloatMask(3)));
        d.add(QStringLiteral("NO FINAL: "), FormatFloatBr(c.encerrante.vEncFin, FloatMask(3)));
    }
    return d.texto();
}

double TZIDeNFeDANFEClass::CalcularDescontoOuPercentual(double quantidade, double valorUnitario, double desconto) const
{
    // With the percentage option off, the discount passes through unchanged, so the unit of the
    // result depends on this setting.
    if (!ImprimeDescPorPercentual)
        return desconto;
    // A discount of 10 on 4 units at 50 gives 10 * 100 / 200 = 5%. All three values must be
    // positive, which also rules out a zero divisor; otherwise the result is 0.
    if (desconto > 0 && quantidade > 0 && valorUnitario > 0)
        return desconto * 100 / (quantidade * valorUnitario);
    return 0;
}

double TZIDeNFeDANFEClass::CalcularPercentualTributos(double valorNF, double valorProdutos, double valorTributos) const
{
    // Taxes of 30 give 15% on products worth 200 and 12.5% on a note of 240. The custom mode
    // ignores all three arguments and returns the stored percentage. A base of zero or less gives
    // 0 instead of a division.
    switch (m_tributosPercentual) {
    case TpcnPercentualTributos::ptValorProdutos:
        return valorProdutos > 0 ? valorTributos * 100 / valorProdutos : 0;
    case TpcnPercentualTributos::ptValorNF:
        return valorNF > 0 ? valorTributos * 100 / valorNF : 0;
    case TpcnPercentualTributos::ptPersonalizado:
        return m_personalizado;
    }
    return 0;
}

bool TZIDeNFeDANFEClass::ExibirDescAcrescItem(Currency valor) const
{
    switch (ImprimeDescAcrescItem) {
    case TpcnImprimeDescAcrescItem::idaiSempre: return true;
    case TpcnImprimeDescAcrescItem::idaiNunca: return false;
    // In this mode zero and negative amounts are both hidden.
    case TpcnImprimeDescAcrescItem::idaiComValor: return valor > Currency();
    }
    return false;
}

QString TZIDeNFeDANFEClass::MontarDocumentosReferenciados(const TNFe &nfe) const
{
    if (!ExibeDadosDocReferenciados || nfe.ide.NFref.Count() == 0)
        return {};
    QString t;
    // Writes a label the first time it occurs and then only the values. Two NFe references
    // followed by a CTe give "NFe Ref.:(a), (b), CTe Ref.:(c)".
    const auto add = [&t](const QString &rotulo, const QString &valor) {
        if (t.isEmpty())
            t = rotulo;
        else if (t.contains(rotulo))
            t += QStringLiteral(", ");
        else
            t += QStringLiteral(", ") + rotulo;
        t += QLatin1Char('(') + valor + QLatin1Char(')');
    };
    for (auto *r : nfe.ide.NFref) {
        if (!r->refNFe.isEmpty()) {
            // Characters 21 and 22 of an access key hold the document model, hence the zero-based
            // offset 20. Any model other than 59 or 65, as well as a key too short to reach that
            // position, gets the NFe label.
            const QString mod = r->refNFe.mid(20, 2);
            const QString rotulo = mod == QStringLiteral("59") ? QStringLiteral("CFe-SAT Ref.:")
                : mod == QStringLiteral("65")                  ? QStringLiteral("NFCe Ref.:")
                                                               : QStringLiteral("NFe Ref.:");
            add(rotulo, ZIDeDFeUtil::FormatarChaveAcesso(r->refNFe));
        }
        // These tests are independent and not an else chain, so one reference with several groups
        // filled yields several entries.
        if (!r->refCTe.isEmpty())
            add(QStringLiteral("CTe Ref.:"), ZIDeDFeUtil::FormatarChaveAcesso(r->refCTe));
        if (r->refECF.mod != TModeloECFRef::mecNenhum)
            add(QStringLiteral("ECF Ref.:"), QStringLiteral("modelo: ") + ModeloECFRefToStr(r->refECF.mod)
                    + QStringLiteral(" ECF: ") + r->refECF.nECF + QStringLiteral(" COO: ") + r->refECF.nCOO);
        if (!r->refNF.CNPJ.isEmpty())
            add(QStringLiteral("NF Ref.:"), QStringLiteral("série: ") + QString::number(r->refNF.serie)
                    + QStringLiteral(" número: ") + QString::number(r->refNF.nNF) + QStringLiteral(" emit: ")
                    + FormatarCNPJouCPF(r->refNF.CNPJ) + QStringLiteral(" modelo: ") + QString::number(r->refNF.mod));
        // The producer's note is recognised by its number, unlike the plain note above, which is
        // recognised by its CNPJ.
        if (r->refNFP.nNF > 0)
            add(QStringLiteral("NFP Ref.:"), QStringLiteral("série: ") + QString::number(r->refNFP.serie)
                    + QStringLiteral(" número: ") + QString::number(r->refNFP.nNF) + QStringLiteral(" modelo: ")
                    + r->refNFP.mod + QStringLiteral(" emit: ") + FormatarCNPJouCPF(r->refNFP.CNPJCPF)
                    + QStringLiteral(" IE: ") + r->refNFP.IE + QStringLiteral(" UF: ") + CodigoUFParaSigla(r->refNFP.cUF));
    }
    // The closing separator keeps the next block of the additional data apart and is left out when
    // no reference was printed.
    return t.isEmpty() ? t : t + SeparadorDetalhamentos();
}

QString TZIDeNFeDANFEClass::MontarTextoContingencia(const TNFe &nfe) const
{
    const QString marca = ObterQuebraDeLinha();
    switch (nfe.ide.tpEmis) {
    case TZIDeTipoEmissao::teNormal:
        return {};
    case TZIDeTipoEmissao::teDPEC: {
        // A missing date or reason becomes a single blank, so both labelled lines are printed in
        // any case.
        const QString inicio = nfe.ide.dhCont.isValid() ? FormatDateTimeBr(nfe.ide.dhCont) : QStringLiteral(" ");
        const QString motivo = nfe.ide.xJust.isEmpty() ? QStringLiteral(" ") : nfe.ide.xJust;
        return QStringLiteral("DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL")
            + marca + QStringLiteral("DATA/HORA INÍCIO: ") + inicio + marca + QStringLiteral("MOTIVO CONTINGÊNCIA: ")
            + motivo + marca;
    }
    default:
        // Each remaining emission type gets this general text, including a type added to the enum
        // later without a case here.
        return QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS") + marca;
    }
}

QString TZIDeNFeDANFEClass::MontarDadosAdicionais(const TNFe &nfe) const
{
    const QString marca = ObterQuebraDeLinha();
    QString t;
    const TZIDeTipoEmissao tp = nfe.ide.tpEmis;
    // The protocol line appears only for these two contingency types, and only once the protocol
    // status is 100.
    if ((tp == TZIDeTipoEmissao::teContingencia || tp == TZIDeTipoEmissao::teFSDA) && nfe.protNFe.cStat == 100)
        t += QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: ") + nfe.protNFe.nProt + QLatin1Char(' ')
            + FormatDateTimeBr(nfe.protNFe.dhRecbto) + marca;
    if (!nfe.dest.ISUF.isEmpty() && ExibeDadosInscricaoSuframa)
        t += QStringLiteral("INSCRIÇÃO SUFRAMA: ") + nfe.dest.ISUF + marca;
    // Payments are printed here only when the setting places them in the additional data and there
    // is at least one.
    if (ExibeCampoDePagamento == TpcnInformacoesDePagamento::eipAdicionais && nfe.pag.Count() > 0) {
        QStringList pags;
        for (auto *p : nfe.pag)
            pags << FormaPagamentoToDescricao(p->tPag, p->xPag) + QStringLiteral(" R$") + FormatFloatBr(p->vPag);
        t += QStringLiteral("Pagamento(s): (") + pags.join(QStringLiteral(", ")) + QLatin1Char(')') + marca;
    }
    // The sequence of these calls is the sequence on paper. The contingency text comes last, after
    // the taxpayer's own remarks.
    t += MontarDocumentosReferenciados(nfe);
    t += TextoInfAdFisco(nfe) + TextoObsFisco(nfe) + TextoProcRef(nfe) + TextoObsCont(nfe) + TextoInfCpl(nfe);
    t += MontarTextoContingencia(nfe);
    // Replacing once at the end also converts marks that users typed inside the note's own texts.
    // An empty mark is skipped, since replacing it would insert a break at every position.
    if (!marca.isEmpty())
        t.replace(marca, QStringLiteral("\r\n"));
    return t;
}

TZIDeNFeDANFCEClass::TZIDeNFeDANFCEClass() = default;

void TZIDeNFeDANFCEClass::setImprimeEmUmaLinha(bool v)
{
    if (v == m_umaLinha)
        return;
    m_umaLinha = v;
    // The other flag is cleared directly. Switching a form off leaves the other untouched, so both
    // may be off but never both on.
    if (v)
        m_duasLinhas = false;
}

void TZIDeNFeDANFCEClass::setImprimeEmDuasLinhas(bool v)
{
    if (v == m_duasLinhas)
        return;
    m_duasLinhas = v;
    if (v)
        m_umaLinha = false;
}

QString TZIDeNFeDANFCEClass::MontarDescricaoPagamento(const TpagCollectionItem &p) const
{
    // The type text is built before the try block because the handler needs it. An exception
    // thrown by this call itself goes on to the caller.
    const QString tipo = FormaPagamentoToDescricao(p.tPag, p.xPag);
    try {
        // Card brands outside the known range count as no brand, so BandeiraCartaoToDescricao is
        // not called for them.
        const bool marcaValida = p.tBand != TBandeiraCartao::bandNenhum && int(p.tBand) <= int(TBandeiraCartao::bandOutros);
        const QString bandeira = marcaValida ? BandeiraCartaoToDescricao(p.tBand) : QString();
        const QString aut = p.cAut.isEmpty() ? QString() : QStringLiteral("- Aut: ") + p.cAut;
        QString r;
        if (DescricaoPagamentos.contains(TDescricaoPagamento::icaTipo))
            r += tipo + QLatin1Char(' ');
        // Without a valid brand this still adds one blank, so the authorization is then preceded
        // by an extra space.
        if (DescricaoPagamentos.contains(TDescricaoPagamento::icaBandeira))
            r += bandeira + QLatin1Char(' ');
        if (DescricaoPagamentos.contains(TDescricaoPagamento::icaAutorizacao))
            r += aut;
        return r;
    } catch (const std::exception &) {
        // If composing fails, the payment is still named by its type, even when icaTipo is not
        // enabled.
        return tipo + QLatin1Char(' ');
    }
}
