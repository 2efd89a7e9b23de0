#include "masterdata/libClientes.h"

#include "app/QVBase.h"
#include "masterdata/Interno.h"
#include "masterdata/libProdutos.h"

using namespace Cadastros;

namespace {

const char *const kColunas[] = {"INDIEDEST", "CNPJ", "CPF", "IE", "RAZAO", "FANTASIA", "LOGRADOURO",
                                "NUMERO", "BAIRRO", "COMPLEMENTO", "COD_MUNIC", "MUNICIPIO", "UF", "CEP",
                                "TEL1", "TEL2", "EMAIL", "NASCIMENTO", "OBS", "LIMITE", "ESTADO_CIVIL"};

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
        TFbQuery &q = db().Consulta(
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
        db().Transacao().commit();
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro ao carregar dados do cliente!"), e);
    }
}

bool TCliente::Salva()
{
    const TParametros p{{QStringLiteral("INDIEDEST"), m_IndIEDest}, {QStringLiteral("CNPJ"), m_CNPJ},
                        {QStringLiteral("CPF"), m_CPF},             {QStringLiteral("IE"), m_IE},
                        {QStringLiteral("RAZAO"), m_Razao},         {QStringLiteral("FANTASIA"), m_Fantasia},
                        {QStringLiteral("LOGRADOURO"), m_Logradouro}, {QStringLiteral("NUMERO"), m_Numero},
                        {QStringLiteral("BAIRRO"), m_Bairro},       {QStringLiteral("COMPLEMENTO"), m_Complemento},
                        {QStringLiteral("COD_MUNIC"), m_CodMunic},  {QStringLiteral("MUNICIPIO"), m_Municipio},
                        {QStringLiteral("UF"), m_UF},               {QStringLiteral("CEP"), m_CEP},
                        {QStringLiteral("TEL1"), m_Fone1},          {QStringLiteral("TEL2"), m_Fone2},
                        {QStringLiteral("EMAIL"), m_Email},         {QStringLiteral("NASCIMENTO"), m_Nascimento},
                        {QStringLiteral("OBS"), m_Obs},             {QStringLiteral("LIMITE"), m_Limite},
                        {QStringLiteral("ESTADO_CIVIL"), m_EstadoCivil}};
    // the row and its audit rows: all or nothing
    TGuardaTransacao guarda(db().Transacao());
    QList<Valor> antigos;
    try {
        if (Acao == acNovo) {
            TFbQuery &q = db().Comando(
                QStringLiteral("INSERT INTO CLIENTES (INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, LOGRADOURO, NUMERO, "
                               "BAIRRO, COMPLEMENTO, COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, TEL2, EMAIL, NASCIMENTO, OBS, "
                               "LIMITE, ATIVO, ESTADO_CIVIL, DATA_CADASTRO) VALUES (:INDIEDEST, NULLIF(:CNPJ,''), "
                               "NULLIF(:CPF,''), NULLIF(:IE,''), :RAZAO, :FANTASIA, :LOGRADOURO, :NUMERO, :BAIRRO, "
                               ":COMPLEMENTO, :COD_MUNIC, :MUNICIPIO, :UF, :CEP, :TEL1, :TEL2, :EMAIL, :NASCIMENTO, "
                               ":OBS, :LIMITE, TRUE, :ESTADO_CIVIL, CURRENT_DATE) RETURNING ID"),
                p);
            m_ID = q.campo(QStringLiteral("ID")).asInteger();
        } else if (Acao == acEditar) {
            TParametros pe = p;
            pe.append({QStringLiteral("ID"), m_ID});
            QStringList velhos;
            for (const char *c : kColunas)
                velhos << QStringLiteral("OLD.") + QString::fromLatin1(c);
            TFbQuery &q = db().Comando(
                QStringLiteral("UPDATE CLIENTES SET INDIEDEST = :INDIEDEST, CNPJ = NULLIF(:CNPJ,''), CPF = NULLIF(:CPF,''), "
                               "IE = NULLIF(:IE,''), RAZAO = :RAZAO, FANTASIA = :FANTASIA, LOGRADOURO = :LOGRADOURO, "
                               "NUMERO = :NUMERO, BAIRRO = :BAIRRO, COMPLEMENTO = :COMPLEMENTO, COD_MUNIC = :COD_MUNIC, "
                               "MUNICIPIO = :MUNICIPIO, UF = :UF, CEP = :CEP, TEL1 = :TEL1, TEL2 = :TEL2, EMAIL = :EMAIL, "
                               "NASCIMENTO = :NASCIMENTO, OBS = :OBS, LIMITE = :LIMITE, ESTADO_CIVIL = :ESTADO_CIVIL "
                               "WHERE ID = :ID RETURNING ")
                    + velhos.join(QStringLiteral(", ")),
                pe);
            if (q.linhasAfetadas() == 0)
                throw ErroBanco(QStringLiteral("Cliente ") + QString::number(m_ID) + QStringLiteral(" não existe."));
            for (const char *c : kColunas)
                antigos.append(q.campo(QString::fromLatin1(c)));
        } else {
            throw ErroBanco(QStringLiteral("Ação inválida."));
        }
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro ao salvar cliente!"), e);
    }
    if (Acao == acEditar) {
        const QString ident = QStringLiteral("ID: ") + QString::number(m_ID) + QStringLiteral(", ") + Resumo(m_ID, true);
        int i = 0;
        for (const char *c : kColunas) {
            const QString coluna = QString::fromLatin1(c);
            const Valor &velho = antigos.at(i);
            const Valor &novo = p.at(i).second;
            ++i;
            QString a, n;
            if (coluna == QLatin1String("NASCIMENTO")) {
                a = dataCurta(velho.asDate());
                n = dataCurta(novo.asDate());
            } else if (coluna == QLatin1String("LIMITE")) {
                a = TProduto::TextoMoeda(velho.asCurrency());
                n = TProduto::TextoMoeda(novo.asCurrency());
            } else if (coluna == QLatin1String("INDIEDEST") || coluna == QLatin1String("COD_MUNIC")
                       || coluna == QLatin1String("CEP")) {
                a = QString::number(velho.asInteger());
                n = QString::number(novo.asInteger());
            } else {
                a = velho.asString();
                n = novo.asString();
            }
            db().RegistraAlteracao(ident, QStringLiteral("CLIENTES"), coluna, a, n);
        }
    }
    guarda.commit();
    return true;
}

void TCliente::ListaTodos(TMemDataset &dados)
{
    copia(dados, QStringLiteral("SELECT ID, RAZAO, FANTASIA, CNPJ, CPF FROM CLIENTES ORDER BY RAZAO"),
          QStringLiteral("Erro ao listar Clientes!"));
}

void TCliente::Aniversariantes(TMemDataset &dados)
{
    const QDate hoje = QDate::currentDate();
    const QDate inicio(hoje.year(), hoje.month(), 1);
    const QDate proximo = inicio.addMonths(1);
    const QDate fim(proximo.year(), proximo.month(), proximo.daysInMonth());
    copia(dados,
          QStringLiteral("SELECT RAZAO, NASCIMENTO, DATEDIFF(YEAR FROM NASCIMENTO TO CURRENT_DATE) IDADE FROM CLIENTES "
                         "WHERE NASCIMENTO BETWEEN :INICIO AND :FIM"),
          QStringLiteral("Erro ao listar aniversáriantes!"),
          {{QStringLiteral("INICIO"), inicio}, {QStringLiteral("FIM"), fim}});
}

int TCliente::ClonarFornecedor(int idFornecedor)
{
    TFbQuery &q = db().Consulta(QStringLiteral("SELECT * FROM FORNECEDORES WHERE ID = :ID"),
                                {{QStringLiteral("ID"), idFornecedor}});
    if (q.eof())
        return 0;
    carregaComuns(q);
    setObs(q.campo(QStringLiteral("OBS")).asString());
    Acao = acNovo;
    return Salva() ? m_ID : 0;
}

QString TCliente::Resumo(int id, bool comDocumentos)
{
    TFbQuery &q = db().Consulta(QStringLiteral("SELECT RAZAO, CNPJ, CPF, UF FROM CLIENTES WHERE ID = :ID"),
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
