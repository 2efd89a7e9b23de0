/*
 * Loads, stores, lists and copies client rows, adding birth date, credit limit, marital status and
 * registration date to what TPessoa handles. Carrega reads a row through the setters, so loaded
 * values obey the same rules as typed ones. Salva gives salvaRegistro the columns plus two
 * callbacks, one naming the client and one formatting values for the audit. ClonarFornecedor fills
 * the same fields from a supplier row and ends in Salva as an insert.
 */
#include "masterdata/libClientes.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "masterdata/LimitesTexto.h"
#include "masterdata/libProdutos.h"

using namespace Cadastros;

namespace {

// An invalid date is written as the zero date, so "no date" and the zero date give the same audit
// text.
QString dataCurta(const QDate &d)
{
    return (d.isValid() ? d : TProduto::DataZero()).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TCliente::TCliente() : TPessoa({"CLIENTES", "C", true}), m_Nascimento(TProduto::DataZero()), m_DataCadatro(TProduto::DataZero())
{
}

void TCliente::setLimite(Currency v)
{
    if (v <= Currency(1000000))
        m_Limite = v;
}

void TCliente::setEstadoCivil(const QString &v) { m_EstadoCivil = corta(v.trimmed(), 30); }

void TCliente::Carrega()
{
    try {
        TFbQuery &q = BancoAtual().Consulta(
            QStringLiteral("SELECT INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, LOGRADOURO, NUMERO, BAIRRO, COMPLEMENTO, "
                           "COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, TEL2, EMAIL, NASCIMENTO, OBS, LIMITE, ESTADO_CIVIL, "
                           "DATA_CADASTRO FROM CLIENTES WHERE ID = :ID"),
            {{QStringLiteral("ID"), m_ID}});
        carregaComuns(q);
        const QDate nasc = q.campo(QStringLiteral("NASCIMENTO")).asDate();
        setNascimento(nasc.isValid() ? nasc : TProduto::DataZero());
        setObs(q.campo(QStringLiteral("OBS")).asString());
        setLimite(q.campo(QStringLiteral("LIMITE")).asCurrency());
        setEstadoCivil(q.campo(QStringLiteral("ESTADO_CIVIL")).asString());
        const QDate cad = q.campo(QStringLiteral("DATA_CADASTRO")).asDate();
        setDataCadatro(cad.isValid() ? cad : TProduto::DataZero());
        // Every field is copied into the object before the commit ends the read.
        BancoAtual().Transacao().commit();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao carregar dados do cliente!"), e);
    }
}

bool TCliente::Salva()
{
    TParametros p = parametrosComuns();
    p.append({QStringLiteral("NASCIMENTO"), m_Nascimento});
    p.append({QStringLiteral("OBS"), m_Obs});
    p.append({QStringLiteral("LIMITE"), m_Limite});
    p.append({QStringLiteral("ESTADO_CIVIL"), m_EstadoCivil});
    // DATA_CADASTRO goes only into the INSERT, filled by the server. An edit leaves the column
    // alone, and m_DataCadatro is not written in either case.
    salvaRegistro(
        p, QStringLiteral(", DATA_CADASTRO"), QStringLiteral(", CURRENT_DATE"), QStringLiteral("Erro ao salvar cliente!"),
        // read inside the transaction: the new name and documents
        [this] { return QStringLiteral("ID: ") + QString::number(m_ID) + QStringLiteral(", ") + Resumo(m_ID, true); },
        [](const QString &coluna, const Valor &v) {
            // The old and the new value both pass through here, so they are compared in the same
            // format.
            if (coluna == QLatin1String("NASCIMENTO"))
                return dataCurta(v.asDate());
            if (coluna == QLatin1String("LIMITE"))
                return TProduto::TextoMoeda(v.asCurrency());
            if (coluna == QLatin1String("INDIEDEST") || coluna == QLatin1String("COD_MUNIC") || coluna == QLatin1String("CEP"))
                return QString::number(v.asInteger());
            return v.asString();
        });
    return true;
}

void TCliente::ListaTodos(TMemDataset &dados)
{
    BancoAtual().Copia(dados, QStringLiteral("SELECT ID, RAZAO, FANTASIA, CNPJ, CPF FROM CLIENTES ORDER BY RAZAO"), {}, QStringLiteral("Erro ao listar Clientes!\r"));
}

void TCliente::Aniversariantes(TMemDataset &dados, const QDate &hoje)
{
    // birthdays (day and month) of this month and the next; the year of birth only
    // gives the age. The date 0 means "not informed".
    const int mes = hoje.month();
    // In June this gives 6 % 12 + 1 = 7; in December 12 % 12 + 1 = 1, wrapping to January.
    const int seguinte = mes % 12 + 1;
    // The IIF puts this month first even in December, when the next month has the smaller number.
    // IDADE counts year changes, not completed years: someone born on 2000-12-20 shows 24
    // throughout 2024.
    BancoAtual().Copia(dados, QStringLiteral("SELECT RAZAO, NASCIMENTO, DATEDIFF(YEAR FROM NASCIMENTO TO CAST(:HOJE AS DATE)) IDADE "
                         "FROM CLIENTES WHERE NASCIMENTO > '1899-12-30' AND EXTRACT(MONTH FROM NASCIMENTO) IN (:M1, :M2) "
                         "ORDER BY IIF(EXTRACT(MONTH FROM NASCIMENTO) = :M1, 0, 1), EXTRACT(DAY FROM NASCIMENTO), RAZAO"), {{QStringLiteral("HOJE"), hoje}, {QStringLiteral("M1"), mes}, {QStringLiteral("M2"), seguinte}}, QStringLiteral("Erro ao listar aniversáriantes!\r"));
}

int TCliente::ClonarFornecedor(int idFornecedor)
{
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT * FROM FORNECEDORES WHERE ID = :ID"),
                                {{QStringLiteral("ID"), idFornecedor}});
    if (q.eof())
        return 0;
    // The client setters apply here, so a supplier's Bairro and Municipio are cut to 60 characters
    // and Obs to 1024. Birth date, limit and marital status are not touched: the new row gets
    // those this object already holds.
    carregaComuns(q);
    setObs(q.campo(QStringLiteral("OBS")).asString());
    // Must precede Salva, so that it inserts and m_ID receives the new client's id.
    m_Acao = acNovo;
    return Salva() ? m_ID : 0;
}

// Leaves the transaction open, unlike Carrega: Salva calls this between its UPDATE and its commit,
// and a commit here would split the edit from its audit rows.
QString TCliente::Resumo(int id, bool comDocumentos)
{
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT RAZAO, CNPJ, CPF, UF FROM CLIENTES WHERE ID = :ID"),
                                {{QStringLiteral("ID"), id}});
    QString r = q.campo(QStringLiteral("RAZAO")).asString();
    if (!comDocumentos)
        return r;
    const QString cnpj = q.campo(QStringLiteral("CNPJ")).asString().trimmed();
    const QString cpf = q.campo(QStringLiteral("CPF")).asString().trimmed();
    const QString uf = q.campo(QStringLiteral("UF")).asString().trimmed();
    if (!cnpj.isEmpty())
        r += QStringLiteral(", CNPJ: ") + TQVBase::FormataCNPJCPF(cnpj);
    if (!cpf.isEmpty())
        r += QStringLiteral(", CPF: ") + TQVBase::FormataCNPJCPF(cpf);
    if (!uf.isEmpty())
        r += QStringLiteral(", UF: ") + uf;
    return r;
}
