/*
 * Loads and stores supplier rows on top of TPessoa, adding only OBS to the common columns. Carrega
 * reads the row named by m_ID through the setters and ends the read with a commit. Salva passes
 * the columns and two audit callbacks to salvaRegistro, which inserts or updates according to the
 * action set beforehand.
 */
#include "masterdata/libFornecedores.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "masterdata/LimitesTexto.h"

using namespace Cadastros;

TFornecedor::TFornecedor() : TPessoa({"FORNECEDORES", "F", false}) {}

void TFornecedor::Carrega()
{
    try {
        TFbQuery &q = BancoAtual().Consulta(
            QStringLiteral("SELECT INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, LOGRADOURO, NUMERO, BAIRRO, COMPLEMENTO, "
                           "COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, TEL2, EMAIL, OBS FROM FORNECEDORES WHERE ID = :ID"),
            {{QStringLiteral("ID"), m_ID}});
        carregaComuns(q);
        setObs(q.campo(QStringLiteral("OBS")).asString());
        BancoAtual().Transacao().commit();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro ao carregar dados do Fornecedor!"), e);
    }
}

bool TFornecedor::Salva()
{
    TParametros p = parametrosComuns();
    p.append({QStringLiteral("OBS"), m_Obs});
    salvaRegistro(
        p, QString(), QString(), QStringLiteral("Erro ao salvar Fornecedor!"),
        [this] {
            // Built from the fields just stored, with no query. Without a CNPJ the label stays,
            // followed by nothing.
            return QStringLiteral("ID: ") + QString::number(m_ID) + QStringLiteral(", ") + m_Razao
                   + QStringLiteral(", CNPJ: ") + (m_CNPJ.isEmpty() ? QString() : TQVBase::FormataCNPJCPF(m_CNPJ));
        },
        [](const QString &coluna, const Valor &v) {
            if (coluna == QLatin1String("INDIEDEST") || coluna == QLatin1String("COD_MUNIC") || coluna == QLatin1String("CEP"))
                return QString::number(v.asInteger());
            return v.asString();
        });
    return true;
}
