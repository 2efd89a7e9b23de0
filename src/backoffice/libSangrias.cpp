/*
 * Stores, changes and lists the rows of SANGRIAS, each tied to the cash opening, user and terminal
 * at the time it was entered. ListarSangrias fills the caller's dataset and leaves the total of
 * the same rows in SomaSangrias. AlterarSangria works in three steps, reading the old values,
 * committing the update and then passing old and new values to RegistraAlteracao, for which
 * TextoGeral writes the amounts.
 */
#include "backoffice/libSangrias.h"

#include "database/QVDB.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/GuardaTransacao.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "pos/FormatoRecibo.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"


namespace {
using ::Literais::S;
} // namespace

TSangria::TSangria(TDataModulo *dm) : m_dm(dm) {}

TDataModulo &TSangria::db() const { return BancoAtual(m_dm); }

QString TSangria::TextoGeral(Currency valor)
{
    QString t = valor.format(4, false);
    // Trims the decimals: 12,5000 becomes 12,5 and 10,0000 becomes 10, losing first its zeros and
    // then the comma. The comma stops the loop, so the zeros of the whole part stay; without
    // decimals in the text, 100 would shrink to 1.
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    return t;
}

int TSangria::InserirSangria(const QString &descr, Currency valor)
{
    try {
        TGuardaTransacao guarda(db().Transacao());
        // Inside the try, so a failure to get the opening is reported as a failed insertion and
        // nothing is stored.
        const int abertura = TVenda(&db()).IDAberturaCaixaAtualObrigatoria();
        TFbQuery &q = db().Comando(
            S("INSERT INTO SANGRIAS (ID_USUARIO, ID_ABERTURA_CAIXA, NCAIXA, DESCR, VALOR, DATA, HORA, ATIVO) VALUES "
              "(:ID_USUARIO, :ID_ABERTURA_CAIXA, :NCAIXA, :DESCR, :VALOR, CURRENT_DATE, CURRENT_TIME, TRUE) RETURNING(ID)"),
            {{S("ID_USUARIO"), db().Contexto().idUsuario()},
             {S("ID_ABERTURA_CAIXA"), abertura},
             {S("NCAIXA"), db().Contexto().nCaixa()},
             {S("DESCR"), TDataModulo::CortaBytes(descr, 60)},
             {S("VALOR"), valor}});
        const int id = q.campo(S("ID")).asInteger();
        guarda.commit();
        return id;
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir sangria!"), e);
    }
}

void TSangria::AlterarSangria(int id, const QString &descr, Currency valor)
{
    const QString ident = S("ID abertura caixa: ") + QString::number(TVenda(&db()).IDAberturaCaixaAtual());
    // The UPDATE and the audit row share this cut text, so the audit shows what was stored.
    const QString novo = TDataModulo::CortaBytes(descr, 60);
    QString descrAntiga;
    Currency valorAntigo;
    try {
        // The old values must be read before the UPDATE replaces them. An unknown ID ends here
        // with an error, so neither the UPDATE nor the audit calls run for it.
        TFbQuery &q = db().Consulta(S("SELECT DESCR, VALOR FROM SANGRIAS WHERE ID = :ID"), {{S("ID"), id}});
        if (q.eof())
            throw ErroBanco(S("Sangria não encontrada!"));
        descrAntiga = q.campo(S("DESCR")).asString();
        valorAntigo = q.campo(S("VALOR")).asCurrency();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao pegar dados antigos da sangria!"), e);
    }
    try {
        TGuardaTransacao guarda(db().Transacao());
        db().Comando(S("UPDATE SANGRIAS SET DESCR = :DESCR, VALOR = :VALOR WHERE ID = :ID"),
                     {{S("DESCR"), novo}, {S("VALOR"), valor}, {S("ID"), id}});
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao alterar sangria!"), e);
    }
    // Reached only after the commit, since a failed UPDATE leaves through FalhaOperacao.
    db().RegistraAlteracao(ident, S("SANGRIAS"), S("DESCR"), descrAntiga, novo);
    db().RegistraAlteracao(ident, S("SANGRIAS"), S("VALOR"), TextoGeral(valorAntigo), TextoGeral(valor));
}

void TSangria::AtivaDesativaSangria(int id, bool ativo) { db().AtivaDesativaRegistro(S("SANGRIAS"), id, ativo); }

int TSangria::ListarSangrias(TMemDataset &dados, bool ativo, const QDate &inicio, const QDate &fim, int idAbertura,
                             int idLocalizar)
{
    // The list and the sum share this text and the parameters in p, so a new condition has to be
    // added to both together.
    QString filtro = S(" FROM SANGRIAS S WHERE S.ATIVO = :ATIVO AND S.NCAIXA = :NCAIXA");
    TParametros p{{S("ATIVO"), ativo}, {S("NCAIXA"), db().Contexto().nCaixa()}};
    // An opening takes the place of the period: with idAbertura > 0 the two dates are not used at
    // all.
    if (idAbertura > 0) {
        filtro += S(" AND S.ID_ABERTURA_CAIXA = :ID_ABERTURA_CAIXA");
        p.append({S("ID_ABERTURA_CAIXA"), idAbertura});
    } else {
        filtro += S(" AND S.DATA BETWEEN :INICIO AND :FIM");
        p.append({S("INICIO"), inicio});
        p.append({S("FIM"), fim});
    }
    try {
        dados.copiaDe(db().Consulta(S("SELECT S.ID, S.DATA, S.HORA, S.DESCR, S.VALOR") + filtro + S(" ORDER BY S.ID DESC"), p));
        // Keeps the caller on the wanted row if it is still listed, otherwise moves to the first.
        if (!dados.localiza(S("ID"), idLocalizar))
            dados.primeiro();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao carregar sangrias!"), e);
    }
    // The rows are already in dados at this point; if the sum fails, SomaSangrias keeps its former
    // value and the error has its own text.
    try {
        SomaSangrias = SomaConsulta(db().Consulta(S("SELECT SUM(S.VALOR) T") + filtro, p));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao somar sangrias!"), e);
    }
    return dados.quantidade();
}
