#pragma once

// The CT-e component: issues CT-e (model 57), CT-e OS (67), GTV-e (64) and the
// simplified CT-e. It holds the CT-e settings, the documents being worked on and
// the event request, answers the services-table, schema and QR-code questions of
// the family, and drives sending, protocol queries and events.
//
// The web services plug in through the protected virtual operations (EnviarLote,
// EnviarLoteOS, EnviarLoteEvento, ConsultarProtocolo, ExecutarConsulta). The sends run
// the services holder.

#include "cte/component/ZIDeCTeConfiguracoes.h"
#include "cte/events/EventoCTe.h"
#include "cte/model/ZIDeConversaoCTe.h"
#include "dfe/ZIDeComponenteFamilia.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/ZIDeDFeException.h"

#include <QString>

#include <memory>

namespace cte {

class TCTe;
class TConhecimentos;
class TWebServices;
class TinutCTe;
class TZIDeCTeDACTEClass;

// What the component is doing (the numbers the services store, the NF-e's too).
using TStatusCTe = TStatusDFe;

class EZIDeCTeException : public EZIDeDFeException
{
public:
    using EZIDeDFeException::EZIDeDFeException;
};

inline const QString kNomeDACTE = QStringLiteral("DACTE");
using TImpressaoCTe = TZIDeImpressaoVinculada<TZIDeCTeDACTEClass, EZIDeCTeException, TCTe, &kNomeDACTE>;

} // namespace cte

// Instantiated once, where the print component is complete (the .cpp).
extern template class TZIDeImpressaoVinculada<cte::TZIDeCTeDACTEClass, cte::EZIDeCTeException, cte::TCTe,
                                              &cte::kNomeDACTE>;

namespace cte {

// "Sending e-mail" while the framework sends a message, idle after.
class TZIDeCTe : public TZIDeComponenteFamilia<TConfiguracoesCTe, TStatusCTe::stCTeIdle, TStatusCTe::stCTeEmail,
                                               &LeituraResposta::kNamespaceCTe>,
                 public TImpressaoCTe
{
public:
    TZIDeCTe();
    ~TZIDeCTe() override;

    TConhecimentos &Conhecimentos() const { return *m_conhecimentos; }
    TEventoCTe &EventoCTe() const { return *m_eventoCTe; }
    // The voiding request the voiding printout reads.
    TinutCTe &InutCTe() const { return *m_inutCTe; }
    // One object of each CT-e web service.
    TWebServices &WebServices() const { return *m_webServices; }

    // The linked print component (not owned). Linking is two-way: the print component
    // then names this component, and the one linked before is unlinked.
    TZIDeCTeDACTEClass *DACTE() const { return ImpressaoVinculada(); }
    void SetDACTE(TZIDeCTeDACTEClass *dacte);

    // ---- framework questions
    // The schema base name of a service name ("CTeRecepcao" -> "CTe"); empty when unknown.
    QString NomeSchemaDoServico(const QString &servico) const override;
    // "CTe", "GTVe", "CTeOS" or "CTeSimp" by the configured model.
    QString NomeModeloDFe() const override;

    // ---- operations
    // Signs and validates every loaded document, then sends them (one document when
    // synchronous, up to 50 otherwise; the CT-e OS is always sent alone).
    bool Enviar(const QString &lote, bool imprimir = false, bool sincrono = false);
    // Protocol query of one key (the loaded documents are dropped first), or of every
    // loaded document. Always true: each query's failures are raised.
    bool Consultar(const QString &chave = QString(), bool extrairEventos = false);
    // Completes the event from the loaded documents and sends it (one at a time).
    bool EnviarEvento(qint64 lote);
    // ImprimirEvento and ImprimirEventoPDF: the events of EventoCTe through the linked
    // DACTE, each with its loaded document; without a DACTE raises "Componente DACTE
    // não associado.".

    // ---- helpers of the documents, services and printouts
    // Where the services of the configured emission form live: the state, or
    // "SVC-AN", "SVC-RS", "SVC-SP"; EPEC by the state's code (empty for a state
    // outside both lists).
    QString ObterUFAutorizador() const;
    // The address of a service in the services table; the version may be lowered
    // to the one the table has.
    void LerServicoDeParams(TLayOutCTe layout, double &versao, QString &url);
    // The version of a service, "4.00".
    QString LerVersaoDeParams(TLayOutCTe layout);
    // The schema file of a service, found in the schema folder or its package folders;
    // empty when the service has no schema.
    QString GerarNomeArqSchema(TLayOutCTe layout, double versao);
    // The modal of a document text: rodo, rodoOS, aereo, aquav, duto, ferrov or
    // multimodal inside infModal, in that order; schErro without one.
    static TSchemaCTe IdentificarSchemaModal(const QString &xml);
    QString GerarNomeArqSchemaModal(const QString &xml, double versao);
    QString GerarNomeArqSchemaModal(TSchemaCTe schema, double versao) { return NomeArqSchema(schema, versao); }
    QString GerarNomeArqSchemaEvento(TSchemaCTe schema, double versao) { return NomeArqSchema(schema, versao); }
    // The QR-code text: the state's address, chCTe and tpAmb; "&sign=" with the key
    // signed by the certificate (SHA-1, Base64) in EPEC and FS-DA contingency.
    QString ObterURLQRCode(const TCTe &cte);
    // The 36-digit contingency text printed as a barcode on the DACTE (20 characters
    // when the document names no reference party).
    static QString GerarChaveContingencia(const TCTe &cte);

    static bool CStatConfirmado(int cStat) { return cStat == 100 || cStat == 150; }
    static bool CStatProcessado(int cStat) { return cStat == 100 || cStat == 150; }
    static bool CStatCancelado(int cStat) { return cStat == 101 || cStat == 151 || cStat == 155; }
    // Where documents of emission form `forma` are sent when it is a contingency
    // authoriser's: "SVC-RS" (teSVCRS), "SVC-SP" (teSVCSP); empty for any other form,
    // whose documents go to the authority of their state.
    static QString AutorizadorDaForma(TZIDeTipoEmissao forma);
    // The contingency authoriser that received the document of key `chave`: the one of
    // the form its emission type names (7, 8); empty for any other type.
    static QString AutorizadorDaChave(const QString &chave);

protected:
    // Hooks of the web services.
    virtual bool EnviarLote(const QString &lote, bool sincrono);
    virtual bool EnviarLoteOS(const QString &lote);
    bool EnviarLoteEvento(qint64 lote) override;
    QString ConsultarProtocolo(const QString &chave) override;
    bool ExecutarConsulta(const QString &chave, bool extrairEventos) override;

private:
    // The schema file of a schema name at a version: found by the framework's search,
    // else composed in the schema folder ("<pasta>/<nome>_v4.00.xsd"); empty for version 0.
    QString NomeArqSchema(TSchemaCTe schema, double versao);

    std::unique_ptr<TConhecimentos> m_conhecimentos;
    std::unique_ptr<TEventoCTe> m_eventoCTe;
    std::unique_ptr<TinutCTe> m_inutCTe;
    // Last, so the services (which hold the documents list) go first.
    std::unique_ptr<TWebServices> m_webServices;
};

} // namespace cte
