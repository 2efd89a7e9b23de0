/*
 * Stores expenses and their groups, lists and sums them, and turns them into receipt lines or an
 * A4 preview. An expense is tied on insertion to the cash opening, user and terminal of the
 * moment, and the lists later filter on these. Lists are copied into the caller's TMemDataset,
 * which can then be handed to the printing methods. The Linhas methods only build text, and the
 * matching Imprimir methods send it to Vendas::imprime. Changes to an expense or a group are
 * committed first and then passed to RegistraAlteracao with the old and new values.
 */
#include "backoffice/libDespesas.h"

#include "app/QVBase.h"
#include "backoffice/UnitReportDespesas.h"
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
// V formats the amounts for the audit rows and VM those printed on receipts; they differ in the
// last argument of FormataValor.
QString V(Currency v) { return TQVBase::FormataValor(v, 2, false); }
QString VM(Currency v) { return TQVBase::FormataValor(v, 2, true); }
QString H(const Valor &v) { return v.asTime().toString(QStringLiteral("HH:mm:ss")); }
} // namespace

TDespesa::TDespesa(TDataModulo *dm) : m_dm(dm) {}

TDataModulo &TDespesa::db() const { return BancoAtual(m_dm); }

int TDespesa::InserirDespesa(int idGrupo, const QString &descr, Currency valor)
{
    try {
        TGuardaTransacao guarda(db().Transacao());
        // Looked up inside the try and ahead of the INSERT, so a failure here stores no expense
        // and is reported with the text of this routine.
        const int abertura = TVenda(&db()).IDAberturaCaixaAtualObrigatoria();
        TFbQuery &q = db().Comando(
            S("INSERT INTO DESPESAS (ID_GRUPO, ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, ATIVO) "
              "VALUES (:ID_GRUPO, :ID_ABERTURA_CAIXA, :ID_USUARIO, :NCAIXA, :DESCR, :VALOR, CURRENT_DATE, CURRENT_TIME, "
              "TRUE) RETURNING(ID)"),
            {{S("ID_GRUPO"), idGrupo},
             {S("ID_ABERTURA_CAIXA"), abertura},
             {S("ID_USUARIO"), db().Contexto().idUsuario()},
             {S("NCAIXA"), db().Contexto().nCaixa()},
             {S("DESCR"), TDataModulo::CortaBytes(descr.trimmed(), 60)},
             {S("VALOR"), valor}});
        // The new ID is read from the RETURNING row while q still holds it, before the commit.
        const int id = q.campo(S("ID")).asInteger();
        guarda.commit();
        return id;
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir despesa!"), e);
    }
}

void TDespesa::AlterarDespesa(int id, int idGrupo, const QString &descr, Currency valor)
{
    // Trimmed and cut once, so that the UPDATE and the audit row use the same text.
    const QString novo = TDataModulo::CortaBytes(descr.trimmed(), 60);
    // Declared outside the try because the audit calls after the commit still need the old values.
    int grupoAntigo = 0;
    QString descrAntiga;
    Currency valorAntigo;
    try {
        TGuardaTransacao guarda(db().Transacao());
        TFbQuery &q = db().Comando(S("UPDATE DESPESAS SET ID_GRUPO = :ID_GRUPO, DESCR = :DESCR, VALOR = :VALOR "
                                     "WHERE ID = :ID RETURNING OLD.ID_GRUPO, OLD.DESCR, OLD.VALOR"),
                                   {{S("ID_GRUPO"), idGrupo}, {S("DESCR"), novo}, {S("VALOR"), valor}, {S("ID"), id}});
        // An UPDATE that matches no row returns none; the throw skips the commit and the audit
        // calls below.
        if (q.eof())
            throw ErroBanco(S("Despesa não encontrada!"));
        grupoAntigo = q.campo(S("ID_GRUPO")).asInteger();
        descrAntiga = q.campo(S("DESCR")).asString();
        valorAntigo = q.campo(S("VALOR")).asCurrency();
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao alterar despesa!"), e);
    }
    // The old description serves as the identification in all three rows, so they stay together
    // even when the description itself is what changed.
    db().RegistraAlteracao(descrAntiga, S("DESPESAS"), S("ID_GRUPO"), QString::number(grupoAntigo),
                           QString::number(idGrupo));
    db().RegistraAlteracao(descrAntiga, S("DESPESAS"), S("DESCR"), descrAntiga, novo);
    db().RegistraAlteracao(descrAntiga, S("DESPESAS"), S("VALOR"), V(valorAntigo), V(valor));
}

void TDespesa::AtivaDesativaDespesa(int id, bool ativo) { db().AtivaDesativaRegistro(S("DESPESAS"), id, ativo); }

int TDespesa::ListarDespesas(TMemDataset &dados, int idLocalizar, const QDate &inicio, const QDate &fim, int idGrupo,
                             int idAbertura, const QString &busca, bool porGrupo, bool ativo)
{
    // The list and the sum share this FROM and WHERE text and the parameters in p, so each
    // condition added below must bring its parameter with it. The LEFT JOIN keeps expenses whose
    // group does not exist, with a null GRUPO.
    QString filtro = S(" FROM DESPESAS D LEFT JOIN DESPESA_GRUPOS DG ON D.ID_GRUPO = DG.ID WHERE D.DESCR CONTAINING "
                       ":BUSCA AND D.ATIVO = :ATIVO AND D.NCAIXA = :NCAIXA");
    TParametros p{{S("BUSCA"), busca.trimmed()}, {S("ATIVO"), ativo}, {S("NCAIXA"), db().Contexto().nCaixa()}};
    if (idGrupo > 0) {
        filtro += S(" AND D.ID_GRUPO = :ID_GRUPO");
        p.append({S("ID_GRUPO"), idGrupo});
    }
    QString ordem;
    // An opening replaces the period: with idAbertura > 0 the dates and porGrupo have no effect
    // and ordem stays empty. Otherwise the newest ID comes first, within each group name when
    // porGrupo is set.
    if (idAbertura > 0) {
        filtro += S(" AND D.ID_ABERTURA_CAIXA = :ID_ABERTURA_CAIXA");
        p.append({S("ID_ABERTURA_CAIXA"), idAbertura});
    } else {
        filtro += S(" AND D.DATA BETWEEN :INICIO AND :FIM");
        p.append({S("INICIO"), inicio});
        p.append({S("FIM"), fim});
        ordem = S(" ORDER BY ") + (porGrupo ? S("DG.DESCR ASC, ") : QString()) + S("D.ID DESC");
    }
    try {
        dados.copiaDe(
            db().Consulta(S("SELECT D.ID, D.DATA, D.HORA, DG.DESCR GRUPO, D.DESCR, D.VALOR") + filtro + ordem, p));
        // A row that is no longer in the list, for instance because a filter now excludes it,
        // leads to the first row instead.
        if (!dados.localiza(S("ID"), idLocalizar))
            dados.primeiro();
        // The ordering is left out here, since a SUM without grouping cannot be sorted by D.ID. It
        // uses the same filters, so SomaDespesas matches the rows in dados.
        SomaDespesas = SomaConsulta(db().Consulta(S("SELECT SUM(D.VALOR) T") + filtro, p));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro carregar despesas!"), e);
    }
    return dados.quantidade();
}

int TDespesa::ListarGrupos(TMemDataset &dados, int idLocalizar)
{
    try {
        dados.copiaDe(db().Consulta(S("SELECT D.ID, D.DESCR FROM DESPESA_GRUPOS D")));
        if (!dados.localiza(S("ID"), idLocalizar))
            dados.primeiro();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao carregar grupos!"), e);
    }
    return dados.quantidade();
}

QList<std::pair<QString, int>> TDespesa::PreencherGrupos(bool todos)
{
    QList<std::pair<QString, int>> l;
    if (todos)
        l.append({S("TODOS"), 0});
    try {
        TFbQuery &q = db().Consulta(S("SELECT DG.ID, DG.DESCR FROM DESPESA_GRUPOS DG"));
        for (; !q.eof(); q.proximo())
            l.append({q.campo(S("DESCR")).asString(), q.campo(S("ID")).asInteger()});
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao carregar grupos de despesa!"), e);
    }
    return l;
}

int TDespesa::InserirGrupo(const QString &nome)
{
    // Checked before a transaction is opened, so a name already taken ends in the warning and the
    // result 0 without any write.
    if (db().ValorJaExiste(S("DESPESA_GRUPOS"), S("DESCR"), nome, 0, acNovo)) {
        TQVBase::Aviso(S("Já existe um grupo com esse nome!"));
        return 0;
    }
    try {
        TGuardaTransacao guarda(db().Transacao());
        TFbQuery &q = db().Comando(S("INSERT INTO DESPESA_GRUPOS (DESCR) VALUES (:DESCR) RETURNING(ID)"),
                                   {{S("DESCR"), nome.trimmed()}});
        const int id = q.campo(S("ID")).asInteger();
        guarda.commit();
        return id;
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao inserir grupo de despesa!"), e);
    }
}

void TDespesa::AlterarGrupo(const QString &nome, int idGrupo)
{
    // Passes the group's own ID with acEditar, where InserirGrupo passes 0 with acNovo.
    if (db().ValorJaExiste(S("DESPESA_GRUPOS"), S("DESCR"), nome, idGrupo, acEditar)) {
        TQVBase::Aviso(S("Já existe um grupo com esse nome!"));
        return;
    }
    QString antigo;
    try {
        TGuardaTransacao guarda(db().Transacao());
        TFbQuery &q = db().Comando(S("UPDATE DESPESA_GRUPOS SET DESCR = :DESCR WHERE ID = :ID RETURNING OLD.DESCR"),
                                   {{S("DESCR"), nome.trimmed()}, {S("ID"), idGrupo}});
        antigo = q.eof() ? QString() : q.campo(S("DESCR")).asString();
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao alterar grupo de despesa!"), e);
    }
    db().RegistraAlteracao(S("GRUPO DE DESPESA"), S("DESPESA_GRUPOS"), S("DESCR"), antigo, nome);
}

QStringList TDespesa::LinhasDespesasCupom(TDataSet &dados, const QDate &inicio, const QDate &fim, const QDateTime &agora)
{
    const Currency total = TDataModulo::SomaCampo(dados, S("VALOR"));
    // The test is on the sum, not on the row count: rows of 10,00 and -10,00 also give an empty
    // list, which ImprimirDespesasCupom takes as nothing to print.
    if (total == Currency())
        return {};
    QStringList l;
    l << S("<e></ce><n>") << S("DESPESAS") << S("</n></e></ae>")
      << S("Data: ") + Datas::formata(agora.date()) + S(" - Hora: ") + agora.time().toString(S("HH:mm:ss"))
      << S("</linha_dupla>") << S("Caixa nº ") + QString::number(db().Contexto().nCaixa())
      << S("Período de ") + Datas::formata(inicio) + S(" à ") + Datas::formata(fim) << S("</linha_dupla>");
    // The caller's current row is remembered and restored after the loop, so printing does not
    // move the selection.
    const int posicao = dados.posicao();
    for (int i = 0; i < dados.quantidade(); ++i) {
        dados.setPosicao(i);
        // The separator goes in front of each expense but the first, so there is none before the
        // total.
        if (i > 0)
            l << S("--");
        l << S("Data: ") + Datas::formata(dados.campo(S("DATA")).asDate()) + S(" - Hora: ") + H(dados.campo(S("HORA")))
          << dados.campo(S("DESCR")).asString() << S("Valor: R$ ") + VM(dados.campo(S("VALOR")).asCurrency());
    }
    dados.setPosicao(posicao);
    l << S("</linha_simples>") << S("<n>") << S("TOTAL: R$ ") + VM(total) << S("</n>") << S("</pular_linhas>")
      << S("</pular_linhas>") << S("</linha_simples>");
    return l;
}

void TDespesa::ImprimirDespesasA4(const TDataSet &dados)
{
    // The form is local, so it and its copy of the rows last only until Visualiza returns.
    TFormReportDespesas form;
    form.Buf.copiaDe(dados);
    form.Visualiza();
}

void TDespesa::ImprimirDespesasCupom(TDataSet &dados, const QDate &inicio, const QDate &fim)
{
    // The clock is read here and passed in, so LinhasDespesasCupom itself depends on no current
    // time.
    const QStringList l = LinhasDespesasCupom(dados, inicio, fim, QDateTime::currentDateTime());
    if (l.isEmpty()) {
        TQVBase::Aviso(S("Não há despesas para imprimir!"));
        return;
    }
    Vendas::imprime(l);
}

QStringList TDespesa::LinhasDespesaCupom(int id)
{
    try {
        TFbQuery &q = db().Consulta(S("SELECT DATA, HORA, DESCR, VALOR FROM DESPESAS WHERE ID = :ID"), {{S("ID"), id}});
        // An unknown ID raises an error instead of yielding a receipt with empty values, so
        // ImprimirDespesaCupom never reaches the printing call.
        if (q.eof())
            throw ErroBanco(S("Despesa não encontrada!"));
        return {S("<e></ce><n>"),
                S("DESPESA"),
                S("</n></e></ae>"),
                S("Data: ") + Datas::formata(q.campo(S("DATA")).asDate()) + S(" - Hora: ") + H(q.campo(S("HORA"))),
                S("Caixa nº ") + QString::number(db().Contexto().nCaixa()),
                S("</linha_dupla>"),
                S("Pagamos a quantia de<n> R$ ") + VM(q.campo(S("VALOR")).asCurrency()) + S("</n>"),
                S("referente à ") + q.campo(S("DESCR")).asString(),
                S("</linha_dupla>"),
                S("</pular_linhas>"),
                S("</pular_linhas>"),
                S("</linha_simples>")};
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao imprimir despesa!"), e);
    }
}

void TDespesa::ImprimirDespesaCupom(int id) { Vendas::imprime(LinhasDespesaCupom(id)); }

Currency TDespesa::ListarDespesasPeriodo(TMemDataset &dados, int nCaixa, const QDate &inicio, const QDate &fim)
{
    // The period applies here in any case, without regard to cash openings. For nCaixa = 0 both
    // the condition and its parameter are left out, so all terminals are included.
    TParametros p{{S("INICIO"), inicio}, {S("FIM"), fim}};
    QString caixa;
    if (nCaixa > 0) {
        caixa = S(" AND D.NCAIXA = :NCAIXA");
        p.append({S("NCAIXA"), nCaixa});
    }
    const QString onde = S(" FROM DESPESAS D WHERE D.ATIVO = TRUE AND (D.DATA BETWEEN :INICIO AND :FIM)") + caixa;
    try {
        dados.copiaDe(db().Consulta(S("SELECT D.ID, D.DATA, D.HORA, D.DESCR, D.VALOR") + onde + S(" ORDER BY D.ID DESC"), p));
        dados.primeiro();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao listar despesas!"), e);
    }
    // A separate try gives the sum its own error text. The result is only returned; SomaDespesas
    // keeps the total of ListarDespesas.
    try {
        return SomaConsulta(db().Consulta(S("SELECT SUM(D.VALOR) T") + onde, p));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao somar despesas!"), e);
    }
}
