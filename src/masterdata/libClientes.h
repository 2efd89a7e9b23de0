#pragma once

#include "masterdata/libPessoas.h"
#include "platform/core/Currency.h"

// The client data class (table CLIENTES). Client 1 is the walk-in consumer.
class TCliente : public TPessoa
{
public:
    TCliente();

    QDate Nascimento() const { return m_Nascimento; }
    void setNascimento(const QDate &v) { m_Nascimento = v; }
    // Refused above 1,000,000.0000; negative values are kept.
    Currency Limite() const { return m_Limite; }
    void setLimite(Currency v);
    QString EstadoCivil() const { return m_EstadoCivil; }
    void setEstadoCivil(const QString &v);
    QDate DataCadatro() const { return m_DataCadatro; }
    void setDataCadatro(const QDate &v) { m_DataCadatro = v; }

    // Loads client ID; a missing row leaves texts empty, numbers 0, "S/N", and the
    // previous UF and IndIEDest.
    void Carrega();
    // acNovo inserts (ID receives the new id, DATA_CADASTRO the server date); acEditar
    // updates and writes one audit row per changed column, in one transaction.
    bool Salva();
    // Every client, active or not, ordered by name (ID, RAZAO, FANTASIA, CNPJ, CPF).
    void ListaTodos(TMemDataset &dados);
    // Clients (active or not) whose birthday falls in this month or the next, this
    // month's first, by day (RAZAO, NASCIMENTO, IDADE = calendar years from the birth
    // year to this one).
    void Aniversariantes(TMemDataset &dados, const QDate &hoje = QDate::currentDate());
    // A new client from supplier `idFornecedor`; its id, 0 when not stored.
    int ClonarFornecedor(int idFornecedor);
    // RAZAO, with ", CNPJ: ", ", CPF: " and ", UF: " parts when asked and present.
    QString Resumo(int id, bool comDocumentos);

private:
    QDate m_Nascimento, m_DataCadatro;
    Currency m_Limite;
    QString m_EstadoCivil;
};
