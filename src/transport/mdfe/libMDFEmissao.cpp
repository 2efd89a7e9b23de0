// The life of one MDF row at the tax authority: transmission (and contingency),
// the answer stored on the row, consultation, printing, cancellation, closure, the
// export and the e-mail to the drivers.
#include "transport/mdfe/libMDF.h"

#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/QVMail.h"
#include "app/libConfig.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/events/EventoMDFe.h"
#include "mdfe/model/MDFeClasses.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"
#include "mdfe/webservices/ZIDeMDFeWebServices.h"
#include "platform/core/Caminhos.h"
#include "platform/core/FusoHorario.h"
#include "transport/DocumentoTransporte.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace mdfe;

namespace {

using DocumentoTransporte::TTabela;

const QString kContingencia = QStringLiteral("Gerada em contingência, transmitir o mais rápido possível!");
constexpr int kPassosEmail = 6;

void progresso(int posicao, const QString &texto)
{
    if (Base && Base->OnProgresso)
        Base->OnProgresso(kPassosEmail, posicao, texto);
}

// The situations of a manifest the authority holds.
bool autoridadeTemOManifesto(int cStat) { return cStat == 100 || cStat == 101 || cStat == 132; }

// A manifest signed in contingency (tpEmis 2, in its key too): its DAMDFE, printed
// with that key, travels with the cargo.
bool assinadoEmContingencia(const TManifesto &m)
{
    return m.MDFe().ide.tpEmis == TZIDeTipoEmissao::teContingencia
           && ZIDeDFeUtil::ExtrairTipoEmissaoChave(m.NumID()) == 2;
}

// A row that no send or consultation has touched: status 0 and no reason, as a
// build leaves it. Its manifest was merely built and stored by a save.
bool rascunho(int cStat, const QString &xMotivo) { return cStat == 0 && xMotivo.trimmed().isEmpty(); }

// A row of status `cStat` and reason `xMotivo` holding `m` (none: null) is a
// manifest in contingency: 99, or a manifest signed in contingency whose 99 an
// earlier answer replaced, until the authority holds it (authorised, cancelled,
// closed). A draft a save built in contingency is not: nothing was printed.
bool contingenciaDaLinha(int cStat, const QString &xMotivo, const TManifesto *m)
{
    if (cStat == 99)
        return true;
    return m && !autoridadeTemOManifesto(cStat) && cStat != 135 && !rascunho(cStat, xMotivo)
           && assinadoEmContingencia(*m);
}

// Whether a row of status `cStat` and reason `xMotivo` whose stored XML is `guardado`
// (none: null) is in contingency (contingenciaDaLinha); a stored text that cannot be
// read holds no manifest. `guardado` is left at its start.
bool contingenciaDoGuardado(int cStat, const QString &xMotivo, QIODevice *guardado)
{
    if (cStat == 99)
        return true;
    if (!guardado)
        return false;
    TZIDeMDFe leitura;
    try {
        leitura.Manifestos().LoadFromStream(*guardado);
    } catch (const std::exception &) {
        // An unreadable stored text holds no manifest to keep.
    }
    guardado->seek(0);
    return contingenciaDaLinha(cStat, xMotivo,
                               leitura.Manifestos().Count() > 0 ? leitura.Manifestos().Items(0) : nullptr);
}

// The stored manifest of `guardado` into the component; false after telling the
// operator why when it holds none.
bool carregaGuardado(TZIDeMDFe &componente, QIODevice &guardado)
{
    if (componente.Manifestos().LoadFromStream(guardado))
        return true;
    TQVBase::Aviso(DocumentoTransporte::TextoXMLIlegivel(QStringLiteral("MDF"), componente.Manifestos().MotivoRecusa()));
    return false;
}

// "<status> - <reason>" of an answer, or the error's text when no answer came.
QString motivoDaResposta(int cStat, const QString &xMotivo, const QString &erro)
{
    if (cStat > 0)
        return QString::number(cStat) + QStringLiteral(" - ") + xMotivo.trimmed();
    return erro.trimmed().isEmpty() ? QStringLiteral("sem resposta da SEFAZ") : erro.trimmed();
}

// Prints what was stored: a printing failure is told and leaves the row as it is,
// so the DAMDFE can be printed again from the list.
void imprimeGravado(TManifesto &manifesto)
{
    try {
        manifesto.Imprimir();
    } catch (const std::exception &e) {
        TQVBase::Aviso(QStringLiteral("O MDF foi gravado, mas não foi possível imprimi-lo:\n") + QString::fromUtf8(e.what()));
    }
}

// The item of the authority's answer to the event sent, or null when the answer
// holds none (a request refused as a whole, or no answer at all).
const TRetInfEvento *respostaDoEvento(TZIDeMDFe &c)
{
    const TRetEventoMDFe &r = c.WebServices().EnvEvento().RespostaEvento();
    return r.retEvento.Count() > 0 ? &r.retEvento.GetItem(0)->RetInfEvento : nullptr;
}

// Sends the one event of the component's list: true when the authority registered it;
// otherwise the error's text (the technical one goes to the log).
bool enviaEvento(TZIDeMDFe &c, int idMDF, QString &erro)
{
    try {
        return c.EnviarEvento(1);
    } catch (const std::exception &e) {
        erro = TQVBase::TextoDoErro(e, QStringLiteral("MDF %1").arg(idMDF));
    }
    return false;
}

} // namespace

bool TMDF::CarregaXML(QIODevice &stream)
{
    // The whole state at once: what the operation decides on is what its writes are
    // made from.
    DocumentoTransporte::TEstado e =
        DocumentoTransporte::LerEstado(dm(), TTabela::MDF, ID_MDF, false, QStringLiteral("Erro ao carregar XML!\r"));
    stream.write(e.xml.toUtf8());
    stream.seek(0);
    CHAVE = e.chave;
    CSTAT = e.cStat;
    m_motivoGuardado = e.xMotivo;
    const bool temXML = !e.xml.trimmed().isEmpty();
    m_estado = std::move(e);
    m_idEstado = ID_MDF;
    return temXML;
}

DocumentoTransporte::TRetorno TMDF::retorno(TZIDeMDFe &componente, int modo, const QString &chaveReserva,
                                            const QString &causa)
{
    DocumentoTransporte::TRetorno r;
    if (modo == 1) {
        const TMDFeRecepcao &envio = componente.WebServices().Enviar();
        r.cStat = envio.cStat;
        r.nProt = envio.Protocolo;
        r.xMotivo = envio.xMotivo;
    } else if (modo == 2) {
        const TMDFeConsulta &consulta = componente.WebServices().Consulta();
        r.cStat = consulta.cStat;
        r.nProt = consulta.Protocolo;
        r.xMotivo = consulta.xMotivo;
    } else if (modo == 3) {
        r.cStat = 99;
        r.xMotivo = kContingencia;
    }
    if (modo >= 1 && modo <= 3 && r.cStat == 0)
        r.xMotivo = DocumentoTransporte::MotivoSemStatus(causa);

    TManifesto *m = componente.Manifestos().Count() > 0 ? componente.Manifestos().Items(0) : nullptr;
    r.xml = m ? m->XMLOriginal() : QString();
    const QString chave = m ? m->NumID() : QString();
    r.chave = chave.size() == 44 ? chave : chaveReserva;
    // An authorisation counts only with the protocol the component took into this very
    // manifest (the send's status is set before its checks). (Without a manifest there
    // is nothing to store: SalvarRetorno refuses the empty XML.)
    if ((modo == 1 || modo == 2) && m)
        DocumentoTransporte::ConfereAutorizacao(r, m->MDFe().procMDFe,
                                                {chave, m->MDFe().signature.DigestValue, m->MDFe().ide.tpAmb});
    return r;
}

bool TMDF::GravaRetorno(TZIDeMDFe &componente, int modo, const QString &chaveReserva, const QString &causa)
{
    return guardaRetorno(retorno(componente, modo, chaveReserva, causa), modo, causa);
}

bool TMDF::guardaRetorno(const DocumentoTransporte::TRetorno &r, int modo, const QString &causa)
{
    CSTAT = r.cStat;
    NPROT = r.nProt;
    XMOTIVO = r.xMotivo;
    const auto grava = [&] { DocumentoTransporte::SalvarRetorno(dm(), TTabela::MDF, ID_MDF, r); };
    bool gravado = false;
    if (modo == 1 || modo == 2) {
        // An answer of the authority: when the row stays held at another terminal, the
        // operator learns that "Consultar" brings it back.
        DocumentoTransporte::GuardaResposta(motivoDaResposta(r.cStat, r.xMotivo, causa), [&] {
            // The authorisation of the manifest sent is kept with it over another build
            // of its key stored meanwhile; any other answer only over the row as read.
            gravado = MudaEstado(grava, modo == 1 && DocumentoTransporte::Autorizacao(r.cStat) ? r.chave : QString());
        });
    } else {
        gravado = MudaEstado(grava);
    }
    if (!gravado)
        return false;
    CHAVE = r.chave;
    return true;
}

bool TMDF::carregaManifesto(TZIDeMDFe &componente, bool configura)
{
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    if (!CarregaXML(buf)) {
        TQVBase::Aviso(DocumentoTransporte::TextoSemXML());
        return false;
    }
    if (!carregaGuardado(componente, buf))
        return false;
    if (configura)
        ConfiguraMDFe(componente);
    return true;
}

bool TMDF::carregaLido(TZIDeMDFe &componente)
{
    if (!m_estado || m_estado->xml.trimmed().isEmpty()) {
        TQVBase::Aviso(DocumentoTransporte::TextoSemXML());
        return false;
    }
    QBuffer guardado;
    guardado.setData(m_estado->xml.toUtf8());
    guardado.open(QIODevice::ReadOnly);
    if (!carregaGuardado(componente, guardado))
        return false;
    ConfiguraMDFe(componente);
    return true;
}

DocumentoTransporte::TRespostaDaChave TMDF::ConsultaChaveEnviada(const QString &naoFeito)
{
    using DocumentoTransporte::TRespostaDaChave;
    if (!m_estado || m_idEstado != ID_MDF) {
        QBuffer lido;
        lido.open(QIODevice::ReadWrite);
        CarregaXML(lido);
    }
    // The manifest stored, the one the authority may hold: its key is the one queried.
    TZIDeMDFe componente;
    if (!carregaLido(componente))
        return TRespostaDaChave::SemDecisao;
    TManifesto &manifesto = *componente.Manifestos().Items(0);
    const QString chave = manifesto.NumID();
    QString causa;
    try {
        componente.Consultar(QString(), false);
    } catch (const std::exception &e) {
        // No answer, or one that could not be taken (a digest that is not the
        // manifest's): no decision on it.
        causa = TQVBase::TextoDoErro(e, QStringLiteral("MDF %1").arg(ID_MDF));
    }
    const TMDFeConsulta &consulta = componente.WebServices().Consulta();
    // An authorisation only with the protocol of the manifest queried.
    const DocumentoTransporte::TRetorno r = retorno(componente, 2);
    const TRespostaDaChave resposta =
        causa.isEmpty() ? DocumentoTransporte::RespostaDaChave(TTabela::MDF, r) : TRespostaDaChave::SemDecisao;
    const QString ouvida = motivoDaResposta(consulta.cStat, consulta.xMotivo, causa);
    switch (resposta) {
    case TRespostaDaChave::Desconhecido:
        return resposta;
    case TRespostaDaChave::SemDecisao: {
        // The authorisation of another manifest under the key: the authority holds
        // another build of it, for good (read before its digest was refused, when it was).
        if (const TRetConsSitMDFe *ret = consulta.Resposta();
            ret
            && ProtocoloDFe::AutorizaOutroDocumento(ret->protMDFe(), consulta.cStat,
                                                    {chave, manifesto.MDFe().signature.DigestValue,
                                                     manifesto.MDFe().ide.tpAmb})) {
            TQVBase::Aviso(ProtocoloDFe::TextoAutorizacaoDeOutroDocumento(chave, ret->protMDFe().nProt,
                                                                          ret->protMDFe().dhRecbto, true));
            return resposta;
        }
        QString dita = ouvida;
        if (r.mantemDocumento)
            dita += QStringLiteral(", com o protocolo de outro documento");
        else if (consulta.cStat > 0 && !causa.isEmpty())
            dita += QStringLiteral(": ") + causa;
        TQVBase::Aviso(ProtocoloDFe::TextoSemDecisaoDaChave(chave, dita, naoFeito));
        return resposta;
    }
    case TRespostaDaChave::Autorizado:
    case TRespostaDaChave::Decidido:
        break;
    }
    // Stored as the consultation stores it, only over the row as it was read.
    if (!guardaRetorno(r, 2, QString())) {
        TQVBase::Aviso(TextoAlteradoEmOutroTerminal(
            QStringLiteral("A resposta da consulta (%1) não foi guardada: consulte o MDF de novo.").arg(ouvida)));
        return TRespostaDaChave::SemDecisao;
    }
    ConfiguracaoDFe::AvisaArquivosNaoGravados(componente, r.cStat, r.xMotivo);
    if (resposta == TRespostaDaChave::Autorizado) {
        // The DAMDFE of the authorised manifest, as after its send.
        TZIDeMDFeDAMDFeRL damdfe;
        ConfiguraDAMDFE(damdfe);
        componente.SetDAMDFE(&damdfe);
        imprimeGravado(manifesto);
        componente.SetDAMDFE(nullptr);
    }
    return resposta;
}

void TMDF::enviaGuardado(TZIDeMDFe &componente)
{
    // The document signed under contingency goes as it was printed: same key, same
    // signature, not written again.
    componente.Manifestos().Validar();
    componente.WebServices().Envia(QStringLiteral("1"));
}

void TMDF::Transmite(int id, int cstat)
{
    TConfig &cfg = config();
    const TChavesDaLoja chaves(cfg); // the shop's switches as stored now, for the whole road
    TZIDeMDFe componente;
    ID_MDF = id;
    QBuffer guardado;
    guardado.open(QIODevice::ReadWrite);
    const bool temXML = CarregaXML(guardado);
    // The row as read decides: a manifest the authority settled is neither built nor
    // sent again. When the caller decided on another status (the list's row), another
    // terminal stored it since.
    if (!m_estado->existe || DocumentoTransporte::Liquidado(CSTAT)) {
        if (m_estado->existe && CSTAT == cstat)
            TQVBase::Aviso(DocumentoTransporte::MotivoLiquidado(CSTAT));
        else
            TQVBase::Aviso(
                TextoAlteradoEmOutroTerminal(QStringLiteral("Nada foi enviado à SEFAZ: confira o MDF na lista.")));
        return;
    }
    // The row's own status counts too, and so does its stored document: a
    // contingency document is never rebuilt (one that cannot be read is built again).
    const bool emContingencia =
        cstat == 99 || contingenciaDoGuardado(CSTAT, m_motivoGuardado, temXML ? &guardado : nullptr);
    if (emContingencia && cfg.NF_Contigencia()) {
        TQVBase::Aviso(QStringLiteral("O sistema se encontra em modo de \"CONTINGÊNCIA\", favor entrar em contato com "
                                      "o suporte e solicitar a alteração do modo de emissão fiscal para \"NORMAL\"!"));
        return;
    }
    // The manifest built and sent before may be at the authority: its key is queried
    // before anything is built, and only a key the authority does not know is built and
    // sent again. (A manifest in contingency is sent as it was signed, never rebuilt;
    // with contingency on, the road goes as it always did.)
    if (!emContingencia && !cfg.NF_Contigencia() && DocumentoTransporte::AguardaConsulta(*m_estado)) {
        const DocumentoTransporte::TRespostaDaChave resposta =
            ConsultaChaveEnviada(QStringLiteral("Nada foi gerado, enviado nem gravado"));
        if (resposta == DocumentoTransporte::TRespostaDaChave::Decidido)
            DocumentoTransporte::RecusaLiquidado(CSTAT);
        if (resposta != DocumentoTransporte::TRespostaDaChave::Desconhecido)
            return;
    }
    if (emContingencia) {
        if (!temXML) {
            TQVBase::Aviso(DocumentoTransporte::TextoSemXML());
            return;
        }
        if (!carregaGuardado(componente, guardado))
            return;
        ConfiguraMDFe(componente);
        componente.Configuracoes().Geral().setFormaEmissao(TZIDeTipoEmissao::teOffLine);
    } else {
        GeraMDFe(componente, true);
        // Over the row as it was read: while the build's warning waited, another
        // terminal may have printed it (its DAMDFE travels under the stored key) or
        // sent it.
        if (!GravaRetorno(componente, 0)) {
            TQVBase::Aviso(TextoAlteradoEmOutroTerminal(
                QStringLiteral("Nada foi enviado à SEFAZ: confira o MDF na lista antes de transmiti-lo de novo.")));
            return;
        }
    }

    TZIDeMDFeDAMDFeRL damdfe;
    ConfiguraDAMDFE(damdfe);
    componente.SetDAMDFE(&damdfe);
    if (cfg.NF_Contigencia()) {
        if (!GravaRetorno(componente, 3)) {
            TQVBase::Aviso(TextoAlteradoEmOutroTerminal(
                QStringLiteral("O DAMDFE não foi impresso: confira o MDF na lista antes de transmiti-lo de novo.")));
            return;
        }
        imprimeGravado(*componente.Manifestos().Items(0));
        return;
    }

    // Decided again under the row's lock right before the send: a row another
    // terminal changed since it was read or stored here is not sent. A manifest built
    // here is marked in the same move as on its way to the authority (written ahead:
    // a program stopped during the call leaves the mark too), so that it is never
    // built again before its key is queried. A manifest in contingency keeps its 99.
    const auto marcaEnviado = [&] {
        const TManifesto &m = *componente.Manifestos().Items(0);
        DocumentoTransporte::TRetorno marca;
        marca.chave = m.NumID();
        marca.xMotivo = ProtocoloDFe::MotivoSemResposta();
        marca.xml = m.XMLOriginal();
        DocumentoTransporte::SalvarRetorno(dm(), TTabela::MDF, ID_MDF, marca);
    };
    if (!MudaEstado(emContingencia ? std::function<void()>() : std::function<void()>(marcaEnviado))) {
        TQVBase::Aviso(TextoAlteradoEmOutroTerminal(
            QStringLiteral("Nada foi enviado à SEFAZ: confira o MDF na lista antes de transmiti-lo de novo.")));
        return;
    }
    QString causa;
    try {
        componente.WebServices().Enviar().Limpar();
        if (emContingencia)
            enviaGuardado(componente);
        else
            componente.Enviar(QStringLiteral("1"), false, false);
    } catch (const std::exception &e) {
        // The row keeps the operator's sentence; the technical text goes to the log.
        causa = TQVBase::TextoDoErro(e, QStringLiteral("MDF %1").arg(id));
    }
    const TMDFeRecepcao &envio = componente.WebServices().Enviar();
    // The answer as the row would store it: an authorisation only with the protocol of
    // the manifest sent.
    DocumentoTransporte::TRetorno r = retorno(componente, 1, QString(), causa);
    // No answer to a request that may have reached the authority: the row keeps the
    // manifest sent with the mark, and its cause. One that never left stores its
    // failure, as it always did.
    const bool semResposta = !emContingencia && r.cStat == 0 && !r.mantemDocumento && envio.PodeTerChegado();
    if (semResposta)
        r.xMotivo = ProtocoloDFe::MotivoSemResposta(causa);
    const QString resposta =
        r.mantemDocumento ? r.xMotivo : motivoDaResposta(envio.cStat, envio.xMotivo, causa);
    if (emContingencia && !autoridadeTemOManifesto(r.cStat)) {
        // Until the authority holds it, the document printed in contingency stays the
        // one to send under its key: the row keeps its status (99) and its XML,
        // whatever the refusal (a duplicity included).
        TQVBase::Aviso(QStringLiteral("O MDF continua em contingência (99) e deve ser transmitido de novo:\n")
                       + resposta);
        return;
    }
    // Only over the row as this send left it (or, for a manifest in contingency, as it
    // was read): another send's answer stored meanwhile, an authorisation above all,
    // is never replaced.
    if (!guardaRetorno(r, 1, causa)) {
        TQVBase::Aviso(TextoAlteradoEmOutroTerminal(
            QStringLiteral("A resposta da SEFAZ a este envio não foi guardada (%1): consulte o MDF na lista.")
                .arg(resposta)));
        return;
    }
    // Stored as decided: a file of the answer this machine could not write is told
    // beside, and the DAMDFE of an authorisation is printed all the same.
    ConfiguracaoDFe::AvisaArquivosNaoGravados(componente, r.cStat, r.xMotivo);
    // Stored as sent but not authorised: the operator queries the key; nothing printed.
    if (r.mantemDocumento)
        TQVBase::Aviso(DocumentoTransporte::TextoSemProtocolo(TTabela::MDF, r.xMotivo, causa));
    else if (CSTAT == 100)
        imprimeGravado(*componente.Manifestos().Items(0));
    else if (semResposta)
        TQVBase::Aviso(DocumentoTransporte::TextoSemResposta(TTabela::MDF, causa));
    else
        TQVBase::Aviso(DocumentoTransporte::TextoNaoAutorizado(TTabela::MDF, envio.cStat, envio.xMotivo, causa));
}

void TMDF::Consulta()
{
    TZIDeMDFe componente;
    if (!carregaManifesto(componente, true))
        return;
    TManifesto &manifesto = *componente.Manifestos().Items(0);
    const bool emContingencia = contingenciaDaLinha(CSTAT, m_motivoGuardado, &manifesto);
    // A draft built in contingency never left the shop: an answer stored there would
    // pass it for a manifest that travels with the cargo.
    const bool rascunhoEmContingencia = rascunho(CSTAT, m_motivoGuardado) && assinadoEmContingencia(manifesto);
    componente.Consultar(QString(), false);
    const TMDFeConsulta &consulta = componente.WebServices().Consulta();
    // An authorisation only with the protocol of the manifest queried.
    const DocumentoTransporte::TRetorno r = retorno(componente, 2);
    // Until the authority holds it, the row stays as it was and the answer is told.
    if ((emContingencia || rascunhoEmContingencia) && !autoridadeTemOManifesto(r.cStat)) {
        TQVBase::Aviso((emContingencia ? QStringLiteral("O MDF continua em contingência (99) e deve ser transmitido:\n")
                                       : QStringLiteral("Este MDF ainda não foi transmitido nem impresso: foi apenas "
                                                        "gravado em contingência e continua pendente.\nResposta da "
                                                        "consulta: "))
                       + motivoDaResposta(consulta.cStat, consulta.xMotivo, QString()));
        return;
    }
    // Over a manifest the authority settled, only its decision on the key is stored.
    if (!DocumentoTransporte::AceitaConsulta(dm(), TTabela::MDF, ID_MDF, *m_estado, r))
        return;
    // Only over the row that still holds what was queried (its key above all).
    if (!guardaRetorno(r, 2, QString())) {
        TQVBase::Aviso(TextoAlteradoEmOutroTerminal(
            QStringLiteral("A resposta da consulta (%1) não foi guardada: consulte o MDF de novo.")
                .arg(motivoDaResposta(consulta.cStat, consulta.xMotivo, QString()))));
        return;
    }
    ConfiguracaoDFe::AvisaArquivosNaoGravados(componente, r.cStat, r.xMotivo);
}

bool TMDF::ManifestoEntregue()
{
    QBuffer guardado;
    guardado.open(QIODevice::ReadWrite);
    const bool temXML = CarregaXML(guardado);
    return contingenciaDoGuardado(CSTAT, m_motivoGuardado, temXML ? &guardado : nullptr);
}

bool TMDF::entregaRascunhoEmContingencia(const TManifesto &manifesto, const QString &naoEntregue)
{
    if (!rascunho(CSTAT, m_motivoGuardado) || !assinadoEmContingencia(manifesto))
        return true;
    // Only the status, its reason and the protocol: the key and the XML are the ones
    // the printout carries. Decided on the row as the printout loaded it, key and XML
    // included: a protocol or a new manifest another terminal stored since is kept,
    // and this stale document does not leave.
    if (!MudaEstado([&] {
            dm().Comando(QStringLiteral("UPDATE MDF SET CSTAT = 99, XMOTIVO = :XMOTIVO, NPROT = '' WHERE ID = :ID"),
                         {{QStringLiteral("XMOTIVO"), kContingencia}, {QStringLiteral("ID"), ID_MDF}},
                         QStringLiteral("Erro ao Atualizar status do MDF!\r"));
        })) {
        TQVBase::Aviso(TextoAlteradoEmOutroTerminal(naoEntregue + QStringLiteral(": confira o MDF na lista.")));
        return false;
    }
    CSTAT = 99;
    NPROT.clear();
    XMOTIVO = kContingencia;
    return true;
}

void TMDF::Imprime()
{
    TZIDeMDFe componente;
    if (!carregaManifesto(componente, false))
        return;
    if (!entregaRascunhoEmContingencia(*componente.Manifestos().Items(0), QStringLiteral("O DAMDFE não foi impresso")))
        return;
    TZIDeMDFeDAMDFeRL damdfe;
    ConfiguraDAMDFE(damdfe);
    componente.SetDAMDFE(&damdfe);
    const QString logo = Caminhos::CaminhoArmazenado(config().NF_Local_LogoNFe(), config().pastaPrograma());
    if (!logo.isEmpty() && QFileInfo(logo).isFile())
        damdfe.Logo = logo;
    // The row keeps the authorisation's status after a cancellation: its event tells.
    damdfe.Cancelada = DocumentoTransporte::Cancelado(dm(), TTabela::MDF, ID_MDF);
    for (int i = 0; i < componente.Manifestos().Count(); ++i)
        componente.Manifestos().Items(i)->Imprimir();
}

bool TMDF::guardaEventoDaChave(const QString &chave, const QString &xml, const QString &erro)
{
    TGuardaTransacao guarda(dm().Transacao());
    const DocumentoTransporte::TEstado atual = DocumentoTransporte::LerEstado(dm(), TTabela::MDF, ID_MDF, true, erro);
    const bool daChave = atual.existe && atual.chave == chave;
    if (daChave)
        DocumentoTransporte::InserirEvento(dm(), TTabela::MDF, ID_MDF, xml, erro);
    guarda.commit();
    return daChave;
}

void TMDF::Cancela()
{
    QString justificativa = QStringLiteral("MDF Cancelada devido a erro nos dados.");
    TQVInput entrada;
    if (!entrada.PedeTexto(QStringLiteral("Cancelamento de MDF"), QStringLiteral("Digite a justificativa..."), false,
                           justificativa))
        return;
    TZIDeMDFe componente;
    if (!carregaManifesto(componente, true))
        return;
    TInfEvento &inf = componente.EventoMDFe().Evento.New()->InfEvento;
    inf.dhEvento = Agora();
    inf.tpEvento = TZIDeTipoEvento::teCancelamento;
    inf.detEvento.xJust = justificativa;

    QString erro;
    const bool registrado = enviaEvento(componente, ID_MDF, erro);
    const TRetInfEvento *r = respostaDoEvento(componente);
    if (!registrado || !r || (r->cStat != 135 && r->cStat != 136)) {
        TQVBase::Aviso(QStringLiteral("Cancelamento do MDF não registrado:\n")
                       + (r ? motivoDaResposta(r->cStat, r->xMotivo, erro) : motivoDaResposta(0, QString(), erro)));
        return;
    }
    // The event changes nothing of the row's state (the status follows at the next
    // consultation), and the authority has registered it: it is kept beside the
    // manifest whose key it names, whatever else another terminal stored on the row
    // meanwhile (the cancelled DAMDFE is told by it).
    // A row held at another terminal past the wait: the operator learns that the
    // authority's answer was not stored.
    bool guardado = false;
    DocumentoTransporte::GuardaResposta(motivoDaResposta(r->cStat, r->xMotivo, QString()), [&] {
        guardado = guardaEventoDaChave(componente.Manifestos().Items(0)->NumID(), r->XML,
                                       QStringLiteral("Erro ao salvar evento de cancelamento!\r"));
    });
    if (!guardado) {
        TQVBase::Aviso(TextoAlteradoEmOutroTerminal(
            QStringLiteral("O cancelamento foi registrado na SEFAZ, mas o MDF desta linha já não é o cancelado: "
                           "consulte-o na lista."),
            QStringLiteral("o evento não foi gravado")));
        return;
    }
    ConfiguracaoDFe::AvisaArquivosNaoGravados(componente, r->cStat, r->xMotivo);
}

void TMDF::Encerra()
{
    TConfig &cfg = config();
    TZIDeMDFe componente;
    if (!carregaManifesto(componente, true))
        return;
    TManifesto &manifesto = *componente.Manifestos().Items(0);
    const TMDFe &m = manifesto.MDFe();
    // The closure happens at the first unloading place.
    if (m.infDoc.infMunDescarga.Count() == 0 || m.infDoc.infMunDescarga.GetItem(0)->cMunDescarga <= 0) {
        TQVBase::Aviso(QStringLiteral("O MDF não tem município de descarga: não é possível encerrá-lo."));
        return;
    }
    const int cMun = m.infDoc.infMunDescarga.GetItem(0)->cMunDescarga;
    TInfEvento &inf = componente.EventoMDFe().Evento.New()->InfEvento;
    inf.chMDFe = manifesto.NumID();
    inf.CNPJ = cfg.CNPJEmissor();
    const QDateTime agora = Agora();
    inf.dhEvento = agora;
    inf.tpEvento = TZIDeTipoEvento::teEncerramento;
    inf.nSeqEvento = 1;
    inf.detEvento.nProt = m.procMDFe.nProt;
    // The issuer's date of the closing moment, the one its dhEvento is written in: a
    // machine whose clock runs in UTC or abroad would date an evening closure the day
    // after.
    inf.detEvento.dtEnc = MomentoNoFuso(agora, CodigoUFparaUF(inf.ObterCOrgao()),
                                        componente.Configuracoes().WebServices().TimeZoneConf())
                              .date();
    inf.detEvento.cMun = cMun;
    inf.detEvento.cUF = cMun / 100000;

    QString erro;
    const bool enviado = enviaEvento(componente, ID_MDF, erro);
    const TRetInfEvento *r = respostaDoEvento(componente);
    if (!r) {
        TQVBase::Aviso(QStringLiteral("Falha no encerramento do MDF:\n") + motivoDaResposta(0, QString(), erro));
        return;
    }
    int status = r->cStat;
    QString motivo = r->xMotivo;
    const QString xml = r->XML;
    // Closed before: the authority already holds the closure.
    if (status == 631) {
        status = 135;
        motivo = QStringLiteral("Evento registrado e vinculado ao MDF-e");
    } else if ((status == 135 || status == 136) && !enviado) {
        // A registration that is not this event's (key, type, sequence) registers nothing.
        status = 0;
    }
    if (status != 101 && status != 132 && status != 135) {
        TQVBase::Aviso(QStringLiteral("Encerramento do MDF não registrado:\n")
                       + motivoDaResposta(r->cStat, r->xMotivo, erro));
        return;
    }
    // Status and event together: the row never says closed without its event; and
    // only from the authorised row as it was read. A row another terminal changed
    // meanwhile keeps what it holds; the event the authority registered is kept
    // beside the manifest whose key it names all the same.
    // (a row held at another terminal past the wait: the operator learns that the
    // authority's answer was not stored)
    const QString resposta = motivoDaResposta(r->cStat, r->xMotivo, QString());
    bool gravado = false;
    DocumentoTransporte::GuardaResposta(resposta, [&] {
        gravado = MudaEstado([&] {
            dm().Comando(QStringLiteral("UPDATE MDF SET CSTAT = :CSTAT, XMOTIVO = :XMOTIVO WHERE ID = :ID"),
                         {{QStringLiteral("CSTAT"), status},
                          {QStringLiteral("XMOTIVO"), motivo.left(255)},
                          {QStringLiteral("ID"), ID_MDF}},
                         QStringLiteral("Erro ao Atualizar status do MDF!\r"));
            DocumentoTransporte::InserirEvento(dm(), TTabela::MDF, ID_MDF, xml,
                                              QStringLiteral("Erro ao salvar evento de encerramento!\r"));
        });
    });
    if (!gravado) {
        bool guardado = false;
        DocumentoTransporte::GuardaResposta(resposta, [&] {
            guardado = guardaEventoDaChave(manifesto.NumID(), xml,
                                           QStringLiteral("Erro ao salvar evento de encerramento!\r"));
        });
        TQVBase::Aviso(TextoAlteradoEmOutroTerminal(
            QStringLiteral("O encerramento foi registrado na SEFAZ%1: consulte o MDF na lista.")
                .arg(guardado ? QStringLiteral(" e o evento foi guardado") : QString()),
            QStringLiteral("a situação do MDF não foi gravada")));
        return;
    }
    CSTAT = status;
    XMOTIVO = motivo;
    ConfiguracaoDFe::AvisaArquivosNaoGravados(componente, r->cStat, r->xMotivo);

    TZIDeMDFeDAMDFeRL damdfe;
    ConfiguraDAMDFE(damdfe);
    componente.SetDAMDFE(&damdfe);
    try {
        componente.ImprimirEvento();
    } catch (const std::exception &e) {
        TQVBase::Aviso(QStringLiteral("O encerramento foi gravado, mas não foi possível imprimi-lo:\n")
                       + QString::fromUtf8(e.what()));
    }
}

QString TMDF::exportaArquivos(TZIDeMDFe &componente, const QString &pasta)
{
    TManifesto &manifesto = *componente.Manifestos().Items(0);
    CHAVE = manifesto.NumID();
    TZIDeMDFeDAMDFeRL damdfe;
    ConfiguraDAMDFE(damdfe);
    componente.SetDAMDFE(&damdfe);
    const QString pdf = DocumentoTransporte::ExportarArquivos(
        damdfe, pasta, CHAVE, [&] { damdfe.ImprimirDAMDFePDF(&manifesto.MDFe()); },
        [&](const QString &arquivo) { return componente.Manifestos().GravarXML(arquivo); });
    componente.SetDAMDFE(nullptr);
    return pdf;
}

void TMDF::Exporta()
{
    TZIDeMDFe componente;
    if (!carregaManifesto(componente, false))
        return;
    if (!entregaRascunhoEmContingencia(*componente.Manifestos().Items(0),
                                       QStringLiteral("O DAMDFE e o XML não foram exportados")))
        return;
    exportaArquivos(componente, DocumentoTransporte::PastaExportacao(Local, config().pastaPrograma()));
}

void TMDF::EnviaEmailMotoristas()
{
    TConfig &cfg = config();
    const QString empresa = cfg.EmailEmissor().trimmed();
    QStringList destinatarios{empresa};

    // A folder of this e-mail only, removed afterwards: nothing of an earlier run is sent.
    progresso(1, QStringLiteral("Definindo Locais..."));
    QTemporaryDir pasta(QDir(cfg.pastaPrograma()).filePath(QStringLiteral("temp_MDF-XXXXXX")));
    if (!pasta.isValid()) {
        TQVBase::Aviso(QStringLiteral("Não foi possível criar a pasta temporária: ") + pasta.errorString());
        return;
    }
    Aguardar(3000);

    progresso(2, QStringLiteral("Exportando MDF selecionada..."));
    TZIDeMDFe componente;
    if (!carregaManifesto(componente, false))
        return;
    if (componente.Manifestos().Items(0)->cStat() != 100) {
        TQVBase::Aviso(QStringLiteral("Só é permitido o envio de MDFs autorizadas!"));
        return;
    }
    const QString arqPdf = exportaArquivos(componente, pasta.path());
    const QString arqXml = QDir(pasta.path()).filePath(CHAVE + QStringLiteral(".xml"));

    Aguardar(3000);
    progresso(3, QStringLiteral("Pegando dados dos Motoristas..."));
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT EMAIL FROM MDF_CONDUTORES WHERE ID_MDF = :ID_MDF AND "
                                               "CHARACTER_LENGTH(EMAIL) > 0 ORDER BY ID"),
                                {{QStringLiteral("ID_MDF"), ID_MDF}},
                                QStringLiteral("Erro ao buscar email dos condutores!\r"));
    QStringList motoristas;
    for (; !q.eof(); q.proximo())
        motoristas << q.campo(QStringLiteral("EMAIL")).asString().trimmed();
    dm().Query().fecha();
    if (!motoristas.isEmpty()) {
        destinatarios = motoristas;
    } else {
        QString email = empresa;
        TQVInput entrada;
        if (!entrada.PedeTexto(QStringLiteral("Email do Motorista"), QStringLiteral("Digite o email do Motorista"),
                               true, email))
            return;
        destinatarios = QStringList{email.trimmed()};
    }

    progresso(4, QStringLiteral("Verificando arquivos..."));
    Aguardar(3000);
    if (!QFileInfo(arqXml).size() || !QFileInfo(arqPdf).size()) {
        TQVBase::Aviso(QStringLiteral("Falha ao gerar os arquivos!"));
        return;
    }

    progresso(5, QStringLiteral("Enviando Email..."));
    TQVMail mail;
    mail.setTipoEmail(tpMDF);
    mail.setRazaoEmissor(cfg.RazaoEmissor());
    mail.setEmailEmissor(cfg.EmailEmissor());
    mail.setAddDestinatarios(empresa);
    for (const QString &d : std::as_const(destinatarios))
        if (!d.isEmpty() && d.compare(empresa, Qt::CaseInsensitive) != 0)
            mail.setAddDestinatarios(d);
    mail.setAddAnexos(arqPdf + QLatin1Char('|') + QFileInfo(arqPdf).fileName());
    mail.setAddAnexos(arqXml + QLatin1Char('|') + QFileInfo(arqXml).fileName());
    if (!mail.Enviar())
        return;
    progresso(6, QStringLiteral("Email enviado com sucesso!!!"));
    TQVBase::Aviso(QStringLiteral("Email enviado com sucesso!"));
}
