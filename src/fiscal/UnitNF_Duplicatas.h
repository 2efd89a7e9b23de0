#pragma once

#include "fiscal/FormGrupoNF.h"

#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;

// The duplicates of a note (NF_DUPLICATAS): number, due date and value, kept row
// by row through "Nova"/"Editar", "Salvar", "Cancelar" and "Excluir" (after a
// question). A value not above zero is refused; the due date starts a month
// after today and keeps the last one used.
class TFormNF_Duplicatas : public TFormGrupoNF
{
    Q_OBJECT

public:
    explicit TFormNF_Duplicatas(QWidget *parent = nullptr);

    // 0 idle, 1 new, 3 edit.
    int Modo() const { return m_modo; }

    void btnNovaClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void EditNDUPExit();
    // Reloads the list with the row `id` current (0: the current row's).
    void AtualizarLista(int id = 0);

protected:
    void Carregar() override { AtualizarLista(); }

private:
    int m_modo = 0;
    bool m_listado = false;
    std::unique_ptr<TListaGrupoNF> m_lista;
    QLineEdit *EditNDUP, *EditVDUP;
    QDateEdit *dtpDVENC;
    QPushButton *btnNova, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir;
};
