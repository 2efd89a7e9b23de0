#pragma once

// Base of every NF-e and NFC-e printout: the print entry points the NF-e
// component calls, the DANFE options shared by all layouts and the item and
// additional-information texts the layouts print.
#include "dfe/print/ZIDeDFeReport.h"
#include "dfe/print/ZIDeImpressaoEventos.h"
#include "nfe/events/EventoNFe.h"
#include "nfe/events/InutNFe.h"
#include "nfe/model/NFeClasses.h"

#include <QIODevice>
#include <QSet>

class TZIDeDFeDANFeReport;

// What a printout needs of the NF-e component it is linked to: the loaded
// notes, the line-break marker and the NFC-e URLs, and the component's side of
// the two-way link. The NF-e component implements it; a printout works
// without one when it is given its note.
class TZIDeNFeDANFeOrigem
{
public:
    // The component's linked print component (its DANFE), and setting it; the
    // component calls the report's SetZIDeNFe back so both sides agree.
    virtual TZIDeDFeDANFeReport *DANFEVinculado() const { return nullptr; }
    virtual void DefinirDANFE(TZIDeDFeDANFeReport *danfe) { Q_UNUSED(danfe) }
    virtual ~TZIDeNFeDANFeOrigem() = default;
    virtual int QuantidadeNotas() const = 0;
    virtual TNFe &Nota(int indice) const = 0;
    // The web-service setting of the line-break marker.
    virtual QString QuebradeLinha() const = 0;
    virtual QString MontarURLQRCode(const TNFe &nfe) const = 0;
    virtual QString MontarURLConsultaNFCe(int cUF, TZIDeTipoAmbiente tpAmb, double versao) const = 0;
    // The event request document the events printout reads (none by default).
    virtual TEventoNFe *EventosImpressao() const { return nullptr; }
    // The voiding request whose answer the voiding printout reads (none by default).
    virtual TinutNFe *InutilizacaoImpressao() const { return nullptr; }
    // The per-document sub-folder of the PDF folder for a note.
    virtual QString MontarPathPDF(const QString &pasta, const TNFe &nfe) const { Q_UNUSED(nfe) return pasta; }
};

enum class TpcnTributos { trbNenhum, trbNormal, trbSeparadamente };
enum class TinfAdcProd { infNenhum, infDescricao, infSeparadamente };
// Parts of an item's net value.
enum class TpcnCalculoItem { Frete = 1, Desconto = 2, Outro = 4, Seguro = 8 };
using TpcnOpcoesCalculo = QSet<TpcnCalculoItem>;

class TZIDeDFeDANFeReport : public TZIDeDFeReport, public TZIDeImpressaoEventos<TNFe>
{
public:
    TZIDeDFeDANFeReport();
    ~TZIDeDFeDANFeReport() override;

    TZIDeNFeDANFeOrigem *ZIDeNFe() const { return m_nfe; }
    // Links this report to a component (or unlinks it with null), on both
    // sides; freeing the report unlinks it too.
    void SetZIDeNFe(TZIDeNFeDANFeOrigem *nfe);

    TZIDeTipoImpressao TipoDANFE() const { return m_tipoDANFE; }
    virtual void SetTipoDANFE(TZIDeTipoImpressao tipo);
    void setTipoDANFE(TZIDeTipoImpressao tipo) { SetTipoDANFE(tipo); }

    bool ImprimeTotalLiquido = false;
    TpcnTributos ImprimeTributos = TpcnTributos::trbNormal;
    bool ExibeTotalTributosItem = false;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = false;
    TinfAdcProd ExibeInforAdicProduto = TinfAdcProd::infDescricao;
    bool QuebraLinhaEmDetalhamentos = true;
    bool ExibeICMSDesoneradoComoDesconto = false;
    bool ImprimeXPedNItemPed = false;

    QString Protocolo;
    bool Cancelada = false;
    Currency ValorTributosFederais;
    Currency ValorTributosEstaduais;
    Currency ValorTributosMunicipais;
    QString FonteTributos;
    QString ReferenciaTributos;

    // Print entry points; a layout overrides those it prints. The base raises
    // the entry's name + " não implementado em: " + the class name. A null
    // note means every loaded note (or the first, as the layout says).
    virtual void ImprimirDANFE(TNFe *nfe = nullptr);
    virtual void ImprimirDANFECancelado(TNFe *nfe = nullptr);
    virtual void ImprimirDANFEResumido(TNFe *nfe = nullptr);
    virtual void ImprimirDANFEPDF(TNFe *nfe = nullptr);
    virtual void ImprimirDANFEPDF(QIODevice *stream, TNFe *nfe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(TNFe *nfe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(QIODevice *stream, TNFe *nfe = nullptr);
    // The event and voiding entries are the base's; the voiding has a stream too.
    using TZIDeImpressaoEventos<TNFe>::ImprimirINUTILIZACAOPDF;
    virtual void ImprimirINUTILIZACAOPDF(QIODevice *stream, TNFe *nfe = nullptr);
    virtual void ImprimirCupomVerde();

    // The class name in messages.
    virtual QString NomeClasse() const { return QStringLiteral("TZIDeDFeDANFeReport"); }

    QString SeparadorDetalhamentos() const;
    QString ObterQuebraDeLinha() const;
    QString CodigoProdutoImpresso(const QString &cEAN, const QString &cProd) const;
    QString NomeEmitenteImpresso(const QString &xNome, const QString &xFant) const;
    QString UnidadesItem(const QString &uCom, const QString &uTrib) const;
    QString QuantidadesItem(Currency qCom, Currency qTrib) const;
    QString ValoresUnitariosItem(double vUnCom, double vUnTrib) const;
    QString TextoInfAdFisco(const TNFe &nfe) const;
    QString CNPJCPFFormatado(const QString &documento) const;
    virtual QString TextoInfAdicionalProduto(const TNFe &nfe, int item) const;
    QString TextoPedidoItem(const TNFe &nfe, int item) const;
    QString TextoInfCpl(const TNFe &nfe) const { return nfe.infAdic.infCpl; }
    QString TextoObsCont(const TNFe &nfe) const;
    QString TextoObsFisco(const TNFe &nfe) const;
    QString TextoProcRef(const TNFe &nfe) const;
    QString ValorTotalItemImpresso(Currency desconto, Currency valor) const;
    QString TextoCSTItem(TCRTNFe crt, TCSOSNIcms csosn, TCSTIcms cst) const;
    QString ValorTributosItemImpresso(Currency valor) const;
    QString MontarDescricaoProduto(const TNFe &nfe, int item) const;
    Currency CalcularValorLiquidoItem(const TNFe &nfe, int item, const TpcnOpcoesCalculo &opcoes) const;
    Currency CalcularDescontoItem(const TNFe &nfe, int item) const;
    Currency CalcularDescontoTotal(const TNFe &nfe) const;

    QString GetSeparadorPathPDF(const QString &pasta) const override;

protected:
    [[noreturn]] void NaoImplementado(const QString &entrada) const override;
    static bool ItemValido(const TNFe &nfe, int item) { return item >= 0 && item < nfe.det.Count(); }
    // The given note, or else the first loaded one; without a linked NF-e
    // component raises "Componente ZIDeNFe não atribuído".
    TNFe &NotaOuPrimeira(TNFe *nfe) const;
    // Runs for each loaded note in order, with the current note index set
    // (back to 0 at the end); raises as above without a linked component.
    void ParaCadaNota(const std::function<void(TNFe &)> &acao);
    // The note at the report's current index (the PDF folder rule), set by
    // the entry points that run over every loaded note.
    int m_indiceNota = 0;

private:
    TZIDeNFeDANFeOrigem *m_nfe = nullptr;
    TZIDeTipoImpressao m_tipoDANFE = TZIDeTipoImpressao::tiRetrato;
};
