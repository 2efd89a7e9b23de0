#pragma once

#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

// The rows of an in-memory dataset as a report's data source: the report reads
// every visible row by index, whatever the dataset's cursor.
class TFonteMemDataset : public relatorio::FonteDados
{
public:
    explicit TFonteMemDataset(const TMemDataset &dados) : m_dados(dados) {}
    int quantidade() const override { return m_dados.quantidade(); }
    QVariant valor(int linha, const QString &campo) const override;

private:
    const TMemDataset &m_dados;
};
