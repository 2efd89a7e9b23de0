// Sending an NF to the tax authority, storing every answer, contingency and queries.
#include "fiscal/libFiscal.h"

#include "database/QVDB.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "fiscal/FiscalGrupos.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/danfe/ZIDeDANFCeFortesFr.h"
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "nfe/webservices/ZIDeNFeWebServices.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include <memory>

namespace {

const QString FalhaTransmissao = QStringLiteral("Falha na Transmissão");
// Told with a 217 that a query right after the send brought: no decision yet.
const QString TextoChaveAindaDesconhecida =
    QStringLiteral("\rLogo após o envio, a SEFAZ pode ainda estar processando a nota: a chave continua a ser "
                   "consultada em \"Transmitir\", \"Consultar\" ou \"Excluir\".");
// The reason of an NFC-e handed over in contingency, not yet sent.
const QString MotivoContingencia = QStringLiteral("Gerada em contingência, transmitir o mais rápido possível!");

// Prints the component's notes on its linked printout. The answer is already
// stored: a printing failure is reported and leaves the document as it is, so it
// can be printed again from the list.
void imprime(TZIDeNFe &nfe)
{
    try {
        nfe.NotasFiscais().Imprimir();
    } catch (const std::exception &e) {
        TQVBase::Aviso(QStringLiteral("O documento fiscal foi gravado, mas não foi possível imprimi-lo:\n")
                       + QString::fromUtf8(e.what()));
    }
}

// The printout of a model (the DANFE of an NF-e, the receipt of an NFC-e), set up from
// the print settings and linked to a component while it lives.
struct ImpressaoDoModelo {
    TZIDeNFe &nfe;
    std::unique_ptr<TZIDeNFeDANFeRL> danfe;
    std::unique_ptr<TZIDeNFeDANFCeFortes> cupom;

    ImpressaoDoModelo(TFiscal &f, TZIDeNFe &componente, int modelo) : nfe(componente)
    {
        if (modelo == 55) {
            danfe = std::make_unique<TZIDeNFeDANFeRL>();
            f.ConfigurarDANFE(*danfe);
            nfe.SetDANFE(danfe.get());
        } else {
            cupom = std::make_unique<TZIDeNFeDANFCeFortes>();
            f.ConfigurarDANFCe(*cupom);
            nfe.SetDANFE(cupom.get());
        }
    }
    ~ImpressaoDoModelo() { nfe.SetDANFE(nullptr); }
    ImpressaoDoModelo(const ImpressaoDoModelo &) = delete;
    ImpressaoDoModelo &operator=(const ImpressaoDoModelo &) = delete;
};

// Answers in which the authority decided on the note itself: authorised,
// denied, cancelled. Any other answer (no answer, 217 not found, a refusal of the
// send such as the duplicity 204) leaves a note whose key has left the shop as it was.
bool decideANota(int cStat)
{
    return cStat != 102 && TFiscal::NotaDecidida(cStat);
}

// An NFC-e signed offline in contingency: its key (tpEmis 9) is on the receipt
// the customer took, once it was printed.
bool contingenciaOffline(const NotaFiscal &nota)
{
    const TNFe &n = nota.NFe();
    return n.ide.mod == 65 && n.ide.tpEmis == TZIDeTipoEmissao::teOffLine
           && ZIDeDFeUtil::ExtrairTipoEmissaoChave(nota.NumID()) == 9;
}

const QString FalhaGeracao = QStringLiteral("Falha na geração: ");

// A row that no send, query or printout has touched: status 0 and no answer, only
// what a build leaves (nothing, or the cause of a build that failed). Its document
// was merely built and stored by a save; it never left the shop.
bool rascunho(int cstat, const QString &motivo)
{
    return cstat == 0 && (motivo.trimmed().isEmpty() || motivo.startsWith(FalhaGeracao));
}

// The mark a row of status `cstat` and reason `motivo` whose document is `nota`
// (none: null) carries. 98 and 99 are what handing a key over stores. A row of an
// older version whose 99 an undecided answer replaced (a query's 217, a refused
// send, a send without answer) still holds the contingency NFC-e it printed: that
// one is handed over too. A draft built in contingency is not.
int marcaDaChave(int cstat, const QString &motivo, const NotaFiscal *nota)
{
    if (cstat == 98 || cstat == 99)
        return cstat;
    if (decideANota(cstat) || cstat == 102 || !nota || rascunho(cstat, motivo))
        return 0;
    return contingenciaOffline(*nota) ? 99 : 0;
}

// What the operator does after a send, build or query that found its row changed at
// another terminal.
const QString RefazerTransmissao = TFiscal::ConfiraERefaca(QStringLiteral("transmita-a"));
const QString RefazerConsulta = TFiscal::ConfiraERefaca(QStringLiteral("consulte-a"));
// An answer of the authority that could not be stored (the row held at another
// terminal past the wait): the authority keeps it, a query brings it back.
const QString RespostaNaoGravada = QStringLiteral("A resposta da SEFAZ não foi gravada: use \"Consultar\" na lista de "
                                                  "notas fiscais para trazê-la.");

// The protocol an answer claims for the document it is about: after a send, the one
// the component wrote into the note sent (an empty one when it wrote none: a protocol
// of another key, or refused for its digest); after a query, the answer's own.
TCamposProtocolo protocoloDaResposta(TZIDeNFe &nfe, int modo)
{
    if (modo == 2)
        return nfe.WebServices().Consulta().protNFe();
    if (modo == 1 && nfe.NotasFiscais().Count() > 0)
        return nfe.NotasFiscais().Items(0)->NFe().protNFe;
    return {};
}

// The document an answer is about: the note sent or queried (its key, its signature's
// digest, its environment); without one, the key queried in the configured environment.
TDocumentoDoProtocolo documentoDaResposta(TZIDeNFe &nfe, const QString &chave)
{
    if (nfe.NotasFiscais().Count() > 0) {
        const NotaFiscal &n = *nfe.NotasFiscais().Items(0);
        return {n.NumID(), n.NFe().Signature.DigestValue, n.NFe().ide.tpAmb};
    }
    return {chave, QString(), nfe.Configuracoes().WebServices().Ambiente()};
}

// When the query's answer is the authorisation of another document under the key of
// the note loaded in `nfe` (whether or not the component refused its digest), tells the
// operator what that means and returns true: the authority holds another build of the
// key for good, and nothing stored changes. `aguardaConsulta`: the row awaits that
// query (AguardaConsulta), which then holds it back.
bool contaOutroDocumento(TZIDeNFe &nfe, bool aguardaConsulta)
{
    if (nfe.NotasFiscais().Count() == 0)
        return false;
    const TNFeConsulta &c = nfe.WebServices().Consulta();
    const QString chave = nfe.NotasFiscais().Items(0)->NumID();
    if (!ProtocoloDFe::AutorizaOutroDocumento(c.protNFe(), c.cStat, documentoDaResposta(nfe, chave)))
        return false;
    TQVBase::Aviso(ProtocoloDFe::TextoAutorizacaoDeOutroDocumento(chave, c.protNFe().nProt, c.protNFe().dhRecbto,
                                                                  aguardaConsulta));
    return true;
}

// Queries the key of the note loaded in `nfe`; false, after telling it, when the answer
// authorised another document under that key (the component's error is then no more
// than that; `aguardaConsulta` as contaOutroDocumento's). Any other failure reaches the
// caller.
bool consultaANota(TZIDeNFe &nfe, bool aguardaConsulta)
{
    try {
        nfe.Consultar();
    } catch (const std::exception &) {
        if (contaOutroDocumento(nfe, aguardaConsulta))
            return false;
        throw;
    }
    return true;
}

} // namespace

int TFiscal::ChaveEntregue(const TEstadoNF &estado)
{
    if (!estado.existe)
        return 0;
    TZIDeNFe guardada;
    const bool temNota = FiscalGrupos::LeNotaGuardada(estado.XML, guardada);
    return marcaDaChave(estado.CSTAT, estado.XMOTIVO, temNota ? guardada.NotasFiscais().Items(0) : nullptr);
}

int TFiscal::ChaveEntregue()
{
    return ChaveEntregue(LerEstado());
}

bool TFiscal::EntregarContingencia(TZIDeNFe &nfe)
{
    AlteradaEmOutroTerminal = false;
    if (nfe.NotasFiscais().Count() == 0 || !contingenciaOffline(*nfe.NotasFiscais().Items(0)))
        return false;
    // The row as the print loaded it, its document the one in `nfe`: only a draft is
    // marked, and only while the row still holds it (the same key and document) at
    // the locked write; another terminal may have built, printed or sent it since.
    const TEstadoNF lido = estadoDaLeitura();
    if (!rascunho(lido.CSTAT, lido.XMOTIVO))
        return false;
    // What Transmitir stores for the contingency NFC-e it prints; the stored
    // document stays as it was signed, under its own key.
    const QString chave = nfe.NotasFiscais().Items(0)->NumID();
    const bool marcada = MoverEstado(
        lido,
        [&] {
            dm().Comando(QStringLiteral("UPDATE NF SET CHAVE = :CHAVE, CSTAT = :CSTAT, XMOTIVO = :XMOTIVO, "
                                        "NPROT = :NPROT WHERE ID = :ID"),
                         {{"CHAVE", chave}, {"CSTAT", 99}, {"XMOTIVO", MotivoContingencia}, {"NPROT", QString()},
                          {"ID", ID_NF}},
                         QStringLiteral("Erro ao salvar retorno!\r"));
        },
        QStringLiteral("Nada foi impresso nem exportado: confira a situação da NF e repita a operação, se "
                       "ainda for preciso."));
    if (marcada) {
        CSTAT = 99;
        NPROT.clear();
        XMOTIVO = MotivoContingencia;
        CHAVE = chave;
    }
    return marcada;
}

QString TFiscal::AvisoRespTec(TConfig &cfg)
{
    // The states whose authorisation services refuse a document without infRespTec (972).
    static const QStringList exigem{
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
        QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
        QStringLiteral("SP"), QStringLiteral("TO")};
    const QString uf = cfg.UFEmissor().trimmed().toUpper();
    if (!exigem.contains(uf))
        return {};
    const struct {
        const char *chave;
        const char *nome;
    } campos[] = {{"NF_RESPTEC_CNPJ", "CNPJ"},
                  {"NF_RESPTEC_CONTATO", "contato"},
                  {"NF_RESPTEC_EMAIL", "e-mail"},
                  {"NF_RESPTEC_FONE", "telefone"}};
    QStringList faltam;
    for (const auto &c : campos)
        if (cfg.LeConfig(QString::fromLatin1(c.chave)).trimmed().isEmpty())
            faltam << QString::fromLatin1(c.nome);
    if (faltam.isEmpty())
        return {};
    return QStringLiteral("Responsável técnico incompleto (falta: %1). A SEFAZ-%2 exige o grupo do responsável técnico "
                          "e rejeitará o documento (972). Preencha o quadro \"Responsável Técnico\" em "
                          "Configurações Fiscais.")
        .arg(faltam.join(QStringLiteral(", ")), uf);
}

void TFiscal::RegistrarPendencia(const QString &causa)
{
    const TEstadoNF lido = estadoDaLeitura();
    gravaPendencia(lido, causa, AguardaConsulta(lido));
}

void TFiscal::gravaPendencia(const TEstadoNF &lido, const QString &causa, bool manterDuvida)
{
    // The whole text goes to the log; the row keeps what the operator needs to
    // put the note right (the first lines), and the caller tells the cashier.
    TQVBase::GravaLogErro(QStringLiteral("NF %1").arg(ID_NF), causa, QStringLiteral("TFiscal::TransmitirNF"));
    const QString motivo = FalhaGeracao + causa.simplified();
    // A row whose document may be at the authority keeps what tells it so (a cause
    // stored over it would pass the document for a draft never sent): the cause is
    // only handed to the caller.
    if (manterDuvida) {
        CSTAT = lido.CSTAT;
        NPROT = lido.NPROT;
        XMOTIVO = motivo;
        return;
    }
    // Over the row as the failed build found it only: a row another terminal has
    // printed or sent meanwhile is no draft to put back.
    if (!MoverEstado(
            lido,
            [&] {
                dm().Comando(QStringLiteral("UPDATE NF SET CSTAT = 0, XMOTIVO = :XMOTIVO WHERE ID = :ID"),
                             {{"XMOTIVO", motivo.left(255)}, {"ID", ID_NF}},
                             QStringLiteral("Erro ao salvar retorno!\r"));
            },
            RefazerTransmissao))
        return;
    CSTAT = 0;
    NPROT.clear();
    XMOTIVO = motivo;
}

void TFiscal::AvisarPendencia(int modelo)
{
    // A row another terminal changed meanwhile was told about already, as it stands now.
    if (CSTAT == 100 || CSTAT == 99 || AlteradaEmOutroTerminal)
        return;
    TQVBase::Aviso(QStringLiteral("A venda foi gravada, mas a %1 não foi autorizada:\n%2\nEla ficou pendente: "
                                  "corrija a causa e emita-a de novo pela lista de vendas ou pela lista de NF-e.")
                       .arg(modelo == 65 ? QStringLiteral("NFC-e") : QStringLiteral("NF-e"),
                            CSTAT == 0 ? XMOTIVO : QString::number(CSTAT) + QStringLiteral(" - ") + XMOTIVO));
}

bool TFiscal::EmitirPendenteSemXML()
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT XML, MOD, CSTAT FROM NF WHERE ID = :ID"), {{"ID", ID_NF}},
                           QStringLiteral("Erro ao carregar XML!\r"));
    const bool semXML = q.campo(QStringLiteral("XML")).asString().trimmed().isEmpty();
    const int modelo = q.campo(QStringLiteral("MOD")).asInteger();
    const int status = q.campo(QStringLiteral("CSTAT")).asInteger();
    dm().Query().fecha();
    // An NF-e is completed in its editor; only the counter's NFC-e goes again from
    // here, and never one the authority settled (a voided number has no XML).
    if (!semXML || modelo != 65 || NotaDecidida(status))
        return false;
    const int idNF = ID_NF;
    TransmitirNF(idNF, modelo, status);
    ID_NF = idNF;
    AvisarPendencia(modelo);
    return true;
}

QString TFiscal::ChaveDoMotivo(const QString &motivo)
{
    // The first access key standing alone (digits, capital letters where an
    // alphanumeric CNPJ sits); the key of the document the authority already holds.
    static const QRegularExpression re(QStringLiteral("(?<![0-9A-Z])[0-9]{6}[0-9A-Z]{12}[0-9]{26}(?![0-9A-Z])"));
    return re.match(motivo).captured(0);
}

bool TFiscal::CarregarXML(QIODevice &stream)
{
    // One read: the document and the state it is stored with, which a road that
    // writes after it (a mark, an answer) writes over.
    const TEstadoNF e = leEstado(false, &ID_Cliente, QStringLiteral("Erro ao carregar XML!\r"));
    CHAVE = e.CHAVE;
    const QByteArray xml = e.XML.toUtf8();
    stream.write(xml);
    stream.seek(0);
    return !xml.isEmpty();
}

bool TFiscal::SalvarRetornoSefaz(TZIDeNFe &nfe, int modo, const QString &chaveReserva, const QString &causa)
{
    return gravaRetorno(nfe, modo, estadoDaLeitura(), chaveReserva, causa);
}

bool TFiscal::gravaRetorno(TZIDeNFe &nfe, int modo, const TEstadoNF &lido, const QString &chaveReserva,
                           const QString &causa)
{
    AlteradaEmOutroTerminal = false;
    const bool temNota = nfe.NotasFiscais().Count() > 0;
    const NotaFiscal *nota = temNota ? nfe.NotasFiscais().Items(0) : nullptr;
    // What the row carried when the road read it, before this answer (the move below
    // stores the answer only while it still does): a key that has left the shop keeps it.
    int marca = 0;
    QString motivoGuardado;
    bool rascunhoEmContingencia = false;
    if (modo == 1 || modo == 2) {
        const int guardado = lido.existe ? lido.CSTAT : 0;
        motivoGuardado = lido.existe ? lido.XMOTIVO : QString();
        marca = marcaDaChave(guardado, motivoGuardado, nota);
        rascunhoEmContingencia = nota && rascunho(guardado, motivoGuardado) && contingenciaOffline(*nota);
    }
    // A draft built in contingency never left the shop: the authority cannot know it
    // yet. A query's answer that does not decide on it is told, and the row stays the
    // draft it was (an answer stored there would pass it for a receipt handed over).
    if (modo == 2 && rascunhoEmContingencia && !decideANota(nfe.WebServices().Consulta().cStat)) {
        const TNFeConsulta &c = nfe.WebServices().Consulta();
        CSTAT = 0;
        NPROT.clear();
        XMOTIVO = motivoGuardado;
        CHAVE = nota->NumID();
        TQVBase::Aviso(QStringLiteral("Esta NFC-e ainda não foi transmitida nem impressa: foi apenas gravada em "
                                      "contingência e continua pendente.\rResposta da consulta: %1")
                           .arg(c.cStat != 0 ? QString::number(c.cStat) + QStringLiteral(" - ") + c.xMotivo.trimmed()
                                             : QStringLiteral("sem resposta da SEFAZ")));
        return false;
    }
    CSTAT = 0;
    NPROT.clear();
    XMOTIVO.clear();
    if (modo == 1) {
        CSTAT = nfe.WebServices().Enviar().cStat;
        NPROT = nfe.WebServices().Enviar().Protocolo;
        XMOTIVO = nfe.WebServices().Enviar().xMotivo;
    } else if (modo == 2) {
        CSTAT = nfe.WebServices().Consulta().cStat;
        NPROT = nfe.WebServices().Consulta().nProt;
        XMOTIVO = nfe.WebServices().Consulta().xMotivo;
    } else if (modo == 3) {
        CSTAT = 99;
        XMOTIVO = MotivoContingencia;
    }
    if (modo >= 1 && modo <= 3 && CSTAT == 0) {
        // A send whose request may have reached the authority (it left on a connection
        // that stood, answered or not) may have been authorised there: its reason says
        // so, and the document is not built again before its key is queried.
        if (modo == 1 && nfe.WebServices().Enviar().PodeTerChegado())
            XMOTIVO = ProtocoloDFe::MotivoSemResposta(causa);
        else
            XMOTIVO = causa.isEmpty() ? FalhaTransmissao : FalhaTransmissao + QStringLiteral(": ") + causa;
    }
    CHAVE = temNota ? nfe.NotasFiscais().Items(0)->NFe().infNFe.Id.mid(3, 44) : chaveReserva;
    // An authorisation (100, 150) counts only with the protocol of this very document:
    // its key, its digest and its environment (a key queried without a stored
    // document: that key in the configured environment). Otherwise nothing is
    // recorded as authorised: status 0, the reason sends the operator to query the key,
    // and the document stays as it was signed, without the protocol of another one.
    bool semProtocolo = false;
    if (CSTAT == 100 || CSTAT == 150) {
        semProtocolo = !ProtocoloDFe::AutorizaODocumento(protocoloDaResposta(nfe, modo), CSTAT,
                                                         documentoDaResposta(nfe, CHAVE));
        if (semProtocolo) {
            TQVBase::Aviso(QStringLiteral("Foi retornado o Status %1 porém não foi possivel obter o status do xml "
                                          "retornado!")
                               .arg(CSTAT));
            XMOTIVO = ProtocoloDFe::MotivoSemProtocolo(CSTAT);
            CSTAT = 0;
            NPROT.clear();
        }
    }
    // A row the authority settled is never built or sent again (TransmitirNF refuses
    // it as read): a build never goes over its decision, and of the answers of a send
    // or a query only the authority's own decision on the key is stored over it (an
    // authorisation with its protocol, a cancellation, a denial). Any other answer (a
    // duplicate, the query limit 656, a key too old 526, 217 not found, no answer) is
    // told, and the row keeps its status, protocol, reason, key and document.
    if (lido.existe && NotaDecidida(lido.CSTAT) && !((modo == 1 || modo == 2) && decideANota(CSTAT))) {
        const QString dito = CSTAT != 0 ? QString::number(CSTAT) + QStringLiteral(" - ") + XMOTIVO.trimmed() : XMOTIVO;
        const QString resposta = modo == 1   ? QStringLiteral("\rResposta não gravada: ") + dito
                                 : modo == 2 ? QStringLiteral("\rResposta da consulta, não gravada: ") + dito
                                             : QString();
        mantemNotaDecidida(lido, QString(), resposta);
        return false;
    }
    // A note built here whose document went to the authority without a decision on it
    // keeps what tells it so until the authority decides on its key or says it does
    // not know it: any other answer of a query (656, 526, another document's protocol,
    // none) is told with what the row holds, and the row keeps its status, reason, key
    // and document.
    // Right after a send in the same action, 217 is no decision either: the authority
    // may still be processing the note.
    if (modo == 2 && marca == 0 && AguardaConsulta(lido) && !decideANota(CSTAT)
        && (!ProtocoloDFe::ChaveDesconhecida(CSTAT) || ConsultaAposEnvio)) {
        const QString dito = CSTAT != 0 ? QString::number(CSTAT) + QStringLiteral(" - ") + XMOTIVO.trimmed() : XMOTIVO;
        mantemNotaDecidida(lido, QString(),
                           QStringLiteral("\rResposta da consulta, não gravada: ") + dito
                               + (ProtocoloDFe::ChaveDesconhecida(CSTAT) ? TextoChaveAindaDesconhecida : QString()));
        return false;
    }
    // An answer that does not decide on a note whose key has left the shop is told
    // in its reason; the note keeps its mark, to be sent again under that key.
    if (marca != 0 && !decideANota(CSTAT)) {
        if (CSTAT != 0)
            XMOTIVO = QString::number(CSTAT) + QStringLiteral(" - ") + XMOTIVO.trimmed();
        CSTAT = marca;
        NPROT.clear();
    }
    const bool desvincula = CSTAT == 101 || CSTAT == 206 || CSTAT == 302 || CSTAT == 526;
    if (CSTAT == 526) {
        TQVBase::Aviso(QStringLiteral("Consulta a uma chave muito antiga!"));
        CSTAT = 0;
    }
    // The answer is stored whole (link, status and XML in one commit), and only over
    // the row as the road read or left it: the key that was sent or queried, the
    // status decided on. Another send's answer stored meanwhile (a 100 above all)
    // stays.
    // Save for the authorisation of the very document sent (its protocol, checked
    // above): it is kept with that document over a row that still holds the key sent
    // and no decision of the authority, although another terminal may have stored its
    // own build of the same draft (the same key, another signature) while the call was
    // on its way; that build can only be refused as a duplicate now.
    const bool autorizaOEnviado = modo == 1 && (CSTAT == 100 || CSTAT == 150) && temNota;
    TOpcoesMovimento opcoes;
    if (modo == 1 || modo == 2)
        opcoes.respostaNaoGravada = RespostaNaoGravada;
    if (autorizaOEnviado)
        opcoes.aceitaTambem = [this](const TEstadoNF &atual) {
            return atual.existe && atual.CHAVE == CHAVE && !NotaDecidida(atual.CSTAT);
        };
    // The document as it stands after the answer: processed with its own protocol, or
    // as signed. A protocol refused above may already be wrapped around it (one of
    // another environment): the row keeps the document as it was before the answer.
    QString xml;
    if (temNota)
        xml = semProtocolo && !lido.XML.isEmpty() ? lido.XML : nota->XMLOriginal();
    TDataModulo &d = dm();
    const bool gravado = MoverEstado(
        lido,
        [&] {
            if (desvincula)
                DesvincularVenda(ID_NF);
            d.Comando(QStringLiteral("UPDATE NF SET CHAVE = :CHAVE, CSTAT = :CSTAT, XMOTIVO = :XMOTIVO, NPROT = :NPROT "
                                     "WHERE ID = :ID"),
                      {{"CHAVE", CHAVE}, {"CSTAT", CSTAT}, {"XMOTIVO", XMOTIVO.left(255)}, {"NPROT", NPROT},
                       {"ID", ID_NF}},
                      QStringLiteral("Erro ao salvar retorno!\r"));
            if (temNota)
                d.Comando(QStringLiteral("UPDATE NF SET XML = :XML WHERE ID = :ID"), {{"XML", xml}, {"ID", ID_NF}},
                          QStringLiteral("Erro ao salvar XML!\r"));
        },
        modo == 2 ? RefazerConsulta : RefazerTransmissao, {}, opcoes);
    return gravado && temNota;
}

void TFiscal::TransmitirNF(int idNF, int modelo, int status)
{
    AlteradaEmOutroTerminal = false;
    RecusouNotaDecidida = false;
    GeracaoInterrompida = false;
    ConsultaSemDecisao = false;
    if (modelo == 0)
        return;
    TConfig &cfg = config();
    const TChavesDaLoja chaves(cfg); // the shop's switches as stored now, for the whole road
    TZIDeNFe nfe;
    LimparCampos();
    ID_NF = idNF;
    Modelo = modelo;
    if (modelo != 55 && modelo != 65) {
        TQVBase::Aviso(QStringLiteral("Modelo de NF inválido"));
        return;
    }
    // The row read here is what this road decides on, never the status its caller
    // passed (a list loaded before another terminal sent, cancelled or voided the
    // note); each of its writes goes only over it, or over what the road itself stored
    // since (MoverEstado): a print or a send at another terminal while this one waits
    // on a dialog is never undone.
    const TEstadoNF lido = LerEstado();
    TEstadoNF atual = lido;
    // A note the authority settled is neither built nor sent again: a new build would
    // replace its document, and the authority answers a second send of its key as a
    // duplicate.
    if (lido.existe && NotaDecidida(lido.CSTAT)) {
        RecusouNotaDecidida = true;
        mantemNotaDecidida(lido,
                           status != lido.CSTAT ? QStringLiteral("Esta NF foi alterada em outro terminal: a situação "
                                                                 "mostrada estava desatualizada.\r")
                                                : QString(),
                           QStringLiteral("\rA nota não foi gerada nem transmitida de novo."));
        return;
    }
    // A note whose key has left the shop (registered by its key, 98, or issued in
    // contingency, 99) goes only as its stored document of that very key, unchanged;
    // it is never built again under another key. Any other note is built from its
    // rows, a draft that a save built in contingency included (it never left the
    // shop). The stored row and document tell it: an earlier answer may have replaced
    // the 99.
    const int marca = ChaveEntregue(lido);
    if (marca == 99 && cfg.NF_Contigencia()) {
        TQVBase::Aviso(QStringLiteral("O sistema se encontra em modo de \"CONTINGÊNCIA\", favor entrar em contato com "
                                      "o suporte e solicitar a alteração do modo de emissão fiscal para \"NORMAL\"!"));
        return;
    }
    // A note built from its rows whose document went to the authority and came back
    // without a decision on it may be authorised there: a new build (another dhEmi,
    // another digest, the same key) would be refused as a duplicate and would replace
    // the document the authority holds. Its key is queried first, once, of the
    // authority it went to: a note sent to a contingency authoriser (its key's emission
    // type) is queried there with the switch on as off. Any other note in contingency
    // is built under the contingency key, as the counter hands the receipt over today:
    // the authority's word on the first send comes back through the duplicate's key.
    bool duvida = marca == 0 && AguardaConsulta(lido);
    if (duvida && (!cfg.NF_Contigencia() || !TZIDeNFe::AutorizadorDaChave(lido.CHAVE).isEmpty())) {
        const TRespostaDaChave resposta =
            consultaADuvida(lido, QStringLiteral("Nada foi gerado, enviado nem gravado"));
        Modelo = modelo;
        if (resposta != TRespostaDaChave::Desconhecida) {
            ConsultaSemDecisao = resposta == TRespostaDaChave::SemDecisao;
            return;
        }
        // The authority does not know the key: the document never reached it.
        duvida = false;
    }
    // Before anything is built (an incomplete group may not even pass the schema):
    // the issuer's state would refuse the document without the responsible technician.
    // Said once a session, at the first sending (the fiscal settings say it again
    // whenever they are saved).
    static bool respTecAvisado = false;
    const QString avisoRespTec = AvisoRespTec(cfg);
    if (!avisoRespTec.isEmpty() && !respTecAvisado) {
        respTecAvisado = true;
        TQVBase::Aviso(avisoRespTec);
    }
    const bool chaveEntregue = marca != 0;
    // The stored document is the one of the row decided on.
    const QByteArray xmlGuardado = lido.XML.toUtf8();
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    const bool guardado = chaveEntregue && !xmlGuardado.isEmpty();
    if (guardado) {
        CHAVE = lido.CHAVE;
        buf.write(xmlGuardado);
        const QString chaveGuardada = CHAVE;
        nfe.NotasFiscais().LoadFromStream(buf);
        if (nfe.NotasFiscais().Count() == 0
            || (!chaveGuardada.isEmpty() && nfe.NotasFiscais().Items(0)->NumID() != chaveGuardada)) {
            TQVBase::Aviso(QStringLiteral("O XML guardado desta nota não é o da chave %1: a nota não foi "
                                          "transmitida.").arg(chaveGuardada));
            return;
        }
    } else if (chaveEntregue) {
        TQVBase::Aviso(marca == 98 ? QStringLiteral("A chave desta nota foi gerada pelo sistema e não há XML "
                                                    "guardado dela: a nota não é gerada de novo com outra chave.\r"
                                                    "Consulte-a pela chave para trazer o XML autorizado.")
                                   : QStringLiteral("Esta NFC-e foi emitida em contingência e não há XML guardado "
                                                    "dela: a nota não é gerada de novo com outra chave."));
        return;
    }
    if (!guardado) {
        try {
            GerarNFe(nfe, true);
        } catch (const std::exception &e) {
            // The validator's full text, when there is one, goes to the log beside it.
            QString detalhe;
            if (nfe.NotasFiscais().Count() > 0)
                detalhe = nfe.NotasFiscais().Items(0)->ErroValidacaoCompleto();
            if (!detalhe.isEmpty())
                TQVBase::GravaLogErro(QStringLiteral("NF %1").arg(idNF), detalhe, QStringLiteral("Validação"));
            GeracaoInterrompida = true;
            gravaPendencia(lido, QString::fromUtf8(e.what()), duvida);
            return;
        }
        gravaRetorno(nfe, 0, lido, QString(), QString());
        if (AlteradaEmOutroTerminal)
            return;
        atual = EstadoLido;
    } else {
        Modelo = modelo;
        ConfigurarNFeParaEnvio(nfe);
        if (marca == 99)
            nfe.Configuracoes().Geral().setFormaEmissao(TZIDeTipoEmissao::teOffLine);
    }
    // The printout of the model, set up from the print settings and linked to the component.
    const ImpressaoDoModelo impressao(*this, nfe, modelo);
    if (modelo == 65 && cfg.NF_Contigencia() && !chaveEntregue) {
        gravaRetorno(nfe, 3, atual, QString(), QString());
        if (AlteradaEmOutroTerminal)
            return;
        // Offline the receipt goes in two copies: the consumer's, then the establishment's.
        impressao.cupom->ViaConsumidor = true;
        imprime(nfe);
        impressao.cupom->ViaConsumidor = false;
        imprime(nfe);
        return;
    }
    // Decided again right before the call: the document goes only while the row
    // still holds what this road read or stored. A note built here is marked as sent
    // without answer in the same move, before its request leaves: should the program
    // stop during the call, the row still tells that the authority may hold it.
    std::function<void()> marcaEnvio;
    if (!chaveEntregue) {
        const NotaFiscal &enviada = *nfe.NotasFiscais().Items(0);
        marcaEnvio = [&] {
            dm().Comando(QStringLiteral("UPDATE NF SET CHAVE = :CHAVE, CSTAT = 0, XMOTIVO = :XMOTIVO, NPROT = :NPROT, "
                                        "XML = :XML WHERE ID = :ID"),
                         {{"CHAVE", enviada.NFe().infNFe.Id.mid(3, 44)},
                          {"XMOTIVO", ProtocoloDFe::MotivoSemResposta()},
                          {"NPROT", QString()},
                          {"XML", enviada.XMLOriginal()},
                          {"ID", ID_NF}},
                         QStringLiteral("Erro ao salvar retorno!\r"));
        };
    }
    if (!MoverEstado(atual, marcaEnvio, RefazerTransmissao))
        return;
    atual = EstadoLido;
    QString causa;
    try {
        nfe.WebServices().Enviar().Limpar();
        nfe.Enviar(QStringLiteral("1"), false, true, false);
    } catch (const std::exception &e) {
        // A failed send keeps the operator's sentence on the row; its technical text goes to the log.
        causa = TQVBase::TextoDoErro(e, QStringLiteral("NF %1").arg(idNF));
    }
    gravaRetorno(nfe, 1, atual, QString(), causa);
    if (AlteradaEmOutroTerminal)
        return;
    if (CSTAT == 100)
        imprime(nfe);
    else if (XMOTIVO == ProtocoloDFe::MotivoSemProtocolo(100) || XMOTIVO == ProtocoloDFe::MotivoSemProtocolo(150)) {
        // In the same action as the send: only a decision on the key is stored.
        const QScopedValueRollback<bool> aposEnvio(ConsultaAposEnvio, true);
        ConsultarChave(CHAVE);
    }
    else if (chaveEntregue && CSTAT == marca)
        TQVBase::Aviso(QStringLiteral("A %1 não foi transmitida e continua com a sua chave, pendente:\n%2")
                           .arg(modelo == 65 ? QStringLiteral("NFC-e") : QStringLiteral("NF-e"), XMOTIVO));
}

TFiscal::TRespostaDaChave TFiscal::consultaADuvida(const TEstadoNF &lido, const QString &naoFeito)
{
    AlteradaEmOutroTerminal = false;
    // The stored document, the one that went to the authority: only its own protocol
    // authorises it.
    TZIDeNFe nfe;
    QString chave = lido.CHAVE.trimmed();
    QString resposta; // what came, for the operator, when it decides nothing
    TRespostaDaChave r = TRespostaDaChave::SemDecisao;
    try {
        const NotaFiscal *nota = nullptr;
        if (!lido.XML.isEmpty()) {
            QBuffer buf;
            buf.open(QIODevice::ReadWrite);
            buf.write(lido.XML.toUtf8());
            if (nfe.NotasFiscais().LoadFromStream(buf) && nfe.NotasFiscais().Count() > 0)
                nota = nfe.NotasFiscais().Items(0);
        }
        if (nota) {
            chave = nota->NumID();
            Modelo = nota->NFe().ide.mod;
        }
        ConfigurarNFe(nfe);
        if (nota)
            nfe.Consultar();
        else
            nfe.Consultar(chave);
        const TNFeConsulta &c = nfe.WebServices().Consulta();
        if (c.cStat == 100 || c.cStat == 150) {
            if (ProtocoloDFe::AutorizaODocumento(c.protNFe(), c.cStat, documentoDaResposta(nfe, chave)))
                r = TRespostaDaChave::Autorizada;
        } else if (decideANota(c.cStat)) {
            r = TRespostaDaChave::Decidida;
        } else if (ProtocoloDFe::ChaveDesconhecida(c.cStat)) {
            r = TRespostaDaChave::Desconhecida;
        }
        if (c.cStat != 0)
            resposta = QString::number(c.cStat) + QStringLiteral(" - ") + c.xMotivo.trimmed();
        if (r == TRespostaDaChave::SemDecisao && (c.cStat == 100 || c.cStat == 150))
            resposta += QStringLiteral(", com um protocolo que não é o deste documento");
    } catch (const std::exception &e) {
        // No answer (or none that could be read): no decision. The operator reads why.
        resposta = TQVBase::TextoDoErro(e, QStringLiteral("NF %1 (consulta da chave)").arg(ID_NF));
    }
    switch (r) {
    case TRespostaDaChave::Autorizada:
    case TRespostaDaChave::Decidida:
        // Stored as a query stores the authority's decision; an authorisation is
        // printed as after a send.
        if (gravaRetorno(nfe, 2, lido, chave, QString()) && r == TRespostaDaChave::Autorizada && CSTAT == 100) {
            const ImpressaoDoModelo impressao(*this, nfe, Modelo);
            imprime(nfe);
        }
        break;
    case TRespostaDaChave::Desconhecida:
        break;
    case TRespostaDaChave::SemDecisao:
        CSTAT = lido.CSTAT;
        XMOTIVO = lido.XMOTIVO;
        NPROT = lido.NPROT;
        CHAVE = lido.CHAVE;
        // The authorisation of another document under the key is no matter of trying again.
        if (!contaOutroDocumento(nfe, true))
            TQVBase::Aviso(ProtocoloDFe::TextoSemDecisaoDaChave(chave, resposta, naoFeito));
        break;
    }
    return r;
}

void TFiscal::ConsultarNF()
{
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    if (!CarregarXML(buf)) {
        // A note whose building failed keeps the cause on its row (read with the
        // XML): the operator learns what to put right before transmitting it again.
        const QString motivo = EstadoLido.XMOTIVO.trimmed();
        TQVBase::Aviso(motivo.isEmpty() ? QStringLiteral("XML ausente!")
                                        : QStringLiteral("XML ausente! A nota ainda não foi gerada:\n%1\n"
                                                         "Corrija a causa e transmita-a de novo.")
                                              .arg(motivo));
        return;
    }
    // The answer goes only over the row as read here.
    const TEstadoNF lido = EstadoLido;
    TZIDeNFe nfe;
    nfe.NotasFiscais().LoadFromStream(buf);
    ConfigurarNFe(nfe);
    // After a cancellation, where the event went (see CancelarNF).
    nfe.WebServices().Consulta().LocalDoEvento = LocalDoEvento;
    if (!consultaANota(nfe, AguardaConsulta(lido)))
        return;
    gravaRetorno(nfe, 2, lido, QString(), QString());
}

void TFiscal::ConsultarChave(const QString &chave)
{
    // The stored document, when there is one: only the document with the queried key
    // can take the answer's protocol, and only then may CHAVE follow the key.
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    const bool temXML = CarregarXML(buf);
    const QString chaveGuardada = CHAVE;
    // Every answer goes only over the row as read here (the key queried among it).
    const TEstadoNF lido = EstadoLido;
    TZIDeNFe nfe;
    if (temXML) {
        nfe.NotasFiscais().LoadFromStream(buf);
        if (nfe.NotasFiscais().Count() > 0 && nfe.NotasFiscais().Items(0)->NumID() == chave) {
            ConfigurarNFe(nfe);
            if (consultaANota(nfe, AguardaConsulta(lido)))
                gravaRetorno(nfe, 2, lido, QString(), QString());
            return;
        }
        nfe.NotasFiscais().Clear();
    }
    ConfigurarNFe(nfe);
    nfe.Consultar(chave);
    if (!temXML || chaveGuardada.isEmpty() || chaveGuardada == chave) {
        gravaRetorno(nfe, 2, lido, chave, QString());
        return;
    }
    // Another document than the stored one (the key of a 539): its answer is told in the
    // reason; the row keeps its key, status, protocol and document. Whatever it says,
    // it is no decision on this row's key: a row the authority settled keeps its
    // reason too, and the answer is only told.
    const TNFeConsulta &c = nfe.WebServices().Consulta();
    const QString motivo = QStringLiteral("Chave %1 consultada: %2 - %3; o XML guardado é de outra chave")
                               .arg(chave, QString::number(c.cStat), c.xMotivo.trimmed());
    // Nor over a row whose own document may be at the authority: its reason tells that.
    if (lido.existe && (NotaDecidida(lido.CSTAT) || AguardaConsulta(lido))) {
        mantemNotaDecidida(lido, QString(), QStringLiteral("\rResposta da consulta, não gravada: ") + motivo);
        return;
    }
    TOpcoesMovimento opcoes;
    opcoes.respostaNaoGravada = RespostaNaoGravada;
    if (!MoverEstado(
            lido,
            [&] {
                dm().Comando(QStringLiteral("UPDATE NF SET XMOTIVO = :XMOTIVO WHERE ID = :ID"),
                             {{"XMOTIVO", motivo.left(255)}, {"ID", ID_NF}},
                             QStringLiteral("Erro ao salvar retorno!\r"));
            },
            RefazerConsulta, {}, opcoes))
        return;
    CHAVE = chaveGuardada;
    XMOTIVO = motivo;
}

void TFiscal::ConsultarChaveDoMotivo(const QString &motivo)
{
    const QString chave = ChaveDoMotivo(motivo);
    if (chave.isEmpty()) {
        TQVBase::Aviso(QStringLiteral("Chave de acesso não encontrada no motivo!"));
        return;
    }
    ConsultarChave(chave);
}
