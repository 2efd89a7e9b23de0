// The CT-e events kept in tables of their own: the correction letters of the
// company's CT-e (110110, CTE_CARTA_CORRECAO) and the rejection of CT-e that other
// carriers issued against the company (610110, CTE_REJEICAO). Each is sent through a
// fresh component; its answer is stored on its row and printed, exported and mailed
// from there. The letters are kept as the CT-e OS's are (CartaCorrecaoComum).
#include "transport/cte/libCTE.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/events/EventoCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "fiscal/FiscalManifestacao.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "platform/core/Caminhos.h"
#include "platform/sql/ErroBanco.h"
#include "transport/cte/CartaCorrecaoComum.h"

using namespace cte;

namespace {

// The observation of a rejection when the operator's reason does not fit the layout
// (15 to 255 characters).
const QString kObservacaoPadrao = QStringLiteral("Não reconheço essa serviço, erro do emitente.");

// The returned function holds a reference to the TCTE, so it may be used only while that object
// lives.
CTeComum::ConfiguraDACTE configuraDACTE(TCTE &cte)
{
    return [&cte](TZIDeCTeDACTeRL &dacte) { cte.ConfigurarDACTE(dacte); };
}

// Gathers the connection, the settings, the CT-e table and the two set-up callbacks that the
// shared letter routines take. It is built anew for each call and refers to the TCTE, so it should
// not be kept.
CTeComum::Cartas cartas(TCTE &cte, TDataModulo &dm, TConfig &cfg)
{
    return {dm, cfg, DocumentoTransporte::TTabela::CTE, [&cte](TZIDeCTe &c) { cte.ConfigurarCTe(c); },
            configuraDACTE(cte)};
}

} // namespace

// ---------------------------------------------------------------- the event printout

void TCTE::ImprimirEvento(const QString &xml) { CTeComum::SaidaEvento(configuraDACTE(*this), xml); }

// Without a folder and a file name, SaidaEvento is used for printing; ExportarRejeicao passes both
// to the same routine.
void TCTE::ImprimirRejeicao(const QString &xml) { CTeComum::SaidaEvento(configuraDACTE(*this), xml); }

// CHAVE and SEQUENCIA are taken from the object's fields, so the caller sets them for the letter
// being exported.
void TCTE::ExportarCartaCorrecao(const QString &xml, const QString &pasta)
{
    CTeComum::ExportaCarta(cartas(*this, dm(), config()), xml, pasta, CHAVE, SEQUENCIA);
}

void TCTE::ExportarRejeicao(const QString &xml, const QString &pasta)
{
    // The sequence in the file name is fixed at 1 to match nSeqEvento in TransmitirRejeicao, which
    // sends a single event per key.
    CTeComum::SaidaEvento(configuraDACTE(*this), xml, Caminhos::CaminhoArmazenado(pasta, config().pastaPrograma()),
                          CTeComum::NomeEvento(QStringLiteral("610110"), CHAVE, 1));
}

// ---------------------------------------------------------------- correction letters

void TCTE::ListarCartasCorrecao(TMemDataset &dados)
{
    QTD_REG = CTeComum::ListaCartas(cartas(*this, dm(), config()), dados, ID_CTE, ID);
}

void TCTE::InserirCartaCorrecao()
{
    // InsereCarta works on this local copy, so the new id and sequence are copied back afterwards.
    // Without that, a following deletion or e-mail would use the ID_CartaCorrecao of an earlier
    // letter.
    CTeComum::Carta c = CTeComum::CartaDosCampos(*this, ID_CTE);
    CTeComum::InsereCarta(cartas(*this, dm(), config()), c, Agora());
    ID_CartaCorrecao = c.id;
    SEQUENCIA = c.sequencia;
}

void TCTE::AlterarCartaCorrecao()
{
    CTeComum::AlteraCarta(cartas(*this, dm(), config()), CTeComum::CartaDosCampos(*this, ID_CTE), Agora());
}

void TCTE::ExcluirCartaCorrecao() { CTeComum::ExcluiCarta(cartas(*this, dm(), config()), ID_CartaCorrecao); }

void TCTE::TransmitirCartaCorrecao()
{
    CTeComum::Carta c = CTeComum::CartaDosCampos(*this, ID_CTE);
    // The result says whether the answer reached the letter's row, and CamposDaCarta needs it
    // along with the letter to bring the object's fields up to date.
    const bool armazenada = CTeComum::TransmiteCarta(cartas(*this, dm(), config()), c, Agora());
    CTeComum::CamposDaCarta(*this, c, armazenada);
}

void TCTE::EnviarCartaCorrecaoEmail()
{
    CTeComum::EnviaCartaEmail(cartas(*this, dm(), config()), ID_CartaCorrecao, AguardarArquivosCarta);
}

// ---------------------------------------------------------------- rejections

void TCTE::ListarRejeicoes(TMemDataset &dados)
{
    // Lists the whole table, newest first, whatever ID_CTE holds: these CT-e were issued by others
    // and have no row in CTE. The number of rows goes to QTD_REG.
    QTD_REG = dm().Copia(dados,
                         QStringLiteral("SELECT ID, DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, CSTAT, XML FROM CTE_REJEICAO "
                                        "ORDER BY DATA_HORA DESC"),
                         {}, QStringLiteral("Erro ao listar rejeições!\r"));
}

// Registers a key to be rejected, once per key. Nothing is sent here; TransmitirRejeicao does that
// from the row created. It returns false when the key is already there, and ID then holds the
// existing row.
bool TCTE::InserirRejeicao()
{
    const QString chave = CHAVE.trimmed();
    ID = dm().Consulta(QStringLiteral("SELECT ID FROM CTE_REJEICAO WHERE CHAVE = :CHAVE"),
                       {{QStringLiteral("CHAVE"), chave}}, QStringLiteral("Erro ao consultar chave!\r"))
             .campo(QStringLiteral("ID"))
             .asInteger();
    dm().Query().fecha();
    // Row ids start at 1 for this test, so a lower value from the lookup means the key was not
    // found.
    if (ID >= 1) {
        TQVBase::Aviso(QStringLiteral("Chave já cadastrada"));
        return false;
    }
    TGuardaTransacao guarda(dm().Transacao());
    // The row starts with CSTAT 0 and empty texts, which TransmitirRejeicao replaces once there is
    // an answer to keep.
    TFbQuery &q = dm().Comando(QStringLiteral("INSERT INTO CTE_REJEICAO(DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, CSTAT) "
                                              "VALUES(CURRENT_TIMESTAMP, :CHAVE, '','',0) RETURNING(ID)"),
                               {{QStringLiteral("CHAVE"), chave}}, QStringLiteral("Erro ao inserir chave!\r"));
    // The generated id is read from RETURNING while the statement's result is still at hand, but
    // reaches ID only after the commit. If the insert or the commit throws, ID keeps the lookup's
    // value below 1 and does not point to a row that was not stored.
    const int id = q.campo(QStringLiteral("ID")).asInteger();
    guarda.commit();
    ID = id;
    CHAVE = chave;
    return true;
}

// Sends the rejection for the row in ID and the key in CHAVE; both must be set beforehand. The
// answer is written to the row only when AvisaRespostaRejeicao says so.
void TCTE::TransmitirRejeicao(const QString &motivo)
{
    TConfig &cfg = config();
    // The status is read again from the row and not trusted from the field, so an object filled
    // earlier cannot send a rejection that has been registered since.
    CSTAT = dm().Consulta(QStringLiteral("SELECT CSTAT FROM CTE_REJEICAO WHERE ID = :ID"), {{QStringLiteral("ID"), ID}},
                          QStringLiteral("Erro ao veriricar status da rejeição!\r"))
                .campo(QStringLiteral("CSTAT"))
                .asInteger();
    dm().Query().fecha();
    if (CTeComum::EventoRegistrado(CSTAT)) {
        TQVBase::Aviso(QStringLiteral("CTE já rejeitada!"));
        return;
    }
    // Trimmed first because its two leading characters become cOrgao: a key starting with 35 gives
    // 35, but with a space in front the same step would give 3.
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
    // Both limits are inclusive and count the trimmed text: 15 or 255 characters are kept, while
    // 14, 256 or an empty reason give the standing sentence.
    inf.detEvento.xOBS = razao.size() >= 15 && razao.size() <= 255 ? razao : kObservacaoPadrao;

    const CTeComum::RespostaEvento r = CTeComum::EnviaEvento(componente);
    // An answer that is not about the event itself ends here, before the row or NPROT and XMOTIVO
    // are changed.
    if (!r.doEvento) {
        TQVBase::Aviso(CTeComum::TextoRecusaDoPedido(QStringLiteral("a rejeição"), r));
        return;
    }
    const bool gravar = FiscalManifestacao::AvisaRespostaRejeicao(r.cStat, r.xMotivo);
    // The fields take the answer even when it will not be stored, so the caller can show it while
    // the row keeps its former content.
    NPROT = r.nProt;
    CSTAT = r.cStat;
    XMOTIVO = r.xMotivo;
    if (!gravar)
        return;
    TGuardaTransacao guarda(dm().Transacao());
    // Only the stored reason is trimmed and cut to 128 characters; the XMOTIVO field keeps the
    // full text.
    dm().Comando(QStringLiteral("UPDATE CTE_REJEICAO SET DATA_HORA = CURRENT_TIMESTAMP, XMOTIVO = :XMOTIVO, PROTOCOLO = "
                                ":PROTOCOLO, CSTAT = :CSTAT, XML = :XML WHERE ID = :ID"),
                 {{QStringLiteral("XMOTIVO"), XMOTIVO.trimmed().left(128)},
                  {QStringLiteral("PROTOCOLO"), NPROT},
                  {QStringLiteral("CSTAT"), CSTAT},
                  {QStringLiteral("XML"), r.xml},
                  {QStringLiteral("ID"), ID}},
                 QStringLiteral("Erro ao atualizar dados!\r"));
    guarda.commit();
    // Comes after the commit, so the answer is already on the row when the operator is told about
    // files that were not written.
    ConfiguracaoDFe::AvisaArquivosNaoGravados(componente, r.cStat, r.xMotivo);
}

void TCTE::ExcluirRejeicao()
{
    // Selects by ID alone; an ID that matches no row deletes nothing.
    dm().ExecutaSQL(QStringLiteral("DELETE FROM CTE_REJEICAO WHERE ID = :ID"), {{QStringLiteral("ID"), ID}});
}
