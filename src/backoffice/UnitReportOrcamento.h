#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

#include <QStringList>

// The A4 printout of a quote: the title and the client memo set by the opener,
// one line per item (code, description, unit value, quantity, discount, total)
// and the totals. The opener fills Buf (TOrcamento::ListaItens), the title
// RLLabelTitulo and the memo RLMemoCliente, then calls Prepara or Visualiza.
class TFormReportOrcamento : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportOrcamento(QWidget *parent = nullptr);
    ~TFormReportOrcamento() override;

    TMemDataset Buf;
    relatorio::Relatorio RLReportOrcamento;
    relatorio::Texto *RLLabelTitulo = nullptr;
    relatorio::Texto *RLMemoCliente = nullptr;

    // The items of quote `idOrca` into Buf.
    void Preenche(int idOrca);
    void DefineTitulo(const QString &titulo);
    void DefineMemoCliente(const QStringList &linhas);

    relatorio::Documento Prepara();
    void Visualiza();

private:
    TFonteMemDataset m_fonte{Buf};
};

// Registers "TFormReportOrcamento" with the screens' registry: parameters
// "ID_Orca" (the quote), "Titulo" and "MemoCliente" (a list of lines). It fills
// the form, previews the report and frees the form.
void RegistraReportOrcamento();
