#include "masterdata/libFornecedores.h"

#include "app/QVBase.h"
#include "masterdata/Interno.h"

using namespace Cadastros;

namespace {
const char *const kColunas[] = {"INDIEDEST", "CNPJ", "CPF", "IE", "RAZAO", "FANTASIA", "LOGRADOURO",
                                "NUMERO", "BAIRRO", "COMPLEMENTO", "COD_MUNIC", "MUNICIPIO", "UF", "CEP",
                                "TEL1", "TEL2", "EMAIL", "OBS"};
}

TFornecedor::TFornecedor() : TPessoa({"FORNECEDORES", "F", false}) {}

void TFornecedor::Carrega()
{
    try {
        TFbQuery &q = db().Consulta(
            QStringLiteral("SELECT INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, LOGRADOURO, NUMERO, BAIRRO, COMPLEMENTO, "
                           "COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, TEL2, EMAIL, OBS FROM FORNECEDORES WHERE ID = :ID"),
            {{QStringLiteral("ID"), m_ID}});
        carregaComuns(q);
        setObs(q.campo(QStringLiteral("OBS")).asString());
        db().Transacao().commit();
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro ao carregar dados do Fornecedor!"), e);
    }
}

bool TFornecedor::Salva()
{
    const TParametros p{{QStringLiteral("INDIEDEST"), m_IndIEDest}, {QStringLiteral("CNPJ"), m_CNPJ},
                        {QStringLiteral("CPF"), m_CPF},             {QStringLiteral("IE"), m_IE},
                        {QStringLiteral("RAZAO"), m_Razao},         {QStringLiteral("FANTASIA"), m_Fantasia},
                        {QStringLiteral("LOGRADOURO"), m_Logradouro}, {QStringLiteral("NUMERO"), m_Numero},
                        {QStringLiteral("BAIRRO"), m_Bairro},       {QStringLiteral("COMPLEMENTO"), m_Complemento},
                        {QStringLiteral("COD_MUNIC"), m_CodMunic},  {QStringLiteral("MUNICIPIO"), m_Municipio},
                        {QStringLiteral("UF"), m_UF},               {QStringLiteral("CEP"), m_CEP},
                        {QStringLiteral("TEL1"), m_Fone1},          {QStringLiteral("TEL2"), m_Fone2},
                        {QStringLiteral("EMAIL"), m_Email},         {QStringLiteral("OBS"), m_Obs}};
    TGuardaTransacao guarda(db().Transacao());
    QList<Valor> antigos;
    try {
        if (Acao == acNovo) {
            TFbQuery &q = db().Comando(
                QStringLiteral("INSERT INTO FORNECEDORES (INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, LOGRADOURO, NUMERO, "
                               "BAIRRO, COMPLEMENTO, COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, TEL2, EMAIL, OBS, ATIVO) VALUES "
                               "(:INDIEDEST, NULLIF(:CNPJ,''), NULLIF(:CPF,''), NULLIF(:IE,''), :RAZAO, :FANTASIA, "
                               ":LOGRADOURO, :NUMERO, :BAIRRO, :COMPLEMENTO, :COD_MUNIC, :MUNICIPIO, :UF, :CEP, :TEL1, "
                               ":TEL2, :EMAIL, :OBS, TRUE) RETURNING ID"),
                p);
            m_ID = q.campo(QStringLiteral("ID")).asInteger();
        } else if (Acao == acEditar) {
            TParametros pe = p;
            pe.append({QStringLiteral("ID"), m_ID});
            QStringList velhos;
            for (const char *c : kColunas)
                velhos << QStringLiteral("OLD.") + QString::fromLatin1(c);
            TFbQuery &q = db().Comando(
                QStringLiteral("UPDATE FORNECEDORES SET INDIEDEST = :INDIEDEST, CNPJ = NULLIF(:CNPJ,''), "
                               "CPF = NULLIF(:CPF,''), IE = NULLIF(:IE,''), RAZAO = :RAZAO, FANTASIA = :FANTASIA, "
                               "LOGRADOURO = :LOGRADOURO, NUMERO = :NUMERO, BAIRRO = :BAIRRO, COMPLEMENTO = :COMPLEMENTO, "
                               "COD_MUNIC = :COD_MUNIC, MUNICIPIO = :MUNICIPIO, UF = :UF, CEP = :CEP, TEL1 = :TEL1, "
                               "TEL2 = :TEL2, EMAIL = :EMAIL, OBS = :OBS WHERE ID = :ID RETURNING ")
                    + velhos.join(QStringLiteral(", ")),
                pe);
            if (q.linhasAfetadas() == 0)
                throw ErroBanco(QStringLiteral("Fornecedor ") + QString::number(m_ID) + QStringLiteral(" não existe."));
            for (const char *c : kColunas)
                antigos.append(q.campo(QString::fromLatin1(c)));
        } else {
            throw ErroBanco(QStringLiteral("Ação inválida."));
        }
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro ao salvar Fornecedor!"), e);
    }
    if (Acao == acEditar) {
        const QString ident = QStringLiteral("ID: ") + QString::number(m_ID) + QStringLiteral(", ") + m_Razao
                              + QStringLiteral(", CNPJ: ") + (m_CNPJ.isEmpty() ? QString() : TQVBase::FormataCNPJCPF(m_CNPJ));
        int i = 0;
        for (const char *c : kColunas) {
            const QString coluna = QString::fromLatin1(c);
            const bool inteiro = coluna == QLatin1String("INDIEDEST") || coluna == QLatin1String("COD_MUNIC")
                                 || coluna == QLatin1String("CEP");
            const Valor &velho = antigos.at(i);
            const Valor &novo = p.at(i).second;
            ++i;
            db().RegistraAlteracao(ident, QStringLiteral("FORNECEDORES"), coluna,
                                   inteiro ? QString::number(velho.asInteger()) : velho.asString(),
                                   inteiro ? QString::number(novo.asInteger()) : novo.asString());
        }
    }
    guarda.commit();
    return true;
}
