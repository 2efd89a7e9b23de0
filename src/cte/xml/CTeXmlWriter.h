#pragma once

// Writes one CT-e, CT-e OS, GTV-e or simplified CT-e held in a TCTe as the XML of
// the national layout (2.00, 3.00 or 4.00).
//
// Every element goes through the typed AdicionarNo of the writer base; content
// problems never stop the writing: each becomes one text in ListaDeAlertas and
// the document is written anyway. GerarXml writes back into the model what it
// derives: infCte.Id, ide.cCT (a drawn code stays), ide.cDV, the signature URI
// and the country code 1058 of a party address that had none. The writer does
// not own the TCTe.

#include "cte/model/CTeClasses.h"
#include "dfe/xml/ZIDeXmlWriter.h"

#include <QString>
#include <memory>
#include <vector>

namespace cte {

// When the Signature element is written.
enum class TModoAssinaturaCTe : uint8_t { gaSempre, gaNunca, gaSeAssinado, gaSeNaoAssinado };

class TCTeXmlWriterOptions : public TZIDeXmlWriterOptions
{
public:
    bool AjustarTagNro = false;
    bool NormatizarMunicipios = false;
    QString PathArquivoMunicipios;
    TModoAssinaturaCTe ModoAssinatura = TModoAssinaturaCTe::gaSeAssinado;
    bool ValidarInscricoes = false;
};

class TCTeXmlWriter : public TZIDeXmlWriter
{
public:
    using Elemento = std::unique_ptr<TZIDeXmlNode>;
    using Elementos = std::vector<Elemento>;

    // The document is not owned and must outlive the writer.
    explicit TCTeXmlWriter(TCTe *cte);
    ~TCTeXmlWriter() override;

    // Builds the whole document into Documento(), clearing the alert list first.
    // Always returns false: success is judged from the alerts.
    bool GerarXml() override;

    TCTeXmlWriterOptions *Opcoes() const;
    TCTe *CTe() const { return m_cte; }
    TVersaoCTe VersaoDF() const { return m_versao; }
    TModeloCTe ModeloDF() const { return m_modelo; }
    // The 44-digit access key computed by the last GerarXml.
    QString ChaveCTe() const { return m_chave; }
    int IdCSRT() const { return m_idCSRT; }
    void setIdCSRT(int v) { m_idCSRT = v; }
    // The responsible technician's code: a secret, only hashed with the key.
    QString CSRT() const { return m_csrt; }
    void setCSRT(const QString &v) { m_csrt = v; }

    // Shared helpers of the group routines.
    struct MunicipioUF {
        QString UF;
        QString xMun;
        int cMun = 0;
    };
    MunicipioUF AjustarMunicipioUF(int cPais, const QString &UF, const QString &xMun, int cMun);
    Elemento GerarCampoIE(const QString &IE, const QString &UF);
    TTipoValorXml TipoCampoQtdRat() const;

protected:
    std::unique_ptr<TZIDeXmlWriterOptions> CriarOpcoes() override;

    static void Anexar(TZIDeXmlNode *pai, Elemento filho);
    static void Anexar(TZIDeXmlNode *pai, Elementos &filhos);
    void AlertarMaximo(int quantidade, int maximo, const QString &ID, const QString &TAG, const QString &Descricao = {});
    bool Versao3ouMais() const { return m_versao != TVersaoCTe::ve200; }
    bool Versao4() const { return m_versao == TVersaoCTe::ve400; }
    QString ComFuso(const QDateTime &dh) const;
    // Text element shorthand: text format, filtered.
    Elemento Texto(const QString &ID, const QString &TAG, int Min, int Max, int Ocorrencia, const QString &valor,
                   const QString &Descricao = {});
    // Ocorrencia 1 for a required element, 0 when written only if set.
    Elemento Valor(TTipoValorXml tipo, const QString &ID, const QString &TAG, int Min, int Max, int Ocorrencia,
                   const QVariant &valor, const QString &Descricao = {});
    Elemento Valor(TTipoValorXml tipo, const QString &ID, const QString &TAG, int Min, int Max, int Ocorrencia,
                   Currency valor, const QString &Descricao = {})
    {
        return Valor(tipo, ID, TAG, Min, Max, Ocorrencia, QVariant::fromValue(valor), Descricao);
    }
    Elemento Valor(TTipoValorXml tipo, const QString &ID, const QString &TAG, int Min, int Max, int Ocorrencia,
                   int valor, const QString &Descricao = {})
    {
        return Valor(tipo, ID, TAG, Min, Max, Ocorrencia, QVariant(valor), Descricao);
    }
    Elemento Valor(TTipoValorXml tipo, const QString &ID, const QString &TAG, int Min, int Max, int Ocorrencia,
                   double valor, const QString &Descricao = {})
    {
        return Valor(tipo, ID, TAG, Min, Max, Ocorrencia, QVariant(valor), Descricao);
    }
    Elemento Valor(TTipoValorXml tipo, const QString &ID, const QString &TAG, int Min, int Max, int Ocorrencia,
                   const QDateTime &valor, const QString &Descricao = {})
    {
        return Valor(tipo, ID, TAG, Min, Max, Ocorrencia, QVariant(valor), Descricao);
    }
    void AlertarChave(const QString &chave, const QString &ID, const QString &TAG, const QString &Descricao);
    void AlertarMunicipio(int cMun, const QString &ID, const QString &TAG, const QString &Descricao);
    void AlertarUF(const QString &UF, const QString &ID, const QString &TAG, const QString &Descricao);

    // Frame (CTeXmlWriter.cpp).
    Elemento GerarInfCte();
    Elemento GerarInfCTeSupl();
    Elemento GerarProtCTe();
    void GerarAutXML(Elementos &lista);
    Elemento GerarInfRespTec();

    // Identification and complement (CTeXmlWriterIde.cpp).
    Elemento GerarIde();
    void GerarInfPercurso(Elementos &lista);
    Elemento GerarGCompraGov();
    Elemento GerarCompl();
    Elemento GerarFluxo();
    Elemento GerarEntrega();
    void GerarObs(const TObsContCollection &obs, const QString &tag, const QString &descricao, Elementos &lista);

    // Parties (CTeXmlWriterPartes.cpp).
    Elemento GerarEmit();
    Elemento GerarEnderEmit(const QString &tag, const TEnderEmit &e, const char *idFone);
    Elemento GerarToma3();
    Elemento GerarToma4();
    Elemento GerarToma();
    Elemento GerarRem();
    Elemento GerarExped();
    Elemento GerarReceb();
    Elemento GerarDest();
    Elemento GerarEndereco(const QString &tag, TEndereco &e);
    // An address through the CT-e's address table (xLgr to UF, then the phone or
    // the country), with its checks: the number formatted, municipality and state
    // resolved for `cPais`, the phone in digits. `ids` holds one id per field.
    template <class E>
    void AnexarEndereco(TZIDeXmlNode *no, const E &e, int cPais, const char *const *ids);
    // rem, exped, receb and dest: the same elements, some of them only in one party.
    struct ParteComDocumento {
        QString tag;
        QString CNPJCPF, IE, xNome, fone, email;
        const QString *xFant = nullptr; // rem only
        const QString *ISUF = nullptr;  // dest only
        QString tagEndereco;
        TEndereco *endereco = nullptr;
    };
    Elemento GerarParte(const ParteComDocumento &p);
    void GerarDocumentoParte(TZIDeXmlNode *no, const QString &CNPJCPF, int cPais, const QString &idCNPJ,
                             const QString &idCPF);
    QString NomeParte(const QString &xNome) const;

    // Values and taxes (CTeXmlWriterImp.cpp).
    Elemento GerarVPrest();
    void GerarComp(const TCompCollection &comp, Elementos &lista);
    Elemento GerarImp();
    Elemento GerarICMS();
    Elemento GerarICMSUFFim();
    Elemento GerarInfTribFed();
    Elemento GerarIBSCBS(const TIBSCBS &ibscbs);
    Elemento GerarGIBSCBS(const TgIBSCBS &g);
    Elemento GerarGDif(const TgDif &g);
    Elemento GerarGDevTrib(const TgDevTrib &g);
    Elemento GerarGRed(const TgRed &g);
    Elemento GerarGTribRegular(const TgTribRegular &g);
    Elemento GerarGTribCompraGov(const TgTribCompraGov &g);
    Elemento GerarGEstornoCred(const TgEstornoCred &g);

    // Normal content, complement, annulment, substitution and billing (CTeXmlWriterNorm.cpp).
    Elemento GerarInfCTeNorm();
    Elemento GerarInfCarga(const TInfCarga &carga);
    Elemento GerarInfDoc();
    void GerarInfNFe(const TInfNFeCollection &lista, Elementos &saida);
    void GerarUnidades(TZIDeXmlNode *pai, const TinfUnidTranspCollection &transp, const TinfUnidCargaCollection &carga);
    void GerarInfUnidCarga(const TinfUnidCargaCollection &lista, Elementos &saida);
    void GerarLacres(const TLacreCollection &lista, const QString &tag, const QString &id, Elementos &saida);
    Elemento GerarDocAnt();
    void GerarSeg(Elementos &lista);
    void GerarPeri(const TPeriCollection &peri, Elementos &lista);
    Elemento GerarInfModal(const TRodo &rodo, const TAereo &aereo, const TAquav &aquav);
    Elemento GerarCobr(const TCobr &cobr);
    Elemento GerarInfCteSub(const TInfCteSub &sub);
    void GerarInfCteComp(Elementos &lista);
    Elemento GerarInfCteAnu();
    Elemento GerarInfServico();
    void GerarInfDocRef(Elementos &lista);
    void GerarInfGTVe(Elementos &lista);

    // Modals (CTeXmlWriterModais.cpp).
    Elemento GerarRodo(const TRodo &rodo);
    Elemento GerarRodoOS();
    Elemento GerarAereo(const TAereo &aereo);
    Elemento GerarAquav(const TAquav &aquav);
    Elemento GerarFerrov();
    void GerarFerroEnv(TZIDeXmlNode *pai);
    Elemento GerarDuto();
    Elemento GerarMultimodal();

    // GTV-e and simplified CT-e (CTeXmlWriterOutros.cpp).
    Elemento GerarDetGTV();
    void GerarDet(Elementos &lista);
    Elemento GerarTotal();

private:
    TCTe *m_cte;
    TVersaoCTe m_versao = TVersaoCTe::ve400;
    TModeloCTe m_modelo = TModeloCTe::moCTe;
    QString m_chave;
    int m_idCSRT = 0;
    QString m_csrt;
};

} // namespace cte
