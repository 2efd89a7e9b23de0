#pragma once

// Writes one MDF-e held in a TMDFe as the XML of the national layout 3.00 (or
// 1.00): MDFe with infMDFe, infMDFeSupl and Signature, inside mdfeProc with
// protMDFe when the manifest carries an authorisation protocol.
//
// Every element goes through the typed AdicionarNo of the writer base; problems
// in the data never stop the writing, each becomes one line of ListaDeAlertas.
// Where the official 3.00 schema allows less than the data holds (a code the
// schema does not list, a list longer than the schema's maximum, an empty
// registration), the value is left out and an alert says so. GerarXml writes back
// into the model what it derives: infMDFe.Id, ide.cMDF (a drawn code stays),
// ide.cDV and the signature URI. The writer does not own the TMDFe.

#include "dfe/xml/ZIDeXmlWriter.h"
#include "mdfe/model/MDFeClasses.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace mdfe {

// When the Signature element is written.
enum class TModoAssinatura : uint8_t { maSempre, maNunca, maSeAssinada, maSeNaoAssinada };

class TMDFeXmlWriterOptions : public TZIDeXmlWriterOptions
{
public:
    bool CompletarNumeroEndereco = false;
    bool NormatizarMunicipios = false;
    TModoAssinatura ModoAssinatura = TModoAssinatura::maSeAssinada;
    QString PathArquivoMunicipios;
    bool ValidarInscricaoEstadual = false;
};

class TMDFeXmlWriter : public TZIDeXmlWriter
{
public:
    using Elemento = std::unique_ptr<TZIDeXmlNode>;

    // The manifest is not owned and must outlive the writer.
    explicit TMDFeXmlWriter(TMDFe *mdfe);
    ~TMDFeXmlWriter() override;

    // Builds the whole document into Documento(), clearing the alert list first;
    // true when no alert was raised. Raises EZIDeDFeException when ide.mod is not
    // an integer.
    bool GerarXml() override;

    TMDFeXmlWriterOptions *Opcoes() const;
    TMDFe *MDFe() const { return m_mdfe; }
    // The 44-digit access key of the last GerarXml.
    QString Chave() const { return m_chave; }
    TVersaoMDFe VersaoDF() const { return m_versao; }
    int IdCSRT() const { return m_idCSRT; }
    void setIdCSRT(int v) { m_idCSRT = v; }
    // The responsible technician's code: a secret, never written as such.
    QString CSRT() const { return m_csrt; }
    void setCSRT(const QString &v) { m_csrt = v; }

protected:
    std::unique_ptr<TZIDeXmlWriterOptions> CriarOpcoes() override;

private:
    bool Versao3() const { return m_versao == TVersaoMDFe::ve300; }
    Elemento Texto(const QString &ID, const QString &TAG, int Min, int Max, int Ocorrencia, const QString &valor,
                   const QString &Descricao = {});
    Elemento Inteiro(const QString &ID, const QString &TAG, int Min, int Max, int Ocorrencia, int valor,
                     const QString &Descricao = {});
    Elemento Dinheiro(const QString &ID, const QString &TAG, int Min, int Max, int Ocorrencia, Currency valor,
                      const QString &Descricao = {});
    // A date-time as the layout writes it: with the issuer state's offset in 3.00.
    QString DataHora(const QDateTime &momento) const;
    // The code when the 3.00 schema lists it; otherwise an alert and an empty text.
    QString CodigoDoSchema(const QString &codigo, const QStringList &permitidos, const QString &ID,
                           const QString &TAG, const QString &Descricao);
    // How many items of a list are written: all of them, or in 3.00 no more than the
    // schema's maximum; the occurrence alert in both cases.
    int Ocorrencias(int quantidade, int maximo, bool maximoDoSchema, const QString &ID, const QString &TAG);
    void AlertarUF(const QString &UF, const QString &ID, const QString &TAG);

    // Envelope, identification and issuer (MDFeXmlWriter.cpp).
    Elemento GerarInfMDFe();
    Elemento GerarInfMDFeSupl();
    Elemento GerarProtMDFe();
    Elemento GerarIde();
    Elemento GerarEmit();
    Elemento GerarEnderEmit();
    Elemento GerarInfModal();

    // Road mode (MDFeXmlWriterRodo.cpp).
    Elemento GerarRodo();
    Elemento GerarInfANTT();
    Elemento GerarValePed(bool formaCompleta);
    // Name, then the foreign identification or else the CNPJ/CPF of a contracting party or payer.
    void GerarParteANTT(TZIDeXmlNode *no, const QString &xNome, const QString &idEstrangeiro, int minEstrangeiro,
                        const QString &CNPJCPF);
    Elemento GerarInfContratante(const TinfContratanteCollectionItem &c);
    Elemento GerarInfPag(const TinfPagCollectionItem &p);
    Elemento GerarInfBanc(const TinfBanc &b);
    Elemento GerarVeicTracao();
    Elemento GerarVeicReboque(const TveicReboqueCollectionItem &r);
    Elemento GerarProp(const Tprop &p);
    // What the tractor and a trailer share, from cInt to prop; then tpCar and UF.
    void GerarVeiculo(TZIDeXmlNode *no, const QString &cInt, const QString &placa, const QString &RENAVAM, int tara,
                      int capKG, bool capKGObrigatorio, int capM3, const Tprop &prop);
    void GerarCarroceriaEUF(TZIDeXmlNode *no, TTipoCarroceria tpCar, const QString &UF);
    bool ValePedPreenchido() const;

    // Air, water and rail modes (MDFeXmlWriterModais.cpp).
    Elemento GerarAereo();
    Elemento GerarAquav();
    Elemento GerarFerrov();
    Elemento GerarTrem();
    Elemento GerarVag(const TvagCollectionItem &v);

    // Documents carried (MDFeXmlWriterDocumentos.cpp).
    Elemento GerarInfDoc();
    Elemento GerarInfMunDescarga(const TinfMunDescargaCollectionItem &m);
    Elemento GerarInfCTe(const TinfCTeCollectionItem &c);
    Elemento GerarInfNFe(const TinfNFeCollectionItem &n);
    Elemento GerarInfMDFeTransp(const TinfMDFeTranspCollectionItem &t);
    Elemento GerarInfCT(const TinfCTCollectionItem &c);
    Elemento GerarInfNF(const TinfNFCollectionItem &n);
    // The key element of a carried document: its digits, and the key check on the
    // key as stored.
    void GerarChaveDocumento(TZIDeXmlNode *no, const QString &TAG, const QString &chave, const QString &Descricao);
    void GerarIndReentrega(TZIDeXmlNode *no, const QString &indReentrega);
    void GerarUnidadesTransporte(TZIDeXmlNode *no, const TinfUnidTranspCTeCollection &lista);
    void GerarPerigosos(TZIDeXmlNode *no, const TPeriCTeCollection &lista);
    void GerarLacresDaUnidade(TZIDeXmlNode *no, const TlacresCollection &lista, const QString &TAG,
                              const QString &IDLista, const QString &IDLacre);

    // Insurance, main product, totals and closing groups (MDFeXmlWriterFechamento.cpp).
    Elemento GerarSeg(const TSegCollectionItem &s);
    Elemento GerarProdPred();
    Elemento GerarInfLocal(const QString &TAG, const TinfLocal &l);
    Elemento GerarTot();
    void GerarLacresEAutXML(TZIDeXmlNode *inf);
    Elemento GerarInfAdic();
    Elemento GerarInfRespTec();

    TMDFe *m_mdfe;
    TVersaoMDFe m_versao = TVersaoMDFe::ve300;
    QString m_chave;
    int m_idCSRT = 0;
    QString m_csrt;
};

} // namespace mdfe
