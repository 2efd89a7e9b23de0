/*
 * Answers CT-e requests arriving on a SefazFalsa from an in-memory map of documents, so that a
 * send, an event and a later query of one key agree with each other. The constructor registers the
 * checks and one generator for each path, and each generator forwards to a method of Impl. Those
 * methods read the request as text, work on the shared maps under one mutex and build the reply by
 * joining strings, which resposta() wraps for its path. Public setters change what later requests
 * get. The SefazFalsa must outlive this object, because the destructor still calls it.
 */
#include "peers/AutoridadeCTe.h"

#include "peers/AutoridadeApoio.h"

#include <QDir>
#include <QRegularExpression>

#include <mutex>

namespace {

const QByteArray Ns = "http://www.portalfiscal.inf.br/cte";
const QByteArray Wsdl = "http://www.portalfiscal.inf.br/cte/wsdl/";
// One fixed time for every receipt and registration, so the answers do not depend on the clock.
const QByteArray Momento = "2026-12-12T10:15:00-03:00";
const QByteArray VerAplic = "PR-v4.0.1";

// The path is held by reference to one of the public constants, so a Rota must not be built from a
// temporary. The service and action names form the SOAP action, resultado wraps the answer,
// chaveTabela is the key in the services table.
struct Rota {
    const QByteArray &caminho;
    const char *servico, *acao, *resultado, *chaveTabela, *schema;
};

using AutoridadeApoio::Texto;

// The request's document from its root element on (no declaration, nothing before it).
QByteArray documento(const QByteArray &pedido, const QByteArray &raiz)
{
    // Cutting at the root matters because evento() later embeds this text inside another element,
    // where an XML declaration is not allowed. Without the root the whole request is kept,
    // trimmed.
    const qsizetype i = pedido.indexOf("<" + raiz);
    return i < 0 ? pedido.trimmed() : pedido.mid(i).trimmed();
}

// The events the authority takes.
constexpr AutoridadeApoio::DetalheEvento kDetalhes[] = {
    {"110111", "evCancCTe", "evCancCTe", "Cancelamento"},
    {"110110", "evCCeCTe", "evCCeCTe", "Carta de Correcao"},
    {"610110", "evPrestDesacordo", "evPrestDesacordo", "Prestacao do Servico em Desacordo"},
};

} // namespace

const QByteArray AutoridadeCTe::CaminhoStatus = "/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx";
const QByteArray AutoridadeCTe::CaminhoSinc = "/ws/CTeRecepcaoSincV4/CTeRecepcaoSincV4.asmx";
const QByteArray AutoridadeCTe::CaminhoOS = "/ws/CTeRecepcaoOSV4/CTeRecepcaoOSV4.asmx";
const QByteArray AutoridadeCTe::CaminhoConsulta = "/ws/CTeConsultaV4/CTeConsultaV4.asmx";
const QByteArray AutoridadeCTe::CaminhoEvento = "/ws/CTeRecepcaoEventoV4/CTeRecepcaoEventoV4.asmx";

namespace {

// The order counts twice: tabelaServicos() writes the keys in it, and rota() falls back to the
// first entry.
const Rota kRotas[] = {
    {AutoridadeCTe::CaminhoStatus, "CTeStatusServicoV4", "cteStatusServicoCT", "cteStatusServicoCTResult",
     "CTeStatusServico", "consStatServCTe_v4.00.xsd"},
    {AutoridadeCTe::CaminhoSinc, "CTeRecepcaoSincV4", "cteRecepcao", "cteRecepcaoResult", "CTeRecepcaoSinc",
     "cte_v4.00.xsd"},
    {AutoridadeCTe::CaminhoOS, "CTeRecepcaoOSV4", "cteRecepcaoOS", "cteRecepcaoOSResult", "CTeRecepcaoOS",
     "cteOS_v4.00.xsd"},
    {AutoridadeCTe::CaminhoConsulta, "CTeConsultaV4", "cteConsultaCT", "cteConsultaCTResult", "CTeConsultaProtocolo",
     "consSitCTe_v4.00.xsd"},
    {AutoridadeCTe::CaminhoEvento, "CTeRecepcaoEventoV4", "cteRecepcaoEvento", "cteRecepcaoEventoResult",
     "RecepcaoEvento", "eventoCTe_v4.00.xsd"},
};

// Paths are compared byte by byte. One that is not in the table gets the status route, so callers
// should pass one of the Caminho constants.
const Rota &rota(const QByteArray &caminho)
{
    for (const Rota &r : kRotas)
        if (r.caminho == caminho)
            return r;
    return kRotas[0];
}

} // namespace

// The mutex guards the maps, lists, counters and scripted settings, which generators and public
// methods share. The schema folder is set in the constructor before any generator exists and is
// read without the lock.
struct AutoridadeCTe::Impl {
    SefazFalsa &sefaz;
    QString schemas;
    // Mutable so that the const getters can lock it. It is not recursive: a method that holds it
    // must not call a public method that locks again.
    mutable std::mutex trava;
    QMap<QByteArray, Conhecimento> conhecimentos;
    // Events registered on keys the authority did not authorise (a service in
    // disagreement is declared by the taker on another issuer's CT-e).
    QMap<QByteArray, QList<QByteArray>> eventosDeOutros;
    QList<QByteArray> recebidos;
    QStringList falhas;
    // One counter numbers both authorisations and events, so a protocol is not given out twice by
    // the same authority.
    int protocolos = 0;
    int cStatRegistro = 135;
    // Empty means that evento() picks the default text for the status.
    QByteArray motivoRegistro;
    // Counts down by one for each newly registered document whose answer is dropped.
    int respostasPerdidas = 0;
    std::function<void(const QByteArray &)> aoReceber;

    explicit Impl(SefazFalsa &s) : sefaz(s) {}

    // The caller holds the lock. The counter is raised first and padded to five digits, so the
    // first protocol is 141260000000001, with 15 digits in all.
    QByteArray novoProtocolo() { return "1412600000" + QByteArray::number(++protocolos).rightJustified(5, '0'); }

    // Refuses the request as a SOAP fault (the caller holds the lock).
    SefazFalsa::Cenario recusa(const QString &motivo)
    {
        // Kept as well as sent, so a test can read through falhas() why a request was refused.
        falhas << motivo;
        return AutoridadeApoio::Recusa(motivo);
    }

    QString schema(const char *nome) const { return QDir(schemas).filePath(QLatin1String(nome)); }

    // Declares no namespace of its own: it takes the default one of the answer it is placed in, so
    // it should not be sent alone.
    static QByteArray protCTe(const QByteArray &tpAmb, const Conhecimento &c,
                              const QByteArray &motivo = "Autorizado o uso do CT-e")
    {
        return "<protCTe versao=\"4.00\"><infProt><tpAmb>" + tpAmb + "</tpAmb><verAplic>" + VerAplic
               + "</verAplic><chCTe>" + c.chave + "</chCTe><dhRecbto>" + Momento + "</dhRecbto><nProt>" + c.nProt
               + "</nProt><digVal>" + c.digVal + "</digVal><cStat>100</cStat><xMotivo>" + motivo
               + "</xMotivo></infProt></protCTe>";
    }

    // An empty prot leaves the protocol out, which is the form of a refusal. The root is a
    // parameter because the CT-e and the CT-e OS answer under different names.
    static QByteArray retEnvio(const QByteArray &raiz, const QByteArray &tpAmb, int cStat, const QByteArray &motivo,
                               const QByteArray &prot)
    {
        return "<" + raiz + " xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>" + tpAmb + "</tpAmb><cUF>41</cUF><verAplic>"
               + VerAplic + "</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
               + "</xMotivo>" + prot + "</" + raiz + ">";
    }

    // One document sent synchronously: `modelo` on its own path, answered in `raiz`.
    SefazFalsa::Cenario envio(const SefazFalsa::Requisicao &r, const QByteArray &caminho, const QByteArray &elemento,
                              const QByteArray &modelo, const QByteArray &raizResposta, const QByteArray &modal,
                              const char *schemaModal)
    {
        const QByteArray doc = documento(r.pedido, elemento);
        const QByteArray tpAmb = Texto(doc, "tpAmb");
        // Captures the 44 digits of the key from the Id attribute. Without a match the key is
        // empty, its model digits are empty too, and the request is refused by the model check
        // below.
        static const QRegularExpression id(QStringLiteral("Id=\"CTe(\\d{44})\""));
        const QByteArray chave = id.match(QString::fromUtf8(doc)).captured(1).toLatin1();
        // The road modal inside infModal against its own schema, as the authority checks it.
        // (A document without infModal, such as a complement, carries none.)
        const qsizetype infModal = doc.indexOf("<infModal");
        // The search starts at infModal, so an element of the same name earlier in the document is
        // not taken by mistake.
        const QByteArray grupoModal = infModal < 0 ? QByteArray() : AutoridadeApoio::ElementoAvulso(doc, modal, Ns, infModal);
        // Three outcomes: no infModal gives no error, an infModal without the expected group gives
        // "ausente", and otherwise the schema check decides. It is done before locking, so a
        // validation does not hold up other requests.
        const QString erroModal = infModal < 0 ? QString()
                                  : grupoModal.isEmpty()
                                      ? QStringLiteral("modal %1 ausente").arg(QString::fromLatin1(modal))
                                      : SefazFalsa::validarSchema(grupoModal, schema(schemaModal));
        // The callback is copied under the lock but called outside it, because it may well call
        // conhece() or another method that takes the same mutex and would then deadlock.
        std::function<void(const QByteArray &)> ao;
        {
            std::lock_guard<std::mutex> g(trava);
            ao = aoReceber;
        }
        // At this point the document is not registered, so for a new key the callback still sees
        // conhece() return false. It also runs for sends that are refused further down.
        if (ao)
            ao(chave);
        std::lock_guard<std::mutex> g(trava);
        // Characters 20 and 21 of the key, counted from zero, hold the model, after 2 digits of
        // state, 4 of year and month and 14 of issuer. This is tested before the modal error, so a
        // model 67 document on the model 57 path is reported as a wrong path, not as a missing
        // modal.
        if (chave.mid(20, 2) != modelo)
            return recusa(QStringLiteral("modelo %1 enviado pelo caminho do modelo %2")
                              .arg(QString::fromLatin1(chave.mid(20, 2)), QString::fromLatin1(modelo)));
        if (!erroModal.isEmpty())
            return recusa(QStringLiteral("modal ") + QString::fromLatin1(modal) + QStringLiteral(": ") + erroModal);
        // A duplicate returns before respostasPerdidas is looked at, so it does not use up a lost
        // answer. A document resent after its answer was lost therefore gets 204, and its protocol
        // is found by querying the key.
        if (conhecimentos.contains(chave))
            return resposta(caminho, retEnvio(raizResposta, tpAmb, 204, "Rejeicao: Duplicidade de CT-e", {}));
        Conhecimento c;
        c.chave = chave;
        c.modelo = modelo;
        // The digest is taken from the signature, so later situation answers can show which
        // document was authorised.
        c.digVal = Texto(doc, "DigestValue");
        c.nProt = novoProtocolo();
        // Registered before the answer is decided, so that a lost answer still leaves the document
        // authorised.
        conhecimentos.insert(chave, c);
        if (respostasPerdidas > 0) {
            // Taken, and its answer never leaves.
            --respostasPerdidas;
            SefazFalsa::Cenario perdida;
            perdida.derrubaConexao = true;
            return perdida;
        }
        return resposta(caminho, retEnvio(raizResposta, tpAmb, 100, "Autorizado o uso do CT-e", protCTe(tpAmb, c)));
    }

    // The situation answer of a key (the caller holds the lock).
    QByteArray situacao(const QByteArray &tpAmb, const QByteArray &chave) const
    {
        // A missing key must be handled first: reading it from the const map would yield an empty
        // record and an answer with status 100.
        if (!conhecimentos.contains(chave))
            return retConsSitCTe(tpAmb, 217, "Rejeicao: CT-e nao consta na base de dados da SEFAZ");
        const Conhecimento &c = conhecimentos[chave];
        QByteArray corpo = "<retConsSitCTe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>" + tpAmb
                           + "</tpAmb><verAplic>" + VerAplic + "</verAplic>";
        // Only the status of the answer changes with a cancellation. The protocol added below
        // remains the original authorisation, with its own status 100.
        corpo += c.situacao == Situacao::Cancelado
                     ? QByteArray("<cStat>101</cStat><xMotivo>Cancelamento de CT-e homologado</xMotivo>")
                     : QByteArray("<cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo>");
        corpo += "<cUF>41</cUF>" + protCTe(tpAmb, c);
        // Stored events are complete procEventoCTe elements and go out in the order they were
        // registered, after the protocol.
        for (const QByteArray &e : c.eventos)
            corpo += e;
        return corpo + "</retConsSitCTe>";
    }

    SefazFalsa::Cenario consulta(const SefazFalsa::Requisicao &r)
    {
        // Held until the answer is built, because situacao() reads the record and its events.
        std::lock_guard<std::mutex> g(trava);
        return resposta(CaminhoConsulta, situacao(Texto(r.pedido, "tpAmb"), Texto(r.pedido, "chCTe")));
    }

    SefazFalsa::Cenario status(const SefazFalsa::Requisicao &r)
    {
        // Takes no lock, as it uses only constants and the request itself.
        return resposta(CaminhoStatus, "<retConsStatServCTe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>"
                                           + Texto(r.pedido, "tpAmb") + "</tpAmb><verAplic>" + VerAplic
                                           + "</verAplic><cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo>"
                                             "<cUF>41</cUF><dhRecbto>" + Momento + "</dhRecbto><tMed>1</tMed>"
                                             "</retConsStatServCTe>");
    }

    SefazFalsa::Cenario evento(const SefazFalsa::Requisicao &r)
    {
        // The event is read into e once; the names below are references into it, so e has to stay
        // alive for the whole method.
        const AutoridadeApoio::EventoRecebido e = AutoridadeApoio::LerEvento(documento(r.pedido, "eventoCTe"), "chCTe");
        const QByteArray &ev = e.xml, &tpAmb = e.tpAmb, &chave = e.chave, &tpEvento = e.tpEvento, &nProt = e.nProt;
        const int nSeq = e.nSeq;
        QString erro;
        // Fills erro when the detail does not pass. The returned entry is read further down only
        // after erro has been found empty.
        const AutoridadeApoio::DetalheEvento *detalhe =
            AutoridadeApoio::ConfereDetalhe(e, kDetalhes, schemas, "4.00", Ns, erro);
        std::lock_guard<std::mutex> g(trava);
        // Recorded ahead of the refusal, so eventosRecebidos() includes events that were turned
        // away.
        recebidos << ev;
        if (!erro.isEmpty())
            return recusa(erro);

        const bool cancela = tpEvento == "110111", carta = tpEvento == "110110";
        // The contains() test keeps operator[] from inserting an empty record for an unknown key.
        // The pointer is valid only while the lock is held.
        Conhecimento *c = conhecimentos.contains(chave) ? &conhecimentos[chave] : nullptr;
        // Both branches give a reference, not a copy. For an unknown key operator[] creates an
        // empty list, which does not make the key known to conhece().
        const QList<QByteArray> &registrados = c ? c->eventos : eventosDeOutros[chave];
        // Matches the order retEvento() writes, with xEvento straight after tpEvento. It stops at
        // the opening tag because the description is replaced before the event is stored. Changing
        // that order in retEvento() would break the search for duplicates.
        const QByteArray marca = "<tpEvento>" + tpEvento + "</tpEvento><xEvento>";
        const QByteArray seq = "<nSeqEvento>" + QByteArray::number(nSeq) + "</nSeqEvento>";
        bool repetido = false;
        // Type and sequence must both match: after a 110110 with sequence 1, another with sequence
        // 1 is a duplicate and one with sequence 2 is not. The closing tag in seq keeps 1 from
        // matching 10.
        for (const QByteArray &e : registrados)
            repetido = repetido || (e.contains(marca) && e.contains(seq));

        // The scripted status is only the starting point. The checks below override it, so a
        // cancellation of an unknown key gets 217 even after registraComo(136).
        int cStat = cStatRegistro;
        QByteArray motivo = motivoRegistro;
        if (motivo.isEmpty())
            motivo = cStat == 135 || cStat == 136 ? QByteArray("Evento registrado e vinculado a CT-e")
                                                  : QByteArray("Rejeicao: Evento recusado");
        // The order of the branches matters. The first ensures that c is not null when the third
        // compares protocols, and the second makes a repeated cancellation answer 218 instead of
        // 573. A 610110 passes the first three and can fail only as a duplicate or by the scripted
        // status.
        if (!c && (cancela || carta)) {
            cStat = 217;
            motivo = "Rejeicao: CT-e nao consta na base de dados da SEFAZ";
        } else if (c && (cancela || carta) && c->situacao == Situacao::Cancelado) {
            cStat = 218;
            motivo = "Rejeicao: CT-e ja esta cancelado na base de dados da SEFAZ";
        } else if (cancela && nProt != c->nProt) {
            cStat = 222;
            motivo = "Rejeicao: Protocolo de Autorizacao de Uso difere do cadastrado";
        } else if (repetido) {
            cStat = 573;
            motivo = "Rejeicao: Duplicidade de evento";
        }
        const bool registrado = cStat == 135 || cStat == 136;
        // A refused event takes no number from the counter, and the empty protocol makes
        // retEvento() leave nProt out.
        const QByteArray protEvento = registrado ? novoProtocolo() : QByteArray();
        QByteArray ret = retEvento(tpAmb, cStat, motivo, chave, tpEvento, nSeq, protEvento);
        // The searched text must stay equal to the one retEvento() writes, otherwise the answer
        // keeps the general word instead of the description of the event.
        ret.replace("<xEvento>Registrado</xEvento>", QByteArray("<xEvento>") + detalhe->descricao + "</xEvento>");
        if (registrado) {
            // Built after the replacement above, so that the stored event holds the same answer
            // the issuer receives.
            const QByteArray proc = "<procEventoCTe versao=\"4.00\" xmlns=\"" + Ns + "\">" + ev + ret + "</procEventoCTe>";
            if (c) {
                c->eventos.append(proc);
                if (cancela)
                    c->situacao = Situacao::Cancelado;
            } else {
                // These events serve only to find duplicates. situacao() does not read them, so a
                // query for such a key still answers 217.
                eventosDeOutros[chave].append(proc);
            }
        }
        return resposta(CaminhoEvento, ret);
    }
};

AutoridadeCTe::AutoridadeCTe(SefazFalsa &sefaz, const QString &schemasCTe) : d(std::make_unique<Impl>(sefaz))
{
    // Must come before the loop, since schema() builds its file names from this folder.
    d->schemas = schemasCTe;
    for (const Rota &r : kRotas) {
        sefaz.exigeSchema(r.caminho, d->schema(r.schema));
        // The action is the service namespace, a slash and the operation, for instance ending in
        // CTeConsultaV4/cteConsultaCT.
        sefaz.exigeServico(r.caminho, Wsdl + r.servico, Wsdl + r.servico + "/" + r.acao);
    }
    // Only sends and events have to be signed. Both document models sign an element named infCte,
    // although their roots differ.
    sefaz.exigeAssinatura(CaminhoSinc, "CTe", "infCte");
    sefaz.exigeAssinatura(CaminhoOS, "CTeOS", "infCte");
    sefaz.exigeAssinatura(CaminhoEvento, "eventoCTe", "infEvento");
    // The generators keep this raw pointer, so they may run only while Impl exists; the destructor
    // cuts them off first.
    Impl *i = d.get();
    sefaz.gera(CaminhoStatus, [i](const SefazFalsa::Requisicao &r) { return i->status(r); });
    sefaz.gera(CaminhoSinc, [i](const SefazFalsa::Requisicao &r) {
        // The model, the answer's root, the modal group and its schema belong together; the CT-e
        // OS below passes its own set to the same method.
        return i->envio(r, CaminhoSinc, "CTe", "57", "retCTe", "rodo", "cteModalRodoviario_v4.00.xsd");
    });
    sefaz.gera(CaminhoOS, [i](const SefazFalsa::Requisicao &r) {
        return i->envio(r, CaminhoOS, "CTeOS", "67", "retCTeOS", "rodoOS", "cteModalRodoviarioOS_v4.00.xsd");
    });
    sefaz.gera(CaminhoConsulta, [i](const SefazFalsa::Requisicao &r) { return i->consulta(r); });
    sefaz.gera(CaminhoEvento, [i](const SefazFalsa::Requisicao &r) { return i->evento(r); });
}

// The paths are shut in the body, while d is still alive. Members are destroyed only afterwards,
// so a generator replaced here no longer points to a freed Impl.
AutoridadeCTe::~AutoridadeCTe()
{
    QList<QByteArray> caminhos;
    for (const Rota &r : kRotas)
        caminhos << r.caminho;
    AutoridadeApoio::Encerra(d->sefaz, caminhos);
}

QByteArray AutoridadeCTe::tabelaServicos(const AutoridadeCTe *contingencia) const
{
    // Writes a section header and one line per route, such as the key CTeConsultaProtocolo_4.00
    // with the address on that server.
    const auto secao = [](const QByteArray &nome, const SefazFalsa &sefaz) {
        QByteArray t = "[" + nome + "]\r\n";
        for (const Rota &r : kRotas)
            t += QByteArray(r.chaveTabela) + "_4.00=" + sefaz.url(r.caminho).toUtf8() + "\r\n";
        return t;
    };
    QByteArray t = secao("CTe_PR_H", d->sefaz);
    // Has to follow the CTe_PR_H section at once, because an INI line belongs to the last header
    // before it.
    t += "URL-QRCode=https://www.fazenda.pr.gov.br/cte/qrcode\r\n";
    // The contingency authoriser at addresses of its own, when given.
    const QByteArray svc = contingencia ? QByteArray("CTe_SVC-RS_H") : QByteArray("CTe_PR_H");
    if (contingencia)
        t += secao(svc, contingencia->d->sefaz);
    // Every state answers here, for either model; the contingency authorisers there.
    static const char *const kLocais[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA",
                                          "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR", "RJ", "RN",
                                          "RO", "RR", "RS", "SC", "SE", "SP", "TO", "SVC-RS", "SVC-SP"};
    for (const char *local : kLocais)
        for (const char *modelo : {"CTe", "CTeOS"}) {
            // With a contingency given, CTeOS_SP_H points to CTe_PR_H and CTe_SVC-SP_H to
            // CTe_SVC-RS_H. Without one, both point to CTe_PR_H.
            const QByteArray nome = QByteArray(modelo) + "_" + local + "_H";
            const bool contingente = QByteArray(local).startsWith("SVC-");
            // Skips the sections already written in full, which would otherwise appear twice and
            // refer to themselves.
            if (nome != "CTe_PR_H" && nome != svc)
                t += "[" + nome + "]\r\nUsar=" + (contingente ? svc : QByteArray("CTe_PR_H")) + "\r\n";
        }
    return t;
}

// Replaces the status and the reason together, so a call without a reason also clears an earlier
// one. It lasts until the next call.
void AutoridadeCTe::registraComo(int cStat, const QByteArray &motivo)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->cStatRegistro = cStat;
    d->motivoRegistro = motivo;
}

// Sets the count and does not add to it, so 0 ends the losses still pending.
void AutoridadeCTe::perdeRespostas(int envios)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->respostasPerdidas = envios;
}

// A send that has already copied the previous callback still runs that one.
void AutoridadeCTe::aoReceberEnvio(std::function<void(const QByteArray &chave)> f)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->aoReceber = std::move(f);
}

// Works on a copy, so the caller's record keeps its events and situation. A record already held
// under the same key is replaced, along with the events registered here.
void AutoridadeCTe::acolhe(const Conhecimento &c)
{
    Conhecimento proprio = c;
    proprio.situacao = Situacao::Autorizado;
    proprio.eventos.clear();
    std::lock_guard<std::mutex> g(d->trava);
    d->conhecimentos.insert(c.chave, proprio);
}

bool AutoridadeCTe::conhece(const QByteArray &chave) const
{
    std::lock_guard<std::mutex> g(d->trava);
    return d->conhecimentos.contains(chave);
}

// Returns a copy, which later events do not change. An unknown key gives an empty record whose
// situation reads Autorizado, so ask conhece() first.
AutoridadeCTe::Conhecimento AutoridadeCTe::conhecimento(const QByteArray &chave) const
{
    std::lock_guard<std::mutex> g(d->trava);
    return d->conhecimentos.value(chave);
}

QList<QByteArray> AutoridadeCTe::eventosRecebidos() const
{
    std::lock_guard<std::mutex> g(d->trava);
    return d->recebidos;
}

QStringList AutoridadeCTe::falhas() const
{
    std::lock_guard<std::mutex> g(d->trava);
    return d->falhas;
}

// Writes a general word as the event's description, since it knows only the type; evento() puts
// the real one in its place.
QByteArray AutoridadeCTe::retEvento(const QByteArray &tpAmb, int cStat, const QByteArray &motivo,
                                    const QByteArray &chave, const QByteArray &tpEvento, int nSeq,
                                    const QByteArray &nProt)
{
    QByteArray r = "<retEventoCTe xmlns=\"" + Ns + "\" versao=\"4.00\"><infEvento><tpAmb>" + tpAmb
                   + "</tpAmb><verAplic>" + VerAplic + "</verAplic><cOrgao>41</cOrgao><cStat>"
                   + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo>";
    // Without a key the event block is dropped, and nProt with it, even if a protocol was passed.
    if (!chave.isEmpty()) {
        r += "<chCTe>" + chave + "</chCTe><tpEvento>" + tpEvento + "</tpEvento><xEvento>Registrado</xEvento>"
             "<nSeqEvento>" + QByteArray::number(nSeq) + "</nSeqEvento><dhRegEvento>" + Momento + "</dhRegEvento>";
        if (!nProt.isEmpty())
            r += "<nProt>" + nProt + "</nProt>";
    }
    return r + "</infEvento></retEventoCTe>";
}

// Uses the builder of real sends with no protocol, so a scripted refusal has the same form as one
// from envio().
QByteArray AutoridadeCTe::retRecusa(const QByteArray &raiz, const QByteArray &tpAmb, int cStat,
                                    const QByteArray &motivo)
{
    return Impl::retEnvio(raiz, tpAmb, cStat, motivo, {});
}

// situacao() also uses it for a key that is not held.
QByteArray AutoridadeCTe::retConsSitCTe(const QByteArray &tpAmb, int cStat, const QByteArray &motivo)
{
    return "<retConsSitCTe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>" + tpAmb + "</tpAmb><verAplic>" + VerAplic
           + "</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
           + "</xMotivo><cUF>41</cUF></retConsSitCTe>";
}

QByteArray AutoridadeCTe::retConsSitAutorizado(const QByteArray &tpAmb, const QByteArray &chave,
                                               const QByteArray &nProt, const QByteArray &digVal,
                                               const QByteArray &motivo)
{
    // A temporary record, filled only to reuse protCTe(). Nothing is stored, so the authority does
    // not come to know the key.
    Conhecimento c;
    c.chave = chave;
    c.nProt = nProt;
    c.digVal = digVal;
    return "<retConsSitCTe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>" + tpAmb + "</tpAmb><verAplic>" + VerAplic
           + "</verAplic><cStat>100</cStat><xMotivo>" + motivo + "</xMotivo><cUF>41</cUF>"
           + Impl::protCTe(tpAmb, c, motivo) + "</retConsSitCTe>";
}

// The path decides the wrapper: for CaminhoEvento the document goes into cteRecepcaoEventoResult,
// in the namespace of CTeRecepcaoEventoV4.
SefazFalsa::Cenario AutoridadeCTe::resposta(const QByteArray &caminho, const QByteArray &documento)
{
    const Rota &r = rota(caminho);
    return AutoridadeApoio::Resultado(r.resultado, Wsdl + r.servico, documento);
}
