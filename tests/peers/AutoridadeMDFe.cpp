/*
 * Plays an MDF-e authority on a SefazFalsa, keeping each manifest with its situation and events,
 * and a growing list of documents to distribute. The constructor registers the checks and a
 * generator for each path, which forwards to a method of Impl. A send adds a manifest and a
 * distributed document, an event changes the manifest and adds another, and the three queries only
 * read that state. One mutex covers it all, for the generators and the public methods alike. The
 * SefazFalsa must outlive this object, as the destructor shuts its paths.
 */
#include "peers/AutoridadeMDFe.h"

#include "peers/AutoridadeApoio.h"

#include <QDir>
#include <QRegularExpression>

#include <zlib.h>

namespace {

const QByteArray Ns = "http://www.portalfiscal.inf.br/mdfe";
const QByteArray Wsdl = "http://www.portalfiscal.inf.br/mdfe/wsdl/";
// Fixed, so that protocols, registered events and distribution answers come out the same on each
// run.
const QByteArray Momento = "2024-05-02T10:15:00-03:00";

// Holds the path by reference to a public constant. It names no schema, because the requests are
// checked against two different folders and the constructor pairs them by hand.
struct Rota {
    const QByteArray &caminho;
    const char *servico, *acao, *resultado, *chaveTabela;
};

using AutoridadeApoio::SemDeclaracao;
using AutoridadeApoio::Texto;

// Packs one document the way a docZip element carries it: compressed with gzip, then written in
// base64.
QByteArray gzipBase64(const QByteArray &dados)
{
    z_stream z{};
    // 15 is the largest window and adding 16 asks zlib for a gzip header and trailer instead of
    // its own format.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the largest possible output for this stream, so a single deflate() call
    // with Z_FINISH can write it all. It needs the stream initialised first.
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer to the bytes really written; the unused zeros would otherwise be encoded
    // too.
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida.toBase64();
}

// The MDF-e events the authority takes.
constexpr AutoridadeApoio::DetalheEvento kDetalhes[] = {
    {"110111", "evCancMDFe", "evCancMDFe", "Cancelamento"},
    {"110112", "evEncMDFe", "evEncMDFe", "Encerramento"},
    {"110114", "evIncCondutorMDFe", "evIncCondutorMDFe", "Inclusao Condutor"},
    {"110115", "evIncDFeMDFe", "evInclusaoDFeMDFe", "Inclusao DF-e"},
    {"110116", "evPagtoOperMDFe", "evPagtoOperMDFe", "Pagamento Operacao MDF-e"},
    {"110117", "evConfirmaServMDFe", "evConfirmaServMDFe", "Confirmacao Servico Transporte"},
    {"110118", "evAlteracaoPagtoServMDFe", "evAlteracaoPagtoServMDFe", "Alteracao Pagamento Servico MDF-e"},
};

} // namespace

// The paths do not share one letter case (the distribution uses /WS/, the others /ws/) and rota()
// compares exact bytes, so use these constants instead of typing a path.
const QByteArray AutoridadeMDFe::CaminhoSinc = "/ws/MDFeRecepcaoSinc/MDFeRecepcaoSinc.asmx";
const QByteArray AutoridadeMDFe::CaminhoConsulta = "/ws/mdfeconsulta/MDFeConsulta.asmx";
const QByteArray AutoridadeMDFe::CaminhoEvento = "/ws/mdferecepcaoevento/MDFeRecepcaoEvento.asmx";
const QByteArray AutoridadeMDFe::CaminhoNaoEnc = "/ws/mdfeconsnaoenc/MDFeConsNaoEnc.asmx";
const QByteArray AutoridadeMDFe::CaminhoDist = "/WS/MDFeDistribuicaoDFe/MDFeDistribuicaoDFe.asmx";

namespace {

const Rota kRotas[] = {
    {AutoridadeMDFe::CaminhoSinc, "MDFeRecepcaoSinc", "mdfeRecepcao", "mdfeRecepcaoResult", "MDFeRecepcaoSinc"},
    {AutoridadeMDFe::CaminhoConsulta, "MDFeConsulta", "mdfeConsultaMDF", "mdfeConsultaMDFResult",
     "MDFeConsultaProtocolo"},
    {AutoridadeMDFe::CaminhoEvento, "MDFeRecepcaoEvento", "mdfeRecepcaoEvento", "mdfeRecepcaoEventoResult",
     "RecepcaoEvento"},
    {AutoridadeMDFe::CaminhoNaoEnc, "MDFeConsNaoEnc", "mdfeConsNaoEnc", "mdfeConsNaoEncResult", "MDFeConsNaoEnc"},
    {AutoridadeMDFe::CaminhoDist, "MDFeDistribuicaoDFe", "mdfeDistDFeInteresse", "mdfeDistDFeInteresseResult",
     "MDFeDistDFeInt"},
};

// A path outside the table falls back to the first route, that of the synchronous send.
const Rota &rota(const QByteArray &caminho)
{
    for (const Rota &r : kRotas)
        if (r.caminho == caminho)
            return r;
    return kRotas[0];
}

} // namespace

// The mutex guards everything the requests and the setters change. The schema folder is written
// once, before the generators are registered, and read without it.
struct AutoridadeMDFe::Impl {
    SefazFalsa &sefaz;
    QString schemasMDFe;
    // Mutable for the const getters, and not recursive: recebe(), situacao() and falha() expect it
    // to be held already and do not lock.
    mutable std::mutex trava;
    QMap<QByteArray, Manifesto> manifestos;
    // The documents the distribution gives out: NSU order.
    QList<QPair<QByteArray, QByteArray>> documentos;
    QStringList falhas;
    // Shared by manifests and events, so their protocols form a single sequence.
    int protocolos = 0;
    int cStatRegistro = 135;
    int respostasPerdidas = 0;
    std::function<void(const QByteArray &)> aoReceberEnvio;

    explicit Impl(SefazFalsa &s) : sefaz(s) {}

    // Call with the lock held. The first result is 941240000000001, the prefix of ten digits and
    // the counter padded to five.
    QByteArray novoProtocolo() { return "9412400000" + QByteArray::number(++protocolos).rightJustified(5, '0'); }

    void falha(const QString &motivo) { falhas << motivo; }

    SefazFalsa::Cenario envio(const SefazFalsa::Requisicao &r)
    {
        // The declaration has to go because recebe() places this text inside mdfeProc, and XML
        // allows a declaration only at the start of a document.
        const QByteArray mdfe = SemDeclaracao(r.pedido);
        const QByteArray tpAmb = Texto(mdfe, "tpAmb");
        const QRegularExpression id(QStringLiteral("Id=\"MDFe(\\d{44})\""));
        // The 44 digits after "MDFe" in the Id attribute, or empty when the pattern is not found.
        const QByteArray chave = id.match(QString::fromUtf8(mdfe)).captured(1).toLatin1();
        const QByteArray dig = Texto(mdfe, "DigestValue");
        std::function<void(const QByteArray &)> acao;
        {
            std::lock_guard<std::mutex> g(trava);
            // Copied under the lock and called after releasing it, so the callback can use the
            // public methods without waiting for itself.
            acao = aoReceberEnvio;
        }
        if (acao)
            acao(chave);
        std::lock_guard<std::mutex> g(trava);
        // The state is changed before the loss is applied, so a manifest whose answer is dropped
        // is still authorised and distributed.
        SefazFalsa::Cenario c = recebe(mdfe, tpAmb, chave, dig);
        // Counts each send that gets this far, a duplicate included: with a count of 2, sending
        // one manifest twice drops both answers, the second being a 204.
        if (respostasPerdidas > 0) {
            --respostasPerdidas;
            c.derrubaConexao = true;
        }
        return c;
    }

    // The send of `mdfe` taken (the caller holds the lock): a key held is a duplicate.
    SefazFalsa::Cenario recebe(const QByteArray &mdfe, const QByteArray &tpAmb, const QByteArray &chave,
                               const QByteArray &dig)
    {
        // The first registration stands: a duplicate gets no protocol, takes no number and adds
        // nothing to the distribution.
        if (manifestos.contains(chave))
            return resposta(CaminhoSinc, retMDFe(tpAmb, 204, "Rejeicao: Duplicidade de MDF-e", {}));
        Manifesto m;
        m.chave = chave;
        // Searching from the emit element on avoids picking up a CNPJ that stands earlier in the
        // document. The CPF is read only when no CNPJ is found, and naoEncerrados() compares
        // against this value.
        m.autor = Texto(mdfe.mid(mdfe.indexOf("<emit>")), "CNPJ");
        if (m.autor.isEmpty())
            m.autor = Texto(mdfe.mid(mdfe.indexOf("<emit>")), "CPF");
        m.digVal = dig;
        // Must be set before protMDFe() is called, which copies it into the protocol.
        m.nProt = novoProtocolo();
        const QByteArray prot = protMDFe(tpAmb, m);
        // The manifest and its protocol joined under one root, which is the form given out by the
        // distribution.
        m.mdfeProc = "<mdfeProc xmlns=\"" + Ns + "\" versao=\"3.00\">" + mdfe + prot + "</mdfeProc>";
        manifestos.insert(chave, m);
        // Its place in the list becomes its NSU: the first document appended has NSU 1.
        documentos.append({"procMDFe_v3.00.xsd", m.mdfeProc});
        return resposta(CaminhoSinc, retMDFe(tpAmb, 100, "Arquivo recebido com sucesso", prot));
    }

    // Carries no namespace declaration, as it is always placed inside an element that declares the
    // default one.
    static QByteArray protMDFe(const QByteArray &tpAmb, const Manifesto &m)
    {
        return "<protMDFe versao=\"3.00\"><infProt><tpAmb>" + tpAmb + "</tpAmb><verAplic>RS20240501</verAplic><chMDFe>"
               + m.chave + "</chMDFe><dhRecbto>" + Momento + "</dhRecbto><nProt>" + m.nProt + "</nProt><digVal>"
               + m.digVal + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo></infProt>"
               "</protMDFe>";
    }

    // The protocol goes in as given, and an empty one leaves the answer without it, as for a
    // duplicate.
    static QByteArray retMDFe(const QByteArray &tpAmb, int cStat, const QByteArray &motivo, const QByteArray &prot)
    {
        return "<retMDFe xmlns=\"" + Ns + "\" versao=\"3.00\"><tpAmb>" + tpAmb + "</tpAmb><cUF>43</cUF><verAplic>"
               "RS20240501</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
               + "</xMotivo>" + prot + "</retMDFe>";
    }

    // The situation answer of a key (the caller holds the lock).
    QByteArray situacao(const QByteArray &tpAmb, const QByteArray &chave) const
    {
        QByteArray corpo = "<retConsSitMDFe xmlns=\"" + Ns + "\" versao=\"3.00\"><tpAmb>" + tpAmb
                           + "</tpAmb><verAplic>RS20240501</verAplic>";
        // Tested before the map is read, since an unknown key would otherwise look like an
        // authorised manifest with empty fields.
        if (!manifestos.contains(chave))
            return corpo + "<cStat>217</cStat><xMotivo>Rejeicao: MDF-e nao consta na base de dados da SEFAZ</xMotivo>"
                           "<cUF>43</cUF></retConsSitMDFe>";
        const Manifesto &m = manifestos[chave];
        // The situation decides only the status of the answer. The protocol that follows is still
        // the one of the authorisation, also for a cancelled or closed manifest.
        switch (m.situacao) {
        case Situacao::Autorizado: corpo += "<cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo>"; break;
        case Situacao::Cancelado: corpo += "<cStat>101</cStat><xMotivo>Cancelamento de MDF-e homologado</xMotivo>"; break;
        case Situacao::Encerrado: corpo += "<cStat>132</cStat><xMotivo>Encerramento de MDF-e homologado</xMotivo>"; break;
        }
        corpo += "<cUF>43</cUF>" + protMDFe(tpAmb, m);
        // In order of registration, each one already a whole procEventoMDFe.
        for (const QByteArray &e : m.eventos)
            corpo += e;
        return corpo + "</retConsSitMDFe>";
    }

    SefazFalsa::Cenario consulta(const SefazFalsa::Requisicao &r)
    {
        // The lock is taken here because situacao() reads the map without taking it.
        std::lock_guard<std::mutex> g(trava);
        return resposta(CaminhoConsulta, situacao(Texto(r.pedido, "tpAmb"), Texto(r.pedido, "chMDFe")));
    }

    SefazFalsa::Cenario evento(const SefazFalsa::Requisicao &r)
    {
        // Read without the declaration, because the event is later embedded in procEventoMDFe.
        const AutoridadeApoio::EventoRecebido e = AutoridadeApoio::LerEvento(SemDeclaracao(r.pedido), "chMDFe");
        const QByteArray &ev = e.xml, &tpAmb = e.tpAmb, &chave = e.chave, &tpEvento = e.tpEvento, &nProt = e.nProt;
        const int nSeq = e.nSeq;
        // The detail against its own schema, in the MDF-e namespace.
        QString recusa;
        // Runs before the lock is taken, as it touches no shared state. Only the message matters
        // here; the returned entry is not needed because the answer keeps its general description.
        AutoridadeApoio::ConfereDetalhe(e, kDetalhes, schemasMDFe, "3.00", Ns, recusa);
        std::lock_guard<std::mutex> g(trava);
        if (!recusa.isEmpty()) {
            // A refusal at this stage is a fault, not an event answer, and leaves the manifest as
            // it was.
            falha(recusa);
            return AutoridadeApoio::Recusa(recusa);
        }
        // The status a test asked for applies only if none of the branches below finds a reason of
        // its own.
        int cStat = cStatRegistro;
        QByteArray motivo = "Evento registrado e vinculado a MDF-e";
        // A pointer into the map, so that changes reach the stored manifest. The contains() test
        // avoids creating one for an unknown key.
        Manifesto *m = manifestos.contains(chave) ? &manifestos[chave] : nullptr;
        const bool cancela = tpEvento == "110111", encerra = tpEvento == "110112";
        // Situation is tested before protocol: closing an already closed manifest answers 631 even
        // if the protocol is wrong too. Events other than cancellation and closing need only a
        // known key.
        if (!m) {
            cStat = 217;
            motivo = "Rejeicao: MDF-e nao consta na base de dados da SEFAZ";
        } else if ((cancela || encerra) && m->situacao == Situacao::Cancelado) {
            cStat = 218;
            motivo = "Rejeicao: MDF-e ja esta cancelado na base de dados da SEFAZ";
        } else if (encerra && m->situacao == Situacao::Encerrado) {
            cStat = 631;
            motivo = "Rejeicao: Duplicidade de evento";
        } else if (cancela && m->situacao == Situacao::Encerrado) {
            cStat = 609;
            motivo = "Rejeicao: MDF-e ja esta encerrado na base de dados da SEFAZ";
        } else if ((cancela || encerra) && nProt != m->nProt) {
            cStat = 222;
            motivo = "Rejeicao: Protocolo de Autorizacao de Uso difere do cadastrado";
        }
        const bool registrado = cStat == 135 || cStat == 136;
        // Drawn only for a registered event, so refusals leave no gaps in the numbering.
        const QByteArray protEvento = registrado ? novoProtocolo() : QByteArray();
        const QByteArray ret = retEvento(tpAmb, cStat, motivo, chave, tpEvento, nSeq, protEvento);
        // Reached only with a non-null m, because an unknown key has set the status to 217.
        if (registrado) {
            if (cancela)
                m->situacao = Situacao::Cancelado;
            if (encerra)
                m->situacao = Situacao::Encerrado;
            // Drops the opening tag of the answer, up to its first closing bracket, and keeps the
            // rest with its end tag. The new opening tag written below has no namespace, since
            // procEventoMDFe already declares it.
            const QByteArray corpoRet = ret.mid(ret.indexOf('>') + 1);
            const QByteArray proc = "<procEventoMDFe versao=\"3.00\" xmlns=\"" + Ns + "\">" + ev
                                    + "<retEventoMDFe versao=\"3.00\">" + corpoRet + "</procEventoMDFe>";
            m->eventos.append(proc);
            // The event takes the next NSU, so someone reading the distribution sees it after the
            // manifest it belongs to.
            documentos.append({"procEventoMDFe_v3.00.xsd", proc});
        }
        return resposta(CaminhoEvento, ret);
    }

    SefazFalsa::Cenario naoEncerrados(const SefazFalsa::Requisicao &r)
    {
        const QByteArray tpAmb = Texto(r.pedido, "tpAmb");
        QByteArray autor = Texto(r.pedido, "CNPJ");
        // The same order as in recebe(), so the same issuer gives the same text on both sides.
        if (autor.isEmpty())
            autor = Texto(r.pedido, "CPF");
        std::lock_guard<std::mutex> g(trava);
        QByteArray lista;
        // Cancelled and closed manifests are passed over. The map is sorted, so the list comes out
        // in order of key.
        for (const Manifesto &m : std::as_const(manifestos))
            if (m.autor == autor && m.situacao == Situacao::Autorizado)
                lista += "<infMDFe><chMDFe>" + m.chave + "</chMDFe><nProt>" + m.nProt + "</nProt></infMDFe>";
        // The status follows from the list: 112 when nothing matched, 111 otherwise.
        const QByteArray situacao = lista.isEmpty()
                                        ? QByteArray("<cStat>112</cStat><xMotivo>Consulta nao encerrados nao localizou "
                                                     "MDF-e nessa situacao</xMotivo>")
                                        : QByteArray("<cStat>111</cStat><xMotivo>Consulta nao encerrados localizou MDF-e "
                                                     "nessa situacao</xMotivo>");
        return resposta(CaminhoNaoEnc, "<retConsMDFeNaoEnc xmlns=\"" + Ns + "\" versao=\"3.00\"><tpAmb>" + tpAmb
                                           + "</tpAmb><verAplic>RS20240501</verAplic>" + situacao + "<cUF>43</cUF>"
                                           + lista + "</retConsMDFeNaoEnc>");
    }

    SefazFalsa::Cenario distribuicao(const SefazFalsa::Requisicao &r)
    {
        const QByteArray tpAmb = Texto(r.pedido, "tpAmb");
        // Two kinds of request: consNSU asks for a single document, any other form for everything
        // after ultNSU.
        const bool umNSU = r.pedido.contains("<consNSU>");
        // Text that is missing or not a number becomes 0, which for an ultNSU request means from
        // the first document on.
        const qulonglong pedido = (umNSU ? Texto(r.pedido, "NSU") : Texto(r.pedido, "ultNSU")).toULongLong();
        std::lock_guard<std::mutex> g(trava);
        QByteArray lote;
        qulonglong ultimo = umNSU ? pedido : pedido;
        for (qsizetype i = 0; i < documentos.size(); ++i) {
            // NSUs are positions counted from 1 and are not stored, so documents may only be
            // appended: removing or reordering one would renumber those after it.
            const qulonglong nsu = qulonglong(i + 1);
            // With three documents held, ultNSU 1 gives out 2 and 3, while consNSU 2 gives out
            // only 2. There is no limit on how many go in one answer.
            if (umNSU ? nsu != pedido : nsu <= pedido)
                continue;
            lote += "<docZip NSU=\"" + QByteArray::number(nsu).rightJustified(15, '0') + "\" schema=\""
                    + documentos[i].first + "\">" + gzipBase64(documentos[i].second) + "</docZip>";
            // Ends as the highest NSU given out. When nothing is found it stays at the number
            // asked for, so the reader keeps its place.
            ultimo = qMax(ultimo, nsu);
        }
        const QByteArray nsu15 = QByteArray::number(ultimo).rightJustified(15, '0');
        // Always the size of the whole list, so a reader knows it is up to date when ultNSU equals
        // maxNSU.
        const QByteArray max15 = QByteArray::number(documentos.size()).rightJustified(15, '0');
        QByteArray corpo = "<retDistDFeInt xmlns=\"" + Ns + "\" versao=\"1.00\"><tpAmb>" + tpAmb
                           + "</tpAmb><verAplic>1.0.0</verAplic>";
        corpo += lote.isEmpty() ? QByteArray("<cStat>137</cStat><xMotivo>Nenhum documento localizado</xMotivo>")
                                : QByteArray("<cStat>138</cStat><xMotivo>Documento localizado</xMotivo>");
        corpo += "<dhResp>" + Momento + "</dhResp><ultNSU>" + nsu15 + "</ultNSU><maxNSU>" + max15 + "</maxNSU>";
        // The batch element is left out when there is nothing to put in it, together with status
        // 137.
        if (!lote.isEmpty())
            corpo += "<loteDistDFeInt>" + lote + "</loteDistDFeInt>";
        return resposta(CaminhoDist, corpo + "</retDistDFeInt>");
    }
};

AutoridadeMDFe::AutoridadeMDFe(SefazFalsa &sefaz, const QString &schemasMDFe, const QString &schemasDist)
    : d(std::make_unique<Impl>(sefaz))
{
    d->schemasMDFe = schemasMDFe;
    // The distribution request has its schema in a folder of its own; the other four come from the
    // MDF-e one.
    const QDir mdfe(schemasMDFe), dist(schemasDist);
    sefaz.exigeSchema(CaminhoSinc, mdfe.filePath(QStringLiteral("mdfe_v3.00.xsd")));
    sefaz.exigeSchema(CaminhoConsulta, mdfe.filePath(QStringLiteral("consSitMDFe_v3.00.xsd")));
    sefaz.exigeSchema(CaminhoEvento, mdfe.filePath(QStringLiteral("eventoMDFe_v3.00.xsd")));
    sefaz.exigeSchema(CaminhoNaoEnc, mdfe.filePath(QStringLiteral("consMDFeNaoEnc_v3.00.xsd")));
    sefaz.exigeSchema(CaminhoDist, dist.filePath(QStringLiteral("distDFeInt_v1.00.xsd")));
    // Only the manifest and the event must be signed; the three queries are not.
    sefaz.exigeAssinatura(CaminhoSinc, "MDFe", "infMDFe");
    sefaz.exigeAssinatura(CaminhoEvento, "eventoMDFe", "infEvento");
    for (const Rota &r : kRotas) {
        sefaz.exigeServico(r.caminho, Wsdl + r.servico, Wsdl + r.servico + "/" + r.acao);
        // All five services also demand the mdfeCabecMsg header in the envelope.
        sefaz.exigeCabecalho(r.caminho, "mdfeCabecMsg");
    }
    // Each lambda holds this raw pointer to Impl, which is valid until the destructor has shut the
    // paths.
    Impl *i = d.get();
    sefaz.gera(CaminhoSinc, [i](const SefazFalsa::Requisicao &r) { return i->envio(r); });
    sefaz.gera(CaminhoConsulta, [i](const SefazFalsa::Requisicao &r) { return i->consulta(r); });
    sefaz.gera(CaminhoEvento, [i](const SefazFalsa::Requisicao &r) { return i->evento(r); });
    sefaz.gera(CaminhoNaoEnc, [i](const SefazFalsa::Requisicao &r) { return i->naoEncerrados(r); });
    sefaz.gera(CaminhoDist, [i](const SefazFalsa::Requisicao &r) { return i->distribuicao(r); });
}

// Shutting the paths comes first: d is freed only after this body, so the generators are replaced
// while Impl still exists.
AutoridadeMDFe::~AutoridadeMDFe()
{
    QList<QByteArray> caminhos;
    for (const Rota &r : kRotas)
        caminhos << r.caminho;
    AutoridadeApoio::Encerra(d->sefaz, caminhos);
}

// Returns bare lines with no section header, such as the key MDFeConsultaProtocolo_3.00 and its
// address, so the caller must put them under a section.
QByteArray AutoridadeMDFe::tabelaServicos() const
{
    QByteArray t;
    for (const Rota &r : kRotas)
        t += QByteArray(r.chaveTabela) + "_3.00=" + d->sefaz.url(r.caminho).toUtf8() + "\r\n";
    return t;
}

// Holds for all later events until called again; events already registered are not touched.
void AutoridadeMDFe::registraComo(int cStat)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->cStatRegistro = cStat;
}

// Adds any document under the next NSU without checking it. No manifest is registered, so
// conhece() is not affected.
void AutoridadeMDFe::distribui(const QByteArray &schema, const QByteArray &xml)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->documentos.append({schema, xml});
}

// Replaces the remaining count, so 0 stops the losses.
void AutoridadeMDFe::perdeRespostas(int vezes)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->respostasPerdidas = vezes;
}

// Passing an empty function turns the callback off, because envio() tests it before calling.
void AutoridadeMDFe::aoReceberEnvio(std::function<void(const QByteArray &chave)> acao)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->aoReceberEnvio = std::move(acao);
}

bool AutoridadeMDFe::conhece(const QByteArray &chave) const
{
    std::lock_guard<std::mutex> g(d->trava);
    return d->manifestos.contains(chave);
}

// A copy taken at this moment. For a key not held it is a default record, so conhece() is the way
// to tell them apart.
AutoridadeMDFe::Manifesto AutoridadeMDFe::manifesto(const QByteArray &chave) const
{
    std::lock_guard<std::mutex> g(d->trava);
    return d->manifestos.value(chave);
}

// The same text a query would get, without the SOAP wrapper. situacao() takes these two arguments
// in the opposite order, and since both are QByteArray the compiler would not notice a swap.
QByteArray AutoridadeMDFe::retConsSit(const QByteArray &chave, const QByteArray &tpAmb) const
{
    std::lock_guard<std::mutex> g(d->trava);
    return d->situacao(tpAmb, chave);
}

QStringList AutoridadeMDFe::falhas() const
{
    std::lock_guard<std::mutex> g(d->trava);
    return d->falhas;
}

// The key, type, sequence and protocol are written only for 135 and 136; for any other status they
// are ignored.
QByteArray AutoridadeMDFe::retEvento(const QByteArray &tpAmb, int cStat, const QByteArray &motivo,
                                     const QByteArray &chave, const QByteArray &tpEvento, int nSeq,
                                     const QByteArray &nProt)
{
    QByteArray r = "<retEventoMDFe xmlns=\"" + Ns + "\" versao=\"3.00\"><infEvento>";
    // An empty tpAmb is left out altogether, not written as an empty element.
    if (!tpAmb.isEmpty())
        r += "<tpAmb>" + tpAmb + "</tpAmb>";
    r += "<verAplic>RS20240501</verAplic><cOrgao>41</cOrgao><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>"
         + motivo + "</xMotivo>";
    if (cStat == 135 || cStat == 136)
        r += "<chMDFe>" + chave + "</chMDFe><tpEvento>" + tpEvento + "</tpEvento><xEvento>Registrado</xEvento>"
             "<nSeqEvento>" + QByteArray::number(nSeq) + "</nSeqEvento><dhRegEvento>" + Momento
             + "</dhRegEvento><nProt>" + nProt + "</nProt>";
    return r + "</infEvento></retEventoMDFe>";
}

// The result element and namespace come from the path's route, so the path must be the one the
// request came in on.
SefazFalsa::Cenario AutoridadeMDFe::resposta(const QByteArray &caminho, const QByteArray &documento)
{
    const Rota &r = rota(caminho);
    return AutoridadeApoio::Resultado(r.resultado, Wsdl + r.servico, documento);
}
