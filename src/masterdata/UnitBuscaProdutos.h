#pragma once

#include "masterdata/TelasBusca.h"

class QComboBox;
class QPushButton;

// The product picker of the network modes: the active products are read once (in
// the saved order of the product list) and searched in memory by code or
// description. The cash register keeps one picker for the whole run: each new use
// calls Reutiliza and shows the same list until "Atualizar Estoque" reads it again.
class TFormBuscaProdutos : public TFormBuscaLista
{
    Q_OBJECT

public:
    explicit TFormBuscaProdutos(QWidget *parent = nullptr);

    QString CPROD() const { return m_resultado; }
    // Ready for another use: search cleared, first row, no result.
    void Reutiliza();

    void btnAtualizarClick();
    void ComboBoxOrdemChange(QObject *sender);

protected:
    QString limpaBusca(const QString &texto) const override;

private:
    QComboBox *ComboBoxOrdem, *ComboBoxAscDesc;
    QPushButton *btnAtualizar;
};
