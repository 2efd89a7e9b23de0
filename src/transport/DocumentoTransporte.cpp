// The stored copy of a transport document: the row's XML, the answer, the events and
// the export, alike for the MDF, CTE and CTEOS tables.
#include "transport/DocumentoTransporte.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "dfe/ZIDeDFeException.h"
#include "dfe/ZIDeListaDocumentos.h"
#include "dfe/messages/ZIDeLeituraEvento.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "platform/core/Caminhos.h"

#include <QDateTime>
#include <QDir>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>

namespace DocumentoTransporte {

TListaPadrao ComPadrao(const TListaCodigos &itens, int padrao)
{
    // The selection is an index and not a code: with codes 1, 2 and 3 and padrao 2 it becomes 1.
    // It stays -1 when no item has the code, and the first one wins if a code is repeated.
    TListaPadrao l{itens, -1};
    for (int i = 0; i < itens.size(); ++i)
        if (itens[i].second == padrao) {
            l.selecionado = i;
            break;
        }
    return l;
}

QString NomeTabela(TTabela tabela)
{
    // There is no default case, so a compiler that checks switches over enums can point here when
    // a table is added.
    switch (tabela) {
    case TTabela::MDF: return QStringLiteral("MDF");
    case TTabela::CTE: return QStringLiteral("CTE");
    case TTabela::CTEOS: return QStringLiteral("CTEOS");
    }
    // Only the values above exist; a cast from anything else is a program error.
    throw std::logic_error("tabela de documento de transporte desconhecida");
}

QString MotivoSemStatus(const QString &causa)
{
    const QString falha = QStringLiteral("Falha na Transmissão");
    // simplified turns line breaks and runs of spaces into single spaces, so the reason stays on
    // one line however the cause was laid out.
    return causa.trimmed().isEmpty() ? falha : falha + QStringLiteral(": ") + causa.simplified();
}

QString TextoSemXML() { return QStringLiteral("XML não encontrado!"); }

QString TextoXMLIlegivel(const QString &nome, const QString &motivo)
{
    const QString texto = QStringLiteral("O XML guardado do %1 não pôde ser lido.").arg(nome);
    return motivo.isEmpty() ? texto : texto + QLatin1Char('\n') + motivo;
}

TGuardado CarregarXML(TDataModulo &dm, TLinhaLida &linha, int id, QIODevice &stream, const std::source_location &onde)
{
    // Read without a lock and kept in linha as the state the operator started from; a later muda
    // on the same id compares the row with it.
    linha.guarda(id, LerEstado(dm, linha.tabela(), id, false, QStringLiteral("Erro ao carregar XML!\r"), onde));
    const TEstado e = *linha.lido(id);
    stream.write(e.xml.toUtf8());
    // Rewound so that the caller reads from the start. The stream has to be open for writing and
    // able to seek.
    stream.seek(0);
    // The last field tells whether there is any XML. A row that does not exist gives an empty
    // state and so false here, without an exception.
    return TGuardado{e.chave, e.cStat, e.xMotivo, !e.xml.trimmed().isEmpty()};
}

// A missing row is not an error: the state comes back with existe false and the rest at its
// defaults. With trava the row stays locked until the transaction ends, so the caller needs one
// that covers its whole read and write, as MudarEstado has.
TEstado LerEstado(TDataModulo &dm, TTabela tabela, int id, bool trava, const QString &textoErro,
                  const std::source_location &onde)
{
    // The table's name is one of the program's constants: only the id is a value.
    const QString sql = QStringLiteral("SELECT CSTAT, XMOTIVO, CHAVE, NPROT, XML FROM %1 WHERE ID = :ID")
                            .arg(NomeTabela(tabela))
                        + (trava ? QStringLiteral(" WITH LOCK") : QString());
    // A pointer, because a reference could not be declared outside the try and bound inside it.
    TFbQuery *consulta = nullptr;
    try {
        consulta = &dm.Consulta(sql, {{QStringLiteral("ID"), id}}, textoErro, onde);
    } catch (const ErroBanco &e) {
        // Another terminal holds the row longer than this one waits for it.
        if (trava && e.conflito())
            throw ErroEmUso(e, tabela);
        throw;
    }
    TFbQuery &q = *consulta;
    TEstado e;
    if (!q.eof()) {
        e.existe = true;
        e.cStat = q.campo(QStringLiteral("CSTAT")).asInteger();
        e.xMotivo = q.campo(QStringLiteral("XMOTIVO")).asString();
        e.chave = q.campo(QStringLiteral("CHAVE")).asString();
        e.nProt = q.campo(QStringLiteral("NPROT")).asString();
        e.xml = q.campo(QStringLiteral("XML")).asString();
    }
    // The fields were copied into e first, so the state does not depend on the open query.
    dm.Query().fecha();
    return e;
}

// Writes only if the row still stands as the caller last saw it. It locks and reads the row again,
// compares it with lido, runs grava and returns the row as stored; an empty result means that
// somebody else changed it and nothing was written. A row locked elsewhere raises ErroEmUso
// instead. If grava throws, the commit below is not reached.
std::optional<TEstado> MudarEstado(TDataModulo &dm, TTabela tabela, int id, const TEstado &lido,
                                   const std::function<void()> &grava,
                                   const std::function<bool(const TEstado &atual)> &aceita,
                                   const std::source_location &onde)
{
    TGuardaTransacao guarda(dm.Transacao());
    // Decided under the lock: no other terminal writes the row between this read and
    // the commit, and what it wrote before this read is seen here.
    TEstado atual;
    try {
        atual = LerEstado(dm, tabela, id, true, QStringLiteral("Erro ao ler a situação do documento!\r"), onde);
    } catch (const ErroEmUso &) {
        // Nothing was written: a caller's own work around this one stays whole.
        guarda.commit();
        throw;
    }
    // aceita is asked only when the row differs from lido, and can let a known harmless difference
    // through. Without it, any difference refuses the write.
    if (atual != lido && !(aceita && aceita(atual))) {
        // Nothing was written: the lock goes with the commit, and a caller's own work
        // around this one stays whole.
        guarda.commit();
        return std::nullopt;
    }
    // With no grava the call only checks the row and reads it again.
    if (grava)
        grava();
    // Read before the commit, while the lock still holds, so the result is what this call left in
    // the row and not a later write from another terminal.
    TEstado novo = LerEstado(dm, tabela, id, false, QStringLiteral("Erro ao ler a situação do documento!\r"), onde);
    guarda.commit();
    return novo;
}

bool Autorizacao(int cStat) { return cStat == 100 || cStat == 150; }

// Derived from the text, so a status added to MotivoLiquidado counts as settled here, in
// RecusaLiquidado and in the checks built on them. An empty text is what marks a status as open.
bool Liquidado(int cStat) { return !MotivoLiquidado(cStat).isEmpty(); }

QString MotivoLiquidado(int cStat)
{
    switch (cStat) {
    case 100:
    case 150: return QStringLiteral("Já autorizada!");
    case 101:
    case 151:
    case 155: return QStringLiteral("Cancelada!");
    case 102: return QStringLiteral("Inutilizada!");
    case 110:
    case 205:
    case 301:
    case 302: return QStringLiteral("Denegada!");
    case 132:
    case 135: return QStringLiteral("Encerrada!");
    default: return QString();
    }
}

bool DecisaoSobreAChave(TTabela tabela, int cStat)
{
    // What settles a row, but for the authorisation (it needs its protocol) and the
    // voiding of a number (no answer about a key); a closing is an MDF-e's only.
    if (!Liquidado(cStat) || Autorizacao(cStat) || cStat == 102)
        return false;
    // So 101 decides for each of the three tables, while 135 decides for an MDF and not for a CTE
    // or CTEOS.
    return tabela == TTabela::MDF || (cStat != 132 && cStat != 135);
}

// True means that the caller has to stop; the operator has already been told why.
bool RecusaLiquidado(int cStat)
{
    const QString motivo = MotivoLiquidado(cStat);
    if (motivo.isEmpty())
        return false;
    TQVBase::Aviso(motivo);
    return true;
}

// Lets an authorisation stand only if its protocol belongs to this document. Other answers pass
// unchanged with true. It must run before RespostaDaChave, which takes a 100 or 150 at its word.
bool ConfereAutorizacao(TRetorno &r, const TCamposProtocolo &protocolo, const TDocumentoDoProtocolo &documento)
{
    if (!Autorizacao(r.cStat) || ProtocoloDFe::AutorizaODocumento(protocolo, r.cStat, documento))
        return true;
    // The reason is built from the status, so it has to be taken before the status is cleared. A
    // 100 without a matching protocol leaves here as 0 with no protocol number.
    r.xMotivo = ProtocoloDFe::MotivoSemProtocolo(r.cStat);
    r.cStat = 0;
    r.nProt.clear();
    // Makes SalvarRetorno leave the stored XML as it is.
    r.mantemDocumento = true;
    return false;
}

bool AguardaConsulta(const TEstado &e)
{
    // A row without a document of its own sent nothing the authority could hold for it
    // (nor any key to query).
    return e.existe && !Liquidado(e.cStat) && !e.xml.trimmed().isEmpty() && !e.chave.trimmed().isEmpty()
           && ProtocoloDFe::AguardaConsulta(e.cStat, e.xMotivo);
}

// Sorts an answer into one of four cases, and AceitaConsulta decides from the case whether it may
// be stored. The tests run from the strongest to the weakest: 100 is Autorizado, 101 is Decidido,
// and what no test claims is SemDecisao.
TRespostaDaChave RespostaDaChave(TTabela tabela, const TRetorno &r)
{
    // (an authorisation here is the document's own: ConfereAutorizacao made any other 0)
    if (Autorizacao(r.cStat))
        return TRespostaDaChave::Autorizado;
    if (DecisaoSobreAChave(tabela, r.cStat))
        return TRespostaDaChave::Decidido;
    if (ProtocoloDFe::ChaveDesconhecida(r.cStat))
        return TRespostaDaChave::Desconhecido;
    return TRespostaDaChave::SemDecisao;
}

// True means that the answer may replace what the row holds; false means that the operator has
// been told and nothing should be stored. lido is the row as it stood before the query. A row that
// is neither settled nor waiting for an answer accepts anything. A waiting row accepts a decision
// or an unknown key, and a settled one only an authorisation or a decision.
bool AceitaConsulta(TDataModulo &dm, TTabela tabela, int id, const TEstado &lido, const TRetorno &r)
{
    const TRespostaDaChave resposta = RespostaDaChave(tabela, r);
    if (resposta == TRespostaDaChave::Autorizado || resposta == TRespostaDaChave::Decidido)
        return true;
    // A document that may be at the authority keeps what tells it so, until the
    // authority decides on its key or says it does not know it.
    if (!Liquidado(lido.cStat) && (!AguardaConsulta(lido) || resposta == TRespostaDaChave::Desconhecido))
        return true;
    // Told as the row stands now: another terminal may have stored its own decision
    // while this answer was on its way.
    if (LerEstado(dm, tabela, id) != lido)
        TQVBase::Aviso(TextoConsultaNaoGuardada(tabela, r.cStat, r.xMotivo));
    else
        TQVBase::Aviso(TextoConsultaSemDecisao(tabela, r.cStat, r.xMotivo, lido));
    return false;
}

QString TextoResposta(int cStat, const QString &xMotivo)
{
    // A status of 0 means that no numbered answer exists, so the text stands alone instead of
    // reading "0 - ...".
    return cStat > 0 ? QStringLiteral("%1 - %2").arg(cStat).arg(xMotivo.trimmed()) : xMotivo.trimmed();
}

QString TextoConsultaNaoGuardada(TTabela tabela, int cStat, const QString &xMotivo)
{
    return TextoAlteradoEmOutroTerminal(
        tabela, QStringLiteral("A resposta da consulta (%1) não foi guardada: consulte o %2 de novo.")
                    .arg(TextoResposta(cStat, xMotivo), NomeNaLista(tabela)));
}

QString TextoConsultaSemDecisao(TTabela tabela, int cStat, const QString &xMotivo, const TEstado &lido)
{
    const QString resposta = TextoResposta(cStat, xMotivo);
    QString guardado = QStringLiteral("%1 - %2").arg(lido.cStat).arg(lido.xMotivo.trimmed());
    // The protocol is mentioned only when the row has one, so the sentence does not end in an
    // empty number.
    if (!lido.nProt.trimmed().isEmpty())
        guardado += QStringLiteral(", protocolo ") + lido.nProt.trimmed();
    // The three texts go in through a single arg call, which replaces the markers in one pass; a
    // percent sign and digit inside the authority's answer is then not taken for a marker.
    return QStringLiteral("A resposta da consulta (%1) não é uma decisão da SEFAZ sobre este %2: nada foi gravado.\n"
                          "O %2 continua %3.")
        .arg(resposta, Sigla(tabela), guardado);
}

QString TextoSemProtocolo(TTabela tabela, const QString &motivo, const QString &causa)
{
    QString texto = QStringLiteral("O %1 não foi autorizado:\n%2").arg(Sigla(tabela), motivo.trimmed());
    if (!causa.trimmed().isEmpty())
        texto += QLatin1Char('\n') + causa.trimmed();
    return texto;
}

// Differs from a plain MudarEstado only when the row has changed since lido: the authorisation may
// still be stored if the row carries the same key and is not settled.
std::optional<TEstado> MudarParaAutorizado(TDataModulo &dm, TTabela tabela, int id, const TEstado &lido,
                                           const QString &chave, const std::function<void()> &grava,
                                           const std::source_location &onde)
{
    // The authority holds the document sent under this key and no other: another
    // build of the key stored meanwhile, or a duplicity's rejection of it, gives way;
    // a settled status (another authorisation above all) and another key do not.
    const auto daChave = [&chave](const TEstado &atual) {
        // An empty key matches nothing, so two rows without a key are not taken for the same
        // document. Spaces around either key are ignored.
        return atual.existe && !chave.trimmed().isEmpty() && atual.chave.trimmed() == chave.trimmed()
               && !Liquidado(atual.cStat);
    };
    return MudarEstado(dm, tabela, id, lido, grava, daChave, onde);
}

// Carries over the cause's message, code, routine, command and place, and replaces only the text
// for the operator, so the database details stay available.
ErroEmUso::ErroEmUso(const ErroBanco &causa, TTabela tabela, const QString &respostaNaoGuardada)
    : ErroBanco(causa.mensagem(), causa.codigo(), causa.rotina(), causa.comando(), causa.local()), m_tabela(tabela)
{
    setTextoOperador(TextoEmUso(tabela, respostaNaoGuardada));
}

// Builds a new error and leaves this one as it was. The table is kept in m_tabela for this, since
// the new text has to name the document again.
ErroEmUso ErroEmUso::semResposta(const QString &resposta) const { return ErroEmUso(*this, m_tabela, resposta); }

QString TextoEmUso(TTabela tabela, const QString &respostaNaoGuardada)
{
    const QString texto = QStringLiteral("O %1 está em uso em outro terminal e não pôde ser alterado: nada foi "
                                         "gravado.\n")
                              .arg(Sigla(tabela));
    // Without an answer the operator can simply try again. With one, the authority has already
    // replied, so the text sends the operator to query the document instead of repeating the
    // operation.
    if (respostaNaoGuardada.trimmed().isEmpty())
        return texto + QStringLiteral("Tente de novo em instantes.");
    return texto
           + QStringLiteral("A resposta da SEFAZ (%1) não foi guardada: use \"Consultar\" na lista para trazê-la.")
                 .arg(respostaNaoGuardada.trimmed());
}

void GuardaResposta(const QString &resposta, const std::function<void()> &grava)
{
    // The answer is already in hand when grava runs. If the row is locked elsewhere, the error is
    // thrown again with that answer in its text; other exceptions pass through untouched.
    try {
        grava();
    } catch (const ErroEmUso &e) {
        throw e.semResposta(resposta);
    }
}

QString NomeNaLista(TTabela tabela)
{
    // Differs from Sigla for the MDF only: "MDF" here, "MDF-e" there.
    return tabela == TTabela::MDF ? QStringLiteral("MDF") : Sigla(tabela);
}

QString TextoAlteradoEmOutroTerminal(TTabela tabela, const QString &oQueFazer, const QString &naoGravado)
{
    // The order of the parameters is not that of the sentence: naoGravado fills the second marker
    // and oQueFazer the third.
    return QStringLiteral("Este %1 foi alterado em outro terminal enquanto esta operação aguardava: %2.\n%3")
        .arg(NomeNaLista(tabela), naoGravado, oQueFazer);
}

const TEstado &TLinhaLida::le(TDataModulo &dm, int id)
{
    // The id is set only after the read succeeds, so if LerEstado throws, the state and id held
    // before still belong together. The returned reference points into this object and changes
    // with the next le, guarda or muda.
    m_estado = LerEstado(dm, m_tabela, id);
    m_id = id;
    return *m_estado;
}

std::optional<TEstado> TLinhaLida::lido(int id) const
{
    // Empty for any other id than the one last read, so the state of one row is not compared with
    // another row.
    return m_estado && m_id == id ? m_estado : std::nullopt;
}

void TLinhaLida::guarda(int id, const TEstado &e)
{
    m_estado = e;
    m_id = id;
}

// Runs grava under MudarEstado's check and keeps the result. On false the old state is kept, so a
// repeated call is compared with that same state until the row is read again with le or replaced
// with guarda.
bool TLinhaLida::muda(TDataModulo &dm, int id, const std::function<void()> &grava, const QString &chaveAutorizada)
{
    // A road that read nothing of the row writes over what it holds now.
    if (!lido(id))
        le(dm, id);
    // Giving the authorised key chooses the more tolerant check, which accepts a row changed
    // meanwhile if it is still open and has that key.
    const std::optional<TEstado> novo = chaveAutorizada.isEmpty()
                                            ? MudarEstado(dm, m_tabela, id, *m_estado, grava)
                                            : MudarParaAutorizado(dm, m_tabela, id, *m_estado, chaveAutorizada, grava);
    if (!novo)
        return false;
    // The row as just written becomes the new basis, so a second muda on the same id does not
    // mistake this one's write for another terminal's.
    m_estado = novo;
    return true;
}

QString Sigla(TTabela tabela)
{
    switch (tabela) {
    case TTabela::MDF: return QStringLiteral("MDF-e");
    case TTabela::CTE: return QStringLiteral("CT-e");
    case TTabela::CTEOS: return QStringLiteral("CT-e OS");
    }
    // Reached only by a value outside the enum; here it gives an empty text, where NomeTabela
    // throws.
    return QString();
}

QString TextoNaoAutorizado(TTabela tabela, int cStat, const QString &xMotivo, const QString &causa)
{
    // A status above 0 is an answer from the authority and is quoted. Otherwise the text says that
    // nothing was transmitted and gives the cause; with status 0 and a blank cause that is "sem
    // resposta da SEFAZ".
    if (cStat > 0)
        return QStringLiteral("O %1 não foi autorizado:\n%2 - %3").arg(Sigla(tabela)).arg(cStat).arg(xMotivo.trimmed());
    return QStringLiteral("O %1 não foi transmitido:\n%2")
        .arg(Sigla(tabela), causa.trimmed().isEmpty() ? QStringLiteral("sem resposta da SEFAZ") : causa.trimmed());
}

// For a document that did leave, unlike TextoNaoAutorizado with status 0: its outcome is unknown,
// so the text asks for a query and does not call it a failure.
QString TextoSemResposta(TTabela tabela, const QString &causa)
{
    QString texto = QStringLiteral("O %1 foi enviado e a resposta da SEFAZ não chegou: ela pode tê-lo recebido.")
                        .arg(Sigla(tabela));
    if (!causa.trimmed().isEmpty())
        texto += QLatin1Char('\n') + causa.trimmed();
    return texto
           + QStringLiteral("\nUse \"Consultar\" ou \"Transmitir\" de novo: a chave é consultada antes de qualquer "
                            "novo envio.");
}

QString TextoAguardaConsulta(TTabela tabela)
{
    return QStringLiteral("Este %1 foi enviado à SEFAZ e a resposta não chegou: ele pode já estar autorizado e não "
                          "pode ser alterado.\nUse \"Consultar\" ou \"Transmitir\" na lista primeiro: nada foi "
                          "gravado.")
        .arg(Sigla(tabela));
}

// Returns the warning to show, or an empty text when no other row has this series and number.
QString NumeroUsado(TDataModulo &dm, TTabela tabela, int id, int serie, int numero, const std::source_location &onde)
{
    // The number's column is NMDF in the MDF table and NCT in the other two. The document's own ID
    // is left out of the search, so saving it again with the same number raises no warning.
    const bool mdf = tabela == TTabela::MDF;
    TFbQuery &q = dm.Consulta(
        QStringLiteral("SELECT FIRST 1 ID, DHEMI FROM %1 WHERE SERIE = :SERIE AND %2 = :NUMERO AND ID <> :ID")
            .arg(NomeTabela(tabela), mdf ? QStringLiteral("NMDF") : QStringLiteral("NCT")),
        {{QStringLiteral("SERIE"), serie}, {QStringLiteral("NUMERO"), numero}, {QStringLiteral("ID"), id}},
        QStringLiteral("Erro ao verificar o número do documento!\r"), onde);
    QString texto;
    if (!q.eof()) {
        const QString nome = Sigla(tabela);
        const QDateTime emissao = q.campo(QStringLiteral("DHEMI")).asDateTime();
        texto = QStringLiteral("O número %1 da série %2 já é do %3 de ID %4")
                    .arg(numero)
                    .arg(serie)
                    .arg(nome)
                    .arg(q.campo(QStringLiteral("ID")).asInteger());
        // A row without a valid issue date leaves this part out, and the sentence still reads
        // whole.
        if (emissao.isValid())
            texto += QStringLiteral(", emitido em %1").arg(emissao.toString(QStringLiteral("dd/MM/yyyy")));
        texto += QStringLiteral("! Escolha outro número.");
    }
    dm.Query().fecha();
    return texto;
}

bool Cancelado(TDataModulo &dm, TTabela tabela, int id, const std::source_location &onde)
{
    const QString t = NomeTabela(tabela);
    // arg replaces every %1, so CTE gives both the table CTE_EVENTOS and the column ID_CTE. A new
    // table has to follow the same naming.
    TFbQuery &q = dm.Consulta(QStringLiteral("SELECT XML FROM %1_EVENTOS WHERE ID_%1 = :ID").arg(t),
                              {{QStringLiteral("ID"), id}}, QStringLiteral("Erro ao ler os eventos do documento!\r"), onde);
    // The XML texts are collected and the query is closed before any of them is interpreted.
    QStringList eventos;
    for (; !q.eof(); q.proximo())
        eventos << q.campo(QStringLiteral("XML")).asString();
    dm.Query().fecha();
    // One accepted cancellation among the events is enough, and a document without events gives
    // false. The row's own CSTAT is not looked at.
    return std::any_of(eventos.cbegin(), eventos.cend(), LeituraEvento::CancelamentoAceito);
}

void SalvarRetorno(TDataModulo &dm, TTabela tabela, int id, const TRetorno &r, const std::source_location &onde)
{
    // The XML is the master copy of the document: without it nothing is stored.
    if (!r.mantemDocumento && r.xml.trimmed().isEmpty())
        throw EZIDeDFeException(QStringLiteral("Erro ao salvar retorno!\rO XML do documento não está disponível."));
    // The reason is trimmed and cut to 255 characters, while the XML is stored exactly as
    // received.
    TParametros p{{QStringLiteral("CHAVE"), r.chave.trimmed()},
                  {QStringLiteral("CSTAT"), r.cStat},
                  {QStringLiteral("XMOTIVO"), r.xMotivo.trimmed().left(255)},
                  {QStringLiteral("NPROT"), r.nProt.trimmed()},
                  {QStringLiteral("ID"), id}};
    // The parameter and the ", XML = :XML" piece of the command below depend on the same flag and
    // have to be added or left out together.
    if (!r.mantemDocumento)
        p.append({QStringLiteral("XML"), r.xml});
    TGuardaTransacao guarda(dm.Transacao());
    dm.Comando(QStringLiteral("UPDATE %1 SET CHAVE = :CHAVE, CSTAT = :CSTAT, XMOTIVO = :XMOTIVO, NPROT = :NPROT%2 "
                              "WHERE ID = :ID")
                   .arg(NomeTabela(tabela), r.mantemDocumento ? QString() : QStringLiteral(", XML = :XML")),
               p, QStringLiteral("Erro ao salvar retorno!\r"), onde);
    guarda.commit();
}

// Unlike SalvarRetorno it opens no TGuardaTransacao, so a caller that needs the event and another
// write to stand or fall together has to provide one around both. The date is the database
// server's, not this machine's.
void InserirEvento(TDataModulo &dm, TTabela tabela, int id, const QString &xml, const QString &textoErro,
                   const std::source_location &onde)
{
    const QString t = NomeTabela(tabela);
    dm.Comando(QStringLiteral("INSERT INTO %1_EVENTOS (ID_%1, DATA, XML) VALUES(:ID, CURRENT_DATE, :XML)").arg(t),
               {{QStringLiteral("ID"), id}, {QStringLiteral("XML"), xml}}, textoErro, onde);
}

QString PastaExportacao(const QString &local, const QString &pastaPrograma)
{
    return ListaDocumentos::ComBarra(Caminhos::CaminhoArmazenado(local, pastaPrograma));
}

// Produces the PDF first and the XML second, then returns the PDF's path. If the XML cannot be
// written the call throws, but the PDF already made stays in the folder.
QString ExportarArquivos(TZIDeDFeReport &impressao, const QString &pasta, const QString &chave,
                         const std::function<void()> &imprimePDF,
                         const std::function<bool(const QString &arquivoXML)> &gravaXML)
{
    // The key names both files: nothing but its 44 characters may reach a path.
    static const QRegularExpression chaveValida(QStringLiteral("^[0-9A-Z]{44}$"));
    // Only the first 60 characters of a bad key go into the message, which keeps it short whatever
    // the row holds.
    if (!chaveValida.match(chave).hasMatch())
        throw EZIDeDFeException(QStringLiteral("O documento guardado não tem chave de acesso válida: ") + chave.left(60));
    const QString destino = ListaDocumentos::ComBarra(pasta);
    // Has to come before imprimePDF, which takes no folder as an argument; the report object
    // carries it.
    impressao.setPathPDF(destino);
    imprimePDF();
    const QString xml = QDir(destino).filePath(chave + QStringLiteral(".xml"));
    if (!gravaXML(xml))
        throw EZIDeDFeException(QStringLiteral("Não foi possível gravar o XML em ") + QDir::toNativeSeparators(xml));
    return impressao.ArquivoPDF();
}

} // namespace DocumentoTransporte
