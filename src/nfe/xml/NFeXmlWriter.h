#pragma once

// Writes one NF-e or NFC-e held in a TNFe as the XML of the national layout.
//
// Every element goes through the typed AdicionarNo of the writer base; content
// problems never stop the writing: each becomes one text in ListaDeAlertas and
// the document is written anyway. GerarXml writes back into the model the
// values it derives (access key, check digit, numeric code, signature URI, the
// "SEM GTIN" substitutions and the homologation texts). The writer does not own
// the TNFe.

#include "dfe/xml/ZIDeXmlWriter.h"
#include "nfe/model/NFeClasses.h"
#include "platform/core/FusoHorario.h"

#include <QString>
#include <memory>
#include <vector>

// When the Signature element is written.
enum class TGeracaoAssinatura : uint8_t { gaSempre, gaNunca, gaSomenteAssinada, gaSomenteNaoAssinada };

class TNFeXmlWriterOptions : public TZIDeXmlWriterOptions
{
public:
    bool AjustarNumeroEndereco = false;
    bool GerarIPINaoTributado = true;
    bool NormatizarMunicipios = false;
    TGeracaoAssinatura GerarAssinatura = TGeracaoAssinatura::gaSomenteAssinada;
    QString PathArquivoMunicipios;
    bool ConferirInscricoes = false;
    // Checks the ISSQN service code against the service list (alert only).
    bool ValidarCodigoServico = false;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
};

class TNFeXmlWriter : public TZIDeXmlWriter
{
public:
    using Elemento = std::unique_ptr<TZIDeXmlNode>;
    using Elementos = std::vector<Elemento>;

    // The note is not owned and must outlive the writer.
    explicit TNFeXmlWriter(TNFe *nfe);
    ~TNFeXmlWriter() override;

    // Builds the whole document from the note into Documento(), clearing the
    // alert list first. Always returns false: success is judged from the alerts.
    bool GerarXml() override;

    TNFeXmlWriterOptions *Opcoes() const;
    TNFe *NFe() const { return m_nfe; }
    // The 44-digit access key computed by the last GerarXml.
    QString ChaveNFe() const { return m_chaveNFe; }
    int IdCSRT() const { return m_idCSRT; }
    void setIdCSRT(int v) { m_idCSRT = v; }
    // The responsible technician's code: a secret, used only to hash it with the key.
    QString CSRT() const { return m_csrt; }
    void setCSRT(const QString &v) { m_csrt = v; }

    bool UsarDecimais4() const { return m_usarDecimais4; }
    TTipoValorXml TipoValor4ou2() const { return m_tipoValor4ou2; }
    TTipoValorXml TipoValor10ou4() const { return m_tipoValor10ou4; }
    bool GerouIBSCBS() const { return m_gerouIBSCBS; }

protected:
    std::unique_ptr<TZIDeXmlWriterOptions> CriarOpcoes() override;

    // Frame (NFeXmlWriter.cpp).
    Elemento GerarInfNFe();
    Elemento GerarAgropecuario();
    Elemento GerarDefensivo(int indice);

    // Identification and referenced documents (NFeXmlWriterIde.cpp).
    Elemento GerarIde();
    void GerarNFref(Elementos &lista);
    Elemento GerarRefNFe(int indice);
    Elemento GerarRefNF(int indice);
    Elemento GerarRefNFP(int indice);
    Elemento GerarRefCTe(int indice);
    Elemento GerarRefECF(int indice);

    // Parties and places (NFeXmlWriterPartes.cpp).
    Elemento GerarEmit();
    Elemento GerarEnderEmit();
    Elemento GerarAvulsa();
    Elemento GerarDest();
    // ufEscrita receives the UF written (empty when no enderDest is written).
    Elemento GerarEnderDest(QString &ufEscrita);
    Elemento GerarRetirada();
    Elemento GerarLocalInterno(const TLocal &local, bool retirada);
    Elemento GerarEntrega();
    void GerarAutXML(Elementos &lista);
    struct MunicipioUF {
        QString UF;
        QString xMun;
        int cMun = 0;
    };
    MunicipioUF ResolverMunicipioUF(int cMun, const QString &xMun, const QString &UF, int cPais);

    // Item, product and tax dispatch (NFeXmlWriterDet.cpp).
    void GerarDet(Elementos &lista);
    Elemento GerarProd(int indice);
    void GerarNVE(int indice, Elementos &lista);
    Elemento GerarImposto(int indice);

    // Import, export and specific products (NFeXmlWriterProd.cpp).
    void GerarDI(int indice, Elementos &lista);
    void GerarAdi(int indice, int indiceDI, Elementos &lista);
    void GerarDetExport(int indice, Elementos &lista);
    void GerarRastro(int indice, Elementos &lista);
    Elemento GerarVeicProd(int indice);
    void GerarMed(int indice, Elementos &lista);
    void GerarArma(int indice, Elementos &lista);

    // Fuel (NFeXmlWriterComb.cpp).
    Elemento GerarComb(int indice);
    Elemento GerarCIDE(int indice);
    Elemento GerarEncerrante(int indice);
    void GerarOrigComb(int indice, Elementos &lista);
    Elemento GerarICMSComb(int indice);
    Elemento GerarICMSInter(int indice);
    Elemento GerarICMSCons(int indice);

    // Item tax groups (NFeXmlWriterICMS*.cpp, NFeXmlWriterImpostos.cpp,
    // NFeXmlWriterServico.cpp), then the totals, transport, billing, payment,
    // closing and tax-reform groups (NFeXmlWriterTotais.cpp, NFeXmlWriterCobrPag.cpp,
    // NFeXmlWriterTransporte.cpp, NFeXmlWriterAdicionais.cpp, NFeXmlWriterIBSCBS.cpp)
    // and the protocol (NFeXmlWriterProc.cpp). Each returns null (or fills
    // nothing) when the group has nothing to write; GerarIPI writes the default
    // cEnq "999" back into the item.
    Elemento GerarICMS(int indice);
    Elemento GerarIPI(int indice);
    Elemento GerarII(int indice);
    Elemento GerarPIS(int indice);
    Elemento GerarPISST(int indice);
    Elemento GerarCOFINS(int indice);
    Elemento GerarCOFINSST(int indice);
    Elemento GerarISSQN(int indice);
    Elemento GerarICMSUFDest(int indice);
    Elemento GerarImpostoDevol(int indice);
    Elemento GerarObsItem(int indice);
    void GerarGCred(int indice, Elementos &lista);
    Elemento GerarIBSCBS(const TIBSCBS &grupo);
    // The selective tax of the item (IS) and of the note (ISTot); the total is
    // written when an item carried the group or its value is set.
    Elemento GerarIS(const TgIS &grupo);
    Elemento GerarISTot(const TISTot &grupo);
    Elemento GerarDFeReferenciado(const TDFeReferenciado &grupo);
    Elemento GerarTotal();
    Elemento GerarCobr();
    void GerarPag(Elementos &lista);
    Elemento GerarTransp();
    Elemento GerarInfIntermed();
    Elemento GerarInfAdic();
    Elemento GerarExporta();
    Elemento GerarCompra();
    Elemento GerarCana();
    Elemento GerarInfRespTec();
    Elemento GerarProtNFe();
    Elemento GerarGCompraGov();
    Elemento GerarGPagAntecipado();

    // Totals (NFeXmlWriterTotais.cpp).
    Elemento GerarICMSTot();
    Elemento GerarISSQNTot();
    Elemento GerarRetTrib();

    // Billing and payment (NFeXmlWriterCobrPag.cpp).
    Elemento GerarFat();
    void GerarDup(Elementos &lista);

    // Transport (NFeXmlWriterTransporte.cpp).
    Elemento GerarTransporta();
    Elemento GerarRetTransp();
    Elemento GerarVeicTransp();
    void GerarReboque(Elementos &lista);
    void GerarVol(Elementos &lista);
    void GerarLacres(int indiceVolume, Elementos &lista);

    // Closing groups (NFeXmlWriterAdicionais.cpp).
    void GerarObsCont(Elementos &lista);
    void GerarObsFisco(Elementos &lista);
    Elemento GerarObservacao(const QString &nome, const QString &xCampo, const QString &xTexto,
                             const QString &idCampo, const QString &idTexto);
    void GerarProcRef(Elementos &lista);
    void GerarForDia(Elementos &lista);
    void GerarDeduc(Elementos &lista);

    // Tax-reform groups (NFeXmlWriterIBSCBS.cpp).
    // Both the kind of public body and the kind of operation are set.
    bool CompraGovernamental() const;
    Elemento GerarIBSCBSTot(const TIBSCBSTot &grupo);
    Elemento GerargIBSCBS(const TgIBSCBS &grupo);
    // Names, ids and descriptions of one of gIBSUF, gIBSMun and gCBS.
    struct CamposAliquotaIBSCBS {
        QString grupo, idAliquota, tagAliquota, dscAliquota, idValor, tagValor, dscValor;
    };
    Elemento GerargAliquotaIBSCBS(const CamposAliquotaIBSCBS &campos, double aliquota, const TgDif &dif,
                                  const TgDevTrib &devTrib, const TgRed &red, double valor);
    Elemento GerargTribRegular(const TgTribRegular &grupo);
    Elemento GerargTribCompraGov(const TgTribCompraGov &grupo);
    Elemento GerargIBSCBSMono(const TgIBSCBSMono &grupo);
    Elemento GerargTransfCred(const TgTransfCred &grupo);
    Elemento GerargAjusteCompet(const TgAjusteCompet &grupo);
    Elemento GerargEstornoCred(const TgEstornoCred &grupo);
    Elemento GerargCredPresOper(const TgCredPresOper &grupo);
    Elemento GerarCredPres(const QString &nome, const TgIBSCBSCredPres &grupo);
    Elemento GerargCredPresIBSZFM(const TCredPresIBSZFM &grupo);

    // Helpers shared by the group routines.
    double Versao() const { return m_nfe->infNFe.versao; }
    // Appends a child when there is one (AnexarFilho ignores null).
    static void Anexar(TZIDeXmlNode *pai, Elemento filho);
    static void Anexar(TZIDeXmlNode *pai, Elementos &filhos);
    // The maximum-occurrence alert of a list written in full beyond its bound.
    void AlertarMaximo(int quantidade, int maximo, const QString &ID, const QString &TAG,
                       const QString &Descricao = {});

    // Value helpers for AdicionarNo.
    static QVariant V(Currency c) { return QVariant::fromValue(c); }
    static QVariant V(const QString &s) { return QVariant(s); }
    static QVariant V(int i) { return QVariant(i); }
    static QVariant V(double d) { return QVariant(d); }
    static QVariant V(const QDateTime &d) { return QVariant(d); }

private:
    TNFe *m_nfe;
    QString m_chaveNFe;
    int m_idCSRT = 0;
    QString m_csrt;
    bool m_usarDecimais4 = false;
    TTipoValorXml m_tipoValor4ou2 = TTipoValorXml::tvDecimal2;
    TTipoValorXml m_tipoValor10ou4 = TTipoValorXml::tvDecimal4;
    bool m_gerouIBSCBS = false;
    bool m_gerouIS = false;

};
