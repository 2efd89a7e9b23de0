#pragma once

// The NF-e / NFC-e component: configuration, the loaded notes, the event and
// number-voiding request documents, the batch and event limits, the services-table
// questions of the NF-e family, and the NFC-e QR code, consultation URL and FS-DA
// contingency key.
//
// The web services plug in through the protected virtual operations (EnviarLote,
// EnviarLoteEvento, ConsultarProtocolo); the batch send runs the services holder
// (WebServices), the others raise a clear message until their services exist.

#include "dfe/ZIDeComponenteFamilia.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/ZIDeDFeException.h"
#include "nfe/ZIDeNFeConfiguracoes.h"
#include "nfe/danfe/ZIDeDFeDANFeReport.h"
#include "nfe/events/EventoNFe.h"
#include "nfe/events/InutNFe.h"
#include "nfe/model/ZIDeConversaoNFe.h"

#include <QHash>
#include <QString>

#include <memory>

class TNFe;
class TNotasFiscais;
class TZIDeDFeDANFeReport;
class TWebServices;

// The service in progress (the numbers are the ones the services store, the CT-e's too).
using TStatusNFe = TStatusDFe;

// Holder of one event document of its own.
class TCartaCorrecao
{
public:
    TCartaCorrecao() : m_evento(std::make_unique<TEventoNFe>()) {}
    TEventoNFe &CCe() const { return *m_evento; }

private:
    std::unique_ptr<TEventoNFe> m_evento;
};

// Version, address, service and SOAP action of one layout.
struct TServicoLayout {
    double versao = 0;
    QString url;
    QString servico;
    QString soapAction;
};

class EZIDeNFeException : public EZIDeDFeException
{
public:
    using EZIDeDFeException::EZIDeDFeException;
};

inline const QString kNomeDANFE = QStringLiteral("DANFE");

// Nothing is shown while a message is sent.
class TZIDeNFe : public TZIDeComponenteFamilia<TConfiguracoesNFe, TStatusNFe::stIdle, TStatusNFe::stIdle,
                                               &LeituraResposta::kNamespaceNFe>,
                 public TZIDeImpressaoVinculada<TZIDeDFeDANFeReport, EZIDeNFeException, TNFe, &kNomeDANFE>,
                 public TZIDeNFeDANFeOrigem
{
public:
    TZIDeNFe();
    ~TZIDeNFe() override;

    TNotasFiscais &NotasFiscais() const { return *m_notas; }
    TCartaCorrecao &CartaCorrecao() const { return *m_cartaCorrecao; }
    TEventoNFe &EventoNFe() const { return *m_eventoNFe; }
    TinutNFe &InutNFe() const { return *m_inutNFe; }
    TWebServices &WebServices() const { return *m_webServices; }
    TinutNFe *InutilizacaoImpressao() const override { return m_inutNFe.get(); }

    TZIDeDFeDANFeReport *DANFE() const { return ImpressaoVinculada(); }
    // What the print components read of the component.
    TZIDeDFeDANFeReport *DANFEVinculado() const override { return ImpressaoVinculada(); }
    void DefinirDANFE(TZIDeDFeDANFeReport *danfe) override { SetDANFE(danfe); }
    int QuantidadeNotas() const override;
    TNFe &Nota(int indice) const override;
    QString QuebradeLinha() const override;
    QString MontarURLQRCode(const TNFe &nfe) const override;
    QString MontarURLConsultaNFCe(int cUF, TZIDeTipoAmbiente tpAmb, double versao) const override;
    TEventoNFe *EventosImpressao() const override { return m_eventoNFe.get(); }
    // Links a print component (or none), on both sides.
    void SetDANFE(TZIDeDFeDANFeReport *danfe);

    // ---- framework questions
    // A reload of the services table also forgets the NFC-e addresses kept.
    void CarregarServicos(bool somenteSeNecessario = true) override;
    QString NomeSchemaDoServico(const QString &servico) const override;
    QString NomeModeloDFe() const override;

    // ---- operations
    // Signs and validates every loaded note, then sends them as one batch.
    bool Enviar(const QString &lote, bool imprimir = false, bool sincrono = true, bool zipado = false);
    bool EnviarEvento(qint64 lote);
    // Protocol query of one key (the loaded notes are dropped first), or of every
    // loaded note. Always true: each query's own result stays with the service.
    bool Consultar(const QString &chave = QString(), bool extrairEventos = false);
    // ImprimirEvento and ImprimirEventoPDF: the events through the linked DANFE.

    // ---- helpers of the notes, services and printouts
    static bool CStatConfirmado(int cStat) { return cStat == 100 || cStat == 150; }
    static bool CStatProcessado(int cStat) { return cStat == 100 || cStat == 150; }
    static bool CStatCancelado(int cStat) { return cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155; }
    static bool UsaAutorizacao(TpcnVersaoDF versao, TpcnModeloDF modelo, int cUF);
    // The services-table section of the contingency authoriser of emission form
    // `forma`: "SVC-AN" (teSVCAN), "SVC-RS" (teSVCRS); empty for any other form, whose
    // documents go to the authority of their state.
    static QString AutorizadorDaForma(TZIDeTipoEmissao forma);
    // The contingency authoriser that received the document of key `chave`: the one of
    // the form its emission type names (6, 7); empty for any other type.
    static QString AutorizadorDaChave(const QString &chave);
    QString NomeArqSchema(TLayOut layout, double versao);
    QString NomeArqSchemaEvento(TSchemaNFe schema, double versao);
    QString VersaoServicoLayout(TLayOut layout);
    TServicoLayout ServicoDoLayout(TLayOut layout);
    static TpcnVersaoQrCode VersaoQRCodeEfetiva(TpcnVersaoQrCode configurada, double versaoNota);

    // ---- NFC-e texts and FS-DA key
    // The QR-code text of an NFC-e (version 1, 2 or 3 as configured and allowed by
    // the note's layout). Refuses a configuration without CSC or its id.
    QString MontarURLQRCode(const TNFe &nfe);
    QString MontarURLConsultaNFCe(int cUF, TZIDeTipoAmbiente ambiente, double versaoNota);
    // The 36-digit contingency key printed on a note issued on security paper.
    static QString MontarChaveContingencia(const TNFe &nfe);
    // Raises when the NFC-e security code or its id is missing.
    void ExigirCSC() const;

protected:
    // Hooks of the web services. EnviarLote runs WebServices().Envia; the others raise a clear message.
    virtual bool EnviarLote(const QString &lote, bool sincrono, bool zipado);
    bool EnviarLoteEvento(qint64 lote) override;
    QString ConsultarProtocolo(const QString &chave) override;
    bool ExecutarConsulta(const QString &chave, bool extrairEventos) override;

private:
    QString UFDoCodigo(int cUF) const;
    // An NFC-e address of the services table, kept per service, UF, environment and version.
    QString URLNFCe(const QString &servico, const QString &uf, TZIDeTipoAmbiente ambiente, double versao);

    std::unique_ptr<TNotasFiscais> m_notas;
    std::unique_ptr<TCartaCorrecao> m_cartaCorrecao;
    std::unique_ptr<TEventoNFe> m_eventoNFe;
    std::unique_ptr<TinutNFe> m_inutNFe;
    QHash<QString, QString> m_urlsNFCe;
    std::unique_ptr<TWebServices> m_webServices;
};
