#pragma once

// The MDF-e component (model 58): holds the MDF-e settings and the manifests being
// worked on, answers the services-table, schema and QR-code questions of the family,
// and drives sending and protocol queries.
//
// The web services plug in through the protected virtual operations (EnviarLote,
// EnviarLoteEvento, ConsultarProtocolo, ExecutarConsulta), which go through the
// component's web services.

#include "dfe/ZIDeComponenteFamilia.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/ZIDeDFeException.h"
#include "mdfe/component/ZIDeMDFeConfiguracoes.h"
#include "mdfe/model/ZIDeConversaoMDFe.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace mdfe {

class TEventoMDFe;
class TMDFe;
class TManifestos;
class TWebServices;
class TZIDeMDFe;

// What the component asks of its print component (the DAMDFE, which lives one floor
// up): the other side of the link and the printouts.
class TImpressaoMDFe
{
public:
    virtual ~TImpressaoMDFe() = default;
    virtual TZIDeMDFe *ZIDeMDFe() const = 0;
    // Links (null unlinks) on both sides.
    virtual void SetZIDeMDFe(TZIDeDFe *componente) = 0;
    virtual void ImprimirDAMDFe(TMDFe *mdfe = nullptr) = 0;
    virtual void ImprimirDAMDFePDF(TMDFe *mdfe = nullptr) = 0;
    virtual void ImprimirEVENTO(TMDFe *mdfe = nullptr) = 0;
    virtual void ImprimirEVENTOPDF(TMDFe *mdfe = nullptr) = 0;
};

// What the component is doing (the numbers the services store).
enum class TStatusMDFe : uint8_t {
    stMDFeIdle = 0,
    stMDFeStatusServico = 1,
    stMDFeRecepcao = 2,
    stMDFeRetRecepcao = 3,
    stMDFeConsulta = 4,
    stMDFeRecibo = 5,
    stMDFeEmail = 6,
    stMDFeEvento = 7,
    stMDFeDistDFeInt = 8,
};

class EZIDeMDFeException : public EZIDeDFeException
{
public:
    using EZIDeDFeException::EZIDeDFeException;
};

inline const QString kNomeDAMDFE = QStringLiteral("DAMDFE");

// "Sending e-mail" while the framework sends a message, idle after.
class TZIDeMDFe : public TZIDeComponenteFamilia<TConfiguracoesMDFe, TStatusMDFe::stMDFeIdle, TStatusMDFe::stMDFeEmail,
                                                &LeituraResposta::kNamespaceMDFe>,
                  public TZIDeImpressaoVinculada<TImpressaoMDFe, EZIDeMDFeException, TMDFe, &kNomeDAMDFE>
{
public:
    TZIDeMDFe();
    ~TZIDeMDFe() override;

    TManifestos &Manifestos() const { return *m_manifestos; }
    TWebServices &WebServices() const { return *m_webServices; }
    // The event request being prepared, with its list Evento.
    TEventoMDFe &EventoMDFe() const { return *m_eventoMDFe; }

    // The linked print component (not owned). Linking is two-way: the print component
    // then names this component, and the one linked before is unlinked.
    TImpressaoMDFe *DAMDFE() const { return ImpressaoVinculada(); }
    void SetDAMDFE(TImpressaoMDFe *damdfe);

    // ---- framework questions
    // The schema stem of a service name ("MDFeRecepcao" -> "MDFe"); empty when unknown.
    QString NomeSchemaDoServico(const QString &servico) const override;
    QString NomeModeloDFe() const override { return QStringLiteral("MDFe"); }

    // ---- operations
    // Signs and validates the one loaded manifest, then sends it. The authority takes
    // one MDF-e per call: none or more than one is refused before anything is signed.
    bool Enviar(const QString &lote, bool imprimir = false, bool sincrono = false);
    // Protocol query of one key (the loaded manifests are dropped first), or of every
    // loaded manifest. Always true: the answer is read from WebServices().Consulta(),
    // transport and reading failures are raised.
    bool Consultar(const QString &chave = QString(), bool extrairEventos = false);
    // Sends the one event of EventoMDFe: sequence 0 becomes 1, the environment is the
    // configured one, and with manifests loaded the event's CNPJ, key and (for a
    // cancellation) protocol come from the manifest of its key (the protocol asked of
    // the authority when the manifest has none; refused when the answer has none).
    // Raises with the authority's reason when the event is not registered.
    bool EnviarEvento(qint64 lote);
    // ImprimirEvento and ImprimirEventoPDF: the events of EventoMDFe through the linked
    // DAMDFE, each with its loaded manifest; without a DAMDFE raises "Componente DAMDFE
    // não associado.".

    // ---- status codes
    static bool EhCStatAutorizado(int cStat) { return cStat == 100 || cStat == 150; }
    static bool EhCStatProcessado(int cStat)
    {
        return cStat == 100 || cStat == 110 || cStat == 150 || cStat == 301 || cStat == 302;
    }
    static bool EhCStatCancelado(int cStat) { return cStat == 101 || cStat == 151 || cStat == 155; }

    // ---- schemas and services
    // The modal inside infModal: rodo, then aereo, aquav, ferrov; schErro without one.
    static TSchemaMDFe IdentificarSchemaModal(const QString &xml);
    // The schema file of a service's layout, found in the schema folder or its package
    // folders; empty when the service has no schema.
    QString NomeArqSchema(TLayOutMDFe layout, double versao);
    // The modal's schema file of a manifest text; empty for version 0.
    QString NomeArqSchemaModal(const QString &xml, double versao);
    QString NomeArqSchemaModal(TSchemaMDFe schema, double versao) { return ArquivoSchema(schema, versao); }
    // An event's detail (or envelope) schema file; empty for version 0.
    QString NomeArqSchemaEvento(TSchemaMDFe schema, double versao) { return ArquivoSchema(schema, versao); }
    // The version of a service, "3.00", as the services table has it for the configured
    // state and environment.
    QString VersaoServico(TLayOutMDFe layout);
    // The address of a service; the version may be lowered to the one the table has.
    void LocalizarServicoMDFe(TLayOutMDFe layout, double &versao, QString &url);
    // The QR-code text: the table's address, chMDFe and tpAmb; in contingency "&sign="
    // with the key's digits signed by the certificate (RSA SHA-1, Base64).
    QString GerarURLQRCode(const TMDFe &mdfe);

protected:
    // Hooks of the web services.
    virtual bool EnviarLote(const QString &lote, bool sincrono);
    bool EnviarLoteEvento(qint64 lote) override;
    QString ConsultarProtocolo(const QString &chave) override;
    bool ExecutarConsulta(const QString &chave, bool extrairEventos) override;

private:
    // The file of a schema stem at a version: found by the framework's search, else
    // composed in the schema folder ("<pasta>/<nome>_v3.00.xsd"); empty for version 0.
    QString ArquivoSchema(TSchemaMDFe schema, double versao);

    std::unique_ptr<TManifestos> m_manifestos;
    // The event list outlives the services that hold it.
    std::unique_ptr<TEventoMDFe> m_eventoMDFe;
    std::unique_ptr<TWebServices> m_webServices;
};

} // namespace mdfe
