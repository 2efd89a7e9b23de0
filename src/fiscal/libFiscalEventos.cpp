// The events an issuer sends for its own NF-e and NFC-e (cancellation and
// correction letter), their printouts and exports, and the printouts of the
// recipient events kept in NF_REJEICAO.
#include "fiscal/libFiscal.h"

#include "FiscalDocumentos.h"
#include "database/QVDB.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/QVMail.h"
#include "app/libConfig.h"
#include "dfe/ZIDeEventoDFe.h"
#include "dfe/messages/ZIDeLeituraEvento.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "platform/core/ErroLocalizado.h"
#include "platform/sql/GuardaTransacao.h"
#include "platform/core/Caminhos.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace FiscalDocumentos;

namespace {

const QString XMLAusente = QStringLiteral("XML ausente!");

// The stored event in a fresh component's event list; false after a warning.
bool carregaEvento(TZIDeNFe &nfe, const QString &xml)
{
    if (xml.trimmed().isEmpty()) {
        TQVBase::Aviso(XMLAusente);
        return false;
    }
    if (!nfe.EventoNFe().LerXMLFromString(xml) || nfe.EventoNFe().evento.Count() == 0) {
        TQVBase::Aviso(QStringLiteral("O XML do evento não pôde ser lido!"));
        return false;
    }
    return true;
}

// Writes the event's PDF (named by the event id) and its XML as `nomeXml` into `pasta`.
void exportaEvento(TFiscal &f, const QString &xml, const QString &pasta, const QString &nomeXml)
{
    TZIDeNFe nfe;
    if (!carregaEvento(nfe, xml))
        return;
    if (!QDir().mkpath(pasta))
        throw ErroLocalizado(QStringLiteral("Não foi possível criar a pasta \"") + pasta + QStringLiteral("\"!"));
    TZIDeNFeDANFeRL danfe;
    f.ConfigurarDANFE(danfe);
    danfe.setPathPDF(pasta);
    nfe.SetDANFE(&danfe);
    nfe.ImprimirEventoPDF();
    nfe.SetDANFE(nullptr);
    QSaveFile arq(naPasta(pasta, nomeXml));
    if (!arq.open(QIODevice::WriteOnly) || arq.write(xml.toUtf8()) < 0 || !arq.commit())
        throw ErroLocalizado(QStringLiteral("Não foi possível gravar o arquivo \"") + arq.fileName() + QStringLiteral("\"!"));
}

} // namespace

void TFiscal::CancelarNF()
{
    // This press's place only: one that sends nothing leaves none for the query that
    // follows, whatever an earlier press on this object kept.
    LocalDoEvento.clear();
    QString justificativa = QStringLiteral("NF Cancelada devido Desistência do Cliente.");
    TQVInput entrada;
    if (!entrada.PedeTexto(QStringLiteral("Cancelamento de NF"), QStringLiteral("Digite a justificativa..."), false,
                           justificativa))
        return;
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    if (!CarregarXML(buf)) {
        TQVBase::Aviso(XMLAusente);
        return;
    }
    const int idNF = ID_NF;
    TZIDeNFe nfe;
    nfe.NotasFiscais().LoadFromStream(buf);
    if (nfe.NotasFiscais().Count() == 0) {
        TQVBase::Aviso(QStringLiteral("O XML guardado da NF não pôde ser lido!"));
        return;
    }
    Modelo = nfe.NotasFiscais().Items(0)->NFe().ide.mod;
    ConfigurarNFe(nfe);

    NFeEvento::TInfEventoCollectionItem &item = *nfe.EventoNFe().evento.New();
    NFeEvento::TInfEvento &ev = item.infEvento;
    ev.dhEvento = Agora();
    ev.tpEvento = TZIDeTipoEvento::teCancelamento;
    ev.verEvento = QStringLiteral("1.00");
    ev.detEvento.xJust = justificativa;
    // Key, CNPJ, sequence 1 and the authorisation protocol come from the loaded note.
    // Without an answer (no connection, certificate, validation) the component's error
    // reaches the caller; an answer is told or kept below. Only a registered event
    // (135, 136, 155: the latter out of time) is kept, with its processed XML.
    const TNFeEnvEvento &envio = nfe.WebServices().EnvEvento();
    const ZIDeEventoDFe::TCancelamentoRespondido resposta = ZIDeEventoDFe::EnviarCancelamento(
        envio, item.RetInfEvento, [&] { return nfe.EnviarEvento(1); },
        [&] { return envio.EventoRetorno().cOrgao; }, {135, 136, 155});
    // An answer came, the event registered or refused: the query that follows asks the
    // place it went to. Events go by the form configured now: to the state's authority
    // once a contingency has ended, also for a note a contingency authoriser authorised.
    LocalDoEvento = envio.LocalDoEvento;
    if (!resposta.recusa.isEmpty()) {
        TQVBase::Aviso(resposta.recusa);
        return;
    }
    dm().Comando(QStringLiteral("INSERT INTO NF_EVENTOS(ID_NF, DATA, XML) VALUES(:ID_NF, CURRENT_DATE, :XML)"),
            {{"ID_NF", idNF}, {"XML", resposta.xml}}, QStringLiteral("Erro ao salvar evento de cancelamento!\r"));
    // Registered and stored: a file of it this machine could not write is told beside.
    ConfiguracaoDFe::AvisaArquivosNaoGravados(nfe, item.RetInfEvento.cStat, item.RetInfEvento.xMotivo);
}

bool TFiscal::NFCancelada()
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT XML FROM NF_EVENTOS WHERE ID_NF = :ID_NF"), {{"ID_NF", ID_NF}},
                                QStringLiteral("Erro ao ler os eventos da NF!\r"));
    QStringList eventos;
    for (; !q.eof(); q.proximo())
        eventos << q.campo(QStringLiteral("XML")).asString();
    dm().Query().fecha();
    return std::any_of(eventos.cbegin(), eventos.cend(), LeituraEvento::CancelamentoAceito);
}

void TFiscal::ListarCartasCorrecao(TMemDataset &dados)
{
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT CCE.ID, CCE.DATA_HORA, NF.SERIE, NF.NNF, CCE.SEQUENCIA, NF.CHAVE, "
                                          "CCE.CSTAT, CCE.NPROT, CCE.XCORRECAO, CCE.XMOTIVO, CCE.XML FROM "
                                          "NF_CARTA_CORRECAO CCE LEFT JOIN NF ON NF.ID = CCE.ID_NF WHERE CCE.ID_NF = "
                                          ":ID_NF ORDER BY CCE.ID ASC"),
                           {{"ID_NF", ID_NF}}, QStringLiteral("Erro ao carregar CCE!\r")));
    dm().Query().fecha();
}

void TFiscal::InserirCartaCorrecao()
{
    TDataModulo &d = dm();
    // The sequence and the row in one unit of work: a failed insert gives the
    // sequence back.
    TGuardaTransacao guarda(d.Transacao());
    const int sequencia =
        d.Consulta(QStringLiteral("SELECT (COALESCE(MAX(SEQUENCIA),0) + 1) M FROM NF_CARTA_CORRECAO WHERE ID_NF = :ID_NF"),
                 {{"ID_NF", ID_NF}}, QStringLiteral("Erro ao calcular sequência!\r"))
            .campo(QStringLiteral("M"))
            .asInteger();
    ID = d.Comando(QStringLiteral("INSERT INTO NF_CARTA_CORRECAO (ID_NF, DATA_HORA, SEQUENCIA, XCORRECAO, CSTAT) VALUES "
                                "(:ID_NF, :DATA_HORA, :SEQUENCIA, :XCORRECAO, 0) RETURNING(ID)"),
                 {{"ID_NF", ID_NF}, {"DATA_HORA", Agora()}, {"SEQUENCIA", sequencia}, {"XCORRECAO", XCORRECAO.trimmed()}},
                 QStringLiteral("Erro ao inserir CCE!\r"))
             .campo(QStringLiteral("ID"))
             .asInteger();
    guarda.commit();
    NSEQ_EVENTO = sequencia;
}

void TFiscal::EditarCartaCorrecao()
{
    dm().Comando(QStringLiteral("UPDATE NF_CARTA_CORRECAO SET DATA_HORA = :DATA_HORA, XCORRECAO = :XCORRECAO WHERE ID = :ID"),
            {{"DATA_HORA", Agora()}, {"XCORRECAO", XCORRECAO.trimmed()}, {"ID", ID}}, QStringLiteral("Erro ao alterar CCE!\r"));
}

bool TFiscal::EnviarCartaCorrecao()
{
    XCORRECAO = XCORRECAO.trimmed();
    // Letters, not bytes: an accented letter counts once.
    if (XCORRECAO.toUcs4().size() < 15) {
        TQVBase::Aviso(QStringLiteral("É necessário ao mesnos 15 caracteres no texto de correção!"));
        return false;
    }
    if (!chaveValida(CHAVE)) {
        TQVBase::Aviso(QStringLiteral("Chave de acesso inválida!"));
        return false;
    }
    TZIDeNFe nfe;
    Modelo = CHAVE.mid(20, 2).toInt();
    ConfigurarNFe(nfe);
    NFeEvento::TInfEvento &ev = nfe.EventoNFe().evento.New()->infEvento;
    ev.chNFe = CHAVE;
    ev.CNPJCPF = config().CNPJEmissor();
    ev.dhEvento = Agora();
    ev.tpEvento = TZIDeTipoEvento::teCCe;
    ev.nSeqEvento = NSEQ_EVENTO;
    ev.verEvento = QStringLiteral("1.00");
    ev.detEvento.xCorrecao = XCORRECAO;
    ev.detEvento.DefinirXCondUso({});
    if (!nfe.EnviarEvento(ID))
        return false;
    SalvarRetornoCartaCorrecao(nfe);
    // The answer stored on the letter's row: a file of it this machine could not write
    // is told beside.
    const NFeEvento::TRetInfEvento &r = nfe.EventoNFe().evento.GetItem(0)->RetInfEvento;
    ConfiguracaoDFe::AvisaArquivosNaoGravados(nfe, r.cStat, r.xMotivo);
    return true;
}

void TFiscal::SalvarRetornoCartaCorrecao(TZIDeNFe &nfe)
{
    // The answer matched to the letter's own event (key, type and sequence); an
    // answer about anything else leaves status 0.
    int cstat = 0;
    QString nprot, xmotivo, xml;
    if (nfe.EventoNFe().evento.Count() > 0) {
        const NFeEvento::TRetInfEvento &r = nfe.EventoNFe().evento.GetItem(0)->RetInfEvento;
        cstat = r.cStat;
        nprot = r.nProt;
        xmotivo = r.xMotivo;
        xml = r.XML;
    }
    dm().Comando(QStringLiteral("UPDATE NF_CARTA_CORRECAO SET DATA_HORA = :DATA_HORA, NPROT = :NPROT, CSTAT = :CSTAT, "
                           "XMOTIVO = :XMOTIVO, XML = :XML WHERE ID = :ID"),
            {{"DATA_HORA", Agora()}, {"NPROT", nprot}, {"CSTAT", cstat}, {"XMOTIVO", xmotivo.left(255)}, {"XML", xml},
             {"ID", ID}},
            QStringLiteral("Erro ao salvar retorno CCE!\r"));
}

void TFiscal::ImprimirEvento(const QString &xmlEvento)
{
    TZIDeNFe nfe;
    if (!carregaEvento(nfe, xmlEvento))
        return;
    TZIDeNFeDANFeRL danfe;
    ConfigurarDANFE(danfe);
    nfe.SetDANFE(&danfe);
    nfe.ImprimirEvento();
    nfe.SetDANFE(nullptr);
}

void TFiscal::ImprimirCartaCorrecao(const QString &xmlEvento) { ImprimirEvento(xmlEvento); }

void TFiscal::ImprimirRejeicao(const QString &xmlEvento) { ImprimirEvento(xmlEvento); }

void TFiscal::ExportarCartaCorrecao(const QString &xmlEvento, const QString &pasta)
{
    if (!chaveValida(CHAVE) || NSEQ_EVENTO < 1 || NSEQ_EVENTO > 99) {
        TQVBase::Aviso(QStringLiteral("Chave de acesso ou sequência da carta de correção inválida!"));
        return;
    }
    exportaEvento(*this, xmlEvento, pastaLimpa(pasta),
                  QStringLiteral("110110") + CHAVE + QString::number(NSEQ_EVENTO).rightJustified(2, u'0')
                      + QStringLiteral("-procEventoNFe.xml"));
}

void TFiscal::ExportarRejeicao(const QString &xmlEvento, const QString &pasta)
{
    if (!chaveValida(CHAVE)) {
        TQVBase::Aviso(QStringLiteral("Chave de acesso inválida!"));
        return;
    }
    exportaEvento(*this, xmlEvento, pastaLimpa(pasta),
                  QStringLiteral("210220") + CHAVE + QStringLiteral("01-procEventoNFe.xml"));
}

void TFiscal::EnviarEmailCartaCorrecao()
{
    TConfig &cfg = config();
    const QString temp = naPasta(Caminhos::CaminhoArmazenado(cfg.NF_Local_Arquivos()), QStringLiteral("Temp"));
    if (!QDir().mkpath(temp))
        throw ErroLocalizado(QStringLiteral("Não foi possível criar a pasta \"") + temp + QStringLiteral("\"!"));
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT CCE.XML, NF.CHAVE, CCE.SEQUENCIA, C.EMAIL FROM NF_CARTA_CORRECAO CCE "
                                          "LEFT JOIN NF ON CCE.ID_NF = NF.ID LEFT JOIN CLIENTES C ON NF.ID_CLIENTE = "
                                          "C.ID WHERE CCE.ID = :ID"),
                           {{"ID", ID}}, QStringLiteral("Erro ao carregar dados da CCE!\r"));
    const QString xml = q.campo(QStringLiteral("XML")).asString();
    CHAVE = q.campo(QStringLiteral("CHAVE")).asString();
    NSEQ_EVENTO = q.campo(QStringLiteral("SEQUENCIA")).asInteger();
    const QString emailCliente = q.campo(QStringLiteral("EMAIL")).asString().trimmed();
    dm().Query().fecha();

    const QString base = QStringLiteral("110110") + CHAVE + QString::number(NSEQ_EVENTO).rightJustified(2, u'0');
    const QString pdf = naPasta(temp, base + QStringLiteral("-procEventoNFe.pdf"));
    const QString arqXml = naPasta(temp, base + QStringLiteral("-procEventoNFe.xml"));
    // The export writes both files before it returns: no waiting is needed.
    QFile::remove(pdf);
    QFile::remove(arqXml);
    ExportarCartaCorrecao(xml, temp);
    for (const QString &arq : {pdf, arqXml})
        if (!QFileInfo::exists(arq)) {
            TQVBase::Aviso(QStringLiteral("Arquivo ") + arq + QStringLiteral(" não encontrado!"));
            return;
        }

    TQVMail mail;
    mail.setTipoEmail(tpCartaCorrecao);
    mail.setRazaoEmissor(cfg.RazaoEmissor());
    const QString emailEmissor = cfg.EmailEmissor().trimmed();
    mail.setEmailEmissor(emailEmissor);
    mail.setAddDestinatarios(emailEmissor);
    if (!emailCliente.isEmpty() && emailCliente.compare(emailEmissor, Qt::CaseInsensitive) != 0)
        mail.setAddDestinatarios(emailCliente);
    // Each attachment reaches the recipient under its own file name.
    mail.setAddAnexos(pdf + QLatin1Char('|') + QFileInfo(pdf).fileName());
    mail.setAddAnexos(arqXml + QLatin1Char('|') + QFileInfo(arqXml).fileName());
    mail.Enviar();
}

void TFiscal::ExcluirCartaCorrecao()
{
    dm().Comando(QStringLiteral("DELETE FROM NF_CARTA_CORRECAO WHERE ID = :ID"), {{"ID", ID}},
            QStringLiteral("Erro ao excluir CCE!\r"));
}

void TFiscal::ExcluirRejeicao()
{
    dm().Comando(QStringLiteral("DELETE FROM NF_REJEICAO WHERE ID = :ID"), {{"ID", ID}},
            QStringLiteral("Erro ao excluir evento!\r"));
}
