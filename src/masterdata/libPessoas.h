#pragma once

#include "database/QVDB.h"
#include "database/TipoConexao.h"
#include "platform/sql/MemDataset.h"

#include <functional>

#include <QDate>
#include <QString>

#include <vector>

// The record shared by clients and suppliers (tables CLIENTES and FORNECEDORES):
// every property normalises the value it is given, and a value its rule refuses
// leaves the property as it was. Texts are cut by characters (the columns hold one
// byte per character).
class TPessoa
{
public:
    // Screens hold a client or a supplier through this class.
    virtual ~TPessoa() = default;

    // acNovo or acEditar: what Salva does.
    TAcao Acao() const { return m_Acao; }
    void setAcao(TAcao v) { m_Acao = v; }

    int ID() const { return m_ID; }
    void setID(int v) { m_ID = v; }
    // 1, 2 or 9 (the NF-e recipient indicator); other values are refused.
    int IndIEDest() const { return m_IndIEDest; }
    void setIndIEDest(int v);
    // Digits only; no digits or exactly "0" give ""; cut to the column.
    QString CNPJ() const { return m_CNPJ; }
    void setCNPJ(const QString &v);
    QString CPF() const { return m_CPF; }
    void setCPF(const QString &v);
    QString IE() const { return m_IE; }
    void setIE(const QString &v);
    QString Razao() const { return m_Razao; }
    void setRazao(const QString &v);
    QString Fantasia() const { return m_Fantasia; }
    void setFantasia(const QString &v);
    int CEP() const { return m_CEP; }
    void setCEP(int v) { m_CEP = v; }
    QString Logradouro() const { return m_Logradouro; }
    void setLogradouro(const QString &v);
    // An empty number becomes "S/N".
    QString Numero() const { return m_Numero; }
    void setNumero(const QString &v);
    QString Bairro() const { return m_Bairro; }
    void setBairro(const QString &v);
    QString Complemento() const { return m_Complemento; }
    void setComplemento(const QString &v);
    int CodMunic() const { return m_CodMunic; }
    void setCodMunic(int v) { m_CodMunic = v; }
    QString Municipio() const { return m_Municipio; }
    void setMunicipio(const QString &v);
    // Stored only when exactly two characters long, as given.
    QString UF() const { return m_UF; }
    void setUF(const QString &v);
    QString Fone1() const { return m_Fone1; }
    void setFone1(const QString &v);
    QString Fone2() const { return m_Fone2; }
    void setFone2(const QString &v);
    QString Email() const { return m_Email; }
    void setEmail(const QString &v);
    QString Obs() const { return m_Obs; }
    void setObs(const QString &v);

    bool AtivaDesativa(int id, bool ativo);
    // True when another row already has the value (acNovo/acClonar: any row; acEditar:
    // other rows); an empty value is never a duplicate.
    bool ValorJaExiste(const QString &coluna, const QString &valor, int id, TAcao acao);
    // List search by name, and by ID, CPF, CNPJ and phones by the digits typed.
    int Busca(TMemDataset &dados, const QString &busca, bool ativo);
    // State and municipality of the newest row with that postal code ("" when none).
    void UFPorCEP(int cep, QString &uf);
    void MunicipioPorCEP(int cep, QString &municipio);
    // The row whose CNPJ (14 digits) or CPF (11 digits) is exactly the document's;
    // the IE only narrows the match, or stands alone when there is no document.
    // 0 when none.
    int IDPorDocumento(const QString &documento, const QString &ie);

    // The table the record lives in.
    QString NomeTabela() const { return tabela(); }

protected:
    struct Tabela {
        const char *nome;
        const char *alias;
        bool cliente;
    };
    explicit TPessoa(const Tabela &tabela) : m_tabela(tabela) {}

    QString tabela() const { return QString::fromLatin1(m_tabela.nome); }
    // Assigns the common columns of a row of this table through the setters.
    void carregaComuns(const class TDataSet &q);
    // The common columns as statement parameters (named after the columns).
    TParametros parametrosComuns() const;
    // Stores the row as Acao says from `colunas` (a parameter per column; empty
    // CNPJ, CPF and IE as NULL; a new row active, plus `extraInsert` columns and
    // `extraValores`); an edit writes one audit row per changed column, its value
    // as `texto` writes it. All in one transaction; a failure raises `erro`.
    using TextoAuditoria = std::function<QString(const QString &coluna, const Valor &valor)>;
    // Raises ErroBanco (with the operator's sentence) when another record holds
    // the same CNPJ, CPF and IE.
    void recusaDocumentosEmUso() const;
    void salvaRegistro(const TParametros &colunas, const QString &extraInsert, const QString &extraValores,
                       const QString &erro, const std::function<QString()> &identificacao,
                       const TextoAuditoria &texto);

    Tabela m_tabela;
    TAcao m_Acao = acNulo;
    int m_ID = 0;
    int m_IndIEDest = 0;
    QString m_CNPJ, m_CPF, m_IE, m_Razao, m_Fantasia;
    int m_CEP = 0;
    QString m_Logradouro, m_Numero, m_Bairro, m_Complemento;
    int m_CodMunic = 0;
    QString m_Municipio, m_UF, m_Fone1, m_Fone2, m_Email, m_Obs;
};
