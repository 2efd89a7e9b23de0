/*
 * Drives the MDF-e operations by joining the loaded manifests, the event list and the web services
 * to routines shared with other fiscal documents. Sending and querying go through those routines,
 * which call back into the hooks here, and the hooks pass the work to the web services object. The
 * rest answers questions of the family: which schema file fits a layout or modal, which address
 * and version a service has, and what text the QR code carries.
 */
#include "mdfe/component/ZIDeMDFe.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/ZIDeVinculo.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/events/EventoMDFe.h"
#include "mdfe/model/MDFeClasses.h"
#include "mdfe/webservices/ZIDeMDFeWebServices.h"

namespace mdfe {

namespace {

// The modal elements inside infModal and their schemas, in the order they are looked for.
constexpr TModalSchema<TSchemaMDFe> kModais[] = {
    {"rodo", TSchemaMDFe::schmdfeModalRodoviario},
    {"aereo", TSchemaMDFe::schmdfeModalAereo},
    {"aquav", TSchemaMDFe::schmdfeModalAquaviario},
    {"ferrov", TSchemaMDFe::schmdfeModalFerroviario},
};

} // namespace

// ---------------------------------------------------------------- lifecycle

// The event service holds the event list: the list comes first.
TZIDeMDFe::TZIDeMDFe()
    : m_manifestos(std::make_unique<TManifestos>(this)),
      m_eventoMDFe(std::make_unique<TEventoMDFe>()),
      m_webServices(std::make_unique<TWebServices>(this))
{
}

// Unlinks while this object is still whole, so that the print component does not keep a pointer to
// a destroyed one.
TZIDeMDFe::~TZIDeMDFe() { SetDAMDFE(nullptr); }

void TZIDeMDFe::SetDAMDFE(TImpressaoMDFe *damdfe)
{
    // The getter and setter of the print component are handed over so that the shared routine can
    // update the other side of the link too.
    VincularImpressao(damdfe, this, &TImpressaoMDFe::ZIDeMDFe, &TImpressaoMDFe::SetZIDeMDFe);
}

// ---------------------------------------------------------------- framework questions

QString TZIDeMDFe::NomeSchemaDoServico(const QString &servico) const
{
    // The name goes through three conversions: service to layout, layout to schema, schema to
    // text.
    return SchemaDoServico(servico, &ServicoParaLayOut, &LayOutParaSchema, &SchemaMDFeParaStr);
}

// ---------------------------------------------------------------- operations

bool TZIDeMDFe::Enviar(const QString &lote, bool imprimir, bool sincrono)
{
    // The 1 is the limit on loaded manifests that the second message reports. Printing is
    // requested only when a DAMDFE is linked, so asking for it without one does not stop the
    // sending.
    return EnviarDocumentos(
        *m_manifestos, 1, QStringLiteral("ERRO: Nenhum MDF-e adicionado ao Lote"),
        QStringLiteral("ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. Quantidade atual: "),
        imprimir && DAMDFE(), [&] { return EnviarLote(lote, sincrono); }, &TManifesto::Confirmado);
}

bool TZIDeMDFe::Consultar(const QString &chave, bool extrairEventos)
{
    // The result of ExecutarConsulta is dropped on purpose: callers read the answer from the
    // Consulta service.
    return ConsultarChaveOuLista(*m_manifestos, chave, QStringLiteral("ERRO: Nenhum MDF-e ou Chave Informada!"),
                                 [&](const QString &c) { ExecutarConsulta(c, extrairEventos); });
}

bool TZIDeMDFe::EnviarLote(const QString &lote, bool sincrono)
{
    // The authority takes the MDF-e synchronously only.
    Q_UNUSED(sincrono)
    return m_webServices->Envia(lote);
}

bool TZIDeMDFe::EnviarLoteEvento(qint64 lote) { return EnviarEventosPeloServico(m_webServices->EnvEvento(), lote); }

QString TZIDeMDFe::ConsultarProtocolo(const QString &chave)
{
    // Uses the same Consulta object as ExecutarConsulta, so both leave their answer in one place.
    return ProtocoloPeloServico(m_webServices->Consulta(), chave);
}

bool TZIDeMDFe::ExecutarConsulta(const QString &chave, bool extrairEventos)
{
    return ConsultarPeloServico(m_webServices->Consulta(), chave, extrairEventos);
}

// The table tells the shared routine where an event keeps its key and CNPJ and how to take the
// CNPJ and protocol from a manifest. It holds member pointers and functions without state, so one
// static copy serves all calls.
bool TZIDeMDFe::EnviarEvento(qint64 lote)
{
    // An eventoMDFe carries one event.
    static const TPreenchimentoEvento<TEventoMDFe, TInfEventoCollectionItem, TInfEvento, TManifesto> kEvento{
        &TEventoMDFe::Evento,
        &TInfEventoCollectionItem::InfEvento,
        &TInfEvento::chMDFe,
        &TInfEvento::CNPJ,
        [](const TManifesto &d) { return d.MDFe().emit.CNPJCPF; },
        [](const TManifesto &d) { return d.MDFe().procMDFe.nProt; },
        1,
        QStringLiteral("MDFe"),
        QStringLiteral("carregado"),
        QStringLiteral("do MDF-e"),
    };
    return EnviarEventos(*m_eventoMDFe, lote, *m_manifestos, m_webServices->Consulta(), kEvento);
}

// ---------------------------------------------------------------- schemas and services

TSchemaMDFe TZIDeMDFe::IdentificarSchemaModal(const QString &xml) { return SchemaDoModal(xml, kModais); }

QString TZIDeMDFe::ArquivoSchema(TSchemaMDFe schema, double versao)
{
    return ArquivoSchemaOuNome(SchemaMDFeParaStr(schema), versao);
}

QString TZIDeMDFe::NomeArqSchema(TLayOutMDFe layout, double versao)
{
    const QString stem = NomeSchemaDoServico(LayOutParaServico(layout));
    // A layout without a schema ends here with an empty result, before a file name is put together
    // from it.
    if (stem.isEmpty())
        return {};
    return ArquivoSchema(LayOutParaSchema(layout), versao);
}

QString TZIDeMDFe::NomeArqSchemaModal(const QString &xml, double versao)
{
    // The modal is recognised from the text itself, so the caller need not know which one the
    // manifest carries.
    return ArquivoSchema(IdentificarSchemaModal(xml), versao);
}

QString TZIDeMDFe::VersaoServico(TLayOutMDFe layout)
{
    // The configured version goes in as the one wanted; the result is what the services table has
    // for it.
    return VersaoDoServico(LayOutParaServico(layout), VersaoMDFeParaDbl(Configuracoes().Geral().VersaoDF()));
}

// `versao` and `url` are results: what they held before the call is not used as input here, since
// the configured version is passed separately.
void TZIDeMDFe::LocalizarServicoMDFe(TLayOutMDFe layout, double &versao, QString &url)
{
    LocalizarServicoDaFamilia(Configuracoes().WebServices().UF(), LayOutParaServico(layout),
                              VersaoMDFeParaDbl(Configuracoes().Geral().VersaoDF()), versao, url);
}

// ---------------------------------------------------------------- QR code

QString TZIDeMDFe::GerarURLQRCode(const TMDFe &mdfe)
{
    // State and environment come from the manifest, not from the settings that
    // LocalizarServicoMDFe uses, so the address fits the document even if the settings have
    // changed since.
    QString url = ObterURLServico(NomeModeloDFe(), ZIDeDFeUtil::SiglaDoCodigoUF(mdfe.ide.cUF), mdfe.ide.tpAmb,
                                  QStringLiteral("URL-QRCode"), 0);
    // The table's address may already have its question mark; a second one would spoil the
    // parameters.
    if (!url.contains(QLatin1Char('?')))
        url += QLatin1Char('?');
    // The Id is the key behind the prefix "MDFe" set by fixarChave; only the key itself goes into
    // the parameter and the signature.
    const QString chave = ZIDeDFeUtil::CaracteresChave(mdfe.infMDFe.Id);
    // Production is written as 1 and any other environment as 2, giving chMDFe=<key>&tpAmb=1 for a
    // production manifest.
    QString parametros = QStringLiteral("chMDFe=") + chave + QStringLiteral("&tpAmb=")
                         + (mdfe.ide.tpAmb == TZIDeTipoAmbiente::taProducao ? QLatin1Char('1') : QLatin1Char('2'));
    if (mdfe.ide.tpEmis == TZIDeTipoEmissao::teContingencia) {
        // The certificate has to be loaded before the signature below, as nothing earlier in this
        // method needs it.
        SSL().CarregarCertificadoSeNecessario();
        // Only the key is signed, not the whole address. The result is Base64, plain ASCII, so the
        // Latin-1 conversion loses nothing.
        const QByteArray assinatura = SSL().CalcHash(chave.toUtf8(), dgstSHA1, outBase64, true).trimmed();
        parametros += QStringLiteral("&sign=") + QString::fromLatin1(assinatura);
    }
    return url + parametros;
}

} // namespace mdfe
