// The CT-e events kept in tables of their own: the correction letters of the
// company's CT-e (110110, CTE_CARTA_CORRECAO) and the rejection of CT-e that other
// carriers issued against the company (610110, CTE_REJEICAO). Each is sent through a
// fresh component; its answer is stored on its row and printed, exported and mailed
// from there.
#include "transport/cte/libCTE.h"

#include "app/QVBase.h"
#include "app/QVMail.h"
#include "app/libConfig.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/events/EventoCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/webservices/ZIDeCTeWebServices.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "fiscal/FiscalManifestacao.h"
#include "fiscal/libFiscal.h"
#include "platform/core/Caminhos.h"
#include "platform/sql/ErroBanco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace cte;

namespace {

const QString kSufixoPDF = QStringLiteral("-procEventoCTe.pdf");
const QString kSufixoXML = QStringLiteral("-procEventoCTe.xml");

// The observation of a rejection when the operator's reason does not fit the layout
// (15 to 255 characters).
const QString kObservacaoPadrao = QStringLiteral("Não reconheço essa serviço, erro do emitente.");

bool eventoRegistrado(int cStat) { return cStat == 135 || cStat == 136; }

// "110110" + key + sequence: the name of a stored event's files, without the suffix.
QString nomeEvento(const QString &tipo, const QString &chave, int sequencia)
{
    return tipo + chave.trimmed() + QStringLiteral("%1").arg(sequencia, 3, 10, QLatin1Char('0'));
}

// What the authority answered to the one event sent.
struct RespostaEvento {
    // False when the request was refused as a whole (or answered for another event):
    // then only the answer to the request below is known.
    bool doEvento = false;
    int cStat = 0;
    QString nProt, xMotivo, xml;
    // The answer to the whole request.
    qint64 lote = 0;
    QString ambiente;
    int cOrgao = 0;
    int cStatLote = 0;
    QString xMotivoLote;
};

// Sends the component's one event. An answer that does not register the event makes
// the component raise: that answer is returned all the same. Without any answer
// (connection, certificate, schema, a garbled answer) the component's error goes on.
RespostaEvento enviaEvento(TZIDeCTe &componente)
{
    try {
        componente.EnviarEvento(1);
    } catch (const std::exception &) {
        const TCTeEnvEvento &servico = componente.WebServices().EnvEvento();
        if (servico.EventoRetorno().retEvento.Count() == 0 || servico.cStat == 0)
            throw;
    }
    const TCTeEnvEvento &servico = componente.WebServices().EnvEvento();
    RespostaEvento r;
    r.lote = servico.idLote;
    r.ambiente = TipoAmbienteParaTexto(servico.TpAmb);
    r.cStatLote = servico.cStat;
    r.xMotivoLote = servico.xMotivo;
    const TRetEventoCTe &retorno = servico.EventoRetorno();
    if (retorno.retEvento.Count() > 0)
        r.cOrgao = retorno.retEvento.GetItem(0)->RetInfEvento.cOrgao;
    // The component hands each event only the answer of its own key, type and sequence.
    const TRetInfEvento &doEvento = componente.EventoCTe().Evento.GetItem(0)->RetInfEvento;
    if (doEvento.cStat == 0)
        return r;
    r.doEvento = true;
    r.cStat = doEvento.cStat;
    r.nProt = doEvento.nProt.trimmed();
    r.xMotivo = doEvento.xMotivo;
    // A registered event comes back as its procEventoCTe; any other as the answer
    // document itself.
    r.xml = !doEvento.XML.isEmpty() ? doEvento.XML : retorno.XmlRetorno;
    return r;
}

// The warning of a request refused as a whole.
QString textoRecusaDoPedido(const QString &oQue, const RespostaEvento &r)
{
    return FiscalManifestacao::TextoRecusaDoLote(oQue, r.lote, r.ambiente, r.cOrgao, r.cStatLote, r.xMotivoLote);
}

} // namespace

// ---------------------------------------------------------------- the event printout

namespace {

// Reads a stored event answer into a fresh component with a set-up DACTE linked, and
// prints it, or with a folder writes its PDF there under `nome` + "-procEventoCTe.pdf"
// and the XML beside it under `nome` + "-procEventoCTe.xml". False (told) when there is
// no readable event. The print and export of letters and rejections all come here.
bool saidaEvento(TCTE &cte, const QString &xml, const QString &pasta = QString(), const QString &nome = QString())
{
    if (xml.trimmed().isEmpty()) {
        TQVBase::Aviso(QStringLiteral("XML do evento não encontrado!"));
        return false;
    }
    TZIDeCTe componente;
    if (!componente.EventoCTe().LerXMLFromString(xml)) {
        TQVBase::Aviso(QStringLiteral("XML do evento inválido!"));
        return false;
    }
    TZIDeCTeDACTeRL dacte;
    cte.ConfigurarDACTE(dacte);
    componente.SetDACTE(&dacte);
    if (pasta.isEmpty()) {
        componente.ImprimirEvento();
        componente.SetDACTE(nullptr);
        return true;
    }

    const QDir destino(pasta);
    if (!destino.exists() && !QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
    const QString pdf = destino.filePath(nome + kSufixoPDF);
    const QString arqXml = destino.filePath(nome + kSufixoXML);
    // Nothing of an earlier export stays to be taken for this one's.
    QFile::remove(pdf);
    QFile::remove(arqXml);
    dacte.setPathPDF(destino.path() + QLatin1Char('/'));
    componente.ImprimirEventoPDF();
    componente.SetDACTE(nullptr);
    // The component names the PDF by the event's Id; the export names it by the row.
    const QString escrito = dacte.ArquivoPDF();
    if (escrito != pdf && QFileInfo(escrito).isFile() && !QFile::rename(escrito, pdf))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(pdf).toStdString());

    QFile f(arqXml);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml.toUtf8()) < 0)
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arqXml).toStdString());
    return true;
}

} // namespace

void TCTE::ImprimirEvento(const QString &xml) { saidaEvento(*this, xml); }

void TCTE::ImprimirRejeicao(const QString &xml) { saidaEvento(*this, xml); }

void TCTE::ExportarCartaCorrecao(const QString &xml, const QString &pasta)
{
    saidaEvento(*this, xml, Caminhos::CaminhoArmazenado(pasta, config().pastaPrograma()),
                nomeEvento(QStringLiteral("110110"), CHAVE, SEQUENCIA));
}

void TCTE::ExportarRejeicao(const QString &xml, const QString &pasta)
{
    saidaEvento(*this, xml, Caminhos::CaminhoArmazenado(pasta, config().pastaPrograma()),
                nomeEvento(QStringLiteral("610110"), CHAVE, 1));
}

// ---------------------------------------------------------------- correction letters

void TCTE::ListarCartasCorrecao(TMemDataset &dados)
{
    QTD_REG = dm().Copia(dados,
                         QStringLiteral("SELECT CCC.ID, CCC.DATA_HORA, CCC.SEQUENCIA, CTE.CHAVE, CCC.CSTAT, CCC.NPROT, "
                                        "CCC.XMOTIVO, CCC.XML, CCC.GRUPO, CCC.CAMPO, CCC.NRO_ITEM, CCC.VALOR FROM "
                                        "CTE_CARTA_CORRECAO CCC LEFT JOIN CTE ON CTE.ID = CCC.ID_CTE WHERE CCC.ID_CTE = "
                                        ":ID_CTE ORDER BY CCC.ID DESC"),
                         {{QStringLiteral("ID_CTE"), ID_CTE}},
                         QStringLiteral("Erro ao carregar Cartas de Correção da CTE!\r"));
    if (ID <= 0 || !dados.localiza(QStringLiteral("ID"), ID))
        dados.primeiro();
}

void TCTE::InserirCartaCorrecao()
{
    // The sequence and the row in one transaction: a failed insert takes nothing.
    TGuardaTransacao guarda(dm().Transacao());
    const int sequencia = dm().Consulta(QStringLiteral("SELECT (COALESCE(MAX(SEQUENCIA),0) + 1) M FROM "
                                                       "CTE_CARTA_CORRECAO WHERE ID_CTE = :ID_CTE"),
                                        {{QStringLiteral("ID_CTE"), ID_CTE}},
                                        QStringLiteral("Erro ao calcular sequência!\r"))
                              .campo(QStringLiteral("M"))
                              .asInteger();
    dm().Query().fecha();
    TFbQuery &q = dm().Comando(
        QStringLiteral("INSERT INTO CTE_CARTA_CORRECAO (ID_CTE, DATA_HORA, SEQUENCIA, GRUPO, CAMPO, VALOR, NRO_ITEM, "
                       "NPROT, CSTAT, XMOTIVO) VALUES (:ID_CTE, :DATA_HORA, :SEQUENCIA, :GRUPO, :CAMPO, :VALOR, "
                       ":NRO_ITEM, :NPROT, :CSTAT, :XMOTIVO) RETURNING(ID)"),
        {{QStringLiteral("ID_CTE"), ID_CTE},
         {QStringLiteral("DATA_HORA"), Agora()},
         {QStringLiteral("SEQUENCIA"), sequencia},
         {QStringLiteral("GRUPO"), GRUPO.trimmed()},
         {QStringLiteral("CAMPO"), CAMPO.trimmed()},
         {QStringLiteral("VALOR"), VALOR.trimmed()},
         {QStringLiteral("NRO_ITEM"), NRO_ITEM},
         {QStringLiteral("NPROT"), QString()},
         {QStringLiteral("CSTAT"), 0},
         {QStringLiteral("XMOTIVO"), QString()}},
        QStringLiteral("Erro ao inserir carta de correção!\r"));
    const int id = q.campo(QStringLiteral("ID")).asInteger();
    guarda.commit();
    ID_CartaCorrecao = id;
    SEQUENCIA = sequencia;
}

void TCTE::AlterarCartaCorrecao()
{
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("UPDATE CTE_CARTA_CORRECAO SET DATA_HORA = :DATA_HORA, GRUPO = :GRUPO, CAMPO = :CAMPO, "
                                "VALOR = :VALOR, NRO_ITEM = :NRO_ITEM WHERE ID = :ID"),
                 {{QStringLiteral("DATA_HORA"), Agora()},
                  {QStringLiteral("GRUPO"), GRUPO.trimmed()},
                  {QStringLiteral("CAMPO"), CAMPO.trimmed()},
                  {QStringLiteral("VALOR"), VALOR.trimmed()},
                  {QStringLiteral("NRO_ITEM"), NRO_ITEM},
                  {QStringLiteral("ID"), ID_CartaCorrecao}},
                 QStringLiteral("Erro ao alterar carta de correção!\r"));
    guarda.commit();
}

void TCTE::ExcluirCartaCorrecao()
{
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("DELETE FROM CTE_CARTA_CORRECAO WHERE ID = :ID"),
                 {{QStringLiteral("ID"), ID_CartaCorrecao}}, QStringLiteral("Erro ao deletar a carta de correção!\r"));
    guarda.commit();
}

void TCTE::TransmitirCartaCorrecao()
{
    TConfig &cfg = config();
    {
        TFbQuery &q = dm().Consulta(QStringLiteral("SELECT CC.SEQUENCIA, CTE.CHAVE, CC.GRUPO, CC.CAMPO, CC.NRO_ITEM, "
                                                   "CC.VALOR, CC.CSTAT FROM CTE_CARTA_CORRECAO CC LEFT JOIN CTE ON "
                                                   "CTE.ID = CC.ID_CTE WHERE CC.ID = :ID"),
                                    {{QStringLiteral("ID"), ID_CartaCorrecao}},
                                    QStringLiteral("Erro ao carregar carta de correção!\r"));
        SEQUENCIA = q.campo(QStringLiteral("SEQUENCIA")).asInteger();
        CHAVE = q.campo(QStringLiteral("CHAVE")).asString().trimmed();
        GRUPO = q.campo(QStringLiteral("GRUPO")).asString();
        CAMPO = q.campo(QStringLiteral("CAMPO")).asString();
        NRO_ITEM = q.campo(QStringLiteral("NRO_ITEM")).asInteger();
        VALOR = q.campo(QStringLiteral("VALOR")).asString();
        CSTAT = q.campo(QStringLiteral("CSTAT")).asInteger();
        dm().Query().fecha();
    }
    // A registered letter keeps its registration: another answer never replaces it.
    if (eventoRegistrado(CSTAT)) {
        TQVBase::Aviso(QStringLiteral("Carta de correção já registrada!"));
        return;
    }
    // Only a CT-e that has its key can be corrected.
    if (CHAVE.size() != 44) {
        TQVBase::Aviso(QStringLiteral("A CTE desta carta de correção não possui chave de acesso!"));
        return;
    }

    TZIDeCTe componente;
    ConfigurarCTe(componente);
    TInfEvento &inf = componente.EventoCTe().Evento.New()->InfEvento;
    inf.nSeqEvento = SEQUENCIA;
    inf.chCTe = CHAVE;
    inf.CNPJ = cfg.CNPJEmissor();
    inf.dhEvento = Agora();
    inf.tpEvento = TZIDeTipoEvento::teCCe;
    inf.detEvento.SetxCondUso(QString());
    TInfCorrecaoCollectionItem &correcao = *inf.detEvento.infCorrecao.New();
    correcao.grupoAlterado = GRUPO.trimmed();
    correcao.campoAlterado = CAMPO.trimmed();
    correcao.valorAlterado = VALOR.trimmed();
    correcao.nroItemAlterado = NRO_ITEM;

    const RespostaEvento r = enviaEvento(componente);
    if (!r.doEvento) {
        TQVBase::Aviso(textoRecusaDoPedido(QStringLiteral("a carta de correção"), r));
        return;
    }
    CSTAT = r.cStat;
    NPROT = r.nProt;
    XMOTIVO = r.xMotivo;
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("UPDATE CTE_CARTA_CORRECAO SET NPROT = :NPROT, CSTAT = :CSTAT, XMOTIVO = :XMOTIVO, "
                                "XML = :XML WHERE ID = :ID"),
                 {{QStringLiteral("NPROT"), NPROT},
                  {QStringLiteral("CSTAT"), CSTAT},
                  {QStringLiteral("XMOTIVO"), XMOTIVO.trimmed().left(255)},
                  {QStringLiteral("XML"), r.xml},
                  {QStringLiteral("ID"), ID_CartaCorrecao}},
                 QStringLiteral("Erro ao atualizar status da carta de correção!\r"));
    guarda.commit();
}

void TCTE::EnviarCartaCorrecaoEmail()
{
    TConfig &cfg = config();
    const QString pasta =
        QDir(Caminhos::CaminhoArmazenado(cfg.NF_Local_Arquivos(), cfg.pastaPrograma())).filePath(QStringLiteral("Temp"));
    if (!QDir().mkpath(pasta)) {
        TQVBase::Aviso(QStringLiteral("Não foi possível criar a pasta ") + pasta);
        return;
    }

    QString xml, emailTomador;
    {
        TFbQuery &q = dm().Consulta(QStringLiteral("SELECT CCE.XML, CTE.CHAVE, CCE.SEQUENCIA, C.EMAIL FROM "
                                                   "CTE_CARTA_CORRECAO CCE LEFT JOIN CTE ON CCE.ID_CTE = CTE.ID LEFT "
                                                   "JOIN CLIENTES C ON CTE.ID_TOMADOR = C.ID WHERE CCE.ID = :ID"),
                                    {{QStringLiteral("ID"), ID_CartaCorrecao}},
                                    QStringLiteral("Erro ao carregar dados da CCE!\r"));
        xml = q.campo(QStringLiteral("XML")).asString();
        CHAVE = q.campo(QStringLiteral("CHAVE")).asString().trimmed();
        SEQUENCIA = q.campo(QStringLiteral("SEQUENCIA")).asInteger();
        emailTomador = q.campo(QStringLiteral("EMAIL")).asString().trimmed();
        dm().Query().fecha();
    }

    const QString nome = nomeEvento(QStringLiteral("110110"), CHAVE, SEQUENCIA);
    const QString pdf = QDir(pasta).filePath(nome + kSufixoPDF);
    const QString arqXml = QDir(pasta).filePath(nome + kSufixoXML);
    if (!saidaEvento(*this, xml, pasta, nome))
        return;
    if (AguardarArquivosCarta)
        AguardarArquivosCarta(3000);
    else
        TFiscal::AguardarPadrao(3000);
    for (const QString &arquivo : {pdf, arqXml})
        if (!QFileInfo(arquivo).isFile()) {
            TQVBase::Aviso(QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não encontrado!"));
            return;
        }

    const QString emailEmissor = cfg.EmailEmissor().trimmed();
    TQVMail mail;
    mail.setTipoEmail(tpCartaCorrecao);
    mail.setRazaoEmissor(cfg.RazaoEmissor());
    mail.setEmailEmissor(cfg.EmailEmissor());
    mail.setAddDestinatarios(emailEmissor);
    if (!emailTomador.isEmpty() && emailTomador.compare(emailEmissor, Qt::CaseInsensitive) != 0)
        mail.setAddDestinatarios(emailTomador);
    mail.setAddAnexos(pdf + QStringLiteral("|PDF"));
    mail.setAddAnexos(arqXml + QStringLiteral("|XML"));
    mail.Enviar();
}

// ---------------------------------------------------------------- rejections

void TCTE::ListarRejeicoes(TMemDataset &dados)
{
    QTD_REG = dm().Copia(dados,
                         QStringLiteral("SELECT ID, DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, CSTAT, XML FROM CTE_REJEICAO "
                                        "ORDER BY DATA_HORA DESC"),
                         {}, QStringLiteral("Erro ao listar rejeições!\r"));
}

bool TCTE::InserirRejeicao()
{
    const QString chave = CHAVE.trimmed();
    ID = dm().Consulta(QStringLiteral("SELECT ID FROM CTE_REJEICAO WHERE CHAVE = :CHAVE"),
                       {{QStringLiteral("CHAVE"), chave}}, QStringLiteral("Erro ao consultar chave!\r"))
             .campo(QStringLiteral("ID"))
             .asInteger();
    dm().Query().fecha();
    if (ID >= 1) {
        TQVBase::Aviso(QStringLiteral("Chave já cadastrada"));
        return false;
    }
    TGuardaTransacao guarda(dm().Transacao());
    TFbQuery &q = dm().Comando(QStringLiteral("INSERT INTO CTE_REJEICAO(DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, CSTAT) "
                                              "VALUES(CURRENT_TIMESTAMP, :CHAVE, '','',0) RETURNING(ID)"),
                               {{QStringLiteral("CHAVE"), chave}}, QStringLiteral("Erro ao inserir chave!\r"));
    const int id = q.campo(QStringLiteral("ID")).asInteger();
    guarda.commit();
    ID = id;
    CHAVE = chave;
    return true;
}

void TCTE::TransmitirRejeicao(const QString &motivo)
{
    TConfig &cfg = config();
    CSTAT = dm().Consulta(QStringLiteral("SELECT CSTAT FROM CTE_REJEICAO WHERE ID = :ID"), {{QStringLiteral("ID"), ID}},
                          QStringLiteral("Erro ao veriricar status da rejeição!\r"))
                .campo(QStringLiteral("CSTAT"))
                .asInteger();
    dm().Query().fecha();
    if (eventoRegistrado(CSTAT)) {
        TQVBase::Aviso(QStringLiteral("CTE já rejeitada!"));
        return;
    }
    const QString chave = CHAVE.trimmed();

    TZIDeCTe componente;
    componente.EventoCTe().idLote = 1;
    TInfEvento &inf = componente.EventoCTe().Evento.New()->InfEvento;
    inf.nSeqEvento = 1;
    // The body of the state that issued the CT-e.
    inf.cOrgao = chave.left(2).toInt();
    ConfigurarCTe(componente);
    inf.chCTe = chave;
    inf.CNPJ = cfg.CNPJEmissor();
    inf.dhEvento = Agora();
    inf.tpEvento = TZIDeTipoEvento::tePrestDesacordo;
    // The operator's reason when the layout takes it, else the standing sentence.
    const QString razao = motivo.trimmed();
    inf.detEvento.xOBS = razao.size() >= 15 && razao.size() <= 255 ? razao : kObservacaoPadrao;

    const RespostaEvento r = enviaEvento(componente);
    if (!r.doEvento) {
        TQVBase::Aviso(textoRecusaDoPedido(QStringLiteral("a rejeição"), r));
        return;
    }
    const bool gravar = FiscalManifestacao::AvisaRespostaRejeicao(r.cStat, r.xMotivo);
    NPROT = r.nProt;
    CSTAT = r.cStat;
    XMOTIVO = r.xMotivo;
    if (!gravar)
        return;
    TGuardaTransacao guarda(dm().Transacao());
    dm().Comando(QStringLiteral("UPDATE CTE_REJEICAO SET DATA_HORA = CURRENT_TIMESTAMP, XMOTIVO = :XMOTIVO, PROTOCOLO = "
                                ":PROTOCOLO, CSTAT = :CSTAT, XML = :XML WHERE ID = :ID"),
                 {{QStringLiteral("XMOTIVO"), XMOTIVO.trimmed().left(128)},
                  {QStringLiteral("PROTOCOLO"), NPROT},
                  {QStringLiteral("CSTAT"), CSTAT},
                  {QStringLiteral("XML"), r.xml},
                  {QStringLiteral("ID"), ID}},
                 QStringLiteral("Erro ao atualizar dados!\r"));
    guarda.commit();
}

void TCTE::ExcluirRejeicao()
{
    dm().ExecutaSQL(QStringLiteral("DELETE FROM CTE_REJEICAO WHERE ID = :ID"), {{QStringLiteral("ID"), ID}});
}
