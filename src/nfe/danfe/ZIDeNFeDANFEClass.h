/*
 * Two sibling classes extend the common report with their own options. Most options are plain
 * public fields that take effect when a text is built; setters exist only where one value
 * restricts another. The text builders are virtual, and the two composing methods,
 * TextoInfAdicionalProduto and MontarDadosAdicionais, call them, so an override in a derived class
 * shows up in the combined texts.
 */
#pragma once

// The print settings of the DANFE (model 55 on A4) and of the NFC-e receipt,
// and the texts their layouts print besides the plain fields.
#include "nfe/danfe/ZIDeDFeDANFeReport.h"

enum class TPosRecibo { prCabecalho, prRodape, prEsquerda };
enum class TPosReciboLayout { prlPadrao, prlBarra };

// Each value switches one printed vehicle field. A new value has no effect until
// MontarDetalhamentoVeiculo tests for it.
enum class TDetVeiculo {
    dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie, dv_tpComb, dv_nMotor,
    dv_CMT, dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic, dv_espVeic, dv_VIN, dv_condVeic, dv_cMod,
    dv_cCorDENATRAN, dv_lota, dv_tpRest
};
// For notes of version 4 or later only dm_vPMC still has an effect.
enum class TDetMedicamento { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum class TDetArmamento { da_tpArma, da_nSerie, da_nCano, da_descr };
enum class TDetCombustivel { dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE };
enum class TDetRastro { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };
enum class TDescricaoPagamento { icaTipo, icaBandeira, icaAutorizacao };

class TZIDeNFeDANFEClass : public TZIDeDFeDANFeReport
{
public:
    TZIDeNFeDANFEClass();

    TImprimirUnidQtdeValor ImprimeValor = TImprimirUnidQtdeValor::iuComercial;
    // Changes the result of CalcularDescontoOuPercentual from an amount to a percentage.
    bool ImprimeDescPorPercentual = false;
    // Governs the vehicle, medicine, batch, weapon and fuel texts together; the approximate tax
    // text has its own switch.
    bool ImprimeDetalhamentoEspecifico = true;
    TpcnImprimeDescAcrescItem ImprimeDescAcrescItem = TpcnImprimeDescAcrescItem::idaiSempre;
    TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
    TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
    bool ExibeResumoCanhoto = true;
    QString TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosISSQN = false;
    bool ExibeDadosDocReferenciados = true;
    bool ExibeDadosInscricaoSuframa = true;
    // These five sets are filled by the constructor. Emptying one hides the fields it controls.
    QSet<TDetVeiculo> DetVeiculos;
    QSet<TDetMedicamento> DetMedicamentos;
    QSet<TDetArmamento> DetArmamentos;
    QSet<TDetCombustivel> DetCombustiveis;
    QSet<TDetRastro> DetRastros;
    bool ExpandirDadosAdicionaisAuto = false;
    // MontarDadosAdicionais lists payments only for eipAdicionais, so the default leaves them out.
    TpcnInformacoesDePagamento ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipNunca;
    bool Etiqueta = false;
    bool FormatarNumeroDocumento = true;
    bool ExibeCampoDuplicata = true;

    TpcnPercentualTributos TributosPercentual() const { return m_tributosPercentual; }
    void setTributosPercentual(TpcnPercentualTributos v);
    double TributosPercentualPersonalizado() const { return m_personalizado; }
    void setTributosPercentualPersonalizado(double v);

    QString NomeClasse() const override { return QStringLiteral("TZIDeNFeDANFEClass"); }

    // The item builders return an empty text for an invalid item or one without the matching data.
    // An override must start a non-empty text with the separator, because the caller adds none.
    virtual QString MontarDetalhamentoVeiculo(const TNFe &nfe, int item) const;
    virtual QString MontarDetalhamentoMedicamento(const TNFe &nfe, int item) const;
    virtual QString MontarDetalhamentoArmamento(const TNFe &nfe, int item) const;
    virtual QString MontarDetalhamentoCombustivel(const TNFe &nfe, int item) const;
    virtual QString MontarDetalhamentoRastro(const TNFe &nfe, int item) const;
    virtual double CalcularDescontoOuPercentual(double quantidade, double valorUnitario, double desconto) const;
    // A non-empty result must end in a separator, since the next block is appended directly.
    virtual QString MontarDocumentosReferenciados(const TNFe &nfe) const;
    virtual QString MontarTextoContingencia(const TNFe &nfe) const;
    virtual double CalcularPercentualTributos(double valorNF, double valorProdutos, double valorTributos) const;
    virtual QString MontarTributosItem(const TNFe &nfe, int item) const;

    QString TextoInfAdicionalProduto(const TNFe &nfe, int item) const override;
    bool ExibirDescAcrescItem(Currency valor) const;
    QString MontarDadosAdicionais(const TNFe &nfe) const;

private:
    TpcnPercentualTributos m_tributosPercentual = TpcnPercentualTributos::ptValorProdutos;
    // Can differ from 0 only while the mode is ptPersonalizado; both setters maintain this.
    double m_personalizado = 0;
};

class TZIDeNFeDANFCEClass : public TZIDeDFeDANFeReport
{
public:
    TZIDeNFeDANFCEClass();

    int LarguraBobina = 302;
    // A plain on/off switch here, unlike the three-way setting of the same name in the A4 class.
    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true;
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    int EspacoFinal = 38;
    // The authorization code is left out unless icaAutorizacao is added.
    QSet<TDescricaoPagamento> DescricaoPagamentos{TDescricaoPagamento::icaTipo, TDescricaoPagamento::icaBandeira};
    bool FormatarNumeroDocumento = true;
    bool ViaConsumidor = false;
    Currency vTroco;

    // One and two line item forms exclude each other.
    bool ImprimeEmUmaLinha() const { return m_umaLinha; }
    bool ImprimeEmDuasLinhas() const { return m_duasLinhas; }
    void setImprimeEmUmaLinha(bool v);
    void setImprimeEmDuasLinhas(bool v);

    QString NomeClasse() const override { return QStringLiteral("TZIDeNFeDANFCEClass"); }

    virtual QString MontarDescricaoPagamento(const TpagCollectionItem &pagamento) const;

private:
    // Private so that the setters can keep both flags from being true at once. Both start false,
    // so neither form is preselected.
    bool m_umaLinha = false;
    bool m_duasLinhas = false;
};
