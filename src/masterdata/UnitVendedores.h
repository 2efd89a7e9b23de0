#pragma once

#include "masterdata/TelasEdicaoSimples.h"

class QCheckBox;

// Sellers: create, rename, delete and restore; also the seller picker of the cash
// register (Busca: double-click, or Enter on the grid, picks into ID_Vendedor).
class TFormVendedores : public TFormEdicaoSimples
{
    Q_OBJECT

public:
    explicit TFormVendedores(QWidget *parent = nullptr);

    bool Busca() const { return m_busca; }
    void setBusca(bool v) { m_busca = v; }
    int ID_Vendedor() const { return m_idVendedor; }

    void CheckBoxAtivosChange();
    void btnExcluirClick();
    void DBGridDadosDblClick();

protected:
    int lista(int id) override;
    int salva(TAcao acao, int id, const QString &texto) override;
    void setNavegacao(bool ligado) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    bool m_busca = false;
    int m_idVendedor = 0;
    QCheckBox *CheckBoxAtivos;
    QPushButton *btnExcluir;
};
