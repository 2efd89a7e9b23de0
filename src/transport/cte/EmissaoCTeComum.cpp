// The issuing steps the CT-e and the CT-e OS take alike on the CT-e component.
#include "transport/cte/EmissaoCTeComum.h"

#include "app/QVBase.h"
#include "app/QVInput.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/events/EventoCTe.h"
#include "cte/model/CTeClasses.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/webservices/ZIDeCTeWebServices.h"
#include "dfe/ZIDeEventoDFe.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "fiscal/ConfiguracaoDFe.h"

#include <QBuffer>

using namespace cte;

namespace CTeComum {

bool CarregaDocumento(TZIDeCTe &componente, const LeituraXML &carregaXML, const std::function<void()> &configura,
                      const QString &nome)
{
    QBuffer guardado;
    guardado.open(QIODevice::ReadWrite);
    if (!carregaXML(guardado)) {
        TQVBase::Aviso(DocumentoTransporte::TextoSemXML());
        return false;
    }
    if (configura)
        configura();
    if (!componente.Conhecimentos().LoadFromStream(guardado)) {
        TQVBase::Aviso(DocumentoTransporte::TextoXMLIlegivel(nome, componente.Conhecimentos().MotivoRecusa()));
        return false;
    }
    return true;
}

DocumentoTransporte::TRetorno Retorno(TZIDeCTe &componente, int modo, const QString &chaveReserva,
                                      const QString &nome)
{
    DocumentoTransporte::TRetorno r;
    Conhecimento *doc = componente.Conhecimentos().Count() > 0 ? componente.Conhecimentos().Items(0) : nullptr;
    if (modo == 1) {
        const TProcCTe *prot = doc ? &doc->CTe().procCTe : nullptr;
        const TCTeRecepcao &envio = componente.WebServices().Recepcao();
        if (prot && prot->cStat > 0) {
            r.cStat = prot->cStat;
            r.nProt = prot->nProt;
            r.xMotivo = prot->xMotivo;
        } else {
            // A rejection comes without a protocol for the document: the send's own
            // status. (An authorisation that did not reach the document is checked below.)
            r.cStat = envio.cStat;
            r.xMotivo = envio.xMotivo;
        }
    } else if (modo == 2) {
        const TCTeConsulta &consulta = componente.WebServices().Consulta();
        r.cStat = consulta.cStat;
        r.nProt = consulta.Protocolo;
        r.xMotivo = consulta.XMotivo;
    }
    if (modo > 0 && r.cStat == 0)
        r.xMotivo = DocumentoTransporte::MotivoSemStatus();
    if (!doc)
        throw EZIDeCTeException(QStringLiteral("Erro ao salvar retorno!\rNenhum %1 carregado.").arg(nome));
    r.chave = doc->NumID();
    if (r.chave.isEmpty())
        r.chave = chaveReserva.trimmed();
    r.xml = doc->XMLOriginal();
    if (modo > 0) {
        // An authorisation counts only with the protocol the component took into this
        // very document.
        const TProcCTe &p = doc->CTe().procCTe;
        TCamposProtocolo protocolo;
        protocolo.tpAmb = p.tpAmb;
        protocolo.chDFe = p.chCTe;
        protocolo.nProt = p.nProt;
        protocolo.digVal = p.digVal;
        protocolo.cStat = p.cStat;
        DocumentoTransporte::ConfereAutorizacao(
            r, protocolo, {doc->NumID(), doc->CTe().signature.DigestValue, doc->CTe().ide.tpAmb});
    }
    return r;
}

QString MotivoRecusaReenvio(int cStat)
{
    switch (cStat) {
    case 100: return QStringLiteral("Já autorizada!");
    case 101: return QStringLiteral("Cancelada!");
    default: return {};
    }
}

bool RecusaReenvio(int cStat)
{
    const QString motivo = MotivoRecusaReenvio(cStat);
    if (motivo.isEmpty())
        return false;
    TQVBase::Aviso(motivo);
    return true;
}

bool GuardaRetorno(TDataModulo &dm, DocumentoTransporte::TLinhaLida &linha, int id, int modo,
                   const DocumentoTransporte::TRetorno &r)
{
    const auto grava = [&] { DocumentoTransporte::SalvarRetorno(dm, linha.tabela(), id, r); };
    if (modo == 0)
        return linha.muda(dm, id, grava);
    bool gravado = false;
    DocumentoTransporte::GuardaResposta(DocumentoTransporte::TextoResposta(r.cStat, r.xMotivo), [&] {
        const bool autorizacao = modo == 1 && DocumentoTransporte::Autorizacao(r.cStat);
        gravado = linha.muda(dm, id, grava, autorizacao ? r.chave : QString());
    });
    return gravado;
}

namespace {
// When the query's answer is the authorisation of another document under the key of
// the document loaded in `componente` (whether or not the component refused its
// digest), tells the operator what that means and returns true: the authority holds
// another build of the key for good. `aguardaConsulta`: the row awaits that query
// (DocumentoTransporte::AguardaConsulta), which then holds it back.
bool ContaOutroDocumento(TZIDeCTe &componente, bool aguardaConsulta)
{
    if (componente.Conhecimentos().Count() == 0)
        return false;
    TCTeConsulta &consulta = componente.WebServices().Consulta();
    const Conhecimento &doc = *componente.Conhecimentos().Items(0);
    const TCamposProtocolo &p = consulta.protCTe();
    if (!ProtocoloDFe::AutorizaOutroDocumento(p, consulta.cStat,
                                              {doc.NumID(), doc.CTe().signature.DigestValue, doc.CTe().ide.tpAmb}))
        return false;
    TQVBase::Aviso(ProtocoloDFe::TextoAutorizacaoDeOutroDocumento(doc.NumID(), p.nProt, p.dhRecbto, aguardaConsulta));
    return true;
}
} // namespace

bool ConsultaODocumento(TZIDeCTe &componente, const DocumentoTransporte::TLinhaLida &linha, int id,
                        const QString &localDoEvento)
{
    componente.WebServices().Consulta().LocalDoEvento = localDoEvento;
    const std::optional<DocumentoTransporte::TEstado> lido = linha.lido(id);
    try {
        componente.Consultar(QString(), false);
    } catch (const std::exception &) {
        if (ContaOutroDocumento(componente, lido && DocumentoTransporte::AguardaConsulta(*lido)))
            return false;
        throw;
    }
    return true;
}

TConsultaDaChave ConsultaChaveGuardada(TDataModulo &dm, const DocumentoDaLinha &d, int id, const QString &naoFeito)
{
    const std::optional<DocumentoTransporte::TEstado> antes = d.linha.lido(id);
    TZIDeCTe componente;
    // (reads the row again: the query goes for the document it holds now)
    if (!d.carrega(componente))
        return TConsultaDaChave::SemDecisao;
    if (antes && d.linha.lido(id) != antes)
        return TConsultaDaChave::Alterada;
    QString causa;
    try {
        componente.Consultar(QString(), false);
    } catch (const std::exception &e) {
        // No answer (or none that could be read) decides nothing.
        causa = TQVBase::TextoDoErro(e, QStringLiteral("%1 %2").arg(DocumentoTransporte::NomeTabela(d.tabela)).arg(id));
    }
    const DocumentoTransporte::TRetorno r = Retorno(componente, 2, QString(), d.nome);
    const DocumentoTransporte::TRespostaDaChave resposta = DocumentoTransporte::RespostaDaChave(d.tabela, r);
    using R = DocumentoTransporte::TRespostaDaChave;
    if (resposta == R::Desconhecido)
        return TConsultaDaChave::Desconhecida;
    if (resposta == R::SemDecisao) {
        // The authorisation of another document under the key is no matter of trying again.
        if (ContaOutroDocumento(componente, true))
            return TConsultaDaChave::SemDecisao;
        QString texto;
        if (r.cStat > 0)
            texto = DocumentoTransporte::TextoResposta(r.cStat, r.xMotivo);
        else if (r.mantemDocumento) // an authorisation of another document
            texto = r.xMotivo;
        else if (!causa.isEmpty())
            texto = causa;
        else
            texto = componente.WebServices().Consulta().XMotivo;
        TQVBase::Aviso(ProtocoloDFe::TextoSemDecisaoDaChave(r.chave, texto, naoFeito));
        return TConsultaDaChave::SemDecisao;
    }
    // The authority's decision on this document: stored as "Consultar" stores it.
    if (!d.salva(componente, 2)) {
        TQVBase::Aviso(DocumentoTransporte::TextoConsultaNaoGuardada(d.tabela, r.cStat, r.xMotivo));
        return TConsultaDaChave::SemDecisao;
    }
    ConfiguracaoDFe::AvisaArquivosNaoGravados(componente, r.cStat, r.xMotivo);
    if (resposta == R::Autorizado) {
        TZIDeCTeDACTeRL dacte;
        d.configuraDACTE(dacte);
        componente.SetDACTE(&dacte);
        ImprimeGravado(componente, d.nome);
    }
    return TConsultaDaChave::Guardada;
}

bool Transmite(TDataModulo &dm, const Transmissao &t, int id, std::optional<int> statusDaLista)
{
    using DocumentoTransporte::TextoAlteradoEmOutroTerminal;
    const DocumentoTransporte::TTabela tabela = t.doc.tabela;
    DocumentoTransporte::TLinhaLida &linha = t.doc.linha;
    const QString nome = DocumentoTransporte::NomeNaLista(tabela);
    const QString naoEnviado =
        QStringLiteral("Nada foi enviado à SEFAZ: confira o %1 na lista antes de transmiti-lo de novo.").arg(nome);
    // The row as read decides, whatever the caller showed: a document the authority
    // settled keeps its processed XML.
    const DocumentoTransporte::TEstado lido = linha.le(dm, id);
    if (!lido.existe || DocumentoTransporte::Liquidado(lido.cStat)) {
        if (lido.existe && (!statusDaLista || *statusDaLista == lido.cStat))
            TQVBase::Aviso(DocumentoTransporte::MotivoLiquidado(lido.cStat));
        else
            TQVBase::Aviso(TextoAlteradoEmOutroTerminal(tabela, naoEnviado));
        return false;
    }
    // A document the authority may hold is never built again before its key is
    // queried: another build of the key would be a duplicate, and the one it holds lost.
    // The key is asked of the authority it went to: a document sent to a contingency
    // authoriser (its key's emission type) is queried there with the switch on as off.
    // Any other document in contingency is built under the contingency key.
    if ((!t.contingencia || !TZIDeCTe::AutorizadorDaChave(lido.chave).isEmpty())
        && DocumentoTransporte::AguardaConsulta(lido)) {
        switch (ConsultaChaveGuardada(dm, t.doc, id, QStringLiteral("Nada foi gerado, enviado nem gravado"))) {
        case TConsultaDaChave::Desconhecida: break;
        case TConsultaDaChave::Guardada: return true;
        case TConsultaDaChave::SemDecisao: return false;
        case TConsultaDaChave::Alterada:
            TQVBase::Aviso(TextoAlteradoEmOutroTerminal(tabela, naoEnviado));
            return false;
        }
    }
    TZIDeCTe componente;
    t.gera(componente);
    // Over the row as read: while the build's warnings waited, another terminal may
    // have sent it.
    if (!t.doc.salva(componente, 0)) {
        TQVBase::Aviso(TextoAlteradoEmOutroTerminal(tabela, naoEnviado));
        return false;
    }
    TZIDeCTeDACTeRL dacte;
    t.doc.configuraDACTE(dacte);
    componente.SetDACTE(&dacte);
    // The row's state while the request is on its way, written before it leaves: a
    // program stopped during the call leaves the document as one the authority may hold.
    DocumentoTransporte::TRetorno marca = Retorno(componente, 0, QString(), t.doc.nome);
    marca.xMotivo = ProtocoloDFe::MotivoSemResposta();
    marca.mantemDocumento = true;
    const auto guarda = [&](const DocumentoTransporte::TRetorno &r) {
        return linha.muda(dm, id, [&] { DocumentoTransporte::SalvarRetorno(dm, tabela, id, r); });
    };
    // Decided again under the row's lock right before the send.
    if (!guarda(marca)) {
        TQVBase::Aviso(TextoAlteradoEmOutroTerminal(tabela, naoEnviado));
        return false;
    }
    const auto naoGuardada = [&](int cStat, const QString &xMotivo) {
        TQVBase::Aviso(TextoAlteradoEmOutroTerminal(
            tabela, QStringLiteral("A resposta da SEFAZ a este envio não foi guardada (%1): consulte o %2 na lista.")
                        .arg(DocumentoTransporte::TextoResposta(cStat, xMotivo), nome)));
    };
    QString causa;
    try {
        componente.Enviar(QStringLiteral("1"), false, false);
    } catch (const std::exception &e) {
        causa = TQVBase::TextoDoErro(e, QStringLiteral("%1 %2").arg(DocumentoTransporte::NomeTabela(tabela)).arg(id));
        const TCTeRecepcao &envio = componente.WebServices().Recepcao();
        if (envio.cStat <= 0) {
            const QString motivo = envio.xMotivo.trimmed().isEmpty() ? causa : envio.xMotivo;
            DocumentoTransporte::TRetorno semResposta = marca;
            if (envio.PodeTerChegado()) {
                // It may be at the authority: the mark stays, with the cause.
                semResposta.xMotivo = ProtocoloDFe::MotivoSemResposta(motivo);
                if (!guarda(semResposta)) {
                    naoGuardada(0, semResposta.xMotivo);
                    return false;
                }
                TQVBase::Aviso(DocumentoTransporte::TextoSemResposta(tabela, motivo));
                return false;
            }
            // Nothing left: the row as built, never the mark.
            semResposta.xMotivo.clear();
            if (!guarda(semResposta)) {
                naoGuardada(0, motivo);
                return false;
            }
            TQVBase::Aviso(DocumentoTransporte::TextoNaoAutorizado(tabela, 0, motivo, motivo));
            return false;
        }
    }
    // The authority answered: its status and reason are the row's now; an authorisation
    // only with the protocol of the document sent.
    const DocumentoTransporte::TRetorno r = Retorno(componente, 1, QString(), t.doc.nome);
    if (!t.doc.salva(componente, 1)) {
        naoGuardada(r.cStat, r.xMotivo);
        return false;
    }
    // Stored as decided: a file of the answer this machine could not write is told
    // beside, and the DACTE of an authorisation is printed all the same.
    ConfiguracaoDFe::AvisaArquivosNaoGravados(componente, r.cStat, r.xMotivo);
    // Stored as sent but not authorised: the operator queries the key.
    if (r.mantemDocumento) {
        TQVBase::Aviso(DocumentoTransporte::TextoSemProtocolo(tabela, r.xMotivo, causa));
        return false;
    }
    if (!causa.isEmpty()) {
        const TCTeRecepcao &envio = componente.WebServices().Recepcao();
        TQVBase::Aviso(DocumentoTransporte::TextoNaoAutorizado(tabela, envio.cStat, envio.xMotivo, causa));
        return false;
    }
    if (r.cStat == 100)
        ImprimeGravado(componente, t.doc.nome);
    return true;
}

TExclusao ExcluiLinha(TDataModulo &dm, const DocumentoDaLinha &d, int id, const std::function<void()> &apaga)
{
    if (!d.linha.lido(id))
        d.linha.le(dm, id);
    // A document the authority may hold goes only once it says it does not know its key.
    if (DocumentoTransporte::AguardaConsulta(*d.linha.lido(id))) {
        switch (ConsultaChaveGuardada(dm, d, id, QStringLiteral("Nada foi excluído"))) {
        case TConsultaDaChave::Desconhecida: break;
        case TConsultaDaChave::Guardada:
        case TConsultaDaChave::SemDecisao: return TExclusao::Mantida;
        case TConsultaDaChave::Alterada: return TExclusao::Alterada;
        }
    }
    return d.linha.muda(dm, id, apaga) ? TExclusao::Excluida : TExclusao::Alterada;
}

void GuardaConsulta(TDataModulo &dm, TZIDeCTe &componente, const DocumentoTransporte::TLinhaLida &linha, int id,
                    const QString &nome, const std::function<bool(TZIDeCTe &, int modo)> &salva)
{
    const DocumentoTransporte::TTabela tabela = linha.tabela();
    // Over a row the authority settled, only its decision on the key is stored.
    if (const std::optional<DocumentoTransporte::TEstado> lido = linha.lido(id);
        lido && !DocumentoTransporte::AceitaConsulta(dm, tabela, id, *lido, Retorno(componente, 2, QString(), nome)))
        return;
    const TCTeConsulta &consulta = componente.WebServices().Consulta();
    if (salva(componente, 2)) {
        ConfiguracaoDFe::AvisaArquivosNaoGravados(componente, consulta.cStat, consulta.XMotivo);
        return;
    }
    TQVBase::Aviso(DocumentoTransporte::TextoConsultaNaoGuardada(tabela, consulta.cStat, consulta.XMotivo));
}

void ImprimeGravado(TZIDeCTe &componente, const QString &nome)
{
    try {
        componente.Conhecimentos().Imprimir();
    } catch (const std::exception &e) {
        TQVBase::Aviso(QStringLiteral("O %1 foi gravado, mas não foi possível imprimi-lo:\n").arg(nome)
                       + QString::fromUtf8(e.what()));
    }
}

QString ExportaDocumento(TZIDeCTe &componente, TZIDeCTeDACTeRL &dacte, const QString &local,
                         const QString &pastaPrograma)
{
    const QString chave = componente.Conhecimentos().Items(0)->NumID();
    componente.SetDACTE(&dacte);
    DocumentoTransporte::ExportarArquivos(
        dacte, DocumentoTransporte::PastaExportacao(local, pastaPrograma), chave,
        [&] { componente.Conhecimentos().ImprimirPDF(); },
        [&](const QString &arquivo) { return componente.Conhecimentos().GravarXML(arquivo); });
    return chave;
}

bool PedeJustificativa(const QString &titulo, const QString &padrao, QString &justificativa)
{
    justificativa = padrao;
    TQVInput entrada;
    return entrada.PedeTexto(titulo, QStringLiteral("Digite a justificativa..."), false, justificativa);
}

bool EnviaCancelamento(TZIDeCTe &componente, const QString &justificativa, const QDateTime &agora, QString &xmlEvento,
                       QString &localDoEvento)
{
    TInfEventoCollectionItem &item = *componente.EventoCTe().Evento.New();
    item.InfEvento.dhEvento = agora;
    item.InfEvento.tpEvento = TZIDeTipoEvento::teCancelamento;
    item.InfEvento.detEvento.xJust = justificativa;

    const TCTeEnvEvento &envio = componente.WebServices().EnvEvento();
    // Without an answer (no connection, certificate, validation) the component's error
    // reaches the caller; an answer is told below. The request refused as a whole names
    // no event: its body is the one its answer gives.
    const ZIDeEventoDFe::TCancelamentoRespondido resposta = ZIDeEventoDFe::EnviarCancelamento(
        envio, item.RetInfEvento, [&] { return componente.EnviarEvento(1); },
        [&] {
            const TRetEventoCTe &r = envio.EventoRetorno();
            return r.retEvento.Count() > 0 ? r.retEvento.GetItem(0)->RetInfEvento.cOrgao : 0;
        },
        {135, 136});
    // An answer came: the event reached that authority, registered or refused.
    localDoEvento = envio.LocalDoEvento;
    if (!resposta.recusa.isEmpty()) {
        TQVBase::Aviso(resposta.recusa);
        return false;
    }
    xmlEvento = resposta.xml;
    return true;
}

} // namespace CTeComum
