/*
 * Keeps the bills in CONTAS_PAGAR: lists and sums those of a period, adds a series, changes,
 * deletes or pays one, and exports a list as CSV. The public fields carry both input and output,
 * so a caller fills Inicio, Fim and Busca before Lista, and ID, Descr and Valor before Paga.
 * Insere, Altera and Paga open a TGuardaTransacao and commit it once their statements have
 * succeeded; an exception leaves that commit unreached. GravaCSV and CampoCSV need no database,
 * only a dataset or a text.
 */
#include "backoffice/libContasPagar.h"

#include "app/QVBase.h"
#include "backoffice/libDespesas.h"
#include "database/QVCSV.h"
#include "database/QVDB.h"
#include "platform/core/Datas.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/GuardaTransacao.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "pos/FormatoRecibo.h"
#include "platform/core/Literais.h"

#include <QDir>


namespace {
using ::Literais::S;
QString V(Currency v) { return TQVBase::FormataValor(v, 2, false); }
// MIN and MAX over no rows give null, so with no matching bill the callers get 30/12/1899, a valid
// QDate, instead of an invalid one.
QDate data(const Valor &v) { return v.ehNulo() ? QDate(1899, 12, 30) : v.asDate(); }
} // namespace

TContasPagar::TContasPagar(TDataModulo *dm) : m_dm(dm) {}

TDataModulo &TContasPagar::db() const { return BancoAtual(m_dm); }

int TContasPagar::Lista(TMemDataset &dados)
{
    // Both queries below use this one list and the same WHERE, so Total covers just the rows in
    // dados. An empty Busca filters nothing out, as CONTAINING matches every description that is
    // not null.
    const TParametros p{{S("INICIO"), Inicio}, {S("FIM"), Fim}, {S("BUSCA"), Busca.trimmed()}};
    try {
        dados.copiaDe(db().Consulta(S("SELECT ID, FALSE AS SELECIONADO, DESCR, VALOR, VENCIMENTO, OPERACAO FROM "
                                      "CONTAS_PAGAR WHERE (VENCIMENTO BETWEEN :INICIO AND :FIM) AND DESCR CONTAINING "
                                      ":BUSCA ORDER BY VENCIMENTO, OPERACAO"),
                                    p));
        dados.primeiro();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao listar contas a pagar!"), e);
    }
    // By now dados is already loaded; if the sum fails, Total keeps its former value and the error
    // carries its own text.
    try {
        Total = SomaConsulta(db().Consulta(S("SELECT SUM(VALOR) T FROM CONTAS_PAGAR WHERE (VENCIMENTO BETWEEN :INICIO AND "
                                     ":FIM) AND DESCR CONTAINING :BUSCA"),
                                   p));
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao somar contas a pagar!"), e);
    }
    return dados.quantidade();
}

void TContasPagar::Insere()
{
    const int n = NVezes;
    // Runs n + 1 times, so NVezes = 0 writes one bill without a suffix. ID and Vencimento are
    // overwritten on each pass: at the end ID is the last bill's and Vencimento lies a month after
    // it.
    for (int k = 1; k <= n + 1; ++k) {
        QString descr = Descr;
        if (n > 0) {
            const QString fim = S(" - %1/%2").arg(k, 2, 10, QLatin1Char('0')).arg(n + 1, 2, 10, QLatin1Char('0'));
            // With n = 2 the first suffix is " - 01/03", 8 characters, so the description is cut
            // to 92 and the whole still fits in 100.
            descr = descr.left(100 - fim.size()) + fim; // the number of the bill is never cut off
        }
        try {
            TGuardaTransacao guarda(db().Transacao());
            TFbQuery &q = db().Comando(S("INSERT INTO CONTAS_PAGAR (DESCR, VALOR, VENCIMENTO, OPERACAO) VALUES (:DESCR, "
                                         ":VALOR, :VENCIMENTO, :OPERACAO) RETURNING (ID)"),
                                       {{S("DESCR"), descr.left(100)},
                                        {S("VALOR"), Valor},
                                        {S("VENCIMENTO"), Vencimento},
                                        {S("OPERACAO"), Operacao}});
            ID = q.campo(S("ID")).asInteger();
            guarda.commit();
        } catch (const std::exception &e) {
            FalhaOperacao(S("Erro ao inserir conta!"), e);
        }
        // addMonths starts from the date already clipped: 31 January gives 28 February (29 in a
        // leap year), and the next bill then falls on 28 March.
        Vencimento = Vencimento.addMonths(1);
    }
}

void TContasPagar::Altera()
{
    try {
        TGuardaTransacao guarda(db().Transacao());
        // RETURNING OLD hands back the values from before the update in the same statement, so no
        // separate SELECT is needed for the audit.
        TFbQuery &q = db().Comando(S("UPDATE CONTAS_PAGAR SET DESCR = :DESCR, VALOR = :VALOR, VENCIMENTO = :VENCIMENTO, "
                                     "OPERACAO = :OPERACAO WHERE ID = :ID RETURNING OLD.DESCR, OLD.VALOR, "
                                     "OLD.VENCIMENTO, OLD.OPERACAO"),
                                   {{S("DESCR"), Descr.left(100)},
                                    {S("VALOR"), Valor},
                                    {S("VENCIMENTO"), Vencimento},
                                    {S("OPERACAO"), Operacao},
                                    {S("ID"), ID}});
        // No row means that no bill has this ID. The throw lands in the catch below, which raises
        // it again under the text of this routine.
        if (q.eof())
            throw ErroBanco(S("Conta %1 não encontrada.").arg(ID));
        // Copied to locals before the audit calls use the database again, because q is only a
        // reference to a query that db() hands out.
        const QString descr = q.campo(S("DESCR")).asString();
        const Currency valor = q.campo(S("VALOR")).asCurrency();
        const QDate venc = q.campo(S("VENCIMENTO")).asDate(), oper = q.campo(S("OPERACAO")).asDate();
        const QString ident = S("ALTERAÇÃO DE CONTA"), tabela = S("CONTAS_PAGAR");
        // The new description is cut to 100 here as in the UPDATE, so the audit shows what was
        // stored. The four pairs are passed on whether they differ or not, and before the commit.
        db().RegistraAlteracao(ident, tabela, S("DESCR"), descr, Descr.left(100));
        db().RegistraAlteracao(ident, tabela, S("VALOR"), V(valor), V(Valor));
        db().RegistraAlteracao(ident, tabela, S("VENCIMENTO"), Datas::formata(venc), Datas::formata(Vencimento));
        db().RegistraAlteracao(ident, tabela, S("OPERACAO"), Datas::formata(oper), Datas::formata(Operacao));
        guarda.commit();
    } catch (const std::exception &e) {
        FalhaOperacao(S("Erro ao editar conta!"), e);
    }
}

bool TContasPagar::Exclui()
{
    if (!TQVBase::Confirma(S("Deseja realmente excluir a conta selecionada?")))
        return false;
    db().ExcluiRegistro(S("CONTAS_PAGAR"), ID, QString());
    return true;
}

bool TContasPagar::Paga()
{
    if (!TQVBase::Confirma(S("Deseja realmente pagar a conta selecionada?")))
        return false;
    // The expense and the removal of the bill go together: a bill is never both
    // paid and still owed, nor gone without its expense.
    TGuardaTransacao guarda(db().Transacao());
    // Built on the same m_dm as the guard above. Descr and Valor are taken from the fields, not
    // read again from the table, so they must belong to the bill ID.
    TDespesa despesa(m_dm);
    if (despesa.InserirDespesa(1, Descr, Valor) > 0)
        db().ExcluiRegistro(S("CONTAS_PAGAR"), ID, QString());
    guarda.commit();
    return true;
}

QDate TContasPagar::MenorVencimento()
{
    return data(db().Consulta(S("SELECT MIN(VENCIMENTO) M FROM CONTAS_PAGAR")).campo(S("M")));
}

QDate TContasPagar::MaiorVencimentoAteHoje()
{
    // CURRENT_DATE is the date of the database server, and a bill due today counts.
    return data(db().Consulta(S("SELECT MAX(VENCIMENTO) M FROM CONTAS_PAGAR WHERE VENCIMENTO <= CURRENT_DATE"))
                    .campo(S("M")));
}

QString TContasPagar::CampoCSV(const QString &campo)
{
    if (!campo.contains(QLatin1Char(';')) && !campo.contains(QLatin1Char('"')) && !campo.contains(QLatin1Char('\n'))
        && !campo.contains(QLatin1Char('\r')))
        return campo;
    QString c = campo;
    // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
    // too. The text a;"b" becomes "a;""b""".
    c.replace(QLatin1Char('"'), S("\"\""));
    return QLatin1Char('"') + c + QLatin1Char('"');
}

void TContasPagar::GravaCSV(TDataSet &dados, const QString &arquivo)
{
    TQVCSV csv;
    csv.setLocalEscrita(arquivo);
    csv.AdicionaLinha(S("Vencimento;Descrição;Valor;Operação"));
    // The loop moves the caller's current row, so its position is kept here and put back
    // afterwards. Only DESCR goes through CampoCSV, being the one free text among the columns.
    const int pos = dados.posicao();
    for (dados.primeiro(); !dados.eof(); dados.proximo())
        csv.AdicionaLinha(Datas::formata(dados.campo(S("VENCIMENTO")).asDate()) + QLatin1Char(';')
                          + CampoCSV(dados.campo(S("DESCR")).asString()) + QLatin1Char(';')
                          + V(dados.campo(S("VALOR")).asCurrency()) + QLatin1Char(';')
                          + Datas::formata(dados.campo(S("OPERACAO")).asDate()));
    dados.setPosicao(pos);
    csv.SalvaArquivo();
}

bool TContasPagar::ExportaCSV(TDataSet &dados)
{
    QString pasta;
    if (!TQVBase::SelecionaPasta(S("Escolha o Local para salvar o arquivo"), pasta))
        return false;
    GravaCSV(dados, QDir(pasta).filePath(S("ContasPagar.csv")));
    return true;
}
